#include "shape/zv_IndexFaceSet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "base/zv_ErrorQueue.h"
#include "platform/zv_PlatformMemory.h"

namespace {

// The positions in single precision, in an array of its final size.
std::vector<zv_FVector> floatPositions(const zv_Vector* positions, size_t count) {
  std::vector<zv_FVector> points;
  zv_ReserveHugePages(&points, count);
  for (size_t v = 0; v < count; ++v) points.emplace_back(positions[v]);
  return points;
}

}  // namespace

zv_IndexFaceSet::zv_IndexFaceSet() {
  setObjectType(ZV_OBJ_INDEXFACESET);
  setPaletteData(&m_palette);
}

zv_IndexFaceSet::~zv_IndexFaceSet() {
  if (m_isClone && m_cloneSource)
    m_cloneSource->m_clones.remove(this);
  else
    releaseAnimation();
  m_isClone = false;
  m_cloneSource = nullptr;
  clearCloneLink(this);
}

// --- Data sink ---------------------------------------------------------------

bool zv_IndexFaceSet::MakeMesh(const std::vector<zv_Vector>* vertices,
                               const std::vector<std::vector<int>>* faces,
                               const std::vector<int>* materialIDs, bool /*solid*/) {
  using Refusal = MeshRefusal;
  if (!vertices || !faces) return refuseMesh(Refusal::kNoMesh);
  try {
    return buildMesh(vertices, faces, materialIDs);
  } catch (const std::bad_alloc&) {
    refuseMesh(Refusal::kNoMemory);
    throw;
  }
}

bool zv_IndexFaceSet::buildMesh(const std::vector<zv_Vector>* vertices,
                                const std::vector<std::vector<int>>* faces,
                                const std::vector<int>* materialIDs) {
  using Refusal = MeshRefusal;
  takeMesh();
  if (faces->empty()) return true;
  const size_t n = faces->front().size();
  if (n != 3 && n != 4) return refuseMesh(Refusal::kCorners, 0, static_cast<long long>(n));
  if (vertices->size() < 3)
    return refuseMesh(Refusal::kFewVertices, -1, static_cast<long long>(vertices->size()));
  if (vertices->size() > static_cast<size_t>(INT_MAX) ||
      faces->size() > static_cast<size_t>(INT_MAX) / n)
    return refuseMesh(Refusal::kTooLarge);
  const int vertexCount = static_cast<int>(vertices->size());
  // Positions are kept in single precision: a coordinate that rounds beyond
  // its range (or one that is no number) would put an infinity into the set.
  for (size_t v = 0; v < vertices->size(); ++v) {
    const zv_Vector& p = (*vertices)[v];
    if (!(zv_FitsFloat(p.x) && zv_FitsFloat(p.y) && zv_FitsFloat(p.z)))
      return refuseMesh(Refusal::kPosition, -1, static_cast<long long>(v) + 1);
  }
  const int faceCount = static_cast<int>(faces->size());
  // Every id is checked before anything changes, so a refused mesh leaves
  // the set as it was and no later pass can index outside the positions.
  // The checked ids and the positions are built once, in arrays of their
  // final size that become the set's own.
  std::vector<std::uint32_t> indices;
  zv_ReserveHugePages(&indices, faces->size() * n);
  for (size_t f = 0; f < faces->size(); ++f) {
    const std::vector<int>& face = (*faces)[f];
    const long long at = static_cast<long long>(f);
    if (face.size() != n) {
      return refuseMesh(Refusal::kMixedCorners, at, static_cast<long long>(face.size()),
                        static_cast<long long>(n));
    }
    for (int id : face) {
      if (id < 1 || id > vertexCount) return refuseMesh(Refusal::kVertexID, at, id, vertexCount);
      indices.push_back(static_cast<std::uint32_t>(id - 1));
    }
  }
  std::vector<zv_FVector> positions = floatPositions(vertices->data(), vertices->size());
  const bool withIDs = materialIDs && materialIDs->size() == faces->size();
  // The old mesh is set aside whole until the new one stands, normals
  // included, so that memory running out on the way gives it back.
  MeshArrays old;
  swapMesh(&old);
  try {
    takeArrays(faceCount, static_cast<int>(n), &positions, &indices,
               withIDs ? materialIDs : nullptr);
    updateVertexNormals();
  } catch (const std::bad_alloc&) {
    swapMesh(&old);
    throw;
  }
  return true;
}

