/*
 * Stores a triangle mesh as loose corners, with a position and a texture coordinate for each,
 * alongside the image handled by the base class. Two parallel arrays hold three entries per
 * triangle and share one index, so their lengths must stay equal and match the triangle count.
 * Setters check their arguments, grow the mesh when the triangle lies past its end, then write;
 * getters do not grow it. The positions can finally be handed to an indexed face set.
 */
#include "image/zv_MeshTexture.h"

#include <algorithm>
#include <cstddef>

#include "base/zv_ErrorQueue.h"
#include "shape/zv_IndexFaceSet.h"

namespace {

const char* const kClass = "zv_MeshTexture";

// Corner v of triangle tri sits at 3 * tri + v, so triangle 2, corner 1 is entry 7. With v = 0 it
// also gives the entry count for tri triangles. The cast comes first so that the product is not
// computed in int.
std::size_t corner(int tri, int v) { return 3 * static_cast<std::size_t>(tri) + v; }

}  // namespace

zv_MeshTexture::zv_MeshTexture(zv_Image* image) : zv_Texture(image) {
  setObjectType(ZV_OBJ_MESHTEXTURE);
}

zv_MeshTexture::~zv_MeshTexture() = default;

void zv_MeshTexture::init() {
  clearTexture();
  setTriNum(0);
}

bool zv_MeshTexture::setTriNum(int n) {
  if (n < 0 || n > kMaxTriangles) {
    zv_ReportError(kClass, "setTriNum", 1, "Triangle Number Error.");
    return false;
  }
  if (n == 0) {
    // Swapping with an empty temporary gives the memory back, which clear() or resize(0) would not
    // do.
    std::vector<zv_Vector>().swap(m_positions);
    std::vector<zv_UVCoord>().swap(m_coords);
  } else {
    // Both arrays get their room before either grows, so that memory
    // running out leaves them the same length; room doubles, as the arrays'
    // own growth does, for a mesh grown a triangle at a time.
    const std::size_t count = corner(n, 0);
    // With room for 6 entries, a third triangle needs 9 and reserves 12, so a fourth fits without
    // moving the array.
    if (m_positions.capacity() < count)
      m_positions.reserve(std::max(count, 2 * m_positions.capacity()));
    if (m_coords.capacity() < count) m_coords.reserve(std::max(count, 2 * m_coords.capacity()));
    // The room is already there, so neither resize reallocates. A smaller count drops the last
    // triangles but keeps the capacity.
    m_positions.resize(count);
    m_coords.resize(count);
  }
  m_triNum = n;
  return true;
}

// Makes triangle tri exist. With 2 triangles, tri = 4 raises the count to 5, and triangles 2 and 3
// appear as default entries. A negative tri would pass the first test, so callers must reject it
// beforehand.
bool zv_MeshTexture::growTo(int tri) {
  if (tri < m_triNum) return true;
  // tri + 1 overflows for INT_MAX; any count past the limit is refused alike.
  return setTriNum(tri < kMaxTriangles ? tri + 1 : kMaxTriangles + 1);
}

bool zv_MeshTexture::setVertexPos(int tri, int v, double x, double y, double z) {
  if (tri < 0 || !isCorner(v)) {
    zv_ReportError(kClass, "setVertexPos", 1, "ID Error.");
    return false;
  }
  if (!growTo(tri)) return false;
  m_positions[corner(tri, v)].set(x, y, z);
  return true;
}

bool zv_MeshTexture::setVertexPos(int tri, int v, const zv_Vector& position) {
  if (tri < 0 || !isCorner(v)) {
    zv_ReportError(kClass, "setVertexPos", 2, "ID Error.");
    return false;
  }
  if (!growTo(tri)) return false;
  m_positions[corner(tri, v)] = position;
  return true;
}

bool zv_MeshTexture::setTriPos(int tri, const std::vector<zv_Vector>* positions) {
  if (tri < 0) {
    zv_ReportError(kClass, "setTriPos", 1, "ID Error.");
    return false;
  }
  if (!positions || positions->size() != 3) {
    zv_ReportError(kClass, "setTriPos", 2, "Vertex Number Error.");
    return false;
  }
  return setTriPos(tri, positions->data());
}

