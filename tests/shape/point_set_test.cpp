/*
 * Pins down the id and count rules of a point container, first on the bare array and then on the
 * point set built over it. Ids are handed out from zero, a removed id reads as null until a push
 * takes it again, and the storage grows by doubling. On the point set, hidden and coloured points
 * are judged through summary queries that must agree with the live points after every edit shown.
 * Steps within a test build on each other, so moving one changes the ids expected later.
 */
#include <gtest/gtest.h>

#include "shape_test_util.h"
#include "shape/zv_Point.h"

using zvtest::near;

TEST(PointArray, IdsFromZeroWithReuseAndDoubling) {
  zv_Array<zv_FVector> a;
  EXPECT_EQ(a.getCapacity(), 0);
  std::vector<int> capacities;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.pushData(zv_FVector(zv_Vector(i, 0, 0))), i);
    capacities.push_back(a.getCapacity());
  }
  // Storage starts at 0, takes one slot on the first push and doubles when full: the fifth push
  // finds 4 slots taken and makes 8.
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));
  EXPECT_TRUE(a.isDense());
  ASSERT_TRUE(a.removeData(1));
  // The order of the two removals matters: 3 is freed last, so the pushes below must return 3 and
  // then 1.
  ASSERT_TRUE(a.removeData(3));
  EXPECT_FALSE(a.isDense());
  EXPECT_FALSE(a.removeData(3));
  EXPECT_EQ(a.getData(3), nullptr);
  // The most recently freed id first; its slot is reused, nothing grows.
  EXPECT_EQ(a.pushData(zv_FVector(zv_Vector(9, 9, 9))), 3);
  EXPECT_EQ(a.pushData(zv_FVector(zv_Vector(8, 8, 8))), 1);
  EXPECT_EQ(a.getCapacity(), 8);
  EXPECT_EQ(a.getSize(), 5);
  EXPECT_FLOAT_EQ(a.getArray()[3].x, 9.0f);
  // Slots past the live ids are zeroed.
  EXPECT_FLOAT_EQ(a.getArray()[7].x, 0.0f);
  a.clear();
  EXPECT_EQ(a.getSize(), 0);
  // Clearing forgets the ids, and the freed ones with them, but keeps the 8 slots, so the next
  // push starts again at 0.
  EXPECT_EQ(a.getCapacity(), 8);
  EXPECT_EQ(a.pushData(zv_FVector()), 0);
}

TEST(PointSet, ConstructionAndPushes) {
  const std::vector<zv_Vector> positions = {{1, 2, 3}, {4, 5, 6}};
  zv_Point p(&positions);
  EXPECT_EQ(p.getObjectType(), ZV_OBJ_POINT);
  EXPECT_NE(p.getPaletteData(), nullptr);
  EXPECT_EQ(p.getSize(), 2);
  ASSERT_NE(p.getVertex(1), nullptr);
  EXPECT_TRUE(near(zv_Vector(*p.getVertex(1)), zv_Vector(4, 5, 6)));
  EXPECT_EQ(p.pushVertex(zv_Vector(7, 8, 9)), 2);
  ASSERT_TRUE(p.removeVertex(1));
  // The size counts live points, not the highest id: ids 0 and 2 remain here, so id 2 is valid
  // although the size is 2.
  EXPECT_EQ(p.getSize(), 2);
  EXPECT_EQ(p.getVertex(1), nullptr);
  EXPECT_EQ(p.pushVertex(zv_Vector(0, 1, 0)), 1);
  EXPECT_EQ(p.getSize(), 3);
  EXPECT_TRUE(p.getDrawMode(1));
  EXPECT_EQ(p.getColorID(1), -1);

  zv_Point empty;
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getVertex(0), nullptr);
}

