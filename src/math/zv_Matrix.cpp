/*
 * Builds 4x4 double matrices for rotations, translations and scales, multiplies them, applies them
 * to vectors and inverts them. The rigid class inverts by transposing its 3x3 block; the derived
 * class factors a plain array copy into triangular parts and solves for one unit column at a time.
 * Both work on the same sixteen elements and no member function is virtual, so the static type of
 * an expression decides which inverse runs. The shared helpers write into a matrix the caller
 * supplies, which the product operators create fresh.
 */
#include "math/zv_Matrix.h"

#include <cmath>
#include <utility>

#include "base/zv_ErrorQueue.h"

namespace {

bool isIndex(int i) { return i >= 0 && i <= 3; }

void reportIndex(const char* className, const char* funcName) {
  zv_ReportError(className, funcName, 1, "ID Error");
}

// Crout decomposition with implicit partial pivoting, in place. pivot[j] is
// the row swapped into row j at step j. False when a row is all but zero or
// a diagonal element of the result is below 1e-12.
bool luDecompose(double a[4][4], int pivot[4]) {
  double rowScale[4];
  for (int i = 0; i < 4; ++i) {
    double big = 0;
    // fmax passes over a NaN, so a row of nothing but NaN keeps big at 0 and is rejected below.
    for (int j = 0; j < 4; ++j) big = std::fmax(big, std::fabs(a[i][j]));
    if (big < 1e-12) return false;
    rowScale[i] = 1 / big;
  }
  for (int j = 0; j < 4; ++j) {
    // Elements above the diagonal belong to the upper factor. Each uses results from the rows
    // above it in the same column, so i must run upwards.
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double best = 0;
    int pivotRow = j;
    for (int i = j; i < 4; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      // Weighing by the row's largest element keeps a row of big numbers from winning by size
      // alone: 10 in a row whose maximum is 1000 scores 0.01 and loses to 0.5 in a row whose
      // maximum is 1.
      const double candidate = rowScale[i] * std::fabs(sum);
      if (candidate >= best) {  // a later row wins a tie
        best = candidate;
        pivotRow = i;
      }
    }
    if (pivotRow != j) {
      // Whole rows are swapped, including the multipliers already stored left of column j, so that
      // both factors keep describing the same row order.
      for (int k = 0; k < 4; ++k) std::swap(a[pivotRow][k], a[j][k]);
      // Only the displaced row's scale is kept, because later steps look at rows below j alone.
      rowScale[pivotRow] = rowScale[j];
    }
    pivot[j] = pivotRow;
    if (std::fabs(a[j][j]) < 1e-12) a[j][j] = 1e-16;
    if (j < 3) {
      for (int i = j + 1; i < 4; ++i) a[i][j] /= a[j][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(a[i][i]) < 1e-12) return false;
  }
  return true;
}

// Solves lu·x = e in place for one right-hand side.
void luSolve(const double lu[4][4], const int pivot[4], double e[4]) {
  // Replays the row swaps in the order they were made while substituting forwards. With pivot[0] =
  // 1, e[0] starts from the old e[1] and the old e[0] moves to e[1]. The lower factor's diagonal
  // is an unstored 1, hence no division.
  for (int i = 0; i < 4; ++i) {
    double sum = e[pivot[i]];
    e[pivot[i]] = e[i];
    for (int j = 0; j < i; ++j) sum -= lu[i][j] * e[j];
    e[i] = sum;
  }
  // Substitutes backwards through the upper factor. The division relies on luDecompose having
  // returned true.
  for (int i = 3; i >= 0; --i) {
    double sum = e[i];
    for (int j = i + 1; j < 4; ++j) sum -= lu[i][j] * e[j];
    e[i] = sum / lu[i][i];
  }
}

void copyIn(double a[4][4], const zv_OrthoMatrix& m) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] = m[i][j];
  }
}

// out must be neither a nor b: its elements are overwritten while the operands are still being
// read.
void multiply(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b, zv_OrthoMatrix& out) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
      out[i][j] = sum;
    }
  }
}

void addScaled(zv_OrthoMatrix& a, const zv_OrthoMatrix& b, double sign) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] += sign * b[i][j];
  }
}

}  // namespace

