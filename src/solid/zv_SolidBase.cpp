#include "solid/zv_SolidBase.h"

#include <climits>

#include "solid/zv_IFSetHandle.h"

namespace {

// The first face with a corner at the vertex joined to itself; -1 for none.
long long faceJoiningCornerToItself(const std::vector<std::vector<int>>& faces, int vertex) {
  if (vertex < 1) return -1;
  for (size_t f = 0; f < faces.size(); ++f) {
    const std::vector<int>& face = faces[f];
    for (size_t k = 0; k < face.size(); ++k) {
      if (face[k] == vertex && face[(k + 1) % face.size()] == vertex)
        return static_cast<long long>(f);
    }
  }
  return -1;
}

}  // namespace

zv_SolidBase::zv_SolidBase() : zv_Modify(nullptr) {}

zv_SolidBase::~zv_SolidBase() = default;

template <typename Build>
bool zv_SolidBase::buildMesh(Build build, const std::vector<int>* materialIDs) {
  if (!hasDataBase()) return false;
  zv_IFSetHandle builder(getDataBase());
  clearCache();
  // The records of earlier edits name elements the build may reuse.
  clearHistory();
  if (!build(builder)) return false;
  makeAllCache();
  if (materialIDs && getPaletteSize() > 0) {
    for (size_t i = 0; i < materialIDs->size() && i < static_cast<size_t>(INT_MAX); ++i) {
      if (zv_Loop* loop = getLoop(static_cast<int>(i) + 1)) {
        loop->setElemMaterialID((*materialIDs)[i]);
      }
    }
  }
  return true;
}

bool zv_SolidBase::MakeMesh(const std::vector<zv_Vector>* vertices,
                            const std::vector<std::vector<int>>* faces,
                            const std::vector<int>* materialIDs, bool solid) {
  using Refusal = MeshRefusal;
  long long failedFace = -1;
  int openVertex = -1;
  const bool made = buildMesh(
      [&](zv_IFSetHandle& builder) {
        const bool built = builder.makeTopology(vertices, faces, solid);
        failedFace = builder.getFailedFace();
        openVertex = builder.getOpenVertex();
        return built;
      },
      materialIDs);
  if (made) {
    takeMesh();
    return true;
  }
  if (!hasDataBase() || !vertices || !faces) return refuseMesh(Refusal::kNoMesh);
  if (failedFace < 0) {
    // Every face fitted, but the boundary could not be closed at a vertex.
    // A face that joins a corner to itself there (a face of one corner, or
    // one naming the vertex twice in a row) leaves an open half that starts
    // where it ends: that face alone is to blame.
    const long long blamed = faceJoiningCornerToItself(*faces, openVertex);
    return blamed < 0 ? refuseMesh(Refusal::kSurface) : refuseMesh(Refusal::kSurface, blamed, 1);
  }
  // The face the build stopped at: a face without corners or one naming no
  // vertex stops it as surely as one that does not fit the faces before it.
  const std::vector<int>& face = (*faces)[static_cast<size_t>(failedFace)];
  const long long count = static_cast<long long>(vertices->size());
  if (face.empty()) return refuseMesh(Refusal::kCorners, failedFace, 0);
  for (int id : face) {
    if (id < 1 || id > count) return refuseMesh(Refusal::kVertexID, failedFace, id, count);
  }
  return refuseMesh(Refusal::kSurface, failedFace);
}

bool zv_SolidBase::Init() {
  clearDataBase();
  return true;
}

bool zv_SolidBase::makeIFSet(std::vector<std::vector<int>>* faces,
                             std::vector<zv_Vector>* vertices, int base) {
  if (!faces || !vertices) return false;
  const long long shift = 1LL - base;
  for (std::vector<int>& face : *faces) {
    for (int& id : face) {
      // An id pushed outside the ints cannot name a vertex; -1 is refused
      // by the builder like any missing vertex.
      const long long moved = id + shift;
      id = moved >= INT_MIN && moved <= INT_MAX ? static_cast<int>(moved) : -1;
    }
  }
  return MakeMesh(vertices, faces, nullptr, true);
}

void zv_SolidBase::makeIFSet(int faceCount, int corners, const int* ids, int vertexCount,
                             const zv_Vector* positions, int base) {
  if (faceCount < 0 || corners < 1 || vertexCount < 0 || (faceCount > 0 && !ids) ||
      (vertexCount > 0 && !positions)) {
    return;
  }
  // Straight from the arrays: the same build as MakeMesh of the face lists
  // with the ids moved by 1 - base, without a list per face.
  buildMesh(
      [&](zv_IFSetHandle& builder) {
        return builder.makeTopology(positions, static_cast<size_t>(vertexCount), ids,
                                    static_cast<size_t>(faceCount), static_cast<size_t>(corners),
                                    1LL - base, true);
      },
      nullptr);
}
