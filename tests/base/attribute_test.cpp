/*
 * Tests a store of attributes made of six separate tables, one for each pairing of an int or
 * string key with an int, double or string value. The store starts without data; the first set
 * creates the data object, and a table appears only when a key is accepted into it. Setters tell
 * by their result whether a key was replaced, and report a refused key through the error report
 * that the tests capture. Deleting frees a slot for reuse instead of shrinking the table, and
 * copies share nothing.
 */
#include <gtest/gtest.h>

#include "report_capture.h"
#include "base/zv_Attribute.h"

namespace {

// Gives the complete text expected for one refused key. Tests compare it with everything captured,
// so an additional or differently worded report fails too.
std::string keyError(const char* operation) {
  return zvtest::fullReport("zv_Attribute", operation, 1, "Key Value Error.");
}

}  // namespace

TEST(Attribute, NoDataUntilTheFirstSet) {
  zv_Attribute a;
  EXPECT_FALSE(a.hasAttributeData());
  EXPECT_EQ(a.getAttrII(1), 0);
  EXPECT_EQ(a.getAttrID(1), 0.0);
  EXPECT_EQ(a.getAttrIS(1), "");
  EXPECT_EQ(a.getAttrSI("k"), 0);
  EXPECT_EQ(a.getAttrSD("k"), 0.0);
  EXPECT_EQ(a.getAttrSS("k"), "");
  EXPECT_FALSE(a.existAttrII(1) || a.existAttrID(1) || a.existAttrIS(1));
  EXPECT_FALSE(a.existAttrSI("k") || a.existAttrSD("k") || a.existAttrSS("k"));
  EXPECT_FALSE(a.deleteAttrII(1) || a.deleteAttrID(1) || a.deleteAttrIS(1));
  EXPECT_FALSE(a.deleteAttrSI("k") || a.deleteAttrSD("k") || a.deleteAttrSS("k"));
  // The reads, deletes and this clear all run on a store without data. The check after them shows
  // that none of them created it; only a set does.
  a.clearAttribute();
  EXPECT_FALSE(a.hasAttributeData());
}

