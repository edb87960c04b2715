/*
 * Keeps an object's placement in forms that have to agree: a position, an orientation held both as
 * heading, pitch and bank and as forward and up vectors, and the matrix built from them. A setter
 * that can fail checks its input first; a change of orientation writes the angle or the vectors,
 * brings the other into line and ends in updateMatrix. Scales stay out of m_matrix and enter when
 * getMatrix multiplies them in. Rotations about a line are composed into one matrix and go through
 * applyRotation. Products act on column vectors, so the rightmost factor applies first.
 */
#include "math/zv_MatrixAdmin.h"

#include <algorithm>
#include <cmath>

#include "base/zv_ErrorQueue.h"

namespace {

const char* const kClass = "zv_MatrixAdmin";

// Negative scales pass, since the sign is dropped: -1 mirrors an axis and can still be inverted.
bool isZeroScale(double s) { return std::fabs(s) < 1e-8; }

bool reject(const char* funcName, int code, const char* message) {
  zv_ReportError(kClass, funcName, code, message);
  return false;
}

}  // namespace

zv_MatrixAdmin::zv_MatrixAdmin(int objectType)
    : zv_BaseObject(objectType),
      m_position(zv_Vector(0, 0, 0), 1),
      m_vec(zv_Vector(0, 0, -1), 0),
      m_upvec(zv_Vector(0, 1, 0), 0) {
  // Derives the angle from the starting vectors, which gives heading, pitch and bank 0 and so an
  // identity m_matrix.
  updateMatrix(true);
}

zv_MatrixAdmin::~zv_MatrixAdmin() = default;

// ---- reading ----

zv_GeneralMatrix zv_MatrixAdmin::getMatrix() const {
  zv_GeneralMatrix result;
  result = m_matrix;
  if (m_scaleMode) {
    zv_GeneralMatrix scale;
    scale.makeScale(m_scale * m_xScale, m_scale * m_yScale, m_scale * m_zScale);
    // Multiplying on the right scales the shape in its own axes before it is turned and moved, so
    // the position is not scaled. With m_scale 2, m_xScale 3, no rotation and position (1, 0, 0),
    // the point (1, 0, 0) goes to x = 6 and then to x = 7.
    result *= scale;
  }
  return result;
}

zv_GeneralMatrix zv_MatrixAdmin::getInvMatrix() const {
  zv_GeneralMatrix result = getMatrix();
  // The setters bound each scale alone, so m_scale and m_xScale may both be 1e-7 and give a factor
  // of 1e-14 here.
  if (!result.inverse()) {
    // A scale product too small to invert: the identity is the neutral answer.
    zv_ReportError(kClass, "getInvMatrix", 1, "Singular Matrix Error.");
    result.init();
  }
  return result;
}

double zv_MatrixAdmin::getScale(int axis) const {
  switch (axis) {
    case ZV_X:
      return m_xScale;
    case ZV_Y:
      return m_yScale;
    case ZV_Z:
      return m_zScale;
    default:
      return 0;
  }
}

// ---- scales ----

void zv_MatrixAdmin::updateScaleMode() {
  const double scales[] = {m_scale, m_xScale, m_yScale, m_zScale};
  // The negated less-than makes a NaN scale turn the mode on as well.
  m_scaleMode = std::any_of(std::begin(scales), std::end(scales),
                            [](double s) { return !(std::fabs(s - 1) < 1e-12); });
}

bool zv_MatrixAdmin::setScaleChecked(const char* funcName, double x, double y, double z) {
  // All three values are tested before the first is stored, so a rejected call never leaves a mix
  // of old and new scales.
  if (isZeroScale(x) || isZeroScale(y) || isZeroScale(z)) {
    return reject(funcName, 1, "Zero Scale Error.");
  }
  m_xScale = x;
  m_yScale = y;
  m_zScale = z;
  updateScaleMode();
  updateMatrix(false);
  return true;
}

bool zv_MatrixAdmin::setScale(double s) {
  if (isZeroScale(s)) return reject("setScale", 1, "Zero Scale Error.");
  m_scale = s;
  updateScaleMode();
  updateMatrix(false);
  return true;
}

