/*
 * Ties an image to a mesh it owns by keeping one texture coordinate per mesh vertex, so corners
 * naming the same vertex share one. A second table lists, for a vertex, the other vertices that
 * must move with it and share its normal. The coordinate list may lag behind the mesh; padCoords
 * catches it up before the list is handed out.
 */
#include "image/zv_IFSTexture.h"

#include <cstddef>

#include "base/zv_ErrorQueue.h"

zv_IFSTexture::zv_IFSTexture(zv_Image* image)
    : zv_Texture(image), m_ifs(std::make_unique<zv_IndexFaceSet>()) {
  setObjectType(ZV_OBJ_IFSTEXTURE);
}

zv_IFSTexture::~zv_IFSTexture() = default;

// Swapping with empty vectors also gives their memory back. The mesh stays, but with no groups
// left setVertexPos returns false for every id.
void zv_IFSTexture::init() {
  clearTexture();
  std::vector<zv_UVCoord>().swap(m_coords);
  std::vector<std::vector<int>>().swap(m_groups);
}

zv_UVCoord zv_IFSTexture::getTextureCoord(int face, int corner) const {
  const int type = m_ifs->getFaceType();
  if (type != ZV_FACE_TRIANGLE && type != ZV_FACE_QUAD) return zv_UVCoord(0, 0);
  const int vertex = m_ifs->getFaceData(face, corner);
  if (vertex < 0) {
    zv_ReportError("zv_IFSTexture", "getTextureCoord", 1, "Face ID Error.");
    return zv_UVCoord(0, 0);
  }
  // A vertex the list has not grown to yet reads as (0, 0), without a report.
  if (static_cast<std::size_t>(vertex) >= m_coords.size()) return zv_UVCoord(0, 0);
  return m_coords[static_cast<std::size_t>(vertex)];
}

void zv_IFSTexture::setTextureCoord(int face, int corner, const zv_UVCoord& uv) {
  const zv_ImageSize* size = getImageSize();
  const zv_ImageSize* buffer = getBufferSize();
  if (!size || !buffer || buffer->w < 64 || buffer->h < 64) return;
  const int vertex = m_ifs->getFaceData(face, corner);
  if (vertex < 0) return;
  if (static_cast<std::size_t>(vertex) >= m_coords.size()) {
    m_coords.resize(static_cast<std::size_t>(vertex) + 1);
  }
  padCoords();
  // Scales from the image to the larger buffer holding it: 100 pixels in a 128 wide buffer turn s
  // = 1 into 0.78125. getTextureCoord returns this scaled value, so storing it again would scale
  // it twice.
  const float sx = static_cast<float>(static_cast<double>(size->w) / buffer->w);
  const float sy = static_cast<float>(static_cast<double>(size->h) / buffer->h);
  m_coords[static_cast<std::size_t>(vertex)] = zv_UVCoord(uv.s * sx, uv.t * sy);
}

const std::vector<zv_UVCoord>* zv_IFSTexture::getTexCoordArray() {
  padCoords();
  return &m_coords;
}

void zv_IFSTexture::padCoords() {
  const std::size_t vertices = static_cast<std::size_t>(m_ifs->getPosSize());
  // Grows only, so coordinates already set are kept.
  if (m_coords.size() < vertices) m_coords.resize(vertices);
}

bool zv_IFSTexture::setVertexPos(int id, double x, double y, double z, int base) {
  return setVertexPosGroup(id, zv_Vector(x, y, z), base);
}

bool zv_IFSTexture::setVertexPos(int id, const zv_Vector& position, int base) {
  return setVertexPosGroup(id, position, base);
}

bool zv_IFSTexture::setVertexPosGroup(int id, const zv_Vector& position, int base) {
  // In 64 bits: id - base may not fit an int.
  const long long index = static_cast<long long>(id) - base;
  if (index < 0 || index >= static_cast<long long>(m_groups.size())) return false;
  const int vertex = static_cast<int>(index);
  // The index already counts from 0 (id 1 with base 1 gives 0), hence the base of 0 here.
  if (!m_ifs->moveVertexPos(vertex, position, 0)) return false;
  for (int copy : m_groups[static_cast<std::size_t>(vertex)]) {
    if (!m_ifs->moveVertexPos(copy, position, 0)) return false;
  }
  return true;
}

void zv_IFSTexture::connectNormals() {
  for (std::size_t v = 0; v < m_groups.size(); ++v) {
    const std::vector<int>& group = m_groups[v];
    if (group.empty()) continue;
    const int vertex = static_cast<int>(v);
    // The sum is complete before any normal is written; (1,0,0) and (0,1,0) both become about
    // (0.707,0.707,0).
    zv_Vector sum = m_ifs->getVertexNormal(vertex, 0);
    for (int copy : group) sum += m_ifs->getVertexNormal(copy, 0);
    sum.normalize();
    m_ifs->setVertexNormal(vertex, sum, 0);
    for (int copy : group) m_ifs->setVertexNormal(copy, sum, 0);
  }
}

void zv_IFSTexture::copyFrom(const zv_IFSTexture* src) {
  if (!src || src == this) return;
  m_ifs->cloneShape(src->m_ifs.get());
  if (src->usesOwnImage()) {
    useOwnImage();
    getImage()->copyImage(src->getImage());
  } else {
    setImage(src->getImage());
  }
  m_coords = src->m_coords;
  m_groups = src->m_groups;
  // Comes after cloneShape, since it measures the list against the new mesh.
  padCoords();
}

void zv_IFSTexture::setAnimationTime(double t) { m_ifs->setAnimationTime(t); }

void zv_IFSTexture::setBVHMotion(zv_BVHMotion* motion) { m_ifs->setBVHMotion(motion); }
