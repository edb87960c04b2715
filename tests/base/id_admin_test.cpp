/*
 * Checks an allocator that hands out integer ids upward from a base and reuses freed ones first.
 * Freed ids go to the back of a list and plain allocation takes from the back, so the latest freed
 * id returns first; the highest id grows only when that list is empty. Base minus one stands for
 * "no id" in the walk and in the maximum. expectConsistent ties the counters, used flags and free
 * list together after a series of calls.
 */
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "base/zv_IDAdmin.h"

namespace {

// Base minus one serves both as the starting point, which makes the walk begin at the first used
// id, and as the end mark that getNextUsedID returns when none is left.
std::vector<int> usedIDs(const zv_IDAdmin& a) {
  std::vector<int> ids;
  for (int id = a.getNextUsedID(a.getBaseID() - 1); id != a.getBaseID() - 1;
       id = a.getNextUsedID(id))
    ids.push_back(id);
  return ids;
}

// Checks the invariants that tie the counters, the flags and the free list.
void expectConsistent(const zv_IDAdmin& a) {
  EXPECT_EQ(a.getTableSize(), a.getMaxID() - a.getBaseID() + 1);
  // With base 1, highest id 4 and one free id, the table has 4 entries and 4 - 1 - 1 + 1 = 3 are
  // in use. The walk must find the same number.
  EXPECT_EQ(a.getUsedCount(), a.getMaxID() - a.getFreeCount() - a.getBaseID() + 1);
  for (int id : a.getFreeIDs()) EXPECT_FALSE(a.isUsed(id)) << id;
  EXPECT_EQ(static_cast<int>(usedIDs(a).size()), a.getUsedCount());
}

}  // namespace

TEST(IDAdmin, MostRecentlyFreedComesFirst) {
  zv_IDAdmin a(1);
  EXPECT_EQ(a.getBaseID(), 1);
  EXPECT_EQ(a.getMaxID(), 0);
  EXPECT_EQ(a.peekNewID(), 1);
  EXPECT_EQ(a.allocID(), 1);
  EXPECT_EQ(a.allocID(), 2);
  EXPECT_EQ(a.allocID(), 3);
  EXPECT_TRUE(a.freeID(2));
  EXPECT_TRUE(a.freeID(1));
  EXPECT_EQ(a.getFreeIDs(), (std::list<int>{2, 1}));
  EXPECT_EQ(a.peekNewID(), 1);
  EXPECT_EQ(a.allocID(), 1);
  EXPECT_EQ(a.peekNewID(), 2);
  EXPECT_EQ(a.allocID(), 2);
  // The free list is used up, so the next id is one past the highest, 3 + 1.
  EXPECT_EQ(a.peekNewID(), 4);
  EXPECT_EQ(a.allocID(), 4);
  expectConsistent(a);
}

TEST(IDAdmin, FreeRefusesIdsNotInUse) {
  zv_IDAdmin a(1);
  for (int i = 0; i < 3; ++i) a.allocID();
  ASSERT_TRUE(a.freeID(2));
  // 2 is already free, 0 and -5 lie below the base, and 4 and 100 lie above the highest id. A
  // refused call must not change the list, or an id could be handed out twice.
  for (int id : {2, 0, -5, 4, 100}) {
    EXPECT_FALSE(a.freeID(id)) << id;
    EXPECT_EQ(a.getFreeIDs(), (std::list<int>{2})) << id;
    EXPECT_EQ(a.getUsedCount(), 2) << id;
  }
  expectConsistent(a);
}

TEST(IDAdmin, AllocSpecificID) {
  zv_IDAdmin a(1);
  for (int i = 0; i < 3; ++i) a.allocID();
  EXPECT_FALSE(a.allocID(5));  // beyond the highest id handed out
  EXPECT_FALSE(a.allocID(3));  // in use
  EXPECT_FALSE(a.allocID(0));
  a.freeID(1);
  a.freeID(2);
  a.freeID(3);
  // A chosen id may come from the middle of the free list: {1, 2, 3} becomes {1, 3} with the order
  // kept, so 3 is next.
  EXPECT_TRUE(a.allocID(2));
  EXPECT_TRUE(a.isUsed(2));
  EXPECT_EQ(a.getFreeIDs(), (std::list<int>{1, 3}));
  EXPECT_EQ(a.allocID(), 3);
  EXPECT_EQ(a.allocID(), 1);
  EXPECT_EQ(a.allocID(), 4);
  expectConsistent(a);
}