bool zv_MatrixAdmin::setScale(double s, int axis) {
  if (isZeroScale(s)) return reject("setScale", 1, "Zero Scale Error.");
  double scales[] = {m_xScale, m_yScale, m_zScale};
  // A wrong axis skips this store and the current scales pass through unchanged, though s has
  // already had to pass the zero test. The indexing relies on ZV_X, ZV_Y and ZV_Z being 0, 1 and
  // 2.
  if (axis >= ZV_X && axis <= ZV_Z) scales[axis] = s;
  return setScaleChecked("setScale", scales[0], scales[1], scales[2]);
}

bool zv_MatrixAdmin::setScale(double x, double y, double z) {
  return setScaleChecked("setScale", x, y, z);
}

bool zv_MatrixAdmin::prdScale(double s) {
  // The product is what gets stored, so it is what is tested: a factor of 1e-9 passes when m_scale
  // is 100, while 1e-4 fails when m_scale is 1e-5.
  if (isZeroScale(s * m_scale)) return reject("prdScale", 1, "Zero Scale Error.");
  m_scale *= s;
  updateScaleMode();
  updateMatrix(false);
  return true;
}

bool zv_MatrixAdmin::prdScale(double s, int axis) {
  // Unlike in setScale, a wrong axis leaves before any test of s, so even a factor of 0 gives
  // true.
  if (axis < ZV_X || axis > ZV_Z) return true;
  double scales[] = {m_xScale, m_yScale, m_zScale};
  scales[axis] *= s;
  return setScaleChecked("prdScale", scales[0], scales[1], scales[2]);
}

bool zv_MatrixAdmin::prdScale(double x, double y, double z) {
  return setScaleChecked("prdScale", x * m_xScale, y * m_yScale, z * m_zScale);
}

// ---- position ----

bool zv_MatrixAdmin::glTranslate(const zv_Vector& v) {
  m_position += v;
  updateMatrix(false);
  return true;
}

bool zv_MatrixAdmin::glTranslate(double x, double y, double z) {
  return glTranslate(zv_Vector(x, y, z));
}

bool zv_MatrixAdmin::glMoveTo(const zv_Vector& v) {
  m_position.set(v, 1);
  updateMatrix(false);
  return true;
}

bool zv_MatrixAdmin::glMoveTo(double x, double y, double z) { return glMoveTo(zv_Vector(x, y, z)); }

bool zv_MatrixAdmin::loTranslate(const zv_Vector& v) {
  // Turns the step from the object's axes into global ones: (0, 0, -2) moves two units along the
  // forward direction that m_angle gives.
  return glTranslate(rotateByAngle(v, m_angle));
}

bool zv_MatrixAdmin::loTranslate(double x, double y, double z) {
  return loTranslate(zv_Vector(x, y, z));
}

// ---- orientation ----

bool zv_MatrixAdmin::glAngle(const zv_Angle& angle) {
  m_angle = angle;
  updateVecFromAngle();
  // Without a rederive the angle keeps the caller's numbers. Deriving it from the vectors would
  // fold a pitch of 2 radians into the asin range, about 1.14, and change heading and bank to
  // match.
  updateMatrix(false);
  return true;
}

bool zv_MatrixAdmin::glAngle(double h, double p, double b) { return glAngle(zv_Angle(h, p, b)); }

bool zv_MatrixAdmin::loAngle(const zv_Angle& angle) {
  zv_Vector vec, upvec;
  angleToVec(vec, upvec, angle);
  // Turning the new angle's vectors by the current angle composes the two orientations, which
  // adding the three numbers would not do in general. Both vectors must be turned before
  // updateMatrix(true) replaces m_angle.
  m_vec.set(rotateByAngle(vec, m_angle), 0);
  m_upvec.set(rotateByAngle(upvec, m_angle), 0);
  updateMatrix(true);
  return true;
}

bool zv_MatrixAdmin::loAngle(double h, double p, double b) { return loAngle(zv_Angle(h, p, b)); }

