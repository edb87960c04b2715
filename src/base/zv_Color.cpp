/*
 * Keeps an RGBA colour whose four components change together or not at all. Assignment, the
 * setters and the constructors that take values all end in the float init, which checks every
 * candidate before it stores the first. One bad component therefore leaves the whole colour as it
 * was. Comparison uses the same tolerance as the range check.
 */
#include "base/zv_Color.h"

#include <cmath>

#include "base/zv_ErrorQueue.h"

zv_Color zv_DefaultColor;

// Values inside the tolerance pass unchanged: for the range 0 to 1, -0.00005 is accepted and not
// clamped to 0.
bool zv_ColorValueInRange(double value, double lo, double hi) {
  return !(value < lo - zv_ColorEpsilon || value > hi + zv_ColorEpsilon);
}

zv_Color::zv_Color() : zv_BaseObject(ZV_OBJ_COLOR) {}

// If init refuses the values, the member initialisers remain, so the new colour is (0.2, 0.2, 0.2,
// 1).
zv_Color::zv_Color(float r, float g, float b) : zv_BaseObject(ZV_OBJ_COLOR) { init(r, g, b, 1.0f); }

zv_Color::zv_Color(double r, double g, double b) : zv_BaseObject(ZV_OBJ_COLOR) {
  init(r, g, b, 1.0);
}

zv_Color::zv_Color(const zv_Color& other) : zv_BaseObject(ZV_OBJ_COLOR) {
  init(other.m_r, other.m_g, other.m_b, other.m_a);
}

zv_Color::~zv_Color() = default;

zv_Color& zv_Color::operator=(const zv_Color& other) {
  init(other.m_r, other.m_g, other.m_b, other.m_a);
  return *this;
}

void zv_Color::init() { init(0.0f, 0.0f, 0.0f, 1.0f); }

void zv_Color::init(float r, float g, float b, float a) {
  for (float v : {r, g, b, a}) {
    if (!zv_ColorValueInRange(v, 0.0, 1.0)) {
      zv_ReportError("zv_Color", "init", 1, "Color Value Error,");
      return;
    }
  }
  m_r = r;
  m_g = g;
  m_b = b;
  m_a = a;
}

// Narrows before checking, so the range test sees the rounded float that would be stored.
void zv_Color::init(double r, double g, double b, double a) {
  init(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

void zv_Color::set(float r, float g, float b, float a) { init(r, g, b, a); }
void zv_Color::set(double r, double g, double b, double a) { init(r, g, b, a); }

// Passes the other three stored components back through init, so the single-component setters
// share its check and its error report.
void zv_Color::setR(float r) { init(r, m_g, m_b, m_a); }
void zv_Color::setR(double r) { setR(static_cast<float>(r)); }
void zv_Color::setG(float g) { init(m_r, g, m_b, m_a); }
void zv_Color::setG(double g) { setG(static_cast<float>(g)); }
void zv_Color::setB(float b) { init(m_r, m_g, b, m_a); }
void zv_Color::setB(double b) { setB(static_cast<float>(b)); }
void zv_Color::setA(float a) { init(m_r, m_g, m_b, a); }
void zv_Color::setA(double a) { setA(static_cast<float>(a)); }

// Not transitive: 0 is near 0.00008 and 0.00008 is near 0.00016, but 0 is not near 0.00016.
bool zv_ColorValuesNear(float a, float b) {
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < zv_ColorEpsilon;
}

bool operator==(const zv_Color& a, const zv_Color& b) {
  return zv_ColorValuesNear(a.getR(), b.getR()) && zv_ColorValuesNear(a.getG(), b.getG()) &&
         zv_ColorValuesNear(a.getB(), b.getB()) && zv_ColorValuesNear(a.getA(), b.getA());
}

bool operator!=(const zv_Color& a, const zv_Color& b) { return !(a == b); }
