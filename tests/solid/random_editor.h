// Random edits of a small solid through the public Euler operations, for
// property tests: mostly edits that can succeed, some that must be refused.
#ifndef ZV_TESTS_RANDOM_EDITOR_H
#define ZV_TESTS_RANDOM_EDITOR_H

#include <random>
#include <string>
#include <vector>

#include "euler_test_util.h"

namespace zvtest {

// Every choice draws from the one generator, so adding, removing or reordering a draw changes all
// later edits of a seed. A seed repeats a run only with the same toolchain, since the
// distribution's mapping and the evaluation order of function arguments are left to the
// implementation. The operation object is held by reference and must outlive the editor.
class RandomEditor {
public:
  RandomEditor(zv_Operation& op, unsigned seed) : m_op(op), m_rng(seed) {}

  // Gives 0 to n - 1. n must be at least 1, so callers rule out empty lists before rolling for an
  // index.
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  bool chance(int percent) { return roll(100) < percent; }
  // Whole coordinates from -4 to 4 leave 729 possible points, so vertices can coincide.
  zv_Vector position() { return zv_Vector(roll(9) - 4, roll(9) - 4, roll(9) - 4); }

  // One or two small shapes: two-faced polygons, one-faced ones, wire rings,
  // isolated edges and vertices.
  void buildShape() {
    const int parts = 1 + roll(2);
    for (int part = 0; part < parts; ++part) {
      // Two to six corners; the default case below reads points[0] and points[1], so two is the
      // least allowed.
      const int corners = 2 + roll(5);
      std::vector<zv_Vector> points;
      for (int i = 0; i < corners; ++i) points.push_back(position());
      switch (roll(4)) {
        case 0: zvtest::makePolygon(m_op, points, true); break;
        case 1: zvtest::makePolygon(m_op, points, false); break;
        case 2: zvtest::makeWirePolygon(m_op, points); break;
        default:
          m_op.makeEdge(m_op.makeVertex(points[0]), m_op.makeVertex(points[1]));
          m_op.makeVertex(position());
      }
    }
  }

