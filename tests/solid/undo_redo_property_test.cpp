// Random sequences of edits on random small solids, recorded, then undone
// and redone to the end: every state on the way must be the very store (ids,
// links, loops, positions) that was there when that command was done, and
// consistent. Seeds are fixed; a failure names its seed and step.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "random_editor.h"

namespace {

constexpr int kSeedsPerShard = 500;
constexpr int kShards = 4;
constexpr int kStepsPerSequence = 32;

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
  zvtest::RandomEditor editor(op, seed);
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
