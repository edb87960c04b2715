/*
 * Checks how one face set becomes a clone of another and how the link between them ends. A clone
 * has its own copy of the data; the two are tied only by the clone's source pointer and an entry
 * in the source's list, and both must change together. The tests therefore break the link from
 * each direction, by destroying either set, cloning again or calling clearCloneLink, and then look
 * at both sides. Clones can have clones, so detaching a set also reaches those below it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "shape_test_util.h"
#include "shape/zv_IndexFaceSet.h"

using zvtest::near;

namespace {

// Counts the entries instead of looking for one, so a clone that was listed twice shows up as 2.
int entries(const zv_IndexFaceSet& source, const zv_IndexFaceSet* clone) {
  const std::list<zv_IndexFaceSet*>& c = source.getClones();
  return static_cast<int>(std::count(c.begin(), c.end(), clone));
}

// Two triangles that share the diagonal of a unit square at height z, with 1-based faces and
// material ids 2 and 5. A failing ASSERT_TRUE in here ends only this helper; the calling test runs
// on.
void buildSquare(zv_IndexFaceSet& s, double z = 0) {
  const std::vector<zv_Vector> p = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
  const zvtest::Faces faces = {{1, 2, 3}, {1, 3, 4}};
  const std::vector<int> ids = {2, 5};
  ASSERT_TRUE(s.MakeMesh(&p, &faces, &ids, true));
}

}  // namespace

TEST(Clone, CopiesTheSourceAndJoinsItsList) {
  zv_IndexFaceSet source, clone;
  buildSquare(source);
  source.pushPalette(zv_Material());
  source.setColorID(0);
  // Lifts vertex 2 before cloning, so the source has a move whose normals are still outstanding
  // when it is copied.
  source.moveVertexPos(2, 1, 1, 1);
  clone.cloneShape(&source);
  EXPECT_TRUE(clone.isClone());
  EXPECT_EQ(clone.getCloneSource(), &source);
  EXPECT_EQ(entries(source, &clone), 1);
  EXPECT_EQ(clone.getPosSize(), 4);
  EXPECT_EQ(clone.getFaceIndices(), source.getFaceIndices());
  EXPECT_EQ(clone.getEdgeList(), source.getEdgeList());
  EXPECT_EQ(clone.getFaceMaterialID(1), 5);
  EXPECT_TRUE(clone.isFaceMaterialIDUsed());
  EXPECT_EQ(clone.getPaletteSize(), 1);
  EXPECT_EQ(clone.getColorID(), 0);
  // Equal palette sizes would also hold for a shared palette; the differing pointers show that the
  // clone has its own.
  EXPECT_NE(clone.getPaletteData(), source.getPaletteData());
  // The pending move came along: the clone's update refreshes the same faces.
  EXPECT_TRUE(clone.isNormalsDirty());
  EXPECT_EQ(clone.getMovedVertices(), (std::vector<int>{2}));
  clone.updateVertexNormals();
  source.updateVertexNormals();
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(near(clone.getVertexNormal(v), source.getVertexNormal(v)));
  // The arrays are the clone's own.
  clone.moveVertexPos(0, 5, 5, 5);
  EXPECT_TRUE(near(source.getPosVec(0), zv_Vector(0, 0, 0)));
}

TEST(Clone, NullOrSelfDoesNothing) {
  zv_IndexFaceSet s;
  buildSquare(s);
  s.cloneShape(nullptr);
  s.cloneShape(&s);
  EXPECT_FALSE(s.isClone());
  EXPECT_TRUE(s.getClones().empty());
}

TEST(Clone, OutlivesItsSource) {
  zv_IndexFaceSet clone;
  {
    zv_IndexFaceSet source;
    buildSquare(source, 2);
    clone.cloneShape(&source);
  }
  // The source was destroyed at the closing brace and must have reset the clone's pointer, which
  // would otherwise dangle.
  EXPECT_FALSE(clone.isClone());
  EXPECT_EQ(clone.getCloneSource(), nullptr);
  EXPECT_EQ(clone.getFaceSize(), 2);
  EXPECT_TRUE(near(clone.getPosVec(2), zv_Vector(1, 1, 2)));
  // A move and an update still work, so the former clone needs nothing from the destroyed source.
  clone.moveVertexPos(2, 1, 1, 3);
  clone.updateVertexNormals();
  EXPECT_EQ(clone.getVertexNormals().size(), 4u);
}

TEST(Clone, DestroyedCloneLeavesTheList) {
  zv_IndexFaceSet source;
  buildSquare(source);
  auto clone = std::make_unique<zv_IndexFaceSet>();
  zv_IndexFaceSet other;
  clone->cloneShape(&source);
  other.cloneShape(&source);
  // Only the destroyed clone's entry may go; the entry of the other clone has to survive.
  clone.reset();
  ASSERT_EQ(source.getClones().size(), 1u);
  EXPECT_EQ(source.getClones().front(), &other);
}

// Re-cloning moves the entry instead of adding one; the sanitizer build
// turns any entry left behind into a use after free when the sets go.
TEST(Clone, RecloningLeavesOneEntry) {
  struct Case {
    const char* name;
    bool sameSource;
  };
  for (const Case& c : {Case{"same source twice", true}, Case{"another source", false}}) {
    SCOPED_TRACE(c.name);
    auto first = std::make_unique<zv_IndexFaceSet>();
    auto second = std::make_unique<zv_IndexFaceSet>();
    buildSquare(*first);
    buildSquare(*second, 1);
    zv_IndexFaceSet* target = c.sameSource ? first.get() : second.get();
    {
      // The clone lives in an inner scope so that it is destroyed before both possible sources,
      // whose lists must then be empty.
      zv_IndexFaceSet clone;
      clone.cloneShape(first.get());
      clone.cloneShape(target);
      // With the same source twice the counts are 1 and 0; with another source the first list
      // drops to 0 and the second gets the one entry.
      EXPECT_EQ(entries(*first, &clone), c.sameSource ? 1 : 0);
      EXPECT_EQ(entries(*second, &clone), c.sameSource ? 0 : 1);
      EXPECT_EQ(clone.getCloneSource(), target);
    }
    EXPECT_TRUE(first->getClones().empty());
    EXPECT_TRUE(second->getClones().empty());
  }
}

TEST(Clone, ChainsDetachAllTheWayDown) {
  auto root = std::make_unique<zv_IndexFaceSet>();
  buildSquare(*root);
  zv_IndexFaceSet middle, leaf;
  middle.cloneShape(root.get());
  leaf.cloneShape(&middle);
  EXPECT_EQ(leaf.getCloneSource(), &middle);
  // Destroying the root also frees the leaf, although the leaf's direct source, middle, is still
  // alive.
  root.reset();
  EXPECT_FALSE(middle.isClone());
  EXPECT_FALSE(leaf.isClone());
  EXPECT_TRUE(middle.getClones().empty());
  EXPECT_EQ(leaf.getFaceSize(), 2);
}

// A set cloned from its own clone would close a loop of links; the former
// clone is detached first.
TEST(Clone, CloningFromOwnCloneBreaksTheLoop) {
  auto a = std::make_unique<zv_IndexFaceSet>();
  auto b = std::make_unique<zv_IndexFaceSet>();
  auto c = std::make_unique<zv_IndexFaceSet>();
  buildSquare(*a);
  b->cloneShape(a.get());
  c->cloneShape(b.get());
  // Before this call c hangs on b and b on a. Cloning a from c cuts c from b, which leaves the
  // chain c, a, b with c at its head.
  a->cloneShape(c.get());
  EXPECT_EQ(a->getCloneSource(), c.get());
  EXPECT_FALSE(c->isClone());
  EXPECT_EQ(b->getCloneSource(), a.get());
  EXPECT_EQ(entries(*b, c.get()), 0);
  // Clearing the head detaches a from c and also b from a, so the three can then be destroyed in
  // any order.
  zv_IndexFaceSet::clearCloneLink(c.get());
  EXPECT_FALSE(a->isClone());
  EXPECT_FALSE(b->isClone());
  b.reset();
  a.reset();
  c.reset();
}

TEST(Clone, ClearCloneLinkDetachesFromBothSides) {
  zv_IndexFaceSet source;
  buildSquare(source);
  auto clone = std::make_unique<zv_IndexFaceSet>();
  zv_IndexFaceSet leaf;
  clone->cloneShape(&source);
  leaf.cloneShape(clone.get());
  // The set in the middle of a chain loses its entry in the source's list as well as its own
  // clone.
  zv_IndexFaceSet::clearCloneLink(clone.get());
  EXPECT_FALSE(clone->isClone());
  EXPECT_TRUE(source.getClones().empty());
  EXPECT_TRUE(clone->getClones().empty());
  EXPECT_FALSE(leaf.isClone());
  clone.reset();
  zv_IndexFaceSet::clearCloneLink(nullptr);
}

// A chain long enough to exhaust the call stack of a recursive walk.
TEST(Clone, LongChainsAreDetachedWithoutRecursion) {
  const int n = 200000;
  auto sets = std::make_unique<zv_IndexFaceSet[]>(n);
  buildSquare(sets[0]);
  // Every set is the clone of the one before it, so clearing the first has to walk 199999 links.
  for (int i = 1; i < n; ++i) sets[i].cloneShape(&sets[i - 1]);
  zv_IndexFaceSet::clearCloneLink(&sets[0]);
  EXPECT_FALSE(sets[n - 1].isClone());
  EXPECT_TRUE(sets[n / 2].getClones().empty());
}
