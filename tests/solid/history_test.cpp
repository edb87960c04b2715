/*
 * Pins down how zv_History records commands and moves through them. A command is opened with an
 * id, filled by Push calls and closed; each value type has its own stack, shared by the commands,
 * and a command keeps its start index in each. Undo and Redo shift the current index without
 * touching the stacks, and the next Open cuts off whatever lies beyond that index. Pushes need an
 * open command, while reads, marks, Undo and Redo need a closed one. ReportCapture is used to
 * compare the error text of refused calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report_capture.h"
#include "solid/zv_History.h"

namespace {

// Records count commands with ids 1.., each carrying two ints (10i, 10i + 1).
void recordInts(zv_History& h, int count) {
  // In an empty history, command i lands at index i - 1 and its ints at 2(i - 1) and 2(i - 1) + 1:
  // three commands store 10, 11, 20, 21, 30, 31. A failing ASSERT leaves just this helper; the
  // calling test runs on.
  for (int i = 1; i <= count; ++i) {
    ASSERT_TRUE(h.Open(i));
    h.PushInt(10 * i);
    h.PushInt(10 * i + 1);
    ASSERT_TRUE(h.Close());
  }
}

}  // namespace

TEST(History, NewHistoryIsEmpty) {
  zvtest::ReportCapture reports;
  zv_History h;
  EXPECT_EQ(h.GetComIndex(), -1);
  // This is the one call here that reports, as the comparison at the end shows; the others fail
  // silently.
  zv_Command c = h.GetCom();
  EXPECT_EQ(c.getID(), -1);
  EXPECT_FALSE(h.Undo());
  EXPECT_FALSE(h.Redo());
  EXPECT_FALSE(h.GetMarkStatus());
  h.SetMark(true);  // nothing done: ignored without a report
  EXPECT_EQ(reports.text(), "zv_History::GetCom -- ErrorCode 2\nStack Empty Error.\n");
}

TEST(History, OpenAndCloseNest) {
  zv_History h;
  EXPECT_TRUE(h.Open(5));
  // The refused Open leaves command 5 open, so the next Close ends 5 and id 6 is not recorded.
  EXPECT_FALSE(h.Open(6));
  EXPECT_TRUE(h.Close());
  EXPECT_FALSE(h.Close());
  EXPECT_EQ(h.GetComIndex(), 0);
  EXPECT_EQ(h.GetCom().getID(), 5);
}

TEST(History, ValuesOfEachTypeReadBackAtTheirStarts) {
  zv_History h;
  ASSERT_TRUE(h.Open(1));
  h.PushVec(zv_Vector(1, 2, 3));
  h.PushInt(7);
  h.PushVec(zv_Vector(4, 5, 6));
  h.PushBool(false);
  h.PushBool(true);
  h.PushDouble(2.5);
  h.PushStr("one");
  ASSERT_TRUE(h.Close());
  ASSERT_TRUE(h.Open(2));
  h.PushInt(8);
  h.PushVec(zv_Vector(7, 8, 9));
  ASSERT_TRUE(h.Close());

  zv_Command first = h.GetCom(0);
  EXPECT_EQ(first.getIntIndex(), 0);
  // The two vectors sit at 0 and 1 although an int was pushed between them, because the index
  // counts vectors alone.
  EXPECT_EQ(h.GetVec(first.getVecIndex() + 1), zv_Vector(4, 5, 6));
  EXPECT_FALSE(h.GetBool(first.getBoolIndex()));
  EXPECT_TRUE(h.GetBool(first.getBoolIndex() + 1));
  EXPECT_EQ(h.GetDouble(first.getDoubleIndex()), 2.5);
  EXPECT_EQ(h.GetStr(first.getStrIndex()), "one");

  zv_Command second = h.GetCom();
  EXPECT_EQ(second.getID(), 2);
  // The starts equal what the first command pushed of each type: one int, two vectors, two bools,
  // one double. The double start is 1 although this command has no double, so a start index does
  // not prove that a value is there.
  EXPECT_EQ(second.getIntIndex(), 1);
  EXPECT_EQ(second.getVecIndex(), 2);
  EXPECT_EQ(second.getBoolIndex(), 2);
  EXPECT_EQ(second.getDoubleIndex(), 1);
  EXPECT_EQ(h.GetInt(second.getIntIndex()), 8);
  EXPECT_EQ(h.GetVec(second.getVecIndex()), zv_Vector(7, 8, 9));
}

TEST(History, UndoRedoMoveOnlyTheIndex) {
  zv_History h;
  recordInts(h, 3);
  EXPECT_TRUE(h.Undo());
  EXPECT_EQ(h.GetComIndex(), 1);
  EXPECT_TRUE(h.Redo());
  EXPECT_EQ(h.GetComIndex(), 2);
  EXPECT_FALSE(h.Redo());

  // Counts beyond the ends are cut to them and still return true: from index 2, Undo(10) stops at
  // -1 and Redo(10) returns to 2. The single-step Redo above returns false at the end instead.
  EXPECT_TRUE(h.Undo(10));
  EXPECT_EQ(h.GetComIndex(), -1);
  EXPECT_TRUE(h.Undo(0));
  EXPECT_TRUE(h.Redo(10));
  EXPECT_EQ(h.GetComIndex(), 2);
  EXPECT_TRUE(h.Undo(2));
  EXPECT_EQ(h.GetComIndex(), 0);
  EXPECT_TRUE(h.Redo(1));
  EXPECT_EQ(h.GetComIndex(), 1);
  // The values of undone commands stay until the next Open.
  EXPECT_EQ(h.GetInt(5), 31);
}

TEST(History, NegativeCountsAreRefused) {
  zv_History h;
  recordInts(h, 2);
  EXPECT_FALSE(h.Redo(-5));
  EXPECT_FALSE(h.Undo(-5));
  EXPECT_EQ(h.GetComIndex(), 1);
  EXPECT_EQ(h.GetCom().getID(), 2);
}

TEST(History, OpenAfterUndoDropsTheUndoneCommands) {
  zv_History h;
  recordInts(h, 3);
  ASSERT_TRUE(h.Undo());
  h.SetMark(true);  // marks command 1, which is about to be dropped
  ASSERT_TRUE(h.Undo());
  // Index 0 is current, so this Open removes the commands at 1 and 2 with their ints at 2 to 5.
  // The new command takes slot 1 and its int slot 2, behind 10 and 11.
  ASSERT_TRUE(h.Open(9));
  h.PushInt(99);
  ASSERT_TRUE(h.Close());

  EXPECT_EQ(h.GetComIndex(), 1);
  zv_Command c = h.GetCom();
  EXPECT_EQ(c.getID(), 9);
  EXPECT_EQ(c.getIntIndex(), 2);
  // The dropped command in slot 1 was marked; its successor must start unmarked.
  EXPECT_FALSE(c.getMarkStatus());
  EXPECT_EQ(h.GetInt(2), 99);
  EXPECT_FALSE(h.Redo());

  zvtest::ReportCapture reports;
  EXPECT_EQ(h.GetInt(3), -1);  // the dropped ints are gone
  EXPECT_NE(reports.text().find("Stack OverFlow Error."), std::string::npos);
}

TEST(History, MarksBelongToTheCurrentCommand) {
  zv_History h;
  recordInts(h, 2);
  h.SetMark(true);
  EXPECT_TRUE(h.GetMarkStatus());
  EXPECT_TRUE(h.GetCom(1).getMarkStatus());
  EXPECT_FALSE(h.GetCom(0).getMarkStatus());
  ASSERT_TRUE(h.Undo());
  EXPECT_FALSE(h.GetMarkStatus());
  h.SetMark(true);
  h.SetMark(false);
  EXPECT_FALSE(h.GetMarkStatus());
}

TEST(History, ErrorsReportTheirCodesAndNeutralValues) {
  zv_History h;
  recordInts(h, 2);
  ASSERT_TRUE(h.Undo());  // index 0; command 1 is undone

  struct Case {
    const char* name;
    std::function<bool()> call;  // true when the neutral value came back
    std::string report;
  };
  const std::string open = "Command Open Error.";
  const std::string over = "Stack OverFlow Error.";
  // Four ints are stored, so index 4 is the first out of range. Value reads are bounded by the
  // stack, but GetCom by the current index: command 1 still exists and is refused because it is
  // undone. GetBool's neutral value is true, so the result alone cannot tell a failed read from a
  // stored true.
  std::vector<Case> closed = {
      {"GetInt past the end", [&] { return h.GetInt(4) == -1; }, "GetInt -- ErrorCode 2\n" + over},
      {"GetInt below 0", [&] { return h.GetInt(-1) == -1; }, "GetInt -- ErrorCode 2\n" + over},
      {"GetBool", [&] { return h.GetBool(0); }, "GetBool -- ErrorCode 2\n" + over},
      {"GetVec", [&] { return h.GetVec(0) == zv_Vector(); }, "GetVec -- ErrorCode 2\n" + over},
      {"GetDouble", [&] { return h.GetDouble(0) == 0.0; }, "GetDouble -- ErrorCode 2\n" + over},
      {"GetStr", [&] { return h.GetStr(0).empty(); }, "GetStr -- ErrorCode 2\n" + over},
      {"GetCom undone", [&] { return h.GetCom(1).getID() == -1; },
       "GetCom -- ErrorCode 4\n" + over},
      {"GetCom negative", [&] { return h.GetCom(-1).getID() == -1; },
       "GetCom -- ErrorCode 4\n" + over},
  };
  for (auto& c : closed) {
    zvtest::ReportCapture reports;
    EXPECT_TRUE(c.call()) << c.name;
    EXPECT_EQ(reports.text(), "zv_History::" + c.report + "\n") << c.name;
  }

  ASSERT_TRUE(h.Open(3));
  // The overloads taking an argument report other codes: GetCom 3 instead of 1, Undo and Redo 2
  // instead of 1. Each call must leave the command open, since the next case relies on it.
  std::vector<Case> opened = {
      {"GetComIndex", [&] { return h.GetComIndex() == -1; }, "GetComIndex -- ErrorCode 1\n" + open},
      {"GetCom", [&] { return h.GetCom().getID() == -1; }, "GetCom -- ErrorCode 1\n" + open},
      {"GetCom index", [&] { return h.GetCom(0).getID() == -1; }, "GetCom -- ErrorCode 3\n" + open},
      {"GetInt", [&] { return h.GetInt(0) == -1; }, "GetInt -- ErrorCode 1\n" + open},
      {"GetBool", [&] { return h.GetBool(0); }, "GetBool -- ErrorCode 1\n" + open},
      {"GetVec", [&] { return h.GetVec(0) == zv_Vector(); }, "GetVec -- ErrorCode 1\n" + open},
      {"GetDouble", [&] { return h.GetDouble(0) == 0.0; }, "GetDouble -- ErrorCode 1\n" + open},
      {"GetStr", [&] { return h.GetStr(0).empty(); }, "GetStr -- ErrorCode 1\n" + open},
      {"GetMarkStatus", [&] { return !h.GetMarkStatus(); },
       "GetMarkStatus -- ErrorCode 1\n" + open},
      {"SetMark", [&] { h.SetMark(true); return true; }, "SetMark -- ErrorCode 1\n" + open},
      {"Undo", [&] { return !h.Undo(); }, "Undo -- ErrorCode 1\n" + open},
      {"Redo", [&] { return !h.Redo(); }, "Redo -- ErrorCode 1\n" + open},
      {"Undo count", [&] { return !h.Undo(1); }, "Undo -- ErrorCode 2\n" + open},
      {"Redo count", [&] { return !h.Redo(1); }, "Redo -- ErrorCode 2\n" + open},
  };
  for (auto& c : opened) {
    zvtest::ReportCapture reports;
    EXPECT_TRUE(c.call()) << c.name;
    EXPECT_EQ(reports.text(), "zv_History::" + c.report + "\n") << c.name;
  }
  // Opening command 3 dropped the undone one, so it sits at index 1. It is unmarked because the
  // refused SetMark changed nothing.
  ASSERT_TRUE(h.Close());
  EXPECT_EQ(h.GetComIndex(), 1);
  EXPECT_FALSE(h.GetMarkStatus());
}

TEST(History, PushesWhileClosedAreRefused) {
  zv_History h;
  zvtest::ReportCapture reports;
  h.PushInt(1);
  h.PushBool(true);
  h.PushVec(zv_Vector(1, 1, 1));
  h.PushDouble(1.0);
  h.PushStr("x");
  EXPECT_EQ(reports.text(),
            "zv_History::PushInt -- ErrorCode 1\nCommand Open Error.\n"
            "zv_History::PushBool -- ErrorCode 1\nCommand Open Error.\n"
            "zv_History::PushVec -- ErrorCode 1\nCommand Open Error.\n"
            "zv_History::PushDouble -- ErrorCode 1\nCommand Open Error.\n"
            "zv_History::PushStr -- ErrorCode 1\nCommand Open Error.\n");
  // A whole command is recorded to show that the refused pushes were not kept back for it.
  ASSERT_TRUE(h.Open(1));
  ASSERT_TRUE(h.Close());
  EXPECT_EQ(h.GetInt(0), -1);  // nothing was stored
}

TEST(History, ClearReturnsToTheStartState) {
  zv_History h;
  recordInts(h, 2);
  ASSERT_TRUE(h.Open(3));
  // Clear must both end the open command and empty the stacks: the next command's ints start at 0,
  // not at 4.
  h.Clear();
  EXPECT_EQ(h.GetComIndex(), -1);
  EXPECT_TRUE(h.Open(4));  // not open any more
  EXPECT_TRUE(h.Close());
  EXPECT_EQ(h.GetCom().getIntIndex(), 0);
}

TEST(History, PrintListsTheDoneCommands) {
  zv_History h;
  {
    zvtest::ReportCapture reports;
    h.Print();
    EXPECT_EQ(reports.text(), "");
  }
  ASSERT_TRUE(h.Open(4));
  h.PushBool(true);
  h.PushBool(false);
  h.PushInt(3);
  h.PushInt(-2);
  h.PushVec(zv_Vector(1, 0.5, -2));
  h.PushDouble(0.25);
  h.PushStr("ab");
  h.PushStr("c");
  ASSERT_TRUE(h.Close());
  ASSERT_TRUE(h.Open(6));
  h.PushInt(8);
  ASSERT_TRUE(h.Close());

  {
    zvtest::ReportCapture reports;
    // The 8 follows 3 and -2 on the same stack yet prints under Com[1], so a command's values end
    // where the next one's begin.
    h.Print();
    EXPECT_EQ(reports.text(),
              "Com[0] (4) = \n"
              "\tBool = (t, f)\n"
              "\tInt = (3, -2)\n"
              "\tVec = ((1, 0.5, -2));\n"
              "\tdouble = (0.250000);\n"
              "\tString = (ab, c);\n"
              "Com[1] (6) = \n"
              "\tBool = ()\n"
              "\tInt = (8)\n"
              "\tVec = ();\n"
              "\tdouble = ();\n"
              "\tString = ();\n");
  }
  ASSERT_TRUE(h.Undo());
  {
    zvtest::ReportCapture reports;
    h.Print();  // only the done command
    EXPECT_EQ(reports.text().find("Com[1]"), std::string::npos);
  }
  zvtest::ReportCapture reports;
  // Undone elements are counted too: two commands, and the ints 3, -2 and 8.
  h.PrintSize();
  EXPECT_EQ(reports.text(), "ComSize = 2\nboolSize = 2\nintSize = 3\nvecSize = 1\n");
}