bool zv_MatrixAdmin::glVec(const zv_Vector& v) {
  zv_Vector unit = v;
  if (!unit.normalize()) return reject("glVec", 1, "Zero-Vector Defined.");
  m_vec.set(unit, 0);
  updateMatrix(true);
  return true;
}

bool zv_MatrixAdmin::glVec(double x, double y, double z) { return glVec(zv_Vector(x, y, z)); }

bool zv_MatrixAdmin::glUpvec(const zv_Vector& u) {
  zv_Vector unit = u;
  if (!unit.normalize()) return reject("glUpvec", 1, "Zero-Vector Defined.");
  // Both vectors are unit, so the product is the cosine between them. An up vector within about
  // 0.00014 radians of the forward line, either way round, is refused because it leaves no bank to
  // derive.
  if (std::fabs(m_vec.getV() * unit) > 0.99999999) {
    return reject("glUpvec", 2, "Up Vector Parallel Error.");
  }
  // Stored as given, not made perpendicular: with forward (0, 0, -1), an up of (0, 1, 1) is kept
  // as about (0, 0.707, 0.707) and the bank comes out 0.
  m_upvec.set(unit, 0);
  updateMatrix(true);
  return true;
}

bool zv_MatrixAdmin::glUpvec(double x, double y, double z) { return glUpvec(zv_Vector(x, y, z)); }

bool zv_MatrixAdmin::loUpvec(const zv_Vector& u) {
  // The input is in the object's axes, so it must be turned into global ones before the comparison
  // with m_vec.
  zv_Vector unit = rotateByAngle(u, m_angle);
  if (!unit.normalize()) return reject("loUpvec", 1, "UpVector Undefined Error.");
  if (std::fabs(m_vec.getV() * unit) > 0.99999999) {
    return reject("loUpvec", 2, "Up Vector Parallel Error.");
  }
  m_upvec.set(unit, 0);
  updateMatrix(true);
  return true;
}

bool zv_MatrixAdmin::loUpvec(double x, double y, double z) { return loUpvec(zv_Vector(x, y, z)); }

bool zv_MatrixAdmin::glFocus(const zv_Vector& target) {
  const zv_Vector dir = target - m_position.getV();
  // The bound is on the squared length, so a target closer than 1e-6 to the position is refused.
  if (dir.lengthSquared() < 1e-12) return reject("glFocus", 1, "Zero-Vector Defined.");
  VectorToHeadPitch(m_angle, dir);
  // VectorToHeadPitch changed only the angle. The vectors must follow before updateMatrix(true),
  // which would otherwise derive the old heading and pitch back from them.
  updateVecFromAngle();
  updateMatrix(true);
  return true;
}

bool zv_MatrixAdmin::glFocus(double x, double y, double z) { return glFocus(zv_Vector(x, y, z)); }

bool zv_MatrixAdmin::loFocus(const zv_Vector& target) {
  if (target.lengthSquared() < 1e-12) return reject("loFocus", 1, "Zero-Vector Defined.");
  // target counts from the object's position along its axes, without scale, so (0, 0, -5) keeps
  // the present heading and pitch. The turn has to use m_angle before it is overwritten below.
  const zv_Vector dir = rotateByAngle(target, m_angle);
  zv_Vector unit = dir;
  if (!unit.normalize()) return reject("loFocus", 2, "Vector Undefined Error.");
  VectorToHeadPitch(m_angle, dir);
  updateVecFromAngle();
  updateMatrix(true);
  return true;
}

bool zv_MatrixAdmin::loFocus(double x, double y, double z) { return loFocus(zv_Vector(x, y, z)); }

// ---- rotations about a line ----

zv_OrthoMatrix zv_MatrixAdmin::axisRotMatrix(const zv_Vector& origin, int axis, double theta) {
  zv_OrthoMatrix to, rot, back;
  to.makeTrans(origin);
  rot.makeRot(theta, axis);
  back.makeTrans(-origin);
  return to * rot * back;
}

