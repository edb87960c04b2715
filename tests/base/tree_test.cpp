/*
 * Checks a tree that owns its nodes and keeps two orders: sibling order, which moves change, and
 * creation order, which foreachData and findData follow. Helpers turn a subtree into a short text
 * and check that the node list, the links, the depths and the heights agree. Most tests edit a
 * small tree, compare its text and then call expectConsistent. Others cover payload ownership,
 * cloning, printing, the node factory, a very deep chain and random edits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "report_capture.h"
#include "base/zv_Tree.h"

namespace {

// Records its destruction, so that tests see which payloads a delete took.
class Payload : public zv_TreeBaseObject {
public:
  // The log is borrowed and must outlive the payload, because the destructor writes to it.
  Payload(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
  ~Payload() override { m_log->push_back(m_name); }

private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

// Passing null to getNextChild asks for the first child, and a null result ends the list, so the
// loop feeds each child back in to get the next.
std::vector<zv_TreeData*> children(const zv_TreeData* node) {
  std::vector<zv_TreeData*> out;
  for (zv_TreeData* c = nullptr; (c = node->getNextChild(c)) != nullptr;) out.push_back(c);
  return out;
}

// The subtree as "name:depth/height[child,child]".
std::string shape(const zv_TreeData* node) {
  // Height is the greatest depth found in the subtree, counted from the root of the tree, not the
  // number of levels below the node. A node at depth 2 with one child therefore gives
  // "a0:2/3[a00:3/3]", and a leaf has height equal to its depth.
  std::string s = node->getName() + ":" + std::to_string(node->getDepth()) + "/" +
                  std::to_string(node->getHeight());
  const std::vector<zv_TreeData*> kids = children(node);
  if (kids.empty()) return s;
  s += "[";
  for (size_t i = 0; i < kids.size(); ++i) s += (i ? "," : "") + shape(kids[i]);
  return s + "]";
}

std::vector<std::string> creationOrder(const zv_Tree& tree) {
  std::vector<std::string> names;
  // foreachData works like getNextChild: null asks for the first node, and null comes back after
  // the last.
  for (zv_TreeData* n = tree.foreachData(nullptr); n; n = tree.foreachData(n))
    names.push_back(n->getName());
  return names;
}

// Every node in the list is linked once below its parent, with its depth
// and height as the links give them, and the links reach every node.
void expectConsistent(const zv_Tree& tree) {
  // Two passes count the nodes independently. This one follows the creation list and checks each
  // node against its parent and children; the second follows the child links from the root.
  int listed = 0;
  for (zv_TreeData* n = tree.foreachData(nullptr); n; n = tree.foreachData(n)) {
    ++listed;
    ASSERT_TRUE(tree.isMember(n));
    // Membership is asserted rather than expected, so that the walk stops before it relies on a
    // node the tree does not know.
    const zv_TreeData* p = n->getParent();
    if (p) {
      ASSERT_TRUE(tree.isMember(p)) << n->getName();
      const std::vector<zv_TreeData*> siblings = children(p);
      EXPECT_EQ(std::count(siblings.begin(), siblings.end(), n), 1) << n->getName();
      EXPECT_EQ(n->getDepth(), p->getDepth() + 1) << n->getName();
      // getOrder is the node's zero-based place among its siblings, so indexing the parent's
      // children with it must lead back to the same node.
      EXPECT_EQ(siblings[static_cast<size_t>(n->getOrder())], n);
    } else {
      EXPECT_EQ(n, tree.getRoot());
      EXPECT_EQ(n->getDepth(), 0);
    }
    // The expected height starts at the node's own depth, which covers a leaf, and rises to the
    // greatest height among its children.
    int height = n->getDepth();
    for (const zv_TreeData* c : children(n)) height = std::max(height, c->getHeight());
    EXPECT_EQ(n->getHeight(), height) << n->getName();
  }
  // A node that is linked but not listed makes this count larger, and a listed node that cannot be
  // reached makes it smaller. An explicit stack keeps deep trees from using up the call stack.
  int reached = 0;
  std::vector<const zv_TreeData*> pending{tree.getRoot()};
  while (!pending.empty()) {
    const zv_TreeData* n = pending.back();
    pending.pop_back();
    ++reached;
    for (const zv_TreeData* c : children(n)) pending.push_back(c);
  }
  EXPECT_EQ(reached, listed);
}

// r
// +- a
// |  +- a0
// |  |  +- a00
// |  +- a1
// +- b
class TreeFixture : public testing::Test {
protected:
  // Nodes are added in the order r, a, a0, a00, a1, b. That is depth first here, so tests that
  // need the two orders to differ must move nodes.
  TreeFixture() : tree("r") {
    r = tree.getRoot();
    a = tree.addNewChild(r, "a");
    a0 = tree.addNewChild(a, "a0");
    a00 = tree.addNewChild(a0, "a00");
    a1 = tree.addNewChild(a, "a1");
    b = tree.addNewChild(r, "b");
  }
  std::vector<std::string> log;  // outlives the tree and the payloads it deletes
  zv_Tree tree;
  // Borrowed pointers: the tree deletes the nodes. After deleteBranch such a pointer may still be
  // passed to the tree for lookup, but must not be dereferenced.
  zv_TreeData *r, *a, *a0, *a00, *a1, *b;
};

}  // namespace

TEST(Tree, NewTreeHoldsOnlyTheRoot) {
  zv_Tree tree("modelTree");
  zv_TreeData* root = tree.getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "modelTree");
  EXPECT_EQ(root->getDepth(), 0);
  EXPECT_EQ(root->getHeight(), 0);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(root->getOrder(), 0);
  EXPECT_EQ(root->getChildrenSize(), 0);
  EXPECT_EQ(root->getNextChild(nullptr), nullptr);
  EXPECT_EQ(root->getNextSibling(), nullptr);
  EXPECT_EQ(root->getPrevSibling(), nullptr);
  EXPECT_EQ(root->getObject(), nullptr);
  // Passing the only node gives null, so the walk ends after the root.
  EXPECT_EQ(tree.foreachData(nullptr), root);
  EXPECT_EQ(tree.foreachData(root), nullptr);
  EXPECT_TRUE(tree.isMember(root));
  EXPECT_FALSE(tree.isMember(nullptr));
}

TEST(Tree, AddingRaisesHeights) {
  zv_Tree tree("r");
  zv_TreeData* c = tree.addNewChild(tree.getRoot(), "c");
  EXPECT_EQ(c->getDepth(), 1);
  EXPECT_EQ(tree.getRoot()->getHeight(), 1);
  zv_TreeData* g = tree.addNewChild(c, "g");
  EXPECT_EQ(g->getDepth(), 2);
  EXPECT_EQ(shape(tree.getRoot()), "r:0/2[c:1/2[g:2/2]]");
  // A shallower sibling must not lower the root's height, which stays 2 because of g.
  tree.addNewChild(tree.getRoot(), "d");
  EXPECT_EQ(shape(tree.getRoot()), "r:0/2[c:1/2[g:2/2],d:1/1]");
  expectConsistent(tree);
}

TEST_F(TreeFixture, ForeignAndNullNodesAreRefused) {
  zv_Tree other("o");
  // This node is valid but belongs to another tree, so a refusal must come from the membership
  // check and not from a null test.
  zv_TreeData* foreign = other.addNewChild(other.getRoot(), "f");
  const std::string before = shape(r);
  EXPECT_FALSE(tree.isMember(foreign));
  EXPECT_EQ(tree.addNewChild(foreign, "x"), nullptr);
  EXPECT_EQ(tree.addNewChild(nullptr, "x"), nullptr);
  EXPECT_EQ(tree.addNewChildCopy(foreign, a), nullptr);
  EXPECT_EQ(tree.addNewChildCopy(a, nullptr), nullptr);
  // The first argument is the parent that receives the copy and must belong to this tree. The
  // source may come from elsewhere, as CloneBranchFromAnotherTree shows.
  EXPECT_EQ(tree.cloneBranch(foreign, a), nullptr);
  EXPECT_EQ(tree.cloneBranch(a, nullptr), nullptr);
  EXPECT_FALSE(tree.deleteBranch(foreign));
  EXPECT_FALSE(tree.deleteBranch(nullptr));
  EXPECT_FALSE(tree.moveBranch(foreign, a));
  EXPECT_FALSE(tree.moveBranch(a, foreign));
  // The order moves return nothing, so the unchanged shapes below are the evidence that they were
  // ignored.
  tree.moveOrderUp(1, foreign);
  tree.moveOrderDown(1, nullptr);
  EXPECT_EQ(tree.foreachData(foreign), nullptr);
  EXPECT_EQ(shape(r), before);
  EXPECT_EQ(shape(other.getRoot()), "o:0/1[f:1/1]");
  EXPECT_EQ(creationOrder(tree), (std::vector<std::string>{"r", "a", "a0", "a00", "a1", "b"}));
}

// A deleted node's pointer is refused too: it is looked up before it is read.
TEST_F(TreeFixture, DeletedNodeIsNoLongerAMember) {
  ASSERT_TRUE(tree.deleteBranch(a0));
  EXPECT_FALSE(tree.isMember(a0));
  EXPECT_FALSE(tree.isMember(a00));
  // a00 was deleted along with its parent a0, so it is refused as well.
  EXPECT_EQ(tree.addNewChild(a00, "x"), nullptr);
  EXPECT_FALSE(tree.deleteBranch(a0));
  EXPECT_EQ(tree.foreachData(a00), nullptr);
  expectConsistent(tree);
}

TEST_F(TreeFixture, Navigation) {
  EXPECT_EQ(children(a), (std::vector<zv_TreeData*>{a0, a1}));
  EXPECT_EQ(a->getNextChild(a1), nullptr);
  EXPECT_EQ(a->getNextChild(b), nullptr);  // not a child of a
  EXPECT_EQ(a0->getNextSibling(), a1);
  EXPECT_EQ(a1->getNextSibling(), nullptr);
  EXPECT_EQ(a1->getPrevSibling(), a0);
  EXPECT_EQ(a0->getPrevSibling(), nullptr);
  EXPECT_EQ(b->getOrder(), 1);
  EXPECT_EQ(a00->getParent(), a0);
  EXPECT_EQ(shape(r), "r:0/3[a:1/3[a0:2/3[a00:3/3],a1:2/2],b:1/1]");
  expectConsistent(tree);
}

TEST(Tree, OrderMoves) {
  struct Case {
    const char* name;
    bool up;
    int count;
    int node;
    const char* order;
  };
  // A positive count moves the node that many places and stops at the end of the row, so "up 9 c2"
  // gives the same as "up 2 c2". A negative count goes straight to the end in the given direction,
  // and 0 does nothing. The last two rows use the largest and smallest int, where careless
  // arithmetic on the count would overflow.
  const Case cases[] = {
      {"up 1 c2", true, 1, 2, "c0 c2 c1 c3"},
      {"up 2 c2", true, 2, 2, "c2 c0 c1 c3"},
      {"up 9 c2", true, 9, 2, "c2 c0 c1 c3"},
      {"up -1 c2", true, -1, 2, "c2 c0 c1 c3"},
      {"up 0 c2", true, 0, 2, "c0 c1 c2 c3"},
      {"up 1 c0", true, 1, 0, "c0 c1 c2 c3"},
      {"down 1 c1", false, 1, 1, "c0 c2 c1 c3"},
      {"down 2 c1", false, 2, 1, "c0 c2 c3 c1"},
      {"down 3 c1", false, 3, 1, "c0 c2 c3 c1"},
      {"down -2 c1", false, -2, 1, "c0 c2 c3 c1"},
      {"down 0 c1", false, 0, 1, "c0 c1 c2 c3"},
      {"down 1 c3", false, 1, 3, "c0 c1 c2 c3"},
      {"down max c0", false, 2147483647, 0, "c1 c2 c3 c0"},
      {"up min c3", true, -2147483647 - 1, 3, "c3 c0 c1 c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Tree tree("r");
    std::vector<zv_TreeData*> kids;
    for (int i = 0; i < 4; ++i)
      kids.push_back(tree.addNewChild(tree.getRoot(), "c" + std::to_string(i)));
    // One child has a child of its own, so the consistency check also shows that a reordered node
    // keeps its subtree and that heights stay right.
    tree.addNewChild(kids[1], "deep");
    if (c.up) {
      tree.moveOrderUp(c.count, kids[static_cast<size_t>(c.node)]);
    } else {
      tree.moveOrderDown(c.count, kids[static_cast<size_t>(c.node)]);
    }
    std::string order;
    for (zv_TreeData* k : children(tree.getRoot()))
      order += (order.empty() ? "" : " ") + k->getName();
    EXPECT_EQ(order, c.order);
    expectConsistent(tree);
  }
  // The root has no siblings to move among.
  zv_Tree tree("r");
  tree.moveOrderUp(1, tree.getRoot());
  tree.moveOrderDown(1, tree.getRoot());
  expectConsistent(tree);
}

TEST_F(TreeFixture, DeleteBranchLowersHeights) {
  // The root cannot be deleted on its own; only clear replaces it.
  EXPECT_FALSE(tree.deleteBranch(r));
  // With a0 goes a00, the only node at depth 3, so the heights of a and r fall from 3 to 2, now
  // given by a1.
  ASSERT_TRUE(tree.deleteBranch(a0));
  EXPECT_EQ(shape(r), "r:0/2[a:1/2[a1:2/2],b:1/1]");
  ASSERT_TRUE(tree.deleteBranch(a));
  EXPECT_EQ(shape(r), "r:0/1[b:1/1]");
  EXPECT_EQ(creationOrder(tree), (std::vector<std::string>{"r", "b"}));
  ASSERT_TRUE(tree.deleteBranch(b));
  EXPECT_EQ(shape(r), "r:0/0");
  expectConsistent(tree);
}

TEST(Tree, DeleteBranchOfANodeWithThreeChildren) {
  zv_Tree tree("r");
  zv_TreeData* p = tree.addNewChild(tree.getRoot(), "p");
  // Several children under one deleted node check that removing them one after another skips none.
  for (const char* name : {"x", "y", "z"}) tree.addNewChild(p, name);
  tree.addNewChild(tree.getRoot(), "q");
  EXPECT_EQ(tree.getRoot()->getHeight(), 2);
  ASSERT_TRUE(tree.deleteBranch(p));
  EXPECT_EQ(creationOrder(tree), (std::vector<std::string>{"r", "q"}));
  EXPECT_EQ(shape(tree.getRoot()), "r:0/1[q:1/1]");
  for (const char* name : {"p", "x", "y", "z"}) EXPECT_EQ(tree.findData(name), nullptr);
}

// Payloads go with their nodes only when the node was told to delete them;
// children are deleted before their parents, in sibling order.
TEST(Tree, DeletePayloadsAsTold) {
  std::vector<std::string> log;
  // Declared after the log and before the tree: it outlives the node that points to it, and the
  // log is still there when its destructor writes.
  Payload kept("kept", &log);
  {
    zv_Tree tree("r");
    zv_TreeData* p = tree.addNewChild(tree.getRoot(), "p");
    zv_TreeData* c0 = tree.addNewChild(p, "c0");
    zv_TreeData* c1 = tree.addNewChild(p, "c1");
    zv_TreeData* g = tree.addNewChild(c0, "g");
    p->setObject(new Payload("p", &log), true);
    c0->setObject(new Payload("c0", &log), true);
    c1->setObject(new Payload("c1", &log), true);
    g->setObject(new Payload("g", &log), true);
    zv_TreeData* k = tree.addNewChild(tree.getRoot(), "k");
    k->setObject(&kept, false);
    EXPECT_EQ(k->getObject(), &kept);
    ASSERT_TRUE(tree.deleteBranch(p));
    // The nodes were created as p, c0, c1, g, so this sequence can only come from deleting
    // children first, not from following the creation list.
    EXPECT_EQ(log, (std::vector<std::string>{"g", "c0", "c1", "p"}));
    ASSERT_TRUE(tree.deleteBranch(k));
    // Still 4: the node k was told not to delete its payload, and kept lives on the stack.
    EXPECT_EQ(log.size(), 4u);
    // The destructor and clear delete what their nodes own.
    tree.addNewChild(tree.getRoot(), "m")->setObject(new Payload("m", &log), true);
    // clear deletes the old nodes with what they own and leaves a new root with the given name.
    tree.clear("fresh");
    EXPECT_EQ(log.back(), "m");
    EXPECT_EQ(creationOrder(tree), (std::vector<std::string>{"fresh"}));
    tree.addNewChild(tree.getRoot(), "n")->setObject(new Payload("n", &log), true);
  }
  EXPECT_EQ(log.back(), "n");
  // The six are g, c0, c1, p, m and n. The last was logged when the tree went out of scope, and
  // kept is still alive.
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(TreeFixture, MoveBranchRefusesItsOwnSubtree) {
  const std::string before = shape(r);
  // The first argument is the new parent and the second the node to move. Hanging a below its own
  // descendant would make a loop cut off from the root, so a refused move must leave the shape as
  // it was.
  EXPECT_FALSE(tree.moveBranch(a00, a));  // a00 lies in a's subtree
  EXPECT_FALSE(tree.moveBranch(a0, a));
  EXPECT_FALSE(tree.moveBranch(a, a));
  EXPECT_FALSE(tree.moveBranch(b, r));  // the root never moves
  EXPECT_EQ(shape(r), before);
}

TEST_F(TreeFixture, MoveBranchUpdatesDepthsAndHeights) {
  // A leaf from depth 3 under the root.
  ASSERT_TRUE(tree.moveBranch(r, a00));
  // The depth falls from 3 to 1, and since a00 was the deepest node, the heights of a0, a and r
  // fall to 2.
  EXPECT_EQ(a00->getDepth(), 1);
  EXPECT_EQ(shape(r), "r:0/2[a:1/2[a0:2/2,a1:2/2],b:1/1,a00:1/1]");
  expectConsistent(tree);
  // A subtree one level deeper, under the new parent's last place.
  ASSERT_TRUE(tree.moveBranch(b, a));
  // Moving a below b adds 1 to the depth of each node in the branch: a goes from 1 to 2, and a0
  // and a1 go from 2 to 3.
  EXPECT_EQ(shape(r), "r:0/3[b:1/3[a:2/3[a0:3/3,a1:3/3]],a00:1/1]");
  expectConsistent(tree);
  // Back up, and to its own parent (it becomes the last child).
  ASSERT_TRUE(tree.moveBranch(r, a0));
  ASSERT_TRUE(tree.moveBranch(r, b));
  EXPECT_EQ(shape(r), "r:0/3[a00:1/1,a0:1/1,b:1/3[a:2/3[a1:3/3]]]");
  expectConsistent(tree);
  // Creation order is untouched by moves.
  EXPECT_EQ(creationOrder(tree), (std::vector<std::string>{"r", "a", "a0", "a00", "a1", "b"}));
}

TEST_F(TreeFixture, AddNewChildCopySharesThePayload) {
  Payload* payload = new Payload("a", &log);
  a->setObject(payload, true);
  zv_TreeData* copy = tree.addNewChildCopy(b, a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "a");
  EXPECT_EQ(copy->getObject(), payload);
  EXPECT_EQ(copy->getChildrenSize(), 0);
  EXPECT_EQ(shape(b), "b:1/2[a:2/2]");
  // The copy is deleted first, because the payload dies with a and the copy would then hold a
  // dangling pointer.
  ASSERT_TRUE(tree.deleteBranch(copy));
  EXPECT_TRUE(log.empty());  // the copy does not own it
  ASSERT_TRUE(tree.deleteBranch(a));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  expectConsistent(tree);
}

TEST_F(TreeFixture, CloneBranchFromAnotherTree) {
  zv_Tree dest("d");
  zv_TreeData* under = dest.addNewChild(dest.getRoot(), "u");
  a0->setObject(new Payload("a0", &log), true);
  // The result is the root of the copied branch, placed as the last child of the given parent.
  zv_TreeData* copy = dest.cloneBranch(under, a);
  ASSERT_NE(copy, nullptr);
  // The branch sits one level deeper than in the source, at 2 instead of 1, so a00 moves from
  // depth 3 to 4.
  EXPECT_EQ(shape(dest.getRoot()), "d:0/4[u:1/4[a:2/4[a0:3/4[a00:4/4],a1:3/3]]]");
  // Parents are created before their children, and a00 comes before a1, so the clone is made depth
  // first.
  EXPECT_EQ(creationOrder(dest), (std::vector<std::string>{"d", "u", "a", "a0", "a00", "a1"}));
  EXPECT_EQ(dest.findData("a0")->getObject(), a0->getObject());
  EXPECT_TRUE(dest.isMember(dest.findData("a00")));
  // The source tree is unchanged.
  EXPECT_EQ(shape(r), "r:0/3[a:1/3[a0:2/3[a00:3/3],a1:2/2],b:1/1]");
  expectConsistent(dest);
  // Clones share payloads without owning them.
  dest.clear("d");
  EXPECT_EQ(dest.findData("a0"), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(TreeFixture, CloneBranchIntoItsOwnSubtree) {
  // Unlike moveBranch, cloning below the source itself is allowed. Only the nodes present at the
  // start may be copied; following the branch while it grows would never end. The copy of a has
  // depth 4, so its own a00 ends at 6.
  zv_TreeData* copy = tree.cloneBranch(a00, a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shape(a), "a:1/6[a0:2/6[a00:3/6[a:4/6[a0:5/6[a00:6/6],a1:5/5]]],a1:2/2]");
  expectConsistent(tree);
  zv_TreeData* whole = tree.cloneBranch(b, r);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->getDepth(), 2);
  // The tree had height 6 before this call. Its copy starts at depth 2 below b, so the deepest
  // node is at 2 + 6 = 8.
  EXPECT_EQ(r->getHeight(), 8);
  expectConsistent(tree);
}

TEST(Tree, FindAndForeachFollowCreationOrder) {
  zv_Tree tree("r");
  zv_TreeData* first = tree.addNewChild(tree.getRoot(), "same");
  zv_TreeData* holder = tree.addNewChild(tree.getRoot(), "holder");
  zv_TreeData* second = tree.addNewChild(holder, "same");
  // Putting holder before first means a walk along the links would meet the second "same" earlier.
  // findData must still return the one created first.
  tree.moveOrderUp(1, holder);
  EXPECT_EQ(tree.findData("same"), first);
  EXPECT_EQ(tree.findData("none"), nullptr);
  ASSERT_TRUE(tree.deleteBranch(first));
  EXPECT_EQ(tree.findData("same"), second);
  EXPECT_EQ(creationOrder(tree), (std::vector<std::string>{"r", "holder", "same"}));
}

TEST(Tree, PrintWritesNameAndHeight) {
  zv_Tree tree("r");
  zv_TreeData* a = tree.addNewChild(tree.getRoot(), "a");
  {
    zvtest::ReportCapture reports;
    tree.Print();
    EXPECT_EQ(reports.text(), "(r, 1)\n\t(a, 1)\n");
  }
  // The name looks like a printf format, so it comes out unchanged only if it is printed as data.
  tree.addNewChild(a, "%s%d");
  tree.addNewChild(tree.getRoot(), "b");
  zvtest::ReportCapture reports;
  tree.Print();
  EXPECT_EQ(reports.text(), "(r, 2)\n\t(a, 2)\n\t\t(%s%d, 2)\n\t(b, 1)\n");
  // This capture opens while the other is still in scope and must hold only the text of the second
  // Print. The indent follows the node's depth in the tree, so a starts with one tab even when
  // printed on its own.
  zvtest::ReportCapture subtree;
  a->Print();
  EXPECT_EQ(subtree.text(), "\t(a, 2)\n\t\t(%s%d, 2)\n");
}

// A derived tree makes derived nodes through the factory, also for the root
// that clear makes.
TEST(Tree, FactoryMakesDerivedNodes) {
  struct TaggedData : zv_TreeData {
    using zv_TreeData::zv_TreeData;
  };
  struct TaggedTree : zv_Tree {
    using zv_Tree::zv_Tree;
    zv_TreeData* makeNewData(zv_Tree* tree, const std::string& name, zv_TreeData* parent) override {
      return new TaggedData(tree, name, parent);
    }
  };
  TaggedTree tree("r");
  // The first root is made while the zv_Tree constructor runs, when the overriding factory is not
  // yet in effect, so it is a plain zv_TreeData. By the time clear runs, the object is complete
  // and the override is used.
  EXPECT_EQ(dynamic_cast<TaggedData*>(tree.getRoot()), nullptr);
  EXPECT_NE(dynamic_cast<TaggedData*>(tree.addNewChild(tree.getRoot(), "c")), nullptr);
  tree.clear("again");
  EXPECT_NE(dynamic_cast<TaggedData*>(tree.getRoot()), nullptr);
  zv_TreeData* c = tree.addNewChild(tree.getRoot(), "c");
  EXPECT_NE(dynamic_cast<TaggedData*>(tree.cloneBranch(c, c)), nullptr);
  expectConsistent(tree);
}

// Deep chains are handled without recursion.
TEST(Tree, DeepChain) {
  zv_Tree tree("r");
  zv_TreeData* node = tree.getRoot();
  zv_TreeData* middle = nullptr;
  const int depth = 3000;
  // Node n1 has depth 1, so middle is n1500 and the final node n3000 has depth 3000.
  for (int i = 1; i <= depth; ++i) {
    node = tree.addNewChild(node, "n" + std::to_string(i));
    if (i == depth / 2) middle = node;
  }
  EXPECT_EQ(tree.getRoot()->getHeight(), depth);
  zv_TreeData* copy = tree.cloneBranch(tree.getRoot(), middle);
  ASSERT_NE(copy, nullptr);
  // The copy of n1500 to n3000 starts at depth 1 and reaches 1 + 1500 = 1501.
  EXPECT_EQ(copy->getHeight(), depth / 2 + 1);
  // The copy now hangs below n3000 at depth 3001, so the deepest node is at 3001 + 1500 = 4501.
  ASSERT_TRUE(tree.moveBranch(node, copy));
  EXPECT_EQ(tree.getRoot()->getHeight(), depth + depth / 2 + 1);
  // Deleting n1500 also takes the rest of the chain and the moved copy below it. Only n1 to n1499
  // remain, so the height is 1499.
  ASSERT_TRUE(tree.deleteBranch(middle));
  EXPECT_EQ(tree.getRoot()->getHeight(), depth / 2 - 1);
  expectConsistent(tree);
}

// Heights are kept lazily: random edits, with heights read at random
// moments in between, must always agree with the greatest depth found by
// walking each subtree.
TEST(Tree, HeightsFollowRandomEdits) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    // A fixed seed lets a failing run be repeated with the same build.
    std::mt19937 rng(seed);
    zv_Tree tree("r");
    std::vector<zv_TreeData*> nodes{tree.getRoot()};
    auto pick = [&]() {
      return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)];
    };
    for (int step = 0; step < 300; ++step) {
      // Of ten values, four add a node, three move a branch, one deletes, one reorders and one
      // reads a height. A delete drawn while only the root exists becomes a height read.
      const int op = std::uniform_int_distribution<int>(0, 9)(rng);
      if (op < 4) {
        if (zv_TreeData* n = tree.addNewChild(pick(), "n")) nodes.push_back(n);
      } else if (op < 7) {
        // The picks may name the root or a parent inside the moved branch. Such moves are refused,
        // and the result is ignored because the tree must be right either way.
        tree.moveBranch(pick(), pick());
      } else if (op == 7 && nodes.size() > 1) {
        zv_TreeData* doomed = pick();
        if (doomed != tree.getRoot()) {
          tree.deleteBranch(doomed);
          // deleteBranch takes an unknown number of nodes from this list with it, so the list is
          // rebuilt from the tree to keep pick from returning a deleted node.
          nodes.clear();
          for (zv_TreeData* n = tree.foreachData(nullptr); n; n = tree.foreachData(n))
            nodes.push_back(n);
        }
      } else if (op == 8) {
        tree.moveOrderUp(2, pick());
      } else {
        const zv_TreeData* n = pick();
        int deepest = 0;
        std::vector<const zv_TreeData*> pending{n};
        while (!pending.empty()) {
          const zv_TreeData* m = pending.back();
          pending.pop_back();
          // The depth is counted along the parent links instead of taken from getDepth, so a wrong
          // stored depth cannot hide a wrong height.
          int depth = 0;
          for (const zv_TreeData* up = m->getParent(); up; up = up->getParent()) ++depth;
          deepest = std::max(deepest, depth);
          for (zv_TreeData* c : children(m)) pending.push_back(c);
        }
        ASSERT_EQ(n->getHeight(), deepest) << "seed " << seed << " step " << step;
      }
    }
    expectConsistent(tree);
  }
}
