// Element stores built by hand for the half-edge tests.
#ifndef ZV_TESTS_SOLID_FIXTURES_H
#define ZV_TESTS_SOLID_FIXTURES_H

#include <vector>

#include "solid/zv_DataBase.h"

namespace zvtest {

inline void link(zv_Half* half, zv_Half* next) {
  half->setNext(next);
  next->setPrev(half);
}

inline void joinEdge(zv_Edge* edge, zv_Half* left, zv_Half* right) {
  edge->setLeftHalf(left);
  edge->setRightHalf(right);
  left->setParentEdge(edge);
  right->setParentEdge(edge);
}

// A closed polygon: vertices 1..n at the positions, edge i+1 from vertex
// i+1 to vertex i+2. Inner halves 1..n run along the polygon (half i+1 is
// vertex i+1's one half and edge i+1's left half), outer halves n+1..2n run
// back (the right halves). Loop 1 takes the inner ring when innerLoop is
// set, the next loop the outer ring when outerLoop is set.
struct Polygon {
  std::vector<zv_Vertex*> v;
  std::vector<zv_Half*> inner;
  std::vector<zv_Half*> outer;
  std::vector<zv_Edge*> e;
  zv_Loop* innerLoop = nullptr;
  zv_Loop* outerLoop = nullptr;
};

inline Polygon buildPolygon(zv_DataBase& db, const std::vector<zv_Vector>& points,
                            bool innerLoop, bool outerLoop) {
  Polygon p;
  const size_t n = points.size();
  for (const zv_Vector& point : points) {
    p.v.push_back(db.getNewVertex());
    p.v.back()->setPosition(point);
  }
  for (size_t i = 0; i < n; ++i) p.inner.push_back(db.getNewHalf());
  for (size_t i = 0; i < n; ++i) p.outer.push_back(db.getNewHalf());
  for (size_t i = 0; i < n; ++i) p.e.push_back(db.getNewEdge());
  for (size_t i = 0; i < n; ++i) {
    const size_t next = (i + 1) % n;
    p.inner[i]->setVertex(p.v[i]);
    p.outer[i]->setVertex(p.v[next]);
    link(p.inner[i], p.inner[next]);
    link(p.outer[next], p.outer[i]);
    joinEdge(p.e[i], p.inner[i], p.outer[i]);
    p.v[i]->setOneHalf(p.inner[i]);
  }
  if (innerLoop) {
    p.innerLoop = db.getNewLoop();
    p.innerLoop->setOneHalf(p.inner[0]);
    for (zv_Half* h : p.inner) h->setParentLoop(p.innerLoop);
  }
  if (outerLoop) {
    p.outerLoop = db.getNewLoop();
    p.outerLoop->setOneHalf(p.outer[0]);
    for (zv_Half* h : p.outer) h->setParentLoop(p.outerLoop);
  }
  return p;
}

// The unit square a(0,0) b(1,0) c(1,1) d(0,1) cut along a-c into the loops
// t1 = a b c and t2 = a c d; the boundary ring a d c b has no loop.
struct SplitSquare {
  zv_Vertex *a, *b, *c, *d;
  zv_Half *ab, *bc, *ca, *ac, *cd, *da;  // the two triangles' halves
  zv_Half *ba, *cb, *dc, *ad;            // the boundary ring
  zv_Edge *eAB, *eBC, *eCA, *eCD, *eDA;
  zv_Loop *t1, *t2;
};

inline SplitSquare buildSplitSquare(zv_DataBase& db) {
  SplitSquare s;
  s.a = db.getNewVertex();
  s.b = db.getNewVertex();
  s.c = db.getNewVertex();
  s.d = db.getNewVertex();
  s.a->setPosition(zv_Vector(0, 0, 0));
  s.b->setPosition(zv_Vector(1, 0, 0));
  s.c->setPosition(zv_Vector(1, 1, 0));
  s.d->setPosition(zv_Vector(0, 1, 0));
  zv_Half** halves[] = {&s.ab, &s.bc, &s.ca, &s.ac, &s.cd, &s.da, &s.ba, &s.cb, &s.dc, &s.ad};
  zv_Vertex* starts[] = {s.a, s.b, s.c, s.a, s.c, s.d, s.b, s.c, s.d, s.a};
  for (int i = 0; i < 10; ++i) {
    *halves[i] = db.getNewHalf();
    (*halves[i])->setVertex(starts[i]);
  }
  link(s.ab, s.bc);
  link(s.bc, s.ca);
  link(s.ca, s.ab);
  link(s.ac, s.cd);
  link(s.cd, s.da);
  link(s.da, s.ac);
  link(s.ad, s.dc);
  link(s.dc, s.cb);
  link(s.cb, s.ba);
  link(s.ba, s.ad);
  s.eAB = db.getNewEdge();
  s.eBC = db.getNewEdge();
  s.eCA = db.getNewEdge();
  s.eCD = db.getNewEdge();
  s.eDA = db.getNewEdge();
  joinEdge(s.eAB, s.ab, s.ba);
  joinEdge(s.eBC, s.bc, s.cb);
  joinEdge(s.eCA, s.ca, s.ac);
  joinEdge(s.eCD, s.cd, s.dc);
  joinEdge(s.eDA, s.da, s.ad);
  s.a->setOneHalf(s.ab);
  s.b->setOneHalf(s.bc);
  s.c->setOneHalf(s.ca);
  s.d->setOneHalf(s.da);
  s.t1 = db.getNewLoop();
  s.t2 = db.getNewLoop();
  s.t1->setOneHalf(s.ab);
  s.t2->setOneHalf(s.ac);
  for (zv_Half* h : {s.ab, s.bc, s.ca}) h->setParentLoop(s.t1);
  for (zv_Half* h : {s.ac, s.cd, s.da}) h->setParentLoop(s.t2);
  return s;
}

}  // namespace zvtest

#endif
