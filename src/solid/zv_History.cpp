/*
 * Records edits as commands over five shared value stacks and moves one index, m_current, to undo
 * and redo them. Open starts a command, the pushes append its values and Close ends it; reading,
 * marking and stepping are refused in between. A command stores only where its values start; they
 * end where the next command's start. Undo and Redo leave the values alone, so undone commands
 * stay until Open or Clear removes them.
 */
#include "solid/zv_History.h"

#include "base/zv_ErrorQueue.h"

namespace {

const char* const kClass = "zv_History";
const char* const kOpenError = "Command Open Error.";
const char* const kOverflowError = "Stack OverFlow Error.";

// What the getters hand back on errors; shared by every history.
const zv_Command g_emptyCommand;
const zv_Vector g_zeroVector;
const std::string g_emptyString;

// Cuts a stack back to a command's start index.
template <typename T>
void cutTo(std::vector<T>& stack, int start) {
  // Only shrinks the stack: a start equal to its size means the dropped commands pushed nothing of
  // this type.
  if (start >= 0 && static_cast<size_t>(start) < stack.size()) stack.resize(start);
}

// One line of a command's values of one type: from its start index up to
// the next command's start, or to the stack's end for the last command.
template <typename T, typename Format>
void printValues(const std::vector<T>& stack, int start, int nextStart, bool last,
                 const char* head, const char* tail, Format format) {
  // With starts 2 and 5 this prints values 2, 3 and 4; equal starts print an empty pair of
  // brackets.
  size_t end = last ? stack.size() : static_cast<size_t>(nextStart);
  if (end > stack.size()) end = stack.size();
  std::string line = head;
  for (size_t k = static_cast<size_t>(start); k < end; ++k) {
    if (k > static_cast<size_t>(start)) line += ", ";
    line += format(stack[k]);
  }
  zv_ReportMessage(line + tail);
}

}  // namespace

// With commands 0 to 2 and two undone, m_current goes from 0 to 1. Command 1 is the first dropped:
// its start indexes cut the five stacks, which also removes the values of command 2, and the list
// shrinks to one before the new command lands at index 1.
bool zv_History::Open(int comID) {
  if (m_open) return false;
  ++m_current;
  m_open = true;
  if (static_cast<size_t>(m_current) < m_commands.size()) {
    // A reference into m_commands, so the stacks are cut before the resize ends its life.
    const zv_Command& dropped = m_commands[m_current];
    cutTo(m_bools, dropped.getBoolIndex());
    cutTo(m_ints, dropped.getIntIndex());
    cutTo(m_vectors, dropped.getVecIndex());
    cutTo(m_doubles, dropped.getDoubleIndex());
    cutTo(m_strings, dropped.getStrIndex());
    m_commands.resize(m_current);
  }
  zv_Command command(comID);
  command.setBoolIndex(static_cast<int>(m_bools.size()));
  command.setIntIndex(static_cast<int>(m_ints.size()));
  command.setVecIndex(static_cast<int>(m_vectors.size()));
  command.setDoubleIndex(static_cast<int>(m_doubles.size()));
  command.setStrIndex(static_cast<int>(m_strings.size()));
  m_commands.push_back(command);
  return true;
}

bool zv_History::Close() {
  if (!m_open) return false;
  m_open = false;
  return true;
}

void zv_History::PushBool(bool value) {
  if (CanPush("PushBool")) m_bools.push_back(value ? 1 : 0);
}

void zv_History::PushInt(int value) {
  if (CanPush("PushInt")) m_ints.push_back(value);
}

void zv_History::PushVec(const zv_Vector& value) {
  if (CanPush("PushVec")) m_vectors.push_back(value);
}

void zv_History::PushDouble(double value) {
  if (CanPush("PushDouble")) m_doubles.push_back(value);
}

void zv_History::PushStr(const std::string& value) {
  if (CanPush("PushStr")) m_strings.push_back(value);
}

// A value pushed between commands would fall into the range of the last recorded one, so it is
// dropped.
bool zv_History::CanPush(const char* func) const {
  if (!m_open) zv_ReportError(kClass, func, 1, kOpenError);
  return m_open;
}

int zv_History::GetComIndex() const {
  if (m_open) {
    zv_ReportError(kClass, "GetComIndex", 1, kOpenError);
    return -1;
  }
  return m_current;
}

zv_Command zv_History::GetCom() const {
  if (m_open) {
    zv_ReportError(kClass, "GetCom", 1, kOpenError);
    return g_emptyCommand;
  }
  if (m_current < 0) {
    zv_ReportError(kClass, "GetCom", 2, "Stack Empty Error.");
    return g_emptyCommand;
  }
  return m_commands[m_current];
}

zv_Command zv_History::GetCom(int index) const {
  if (m_open) {
    zv_ReportError(kClass, "GetCom", 3, kOpenError);
    return g_emptyCommand;
  }
  // Undone commands are still in the list but lie above m_current, so they are refused like an
  // index past the end.
  if (m_current < 0 || index > m_current || index < 0) {
    zv_ReportError(kClass, "GetCom", 4, kOverflowError);
    return g_emptyCommand;
  }
  return m_commands[index];
}

// A refused read gives true, the same as a stored true; the error report is what tells them apart.
bool zv_History::GetBool(int index) const {
  return !CanRead(m_bools.size(), index, "GetBool") || m_bools[index] != 0;
}

