/*
 * Checks models as nodes of one global model tree: ids, defaults, attaching and detaching, values
 * inherited from parents, world placement, snapshots and collision spheres. A model gets its tree
 * node only when something asks for its place in the tree, and the helpers below rely on that.
 * World positions and effective materials are found by following parents upward, so a change of
 * parent changes them without touching the child's own values, unless the caller asks to keep the
 * world placement. The tree is shared by all tests in the process, so expected node names are
 * built from the ids at run time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../math/math_test_util.h"
#include "report_capture.h"
#include "base/zv_Material.h"
#include "scene/zv_Model.h"
#include "base/zv_Shape.h"
#include "base/zv_Tree.h"

using zvtest::kPi;
using zvtest::vecNear;

namespace {

// Puts the model into the tree as a side effect, so isInTree is true afterwards.
std::string nodeName(zv_Model& m) {
  m.getParentModel();  // gives the model its node
  return m.getTreeNode() ? m.getTreeNode()->getName() : "";
}

// The order matters: getParentModel comes first because it creates the node that the later terms
// read. A top-level model has no parent model, yet its node does have a parent, the root, which
// stands for no model.
bool isTopLevel(zv_Model& m) {
  return m.getParentModel() == nullptr && m.getTreeNode() &&
         m.getTreeNode()->getParent() == zv_GetModelTree()->getRoot();
}

}  // namespace

// Re-run in a fresh process, so that no model was made before.
TEST(ModelDeathTest, FirstModelIsOneAndNodeM1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process passes its result back as the exit code. The id must be read from the first
  // model made, as the count goes on for the life of the process.
  EXPECT_EXIT(
      {
        zv_Model m;
        const bool ok = m.getID() == 1 && nodeName(m) == "m1" &&
                        zv_GetModelTree()->getRoot()->getName() == "modelTree";
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Model, IdsCountUpNeverReusedAndNameNodes) {
  // On the heap so that it can go before c is made. Its id is not handed out again: c follows b,
  // unlike display link ids, which are reused.
  auto* a = new zv_Model;
  zv_Model b;
  EXPECT_EQ(b.getID(), a->getID() + 1);
  EXPECT_FALSE(b.isInTree());
  EXPECT_EQ(nodeName(b), "m" + std::to_string(b.getID()));
  EXPECT_TRUE(b.isInTree());
  EXPECT_TRUE(isTopLevel(b));
  EXPECT_EQ(zv_Model::findTreeNode(&b), b.getTreeNode());
  delete a;
  zv_Model c;
  EXPECT_EQ(c.getID(), b.getID() + 1);
}

TEST(Model, Defaults) {
  zv_Model m;
  EXPECT_EQ(m.getObjectType(), ZV_OBJ_MODEL);
  EXPECT_EQ(m.getShape(), nullptr);
  EXPECT_EQ(m.getDrawMode(), 0);
  EXPECT_EQ(m.getMaterialMode(), 1);
  EXPECT_EQ(m.getPointSize(), 1);
  EXPECT_EQ(m.getLineWidth(), 1);
  EXPECT_FALSE(m.getPickMode());
  EXPECT_FALSE(m.getSmoothMode());
  EXPECT_FALSE(m.getReverseDrawMode());
  EXPECT_FALSE(m.isMaterialSet());
  EXPECT_EQ(*m.getMaterial(), zv_Material());
  EXPECT_EQ(m.getPointColor(), nullptr);
  EXPECT_EQ(m.getLineColor(), nullptr);
  EXPECT_EQ(m.getAuxValue(), 0);
  EXPECT_EQ(m.getSphereRadius(), 0);
  EXPECT_FALSE(m.hasSnapshot());
  // Still null here, so none of the getters above puts the model into the tree.
  EXPECT_EQ(m.getTreeNode(), nullptr);

  // Sizes of 1e-8 or less are refused and the old value stays, while 2e-8 further down is
  // accepted.
  m.setPointSize(1e-8);
  m.setLineWidth(-2);
  m.setSphereRadius(0);
  EXPECT_EQ(m.getPointSize(), 1);
  EXPECT_EQ(m.getLineWidth(), 1);
  EXPECT_EQ(m.getSphereRadius(), 0);
  m.setPointSize(3);
  m.setLineWidth(2e-8);
  EXPECT_EQ(m.getPointSize(), 3);
  EXPECT_EQ(m.getLineWidth(), 2e-8);
}

TEST(Model, DrawModeFromShapeType) {
  struct Case {
    int type;
    int mode;
  };
  // Shape type and expected draw mode. The last four types give 0, the same as a model without a
  // shape.
  const Case cases[] = {{6, 4},   {10, 4},  {11, 4}, {12, 4}, {14, 4}, {15, 4},  {16, 4},
                        {46, 4},  {7, 2},   {8, 2},  {13, 2}, {9, 1},  {25, 32}, {26, 32},
                        {27, 32}, {28, 32}, {5, 0},  {17, 0}, {24, 0}, {49, 0}};
  for (const Case& c : cases) {
    zv_Shape shape(c.type);
    zv_Model fresh(&shape);
    EXPECT_EQ(fresh.getDrawMode(), c.mode) << "type " << c.type;
    // After a shape of another type the new type decides.
    zv_Shape other(c.type == 16 ? 7 : 16);
    // The first shape must be of another type, since setShape keeps the mode when the type stays
    // the same. So the rows start from type 16, and the row for 16 itself from 7.
    zv_Model changed(&other);
    changed.setShape(&shape);
    EXPECT_EQ(changed.getDrawMode(), c.mode) << "type " << c.type;
  }
}

TEST(Model, SameShapeTypeOrNullKeepsDrawMode) {
  zv_Shape faces1(16), faces2(16), lines(7);
  zv_Model m(&faces1);
  // 20 is a mode that no shape type gives by itself, so it shows whether a mode set by hand
  // survives. A shape of the same type and null both keep it; type 7 then replaces it with 2.
  m.setDrawMode(4 + 16);
  m.setShape(&faces2);
  EXPECT_EQ(m.getDrawMode(), 20);
  m.setShape(nullptr);
  EXPECT_EQ(m.getDrawMode(), 20);
  EXPECT_EQ(m.getShape(), nullptr);
  m.setShape(&lines);
  EXPECT_EQ(m.getDrawMode(), 2);
}

TEST(Model, MaterialAndColoursAreInherited) {
  zv_Model top, mid, leaf;
  mid.attachParent(&top, false);
  leaf.attachParent(&mid, false);

  // Without any set material, the top-level model's own default.
  EXPECT_EQ(leaf.getEffectiveMaterial(), top.getMaterial());
  zv_Material red;
  red.setAmbient(1.0f, 0.0f, 0.0f);
  mid.setMaterial(red);
  // Compared by address: the leaf gets a pointer to the material of the nearest model upward that
  // has one set, not a copy.
  EXPECT_EQ(leaf.getEffectiveMaterial(), mid.getMaterial());
  EXPECT_EQ(*leaf.getEffectiveMaterial(), red);
  EXPECT_EQ(mid.getEffectiveMaterial(), mid.getMaterial());
  mid.clearMaterial();
  EXPECT_EQ(leaf.getEffectiveMaterial(), top.getMaterial());

  // Colours have no default to fall back on, so the result is null until some model in the chain
  // sets one.
  EXPECT_EQ(leaf.getEffectiveLineColor(), nullptr);
  top.setLineColor(0.0f, 1.0f, 0.0f);
  ASSERT_NE(leaf.getEffectiveLineColor(), nullptr);
  EXPECT_EQ(leaf.getEffectiveLineColor(), top.getLineColor());
  EXPECT_EQ(*top.getLineColor(), zv_Color(0.0f, 1.0f, 0.0f));

  zv_Color half(0.5f, 0.25f, 0.75f);
  half.setA(0.5f);
  leaf.setPointColor(&half);
  // Null is ignored and the colour stays. Only clearPointColor takes it away.
  leaf.setPointColor(nullptr);
  ASSERT_NE(leaf.getPointColor(), nullptr);
  EXPECT_EQ(*leaf.getPointColor(), zv_Color(0.5f, 0.25f, 0.75f));  // alpha 1
  EXPECT_EQ(leaf.getEffectivePointColor(), leaf.getPointColor());
  // The search goes upward only, so mid does not see its child's colour.
  EXPECT_EQ(mid.getEffectivePointColor(), nullptr);
  leaf.clearPointColor();
  EXPECT_EQ(leaf.getPointColor(), nullptr);
}

TEST(Model, AttachToOneselfOrOwnDescendantIsRefused) {
  zv_Model a, child, grandchild;
  a.glMoveTo(1, 2, 3);
  a.glAngle(0.3, 0.2, 0.1);
  ASSERT_TRUE(child.attachParent(&a, false));
  ASSERT_TRUE(grandchild.attachParent(&child, false));

  // Each of these would close a loop in the tree, and the walks up to the root would then not end.
  // A refusal must come before anything is changed, also when the world placement is to be kept,
  // so position, angle and links are checked afterwards.
  EXPECT_FALSE(a.attachParent(&a, false));
  EXPECT_FALSE(a.attachParent(&grandchild, false));
  EXPECT_FALSE(a.attachParent(&child, true));
  EXPECT_FALSE(grandchild.attachChild(&a, false));
  EXPECT_TRUE(isTopLevel(a));
  EXPECT_TRUE(vecNear(a.getPosition(), zv_Vector(1, 2, 3), 0));
  EXPECT_EQ(a.getAngle().h, 0.3);
  EXPECT_EQ(child.getParentModel(), &a);
  EXPECT_EQ(grandchild.getParentModel(), &child);
  // Height counts the model itself: a, child and grandchild make 3.
  EXPECT_EQ(a.getTreeNode()->getHeight(), 3);
}

// A parent at (10, 0, 0) with heading pi/2 turns its local -z onto +x.
TEST(Model, KeepWorldAttachAndDetach) {
  zv_Model parent, kept, local;
  parent.glMoveTo(10, 0, 0);
  parent.glAngle(kPi / 2, 0, 0);
  for (zv_Model* m : {&kept, &local}) {
    m->glMoveTo(0, 0, -5);
    m->glAngle(0, 0, 0);
  }

  // With true, the own position is rewritten so that the world position stays. Seen from the
  // parent, (0, 0, -5) is (-10, 0, -5) away in world axes. That is -5 along the parent's x axis,
  // which is world +z, and 10 along its z axis, which is world -x.
  ASSERT_TRUE(kept.attachParent(&parent, true));
  EXPECT_EQ(kept.getParentModel(), &parent);
  EXPECT_TRUE(vecNear(kept.getWorldPosition(), zv_Vector(0, 0, -5)));
  EXPECT_TRUE(vecNear(kept.getWorldVec(), zv_Vector(0, 0, -1)));
  EXPECT_TRUE(vecNear(kept.getWorldUpvec(), zv_Vector(0, 1, 0)));
  // The parent's local +z is world -x, its local -x is world -z.
  EXPECT_TRUE(vecNear(kept.getPosition(), zv_Vector(-5, 0, 10)));

  // With false, the own values stay and the world placement changes: 5 along the parent's local -z
  // is 5 along world +x, so 10 becomes 15.
  ASSERT_TRUE(local.attachParent(&parent, false));
  EXPECT_TRUE(vecNear(local.getPosition(), zv_Vector(0, 0, -5), 0));
  EXPECT_TRUE(vecNear(local.getWorldPosition(), zv_Vector(15, 0, 0)));
  EXPECT_TRUE(vecNear(local.getWorldVec(), zv_Vector(1, 0, 0)));
  EXPECT_NEAR(local.getWorldAngle().h, kPi / 2, 1e-9);

  // The reverse step: the world placement is written back into the own position and direction.
  ASSERT_TRUE(kept.detachParent(true));
  EXPECT_TRUE(isTopLevel(kept));
  EXPECT_TRUE(vecNear(kept.getPosition(), zv_Vector(0, 0, -5)));
  EXPECT_TRUE(vecNear(kept.getVec(), zv_Vector(0, 0, -1)));

  ASSERT_TRUE(parent.detachChild(&local, false));
  EXPECT_TRUE(vecNear(local.getWorldPosition(), zv_Vector(0, 0, -5), 0));
  // A model already at top level has nothing to detach from and gives false.
  EXPECT_FALSE(local.detachParent(false));
  EXPECT_FALSE(parent.detachChild(&local, false));
  EXPECT_FALSE(parent.detachChild(nullptr, false));
  // Attaching null does nothing and still counts as success, whereas detaching null above gives
  // false.
  EXPECT_TRUE(parent.attachChild(nullptr, false));
}

TEST(Model, WorldMatricesOfAChain) {
  zv_Model a, b, c;
  a.glMoveTo(1, 0, 0);
  a.glAngle(0.4, 0.1, -0.2);
  b.glMoveTo(0, 2, 0);
  b.glAngle(-0.7, 0.3, 0.5);
  // Makes the two pairs of matrices differ: the full world matrix and its inverse have to carry
  // and undo this scale, the base pair leaves it out.
  b.setScale(2);
  c.glMoveTo(0, 0, 3);
  c.glAngle(1.1, -0.4, 0.2);
  b.attachParent(&a, false);
  c.attachParent(&b, false);

  // Angles and a scale are mixed on purpose, so instead of values worked by hand the check is that
  // inverse times matrix gives the identity.
  EXPECT_TRUE(
      zvtest::matNear(c.getWorldInvBaseMatrix() * c.getWorldBaseMatrix(), zv_OrthoMatrix(), 1e-9));
  EXPECT_TRUE(zvtest::matNear(c.getWorldInvMatrix() * c.getWorldMatrix(), zv_OrthoMatrix(), 1e-9));
}

// The world position is the own position carried through every parent, the
// parent's scale included. Worked by hand:
//   heading pi/2 is rotY(-pi/2): (x, y, z) -> (-z, y, x);
//   pitch pi/2 is rotX(pi/2):    (x, y, z) -> (x, -z, y).
//   c's (1, 0, 3) in b: scaled by 2 (2, 0, 6), pitched (2, -6, 0), moved by
//   (0, 2, 0) to (2, -4, 0); in a: turned (0, -4, 2), moved by (1, 0, 0) to
//   (1, -4, 2). b's (0, 2, 0) in a: turned (0, 2, 0), moved to (1, 2, 0).
// c's own angle and scale turn and scale c about its origin only.
TEST(Model, WorldPositionsOfAChainByHand) {
  zv_Model a, b, c;
  a.glMoveTo(1, 0, 0);
  a.glAngle(kPi / 2, 0, 0);
  b.glMoveTo(0, 2, 0);
  b.glAngle(0, kPi / 2, 0);
  b.setScale(2);
  c.glMoveTo(1, 0, 3);
  c.glAngle(0.3, -0.2, 0.5);
  c.setScale(3);
  ASSERT_TRUE(b.attachParent(&a, false));
  ASSERT_TRUE(c.attachParent(&b, false));

  // b has scale 2 but its own position is not scaled by it; the scale acts on what is attached to
  // b.
  EXPECT_TRUE(vecNear(b.getWorldPosition(), zv_Vector(1, 2, 0)));
  EXPECT_TRUE(vecNear(c.getWorldPosition(), zv_Vector(1, -4, 2)));
  // Takes the local origin through the matrix, which must agree with getWorldPosition. The 1 as
  // fourth component lets the translation act.
  EXPECT_TRUE(vecNear((c.getWorldMatrix() * zv_HVector(zv_Vector(0, 0, 0), 1)).getV(),
                      zv_Vector(1, -4, 2)));
  // The base matrices leave the scales out: (1, 0, 3) pitched (1, -3, 0),
  // moved (1, -1, 0), turned (0, -1, 1), moved (1, -1, 1).
  EXPECT_TRUE(vecNear((c.getWorldBaseMatrix() * zv_HVector(zv_Vector(0, 0, 0), 1)).getV(),
                      zv_Vector(1, -1, 1)));
}

TEST(Model, ChildrenInAttachOrder) {
  zv_Model p, c1, c2, c3, other;
  EXPECT_EQ(p.nextChild(nullptr), nullptr);
  for (zv_Model* c : {&c1, &c2, &c3}) p.attachChild(c, false);
  // Null asks for the first child. The last child, and a model that is not a child at all, both
  // give null, so a loop over children ends by itself.
  EXPECT_EQ(p.nextChild(nullptr), &c1);
  EXPECT_EQ(p.nextChild(&c1), &c2);
  EXPECT_EQ(p.nextChild(&c3), nullptr);
  EXPECT_EQ(p.nextChild(&other), nullptr);
  // Re-attaching to the same parent moves the child to the end.
  c1.attachParent(&p, false);
  // The order is now c2, c3, c1.
  EXPECT_EQ(p.nextChild(nullptr), &c2);
  EXPECT_EQ(p.nextChild(&c3), &c1);
  p.detachAllChildren(false);
  EXPECT_EQ(p.nextChild(nullptr), nullptr);
  EXPECT_TRUE(isTopLevel(c1));
  EXPECT_TRUE(isTopLevel(c3));
}

TEST(Model, DestroyedParentLeavesChildrenAtTopLevel) {
  zv_Model child, grandchild;
  child.glMoveTo(0, 0, -5);
  auto* parent = new zv_Model;
  parent->glMoveTo(10, 0, 0);
  ASSERT_TRUE(child.attachParent(parent, false));
  ASSERT_TRUE(grandchild.attachParent(&child, false));
  // Fetched before the delete, as the model cannot be asked for its node afterwards.
  zv_TreeData* node = parent->getTreeNode();
  delete parent;
  EXPECT_FALSE(zv_GetModelTree()->isMember(node));
  EXPECT_TRUE(isTopLevel(child));
  EXPECT_EQ(grandchild.getParentModel(), &child);
  // The child keeps its own position, not its world one: it was at (10, 0, -5) while attached and
  // is at (0, 0, -5) now.
  EXPECT_TRUE(vecNear(child.getWorldPosition(), zv_Vector(0, 0, -5), 0));
  EXPECT_EQ(child.getEffectiveMaterial(), child.getMaterial());
}

// The world queries walk the chain without recursion.
TEST(Model, DeepChain) {
  // Deep enough that one nested call per level could run out of stack.
  constexpr int kDepth = 20000;
  std::vector<std::unique_ptr<zv_Model>> chain;
  for (int i = 0; i < kDepth; ++i) {
    chain.push_back(std::make_unique<zv_Model>());
    if (i == 0) continue;
    chain.back()->glMoveTo(0, 1, 0);
    ASSERT_TRUE(chain.back()->attachParent(chain[chain.size() - 2].get(), false));
  }
  // Each model but the first adds 1 in y, so the last one is at 19999.
  EXPECT_TRUE(vecNear(chain.back()->getWorldPosition(), zv_Vector(0, kDepth - 1, 0)));
  // The tolerance is wider than in the short chains, because rounding errors add up over 20000
  // matrix products.
  EXPECT_TRUE(zvtest::matNear(chain.back()->getWorldInvMatrix() * chain.back()->getWorldMatrix(),
                              zv_OrthoMatrix(), 1e-6));
  // Depth is counted from the root at 0, so a top-level model has 1. Height counts from the leaf
  // at 1, so both ends of the chain give the same number.
  EXPECT_EQ(chain.back()->getTreeNode()->getDepth(), kDepth);
  EXPECT_EQ(chain.front()->getTreeNode()->getHeight(), kDepth);
  // From the bottom up, each model leaves as a leaf.
  while (!chain.empty()) chain.pop_back();
}

TEST(Model, Snapshots) {
  zv_Model m;
  // Without a snapshot both calls fail and leave the model as it is.
  EXPECT_FALSE(m.restoreSnapshot());
  EXPECT_FALSE(m.interpolateSnapshot(0.5));
  m.glMoveTo(2, 0, 0);
  m.glAngle(0, 0, 0);
  m.saveSnapshot();
  EXPECT_TRUE(m.hasSnapshot());
  m.glMoveTo(4, 2, 0);
  m.glAngle(kPi / 2, 0, 0);

  // Zero, values as near to it as 1e-9, negative values and those above 1 are refused, and the
  // model does not move.
  for (double t : {0.0, 1e-9, -0.5, 1.0000001}) {
    EXPECT_FALSE(m.interpolateSnapshot(t)) << t;
    EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(4, 2, 0), 0));
  }
  // The path runs from the snapshot to the model's present state, so 1 leaves it in place. That is
  // why the next call still has (4, 2, 0) as its end and gives the midpoint with (2, 0, 0), which
  // is (3, 1, 0).
  EXPECT_TRUE(m.interpolateSnapshot(1));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(4, 2, 0)));
  EXPECT_NEAR(m.getAngle().h, kPi / 2, 1e-9);
  EXPECT_TRUE(m.interpolateSnapshot(0.5));
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(3, 1, 0)));
  EXPECT_NEAR(m.getAngle().h, kPi / 4, 1e-9);
  EXPECT_NEAR(m.getAngle().p, 0, 1e-9);
  // Half of the quarter turn: heading pi/4 points halfway between -z and +x.
  EXPECT_TRUE(vecNear(m.getVec(), zv_Vector(std::sqrt(0.5), 0, -std::sqrt(0.5))));

  EXPECT_TRUE(m.restoreSnapshot());
  EXPECT_TRUE(vecNear(m.getPosition(), zv_Vector(2, 0, 0), 0));
  EXPECT_TRUE(vecNear(m.getVec(), zv_Vector(0, 0, -1)));
}

TEST(Model, CollisionSpheres) {
  zv_Model a, b;
  a.setSphereRadius(1);
  b.setSphereRadius(1);
  b.glMoveTo(2, 0, 0);
  // The distance 2 equals the sum of the radii, 1 + 1. At 2.1 the spheres are apart.
  EXPECT_TRUE(a.isSphereHit(&b));  // touching counts
  EXPECT_FALSE(a.isSphereHit(nullptr));
  b.glMoveTo(2.1, 0, 0);
  EXPECT_FALSE(a.isSphereHit(&b));

  // Without snapshots nothing is swept.
  EXPECT_FALSE(a.isSweptHit(&b));
  EXPECT_EQ(a.getSweptHitTime(&b), 0);
  // b passes straight through a between its snapshot and now.
  b.glMoveTo(10, 0, 0);
  // a does not move but needs a snapshot as well, since the sweep compares the motion of both
  // spheres.
  a.saveSnapshot();
  b.saveSnapshot();
  b.glMoveTo(-10, 0, 0);
  // At its present place b is 10 away, so the plain test misses what the swept test finds.
  EXPECT_FALSE(a.isSphereHit(&b));
  EXPECT_TRUE(a.isSweptHit(&b));
  EXPECT_NEAR(a.getSweptHitTime(&b), 0.4, 1e-9);  // distance 2 after 8 of 20
  EXPECT_FALSE(a.isSweptHit(nullptr));

  // Snapshots keep the world position of a child.
  zv_Model parent, child;
  parent.glMoveTo(0, 5, 0);
  child.attachParent(&parent, false);
  child.glMoveTo(1, 0, 0);
  child.saveSnapshot();
  // The parent is not turned or scaled, so its (0, 5, 0) is simply added to the child's own (1, 0,
  // 0).
  EXPECT_TRUE(vecNear(child.getSnapshotWorldPosition(), zv_Vector(1, 5, 0)));
  EXPECT_TRUE(vecNear(child.getSnapshotPosition(), zv_Vector(1, 0, 0)));
}

TEST(Model, PrintsTheModelTree) {
  zv_Model a, b;
  // Attaching b puts a into the tree as well, so neither has to be asked for its node first.
  ASSERT_TRUE(b.attachParent(&a, false));
  const std::string na = "m" + std::to_string(a.getID());
  const std::string nb = "m" + std::to_string(b.getID());
  zvtest::ReportCapture reports;
  zv_Model::printModelTree();
  // The whole tree is printed, one tab deeper for each level. The exact text also requires that no
  // model of an earlier test is left in the tree.
  EXPECT_EQ(reports.text(), "(modelTree, 2)\n\t(" + na + ", 2)\n\t\t(" + nb + ", 2)\n");
}
