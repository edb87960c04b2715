/*
 * Ties an edge to its two halves and reports on those links. The setters and the swap change only
 * the edge's own pointers, so Check passes only once each half has also been given this edge as
 * its parent. Comparing and printing go by ids, while Check compares addresses.
 */
#include "solid/zv_Edge.h"

#include <utility>

#include "base/zv_ErrorQueue.h"
#include "solid/zv_HalfEdge.h"

zv_Edge::zv_Edge(int id) { init(id); }

// An object that is used again may still hold links from its earlier life, so they are dropped
// here; the halves and the curve themselves are not touched.
void zv_Edge::init(int id) {
  initTopology(id, ZV_TOPO_EDGE);
  m_width = -1;
  m_leftHalf = nullptr;
  m_rightHalf = nullptr;
  m_curve = nullptr;
}

zv_Half* zv_Edge::setLeftHalf(zv_Half* half) {
  return std::exchange(m_leftHalf, half);
}

zv_Half* zv_Edge::setRightHalf(zv_Half* half) {
  return std::exchange(m_rightHalf, half);
}

void zv_Edge::swapHalf() { std::swap(m_leftHalf, m_rightHalf); }

zv_Curve* zv_Edge::setCurve(zv_Curve* curve) {
  return std::exchange(m_curve, curve);
}

bool zv_Edge::compare(const zv_Edge* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (getID() != other->getID()) return false;
  if (getID() == -1) return true;
  // Ids rather than pointers let edges of two stores match: halves 9 and 10 equal 9 and 10, but
  // not 10 and 9. Width and curve do not count.
  return zv_IDOf(m_leftHalf) == zv_IDOf(other->m_leftHalf) &&
         zv_IDOf(m_rightHalf) == zv_IDOf(other->m_rightHalf);
}

void zv_Edge::Print() const {
  zv_ReportPrintf("Edge[%d] = {", getID());
  zv_ReportPrintf("\tlH = %d", zv_IDOf(m_leftHalf));
  zv_ReportPrintf("\trH = %d", zv_IDOf(m_rightHalf));
  zv_ReportMessage("}");
}

bool zv_Edge::Check() const {
  bool ok = true;
  if (m_leftHalf && m_leftHalf->getParentEdge() != this) {
    zv_ReportError("zv_Edge", "Check", 1,
                   zv_StrPrintf("Edge[%d] ... leftH[%d] ERROR!!", getID(), m_leftHalf->getID()));
    ok = false;
  }
  if (m_rightHalf && m_rightHalf->getParentEdge() != this) {
    zv_ReportError("zv_Edge", "Check", 2,
                   zv_StrPrintf("Edge[%d] ... rightH[%d] ERROR!!", getID(), m_rightHalf->getID()));
    ok = false;
  }
  // An erased half keeps its object, which may still name this edge and so pass the tests above.
  if (zv_IsErased(m_leftHalf)) {
    zv_ReportError("zv_Edge", "Check", 3, zv_StrPrintf("Edge[%d] ... leftH[-1] ERROR!!", getID()));
    ok = false;
  }
  if (zv_IsErased(m_rightHalf)) {
    zv_ReportError("zv_Edge", "Check", 4,
                   zv_StrPrintf("Edge[%d] ... rightH[-1] ERROR!!", getID()));
    ok = false;
  }
  return ok;
}
