/*
 * Holds rotations as a scalar s and a vector v, converts them from and to angles and matrices, and
 * interpolates between them. The way back to angles turns the forward (0, 0, -1) and up (0, 1, 0)
 * directions by the quaternion and reads heading, pitch and bank from the result; the matrix is
 * then built from those angles. Functions that return a const reference hand out a static object
 * of their own, so the next call of the same function overwrites it and a caller must copy what it
 * wants to keep.
 */
#include "math/zv_Quaternion.h"

#include <algorithm>
#include <cmath>

#include "base/zv_ErrorQueue.h"

namespace {

zv_Quaternion rotation(double theta, const zv_Vector& axis) {
  zv_Quaternion q;
  q.setRotate(theta, axis);
  return q;
}

}  // namespace

void zv_Quaternion::init() { set(1, 0, 0, 0); }

void zv_Quaternion::set(double s, double x, double y, double z) {
  this->s = s;
  v = zv_Vector(x, y, z);
}

void zv_Quaternion::set(double s, const zv_Vector& v) { set(s, v.x, v.y, v.z); }

void zv_Quaternion::setRotate(double theta, const zv_Vector& axis) {
  const double len = axis.length();
  // An axis this short leaves the quaternion as it was. Other axes need not be unit, since len is
  // divided out: theta pi about (0, 0, 2) gives s 0 and v (0, 0, 1).
  if (len < 1e-12) return;
  set(std::cos(theta / 2), axis * (std::sin(theta / 2) / len));
}

void zv_Quaternion::setRotate(double theta, double x, double y, double z) {
  setRotate(theta, zv_Vector(x, y, z));
}

// The rightmost factor acts first: bank about z, pitch about x, then heading about y. The minus
// sign makes a positive heading turn (0, 0, -1) towards +x.
void zv_Quaternion::makeEuler(double h, double p, double b) {
  *this = rotation(-h, zv_Vector(0, 1, 0)) * rotation(p, zv_Vector(1, 0, 0)) *
          rotation(-b, zv_Vector(0, 0, 1));
}

void zv_Quaternion::makeEuler(const zv_Angle& angle) { makeEuler(angle.h, angle.p, angle.b); }

double zv_Quaternion::norm() const { return s * s + v.lengthSquared(); }

double zv_Quaternion::abs() const { return std::sqrt(norm()); }

bool zv_Quaternion::normalize() {
  // norm() is the squared length, so the bound refuses lengths below 1e-6.
  if (norm() < 1e-12) return false;
  *this /= abs();
  return true;
}

void zv_Quaternion::conj() { v = zv_Vector(-v.x, -v.y, -v.z); }

bool zv_Quaternion::inverse() {
  const double n = norm();
  if (n < 1e-12) return false;
  s /= n;
  // Conjugate over squared length; for a unit quaternion this is just the conjugate.
  v /= -n;
  return true;
}

const zv_Quaternion& zv_Quaternion::operator!() const {
  static zv_Quaternion result;
  result = *this;
  // If this refuses, the plain copy is what gets returned.
  result.inverse();
  return result;
}

const zv_Quaternion& zv_Quaternion::operator~() const {
  static zv_Quaternion result;
  result = *this;
  result.conj();
  return result;
}

const zv_Quaternion& zv_Quaternion::operator-() const {
  static zv_Quaternion result;
  result.set(-s, -v.x, -v.y, -v.z);
  return result;
}

zv_Quaternion& zv_Quaternion::operator*=(double d) {
  s *= d;
  v *= d;
  return *this;
}

zv_Quaternion& zv_Quaternion::operator/=(double d) {
  s /= d;
  v /= d;
  return *this;
}

zv_Quaternion& zv_Quaternion::operator+=(const zv_Quaternion& q) {
  s += q.s;
  v += q.v;
  return *this;
}

zv_Quaternion& zv_Quaternion::operator-=(const zv_Quaternion& q) {
  s -= q.s;
  v -= q.v;
  return *this;
}

// The product is complete before the assignment, so q may be this same object. q stands on the
// right and therefore acts before the old rotation.
zv_Quaternion& zv_Quaternion::operator*=(const zv_Quaternion& q) { return *this = *this * q; }

const zv_Angle& zv_Quaternion::VectorToHeadPitch(const zv_Vector& dir) {
  static zv_Angle result;
  zv_Vector d = dir;
  if (!d.normalize()) {
    zv_ReportError("zv_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error.");
    // Resets the static result, which would otherwise still hold the angle of an earlier call.
    result.set(0, 0, 0);
    return result;
  }
  result.set(zv_detail::axisAtan2(d.x, -d.z, 1e-8), std::asin(std::clamp(d.y, -1.0, 1.0)), 0);
  return result;
}

