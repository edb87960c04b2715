// Random sequences of edits on random small solids, recorded, then undone
// and redone to the end: every state on the way must be the very store (ids,
// links, loops, positions) that was there when that command was done, and
// consistent. Seeds are fixed; a failure names its seed and step.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "euler_test_util.h"

namespace {

constexpr int kSeedsPerShard = 500;
constexpr int kShards = 4;
constexpr int kStepsPerSequence = 32;

class RandomEditor {
public:
  RandomEditor(zv_Operation& op, unsigned seed) : m_op(op), m_rng(seed) {}

  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  bool chance(int percent) { return roll(100) < percent; }
  zv_Vector position() { return zv_Vector(roll(9) - 4, roll(9) - 4, roll(9) - 4); }

  // One or two small shapes: two-faced polygons, one-faced ones, wire rings,
  // isolated edges and vertices.
  void buildShape() {
    const int parts = 1 + roll(2);
    for (int part = 0; part < parts; ++part) {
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
    zv_Operation& op = m_op;
    switch (roll(15)) {
      case 0: *name = "makeVertex"; return op.makeVertex(position());
      case 1: *name = "deleteVertex"; return op.deleteVertex(vertex());
      case 2: *name = "moveVertex"; return op.moveVertex(vertex(), position());
      case 3: {
        *name = "makeEdge isolated";
        zv_Vertex* a = isolatedVertex();
        return op.makeEdge(a, isolatedVertex());
      }
      case 4: {
        *name = "MakeEdge2";
        zv_Vertex* from = vertex();
        zv_Half* next = outgoing(from);
        if (!next) return false;
        return op.MakeEdge2(from, isolatedVertex(), next->getPrev(), next, chance(50), false);
      }
      case 5: {
        *name = "makeEdge joining";
        zv_Vertex* a = vertex();
        zv_Vertex* b = vertex();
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
        zv_Half* a = ring[roll(static_cast<int>(ring.size()))];
        zv_Half* b = ring[roll(static_cast<int>(ring.size()))];
        if (chance(60)) return op.separateLoop(a, b);
        // Given one halves, most of them on the right side of the cut.
        zv_Half* newOne = chance(50) ? ring[roll(static_cast<int>(ring.size()))] : nullptr;
        zv_Half* oldOne = chance(50) ? ring[roll(static_cast<int>(ring.size()))] : nullptr;
        *name = "SeparateLoop";
        return op.SeparateLoop(a, b, newOne, oldOne, false, false);
      }
      case 10: *name = "uniteLoop"; return op.uniteLoop(chance(50) ? edgeOfLoop() : edge());
      case 11:
        if (chance(50)) {
          *name = "separateEdge";
          return op.separateEdge(edge());
        } else {
          *name = "SeparateEdge";
          const zv_Vector at = position();
          return op.SeparateEdge(edge(), chance(50), chance(50), false, false,
                                 chance(50) ? &at : nullptr);
        }
      case 12: *name = "uniteEdge"; return op.uniteEdge(vertex());
      case 13: *name = "UniteEdge without the size rule"; return op.UniteEdge(vertex(), false);
      default:
        // Now and then only: it touches every element.
        if (!chance(30)) return edit(name);
        *name = "reverseAllLoops";
        return op.reverseAllLoops();
    }
  }

private:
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
    if (isolated.empty() || chance(10)) return vertex();
    return isolated[roll(static_cast<int>(isolated.size()))];
  }
  zv_Half* outgoing(zv_Vertex* v) {
    std::vector<zv_Half*> halves = m_op.getAllHalvesOfVertex(v);
    return halves.empty() ? nullptr : halves[roll(static_cast<int>(halves.size()))];
  }

