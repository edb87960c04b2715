// Picking, window/space conversions and frame read-back of
// zv_GraphicsEngine.
#include <algorithm>
#include <cmath>

#include "scene/zv_DisplayLink.h"
#include "render/zv_GraphicsEngine.h"
#include "image/zv_Image.h"
#include "scene/zv_Model.h"
#include "scene/zv_PickData.h"
#include "math/zv_Plane.h"

namespace {

// Pick element types by the remainder of the element name.
constexpr int kPickTypes[3] = {45, 44, 42};  // face (loop), edge, vertex

// An OpenGL matrix (column by column) as a row-major matrix.
zv_GeneralMatrix fromGL(const GLdouble m[16]) {
  zv_GeneralMatrix out;
  for (int r = 0; r < 4; ++r) {
    // GL stores column after column, so row r, column c sits at c * 4 + r: the x translation, row
    // 0 and column 3, is m[12].
    for (int c = 0; c < 4; ++c) out[r][c] = m[c * 4 + r];
  }
  return out;
}

}  // namespace

void zv_GraphicsEngine::setPickProjection(int size, int x, int y) {
  glViewport(0, 0, m_width, m_height);
  glGetIntegerv(GL_VIEWPORT, m_viewport);
  // GL takes the buffer only before selection mode starts, and glLoadName in drawModel needs a
  // name already on the stack to replace.
  glSelectBuffer(kSelectBufferSize, m_selectBuffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Goes in before the projection, so that the view narrows to the square round the cursor. GL
  // counts y from the bottom: 10 in a height of 600 becomes 590.
  gluPickMatrix(x, m_height - y, size, size, m_viewport);
  loadProjection(m_displayLink ? m_displayLink->getProjection() : nullptr);
}

void zv_GraphicsEngine::pick(zv_PickData* data, int size, int x, int y) {
  if (!data) return;
  setPickProjection(size, x, y);
  applyMainCamera();
  drawScene(true);
  // An overflowing buffer (a negative count) holds no complete list of
  // hits: none is reported.
  const GLint hits = std::max<GLint>(glRenderMode(GL_RENDER), 0);
  data->clear();
  std::vector<zv_GLSelectHit> records;
  zv_GLReadSelectHits(m_selectBuffer, kSelectBufferSize, hits, &records);
  for (const zv_GLSelectHit& record : records) {
    if (record.nameCount != 2) continue;
    const GLuint index = record.names[0];
    if (index >= m_pickList.size()) continue;
    const GLuint name = record.names[1];
    // The element name packs number and kind: 7 gives element 2 and remainder 1, an edge (44).
    data->push(m_pickList[index], static_cast<int>(name / 3), kPickTypes[name % 3],
               record.nearDepth, record.farDepth);
  }
  // The pick matrix was not recorded by noteProjection, so projectionStale would not notice it;
  // the main projection goes back here, which also drops the camera from the model-view matrix.
  setProjection();
}

// Gives the matrix from world to clip space. The projection must be in place and the model-view
// matrix free of a camera, which is pushed only for the read. m_viewport is refreshed for the
// caller's own arithmetic.
zv_GeneralMatrix zv_GraphicsEngine::updateViewMatrix() {
  GLdouble projection[16];
  GLdouble modelView[16];
  glPushMatrix();
  applyMainCamera();
  glGetIntegerv(GL_VIEWPORT, m_viewport);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glPopMatrix();
  return fromGL(projection) * fromGL(modelView);
}

bool zv_GraphicsEngine::windowToRay(double x, double y, zv_Vector* nearPoint, zv_Vector* farPoint) {
  zv_GeneralMatrix inverse = updateViewMatrix();
  if (!inverse.inverse()) return false;
  const double vw = std::max(m_viewport[2], 1);
  const double vh = std::max(m_viewport[3], 1);
  const double nx = (x - m_viewport[0]) * 2 / vw - 1;
  // Flips y and maps it to -1..1: with a height of 600 and the viewport at 0, y = 599 gives -1 and
  // y = 0 gives 0.997.
  const double ny = ((m_height - y - 1) - m_viewport[1]) * 2 / vh - 1;
  // Depths -1 and 1 are the near and far plane; a w near 0 has no finite point and ends in false
  // below.
  const zv_HVector n = inverse * zv_HVector(zv_Vector(nx, ny, -1), 1);
  const zv_HVector f = inverse * zv_HVector(zv_Vector(nx, ny, 1), 1);
  if (std::fabs(n.w) < 1e-8 || std::fabs(f.w) < 1e-8) return false;
  *nearPoint = n.getV() / n.w;
  *farPoint = f.getV() / f.w;
  return true;
}

bool zv_GraphicsEngine::spaceRay(double x, double y, zv_Vector* nearPoint, zv_Vector* farPoint) {
  if (!m_displayLink) return false;
  // A conversion may come before the engine's first frame or after another engine's.
  if (projectionStale()) setProjection();
  return windowToRay(x, y, nearPoint, farPoint);
}

bool zv_GraphicsEngine::getSpacePosOnPlane(double x, double y, const zv_Plane& plane,
                                           zv_Vector* out) {
  zv_Vector nearPoint;
  zv_Vector farPoint;
  if (!out || !spaceRay(x, y, &nearPoint, &farPoint)) return false;
  return plane.calcCrossPos(nearPoint, farPoint, *out);
}

bool zv_GraphicsEngine::getSpacePosAtDistance(double x, double y, double distance, zv_Vector* out) {
  zv_Vector nearPoint;
  zv_Vector farPoint;
  if (!out || !spaceRay(x, y, &nearPoint, &farPoint)) return false;
  zv_Vector direction = farPoint - nearPoint;
  if (!direction.normalize()) return false;
  const zv_Model* camera = m_displayLink->getCamera();
  // The distance counts from the camera's position, or the origin without one, not from the near
  // plane.
  const zv_Vector eye = camera ? camera->getWorldPosition() : zv_Vector();
  *out = eye + direction * distance;
  return true;
}

bool zv_GraphicsEngine::getWindowPos(const zv_Vector& world, zv_Vector* out) {
  if (!out) return false;
  if (projectionStale()) setProjection();
  const zv_HVector r = updateViewMatrix() * zv_HVector(world, 1);
  if (std::fabs(r.w) < 1e-8) return false;
  const zv_Vector p = r.getV() / r.w;
  // Undoes the mapping of windowToRay with the same flip: in 600 rows p.y = -1 gives 599. Depth
  // goes from -1..1 to 0..1.
  out->set(m_viewport[2] * (p.x + 1) * 0.5 + m_viewport[0],
           m_viewport[1] + m_height - 1 - m_viewport[3] * (p.y + 1) * 0.5, (p.z + 1) * 0.5);
  return true;
}

bool zv_GraphicsEngine::snapImage(zv_Image* image, bool back) {
  if (!image) return false;
  if (image->getWidth() != m_width || image->getHeight() != m_height) {
    image->newImage(m_width, m_height, true);
  }
  if (m_width <= 0 || m_height <= 0) return true;
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 3;
  m_readBack.resize(rowBytes * static_cast<std::size_t>(m_height));
  // Whatever ran before (another view's frame, a dialog) may have left
  // another context current or another pack alignment set.
  if (m_makeCurrent) m_makeCurrent();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(back ? GL_BACK : GL_FRONT);
  glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, m_readBack.data());
  for (int i = 0; i < m_height; ++i) {
    const unsigned char* row = &m_readBack[rowBytes * static_cast<std::size_t>(i)];
    for (int x = 0; x < m_width; ++x) {
      // glReadPixels delivers the bottom row first, so row 0 goes to image row m_height - 1.
      image->setRGB(x, m_height - i - 1, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
  }
  return true;
}
