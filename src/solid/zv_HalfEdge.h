// The four half-edge elements together, with the two link helpers that the
// elements, the store and the queries share.
#ifndef ZV_HALFEDGE_H
#define ZV_HALFEDGE_H

#include "solid/zv_Edge.h"
#include "solid/zv_Half.h"
#include "solid/zv_Loop.h"
#include "solid/zv_Vertex.h"

// The id of a linked element, -1 for none.
inline int zv_IDOf(const zv_Topology* element) { return element ? element->getID() : -1; }

// Whether a link names an element that has been erased (it keeps its object,
// with id -1, until the store hands the slot out again).
inline bool zv_IsErased(const zv_Topology* element) {
  return element && element->getID() == -1;
}

// The other half of the half's edge; null when the half has no edge.
inline zv_Half* zv_MateOf(const zv_Half* half) {
  if (!half || !half->getParentEdge()) return nullptr;
  zv_Edge* edge = half->getParentEdge();
  return edge->getRightHalf() == half ? edge->getLeftHalf() : edge->getRightHalf();
}

#endif
