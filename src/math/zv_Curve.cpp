/*
 * Samples a derived curve at even parameter steps, again only after setDiv has changed the count.
 */
#include "math/zv_Curve.h"

zv_Curve::zv_Curve() : zv_BaseObject(ZV_OBJ_NONE) {}

zv_Curve::~zv_Curve() = default;

void zv_Curve::setDiv(int n) {
  if (n <= 0 || n == m_div) return;
  m_div = n;
  m_stale = true;
}

void zv_Curve::makeCache() {
  if (m_div <= 0 || !m_stale) return;
  m_posCache.clear();
  m_diffCache.clear();
  m_posCache.reserve(static_cast<size_t>(m_div) + 1);
  m_diffCache.reserve(static_cast<size_t>(m_div) + 1);
  // Both ends are included: 4 divisions give 5 samples, at 0, 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i <= m_div; ++i) {
    const double t = static_cast<double>(i) / m_div;
    m_posCache.push_back(getPos(t));
    m_diffCache.push_back(getDiff(t));
  }
  m_stale = false;
}