// ---- zv_OrthoMatrix ----

zv_OrthoMatrix::zv_OrthoMatrix() { init(); }

void zv_OrthoMatrix::init() {
  // The multiples of 5 (0, 5, 10, 15) are the diagonal elements 4i + i.
  for (int i = 0; i < 16; ++i) m_e[i] = (i % 5 == 0) ? 1 : 0;
}

// theta is in radians. A quarter turn about ZV_Z takes (1, 0, 0) to (0, 1, 0).
void zv_OrthoMatrix::makeRot(double theta, int axis) {
  init();
  const double c = std::cos(theta), s = std::sin(theta);
  zv_OrthoMatrix& m = *this;
  switch (axis) {
    case ZV_X:
      m[1][1] = c;
      m[1][2] = -s;
      m[2][1] = s;
      m[2][2] = c;
      break;
    case ZV_Y:
      m[0][0] = c;
      m[0][2] = s;
      m[2][0] = -s;
      m[2][2] = c;
      break;
    case ZV_Z:
      m[0][0] = c;
      m[0][1] = -s;
      m[1][0] = s;
      m[1][1] = c;
      break;
    default:
      break;
  }
}

void zv_OrthoMatrix::makeTrans(double x, double y, double z) {
  init();
  m_e[3] = x;
  m_e[7] = y;
  m_e[11] = z;
}

void zv_OrthoMatrix::makeTrans(const zv_Vector& v) { makeTrans(v.x, v.y, v.z); }

// Bank acts on a vector first, then pitch, then heading. With h a quarter turn and the others 0,
// (0, 0, 1) goes to (-1, 0, 0).
void zv_OrthoMatrix::makeEuler(double h, double p, double b) {
  zv_OrthoMatrix heading, pitch, bank;
  heading.makeRot(-h, ZV_Y);
  pitch.makeRot(p, ZV_X);
  bank.makeRot(-b, ZV_Z);
  *this = heading * pitch * bank;
}

void zv_OrthoMatrix::makeEuler(const zv_Angle& angle) { makeEuler(angle.h, angle.p, angle.b); }

bool zv_OrthoMatrix::inverse() {
  zv_OrthoMatrix& m = *this;
  double t[3];
  // Must come before the swaps, since it reads the columns of the original block. A pure
  // translation by (1, 2, 3) gives (-1, -2, -3).
  for (int i = 0; i < 3; ++i) t[i] = -(m[0][i] * m[0][3] + m[1][i] * m[1][3] + m[2][i] * m[2][3]);
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) std::swap(m[i][j], m[j][i]);
    m[i][3] = t[i];
  }
  return true;
}

zv_OrthoMatrix zv_OrthoMatrix::getInverse() const {
  zv_OrthoMatrix result(*this);
  result.inverse();
  return result;
}

void zv_OrthoMatrix::transpose() {
  zv_OrthoMatrix& m = *this;
  for (int i = 0; i < 4; ++i) {
    // Starting at i + 1 swaps each pair once; starting at 0 would swap it back.
    for (int j = i + 1; j < 4; ++j) std::swap(m[i][j], m[j][i]);
  }
}

zv_OrthoMatrix& zv_OrthoMatrix::operator*=(const zv_OrthoMatrix& b) {
  // The separate product lets a matrix be multiplied by itself.
  zv_OrthoMatrix product;
  multiply(*this, b, product);
  return *this = product;
}

void zv_OrthoMatrix::set(int row, int col, double value) {
  if (!isIndex(row) || !isIndex(col)) return reportIndex("zv_OrthoMatrix", "set");
  m_e[4 * row + col] = value;
}

void zv_OrthoMatrix::setRow(int row, const zv_Vector& v) {
  if (!isIndex(row)) return reportIndex("zv_OrthoMatrix", "setRow");
  m_e[4 * row] = v.x;
  m_e[4 * row + 1] = v.y;
  m_e[4 * row + 2] = v.z;
}

