// Undo and redo of the Euler-like edits: one recorded command turned back
// into a primitive call, and the walks from mark to mark.
#include "solid/zv_Operation.h"

namespace {

// One command's values, read in the order they were pushed.
class Values {
public:
  Values(const zv_History& history, const zv_Command& command)
      : m_history(history), m_command(command) {}
  int i(int k) const { return m_history.GetInt(m_command.getIntIndex() + k); }
  bool b(int k) const { return m_history.GetBool(m_command.getBoolIndex() + k); }
  zv_Vector v(int k) const { return m_history.GetVec(m_command.getVecIndex() + k); }

private:
  const zv_History& m_history;
  const zv_Command& m_command;
};

// The edit that takes back each command. The records are laid out so that an
// edit and its inverse read one record the same way: undoing a command runs
// the inverse edit on the command's own values, exactly as redoing the
// inverse's own command would.
int inverseOf(int comID) {
  switch (comID) {
    case ZV_COM_MAKE_VERTEX: return ZV_COM_DELETE_VERTEX;
    case ZV_COM_DELETE_VERTEX: return ZV_COM_MAKE_VERTEX;
    case ZV_COM_MAKE_EDGE1: return ZV_COM_DELETE_EDGE1;
    case ZV_COM_MAKE_EDGE2: return ZV_COM_DELETE_EDGE2;
    case ZV_COM_MAKE_EDGE3: return ZV_COM_DELETE_EDGE3;
    case ZV_COM_DELETE_EDGE1: return ZV_COM_MAKE_EDGE1;
    case ZV_COM_DELETE_EDGE2: return ZV_COM_MAKE_EDGE2;
    case ZV_COM_DELETE_EDGE3: return ZV_COM_MAKE_EDGE3;
    case ZV_COM_MAKE_LOOP: return ZV_COM_DELETE_LOOP;
    case ZV_COM_DELETE_LOOP: return ZV_COM_MAKE_LOOP;
    case ZV_COM_SEPARATE_LOOP: return ZV_COM_UNITE_LOOP;
    case ZV_COM_UNITE_LOOP: return ZV_COM_SEPARATE_LOOP;
    case ZV_COM_SEPARATE_EDGE: return ZV_COM_UNITE_EDGE;
    case ZV_COM_UNITE_EDGE: return ZV_COM_SEPARATE_EDGE;
    default: return comID;  // moves and reversals are their own inverses
  }
}

}  // namespace

