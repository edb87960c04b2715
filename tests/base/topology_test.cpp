/*
 * Checks the ID, type, status and attributes of a topology element, and the element material kept
 * beside them. An ID of -1 stands for none. Where a reset or copy is tested, values other than the
 * defaults are set first so that its effect shows.
 */
#include <gtest/gtest.h>

#include "base/zv_Topology.h"

namespace {

// The shape of a vertex, edge or loop: topology first, material second.
class TestElement : public zv_Topology, public zv_TopologyMaterial {};

}  // namespace

TEST(Topology, NewElement) {
  TestElement e;
  EXPECT_EQ(e.getID(), -1);
  EXPECT_EQ(e.getTopologyType(), 255);
  EXPECT_EQ(e.getStatus(), 0);
  EXPECT_EQ(e.getObjectType(), ZV_OBJ_NONE);
  EXPECT_FALSE(e.hasAttributeData());
  EXPECT_EQ(e.getElemMaterialID(), -1);
  EXPECT_EQ(e.getElemMaterialMode(), 1);
}

TEST(Topology, SetIDStoresNoIdForZeroOrLess) {
  struct Case {
    int given, stored;
  };
  // setID and initTopology must agree: 0, -1 and -7 are stored as -1, while 1 is the smallest ID
  // kept.
  for (const Case& c : {Case{0, -1}, Case{-7, -1}, Case{-1, -1}, Case{12, 12}, Case{1, 1}}) {
    zv_Topology t;
    t.setID(c.given);
    EXPECT_EQ(t.getID(), c.stored) << c.given;
    zv_Topology u;
    u.initTopology(c.given, ZV_TOPO_LOOP);
    EXPECT_EQ(u.getID(), c.stored) << c.given;
  }
}

TEST(Topology, InitAndResetClearTheAttributes) {
  zv_Topology t;
  t.setAttrII(1, 2);
  t.setAttrSS("a", "b");
  t.initTopology(5, ZV_TOPO_EDGE);
  EXPECT_EQ(t.getID(), 5);
  EXPECT_EQ(t.getTopologyType(), ZV_TOPO_EDGE);
  EXPECT_EQ(t.getStatus(), 0);
  EXPECT_FALSE(t.existAttrII(1));
  EXPECT_FALSE(t.existAttrSS("a"));

  // A new attribute is needed here, because initTopology has already removed the earlier ones.
  t.setAttrID(3, 1.5);
  t.resetTopology();
  EXPECT_EQ(t.getID(), -1);
  EXPECT_EQ(t.getTopologyType(), ZV_TOPO_EDGE);  // the kind stays
  EXPECT_FALSE(t.existAttrID(3));
  t.setTopologyType(ZV_TOPO_HALF);
  EXPECT_EQ(t.getTopologyType(), ZV_TOPO_HALF);
}

TEST(Topology, CopyIDAndCopyElemMaterial) {
  zv_Topology live, erased, target;
  live.initTopology(9, ZV_TOPO_VERTEX);
  EXPECT_TRUE(target.copyID(live));
  EXPECT_EQ(target.getID(), 9);
  EXPECT_EQ(target.getTopologyType(), 255);  // only id and status are copied
  // A source without an ID gives false and still overwrites the target, whose ID falls from 9 to
  // -1.
  EXPECT_FALSE(target.copyID(erased));
  EXPECT_EQ(target.getID(), -1);

  TestElement a, b;
  // Both values differ from the defaults of -1 and 1, so a copy that did nothing would fail.
  a.setElemMaterialID(4);
  a.setElemMaterialMode(0);
  b.copyElemMaterial(a);
  EXPECT_EQ(b.getElemMaterialID(), 4);
  EXPECT_EQ(b.getElemMaterialMode(), 0);
}