void zv_IndexFaceSet::swapMesh(MeshArrays* other) {
  m_positions.swap(other->positions);
  m_vertexNormals.swap(other->vertexNormals);
  m_faceNormals.swap(other->faceNormals);
  m_faceIndices.swap(other->faceIndices);
  m_edgeList.swap(other->edgeList);
  m_vertexFaces.swap(other->vertexFaces);
  m_vertexFlags.swap(other->vertexFlags);
  m_flaggedVertices.swap(other->flaggedVertices);
  m_facePending.swap(other->facePending);
  m_movedVertices.swap(other->movedVertices);
  m_movedFlags.swap(other->movedFlags);
  m_materialIDs.swap(other->materialIDs);
  std::swap(m_normalsDirty, other->normalsDirty);
  std::swap(m_materialIDsUsed, other->materialIDsUsed);
  std::swap(m_vertexCount, other->vertexCount);
  std::swap(m_faceCount, other->faceCount);
  std::swap(m_faceType, other->faceType);
}

bool zv_IndexFaceSet::Init() { return true; }

// --- Building from arrays ----------------------------------------------------

bool zv_IndexFaceSet::isValidSize(int faceCount, int corners, int vertexCount) {
  if (faceCount < 1 || (corners != 3 && corners != 4) || vertexCount < 3) return false;
  // The drawers count indices in an int.
  return faceCount <= INT_MAX / corners;
}

bool zv_IndexFaceSet::allocate(int faceCount, int corners, int vertexCount) {
  if (!isValidSize(faceCount, corners, vertexCount)) return false;
  clearArrays(faceCount, corners, vertexCount);
  m_positions.assign(static_cast<size_t>(vertexCount), zv_FVector());
  m_faceIndices.assign(static_cast<size_t>(faceCount) * static_cast<size_t>(corners), 0);
  m_materialIDs.assign(static_cast<size_t>(faceCount), -1);
  return true;
}

void zv_IndexFaceSet::clearArrays(int faceCount, int corners, int vertexCount) {
  m_positions.clear();
  m_vertexNormals.clear();
  m_faceNormals.clear();
  m_faceIndices.clear();
  m_edgeList.clear();
  m_vertexFaces.clear();
  m_vertexFlags.clear();
  m_flaggedVertices.clear();
  m_facePending.clear();
  m_movedVertices.clear();
  // Sized at the first move (recordMove): most sets never move a vertex.
  m_movedFlags.clear();
  m_materialIDs.clear();
  m_materialIDsUsed = false;
  // The normals are gone, so they are stale: a drawer that updates only
  // dirty normals must not draw from the empty arrays.
  m_normalsDirty = true;
  m_faceType = corners == 3 ? ZV_FACE_TRIANGLE : ZV_FACE_QUAD;
  m_vertexCount = vertexCount;
  m_faceCount = faceCount;
}

void zv_IndexFaceSet::takeArrays(int faceCount, int corners, std::vector<zv_FVector>* positions,
                                 std::vector<std::uint32_t>* indices,
                                 const std::vector<int>* materialIDs) {
  clearArrays(faceCount, corners, static_cast<int>(positions->size()));
  // The old arrays leave with the caller's vectors.
  m_positions.swap(*positions);
  m_faceIndices.swap(*indices);
  if (materialIDs) {
    m_materialIDs = *materialIDs;
    m_materialIDsUsed = true;
  } else {
    m_materialIDs.assign(static_cast<size_t>(faceCount), -1);
  }
  buildEdgeList();
}