  zv_Operation& m_op;
  std::mt19937 m_rng;
};

// The changes of (vertices, edges, loops, rings) each command makes; the
// joining and splitting edges change the rings by one either way and may
// change the genus.
bool countsFit(int comID, const zvtest::Census& before, const zvtest::Census& after) {
  const int dv = after.vertices - before.vertices;
  const int de = after.edges - before.edges;
  const int dl = after.loops - before.loops;
  const int dr = after.rings - before.rings;
  auto is = [&](int v, int e, int l, int r) {
    return dv == v && de == e && dl == l && dr == r && after.genus == before.genus;
  };
  switch (comID) {
    case ZV_COM_MAKE_VERTEX: return is(1, 0, 0, 0);
    case ZV_COM_DELETE_VERTEX: return is(-1, 0, 0, 0);
    case ZV_COM_MOVE_VERTEX: return is(0, 0, 0, 0);
    case ZV_COM_MAKE_EDGE1: return is(0, 1, 0, 1);
    case ZV_COM_MAKE_EDGE2: return is(0, 1, 0, 0);
    case ZV_COM_MAKE_EDGE3: return dv == 0 && de == 1 && dl == 0 && (dr == 1 || dr == -1);
    case ZV_COM_DELETE_EDGE1: return is(0, -1, 0, -1);
    case ZV_COM_DELETE_EDGE2: return is(0, -1, 0, 0);
    case ZV_COM_DELETE_EDGE3: return dv == 0 && de == -1 && dl == 0 && (dr == 1 || dr == -1);
    case ZV_COM_MAKE_LOOP: return is(0, 0, 1, 0);
    case ZV_COM_DELETE_LOOP: return is(0, 0, -1, 0);
    case ZV_COM_SEPARATE_LOOP: return is(0, 1, 1, 1);
    case ZV_COM_UNITE_LOOP: return is(0, -1, -1, -1);
    case ZV_COM_SEPARATE_EDGE: return is(1, 1, 0, 0);
    case ZV_COM_UNITE_EDGE: return is(-1, -1, 0, 0);
    case ZV_COM_REVERSE_ALL_LOOPS: return is(0, 0, 0, 0);
    default: return false;
  }
}

// The draw lists hold every live element once and nothing else.
bool listsInStep(const zv_Operation& op) {
  auto check = [](const auto& list, int live) {
    for (const auto* element : list) {
      if (element->getID() == -1) return false;
    }
    return static_cast<int>(list.size()) == live;
  };
  return check(op.getVertexCache(), op.getVertexNum()) &&
         check(op.getEdgeCache(), op.getEdgeNum()) && check(op.getLoopCache(), op.getLoopNum());
}

// Runs one seed; returns an empty string or what went wrong, with the seed
// and the step.
std::string runSequence(unsigned seed) {
  zvtest::EulerSolid s;
  zv_Operation& op = s.op;
  RandomEditor editor(op, seed);
  editor.buildShape();
  op.setHistoryMode(true);
  auto fail = [&](int step, const std::string& what) {
    std::ostringstream out;
    out << "seed " << seed << " step " << step << ": " << what;
    return out.str();
  };
  std::string why;
  zvtest::Census census = zvtest::checkTopology(op, &why);
  if (!why.empty()) return fail(-1, "base shape: " + why);

  // states[k + 1]: the store once command k is done; states[0]: before any.
  std::vector<std::unique_ptr<zv_DataBase>> states;
  states.push_back(zvtest::snapshot(s.db));
  auto index = [&] { return op.getHistory().GetComIndex(); };
  auto matches = [&](int step, const char* walk) -> std::string {
    const int at = index();
    if (!s.db.compare(*states[at + 1])) {
      return fail(step, std::string(walk) + " to command " + std::to_string(at) +
                            " gave another store");
    }
    zvtest::checkTopology(op, &why);
    if (!why.empty()) return fail(step, std::string(walk) + ": " + why);
    if (!listsInStep(op)) return fail(step, std::string(walk) + ": draw lists out of step");
    return "";
  };

  for (int step = 0; step < kStepsPerSequence; ++step) {
    if (index() >= 0 && editor.chance(6)) {
      // Go back a group, perhaps forward again; the next edit drops what
      // stays undone.
      if (!op.undoHistory()) return fail(step, "undo failed");
      std::string problem = matches(step, "undo");
      if (problem.empty() && editor.chance(50)) {
        if (!op.redoHistory()) return fail(step, "redo failed");
        problem = matches(step, "redo");
      }
      if (!problem.empty()) return problem;
      census = zvtest::checkTopology(op, &why);
      continue;
    }
    const int before = index();
    std::string name;
    const bool ok = editor.edit(&name);
    if (!ok) {
      if (index() != before) return fail(step, name + " refused but recorded");
      if (!s.db.compare(*states[before + 1])) {
        return fail(step, name + " refused but changed the store");
      }
    } else {
      if (index() != before + 1) return fail(step, name + " did not record one command");
      states.resize(static_cast<size_t>(before) + 2);  // what stood undone is gone
      states.push_back(zvtest::snapshot(s.db));
    }
    const zvtest::Census now = zvtest::checkTopology(op, &why);
    if (!why.empty()) return fail(step, name + ": " + why);
    if (!listsInStep(op)) return fail(step, name + ": draw lists out of step");
    if (ok && !countsFit(op.getHistory().GetCom().getID(), census, now)) {
      return fail(step, name + ": counts changed by a wrong amount");
    }
    census = now;
    if (editor.chance(35)) op.setHistoryMark();
  }

  // Undo everything group by group, then redo everything.
  int walks = 0;
  while (op.undoHistory()) {
    const std::string problem = matches(kStepsPerSequence + walks++, "undo");
    if (!problem.empty()) return problem;
  }
  if (index() != -1 || !s.db.compare(*states[0])) return fail(-1, "undo all missed the start");
  while (op.redoHistory()) {
    const std::string problem = matches(kStepsPerSequence + walks++, "redo");
    if (!problem.empty()) return problem;
  }
  if (index() + 2 != static_cast<int>(states.size())) return fail(-1, "redo all stopped short");
  return "";
}

class UndoRedoProperty : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(UndoRedoProperty, RandomEditsUndoAndRedoToTheSameStores) {
  const int first = GetParam() * kSeedsPerShard + 1;
  int failures = 0;
  for (int seed = first; seed < first + kSeedsPerShard && failures < 5; ++seed) {
    const std::string problem = runSequence(static_cast<unsigned>(seed));
    if (!problem.empty()) {
      ADD_FAILURE() << problem;
      ++failures;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedoProperty, testing::Range(0, kShards));