  // Tries one random edit, mostly with arguments that can succeed; refused
  // edits are part of the test. Returns whether it succeeded and names it.
  bool edit(std::string* name) {
    // Operations that return an element count as successful when the pointer is not null. The name
    // is set before any early return, so a refused edit is named too.
    zv_Operation& op = m_op;
    switch (roll(15)) {
      case 0: *name = "makeVertex"; return op.makeVertex(position());
      case 1: *name = "deleteVertex"; return op.deleteVertex(vertex());
      case 2: *name = "moveVertex"; return op.moveVertex(vertex(), position());
      case 3: {
        *name = "makeEdge isolated";
        // Drawn in its own statement to fix the order of the two draws. The second draw may pick
        // the same vertex again.
        zv_Vertex* a = isolatedVertex();
        return op.makeEdge(a, isolatedVertex());
      }
      case 4: {
        *name = "MakeEdge2";
        zv_Vertex* from = vertex();
        // The chosen outgoing half and its prev mark the corner at the vertex where the new edge
        // goes in. An isolated vertex has no such corner, and reading prev from null must be
        // avoided.
        zv_Half* next = outgoing(from);
        if (!next) return false;
        return op.MakeEdge2(from, isolatedVertex(), next->getPrev(), next, chance(50), false);
      }
      case 5: {
        *name = "makeEdge joining";
        zv_Vertex* a = vertex();
        zv_Vertex* b = vertex();
        // a and b may be the same vertex, and their corners may lie on the same ring or on
        // different ones.
        zv_Half* next1 = outgoing(a);
        zv_Half* next2 = outgoing(b);
        if (!next1 || !next2) return false;
        return op.makeEdge(a, b, next1->getPrev(), next1, next2->getPrev(), next2);
      }
      case 6: *name = "deleteEdge"; return op.deleteEdge(edge());
      case 7: *name = "makeLoop"; return op.makeLoop(half());
      case 8: *name = "deleteLoop"; return op.deleteLoop(loop());
      case 9: {
        *name = "separateLoop";
        std::vector<zv_Half*> ring = op.getAllHalvesOfLoop(loop());
        if (ring.empty()) return false;
        // The two cuts are drawn independently, so they can be equal or adjacent.
        zv_Half* a = ring[roll(static_cast<int>(ring.size()))];
        zv_Half* b = ring[roll(static_cast<int>(ring.size()))];
        if (chance(60)) return op.separateLoop(a, b);
        // Given one halves, most of them on the right side of the cut.
        zv_Half* newOne = chance(50) ? ring[roll(static_cast<int>(ring.size()))] : nullptr;
        zv_Half* oldOne = chance(50) ? ring[roll(static_cast<int>(ring.size()))] : nullptr;
        *name = "SeparateLoop";
        return op.SeparateLoop(a, b, newOne, oldOne, false, false);
      }
      // Half the draws take an edge from a live loop, so that edges with a loop beside them come
      // up more often.
      case 10: *name = "uniteLoop"; return op.uniteLoop(chance(50) ? edgeOfLoop() : edge());
      case 11:
        if (chance(50)) {
          *name = "separateEdge";
          return op.separateEdge(edge());
        } else {
          *name = "SeparateEdge";
          // Drawn even when the edit ends up passing nullptr; the local stays alive throughout the
          // call that gets its address.
          const zv_Vector at = position();
          return op.SeparateEdge(edge(), chance(50), chance(50), false, false,
                                 chance(50) ? &at : nullptr);
        }
      case 12: *name = "uniteEdge"; return op.uniteEdge(vertex());
      case 13: *name = "UniteEdge without the size rule"; return op.UniteEdge(vertex(), false);
      // Roll 14 lands here and goes through three times in ten; otherwise a whole new edit is
      // drawn. That makes reversal about one edit in 48 (0.3 / 14.3).
      default:
        // Now and then only: it touches every element.
        if (!chance(30)) return edit(name);
        *name = "reverseAllLoops";
        return op.reverseAllLoops();
    }
  }

private:
  // Slots can hold elements with ID -1, which are not live. Collecting the live ones first gives
  // each the same chance, and with none left the result is null, which edit passes on to the
  // operations as an argument.
  template <typename T>
  T* pick(const std::vector<T*>& slots) {
    std::vector<T*> live;
    for (T* element : slots) {
      if (element->getID() != -1) live.push_back(element);
    }
    return live.empty() ? nullptr : live[roll(static_cast<int>(live.size()))];
  }
  zv_Vertex* vertex() { return pick(m_op.getDataBase()->getVertexSlots()); }
  zv_Half* half() { return pick(m_op.getDataBase()->getHalfSlots()); }
  zv_Edge* edge() { return pick(m_op.getDataBase()->getEdgeSlots()); }
  zv_Loop* loop() { return pick(m_op.getDataBase()->getLoopSlots()); }
  zv_Edge* edgeOfLoop() {
    std::vector<zv_Edge*> edges = m_op.getAllEdgesOfLoop(loop());
    return edges.empty() ? nullptr : edges[roll(static_cast<int>(edges.size()))];
  }
  // Mostly an isolated vertex, sometimes any (to be refused).
  zv_Vertex* isolatedVertex() {
    std::vector<zv_Vertex*> isolated;
    for (zv_Vertex* v : m_op.getDataBase()->getVertexSlots()) {
      if (v->getID() != -1 && !v->getOneHalf()) isolated.push_back(v);
    }
    // With no isolated vertex the fallback is taken without a chance draw; otherwise it is taken
    // one time in ten.
    if (isolated.empty() || chance(10)) return vertex();
    return isolated[roll(static_cast<int>(isolated.size()))];
  }
  // Null when no half starts at v, so callers must test the result before using its links.
  zv_Half* outgoing(zv_Vertex* v) {
    std::vector<zv_Half*> halves = m_op.getAllHalvesOfVertex(v);
    return halves.empty() ? nullptr : halves[roll(static_cast<int>(halves.size()))];
  }

  zv_Operation& m_op;
  std::mt19937 m_rng;
};

}  // namespace zvtest

#endif