const zv_Angle& zv_Quaternion::VectorToAngle(const zv_Vector& dir, const zv_Vector& up) {
  static zv_Angle result;
  const zv_Angle hp = VectorToHeadPitch(dir);
  // Inverse of the heading and pitch part of makeEuler; applied to up, it leaves the bank in x and
  // y.
  const zv_Quaternion undo = rotation(-hp.p, zv_Vector(1, 0, 0)) * rotation(hp.h, zv_Vector(0, 1, 0));
  const zv_Vector u = undo * up;
  result.set(hp.h, hp.p, zv_detail::axisAtan2(u.x, u.y, 1e-12));
  return result;
}

const zv_Angle& zv_Quaternion::getEuler() const {
  static zv_Angle result;
  zv_Quaternion unit = *this;
  unit.normalize();
  result = VectorToAngle(unit * zv_Vector(0, 0, -1), unit * zv_Vector(0, 1, 0));
  return result;
}

const zv_GeneralMatrix& zv_Quaternion::getMatrix() const {
  static zv_GeneralMatrix result;
  result.makeEuler(getEuler());
  return result;
}

// The cross product makes the order matter: with s 0, v (1, 0, 0) times v (0, 1, 0) gives (0, 0,
// 1), and the reverse gives (0, 0, -1).
zv_Quaternion operator*(const zv_Quaternion& a, const zv_Quaternion& b) {
  return zv_Quaternion(a.s * b.s - a.v * b.v, b.v * a.s + a.v * b.s + (a.v ^ b.v));
}

zv_Quaternion operator+(const zv_Quaternion& a, const zv_Quaternion& b) {
  return zv_Quaternion(a.s + b.s, a.v + b.v);
}

zv_Quaternion operator-(const zv_Quaternion& a, const zv_Quaternion& b) {
  return zv_Quaternion(a.s - b.s, a.v - b.v);
}

zv_Quaternion operator*(const zv_Quaternion& q, double d) { return zv_Quaternion(q.s * d, q.v * d); }
zv_Quaternion operator*(double d, const zv_Quaternion& q) { return q * d; }
zv_Quaternion operator/(const zv_Quaternion& q, double d) { return zv_Quaternion(q.s / d, q.v / d); }

// A pure rotation only for a unit q; otherwise the result is also scaled by norm(), so s 2 with a
// zero v stretches u by 4.
zv_Vector operator*(const zv_Quaternion& q, const zv_Vector& u) {
  return u * (q.s * q.s - q.v.lengthSquared()) + (q.v ^ u) * (2 * q.s) + q.v * (2 * (q.v * u));
}

bool operator==(const zv_Quaternion& a, const zv_Quaternion& b) {
  return std::fabs(a.s - b.s) < 1e-12 && a.v == b.v;
}

bool operator!=(const zv_Quaternion& a, const zv_Quaternion& b) { return !(a == b); }

double zv_QuatDot(const zv_Quaternion& a, const zv_Quaternion& b) { return a.s * b.s + a.v * b.v; }

const zv_Quaternion& zv_QuatLerp(const zv_Quaternion& q1, const zv_Quaternion& q2, double t) {
  static zv_Quaternion result;
  result = q1 * (1 - t) + q2 * t;
  result.normalize();
  return result;
}

const zv_Quaternion& zv_QuatSlerp(const zv_Quaternion& q1, const zv_Quaternion& q2, double t) {
  static zv_Quaternion same;
  static zv_Quaternion end;
  static zv_Quaternion result;
  // q and -q turn vectors alike, so either match returns q1 for every t.
  if (q1 == q2 || q1 == -q2) {
    same = q1;
    return same;
  }
  end = zv_QuatDot(q1, q2) >= 0 ? q2 : -q2;  // the shorter arc
  zv_Quaternion a = q1, b = end;
  a.normalize();
  b.normalize();
  // Rounding can push the product past 1, where acos gives NaN. After the sign choice above theta
  // is at most pi/2, so a tiny sine means nearly equal rotations.
  const double theta = std::acos(std::clamp(zv_QuatDot(a, b), -1.0, 1.0));
  const double sigma = std::sin(theta);
  if (std::fabs(sigma) < 1e-12) {
    // Interpolate the sign-corrected unit pair: q1 and q2 themselves may
    // nearly cancel and give no rotation at all.
    result = zv_QuatLerp(a, b, t);
    return result;
  }
  // The weights keep the result unit and the turning rate even. From s 1 with v zero to s 0 with v
  // (0, 0, 1), theta is pi/2, and t 0.5 weighs both by 0.707: a quarter turn, half of the half
  // turn.
  result = a * (std::sin((1 - t) * theta) / sigma) + b * (std::sin(t * theta) / sigma);
  return result;
}
