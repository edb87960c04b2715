/*
 * Keeps one half's five links and reports where they disagree with its neighbours. Each setter
 * changes this half alone, so a caller joining two halves sets next on one and prev on the other,
 * and the ring check finds pairs where that was not done. Edits after construction go through
 * m_home.noteEdit. Comparing and printing go by id, with -1 for no element.
 */
#include "solid/zv_Half.h"

#include <utility>

#include "base/zv_ErrorQueue.h"
#include "solid/zv_HalfEdge.h"

// A new half has no edits to count: its pool numbers its home only after
// the constructor.
zv_Half::zv_Half(int id) { Reset(id); }

// The home is left out of the list, so the copy does not carry the other's place number. The
// neighbours still point back at the original, so a linked copy fails the ring check until they
// are relinked.
zv_Half::zv_Half(const zv_Half& other)
    : zv_Topology(),
      m_vertex(other.m_vertex),
      m_next(other.m_next),
      m_prev(other.m_prev),
      m_parentEdge(other.m_parentEdge),
      m_parentLoop(other.m_parentLoop) {}

// Reset writes the fields directly, so the five cleared links count as one edit.
void zv_Half::init(int id) {
  Reset(id);
  m_home.noteEdit(this);
}

void zv_Half::Reset(int id) {
  initTopology(id, ZV_TOPO_HALF);
  m_vertex = nullptr;
  m_next = nullptr;
  m_prev = nullptr;
  m_parentEdge = nullptr;
  m_parentLoop = nullptr;
}

zv_Vertex* zv_Half::setVertex(zv_Vertex* vertex) {
  m_home.noteEdit(this);
  return std::exchange(m_vertex, vertex);
}

zv_Half* zv_Half::setNext(zv_Half* next) {
  m_home.noteEdit(this);
  return std::exchange(m_next, next);
}

zv_Half* zv_Half::setPrev(zv_Half* prev) {
  m_home.noteEdit(this);
  return std::exchange(m_prev, prev);
}

zv_Edge* zv_Half::setParentEdge(zv_Edge* edge) {
  m_home.noteEdit(this);
  return std::exchange(m_parentEdge, edge);
}

zv_Loop* zv_Half::setParentLoop(zv_Loop* loop) {
  m_home.noteEdit(this);
  return std::exchange(m_parentLoop, loop);
}

bool zv_Half::isLeft() const { return m_parentEdge && m_parentEdge->getLeftHalf() == this; }

bool zv_Half::isRight() const { return m_parentEdge && m_parentEdge->getRightHalf() == this; }

// Links are compared by id, so a null link equals one to an erased element: both give -1. Two
// erased halves match whatever their links hold.
bool zv_Half::compare(const zv_Half* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (getID() != other->getID()) return false;
  if (getID() == -1) return true;
  return zv_IDOf(m_vertex) == zv_IDOf(other->m_vertex) &&
         zv_IDOf(m_next) == zv_IDOf(other->m_next) &&
         zv_IDOf(m_prev) == zv_IDOf(other->m_prev) &&
         zv_IDOf(m_parentEdge) == zv_IDOf(other->m_parentEdge) &&
         zv_IDOf(m_parentLoop) == zv_IDOf(other->m_parentLoop);
}

void zv_Half::Print() const {
  zv_ReportPrintf("Half[%d] = {", getID());
  zv_ReportPrintf("\tv = %d", zv_IDOf(m_vertex));
  if (m_next) {
    zv_ReportPrintf("\tnH = %d", m_next->getID());
  } else {
    zv_ReportMessage("\tnH = NULL");
  }
  if (m_prev) {
    zv_ReportPrintf("\tpH = %d", m_prev->getID());
  } else {
    zv_ReportMessage("\tpH = NULL");
  }
  zv_ReportPrintf("\tpE = %d", zv_IDOf(m_parentEdge));
  if (m_parentLoop) {
    zv_ReportPrintf("\tpL = %d", m_parentLoop->getID());
  } else {
    zv_ReportMessage("\tpL = NULL");
  }
  zv_ReportMessage("}");
}

namespace {

void reportErased(const zv_Half* half, const zv_Topology* link, const char* name) {
  if (zv_IsErased(link)) {
    zv_ReportError("zv_Half", "Check", 3,
                   zv_StrPrintf("Half[%d] ... %s[-1] ERROR!!", half->getID(), name));
  }
}

}  // namespace

// Both parts run before the results are joined, so a broken ring does not hide an erased owner.
bool zv_Half::Check() const {
  const bool ring = CheckRingLinks();
  return CheckOwnerLinks() && ring;
}

bool zv_Half::CheckRingLinks() const {
  bool ok = true;
  // A null next or prev passes, so a half not yet in a ring is no error here.
  if (m_next && m_next->getPrev() != this) {
    zv_ReportError("zv_Half", "Check", 1,
                   zv_StrPrintf("Half[%d] ... next[%d] ERROR!!", getID(), m_next->getID()));
    ok = false;
  }
  if (m_prev && m_prev->getNext() != this) {
    zv_ReportError("zv_Half", "Check", 2,
                   zv_StrPrintf("Half[%d] ... prev[%d] ERROR!!", getID(), m_prev->getID()));
    ok = false;
  }
  // A link to an erased element, whose slot the next new element takes.
  if (zv_IsErased(m_vertex) || zv_IsErased(m_next) || zv_IsErased(m_prev)) {
    reportErased(this, m_vertex, "vertex");
    reportErased(this, m_next, "next");
    reportErased(this, m_prev, "prev");
    ok = false;
  }
  return ok;
}

// A null owner passes: a ring linked without a loop leaves its halves' parent loop null.
bool zv_Half::CheckOwnerLinks() const {
  if (!zv_IsErased(m_parentEdge) && !zv_IsErased(m_parentLoop)) return true;
  reportErased(this, m_parentEdge, "edge");
  reportErased(this, m_parentLoop, "loop");
  return false;
}
