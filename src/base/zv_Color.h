// zv_Color: an RGBA colour of four floats, each kept within [0, 1] up to a
// small tolerance.
#ifndef ZV_COLOR_H
#define ZV_COLOR_H

#include "base/zv_BaseObject.h"

// Every setter checks all four new components against [-eps, 1 + eps]; on a
// bad value it reports ("zv_Color", "init", 1, "Color Value Error,") and the
// colour keeps its previous values.
class zv_Color : public zv_BaseObject {
public:
  zv_Color();                           // (0.2, 0.2, 0.2, 1)
  zv_Color(float r, float g, float b);  // alpha 1
  zv_Color(double r, double g, double b);
  zv_Color(const zv_Color& other);
  virtual ~zv_Color();

  zv_Color& operator=(const zv_Color& other);

  void init();  // (0, 0, 0, 1)
  void init(float r, float g, float b, float a);
  void init(double r, double g, double b, double a);
  void set(float r, float g, float b, float a);
  void set(double r, double g, double b, double a);

  void setR(float r);
  void setR(double r);
  void setG(float g);
  void setG(double g);
  void setB(float b);
  void setB(double b);
  void setA(float a);
  void setA(double a);

  float getR() const { return m_r; }
  float getG() const { return m_g; }
  float getB() const { return m_b; }
  float getA() const { return m_a; }

private:
  float m_r = 0.2f;
  float m_g = 0.2f;
  float m_b = 0.2f;
  float m_a = 1.0f;
};

// Component-wise within 0.0001.
bool operator==(const zv_Color& a, const zv_Color& b);
bool operator!=(const zv_Color& a, const zv_Color& b);

// The tolerance of colour and material checks and equality: 0.0001 as a
// float widened to double, so a float argument of 1.0001 (slightly above
// 1.0001 in double) is refused.
inline constexpr double zv_ColorEpsilon = static_cast<double>(0.0001f);

// Whether a value lies in [lo - eps, hi + eps]; shared by the colour and
// material checks.
bool zv_ColorValueInRange(double value, double lo, double hi);

// Whether two components differ by less than eps.
bool zv_ColorValuesNear(float a, float b);

// (0.2, 0.2, 0.2, 1), constructed before main.
extern zv_Color zv_DefaultColor;

#endif
