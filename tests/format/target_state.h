// What a read's target held, to tell whether a failed read left it whole:
// every array of a face set (and the sizes of its animation's lists), and
// the empty solid a refused build leaves.
#ifndef ZV_TESTS_TARGET_STATE_H
#define ZV_TESTS_TARGET_STATE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format/zv_D3DXAnimation.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace zvtest {

template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

struct SetState {
  int faceType, positions, faces;
  std::vector<zv_FVector> points, rest, vertexNormals, faceNormals;
  std::vector<std::uint32_t> indices, edges;
  std::vector<int> materials;
  bool materialsUsed;
  size_t frames = 0, skinMaps = 0;

  // withAnimation: the sizes of the set's own animation too (one is made
  // when it has none).
  SetState(zv_IndexFaceSet& set, bool withAnimation)
      : faceType(set.getFaceType()), positions(set.getPosSize()), faces(set.getFaceSize()),
        points(set.getPositions()), rest(set.getRestPositions()),
        vertexNormals(set.getVertexNormals()), faceNormals(set.getFaceNormals()),
        indices(set.getFaceIndices()), edges(set.getEdgeList()),
        materials(set.getFaceMaterialIDs()), materialsUsed(set.isFaceMaterialIDUsed()) {
    if (withAnimation) {
      frames = set.getOwnAnimation()->getFrames().size();
      skinMaps = set.getOwnAnimation()->getSkinMaps().size();
    }
  }

  // The first difference from the other, or "".
  std::string differences(const SetState& other) const {
    if (faceType != other.faceType || positions != other.positions || faces != other.faces)
      return "counts changed: " + std::to_string(other.positions) + " vertices, " +
             std::to_string(other.faces) + " faces";
    if (indices != other.indices) return "face indices changed";
    if (edges != other.edges) return "edge list changed";
    if (!sameBytes(points, other.points)) return "positions changed";
    if (!sameBytes(rest, other.rest)) return "rest positions changed";
    if (!sameBytes(vertexNormals, other.vertexNormals)) return "vertex normals changed";
    if (!sameBytes(faceNormals, other.faceNormals)) return "face normals changed";
    if (materials != other.materials || materialsUsed != other.materialsUsed)
      return "material ids changed";
    if (frames != other.frames || skinMaps != other.skinMaps) return "animation changed";
    return "";
  }
};

// "" when the solid is as a build that ran out of memory leaves it.
inline std::string emptiedSolid(const zv_Solid& solid) {
  if (!solid.isEmpty() || solid.getEdgeNum() != 0 || solid.getLoopNum() != 0 ||
      solid.getHalfNum() != 0)
    return "the solid is not empty";
  if (!solid.checkDB()) return "the solid's store fails its check";
  if (solid.getMeshRefusal().kind != zv_ParserData::MeshRefusal::kNoMemory)
    return "no kNoMemory refusal";
  return "";
}

// A block of six quads, for a solid to start from.
inline void fillSolid(zv_Solid* solid) {
  zv_IndexFaceSet block;
  block.makeBlock(1, 2, 3);
  block.putSolid(solid);
}

// The report of memory running out while the reader read: the file named in
// double quotes, or the source.
inline std::string memoryReport(const std::string& className, const std::string& funcName,
                                const std::string& what) {
  return className + "::" + funcName + " -- ErrorCode 114\nNo Memory Error. Memory ran out " +
         "while reading " + what + ".\n";
}

}  // namespace zvtest

#endif
