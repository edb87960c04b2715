/*
 * Implements the arithmetic, comparison and conversion of the three vector types. Equality
 * measures a squared distance, while the ordering operators go through compareVectors, which works
 * component by component. The zv_HVector set overloads end in the four-argument one, which stores
 * x, y, z through the base class and then w. Conversion to zv_FVector is where doubles are
 * narrowed to float.
 */
#include "math/zv_Vector.h"

#include <cmath>

#include "base/zv_ErrorQueue.h"

namespace {

// 0 when a and b lie within 1e-12 of each other, otherwise the sign of a - b.
int compareComponent(double a, double b) {
  if (std::fabs(a - b) < 1e-12) return 0;
  return a > b ? 1 : -1;
}

// The first component that differs by 1e-12 or more decides: (1, 5, 0) against (1, 3, 9) gives 1
// from y, and z is not looked at.
int compareVectors(const zv_Vector& a, const zv_Vector& b) {
  if (int c = compareComponent(a.x, b.x)) return c;
  if (int c = compareComponent(a.y, b.y)) return c;
  return compareComponent(a.z, b.z);
}

}  // namespace

// ---- zv_Vector ----

zv_Vector::zv_Vector(const zv_FVector& v) : x(v.x), y(v.y), z(v.z) {}

zv_Vector& zv_Vector::operator=(const zv_FVector& v) {
  x = v.x;
  y = v.y;
  z = v.z;
  return *this;
}

void zv_Vector::set(double x, double y, double z) {
  this->x = x;
  this->y = y;
  this->z = z;
}

void zv_Vector::setZero() { x = y = z = 0; }

void zv_Vector::Print(const std::string& tag) const {
  zv_ReportPrintf("Vector[%s] = (%g, %g, %g)", tag.c_str(), x, y, z);
}

void zv_Vector::Print() const { zv_ReportPrintf("Vector = (%g, %g, %g)", x, y, z); }

zv_Vector& zv_Vector::operator*=(double s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

zv_Vector& zv_Vector::operator/=(double s) {
  x /= s;
  y /= s;
  z /= s;
  return *this;
}

zv_Vector& zv_Vector::operator+=(const zv_Vector& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

zv_Vector& zv_Vector::operator-=(const zv_Vector& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

double zv_Vector::length() const { return std::sqrt(lengthSquared()); }

bool zv_Vector::isZero() const { return lengthSquared() < 1e-12; }

bool zv_Vector::normalize() {
  const double s = lengthSquared();
  // Tested before the division, so a vector too short to have a usable direction keeps its value.
  // For (3, 4, 0), s = 25 and len = 5 give (0.6, 0.8, 0).
  if (s < 1e-12) return false;
  const double len = std::sqrt(s);
  x /= len;
  y /= len;
  z /= len;
  return true;
}

zv_Vector zv_Vector::projection(const zv_Vector& b) const {
  const double d = b.lengthSquared();
  // This catches a b shorter than 1e-4, a wider bound than in isZero(), and keeps the division
  // below away from a tiny divisor.
  if (d < 1e-8) return zv_Vector();
  // For (3, 4, 0) onto (2, 0, 0) the dot product is 6 and d is 4, so b is scaled by 1.5 to (3, 0,
  // 0).
  return b * ((*this * b) / d);
}

zv_Vector zv_Vector::perpendicular(const zv_Vector& b) const { return *this - projection(b); }

const zv_Vector& zv_Vector::operator-() const {
  static zv_Vector result;
  // Each component is read before it is written, so negating the result object itself also works.
  result.x = -x;
  result.y = -y;
  result.z = -z;
  return result;
}

bool operator==(const zv_Vector& a, const zv_Vector& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  // Points 5e-7 apart in x are equal here (2.5e-13 < 1e-12), while operator< still orders them.
  return dx * dx + dy * dy + dz * dz < 1e-12;
}

bool operator!=(const zv_Vector& a, const zv_Vector& b) { return !(a == b); }
bool operator<(const zv_Vector& a, const zv_Vector& b) { return compareVectors(a, b) < 0; }
bool operator>(const zv_Vector& a, const zv_Vector& b) { return compareVectors(a, b) > 0; }
bool operator<=(const zv_Vector& a, const zv_Vector& b) { return compareVectors(a, b) <= 0; }
bool operator>=(const zv_Vector& a, const zv_Vector& b) { return compareVectors(a, b) >= 0; }

double operator*(const zv_Vector& a, const zv_Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed and order-dependent: (1, 0, 0) ^ (0, 1, 0) is (0, 0, 1), and swapping the operands
// flips the sign.
zv_Vector operator^(const zv_Vector& a, const zv_Vector& b) {
  return zv_Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

zv_Vector operator+(const zv_Vector& a, const zv_Vector& b) {
  return zv_Vector(a.x + b.x, a.y + b.y, a.z + b.z);
}

zv_Vector operator-(const zv_Vector& a, const zv_Vector& b) {
  return zv_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

zv_Vector operator*(const zv_Vector& a, double s) { return zv_Vector(a.x * s, a.y * s, a.z * s); }
zv_Vector operator*(double s, const zv_Vector& a) { return a * s; }
zv_Vector operator/(const zv_Vector& a, double s) { return zv_Vector(a.x / s, a.y / s, a.z / s); }

// ---- zv_HVector ----

zv_HVector& zv_HVector::operator=(const zv_Vector& v) {
  zv_Vector::operator=(v);
  w = 1;
  return *this;
}

void zv_HVector::set(double x, double y, double z) { set(x, y, z, 1); }

void zv_HVector::setZero() { set(0, 0, 0, 1); }

void zv_HVector::Print(const std::string& tag) const {
  zv_ReportPrintf("HVector(%s) = (%g, %g, %g, %g)", tag.c_str(), x, y, z, w);
}

void zv_HVector::Print() const { zv_ReportPrintf("HVector = (%g, %g, %g, %g)", x, y, z, w); }

void zv_HVector::set(double x, double y, double z, double w) {
  // The qualified call is needed: a plain set(x, y, z) would dispatch to the three-argument
  // override, which calls back here without end.
  zv_Vector::set(x, y, z);
  this->w = w;
}

void zv_HVector::set(const zv_Vector& v) { set(v.x, v.y, v.z, 1); }

void zv_HVector::set(const zv_Vector& v, double w) { set(v.x, v.y, v.z, w); }

bool operator==(const zv_HVector& a, const zv_HVector& b) {
  // The casts select the zv_Vector comparison; without them a == b would call this function again.
  return static_cast<const zv_Vector&>(a) == static_cast<const zv_Vector&>(b) &&
         std::fabs(a.w - b.w) < 1e-12;
}

bool operator!=(const zv_HVector& a, const zv_HVector& b) { return !(a == b); }

double operator*(const zv_HVector& a, const zv_HVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// ---- zv_FVector ----

zv_FVector::zv_FVector(const zv_Vector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

zv_FVector& zv_FVector::operator=(const zv_Vector& v) {
  x = static_cast<float>(v.x);
  y = static_cast<float>(v.y);
  z = static_cast<float>(v.z);
  return *this;
}

bool zv_FitsFloat(double value) {
  // The rounding itself decides: the last doubles below the first one that
  // rounds to infinity lie beyond the largest float yet round to it.
  return std::isfinite(static_cast<float>(value));
}