bool zv_MeshTexture::setTriPos(int tri, const zv_Vector positions[3]) {
  if (tri < 0) {
    zv_ReportError(kClass, "setTriPos", 3, "Triangle ID Error.");
    return false;
  }
  if (!positions || !growTo(tri)) return false;
  for (int v = 0; v < 3; ++v) m_positions[corner(tri, v)] = positions[v];
  return true;
}

bool zv_MeshTexture::setTextureCoord(int tri, int v, double s, double t) {
  if (tri < 0 || !isCorner(v)) {
    zv_ReportError(kClass, "setTextureCoord", 1, "Triangle ID Error.");
    return false;
  }
  // Checked before growTo, so a refused coordinate does not lengthen the mesh.
  if (!isCoordInRange(s) || !isCoordInRange(t)) {
    zv_ReportError(kClass, "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  if (!growTo(tri)) return false;
  m_coords[corner(tri, v)].set(s, t);
  return true;
}

bool zv_MeshTexture::setTextureCoord(int tri, int v, const zv_UVCoord& uv) {
  if (tri < 0 || !isCorner(v)) {
    zv_ReportError(kClass, "setTextureCoord", 3, "Triangle ID Error.");
    return false;
  }
  if (!isCoordInRange(uv.s) || !isCoordInRange(uv.t)) {
    zv_ReportError(kClass, "setTextureCoord", 4, "Texture Coord Error.");
    return false;
  }
  if (!growTo(tri)) return false;
  m_coords[corner(tri, v)] = uv;
  return true;
}

bool zv_MeshTexture::setTriTextureCoord(int tri, const std::vector<zv_UVCoord>* coords) {
  if (tri < 0) {
    zv_ReportError(kClass, "setTriTextureCoord", 1, "Triangle ID Error.");
    return false;
  }
  if (!coords || coords->size() != 3) {
    zv_ReportError(kClass, "setTriTextureCoord", 2, "Vertex Number Error.");
    return false;
  }
  return setTriTextureCoord(tri, coords->data());
}

bool zv_MeshTexture::setTriTextureCoord(int tri, const zv_UVCoord coords[3]) {
  if (tri < 0) {
    zv_ReportError(kClass, "setTriTextureCoord", 3, "Triangle ID Error.");
    return false;
  }
  // A null array is turned down before growTo runs, leaving the count as it was.
  if (!coords || !growTo(tri)) return false;
  for (int v = 0; v < 3; ++v) m_coords[corner(tri, v)] = coords[v];
  return true;
}

// A bad index yields the origin, which a stored corner may also hold; only the error report tells
// them apart.
zv_Vector zv_MeshTexture::getVertexPos(int tri, int v) const {
  if (!isStored(tri, v)) {
    zv_ReportError(kClass, "getVertexPos", 1, "Triangle ID Error.");
    return zv_Vector(0, 0, 0);
  }
  return m_positions[corner(tri, v)];
}

zv_UVCoord zv_MeshTexture::getTextureCoord(int tri, int v) const {
  if (!isStored(tri, v)) {
    zv_ReportError(kClass, "getTextureCoord", 1, "Triangle ID Error.");
    return zv_UVCoord(0, 0);
  }
  return m_coords[corner(tri, v)];
}

void zv_MeshTexture::putIndexFaceSet(zv_IndexFaceSet* set) const {
  if (!set || m_triNum == 0) return;
  const int vertexCount = 3 * m_triNum;
  std::vector<int> indices(static_cast<std::size_t>(vertexCount));
  // Corners are not shared between triangles, so the indices simply count up: 2 triangles give 0
  // to 5.
  for (int i = 0; i < vertexCount; ++i) indices[static_cast<std::size_t>(i)] = i;
  set->makeIFSet(m_triNum, 3, indices.data(), vertexCount, m_positions.data(), 0);
}
