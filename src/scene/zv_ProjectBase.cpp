/*
 * Keeps projection numbers together with a mode that also selects the object type. Perspective
 * values pass through range-checking setters on construction, copying and assignment alike, while
 * the box types store their six planes directly. Copies set the mode again, so a record keeps its
 * own kind whatever mode the source carried.
 */
#include "scene/zv_ProjectBase.h"

#include "base/zv_ErrorQueue.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

zv_ProjectBase::zv_ProjectBase(int mode) : zv_BaseObject(ZV_OBJ_PROJECTBASE) { setMode(mode); }

zv_ProjectBase::~zv_ProjectBase() = default;

void zv_ProjectBase::setMode(int mode) {
  m_mode = mode;
  // The object types follow the mode numbers, so mode 2 gives 38 + 2 = 40; a mode outside 0 to 3
  // must not be added, as the sum would leave the range 38 to 41.
  if (mode >= ZV_PROJECT_NONE && mode <= ZV_PROJECT_ORTHO) {
    setObjectType(ZV_OBJ_PROJECTBASE + mode);
  }
}

// ---- zv_Perspective ----

zv_Perspective::zv_Perspective(double fovy, double near, double far)
    : zv_ProjectBase(ZV_PROJECT_PERSPECTIVE) {
  setAll(fovy, near, far);
}

zv_Perspective::zv_Perspective(const zv_Perspective& other)
    : zv_ProjectBase(ZV_PROJECT_PERSPECTIVE) {
  setAll(other.m_fovy, other.m_near, other.m_far);
}

zv_Perspective& zv_Perspective::operator=(const zv_Perspective& other) {
  setMode(ZV_PROJECT_PERSPECTIVE);
  setAll(other.m_fovy, other.m_near, other.m_far);
  return *this;
}

void zv_Perspective::setFovy(double fovy) {
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(fovy > 0 && fovy <= kPi)) {
    zv_ReportError("zv_Perspective", "setFovy", 1, "Fovy Angle Error.");
    return;
  }
  m_fovy = fovy;
}

void zv_Perspective::setNear(double near) {
  if (!(near > 0)) {
    zv_ReportError("zv_Perspective", "setNear", 1, "Near Plane Distance Error.");
    return;
  }
  m_near = near;
}

void zv_Perspective::setFar(double far) {
  if (!(far > 0)) {
    zv_ReportError("zv_Perspective", "setFar", 1, "Far Plane Distance Error.");
    return;
  }
  m_far = far;
}

// Each value is judged alone: setAll(-1, 2, 100) reports the angle and keeps the old one, yet
// stores near 2 and far 100.
void zv_Perspective::setAll(double fovy, double near, double far) {
  setFovy(fovy);
  setNear(near);
  setFar(far);
}

// ---- zv_ProjectBox, zv_Frustum, zv_Ortho ----

zv_ProjectBox::zv_ProjectBox(int mode, double left, double right, double bottom, double top,
                             double near, double far)
    : zv_ProjectBase(mode),
      m_left(left),
      m_right(right),
      m_bottom(bottom),
      m_top(top),
      m_near(near),
      m_far(far) {}

void zv_ProjectBox::setAll(double left, double right, double bottom, double top, double near,
                           double far) {
  m_left = left;
  m_right = right;
  m_bottom = bottom;
  m_top = top;
  m_near = near;
  m_far = far;
}

zv_Frustum::zv_Frustum(double left, double right, double bottom, double top, double near,
                       double far)
    : zv_ProjectBox(ZV_PROJECT_FRUSTUM, left, right, bottom, top, near, far) {}

zv_Frustum::zv_Frustum(const zv_Frustum& other) : zv_ProjectBox(other) {
  // The box copy has already taken over the source's mode, which the public setMode may have
  // changed, so it is set back here.
  setMode(ZV_PROJECT_FRUSTUM);
}

zv_Frustum& zv_Frustum::operator=(const zv_Frustum& other) {
  zv_ProjectBox::operator=(other);
  setMode(ZV_PROJECT_FRUSTUM);
  return *this;
}

zv_Ortho::zv_Ortho(double left, double right, double bottom, double top, double near, double far)
    : zv_ProjectBox(ZV_PROJECT_ORTHO, left, right, bottom, top, near, far) {}

zv_Ortho::zv_Ortho(const zv_Ortho& other) : zv_ProjectBox(other) { setMode(ZV_PROJECT_ORTHO); }

zv_Ortho& zv_Ortho::operator=(const zv_Ortho& other) {
  zv_ProjectBox::operator=(other);
  setMode(ZV_PROJECT_ORTHO);
  return *this;
}
