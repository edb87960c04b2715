/*
 * Checks that zv_DrawCache keeps its ordered lists of vertices, edges and loops in step with the
 * live elements of a zv_DataBase. Making or erasing an element through the cache changes the store
 * and the list together, while elements built directly in the store stay unlisted until a make
 * call rebuilds the lists. Validity compares a list with the store, so clearing a list can make it
 * invalid without touching an element. The tests compare lists as id sequences, so order counts as
 * well as content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "report_capture.h"
#include "solid_fixtures.h"
#include "solid/zv_DrawCache.h"

namespace {

// The draw-cache layer over its own store, as the solid holds it.
class DrawCache : public testing::Test {
protected:
  // The store is declared before the cache, so it is built first and outlives the cache that
  // points to it.
  DrawCache() { cache.SetDataBase(&db); }
  zv_DataBase db;
  zv_DrawCache cache;
};

template <typename T>
std::vector<int> ids(const zv_DrawList<T>& list) {
  std::vector<int> out;
  for (const T* element : list) out.push_back(element->getID());
  return out;
}

}  // namespace

TEST_F(DrawCache, CreationAndErasureKeepTheListsInStep) {
  zv_Vertex* v1 = cache.getNewVertex();
  zv_Vertex* v2 = cache.getNewVertex();
  zv_Edge* e1 = cache.getNewEdge();
  zv_Loop* l1 = cache.getNewLoop();
  zv_Half* h1 = cache.getNewHalf();
  ASSERT_TRUE(v1 && v2 && e1 && l1 && h1);
  EXPECT_EQ(ids(cache.getVertexCache()), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(cache.getEdgeCache()), (std::vector<int>{1}));
  EXPECT_EQ(ids(cache.getLoopCache()), (std::vector<int>{1}));
  EXPECT_EQ(db.getHalfNum(), 1);

  EXPECT_TRUE(cache.eraseVertex(v1));
  EXPECT_FALSE(cache.eraseVertex(v1));  // already erased: the list is untouched
  EXPECT_TRUE(cache.eraseEdge(1));
  EXPECT_TRUE(cache.eraseLoop(l1));
  EXPECT_TRUE(cache.eraseHalf(h1));
  // Erasing by id is refused just as erasing by pointer is, once the half is gone.
  EXPECT_FALSE(cache.eraseHalf(1));
  EXPECT_EQ(ids(cache.getVertexCache()), (std::vector<int>{2}));
  EXPECT_TRUE(cache.getEdgeCache().empty());

  // Back under its old id, at the end of its list.
  EXPECT_EQ(cache.getNewVertex(1), v1);
  EXPECT_EQ(ids(cache.getVertexCache()), (std::vector<int>{2, 1}));
  EXPECT_EQ(cache.getNewEdge(1), e1);
  EXPECT_EQ(cache.getNewHalf(1), h1);
  EXPECT_EQ(cache.getNewLoop(1), l1);
  EXPECT_EQ(ids(cache.getLoopCache()), (std::vector<int>{1}));
}

TEST_F(DrawCache, ARequestedLiveIdAddsNothing) {
  cache.getNewVertex();
  EXPECT_EQ(cache.getNewVertex(1), nullptr);
  // Id 5 was never given out, and a requested id is granted only when an earlier element has freed
  // it. Edge 1 below is refused for the same reason.
  EXPECT_EQ(cache.getNewVertex(5), nullptr);
  EXPECT_EQ(cache.getVertexCache().size(), 1u);
  EXPECT_EQ(cache.getNewEdge(1), nullptr);
  EXPECT_TRUE(cache.getEdgeCache().empty());
}

TEST_F(DrawCache, WithoutAStoreNothingIsListed) {
  zv_DrawCache bare;
  EXPECT_EQ(bare.getNewVertex(), nullptr);
  EXPECT_EQ(bare.getNewLoop(3), nullptr);
  EXPECT_FALSE(bare.eraseEdge(1));
  EXPECT_TRUE(bare.getVertexCache().empty());
  // With no store there are no live elements to miss, so an empty list counts as valid.
  EXPECT_TRUE(bare.isVertexCacheValid());
  EXPECT_TRUE(bare.isLoopCacheValid());
}

TEST_F(DrawCache, AListIsValidOnlyWhenItHoldsEveryLiveElement) {
  zvtest::buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, true);
  // Built below this layer: nothing listed yet.
  EXPECT_FALSE(cache.isVertexCacheValid());
  EXPECT_FALSE(cache.isEdgeCacheValid());
  EXPECT_FALSE(cache.isLoopCacheValid());
  cache.makeAllCache();
  EXPECT_TRUE(cache.isVertexCacheValid());
  EXPECT_TRUE(cache.isEdgeCacheValid());
  EXPECT_TRUE(cache.isLoopCacheValid());
  EXPECT_EQ(ids(cache.getEdgeCache()), (std::vector<int>{1, 2, 3, 4}));

  // An edit after a clear must not make the partial list look valid.
  cache.clearCache();
  // The new vertex is listed, but the store now holds five vertices against one in the list.
  cache.getNewVertex();
  EXPECT_EQ(cache.getVertexCache().size(), 1u);
  EXPECT_FALSE(cache.isVertexCacheValid());
  EXPECT_FALSE(cache.isLoopCacheValid());
  cache.makeAllCache();
  EXPECT_EQ(ids(cache.getVertexCache()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(cache.isVertexCacheValid());

  cache.clearEdgeCache();
  EXPECT_FALSE(cache.isEdgeCacheValid());
  EXPECT_TRUE(cache.isLoopCacheValid());
}

TEST_F(DrawCache, ErasingTheLastVertexLeavesAValidEmptyList) {
  zv_Vertex* only = cache.getNewVertex();
  ASSERT_TRUE(cache.eraseVertex(only));
  EXPECT_TRUE(cache.getVertexCache().empty());
  EXPECT_TRUE(cache.isVertexCacheValid());
}

TEST_F(DrawCache, RebuildsListInIdOrderAfterReuse) {
  for (int i = 0; i < 4; ++i) cache.getNewEdge();
  cache.eraseEdge(2);
  cache.getNewEdge(2);
  // Edge 2 returns at the tail because making an element appends it; only a rebuild restores id
  // order.
  EXPECT_EQ(ids(cache.getEdgeCache()), (std::vector<int>{1, 3, 4, 2}));
  cache.makeEdgeCache();
  EXPECT_EQ(ids(cache.getEdgeCache()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DrawCache, AddAndRemoveByHand) {
  zv_Loop* l1 = cache.getNewLoop();
  zv_Loop* l2 = cache.getNewLoop();
  cache.addLoopCache(l1);  // moves to the end, never twice
  EXPECT_EQ(ids(cache.getLoopCache()), (std::vector<int>{2, 1}));
  EXPECT_TRUE(cache.removeLoopCache(l2));
  EXPECT_FALSE(cache.removeLoopCache(l2));
  EXPECT_FALSE(cache.removeVertexCache(nullptr));
  cache.clearLoopCache();
  EXPECT_TRUE(cache.getLoopCache().empty());
  // Removing and clearing by hand touch the list alone, so both loops are still in the store.
  EXPECT_EQ(db.getLoopNum(), 2);
}

TEST_F(DrawCache, PositionsAreCachedUpToTheHighestId) {
  // The capture must exist before the first print, since all three reports are compared as one
  // text.
  zvtest::ReportCapture reports;
  cache.getNewVertex();
  cache.getNewVertex();
  cache.getNewVertex()->setPosition(zv_Vector(1, 2, 3));
  cache.printCacheSize();
  cache.clearCache();
  cache.printCacheSize();
  // Ids 2 and 3 stay live, so a size of 3 rather than 2 shows that entries are counted by highest
  // id, not by number of vertices.
  cache.eraseVertex(1);
  cache.makeVertexCache();  // vertex 3 alone still needs three entries
  cache.printCacheSize();
  EXPECT_EQ(reports.text(),
            "(vSize, lSize) = 3, 0\n(vSize, lSize) = 0, 0\n(vSize, lSize) = 3, 0\n");
}

TEST_F(DrawCache, AllClearEmptiesStoreAndLists) {
  zvtest::buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, false);
  cache.makeAllCache();
  cache.allClear();
  EXPECT_EQ(db.getVertexNum(), 0);
  EXPECT_TRUE(cache.getVertexCache().empty());
  EXPECT_TRUE(cache.getLoopCache().empty());
  EXPECT_TRUE(cache.isEdgeCacheValid());
  // Clearing the store also restarts its numbering: the polygon used ids 1 to 3, yet the next
  // vertex gets 1, not 4.
  EXPECT_EQ(cache.getNewVertex()->getID(), 1);
}
