// zv_History: the undo record store of a half-edge solid. Each recorded edit
// is one zv_Command holding its caller-chosen id and, per value type, where
// its values begin in the shared stacks. The history knows nothing about
// what the values mean.
#ifndef ZV_HISTORY_H
#define ZV_HISTORY_H

#include <cstddef>
#include <string>
#include <vector>

#include "math/zv_Vector.h"

class zv_Command {
public:
  explicit zv_Command(int id = -1) : m_id(id) {}
  virtual ~zv_Command() = default;
  zv_Command(const zv_Command&) = default;
  zv_Command& operator=(const zv_Command&) = default;

  void setID(int id) { m_id = id; }
  int getID() const { return m_id; }
  void setBoolIndex(int index) { m_boolIndex = index; }
  int getBoolIndex() const { return m_boolIndex; }
  void setIntIndex(int index) { m_intIndex = index; }
  int getIntIndex() const { return m_intIndex; }
  void setVecIndex(int index) { m_vecIndex = index; }
  int getVecIndex() const { return m_vecIndex; }
  void setDoubleIndex(int index) { m_doubleIndex = index; }
  int getDoubleIndex() const { return m_doubleIndex; }
  void setStrIndex(int index) { m_strIndex = index; }
  int getStrIndex() const { return m_strIndex; }
  void setMarkStatus(bool mark) { m_mark = mark; }
  bool getMarkStatus() const { return m_mark; }

private:
  int m_id;
  int m_boolIndex = 0;
  int m_intIndex = 0;
  int m_vecIndex = 0;
  int m_doubleIndex = 0;
  int m_strIndex = 0;
  bool m_mark = false;
};

class zv_History {
public:
  zv_History() = default;
  virtual ~zv_History() = default;

  // Starts a command after the current one, dropping every undone command.
  // False while a command is open.
  bool Open(int comID);
  bool Close();

  // Append a value to the open command; refused (and reported) when closed.
  void PushBool(bool value);
  void PushInt(int value);
  void PushVec(const zv_Vector& value);
  void PushDouble(double value);
  void PushStr(const std::string& value);

  // The index of the last done command, -1 when none.
  int GetComIndex() const;
  zv_Command GetCom() const;
  // A done command (index 0 .. current index).
  zv_Command GetCom(int index) const;

  // Values by their position in the stack of their type.
  bool GetBool(int index) const;
  int GetInt(int index) const;
  zv_Vector GetVec(int index) const;
  double GetDouble(int index) const;
  std::string GetStr(int index) const;

  void SetMark(bool mark);
  bool GetMarkStatus() const;

  bool Undo();
  bool Undo(int count);
  bool Redo();
  bool Redo(int count);

  void Clear();
  void Print() const;
  void PrintSize() const;

private:
  // Whether a value may be pushed or read now; reports why not.
  bool CanPush(const char* func) const;
  bool CanRead(size_t stackSize, int index, const char* func) const;

  std::vector<zv_Command> m_commands;
  std::vector<unsigned char> m_bools;
  std::vector<int> m_ints;
  std::vector<zv_Vector> m_vectors;
  std::vector<double> m_doubles;
  std::vector<std::string> m_strings;
  int m_current = -1;
  bool m_open = false;
};

#endif