void zv_IndexFaceSet::makeIFSet(int faceCount, int corners, const int* indices, int vertexCount,
                                const zv_Vector* positions, int base) {
  if (!indices || !positions || !isValidSize(faceCount, corners, vertexCount)) return;
  const size_t count = static_cast<size_t>(faceCount) * static_cast<size_t>(corners);
  std::vector<std::uint32_t> local;
  zv_ReserveHugePages(&local, count);
  for (size_t i = 0; i < count; ++i) {
    const int index = rebase(indices[i], base, vertexCount);
    if (index < 0) return;
    local.push_back(static_cast<std::uint32_t>(index));
  }
  std::vector<zv_FVector> points = floatPositions(positions, static_cast<size_t>(vertexCount));
  takeArrays(faceCount, corners, &points, &local, nullptr);
}

int zv_IndexFaceSet::rebase(int index, int base, int count) {
  const long long i = static_cast<long long>(index) - base;
  return i >= 0 && i < count ? static_cast<int>(i) : -1;
}

bool zv_IndexFaceSet::cornersInOrder() const {
  for (size_t i = 0; i < m_faceIndices.size(); ++i) {
    if (m_faceIndices[i] != i) return false;
  }
  return true;
}

// Every face edge is filed under its smaller end in the order the faces meet
// it; walking the smaller ends in ascending order then writes each distinct
// larger end once, in first-seen order. Linear in the corners, whatever the
// degree of a vertex.
void zv_IndexFaceSet::buildEdgeList() {
  m_edgeList.clear();
  if (m_faceType == ZV_FACE_NONE) return;
  const size_t n = static_cast<size_t>(corners());
  const size_t vertexCount = m_positions.size();
  const size_t total = m_faceIndices.size();
  std::vector<std::uint32_t> list;
  if (cornersInOrder()) {
    // Every corner its own vertex, in corner order (the mesh of a reader
    // that shares no vertex): no edge repeats, and the first vertex b of a
    // face files its edge to b + 1 and the face's closing edge from
    // b + n - 1, every other vertex but the last its edge to the next. So
    // the list is written face after face, with no table.
    zv_ReserveHugePages(&list, 2 * total);
    for (size_t b = 0; b < total; b += n) {
      const std::uint32_t first = static_cast<std::uint32_t>(b);
      const std::uint32_t last = static_cast<std::uint32_t>(b + n - 1);
      list.push_back(first);
      list.push_back(first + 1);
      list.push_back(first);
      list.push_back(last);
      for (std::uint32_t v = first + 1; v < last; ++v) {
        list.push_back(v);
        list.push_back(v + 1);
      }
    }
    m_edgeList.swap(list);
    return;
  }
  auto edgeEnds = [&](size_t i, std::uint32_t& smaller, std::uint32_t& larger) {
    const size_t next = i % n == n - 1 ? i + 1 - n : i + 1;
    smaller = std::min(m_faceIndices[i], m_faceIndices[next]);
    larger = std::max(m_faceIndices[i], m_faceIndices[next]);
  };
  // start[v + 2] counts the edges filed under v; summed, start[v + 1] is
  // where they begin, and after the filing where they end, which is where
  // those of v + 1 begin: the larger ends of v are [start[v], start[v + 1]).
  // Offsets fit 32 bits: the corner count is at most INT_MAX.
  std::vector<std::uint32_t> start(vertexCount + 2, 0);
  std::uint32_t s, l;
  for (size_t i = 0; i < total; ++i) {
    edgeEnds(i, s, l);
    ++start[s + 2];
  }
  for (size_t v = 0; v < vertexCount; ++v) start[v + 2] += start[v + 1];
  // Every element is written before it is read.
  std::unique_ptr<std::uint32_t[]> larger(new std::uint32_t[total]);
  for (size_t i = 0; i < total; ++i) {
    edgeEnds(i, s, l);
    larger[start[s + 1]++] = l;
  }
  // The distinct larger ends move to the front, in order, so that the list
  // is given its exact size. seen[l] == v + 1 once (v, l) is kept.
  std::vector<std::uint32_t> seen(vertexCount, 0);
  size_t kept = 0, from = 0;
  for (size_t v = 0; v < vertexCount; ++v) {
    const size_t to = start[v + 1];
    start[v] = static_cast<std::uint32_t>(kept);
    for (size_t i = from; i < to; ++i) {
      const std::uint32_t end = larger[i];
      if (seen[end] == v + 1) continue;
      seen[end] = static_cast<std::uint32_t>(v + 1);
      larger[kept++] = end;
    }
    from = to;
  }
  start[vertexCount] = static_cast<std::uint32_t>(kept);
  zv_ReserveHugePages(&list, 2 * kept);
  for (size_t v = 0; v < vertexCount; ++v) {
    for (size_t i = start[v]; i < start[v + 1]; ++i) {
      list.push_back(static_cast<std::uint32_t>(v));
      list.push_back(larger[i]);
    }
  }
  m_edgeList.swap(list);
}