TEST(PointSet, SetVertexForms) {
  const zv_Vector array[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  zv_Point p;
  p.pushVertex(zv_Vector(5, 5, 5));
  p.pushVertex(zv_Vector(6, 6, 6));
  p.setColorID(0, 2);
  EXPECT_FALSE(p.setVertex(-1, array));
  EXPECT_EQ(p.getSize(), 2);
  // The cast picks the array overload. A null array with a valid count succeeds as a no-op, so the
  // colour given to point 0 survives.
  EXPECT_TRUE(p.setVertex(3, static_cast<const zv_Vector*>(nullptr)));
  EXPECT_EQ(p.getSize(), 2);
  EXPECT_EQ(p.getColorID(0), 2);
  // A real array replaces the whole set, so the old colour of point 0 goes too.
  EXPECT_TRUE(p.setVertex(3, array));
  EXPECT_EQ(p.getSize(), 3);
  EXPECT_EQ(p.getColorID(0), -1);
  EXPECT_TRUE(p.isSingleColor());
  EXPECT_TRUE(near(zv_Vector(*p.getVertex(2)), zv_Vector(0, 0, 1)));

  EXPECT_TRUE(p.setVertex(1, zv_Vector(2, 2, 2)));
  EXPECT_TRUE(near(zv_Vector(*p.getVertex(1)), zv_Vector(2, 2, 2)));
  EXPECT_FALSE(p.setVertex(3, zv_Vector(2, 2, 2)));
  EXPECT_FALSE(p.setVertex(-1, zv_Vector(2, 2, 2)));

  // Unlike the null array above, a null vector empties the set.
  EXPECT_TRUE(p.setVertex(static_cast<const std::vector<zv_Vector>*>(nullptr)));
  EXPECT_EQ(p.getSize(), 0);
  const std::vector<zv_Vector> two = {{1, 1, 1}, {2, 2, 2}};
  EXPECT_TRUE(p.setVertex(&two));
  EXPECT_EQ(p.getSize(), 2);
  EXPECT_EQ(p.pushVertex(zv_Vector()), 2);
}

TEST(PointSet, DrawModesAndColourIDs) {
  zv_Point p;
  for (int i = 0; i < 3; ++i) p.pushVertex(zv_Vector(i, 0, 0));
  EXPECT_TRUE(p.isAllDrawn());
  p.setDrawMode(1, false);
  // Hiding a hidden point must not count twice, or the single show below would leave the set
  // reported as partly hidden.
  p.setDrawMode(1, false);
  EXPECT_FALSE(p.getDrawMode(1));
  EXPECT_FALSE(p.isAllDrawn());
  p.setDrawMode(1, true);
  EXPECT_TRUE(p.isAllDrawn());
  p.setDrawMode(7, false);
  EXPECT_TRUE(p.isAllDrawn());
  EXPECT_FALSE(p.getDrawMode(7));

  p.setColorID(0, 3);
  p.setColorID(0, 4);
  EXPECT_EQ(p.getColorID(0), 4);
  EXPECT_FALSE(p.isSingleColor());
  // Any negative colour here is stored as -1, uncoloured, which also takes the point out of the
  // coloured count.
  p.setColorID(0, -5);
  EXPECT_EQ(p.getColorID(0), -1);
  EXPECT_TRUE(p.isSingleColor());
  p.setColorID(9, 1);
  // -2 means there is no such point, while -1 is a live point without a colour.
  EXPECT_EQ(p.getColorID(9), -2);
  EXPECT_TRUE(p.isSingleColor());

  // The palette's own colour id is still the shape's.
  p.setColorID(2);
  EXPECT_EQ(p.getColorID(), 2);
}

// The counts follow the live points: a removed hidden or coloured point no
// longer counts, and its reused slot starts drawn and uncoloured.
TEST(PointSet, CountsFollowLivePoints) {
  zv_Point p;
  for (int i = 0; i < 3; ++i) p.pushVertex(zv_Vector(i, 0, 0));
  p.setDrawMode(1, false);
  p.setColorID(1, 2);
  ASSERT_TRUE(p.removeVertex(1));
  EXPECT_EQ(p.getColorID(1), -2);
  EXPECT_FALSE(p.getDrawMode(1));
  EXPECT_TRUE(p.isAllDrawn());
  EXPECT_TRUE(p.isSingleColor());
  EXPECT_EQ(p.pushVertex(zv_Vector()), 1);
  EXPECT_TRUE(p.getDrawMode(1));
  EXPECT_EQ(p.getColorID(1), -1);
  // Hiding the reused point must show up at once; a count lowered both at removal and at reuse
  // would be one short and still report all drawn.
  p.setDrawMode(1, false);
  EXPECT_FALSE(p.isAllDrawn());
}

TEST(PointSet, AllClear) {
  for (bool material : {false, true}) {
    SCOPED_TRACE(material);
    zv_Point p;
    p.pushPalette(zv_Material());
    p.pushVertex(zv_Vector(1, 0, 0));
    p.pushVertex(zv_Vector(2, 0, 0));
    p.setDrawMode(0, false);
    p.setColorID(1, 0);
    p.allClear(material);
    EXPECT_EQ(p.getSize(), 0);
    EXPECT_TRUE(p.isAllDrawn());
    EXPECT_TRUE(p.isSingleColor());
    EXPECT_EQ(p.getPaletteSize(), material ? 0 : 1);
    EXPECT_EQ(p.pushVertex(zv_Vector(3, 0, 0)), 0);
    EXPECT_TRUE(p.getDrawMode(0));
    EXPECT_EQ(p.getColorID(0), -1);
    // Two pushes grew the storage to 2, and clearing keeps it.
    EXPECT_EQ(p.getPointArray().getCapacity(), 2);
  }
}