void zv_OrthoMatrix::setRow(int row, const zv_HVector& v) {
  // Tested here as well as in the overload called below, since the write of w would otherwise go
  // out of bounds after that overload had returned.
  if (!isIndex(row)) return reportIndex("zv_OrthoMatrix", "setRow");
  // The cast selects the three-element overload; without it this function would call itself
  // endlessly.
  setRow(row, static_cast<const zv_Vector&>(v));
  m_e[4 * row + 3] = v.w;
}

void zv_OrthoMatrix::setCol(int col, const zv_Vector& v) {
  if (!isIndex(col)) return reportIndex("zv_OrthoMatrix", "setCol");
  m_e[col] = v.x;
  m_e[4 + col] = v.y;
  m_e[8 + col] = v.z;
}

void zv_OrthoMatrix::setCol(int col, const zv_HVector& v) {
  if (!isIndex(col)) return reportIndex("zv_OrthoMatrix", "setCol");
  setCol(col, static_cast<const zv_Vector&>(v));
  m_e[12 + col] = v.w;
}

// The class name in these two reports is the one callers have always seen.
zv_HVector zv_OrthoMatrix::getRow(int row) const {
  if (!isIndex(row)) {
    reportIndex("zv_OrthMatrix", "getRow");
    return zv_HVector();
  }
  const double* r = m_e + 4 * row;
  return zv_HVector(zv_Vector(r[0], r[1], r[2]), r[3]);
}

zv_HVector zv_OrthoMatrix::getCol(int col) const {
  if (!isIndex(col)) {
    reportIndex("zv_OrthMatrix", "getCol");
    return zv_HVector();
  }
  return zv_HVector(zv_Vector(m_e[col], m_e[4 + col], m_e[8 + col]), m_e[12 + col]);
}

void zv_OrthoMatrix::Print(const std::string& tag) const {
  zv_ReportMessage(tag.empty() ? std::string("Matrix = ") : "Matrix[" + tag + "] = ");
  for (int i = 0; i < 4; ++i) {
    const double* r = m_e + 4 * i;
    zv_ReportPrintf("\t| %10.6f %10.6f %10.6f %10.6f |", r[0], r[1], r[2], r[3]);
  }
}

bool operator==(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Written as a negated less-than so that a NaN difference counts as unequal; a matrix
      // holding a NaN is not even equal to itself.
      if (!(std::fabs(a[i][j] - b[i][j]) < 1e-12)) return false;
    }
  }
  return true;
}

bool operator!=(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b) { return !(a == b); }

zv_OrthoMatrix operator*(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b) {
  zv_OrthoMatrix result;
  multiply(a, b, result);
  return result;
}

zv_HVector operator*(const zv_OrthoMatrix& m, const zv_HVector& v) {
  double r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
  return zv_HVector(zv_Vector(r[0], r[1], r[2]), r[3]);
}

zv_HVector& operator*=(zv_HVector& v, const zv_OrthoMatrix& m) { return v = m * v; }

zv_Vector& operator*=(zv_Vector& v, const zv_OrthoMatrix& m) {
  const zv_HVector r = m * zv_HVector(v, 1);
  v.x = r.x;
  v.y = r.y;
  v.z = r.z;
  return v;
}

// ---- zv_GeneralMatrix ----

zv_GeneralMatrix& zv_GeneralMatrix::operator=(const zv_OrthoMatrix& m) {
  // The derived class adds no fields, so the base assignment copies everything.
  zv_OrthoMatrix::operator=(m);
  return *this;
}

// A factor smaller than 1e-12 in size makes its row count as zero, and inverse() then returns
// false.
void zv_GeneralMatrix::makeScale(double x, double y, double z) {
  init();
  m_e[0] = x;
  m_e[5] = y;
  m_e[10] = z;
}

void zv_GeneralMatrix::makeScale(const zv_Vector& v) { makeScale(v.x, v.y, v.z); }

bool zv_GeneralMatrix::inverse() {
  // Decompose a copy, so that a singular matrix stays as it was.
  double lu[4][4];
  int pivot[4];
  copyIn(lu, *this);
  if (!luDecompose(lu, pivot)) return false;
  double inv[4][4];
  // Solving for unit column e yields column e of the inverse; the one decomposition serves all
  // four.
  for (int e = 0; e < 4; ++e) {
    double column[4] = {0, 0, 0, 0};
    column[e] = 1;
    luSolve(lu, pivot, column);
    for (int i = 0; i < 4; ++i) inv[i][e] = column[i];
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m_e[4 * i + j] = inv[i][j];
  }
  return true;
}

