/*
 * Computes a vertex's normal on first request and caches the outcome in two flags: neither set
 * means not computed, otherwise valid or failed. A failure is cached like a success, so
 * UpdateNormal returns at once in both states until invalidateNormal or init clears the flags.
 */
#include "solid/zv_Vertex.h"

#include <utility>

#include "base/zv_ErrorQueue.h"
#include "solid/zv_HalfEdge.h"

zv_Vertex::zv_Vertex(int id) { init(id); }

zv_Vertex::~zv_Vertex() = default;

void zv_Vertex::init(int id) {
  initTopology(id, ZV_TOPO_VERTEX);
  m_size = -1;
  m_oneHalf = nullptr;
  m_normal.reset();
  m_normalValid = false;
  m_normalFailed = false;
}

// Returns the half it replaces; whether the new one starts here is left to Check.
zv_Half* zv_Vertex::setOneHalf(zv_Half* half) {
  return std::exchange(m_oneHalf, half);
}

void zv_Vertex::invalidateNormal() {
  m_normalValid = false;
  m_normalFailed = false;
}

bool zv_Vertex::setNormal(const zv_Vector& normal) {
  m_normalValid = false;
  m_normalFailed = false;
  if (!m_normal) m_normal = std::make_unique<zv_Vector>();
  *m_normal = normal;
  if (m_normal->normalize()) {
    m_normalValid = true;
    return true;
  }
  m_normalFailed = true;
  return false;
}

zv_Vector zv_Vertex::getNormal() {
  // UpdateNormal can fail without creating a vector, so one must exist before the dereference
  // below.
  if (!m_normal) m_normal = std::make_unique<zv_Vector>(0, 0, 1);
  UpdateNormal();
  return *m_normal;
}

zv_Vector* zv_Vertex::getNormalPtr() {
  UpdateNormal();
  return m_normal.get();
}

// Without resetStored the last stored vector stays; neither way creates one, so getNormalPtr can
// still give null.
void zv_Vertex::SetFailedNormal(bool resetStored) {
  m_normalFailed = true;
  if (resetStored && m_normal) m_normal->set(0, 0, 1);
}

void zv_Vertex::UpdateNormal() {
  if (m_normalValid || m_normalFailed) return;
  if (!m_oneHalf) return SetFailedNormal(true);

  zv_Vector sum;
  bool metLoop = false;
  zv_Half* half = m_oneHalf;
  // The mate runs back to this vertex, so its next half starts here again. Loops count equally
  // whatever their size: normals (1,0,0), (0,1,0) and (0,0,1) sum to (1,1,1), normalised to about
  // 0.577 each.
  do {
    if (zv_Loop* loop = half->getParentLoop()) {
      const zv_Vector* loopNormal = loop->getNormal();
      if (!loopNormal) return SetFailedNormal(true);
      sum += *loopNormal;
      metLoop = true;
    }
    zv_Half* mate = zv_MateOf(half);
    // A broken link would keep the walk from returning to its first half.
    if (!mate || !mate->getNext()) return SetFailedNormal(false);
    half = mate->getNext();
  } while (half != m_oneHalf);

  if (!metLoop) return SetFailedNormal(true);
  // Opposite normals such as (0,0,1) and (0,0,-1) cancel to zero and have no direction.
  if (!sum.normalize()) {
    m_normalValid = false;
    m_normalFailed = true;
    return;
  }
  if (!m_normal) m_normal = std::make_unique<zv_Vector>();
  *m_normal = sum;
  m_normalValid = true;
  m_normalFailed = false;
}

bool zv_Vertex::compare(const zv_Vertex* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (getID() != other->getID()) return false;
  if (getID() == -1) return true;
  if (!(m_position == other->m_position)) return false;
  if (!m_oneHalf || !other->m_oneHalf) return !m_oneHalf && !other->m_oneHalf;
  // Ids are compared because halves of two stores never share an address.
  return m_oneHalf->getID() == other->m_oneHalf->getID();
}

void zv_Vertex::Print() const {
  zv_ReportPrintf("Vertex[%d] = {", getID());
  zv_ReportPrintf("\tpos = (%g, %g, %g)", m_position.x, m_position.y, m_position.z);
  // Prints the cached state without computing it.
  if (m_normalValid && m_normal) {
    zv_ReportPrintf("\tnorm = (%g, %g, %g)", m_normal->x, m_normal->y, m_normal->z);
  } else {
    zv_ReportMessage("\tnorm = (NULL)");
  }
  if (m_oneHalf) {
    zv_ReportPrintf("\tpH = %d", m_oneHalf->getID());
  } else {
    zv_ReportMessage("\toneH = NULL");
  }
  zv_ReportMessage("}");
}

bool zv_Vertex::Check() const {
  // An erased half may still name this vertex: it is no half of the vertex.
  if (zv_IsErased(m_oneHalf)) {
    zv_ReportError("zv_Vertex", "Check", 2,
                   zv_StrPrintf("Vertex[%d] ... Half[-1] ERROR", getID()));
    return false;
  }
  // A vertex without a half passes, being isolated.
  if (m_oneHalf && m_oneHalf->getVertex() != this) {
    zv_ReportError("zv_Vertex", "Check", 1,
                   zv_StrPrintf("Vertex[%d] ... Half[%d] ERROR", getID(), m_oneHalf->getID()));
    return false;
  }
  return true;
}