// Runs the edit comID on a record read as that edit's record; moves take the
// old position when undoing and the new one when redoing.
static bool runEdit(zv_Operation& op, int comID, const Values& r, bool redo) {
  // An optional half is -1 for none; any other id must name a live half.
  auto optionalHalf = [&](int id, bool* ok) -> zv_Half* {
    if (id == -1) return nullptr;
    zv_Half* half = op.getHalf(id);
    if (!half) *ok = false;
    return half;
  };
  switch (comID) {
    case ZV_COM_MAKE_VERTEX:
      return op.MakeVertex(r.v(0), r.i(0)) != nullptr;
    case ZV_COM_DELETE_VERTEX:
      return op.DeleteVertex(op.getVertex(r.i(0)));
    case ZV_COM_MOVE_VERTEX:
      return op.MoveVertex(op.getVertex(r.i(0)), r.v(redo ? 1 : 0));
    case ZV_COM_MAKE_EDGE1:
      return op.MakeEdge1(op.getVertex(r.i(0)), op.getVertex(r.i(1)), r.i(2), r.i(3), r.i(4)) !=
             nullptr;
    case ZV_COM_MAKE_EDGE2: {
      zv_Half* prev = op.getHalf(r.i(1));
      zv_Half* next = prev ? prev->getNext() : nullptr;
      return next && op.MakeEdge2(next->getVertex(), op.getVertex(r.i(0)), prev, next, r.b(0),
                                  r.b(1), r.i(2), r.i(3), r.i(4)) != nullptr;
    }
    case ZV_COM_MAKE_EDGE3: {
      zv_Half* prev1 = op.getHalf(r.i(0));
      zv_Half* prev2 = op.getHalf(r.i(1));
      zv_Half* next1 = prev1 ? prev1->getNext() : nullptr;
      zv_Half* next2 = prev2 ? prev2->getNext() : nullptr;
      return next1 && next2 &&
             op.MakeEdge3(next1->getVertex(), next2->getVertex(), prev1, next1, prev2, next2,
                          r.b(0), r.b(1), r.i(2), r.i(3), r.i(4)) != nullptr;
    }
    case ZV_COM_DELETE_EDGE1:
      return op.DeleteEdge1(op.getEdge(r.i(2)));
    case ZV_COM_DELETE_EDGE2:
      return op.DeleteEdge2(op.getHalf(r.i(3)));
    case ZV_COM_DELETE_EDGE3:
      return op.DeleteEdge3(op.getEdge(r.i(2)));
    case ZV_COM_MAKE_LOOP:
      return op.MakeLoop(op.getHalf(r.i(1)), r.i(0)) != nullptr;
    case ZV_COM_DELETE_LOOP:
      return op.DeleteLoop(op.getLoop(r.i(0)));
    case ZV_COM_SEPARATE_LOOP: {
      bool ok = true;
      zv_Half* newOne = optionalHalf(r.i(6), &ok);
      zv_Half* oldOne = optionalHalf(r.i(7), &ok);
      return ok && op.SeparateLoop(op.getHalf(r.i(0)), op.getHalf(r.i(1)), newOne, oldOne,
                                   r.b(0), r.b(1), r.i(2), r.i(3), r.i(4), r.i(5)) != nullptr;
    }
    case ZV_COM_UNITE_LOOP: {
      zv_Half* kept = op.getHalf(r.i(8));
      return kept && op.UniteLoop(op.getEdge(r.i(2)), kept);
    }
    case ZV_COM_SEPARATE_EDGE: {
      const zv_Vector position = r.v(0);
      return op.SeparateEdge(op.getEdge(r.i(0)), r.b(0), r.b(1), r.b(2), r.b(3), &position,
                             r.i(1), r.i(2), r.i(3), r.i(4)) != nullptr;
    }
    case ZV_COM_UNITE_EDGE:
      // A replayed merge takes back a split that succeeded, whatever the
      // loops beside it: the public loop-size rule does not apply.
      return op.UniteEdge(op.getVertex(r.i(1)), false);
    case ZV_COM_REVERSE_ALL_LOOPS:
      return op.ReverseAllLoops();
    default:
      return true;
  }
}

bool zv_Operation::UndoCommand(const zv_Command& command) {
  return runEdit(*this, inverseOf(command.getID()), Values(m_history, command), false);
}

bool zv_Operation::RedoCommand(const zv_Command& command) {
  return runEdit(*this, command.getID(), Values(m_history, command), true);
}

bool zv_Operation::undoHistory() {
  if (m_history.GetComIndex() < 0) return false;
  // Set directly: turning recording off through setHistoryMode would clear
  // the history being walked.
  const bool recording = m_historyMode;
  m_historyMode = false;
  bool ok = true;
  zv_Command command = m_history.GetCom();
  for (;;) {
    if (!UndoCommand(command)) {
      ok = false;  // the failed command stays done, matching the store
      break;
    }
    m_history.Undo();
    if (m_history.GetComIndex() < 0) break;
    command = m_history.GetCom();
    if (command.getMarkStatus()) break;
  }
  m_historyMode = recording;
  return ok;
}

bool zv_Operation::redoHistory() {
  if (!m_history.Redo()) return false;
  const bool recording = m_historyMode;
  m_historyMode = false;
  bool ok = true;
  for (;;) {
    const zv_Command command = m_history.GetCom();
    if (!RedoCommand(command)) {
      m_history.Undo();  // the failed command stays undone, matching the store
      ok = false;
      break;
    }
    if (command.getMarkStatus() || !m_history.Redo()) break;
  }
  m_historyMode = recording;
  return ok;
}