TEST(IDAdmin, UsedWalkAndMaxUsed) {
  zv_IDAdmin a(1);
  EXPECT_EQ(a.getMaxUsedID(), 0);
  EXPECT_EQ(a.getNextUsedID(-3), 0);
  for (int i = 0; i < 5; ++i) a.allocID();
  a.freeID(5);
  EXPECT_EQ(a.getMaxUsedID(), 4);
  struct Case {
    int from, next;
  };
  // From 4 the walk finds nothing because 5 was freed, and 9 is past the table. Starting points
  // below the base lead to the first used id.
  for (const Case& c : {Case{4, 0}, Case{9, 0}, Case{0, 1}, Case{-3, 1}, Case{1, 2}, Case{3, 4}})
    EXPECT_EQ(a.getNextUsedID(c.from), c.next) << c.from;
  a.freeID(2);
  a.freeID(4);
  EXPECT_EQ(usedIDs(a), (std::vector<int>{1, 3}));
  EXPECT_EQ(a.getMaxUsedID(), 3);
  a.freeID(1);
  a.freeID(3);
  EXPECT_EQ(a.getMaxUsedID(), 0);
  EXPECT_EQ(a.getUsedCount(), 0);
  expectConsistent(a);
}

// The point set counts from 0: "none" is then -1.
TEST(IDAdmin, BaseZero) {
  zv_IDAdmin a(0);
  EXPECT_EQ(a.getMaxUsedID(), -1);
  EXPECT_EQ(a.allocID(), 0);
  EXPECT_EQ(a.allocID(), 1);
  EXPECT_EQ(a.getNextUsedID(-1), 0);
  EXPECT_EQ(a.getNextUsedID(0), 1);
  EXPECT_EQ(a.getNextUsedID(1), -1);
  a.freeID(0);
  EXPECT_EQ(usedIDs(a), (std::vector<int>{1}));
  EXPECT_FALSE(a.isUsed(0));
  EXPECT_EQ(a.allocID(), 0);
}

TEST(IDAdmin, ResizeInitAndCopy) {
  zv_IDAdmin a(1);
  a.allocID();
  a.allocID();
  a.freeID(1);
  // resize marks the whole table as used and drops the free list, so the freed id 1 counts as used
  // again.
  a.resize(3);
  EXPECT_EQ(usedIDs(a), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(a.getFreeIDs().empty());
  EXPECT_EQ(a.peekNewID(), 4);
  expectConsistent(a);
  // Zero and negative sizes both empty the table. Each round allocates id 1, so the second starts
  // from a table in use.
  for (int n : {0, -4}) {
    a.resize(n);
    EXPECT_EQ(a.getUsedCount(), 0);
    EXPECT_EQ(a.getTableSize(), 0);
    EXPECT_EQ(a.allocID(), 1);
  }

  // What the native data file relies on: a resized allocator fed the free
  // list front to back comes back with the same list.
  zv_IDAdmin src(1);
  for (int i = 0; i < 6; ++i) src.allocID();
  for (int id : {4, 1, 6}) src.freeID(id);
  zv_IDAdmin restored(1);
  restored.resize(src.getTableSize());
  // Order matters: feeding 4, 1, 6 leaves 6 at the back, so both allocators would hand out 6 next.
  for (int id : src.getFreeIDs()) restored.freeID(id);
  EXPECT_EQ(restored.getFreeIDs(), src.getFreeIDs());
  EXPECT_EQ(restored.peekNewID(), 6);

  // The base of 7 is replaced by the source's base of 1.
  zv_IDAdmin copy(7);
  copy.copyFrom(src);
  EXPECT_EQ(copy.getBaseID(), 1);
  EXPECT_EQ(copy.getFreeIDs(), (std::list<int>{4, 1, 6}));
  EXPECT_EQ(usedIDs(copy), (std::vector<int>{2, 3, 5}));
  copy.allocID();
  EXPECT_EQ(src.getFreeCount(), 3);  // the copy is independent

  // init drops all ids and sets a new base, so the "no id" value becomes 9.
  copy.init(10);
  EXPECT_EQ(copy.getBaseID(), 10);
  EXPECT_EQ(copy.getMaxUsedID(), 9);
  EXPECT_EQ(copy.allocID(), 10);
  expectConsistent(copy);
}