zv_GeneralMatrix zv_GeneralMatrix::getInverse() const {
  zv_GeneralMatrix result(*this);
  result.inverse();
  return result;
}

// Runs a full decomposition on a copy, so a caller who wants the inverse anyway saves work by
// testing the result of inverse() instead.
bool zv_GeneralMatrix::isSingular() const {
  double lu[4][4];
  int pivot[4];
  copyIn(lu, *this);
  return !luDecompose(lu, pivot);
}

zv_GeneralMatrix& zv_GeneralMatrix::operator+=(const zv_OrthoMatrix& b) {
  // All sixteen elements take part: the sum of two identities has 2 in the bottom right corner,
  // not 1.
  addScaled(*this, b, 1);
  return *this;
}

zv_GeneralMatrix& zv_GeneralMatrix::operator-=(const zv_OrthoMatrix& b) {
  addScaled(*this, b, -1);
  return *this;
}

zv_GeneralMatrix& zv_GeneralMatrix::operator*=(const zv_OrthoMatrix& b) {
  zv_OrthoMatrix::operator*=(b);
  return *this;
}

namespace {

zv_GeneralMatrix sum(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b, double sign) {
  // There is no constructor from zv_OrthoMatrix, so the result is created first and then assigned.
  zv_GeneralMatrix result;
  result = a;
  addScaled(result, b, sign);
  return result;
}

zv_GeneralMatrix product(const zv_OrthoMatrix& a, const zv_OrthoMatrix& b) {
  zv_GeneralMatrix result;
  multiply(a, b, result);
  return result;
}

}  // namespace

// The overload for two general matrices is needed beside the mixed ones, which would otherwise be
// equally good matches and make the call ambiguous.
zv_GeneralMatrix operator+(const zv_GeneralMatrix& a, const zv_GeneralMatrix& b) {
  return sum(a, b, 1);
}
zv_GeneralMatrix operator+(const zv_GeneralMatrix& a, const zv_OrthoMatrix& b) {
  return sum(a, b, 1);
}
zv_GeneralMatrix operator+(const zv_OrthoMatrix& a, const zv_GeneralMatrix& b) {
  return sum(a, b, 1);
}
zv_GeneralMatrix operator-(const zv_GeneralMatrix& a, const zv_GeneralMatrix& b) {
  return sum(a, b, -1);
}
zv_GeneralMatrix operator-(const zv_GeneralMatrix& a, const zv_OrthoMatrix& b) {
  return sum(a, b, -1);
}
zv_GeneralMatrix operator-(const zv_OrthoMatrix& a, const zv_GeneralMatrix& b) {
  return sum(a, b, -1);
}
// Without these overloads the base operator would take the operands and return a zv_OrthoMatrix,
// whose inverse() merely transposes the rotation block.
zv_GeneralMatrix operator*(const zv_GeneralMatrix& a, const zv_GeneralMatrix& b) {
  return product(a, b);
}
zv_GeneralMatrix operator*(const zv_GeneralMatrix& a, const zv_OrthoMatrix& b) {
  return product(a, b);
}
zv_GeneralMatrix operator*(const zv_OrthoMatrix& a, const zv_GeneralMatrix& b) {
  return product(a, b);
}

zv_Vector zv_VecInBasis(const zv_Vector& v, const zv_Vector& a, const zv_Vector& b,
                        const zv_Vector& c) {
  // Row 3 and column 3 stay those of the identity, so the matrix is singular just when a, b and c
  // are dependent, and w = 1 adds nothing to the result. With a = (2, 0, 0), b = (0, 4, 0), c =
  // (0, 0, 1), the vector (2, 2, 3) gives (1, 0.5, 3).
  zv_GeneralMatrix m;
  m.setCol(0, a);
  m.setCol(1, b);
  m.setCol(2, c);
  // A zero v also gives (0, 0, 0), so that result alone does not prove dependence.
  if (!m.inverse()) return zv_Vector();
  return (m * zv_HVector(v, 1)).getV();
}
