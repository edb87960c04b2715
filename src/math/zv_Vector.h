// The toolkit's vectors: zv_Vector (three doubles), zv_HVector (with w: 1 for
// positions, 0 for directions) and zv_FVector (three floats, the vertex
// record of float arrays).
#ifndef ZV_VECTOR_H
#define ZV_VECTOR_H

#include <string>

class zv_FVector;

class zv_Vector {
public:
  zv_Vector(double x = 0, double y = 0, double z = 0) : x(x), y(y), z(z) {}
  zv_Vector(const zv_Vector&) = default;
  zv_Vector(const zv_FVector& v);
  zv_Vector& operator=(const zv_Vector&) = default;
  zv_Vector& operator=(const zv_FVector& v);

  virtual ~zv_Vector() = default;
  virtual void set(double x, double y, double z);
  virtual void setZero();
  // Plain messages through the reporter: "Vector[tag] = (x, y, z)".
  virtual void Print(const std::string& tag) const;
  virtual void Print() const;

  // The scalar is not tested: dividing by 0 gives IEEE infinities or NaNs.
  zv_Vector& operator*=(double s);
  zv_Vector& operator/=(double s);
  zv_Vector& operator+=(const zv_Vector& v);
  zv_Vector& operator-=(const zv_Vector& v);

  double lengthSquared() const { return x * x + y * y + z * z; }
  double length() const;
  // True when the squared length is below 1e-12.
  bool isZero() const;
  // False (vector unchanged) when the squared length is below 1e-12.
  bool normalize();
  // This vector projected onto b; (0, 0, 0) when b's squared length is below 1e-8.
  zv_Vector projection(const zv_Vector& b) const;
  // This vector minus its projection onto b.
  zv_Vector perpendicular(const zv_Vector& b) const;

  // The negated vector in one result object that every call overwrites:
  // copy it before the next negation anywhere in the program.
  const zv_Vector& operator-() const;

  double x, y, z;
};

// Equal when the squared distance is below 1e-12 (closer than 1e-6).
bool operator==(const zv_Vector& a, const zv_Vector& b);
bool operator!=(const zv_Vector& a, const zv_Vector& b);
// Lexicographic on (x, y, z); components within 1e-12 of each other count as
// equal, so order and equality use different tolerances.
bool operator<(const zv_Vector& a, const zv_Vector& b);
bool operator>(const zv_Vector& a, const zv_Vector& b);
bool operator<=(const zv_Vector& a, const zv_Vector& b);
bool operator>=(const zv_Vector& a, const zv_Vector& b);

double operator*(const zv_Vector& a, const zv_Vector& b);     // dot product
zv_Vector operator^(const zv_Vector& a, const zv_Vector& b);  // cross product
zv_Vector operator+(const zv_Vector& a, const zv_Vector& b);
zv_Vector operator-(const zv_Vector& a, const zv_Vector& b);
zv_Vector operator*(const zv_Vector& a, double s);
zv_Vector operator*(double s, const zv_Vector& a);
zv_Vector operator/(const zv_Vector& a, double s);

class zv_HVector : public zv_Vector {
public:
  zv_HVector() : zv_Vector(), w(1) {}
  zv_HVector(const zv_Vector& v, double w) : zv_Vector(v), w(w) {}
  zv_HVector(const zv_HVector&) = default;
  zv_HVector& operator=(const zv_HVector&) = default;
  // Copies x, y, z and makes the vector a position (w = 1).
  zv_HVector& operator=(const zv_Vector& v);

  ~zv_HVector() override = default;
  // Sets w = 1.
  void set(double x, double y, double z) override;
  // (0, 0, 0) with w = 1.
  void setZero() override;
  // Plain messages through the reporter: "HVector(tag) = (x, y, z, w)".
  void Print(const std::string& tag) const override;
  void Print() const override;

  void set(double x, double y, double z, double w);
  void set(const zv_Vector& v);  // w = 1
  void set(const zv_Vector& v, double w);
  zv_Vector getV() const { return zv_Vector(x, y, z); }
  void setW(double w) { this->w = w; }
  double getW() const { return w; }
  void setAsPosition() { w = 1; }
  void setAsDirection() { w = 0; }

  double w;
};

// As for zv_Vector, and in addition |a.w - b.w| < 1e-12.
bool operator==(const zv_HVector& a, const zv_HVector& b);
bool operator!=(const zv_HVector& a, const zv_HVector& b);
// Four-component dot product.
double operator*(const zv_HVector& a, const zv_HVector& b);

class zv_FVector {
public:
  zv_FVector() : x(0), y(0), z(0) {}
  zv_FVector(const zv_FVector&) = default;
  zv_FVector& operator=(const zv_FVector&) = default;
  // Each double rounded to the nearest float.
  zv_FVector(const zv_Vector& v);
  zv_FVector& operator=(const zv_Vector& v);

  float x, y, z;
};

// Whether the double stays finite rounded to the nearest float, as
// zv_FVector keeps it: 3.4028235e38, which rounds to the largest float,
// does; a NaN does not.
bool zv_FitsFloat(double value);

#endif
