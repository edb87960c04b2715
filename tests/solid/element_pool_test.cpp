#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/zv_PlatformMemory.h"
#include "resident_pages.h"
#include "solid/zv_DataBase.h"
#include "solid/zv_ElementEdits.h"
#include "solid/zv_ElementPool.h"

namespace {

// An element of the size of a half, counting its lives.
struct Item {
  explicit Item(int id) : id(id) { ++live; }
  ~Item() { --live; }
  int id;
  char payload[68] = {0};
  static int live;
};
int Item::live = 0;

std::uintptr_t address(const Item* item) { return reinterpret_cast<std::uintptr_t>(item); }

// Whether the items lie one after another, as in one block.
bool inOneRun(const std::vector<Item*>& items) {
  for (size_t i = 1; i < items.size(); ++i) {
    if (address(items[i]) != address(items[i - 1]) + sizeof(Item)) return false;
  }
  return true;
}

}  // namespace

TEST(ElementPool, PlacesAreReusedLastDestroyedFirstThenRefilledInOrder) {
  zv_ElementPool<Item> pool;
  std::vector<Item*> first;
  for (int i = 0; i < 1000; ++i) first.push_back(pool.make(i));
  EXPECT_EQ(Item::live, 1000);
  EXPECT_EQ(std::set<Item*>(first.begin(), first.end()).size(), first.size());
  pool.destroy(first[10]);
  pool.destroy(first[20]);
  EXPECT_EQ(pool.make(7), first[20]);
  EXPECT_EQ(pool.make(8), first[10]);
  // Emptied: the same blocks fill again from the first place.
  for (Item* item : first) pool.destroy(item);
  EXPECT_EQ(Item::live, 0);
  pool.reuse();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(pool.make(i), first[static_cast<size_t>(i)]) << i;
  // Discarded for a refill, the places are not reused one by one.
  for (Item* item : first) pool.discard(item);
  EXPECT_EQ(Item::live, 0);
  pool.reuse();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(pool.make(i), first[static_cast<size_t>(i)]) << i;
  for (Item* item : first) pool.destroy(item);
}

TEST(ElementPool, ReservedRoomIsOneBlock) {
  // Small and large enough to be mapped with huge pages, on an empty pool
  // and after elements were made.
  const size_t large = 3 * zv_HugePageSize() / sizeof(Item);
  for (const size_t count : {size_t{100}, large}) {
    for (const int before : {0, 5}) {
      zv_ElementPool<Item> pool;
      std::vector<Item*> items;
      for (int i = 0; i < before; ++i) items.push_back(pool.make(i));
      pool.reserve(count);
      std::vector<Item*> reserved;
      // The rest of the first block, then one block for what is left.
      const size_t rest = before == 0 ? 0 : 64 - static_cast<size_t>(before);
      for (size_t i = 0; i < count; ++i) reserved.push_back(pool.make(static_cast<int>(i)));
      EXPECT_TRUE(inOneRun(std::vector<Item*>(reserved.begin() + static_cast<long>(rest),
                                              reserved.end())))
          << count << " after " << before;
      // Room that is there already takes no block.
      for (Item* item : reserved) pool.destroy(item);
      pool.reserve(count);
      EXPECT_EQ(pool.make(1), reserved.back());
      for (Item* item : items) pool.destroy(item);
      pool.destroy(reserved.back());
    }
  }
  EXPECT_EQ(Item::live, 0);
}

TEST(ElementPool, ALargeBlockTakesItsPagesJustAheadOfThePlacesMade) {
  const size_t huge = zv_HugePageSize();
  zv_ElementPool<Item> pool;
  pool.reserve(16 * huge / sizeof(Item));
  std::vector<Item*> items;
  for (size_t i = 0; i < 5 * huge / 2 / sizeof(Item); ++i) items.push_back(pool.make(static_cast<int>(i)));
  ASSERT_TRUE(inOneRun(items));
  // The pages of the next places are there before the places are made...
  const unsigned char* next = reinterpret_cast<const unsigned char*>(items.back() + 1);
  const zv_TestResidentPages ahead = zv_TestResidentPagesOf(next, 256 * 1024);
  EXPECT_EQ(ahead.resident, ahead.pages);
  // ...but the room far beyond them takes no memory.
  const zv_TestResidentPages beyond = zv_TestResidentPagesOf(next + 6 * huge, 6 * huge);
  EXPECT_GT(beyond.pages, 0);
  EXPECT_EQ(beyond.resident, 0);
  for (Item* item : items) pool.destroy(item);
  EXPECT_EQ(Item::live, 0);
}

TEST(ElementPool, BlocksGrowFromTheLargestAfterASmallReservedOne) {
  zv_ElementPool<Item> pool;
  std::vector<Item*> items;
  // Blocks of 64 and 128 places, full; then 3 places reserved, in a block of
  // their own. The block after them takes 256 places, not 6.
  for (int i = 0; i < 192; ++i) items.push_back(pool.make(i));
  pool.reserve(3);
  for (int i = 0; i < 3; ++i) items.push_back(pool.make(i));
  std::vector<Item*> next;
  for (int i = 0; i < 256; ++i) next.push_back(pool.make(i));
  EXPECT_TRUE(inOneRun(next));
  for (Item* item : items) pool.destroy(item);
  for (Item* item : next) pool.destroy(item);
  EXPECT_EQ(Item::live, 0);
}

TEST(ElementPool, GrowsBlockByBlockWithoutMovingElements) {
  zv_ElementPool<Item> pool;
  std::vector<Item*> items;
  for (int i = 0; i < 200000; ++i) items.push_back(pool.make(i));
  bool kept = true;
  for (int i = 0; i < 200000; ++i) kept = kept && items[static_cast<size_t>(i)]->id == i;
  EXPECT_TRUE(kept);
  EXPECT_EQ(std::set<Item*>(items.begin(), items.end()).size(), items.size());
  for (Item* item : items) pool.destroy(item);
}

// A pool given no count to raise cannot say whose its elements are: their
// edits count as those of elements in no store, never as nobody's.
TEST(ElementPool, ElementsOfAPoolWithoutACountEditAsStray) {
  zv_ElementPool<zv_Vertex> pool;
  zv_Vertex* vertex = pool.make(1);
  const std::uint64_t stray = zv_GetStrayElementEditCount();
  vertex->setPosition(zv_Vector(1, 2, 3));
  EXPECT_EQ(zv_GetStrayElementEditCount(), stray + 1);
  pool.destroy(vertex);
}

TEST(ElementStore, ReservingRoomChangesNoElementOrId) {
  zv_DataBase db;
  zv_Vertex* v1 = db.getNewVertex();
  db.getNewVertex();
  db.eraseVertex(1);
  db.reserve(1000, 2000, 1000, 500);
  EXPECT_EQ(db.getVertexNum(), 1);
  EXPECT_EQ(db.getVertexSlots().size(), 2u);
  EXPECT_EQ(db.getHalfNum(), 0);
  // The freed id comes back first, in its own object.
  EXPECT_EQ(db.getNewVertex(), v1);
  EXPECT_EQ(v1->getID(), 1);
  EXPECT_EQ(db.getNewVertex()->getID(), 3);
  for (int i = 0; i < 1000; ++i) db.getNewHalf();
  EXPECT_EQ(db.getLastHalf()->getID(), 1000);
  EXPECT_TRUE(db.checkAll());
}