void zv_IndexFaceSet::buildVertexFaces() {
  m_vertexFaces.assign(m_positions.size(), std::vector<int>());
  if (m_faceType == ZV_FACE_NONE) return;
  const size_t n = static_cast<size_t>(corners());
  for (size_t i = 0; i < m_faceIndices.size(); ++i)
    m_vertexFaces[m_faceIndices[i]].push_back(static_cast<int>(i / n));
}

// --- Accessors ---------------------------------------------------------------

int zv_IndexFaceSet::getCornerCount() const {
  return m_faceType == ZV_FACE_NONE ? 0 : corners();
}

zv_Vector zv_IndexFaceSet::getPosVec(int index) const {
  if (rebase(index, 0, getPosSize()) < 0) return zv_Vector();
  return zv_Vector(m_positions[static_cast<size_t>(index)]);
}

int zv_IndexFaceSet::getFaceData(int face, int corner) const {
  if (m_faceType == ZV_FACE_NONE || rebase(face, 0, getFaceSize()) < 0 ||
      rebase(corner, 0, corners()) < 0)
    return -1;
  return static_cast<int>(m_faceIndices[static_cast<size_t>(face * corners() + corner)]);
}

std::vector<int> zv_IndexFaceSet::getFaceData(int face) const {
  std::vector<int> result;
  if (m_faceType == ZV_FACE_NONE || rebase(face, 0, getFaceSize()) < 0) return result;
  for (int k = 0; k < corners(); ++k) result.push_back(getFaceData(face, k));
  return result;
}

namespace {

// The face and vertex normal arrays share their based access.
zv_Vector readNormal(const std::vector<zv_FVector>& normals, long long index) {
  if (index < 0 || index >= static_cast<long long>(normals.size())) return zv_Vector();
  return zv_Vector(normals[static_cast<size_t>(index)]);
}

bool writeNormal(std::vector<zv_FVector>& normals, long long index, const zv_Vector& normal) {
  if (index < 0 || index >= static_cast<long long>(normals.size())) return false;
  normals[static_cast<size_t>(index)] = normal;
  return true;
}

}  // namespace

zv_Vector zv_IndexFaceSet::getFaceNormal(int face, int base) const {
  return readNormal(m_faceNormals, static_cast<long long>(face) - base);
}

bool zv_IndexFaceSet::setFaceNormal(int face, const zv_Vector& normal, int base) {
  return writeNormal(m_faceNormals, static_cast<long long>(face) - base, normal);
}

zv_Vector zv_IndexFaceSet::getVertexNormal(int vertex, int base) const {
  return readNormal(m_vertexNormals, static_cast<long long>(vertex) - base);
}

