#include "solid/zv_SolidBase.h"

#include <climits>
#include <new>

#include "solid/zv_IFSetHandle.h"

namespace {

using Refusal = zv_ParserData::MeshRefusal;

// Whether the face joins a corner at the vertex (at any vertex for 0) to
// itself: a face of one corner, or one naming the vertex twice in a row.
bool joinsCornerToItself(const std::vector<int>& face, int vertex = 0) {
  for (size_t k = 0; k < face.size(); ++k) {
    if ((vertex == 0 || face[k] == vertex) && face[(k + 1) % face.size()] == face[k]) return true;
  }
  return false;
}

// Why a build that stopped at failedFace (or, for -1, at the boundary's
// openVertex) refused its mesh; faceAt(f) gives face f's ids as the build
// took them.
template <typename FaceAt>
Refusal whyRefused(long long failedFace, int openVertex, size_t faceCount, long long vertexCount,
                   FaceAt faceAt) {
  Refusal why;
  why.kind = Refusal::kSurface;
  if (failedFace < 0) {
    // Every face fitted, but the boundary could not be closed at a vertex.
    // A face that joins a corner to itself there leaves an open half that
    // starts where it ends: that face alone is to blame.
    for (size_t f = 0; openVertex >= 1 && f < faceCount; ++f) {
      if (joinsCornerToItself(faceAt(f), openVertex)) {
        why.face = static_cast<long long>(f);
        why.value = 1;
        break;
      }
    }
    return why;
  }
  // The face the build stopped at: a face without corners or one naming no
  // vertex stops it as surely as one that does not fit the faces before it.
  const std::vector<int> face = faceAt(static_cast<size_t>(failedFace));
  why.face = failedFace;
  if (face.empty()) {
    why.kind = Refusal::kCorners;
    return why;
  }
  for (int id : face) {
    if (id < 1 || id > vertexCount) {
      why.kind = Refusal::kVertexID;
      why.value = id;
      why.other = vertexCount;
      return why;
    }
  }
  // A face that joins a corner to itself (all its corners one point, say)
  // is to blame on its own, not for the faces before it.
  why.value = joinsCornerToItself(face) ? 1 : 0;
  return why;
}

}  // namespace

zv_SolidBase::zv_SolidBase() : zv_Modify(nullptr) {}

zv_SolidBase::~zv_SolidBase() = default;

void zv_SolidBase::refuseForMemory() {
  clearDataBase();
  refuseMesh(Refusal::kNoMemory);
}

template <typename Build, typename FaceAt>
bool zv_SolidBase::buildMesh(Build build, const std::vector<int>* materialIDs, size_t faceCount,
                             long long vertexCount, FaceAt faceAt) {
  if (!hasDataBase()) return refuseMesh(Refusal::kNoMesh);
  // A build cut short by memory leaves elements half linked and draw lists
  // half made: none of it stays.
  try {
    zv_IFSetHandle builder(getDataBase());
    clearCache();
    // The records of earlier edits name elements the build may reuse.
    clearHistory();
    if (!build(builder)) {
      const Refusal why = whyRefused(builder.getFailedFace(), builder.getOpenVertex(),
                                     faceCount, vertexCount, faceAt);
      return refuseMesh(why.kind, why.face, why.value, why.other);
    }
    makeAllCache();
    if (materialIDs && getPaletteSize() > 0) {
      for (size_t i = 0; i < materialIDs->size() && i < static_cast<size_t>(INT_MAX); ++i) {
        if (zv_Loop* loop = getLoop(static_cast<int>(i) + 1)) {
          loop->setElemMaterialID((*materialIDs)[i]);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    refuseForMemory();
    throw;
  }
  takeMesh();
  return true;
}

bool zv_SolidBase::MakeMesh(const std::vector<zv_Vector>* vertices,
                            const std::vector<std::vector<int>>* faces,
                            const std::vector<int>* materialIDs, bool solid) {
  // Missing lists still empty the store, as every refused build does.
  const bool lists = vertices && faces;
  const bool made = buildMesh(
      [&](zv_IFSetHandle& builder) { return builder.makeTopology(vertices, faces, solid); },
      materialIDs, lists ? faces->size() : 0,
      lists ? static_cast<long long>(vertices->size()) : 0,
      [&](size_t f) -> const std::vector<int>& { return (*faces)[f]; });
  return made || (!lists && refuseMesh(Refusal::kNoMesh));
}

bool zv_SolidBase::Init() {
  clearDataBase();
  return true;
}

bool zv_SolidBase::makeIFSet(std::vector<std::vector<int>>* faces,
                             std::vector<zv_Vector>* vertices, int base) {
  if (!faces || !vertices) return refuseMesh(Refusal::kNoMesh);
  for (std::vector<int>& face : *faces) {
    for (int& id : face) id = zv_IFSetHandle::ShiftedID(id, 1LL - base);
  }
  try {
    return MakeMesh(vertices, faces, nullptr, true);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void zv_SolidBase::makeIFSet(int faceCount, int corners, const int* ids, int vertexCount,
                             const zv_Vector* positions, int base) {
  if (faceCount < 0 || corners < 1 || vertexCount < 0 || (faceCount > 0 && !ids) ||
      (vertexCount > 0 && !positions)) {
    refuseMesh(Refusal::kNoMesh);
    return;
  }
  // Straight from the arrays: the same build as MakeMesh of the face lists
  // with the ids moved by 1 - base, without a list per face.
  const size_t n = static_cast<size_t>(corners);
  const long long shift = 1LL - base;
  try {
    buildMesh(
        [&](zv_IFSetHandle& builder) {
          return builder.makeTopology(positions, static_cast<size_t>(vertexCount), ids,
                                      static_cast<size_t>(faceCount), n, shift, true);
        },
        nullptr, static_cast<size_t>(faceCount), vertexCount,
        // A refused face's ids as the build took them.
        [&](size_t f) {
          std::vector<int> face(n);
          for (size_t k = 0; k < n; ++k)
            face[k] = zv_IFSetHandle::ShiftedID(ids[f * n + k], shift);
          return face;
        });
  } catch (const std::bad_alloc&) {
    // buildMesh has left the solid as a build that ran out of memory.
  }
}
