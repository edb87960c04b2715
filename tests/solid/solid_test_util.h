// Helpers for the tests of the face-list builder, the shape builders and the
// solid: ring listings by vertex id and element counts of a store.
#ifndef ZV_TESTS_SOLID_TEST_UTIL_H
#define ZV_TESTS_SOLID_TEST_UTIL_H

#include <ostream>
#include <set>
#include <vector>

#include "solid/zv_DataBase.h"

namespace zvtest {

// The start vertex ids of the ring from the half along next (at most limit).
inline std::vector<int> ringVertices(const zv_Half* start, size_t limit = 256) {
  std::vector<int> ids;
  for (const zv_Half* h = start; h && ids.size() < limit; h = h->getNext()) {
    ids.push_back(h->getVertex() ? h->getVertex()->getID() : -1);
    if (h->getNext() == start) break;
  }
  return ids;
}

inline std::vector<int> loopVertices(const zv_Loop* loop) {
  return loop ? ringVertices(loop->getOneHalf()) : std::vector<int>{};
}

// Live element counts, and the rings whose halves have no loop.
struct Counts {
  int vertices = 0;
  int halves = 0;
  int edges = 0;
  int loops = 0;
  int openRings = 0;
  bool operator==(const Counts& o) const {
    return vertices == o.vertices && halves == o.halves && edges == o.edges && loops == o.loops &&
           openRings == o.openRings;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "{V " << c.vertices << ", H " << c.halves << ", E " << c.edges << ", L "
             << c.loops << ", open rings " << c.openRings << "}";
}

inline Counts countElements(const zv_DataBase& db) {
  Counts c;
  c.vertices = db.getVertexNum();
  c.halves = db.getHalfNum();
  c.edges = db.getEdgeNum();
  c.loops = db.getLoopNum();
  std::set<const zv_Half*> seen;
  for (const zv_Half* h : db.getHalfSlots()) {
    if (h->getID() == -1 || h->getParentLoop() || seen.count(h)) continue;
    ++c.openRings;
    for (const zv_Half* x = h; x && !seen.count(x); x = x->getNext()) seen.insert(x);
  }
  return c;
}

}  // namespace zvtest

#endif