bool zv_IndexFaceSet::setVertexNormal(int vertex, const zv_Vector& normal, int base) {
  return writeNormal(m_vertexNormals, static_cast<long long>(vertex) - base, normal);
}

int zv_IndexFaceSet::getFaceMaterialID(int face) const {
  const int f = rebase(face, 0, static_cast<int>(m_materialIDs.size()));
  return f < 0 ? -1 : m_materialIDs[static_cast<size_t>(f)];
}

bool zv_IndexFaceSet::setFaceMaterialID(int face, int id) {
  const int f = rebase(face, 0, static_cast<int>(m_materialIDs.size()));
  if (f < 0) return false;
  m_materialIDs[static_cast<size_t>(f)] = id;
  m_materialIDsUsed = true;
  return true;
}

// --- Vertex moves ------------------------------------------------------------

bool zv_IndexFaceSet::moveVertexPos(int vertex, const zv_Vector& position, int base) {
  const int v = rebase(vertex, base, getPosSize());
  if (v < 0) return false;
  m_positions[static_cast<size_t>(v)] = position;
  m_normalsDirty = true;
  recordMove(v);
  return true;
}

bool zv_IndexFaceSet::moveVertexPos(int vertex, double x, double y, double z, int base) {
  return moveVertexPos(vertex, zv_Vector(x, y, z), base);
}

bool zv_IndexFaceSet::moveVertexPos(int vertex, const double* xyz, int base) {
  if (!xyz) return false;
  return moveVertexPos(vertex, zv_Vector(xyz[0], xyz[1], xyz[2]), base);
}

namespace {

// Appends the vertex unless its flag says it is listed already. The flag
// answers in O(1) where a search of the list would make an animated frame
// quadratic in the moved vertices.
void listOnce(std::vector<unsigned char>& flags, std::vector<int>& list, int vertex) {
  unsigned char& listed = flags[static_cast<size_t>(vertex)];
  if (listed) return;
  listed = 1;
  list.push_back(vertex);
}

}  // namespace

void zv_IndexFaceSet::recordMove(int vertex) {
  if (m_movedFlags.empty()) m_movedFlags.assign(m_positions.size(), 0);
  listOnce(m_movedFlags, m_movedVertices, vertex);
}

void zv_IndexFaceSet::clearMoved() {
  for (int v : m_movedVertices) m_movedFlags[static_cast<size_t>(v)] = 0;
  m_movedVertices.clear();
}

// --- Normals -----------------------------------------------------------------

zv_Vector zv_IndexFaceSet::calcFaceNormal(int i0, int i1, int i2) const {
  const int count = getPosSize();
  if (rebase(i0, 0, count) < 0 || rebase(i1, 0, count) < 0 || rebase(i2, 0, count) < 0)
    return zv_Vector();
  const zv_Vector p0 = getPosVec(i0), p1 = getPosVec(i1), p2 = getPosVec(i2);
  zv_Vector n = (p1 - p0) ^ (p2 - p1);
  if (!n.normalize()) n.setZero();
  return n;
}

zv_Vector zv_IndexFaceSet::calcPolyNormal(int count, const int* indices) const {
  if (count < 4 || !indices) return zv_Vector();
  const int vertexCount = getPosSize();
  for (int i = 0; i < count; ++i)
    if (rebase(indices[i], 0, vertexCount) < 0) return zv_Vector();
  auto corner = [&](int i) { return getPosVec(indices[i % count]); };
  // The turn at corner i + 1.
  auto turn = [&](int i) {
    const zv_Vector a = corner(i), b = corner(i + 1), c = corner(i + 2);
    return (b - a) ^ (c - b);
  };
  zv_Vector sum;
  for (int i = 0; i < count; ++i) sum += turn(i);
  // A concave corner turns against the others: flipping it makes every
  // turn vote for the side of the majority.
  zv_Vector n;
  for (int i = 0; i < count; ++i) {
    const zv_Vector t = turn(i);
    if (t * sum < 0)
      n -= t;
    else
      n += t;
  }
  if (!n.normalize()) n.setZero();
  return n;
}