// m must be complete before the call, because the lo forms build it from the very matrix that is
// replaced here.
void zv_MatrixAdmin::applyRotation(const zv_OrthoMatrix& m, bool withVectors) {
  m_position = m * m_position;
  m_position.setAsPosition();
  if (withVectors) {
    // As directions the vectors take just the rotation in m; its translation must not shift them.
    m_vec.setAsDirection();
    m_upvec.setAsDirection();
    m_vec = m * m_vec;
    m_upvec = m * m_upvec;
    m_vec.setAsDirection();
    m_upvec.setAsDirection();
  }
  updateMatrix(withVectors);
}

bool zv_MatrixAdmin::glRotate(const zv_Vector& origin, int axis, double theta) {
  applyRotation(axisRotMatrix(origin, axis, theta), false);
  return true;
}

bool zv_MatrixAdmin::glRotate(double ox, double oy, double oz, int axis, double theta) {
  return glRotate(zv_Vector(ox, oy, oz), axis, theta);
}

bool zv_MatrixAdmin::glRotate(const zv_Vector& a, const zv_Vector& b, double theta) {
  if (a == b) return reject("glRotate", 1, "Zero-Vector Defined.");
  applyRotation(makeLineRotMatrix(a, b, theta), false);
  return true;
}

bool zv_MatrixAdmin::glRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
  return glRotate(zv_Vector(ax, ay, az), zv_Vector(bx, by, bz), theta);
}

bool zv_MatrixAdmin::loRotate(const zv_Vector& origin, int axis, double theta) {
  const zv_GeneralMatrix m = getMatrix();
  zv_GeneralMatrix inv = m;
  // Without a true inverse the position would be carried off by the scale.
  if (!inv.inverse()) return reject("loRotate", 2, "Singular Matrix Error.");
  // Read from the right: into the scaled local frame, around the line, back to global. The
  // position itself is (0, 0, 0) in that frame. With scale 2, no rotation, position (5, 0, 0),
  // origin (1, 0, 0), axis Z and theta pi, it goes to local (2, 0, 0) and so to global (9, 0, 0).
  applyRotation(m * axisRotMatrix(origin, axis, theta) * inv, false);
  return true;
}

bool zv_MatrixAdmin::loRotate(double ox, double oy, double oz, int axis, double theta) {
  return loRotate(zv_Vector(ox, oy, oz), axis, theta);
}

bool zv_MatrixAdmin::loRotate(const zv_Vector& a, const zv_Vector& b, double theta) {
  if (a == b) return reject("loRotate", 1, "Zero-Vector Defined.");
  // The inverse without scale is enough here, because m_matrix takes (0, 0, 0) to the position and
  // so its inverse takes the position to (0, 0, 0), which no scale can change.
  applyRotation(getMatrix() * makeLineRotMatrix(a, b, theta) * getInvOrthoMatrix(), false);
  return true;
}

bool zv_MatrixAdmin::loRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
  return loRotate(zv_Vector(ax, ay, az), zv_Vector(bx, by, bz), theta);
}

bool zv_MatrixAdmin::glRotateWithVec(const zv_Vector& origin, int axis, double theta) {
  applyRotation(axisRotMatrix(origin, axis, theta), true);
  return true;
}

bool zv_MatrixAdmin::glRotateWithVec(double ox, double oy, double oz, int axis, double theta) {
  return glRotateWithVec(zv_Vector(ox, oy, oz), axis, theta);
}

bool zv_MatrixAdmin::glRotateWithVec(const zv_Vector& a, const zv_Vector& b, double theta) {
  if (a == b) return reject("glRotateWithVec", 1, "Zero-Vector Defined.");
  applyRotation(makeLineRotMatrix(a, b, theta), true);
  return true;
}

bool zv_MatrixAdmin::glRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
  return glRotateWithVec(zv_Vector(ax, ay, az), zv_Vector(bx, by, bz), theta);
}

bool zv_MatrixAdmin::loRotateWithVec(const zv_Vector& origin, int axis, double theta) {
  // Both outer factors leave the scale out, so the whole product is a rigid motion and the forward
  // and up vectors keep their length.
  applyRotation(m_matrix * axisRotMatrix(origin, axis, theta) * getInvOrthoMatrix(), true);
  return true;
}

bool zv_MatrixAdmin::loRotateWithVec(double ox, double oy, double oz, int axis, double theta) {
  return loRotateWithVec(zv_Vector(ox, oy, oz), axis, theta);
}

