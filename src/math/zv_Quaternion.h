// zv_Quaternion: a rotation as (s; v), the rotation by theta about a unit
// axis n being (cos(theta/2); sin(theta/2)·n). Converts to and from Euler
// angles (zv_Angle) and interpolates linearly or spherically.
//
// Operations marked "kept" return a reference to one result object that the
// operation owns and overwrites on every call: copy the result before the
// next call of the same operation.
#ifndef ZV_QUATERNION_H
#define ZV_QUATERNION_H

#include "math/zv_Angle.h"
#include "math/zv_Matrix.h"
#include "math/zv_Vector.h"

class zv_Quaternion {
public:
  zv_Quaternion() : s(0), v(0, 0, 0) {}  // (0; 0, 0, 0), not a rotation
  zv_Quaternion(double s, double x, double y, double z) : s(s), v(x, y, z) {}
  zv_Quaternion(double s, const zv_Vector& v) : s(s), v(v) {}
  zv_Quaternion(const zv_Quaternion&) = default;
  zv_Quaternion& operator=(const zv_Quaternion&) = default;

  void init();  // the identity (1; 0, 0, 0)
  void set(double s, double x, double y, double z);
  void set(double s, const zv_Vector& v);
  // The rotation by theta about the axis; an axis shorter than 1e-12 leaves
  // the quaternion unchanged.
  void setRotate(double theta, const zv_Vector& axis);
  void setRotate(double theta, double x, double y, double z);
  // rotY(-h)·rotX(p)·rotZ(-b) as a product of three rotations.
  void makeEuler(double h, double p, double b);
  void makeEuler(const zv_Angle& angle);

  double norm() const;  // s² + |v|²
  double abs() const;
  // False (unchanged) when norm() < 1e-12.
  bool normalize();
  void conj();
  // In place (s; -v) / norm(); false (unchanged) when norm() < 1e-12.
  bool inverse();

  const zv_Quaternion& operator!() const;  // kept: the inverse (an unchanged copy when too short)
  const zv_Quaternion& operator~() const;  // kept: the conjugate
  const zv_Quaternion& operator-() const;  // kept: (-s; -v)

  zv_Quaternion& operator*=(double d);
  zv_Quaternion& operator/=(double d);
  zv_Quaternion& operator+=(const zv_Quaternion& q);
  zv_Quaternion& operator-=(const zv_Quaternion& q);
  zv_Quaternion& operator*=(const zv_Quaternion& q);  // this = this·q

  // Kept: heading and pitch of a direction, bank 0. A zero direction reports
  // ("zv_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error.") and gives (0, 0, 0).
  static const zv_Angle& VectorToHeadPitch(const zv_Vector& dir);
  // Kept: heading, pitch and bank of a forward and an up direction.
  static const zv_Angle& VectorToAngle(const zv_Vector& dir, const zv_Vector& up);
  // Kept: the Euler angles of the (normalised) rotation.
  const zv_Angle& getEuler() const;
  // Kept: the rotation matrix, makeEuler of getEuler().
  const zv_GeneralMatrix& getMatrix() const;

  double s;
  zv_Vector v;
};

zv_Quaternion operator*(const zv_Quaternion& a, const zv_Quaternion& b);  // Hamilton product
zv_Quaternion operator+(const zv_Quaternion& a, const zv_Quaternion& b);
zv_Quaternion operator-(const zv_Quaternion& a, const zv_Quaternion& b);
zv_Quaternion operator*(const zv_Quaternion& q, double d);
zv_Quaternion operator*(double d, const zv_Quaternion& q);
zv_Quaternion operator/(const zv_Quaternion& q, double d);
// u turned by q's rotation (for a unit q; otherwise also scaled by norm()).
zv_Vector operator*(const zv_Quaternion& q, const zv_Vector& u);
// Scalar parts within 1e-12, vector parts equal as zv_Vector values.
bool operator==(const zv_Quaternion& a, const zv_Quaternion& b);
bool operator!=(const zv_Quaternion& a, const zv_Quaternion& b);

double zv_QuatDot(const zv_Quaternion& a, const zv_Quaternion& b);
// Kept: (1 - t)·q1 + t·q2, normalised when it can be.
const zv_Quaternion& zv_QuatLerp(const zv_Quaternion& q1, const zv_Quaternion& q2, double t);
// Kept: spherical interpolation on the shorter arc; t = 0 gives q1.
const zv_Quaternion& zv_QuatSlerp(const zv_Quaternion& q1, const zv_Quaternion& q2, double t);

#endif