zv_Vector zv_IndexFaceSet::faceNormal(int face) const {
  const size_t n = static_cast<size_t>(corners());
  const std::uint32_t* ids = &m_faceIndices[static_cast<size_t>(face) * n];
  if (m_faceType == ZV_FACE_TRIANGLE)
    return calcFaceNormal(static_cast<int>(ids[0]), static_cast<int>(ids[1]),
                          static_cast<int>(ids[2]));
  const int quad[4] = {static_cast<int>(ids[0]), static_cast<int>(ids[1]),
                       static_cast<int>(ids[2]), static_cast<int>(ids[3])};
  return calcPolyNormal(4, quad);
}

void zv_IndexFaceSet::refreshFace(int face, std::vector<int>* refreshed) {
  unsigned char& pending = m_facePending[static_cast<size_t>(face)];
  if (!pending) return;
  m_faceNormals[static_cast<size_t>(face)] = faceNormal(face);
  pending = 0;
  if (refreshed) refreshed->push_back(face);
  if (m_vertexNormals.empty()) return;
  const size_t n = static_cast<size_t>(corners());
  for (size_t k = 0; k < n; ++k)
    flagVertex(static_cast<int>(m_faceIndices[static_cast<size_t>(face) * n + k]));
}

void zv_IndexFaceSet::flagVertex(int vertex) {
  listOnce(m_vertexFlags, m_flaggedVertices, vertex);
}

void zv_IndexFaceSet::updateFaceNormals() {
  if (m_faceCount < 0) return;
  const size_t faceCount = static_cast<size_t>(m_faceCount);
  if (m_faceNormals.empty()) {
    m_facePending.assign(faceCount, 1);
    if (m_faceType == ZV_FACE_TRIANGLE && m_vertexNormals.empty()) {
      // calcFaceNormal inlined, with the same arithmetic: this pass runs
      // over every face of every mesh a file reader builds.
      std::vector<zv_FVector> normals;
      zv_ReserveHugePages(&normals, faceCount);
      const size_t count = m_positions.size();
      for (size_t f = 0; f < faceCount; ++f) {
        const std::uint32_t* ids = &m_faceIndices[f * 3];
        zv_FVector& normal = normals.emplace_back();
        if (ids[0] >= count || ids[1] >= count || ids[2] >= count) continue;
        const zv_FVector& p0 = m_positions[ids[0]];
        const zv_FVector& p1 = m_positions[ids[1]];
        const zv_FVector& p2 = m_positions[ids[2]];
        const double ax = static_cast<double>(p1.x) - p0.x, ay = static_cast<double>(p1.y) - p0.y,
                     az = static_cast<double>(p1.z) - p0.z;
        const double bx = static_cast<double>(p2.x) - p1.x, by = static_cast<double>(p2.y) - p1.y,
                     bz = static_cast<double>(p2.z) - p1.z;
        double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const double square = nx * nx + ny * ny + nz * nz;
        if (square < 1e-12) {
          nx = ny = nz = 0.0;
        } else {
          const double len = std::sqrt(square);
          nx /= len;
          ny /= len;
          nz /= len;
        }
        normal.x = static_cast<float>(nx);
        normal.y = static_cast<float>(ny);
        normal.z = static_cast<float>(nz);
      }
      m_faceNormals.swap(normals);
    } else {
      m_faceNormals.assign(faceCount, zv_FVector());
      for (int f = 0; f < m_faceCount; ++f) refreshFace(f, nullptr);
    }
    std::fill(m_facePending.begin(), m_facePending.end(), 1);
    // Every face is fresh, so the moves before this pass are done with too.
    clearMoved();
    m_normalsDirty = false;
    return;
  }
  if (!m_normalsDirty) return;
  if (m_vertexFaces.empty()) buildVertexFaces();
  std::vector<int> refreshed;
  for (int v : m_movedVertices)
    for (int f : m_vertexFaces[static_cast<size_t>(v)]) refreshFace(f, &refreshed);
  for (int f : refreshed) m_facePending[static_cast<size_t>(f)] = 1;
  clearMoved();
  m_normalsDirty = false;
}

