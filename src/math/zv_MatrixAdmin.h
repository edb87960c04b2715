// zv_MatrixAdmin: the placement of a positioned object (position, forward and
// up vectors, angle, uniform and per-axis scales) and its model matrix
// translate(position)·makeEuler(angle). gl operations take global
// coordinates, lo operations the object's own frame. Every change rebuilds
// the model matrix before it returns; a failing guard reports with the class
// name "zv_MatrixAdmin", returns false and changes nothing.
#ifndef ZV_MATRIXADMIN_H
#define ZV_MATRIXADMIN_H

#include "math/zv_Angle.h"
#include "base/zv_BaseObject.h"
#include "math/zv_Matrix.h"
#include "math/zv_Vector.h"

class zv_MatrixAdmin : public zv_BaseObject {
public:
  // At the origin, looking along (0, 0, -1) with up (0, 1, 0), scales 1.
  explicit zv_MatrixAdmin(int objectType);
  virtual ~zv_MatrixAdmin();

  zv_Vector getPosition() const { return m_position.getV(); }
  zv_Vector getVec() const { return m_vec.getV(); }
  zv_Vector getUpvec() const { return m_upvec.getV(); }
  zv_Angle getAngle() const { return m_angle; }
  // The model matrix, times makeScale(s·sx, s·sy, s·sz) while the scale mode
  // is on: the matrix applied to the object's shape.
  zv_GeneralMatrix getMatrix() const;
  // The LU inverse of getMatrix(). When the scales make it singular this
  // reports ("getInvMatrix", 1, "Singular Matrix Error.") and gives the identity.
  zv_GeneralMatrix getInvMatrix() const;
  zv_OrthoMatrix getOrthoMatrix() const { return m_matrix; }
  zv_OrthoMatrix getInvOrthoMatrix() const { return m_matrix.getInverse(); }
  double getScale() const { return m_scale; }
  double getScale(int axis) const;  // 0 for a number other than ZV_X, ZV_Y, ZV_Z
  bool getScaleMode() const { return m_scaleMode; }

  // Scales: a scale (or product) below 1e-8 in absolute value reports
  // "Zero Scale Error." with code 1.
  bool setScale(double s);
  bool setScale(double s, int axis);  // another axis number: no change, true
  bool setScale(double x, double y, double z);
  bool prdScale(double s);
  bool prdScale(double s, int axis);
  bool prdScale(double x, double y, double z);

  bool glTranslate(const zv_Vector& v);
  bool glTranslate(double x, double y, double z);
  bool glMoveTo(const zv_Vector& v);
  bool glMoveTo(double x, double y, double z);
  // The step in the object's axes (the scale does not enter).
  bool loTranslate(const zv_Vector& v);
  bool loTranslate(double x, double y, double z);

  bool glAngle(const zv_Angle& angle);
  bool glAngle(double h, double p, double b);
  // The angle applied relative to the current orientation.
  bool loAngle(const zv_Angle& angle);
  bool loAngle(double h, double p, double b);
  // Forward vector; the up vector stays as it was.
  bool glVec(const zv_Vector& v);
  bool glVec(double x, double y, double z);
  bool glUpvec(const zv_Vector& u);
  bool glUpvec(double x, double y, double z);
  bool loUpvec(const zv_Vector& u);
  bool loUpvec(double x, double y, double z);
  // Heading and pitch towards a point; the bank stays.
  bool glFocus(const zv_Vector& target);
  bool glFocus(double x, double y, double z);
  bool loFocus(const zv_Vector& target);
  bool loFocus(double x, double y, double z);

  // Rotations of the position about a line: through origin parallel to a
  // coordinate axis, or from A through B (right-handed about A -> B). The
  // lo forms take the line in the scaled local frame (getMatrix()); the
  // WithVec forms also turn the forward and up vectors, their lo forms in
  // the local frame without scale.
  bool glRotate(const zv_Vector& origin, int axis, double theta);
  bool glRotate(double ox, double oy, double oz, int axis, double theta);
  bool glRotate(const zv_Vector& a, const zv_Vector& b, double theta);
  bool glRotate(double ax, double ay, double az, double bx, double by, double bz, double theta);
  // The axis form needs getMatrix() inverted: when the scales make it
  // singular this reports ("loRotate", 2, "Singular Matrix Error.").
  bool loRotate(const zv_Vector& origin, int axis, double theta);
  bool loRotate(double ox, double oy, double oz, int axis, double theta);
  bool loRotate(const zv_Vector& a, const zv_Vector& b, double theta);
  bool loRotate(double ax, double ay, double az, double bx, double by, double bz, double theta);
  bool glRotateWithVec(const zv_Vector& origin, int axis, double theta);
  bool glRotateWithVec(double ox, double oy, double oz, int axis, double theta);
  bool glRotateWithVec(const zv_Vector& a, const zv_Vector& b, double theta);
  bool glRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                       double theta);
  bool loRotateWithVec(const zv_Vector& origin, int axis, double theta);
  bool loRotateWithVec(double ox, double oy, double oz, int axis, double theta);
  bool loRotateWithVec(const zv_Vector& a, const zv_Vector& b, double theta);
  bool loRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                       double theta);

  // The rebuild: with rederive, the angle is first derived from the forward
  // and up vectors.
  void updateMatrix(bool rederive);
  // Forward and up vectors from the angle, without a rebuild.
  void updateVecFromAngle();

  // Heading, pitch and bank of a forward and an up direction into out (bank
  // thresholds 1e-8).
  static void VectorToAngle(zv_Angle& out, const zv_Vector& vec, const zv_Vector& upvec);
  // Heading and pitch of a direction into out; the bank stays. A zero
  // direction reports ("VectorToHeadPitch", 1, "Zero Vector Error.") and
  // leaves out untouched.
  static void VectorToHeadPitch(zv_Angle& out, const zv_Vector& dir);
  static zv_Vector rotateByAngle(const zv_Vector& v, const zv_Angle& angle);
  static void angleToVec(zv_Vector& vec, zv_Vector& upvec, const zv_Angle& angle);
  // The rotation by theta about the line from a through b.
  static zv_OrthoMatrix makeLineRotMatrix(const zv_Vector& a, const zv_Vector& b, double theta);

private:
  void updateScaleMode();
  bool setScaleChecked(const char* funcName, double x, double y, double z);
  // T(origin)·rotation about the axis·T(-origin).
  static zv_OrthoMatrix axisRotMatrix(const zv_Vector& origin, int axis, double theta);
  // Applies m to the position, and with vectors to the forward and up
  // vectors as directions, then rebuilds (re-deriving the angle with vectors).
  void applyRotation(const zv_OrthoMatrix& m, bool withVectors);

  zv_OrthoMatrix m_matrix;
  zv_HVector m_position;
  zv_HVector m_vec;
  zv_HVector m_upvec;
  zv_Angle m_angle;
  double m_scale = 1;
  double m_xScale = 1;
  double m_yScale = 1;
  double m_zScale = 1;
  bool m_scaleMode = false;
};

#endif
