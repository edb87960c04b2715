// The 4x4 double matrices: zv_OrthoMatrix for rigid transforms (orthonormal
// inverse) and zv_GeneralMatrix for any matrix (scales, sums, LU inverse).
//
// Conventions for every matrix of the toolkit: elements stored row by row
// (element (r, c) is 4r + c); vectors are columns multiplied on the right
// (M·v); translations stand in column 3; rotations are right-handed; the
// product a·b applies b first.
#ifndef ZV_MATRIX_H
#define ZV_MATRIX_H

#include <string>

#include "math/zv_Angle.h"
#include "math/zv_Vector.h"

enum zv_Axis { ZV_X = 0, ZV_Y = 1, ZV_Z = 2 };

class zv_OrthoMatrix {
public:
  zv_OrthoMatrix();  // the identity
  zv_OrthoMatrix(const zv_OrthoMatrix&) = default;
  zv_OrthoMatrix& operator=(const zv_OrthoMatrix&) = default;

  void init();  // the identity
  // Rotation by theta about ZV_X, ZV_Y or ZV_Z; any other axis gives the identity.
  void makeRot(double theta, int axis);
  void makeTrans(double x, double y, double z);
  void makeTrans(const zv_Vector& v);
  // rotY(-h)·rotX(p)·rotZ(-b).
  void makeEuler(double h, double p, double b);
  void makeEuler(const zv_Angle& angle);

  // In place, assuming an orthonormal rotation part (not checked): the block
  // becomes its transpose, the translation -R^T·t; the bottom row stays.
  // Always true.
  bool inverse();
  zv_OrthoMatrix getInverse() const;
  void transpose();

  // Row i, so that m[i][j] is element (i, j); i is not tested.
  double* operator[](int i) { return m_e + 4 * i; }
  const double* operator[](int i) const { return m_e + 4 * i; }

  zv_OrthoMatrix& operator*=(const zv_OrthoMatrix& b);  // this = this·b

  // Checked accessors: an index outside 0..3 reports code 1, "ID Error", and
  // changes nothing (the getters then return (0, 0, 0, 1)).
  void set(int row, int col, double value);
  void setRow(int row, const zv_Vector& v);   // elements 0 to 2
  void setRow(int row, const zv_HVector& v);  // all four, w last
  void setCol(int col, const zv_Vector& v);   // rows 0 to 2
  void setCol(int col, const zv_HVector& v);  // all four rows
  zv_HVector getRow(int row) const;
  zv_HVector getCol(int col) const;

  // Five plain messages: "Matrix = " (or "Matrix[tag] = "), then one line per row.
  void Print(const std::string& tag = "") const;

protected:
  double m_e[16];
};

// Equal when every pair of elements differs by less than 1e-12.
bool operator==(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b);
bool operator!=(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b);
zv_OrthoMatrix operator*(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b);
// M·v, all four components.
zv_HVector operator*(const zv_OrthoMatrix& m, const zv_HVector& v);
// v = m·v (the matrix acts from the left in spite of the operator's order).
zv_HVector& operator*=(zv_HVector& v, const zv_OrthoMatrix& m);
// The vector as a position (w = 1) becomes the x, y, z of m·(x, y, z, 1);
// no division by the resulting w.
zv_Vector& operator*=(zv_Vector& v, const zv_OrthoMatrix& m);

class zv_GeneralMatrix : public zv_OrthoMatrix {
public:
  zv_GeneralMatrix() = default;  // the identity
  zv_GeneralMatrix(const zv_GeneralMatrix&) = default;
  zv_GeneralMatrix& operator=(const zv_GeneralMatrix&) = default;
  zv_GeneralMatrix& operator=(const zv_OrthoMatrix& m);

  // The identity with x, y, z on the diagonal.
  void makeScale(double x, double y, double z);
  void makeScale(const zv_Vector& v);

  // General inverse in place by LU decomposition; false (matrix unchanged)
  // when the matrix is singular.
  bool inverse();
  // A copy inverted as by inverse(); the unchanged copy when that fails.
  zv_GeneralMatrix getInverse() const;
  bool isSingular() const;
  bool isRegular() const { return !isSingular(); }

  zv_GeneralMatrix& operator+=(const zv_OrthoMatrix& b);
  zv_GeneralMatrix& operator-=(const zv_OrthoMatrix& b);
  zv_GeneralMatrix& operator*=(const zv_OrthoMatrix& b);  // this = this·b
};

zv_GeneralMatrix operator+(const zv_GeneralMatrix& a, const zv_GeneralMatrix& b);
zv_GeneralMatrix operator+(const zv_GeneralMatrix& a, const zv_OrthoMatrix& b);
zv_GeneralMatrix operator+(const zv_OrthoMatrix& a, const zv_GeneralMatrix& b);
zv_GeneralMatrix operator-(const zv_GeneralMatrix& a, const zv_GeneralMatrix& b);
zv_GeneralMatrix operator-(const zv_GeneralMatrix& a, const zv_OrthoMatrix& b);
zv_GeneralMatrix operator-(const zv_OrthoMatrix& a, const zv_GeneralMatrix& b);
zv_GeneralMatrix operator*(const zv_GeneralMatrix& a, const zv_GeneralMatrix& b);
zv_GeneralMatrix operator*(const zv_GeneralMatrix& a, const zv_OrthoMatrix& b);
zv_GeneralMatrix operator*(const zv_OrthoMatrix& a, const zv_GeneralMatrix& b);

// The coefficients (alpha, beta, gamma) with v = alpha·a + beta·b + gamma·c;
// (0, 0, 0) when a, b and c are dependent.
zv_Vector zv_VecInBasis(const zv_Vector& v, const zv_Vector& a, const zv_Vector& b,
                        const zv_Vector& c);

#endif