zv_Vector zv_IndexFaceSet::sumFaceNormals(int vertex) const {
  zv_Vector sum;
  for (int f : m_vertexFaces[static_cast<size_t>(vertex)])
    sum += zv_Vector(m_faceNormals[static_cast<size_t>(f)]);
  if (!sum.normalize()) sum.setZero();
  return sum;
}

void zv_IndexFaceSet::updateVertexNormals() {
  if (m_faceCount < 0) return;
  if (m_vertexNormals.empty()) {
    if (m_faceType == ZV_FACE_NONE) return;
    // Also when face normals exist: vertices may have moved since they were
    // computed.
    updateFaceNormals();
    // The sums and normalisation of zv_Vector, on plain doubles: this pass
    // runs over every vertex of every mesh a file reader builds.
    const size_t n = static_cast<size_t>(corners());
    const size_t vertexCount = m_positions.size();
    std::vector<zv_FVector> normals;
    zv_ReserveHugePages(&normals, vertexCount);
    auto store = [&normals](double x, double y, double z) {
      const double s = x * x + y * y + z * z;
      if (s < 1e-12) {
        x = y = z = 0.0;
      } else {
        const double len = std::sqrt(s);
        x /= len;
        y /= len;
        z /= len;
      }
      zv_FVector& normal = normals.emplace_back();
      normal.x = static_cast<float>(x);
      normal.y = static_cast<float>(y);
      normal.z = static_cast<float>(z);
    };
    if (cornersInOrder()) {
      // Every corner its own vertex: a vertex's sum is its one face's
      // normal, added to zero as below (which makes a negative zero
      // positive alike), so no table of sums is needed.
      const size_t total = m_faceIndices.size();
      for (size_t v = 0; v < total; ++v) {
        const zv_FVector& f = m_faceNormals[v / n];
        store(0.0 + f.x, 0.0 + f.y, 0.0 + f.z);
      }
      for (size_t v = total; v < vertexCount; ++v) store(0.0, 0.0, 0.0);
    } else {
      std::vector<double> sums(vertexCount * 3, 0.0);
      for (size_t i = 0; i < m_faceIndices.size(); ++i) {
        const zv_FVector& f = m_faceNormals[i / n];
        double* sum = &sums[static_cast<size_t>(m_faceIndices[i]) * 3];
        sum[0] += f.x;
        sum[1] += f.y;
        sum[2] += f.z;
      }
      for (size_t v = 0; v < vertexCount; ++v) store(sums[v * 3], sums[v * 3 + 1], sums[v * 3 + 2]);
    }
    m_vertexNormals.swap(normals);
    m_vertexFlags.assign(m_positions.size(), 0);
    m_flaggedVertices.clear();
    return;
  }
  if (m_normalsDirty) updateFaceNormals();
  // A flat-shading update may have refreshed faces (and flagged their
  // vertices) before this call: the flags, not the dirty state, decide.
  if (m_flaggedVertices.empty()) return;
  if (m_vertexFaces.empty()) buildVertexFaces();
  for (int v : m_flaggedVertices) {
    m_vertexNormals[static_cast<size_t>(v)] = sumFaceNormals(v);
    m_vertexFlags[static_cast<size_t>(v)] = 0;
  }
  m_flaggedVertices.clear();
}

void zv_IndexFaceSet::updateNormals() {
  if (m_faceNormals.empty())
    updateFaceNormals();
  else
    updateVertexNormals();
}

void zv_IndexFaceSet::resetFacePending() {
  std::fill(m_facePending.begin(), m_facePending.end(), 1);
}