bool zv_MatrixAdmin::loRotateWithVec(const zv_Vector& a, const zv_Vector& b, double theta) {
  if (a == b) return reject("loRotateWithVec", 1, "Zero-Vector Defined.");
  applyRotation(m_matrix * makeLineRotMatrix(a, b, theta) * getInvOrthoMatrix(), true);
  return true;
}

bool zv_MatrixAdmin::loRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
  return loRotateWithVec(zv_Vector(ax, ay, az), zv_Vector(bx, by, bz), theta);
}

// ---- rebuild and conversions ----

void zv_MatrixAdmin::updateMatrix(bool rederive) {
  if (rederive) VectorToAngle(m_angle, m_vec.getV(), m_upvec.getV());
  zv_OrthoMatrix trans, euler;
  trans.makeTrans(m_position.getV());
  euler.makeEuler(m_angle);
  // Rotation comes first and translation second, so the object turns about its own origin and that
  // origin lands on the position.
  m_matrix = trans * euler;
}

void zv_MatrixAdmin::updateVecFromAngle() {
  angleToVec(m_vec, m_upvec, m_angle);
  m_vec.setAsDirection();
  m_upvec.setAsDirection();
}

void zv_MatrixAdmin::VectorToHeadPitch(zv_Angle& out, const zv_Vector& dir) {
  zv_Vector d = dir;
  if (!d.normalize()) {
    zv_ReportError(kClass, "VectorToHeadPitch", 1, "Zero Vector Error.");
    return;
  }
  // Rounding can leave d.y slightly beyond 1 after normalizing, where asin would give NaN.
  out.p = std::asin(std::clamp(d.y, -1.0, 1.0));
  out.h = zv_detail::axisAtan2(d.x, -d.z, 1e-8);
}

void zv_MatrixAdmin::VectorToAngle(zv_Angle& out, const zv_Vector& vec, const zv_Vector& upvec) {
  // For a zero vec this reports and returns, and the bank below is then worked out with the
  // heading and pitch already in out.
  VectorToHeadPitch(out, vec);
  zv_OrthoMatrix unpitch, unhead;
  unpitch.makeRot(-out.p, ZV_X);
  unhead.makeRot(out.h, ZV_Y);
  zv_Vector u = upvec;
  // Undoes the heading first and the pitch second, which brings the forward direction back to (0,
  // 0, -1). What is left of the up vector in x and y shows the bank: forward (0, 0, -1) with up
  // (1, 0, 0) leaves x 1 and y 0, a quarter turn. Any part along the forward direction falls into
  // z and is ignored.
  u *= unpitch * unhead;
  out.b = zv_detail::axisAtan2(u.x, u.y, 1e-8);
}

zv_Vector zv_MatrixAdmin::rotateByAngle(const zv_Vector& v, const zv_Angle& angle) {
  zv_OrthoMatrix euler;
  euler.makeEuler(angle);
  zv_Vector result = v;
  result *= euler;
  return result;
}

void zv_MatrixAdmin::angleToVec(zv_Vector& vec, zv_Vector& upvec, const zv_Angle& angle) {
  // Plain assignment keeps the w of a zv_HVector passed in.
  vec = rotateByAngle(zv_Vector(0, 0, -1), angle);
  upvec = rotateByAngle(zv_Vector(0, 1, 0), angle);
}

zv_OrthoMatrix zv_MatrixAdmin::makeLineRotMatrix(const zv_Vector& a, const zv_Vector& b,
                                                 double theta) {
  zv_Angle hp;
  VectorToHeadPitch(hp, b - a);
  zv_OrthoMatrix to, e, f, back;
  to.makeTrans(a);
  e.makeEuler(hp.h, hp.p, theta);
  f.makeEuler(hp.h, hp.p, 0);
  back.makeTrans(-a);
  // The inverse of f carries the line's direction to (0, 0, -1), and e banks by theta and carries
  // it back. With a at zero and b (0, 0, -1), f is the identity and just the bank remains.
  return to * e * f.getInverse() * back;
}
