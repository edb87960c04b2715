// Helpers for the tests of the Euler-like operations: a solid-like owner of
// a store and its operation layer, shapes built through the operations, ring
// listings, store snapshots and a full topology check.
#ifndef ZV_TESTS_EULER_TEST_UTIL_H
#define ZV_TESTS_EULER_TEST_UTIL_H

#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "solid/zv_Operation.h"

namespace zvtest {

// A store with the operation layer on it, as a solid holds them.
struct EulerSolid {
  EulerSolid() : op(&db) {}
  zv_DataBase db;
  zv_Operation op;
};

// The ids of the ring from the half along next, at most limit halves.
inline std::vector<int> ringIDs(const zv_Half* start, size_t limit = 64) {
  std::vector<int> ids;
  const zv_Half* half = start;
  while (half && ids.size() < limit) {
    ids.push_back(half->getID());
    half = half->getNext();
    if (half == start) break;
  }
  return ids;
}

// The ids of a draw list in its order.
template <typename T>
std::vector<int> listIDs(const zv_DrawList<T>& list) {
  std::vector<int> ids;
  for (const T* element : list) ids.push_back(element->getID());
  return ids;
}

// The ring of a loop from its one half.
inline std::vector<int> loopRing(const zv_Loop* loop) {
  return loop ? ringIDs(loop->getOneHalf()) : std::vector<int>{};
}

inline std::unique_ptr<zv_DataBase> snapshot(const zv_DataBase& db) {
  auto copy = std::make_unique<zv_DataBase>();
  copy->cloneData(db);
  return copy;
}

// A closed polygon of wire edges built as the shape builders build one: a
// chain of edges from the first position on, then a closing edge. Returns a
// half of the ring that runs along the positions in order; its mate lies on
// the ring that runs back.
inline zv_Half* makeWirePolygon(zv_Operation& op, const std::vector<zv_Vector>& points) {
  std::vector<zv_Vertex*> p;
  for (const zv_Vector& point : points) p.push_back(op.makeVertex(point));
  zv_Edge* last = op.makeEdge(p[1], p[0]);
  for (size_t i = 2; i < p.size(); ++i) {
    zv_Half* out = last->getLeftHalf()->getVertex() == p[i - 1] ? last->getLeftHalf()
                                                                 : last->getRightHalf();
    last = op.makeEdge(p[i - 1], p[i], zv_MateOf(out), out);
  }
  zv_Half* hA = p.back()->getOneHalf();
  zv_Half* hB = p[0]->getOneHalf();
  zv_Half* mA = zv_MateOf(hA);
  op.makeEdge(p.back(), p[0], mA, hA, zv_MateOf(hB), hB);
  return mA;
}

// The polygon with a loop on the ring along the positions, and with
// bothSides one on the ring back too (a closed two-faced sheet). Returns the
// first loop.
inline zv_Loop* makePolygon(zv_Operation& op, const std::vector<zv_Vector>& points,
                            bool bothSides) {
  zv_Half* inner = makeWirePolygon(op, points);
  zv_Loop* loop = op.makeLoop(inner);
  if (bothSides) op.makeLoop(zv_MateOf(inner));
  return loop;
}

// The half of the loop's ring that starts at the vertex.
inline zv_Half* halfFrom(const zv_Operation& op, const zv_Loop* loop, const zv_Vertex* vertex) {
  for (zv_Half* half : op.getAllHalvesOfLoop(loop)) {
    if (half->getVertex() == vertex) return half;
  }
  return nullptr;
}

// Counts that the Euler-like operations change in known steps.
struct Census {
  int vertices = 0;
  int edges = 0;
  int loops = 0;
  int rings = 0;       // cycles of next, with or without a loop
  int components = 0;  // connected by edges; an isolated vertex is one
  int genus = 0;       // the sum over the components of the surfaces' genus
};

// Everything a consistent solid satisfies: what checkAll tests, and also that
// every half leads to the start of its mate, that each vertex reaches all its
// outgoing halves by one walk around it, that each loop holds exactly its
// ring, that no loop holds both halves of one edge, that no edge closes on
// one vertex, and that V - E + R + I = 2 (C - genus) with a whole genus >= 0.
// An empty why means consistent.
inline Census checkTopology(const zv_DataBase& db, std::string* why) {
  std::ostringstream out;
  Census census;
  if (!db.checkAll()) out << "checkAll failed; ";
  const auto& vertices = db.getVertexSlots();
  const auto& halves = db.getHalfSlots();
  const auto& edges = db.getEdgeSlots();
  const auto& loops = db.getLoopSlots();
  auto live = [](const zv_Topology* element) { return element && element->getID() != -1; };

  std::map<const zv_Vertex*, int> outgoing;
  int halvesWithLoop = 0;
  for (const zv_Half* h : halves) {
    if (!live(h)) continue;
    const zv_Half* mate = zv_MateOf(h);
    if (!live(h->getVertex()) || !live(h->getNext()) || !live(h->getPrev()) ||
        !live(h->getParentEdge()) || !live(mate)) {
      out << "half " << h->getID() << " has a dead link; ";
      continue;
    }
    if (mate->getVertex() != h->getNext()->getVertex()) {
      out << "half " << h->getID() << " does not end where its mate starts; ";
    }
    if (h->getParentLoop()) {
      ++halvesWithLoop;
      if (!live(h->getParentLoop())) out << "half " << h->getID() << " names a dead loop; ";
      if (mate->getParentLoop() == h->getParentLoop()) {
        out << "loop " << h->getParentLoop()->getID() << " holds both halves of edge "
            << h->getParentEdge()->getID() << "; ";
      }
    }
    ++outgoing[h->getVertex()];
  }
  std::vector<int> parent(vertices.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (const zv_Edge* e : edges) {
    if (!live(e)) continue;
    ++census.edges;
    const zv_Half* l = e->getLeftHalf();
    const zv_Half* r = e->getRightHalf();
    if (!live(l) || !live(r) || l == r || l->getParentEdge() != e || r->getParentEdge() != e ||
        !live(l->getVertex()) || !live(r->getVertex())) {
      out << "edge " << e->getID() << " is broken; ";
      continue;
    }
    if (l->getVertex() == r->getVertex()) out << "edge " << e->getID() << " is a self-loop; ";
    parent[root(l->getVertex()->getID() - 1)] = root(r->getVertex()->getID() - 1);
  }
  int isolated = 0;
  std::set<int> roots;
  for (const zv_Vertex* v : vertices) {
    if (!live(v)) continue;
    ++census.vertices;
    roots.insert(root(v->getID() - 1));
    const zv_Half* one = v->getOneHalf();
    const int count = outgoing.count(v) ? outgoing[v] : 0;
    if (!one) {
      if (count) out << "vertex " << v->getID() << " has halves but no one half; ";
      ++isolated;
      continue;
    }
    if (!live(one) || one->getVertex() != v) {
      out << "vertex " << v->getID() << " has a foreign one half; ";
      continue;
    }
    int around = 0;
    const zv_Half* h = one;
    do {
      ++around;
      const zv_Half* mate = zv_MateOf(h);
      h = mate ? mate->getNext() : nullptr;
    } while (h && h != one && around <= count);
    if (around != count) {
      out << "vertex " << v->getID() << " reaches " << around << " of " << count
          << " halves; ";
    }
  }
  census.components = static_cast<int>(roots.size());
  int loopHalves = 0;
  for (const zv_Loop* loop : loops) {
    if (!live(loop)) continue;
    ++census.loops;
    const zv_Half* one = loop->getOneHalf();
    if (!live(one)) {
      out << "loop " << loop->getID() << " has no one half; ";
      continue;
    }
    const zv_Half* h = one;
    do {
      ++loopHalves;
      if (h->getParentLoop() != loop) out << "loop " << loop->getID() << " ring strays; ";
      h = h->getNext();
    } while (h && h != one && loopHalves <= static_cast<int>(halves.size()));
  }
  if (loopHalves != halvesWithLoop) out << "halves name loops off their rings; ";
  std::set<const zv_Half*> seen;
  for (const zv_Half* h : halves) {
    if (!live(h) || seen.count(h)) continue;
    ++census.rings;
    for (const zv_Half* x = h; x && !seen.count(x); x = x->getNext()) seen.insert(x);
  }
  const int twiceGenus =
      2 * census.components - (census.vertices - census.edges + census.rings + isolated);
  if (twiceGenus < 0 || twiceGenus % 2) out << "Euler count off: 2g = " << twiceGenus << "; ";
  census.genus = twiceGenus / 2;
  *why = out.str();
  return census;
}

inline Census checkTopology(const zv_Operation& op, std::string* why) {
  return checkTopology(*op.getDataBase(), why);
}

}  // namespace zvtest

#endif