void zv_IndexFaceSet::clearVertexFlags() {
  std::fill(m_vertexFlags.begin(), m_vertexFlags.end(), 0);
  m_flaggedVertices.clear();
}

// --- Clones ------------------------------------------------------------------

void zv_IndexFaceSet::cloneShape(zv_IndexFaceSet* source) {
  if (!source || source == this) return;
  // Only a set with clones can be an ancestor of the source.
  if (!m_clones.empty()) {
    for (const zv_IndexFaceSet* s = source->m_cloneSource; s; s = s->m_cloneSource) {
      if (s == this) {
        source->detachFromSource();
        break;
      }
    }
  }
  if (m_isClone)
    detachFromSource();
  else
    releaseAnimation();

  m_palette.setColorID(source->m_palette.getColorID());
  *m_palette.getMaterialVector() = *source->m_palette.getMaterialVector();
  m_positions = source->m_positions;
  m_restPositions = source->m_restPositions;
  m_vertexNormals = source->m_vertexNormals;
  m_faceNormals = source->m_faceNormals;
  m_faceIndices = source->m_faceIndices;
  m_edgeList = source->m_edgeList;
  m_vertexFaces = source->m_vertexFaces;
  m_normalsDirty = source->m_normalsDirty;
  m_vertexFlags = source->m_vertexFlags;
  m_flaggedVertices = source->m_flaggedVertices;
  m_facePending = source->m_facePending;
  m_movedVertices = source->m_movedVertices;
  m_movedFlags = source->m_movedFlags;
  m_materialIDs = source->m_materialIDs;
  m_materialIDsUsed = source->m_materialIDsUsed;
  m_vertexCount = source->m_vertexCount;
  m_faceCount = source->m_faceCount;
  m_faceType = source->m_faceType;

  m_animation = source->m_animation;
  m_cloneSource = source;
  m_isClone = true;
  source->m_clones.push_back(this);
  shareAnimation();
}

// The clone tree is walked with an explicit stack: a long chain of clones
// must not exhaust the call stack.
void zv_IndexFaceSet::clearCloneLink(zv_IndexFaceSet* set) {
  if (!set) return;
  if (set->m_isClone) {
    if (set->m_cloneSource) set->m_cloneSource->m_clones.remove(set);
    // Only a clone's pointer is shared; an owned animation stays with its set.
    set->m_animation = nullptr;
  }
  set->m_isClone = false;
  set->m_cloneSource = nullptr;
  std::vector<zv_IndexFaceSet*> stack(set->m_clones.begin(), set->m_clones.end());
  set->m_clones.clear();
  while (!stack.empty()) {
    zv_IndexFaceSet* clone = stack.back();
    stack.pop_back();
    stack.insert(stack.end(), clone->m_clones.begin(), clone->m_clones.end());
    clone->m_clones.clear();
    clone->m_animation = nullptr;
    clone->m_isClone = false;
    clone->m_cloneSource = nullptr;
  }
}

void zv_IndexFaceSet::shareAnimation() {
  std::vector<zv_IndexFaceSet*> stack(m_clones.begin(), m_clones.end());
  while (!stack.empty()) {
    zv_IndexFaceSet* clone = stack.back();
    stack.pop_back();
    clone->m_animation = m_animation;
    stack.insert(stack.end(), clone->m_clones.begin(), clone->m_clones.end());
  }
}

void zv_IndexFaceSet::detachFromSource() {
  if (m_cloneSource) m_cloneSource->m_clones.remove(this);
  m_cloneSource = nullptr;
  m_isClone = false;
  m_animation = nullptr;
  shareAnimation();
}

// --- Output ------------------------------------------------------------------

void zv_IndexFaceSet::printPos(const std::string& tag) const {
  for (size_t i = 0; i < m_positions.size(); ++i) {
    const zv_FVector& p = m_positions[i];
    zv_ReportPrintf("%s[%d] = (%f, %f, %f)", tag.c_str(), static_cast<int>(i), p.x, p.y, p.z);
  }
}