int zv_History::GetInt(int index) const {
  return CanRead(m_ints.size(), index, "GetInt") ? m_ints[index] : -1;
}

zv_Vector zv_History::GetVec(int index) const {
  return CanRead(m_vectors.size(), index, "GetVec") ? m_vectors[index] : g_zeroVector;
}

double zv_History::GetDouble(int index) const {
  return CanRead(m_doubles.size(), index, "GetDouble") ? m_doubles[index] : 0.0;
}

std::string zv_History::GetStr(int index) const {
  return CanRead(m_strings.size(), index, "GetStr") ? m_strings[index] : g_emptyString;
}

// The index counts from the bottom of the stack, so a caller adds its offset to the command's
// start: the second int of a command starting at 4 is index 5. Values of undone commands can still
// be read.
bool zv_History::CanRead(size_t stackSize, int index, const char* func) const {
  if (m_open) {
    zv_ReportError(kClass, func, 1, kOpenError);
    return false;
  }
  if (index < 0 || static_cast<size_t>(index) >= stackSize) {
    zv_ReportError(kClass, func, 2, kOverflowError);
    return false;
  }
  return true;
}

void zv_History::SetMark(bool mark) {
  if (m_open) return zv_ReportError(kClass, "SetMark", 1, kOpenError);
  if (m_current < 0) return;
  m_commands[m_current].setMarkStatus(mark);
}

bool zv_History::GetMarkStatus() const {
  if (m_open) {
    zv_ReportError(kClass, "GetMarkStatus", 1, kOpenError);
    return false;
  }
  if (m_current < 0) return false;
  return m_commands[m_current].getMarkStatus();
}

// Afterwards GetCom gives the command before, so the values to reverse are looked up first.
bool zv_History::Undo() {
  if (m_open) {
    zv_ReportError(kClass, "Undo", 1, kOpenError);
    return false;
  }
  if (m_current < 0) return false;
  --m_current;
  return true;
}

// A negative count would step the index past the recorded commands, so it is
// refused rather than taken as a step the other way.
bool zv_History::Undo(int count) {
  if (m_open) {
    zv_ReportError(kClass, "Undo", 2, kOpenError);
    return false;
  }
  if (count < 0) return false;
  // There are m_current + 1 commands done. With m_current 4, a count of 2 gives 2, and 5 or more
  // ends at -1.
  m_current = count > m_current + 1 ? -1 : m_current - count;
  return true;
}

bool zv_History::Redo() {
  if (m_open) {
    zv_ReportError(kClass, "Redo", 1, kOpenError);
    return false;
  }
  // One is added before the cast, so -1 becomes 0 and not a huge unsigned value.
  if (static_cast<size_t>(m_current + 1) >= m_commands.size()) return false;
  ++m_current;
  return true;
}

bool zv_History::Redo(int count) {
  if (m_open) {
    zv_ReportError(kClass, "Redo", 2, kOpenError);
    return false;
  }
  if (count < 0) return false;
  const int last = static_cast<int>(m_commands.size()) - 1;
  // Compared with the steps left, so a large count cannot overflow the sum: with last 6 and
  // m_current 2, a count of 3 gives 5 and 10 gives 6.
  m_current = count > last - m_current ? last : m_current + count;
  return true;
}

void zv_History::Clear() {
  m_commands.clear();
  m_bools.clear();
  m_ints.clear();
  m_vectors.clear();
  m_doubles.clear();
  m_strings.clear();
  m_current = -1;
  m_open = false;
}

void zv_History::Print() const {
  if (m_current < 0) return;
  for (int i = 0; i <= m_current; ++i) {
    const zv_Command& command = m_commands[i];
    // This looks at the whole list, not at m_current: an undone command after the last done one
    // still marks where its values end.
    const bool last = static_cast<size_t>(i + 1) == m_commands.size();
    const zv_Command& next = last ? command : m_commands[i + 1];
    zv_ReportPrintf("Com[%d] (%d) = ", i, command.getID());

    printValues(m_bools, command.getBoolIndex(), next.getBoolIndex(), last, "\tBool = (", ")",
                [](unsigned char b) { return std::string(b ? "t" : "f"); });
    printValues(m_ints, command.getIntIndex(), next.getIntIndex(), last, "\tInt = (", ")",
                [](int n) { return zv_StrPrintf("%d", n); });
    printValues(m_vectors, command.getVecIndex(), next.getVecIndex(), last, "\tVec = (", ");",
                [](const zv_Vector& v) { return zv_StrPrintf("(%g, %g, %g)", v.x, v.y, v.z); });
    printValues(m_doubles, command.getDoubleIndex(), next.getDoubleIndex(), last,
                "\tdouble = (", ");", [](double d) { return zv_StrPrintf("%f", d); });
    printValues(m_strings, command.getStrIndex(), next.getStrIndex(), last, "\tString = (",
                ");", [](const std::string& text) { return text; });
  }
}

// Undone commands and their values are counted too.
void zv_History::PrintSize() const {
  zv_ReportPrintf("ComSize = %d", static_cast<int>(m_commands.size()));
  zv_ReportPrintf("boolSize = %d", static_cast<int>(m_bools.size()));
  zv_ReportPrintf("intSize = %d", static_cast<int>(m_ints.size()));
  zv_ReportPrintf("vecSize = %d", static_cast<int>(m_vectors.size()));
}