// Each table through the same sequence: a new key returns false, replacing
// it returns true, delete frees it, absent keys give the empty value.
TEST(Attribute, SetGetExistDeletePerTable) {
  // The six method families differ in key and value types, so each case wraps them in lambdas
  // without captures, which convert to these plain function pointers. One sequence of checks can
  // then serve all tables.
  struct Case {
    const char* name;
    bool (*setFirst)(zv_Attribute&);
    bool (*setSecond)(zv_Attribute&);
    bool (*isSecond)(const zv_Attribute&);
    bool (*isEmptyValue)(const zv_Attribute&);
    bool (*exist)(const zv_Attribute&);
    bool (*erase)(zv_Attribute&);
  };
  // The keys include edge values that must be accepted: 0 is the lowest valid int key, as -1 is
  // refused, and a single space is an ordinary string key.
  const Case cases[] = {
      {"II", [](zv_Attribute& a) { return a.setAttrII(5, 10); },
       [](zv_Attribute& a) { return a.setAttrII(5, 20); },
       [](const zv_Attribute& a) { return a.getAttrII(5) == 20; },
       [](const zv_Attribute& a) { return a.getAttrII(5) == 0; },
       [](const zv_Attribute& a) { return a.existAttrII(5); },
       [](zv_Attribute& a) { return a.deleteAttrII(5); }},
      {"ID", [](zv_Attribute& a) { return a.setAttrID(0, 1.5); },
       [](zv_Attribute& a) { return a.setAttrID(0, -2.25); },
       [](const zv_Attribute& a) { return a.getAttrID(0) == -2.25; },
       [](const zv_Attribute& a) { return a.getAttrID(0) == 0.0; },
       [](const zv_Attribute& a) { return a.existAttrID(0); },
       [](zv_Attribute& a) { return a.deleteAttrID(0); }},
      {"IS", [](zv_Attribute& a) { return a.setAttrIS(3, "one"); },
       [](zv_Attribute& a) { return a.setAttrIS(3, "two"); },
       [](const zv_Attribute& a) { return a.getAttrIS(3) == "two"; },
       [](const zv_Attribute& a) { return a.getAttrIS(3).empty(); },
       [](const zv_Attribute& a) { return a.existAttrIS(3); },
       [](zv_Attribute& a) { return a.deleteAttrIS(3); }},
      {"SI", [](zv_Attribute& a) { return a.setAttrSI("k", 1); },
       [](zv_Attribute& a) { return a.setAttrSI("k", 2); },
       [](const zv_Attribute& a) { return a.getAttrSI("k") == 2; },
       [](const zv_Attribute& a) { return a.getAttrSI("k") == 0; },
       [](const zv_Attribute& a) { return a.existAttrSI("k"); },
       [](zv_Attribute& a) { return a.deleteAttrSI("k"); }},
      {"SD", [](zv_Attribute& a) { return a.setAttrSD(" ", 1.0); },
       [](zv_Attribute& a) { return a.setAttrSD(" ", 3.5); },
       [](const zv_Attribute& a) { return a.getAttrSD(" ") == 3.5; },
       [](const zv_Attribute& a) { return a.getAttrSD(" ") == 0.0; },
       [](const zv_Attribute& a) { return a.existAttrSD(" "); },
       [](zv_Attribute& a) { return a.deleteAttrSD(" "); }},
      {"SS", [](zv_Attribute& a) { return a.setAttrSS("name", "a"); },
       [](zv_Attribute& a) { return a.setAttrSS("name", "b"); },
       [](const zv_Attribute& a) { return a.getAttrSS("name") == "b"; },
       [](const zv_Attribute& a) { return a.getAttrSS("name").empty(); },
       [](const zv_Attribute& a) { return a.existAttrSS("name"); },
       [](zv_Attribute& a) { return a.deleteAttrSS("name"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Attribute a;
    // Created anew for each case, so a report is blamed on the table that caused it.
    zvtest::ReportCapture reports;
    EXPECT_FALSE(c.setFirst(a));
    EXPECT_TRUE(a.hasAttributeData());
    EXPECT_TRUE(c.exist(a));
    EXPECT_TRUE(c.setSecond(a));
    EXPECT_TRUE(c.isSecond(a));
    EXPECT_TRUE(c.erase(a));
    EXPECT_FALSE(c.exist(a));
    EXPECT_TRUE(c.isEmptyValue(a));
    // Deleting a key that is gone returns false and is not an error: the capture must still be
    // empty at the end.
    EXPECT_FALSE(c.erase(a));
    EXPECT_FALSE(c.setFirst(a));  // new again after the delete
    EXPECT_EQ(reports.text(), "");
  }
}

TEST(Attribute, RefusedKeysReportAndStoreNothing) {
  struct Case {
    const char* operation;
    bool (*set)(zv_Attribute&);
  };
  const Case cases[] = {
      {"setAttrII", [](zv_Attribute& a) { return a.setAttrII(-1, 4); }},
      {"setAttrID", [](zv_Attribute& a) { return a.setAttrID(-7, 1.0); }},
      {"setAttrIS", [](zv_Attribute& a) { return a.setAttrIS(-2, "x"); }},
      {"setAttrSI", [](zv_Attribute& a) { return a.setAttrSI("", 1); }},
      {"setAttrSD", [](zv_Attribute& a) { return a.setAttrSD("", 1.0); }},
      {"setAttrSS", [](zv_Attribute& a) { return a.setAttrSS("", "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    zv_Attribute a;
    zvtest::ReportCapture reports;
    // False alone does not reveal a refusal, because a set of a new key returns false as well. The
    // report is what tells the two apart.
    EXPECT_FALSE(c.set(a));
    EXPECT_EQ(reports.text(), keyError(c.operation));
    // Even a refused set creates the data, but no table.
    ASSERT_TRUE(a.hasAttributeData());
    // The object is looked at directly because the getters give the same empty value for a missing
    // table as for a missing key.
    const zv_Attribute_Data* d = a.getAttributeData();
    EXPECT_FALSE(d->getTableII().isPresent() || d->getTableID().isPresent() ||
                 d->getTableIS().isPresent() || d->getTableSI().isPresent() ||
                 d->getTableSD().isPresent() || d->getTableSS().isPresent());
  }
}

TEST(Attribute, FreedSlotIsReusedByTheNextNewKey) {
  zv_Attribute a;
  a.setAttrII(1, 10);
  a.setAttrII(2, 20);
  a.setAttrII(3, 30);
  EXPECT_TRUE(a.deleteAttrII(2));
  // Keys 1, 2 and 3 sit in slots 0, 1 and 2. Deleting key 2 frees slot 1 but leaves the count at
  // 3, so the other keys keep their positions.
  EXPECT_EQ(a.getAttributeData()->getTableII().getSlotCount(), 3);
  EXPECT_FALSE(a.setAttrII(7, 70));
  const zv_AttributeTable<int, int>& t = a.getAttributeData()->getTableII();
  EXPECT_EQ(t.getSlotCount(), 3);
  // find returns the slot index, not the value: key 7 went into slot 1, which key 2 had left, and
  // the table did not grow.
  EXPECT_EQ(t.find(7), 1);
  EXPECT_EQ(a.getAttrII(1), 10);
  EXPECT_EQ(a.getAttrII(3), 30);
  EXPECT_EQ(a.getAttrII(7), 70);

  a.setAttrSS("a", "1");
  a.setAttrSS("b", "2");
  a.deleteAttrSS("a");
  a.setAttrSS("c", "3");
  // The string table follows the same rule: "c" takes slot 0 from "a", and the count stays at 2.
  EXPECT_EQ(a.getAttributeData()->getTableSS().find("c"), 0);
  EXPECT_EQ(a.getAttributeData()->getTableSS().getSlotCount(), 2);
}

// The free markers are never found as keys.
TEST(Attribute, FreeMarkersAreNotKeys) {
  zv_Attribute a;
  // A set and a delete come first so that the table holds a freed slot. On an empty table the
  // lookups below would fail anyway and prove nothing about the marker.
  a.setAttrII(4, 1);
  a.deleteAttrII(4);
  a.setAttrSS("x", "y");
  a.deleteAttrSS("x");
  EXPECT_FALSE(a.existAttrII(-1));
  EXPECT_EQ(a.getAttrII(-1), 0);
  EXPECT_FALSE(a.deleteAttrII(-1));
  EXPECT_FALSE(a.existAttrSS(""));
  EXPECT_EQ(a.getAttrSS(""), "");
  EXPECT_FALSE(a.deleteAttrSS(""));
}

TEST(Attribute, TablesAreIndependent) {
  zv_Attribute a;
  // The number 3 is used as a key in several tables, and each set returns false because the key is
  // new to that table, whatever the others hold.
  EXPECT_FALSE(a.setAttrII(3, 33));
  EXPECT_FALSE(a.setAttrIS(3, "three"));
  EXPECT_FALSE(a.setAttrID(3, 3.5));
  EXPECT_FALSE(a.setAttrSI("3", 3));
  EXPECT_EQ(a.getAttrII(3), 33);
  EXPECT_EQ(a.getAttrIS(3), "three");
  EXPECT_EQ(a.getAttrID(3), 3.5);
  EXPECT_TRUE(a.deleteAttrIS(3));
  EXPECT_TRUE(a.existAttrII(3));
  EXPECT_EQ(a.getAttrSI("3"), 3);
  // A key in one string table does not make it exist in another.
  EXPECT_FALSE(a.existAttrSD("3"));
}

TEST(Attribute, ClearKeepsTheDataButDropsEveryTable) {
  zv_Attribute a;
  a.setAttrII(1, 1);
  a.setAttrSD("d", 2.0);
  a.setAttrSS("s", "t");
  a.clearAttribute();
  ASSERT_TRUE(a.hasAttributeData());
  EXPECT_FALSE(a.getAttributeData()->getTableII().isPresent());
  EXPECT_FALSE(a.getAttributeData()->getTableSS().isPresent());
  EXPECT_EQ(a.getAttrII(1), 0);
  EXPECT_EQ(a.getAttrSD("d"), 0.0);
  EXPECT_EQ(a.getAttrSS("s"), "");
  // After the clear key 1 counts as new, so the set returns false and builds the table again in
  // the data object that was kept.
  EXPECT_FALSE(a.setAttrII(1, 5));
  EXPECT_EQ(a.getAttrII(1), 5);
}

// Copies own their own tables: changing one leaves the other, and both can
// be destroyed.
TEST(Attribute, CopiesAreDeep) {
  zv_Attribute a;
  a.setAttrII(1, 1);
  a.setAttrSS("k", "v");
  zv_Attribute b(a);
  zv_Attribute c;
  // Gives c data of its own before the assignment, which must replace it and not merge: key 9 is
  // gone afterwards.
  c.setAttrID(9, 9.0);
  c = a;
  // Each copy is changed in a different table, b in its int values and c in its strings. A table
  // shared with a would show the change there, and would be freed twice when the objects go out of
  // scope.
  b.setAttrII(1, 2);
  c.deleteAttrSS("k");
  EXPECT_EQ(a.getAttrII(1), 1);
  EXPECT_EQ(a.getAttrSS("k"), "v");
  EXPECT_EQ(b.getAttrII(1), 2);
  EXPECT_EQ(b.getAttrSS("k"), "v");
  EXPECT_FALSE(c.existAttrSS("k"));
  EXPECT_FALSE(c.existAttrID(9));
  zv_Attribute empty;
  c = empty;
  // Assigning from a store without data takes the target back to having none, unlike
  // clearAttribute, which keeps the data object.
  EXPECT_FALSE(c.hasAttributeData());
  zv_Attribute& alias = c;
  // The reference makes this an assignment of c to itself, which must leave it as it was, here
  // without data.
  c = alias;
  EXPECT_FALSE(c.hasAttributeData());
  zv_Attribute d(empty);
  EXPECT_FALSE(d.hasAttributeData());
}
