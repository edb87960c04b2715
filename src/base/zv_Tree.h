// zv_Tree: a tree of named nodes (zv_TreeData), each optionally carrying a
// payload derived from zv_TreeBaseObject. The tree owns every node and keeps
// them in creation order beside the parent and child links; every node knows
// its depth and its height (the greatest depth in its subtree).
//
// Cost: adding, moving and unlinking a node touch only the nodes concerned,
// apart from the depth upkeep of a moved subtree (its size), the check that
// a node does not move into its own subtree (the depth between the two) and
// the marking of the heights above an edit as stale, which stops at the
// first node already stale (so a run of edits without a height query costs
// O(1) each); heights are recomputed on demand where they went stale.
#ifndef ZV_TREE_H
#define ZV_TREE_H

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The base of node payloads.
class zv_TreeBaseObject {
public:
  zv_TreeBaseObject() = default;
  virtual ~zv_TreeBaseObject();
};

class zv_Tree;

class zv_TreeData {
public:
  // A node of that tree under that parent (null for a root); nothing is
  // linked yet. Depth and height follow the parent.
  zv_TreeData(zv_Tree* tree, const std::string& name, zv_TreeData* parent);
  // Deletes the payload when the node was told to.
  virtual ~zv_TreeData();

  zv_TreeData(const zv_TreeData&) = delete;
  zv_TreeData& operator=(const zv_TreeData&) = delete;

  zv_TreeData* getParent() const { return m_parent; }
  int getDepth() const { return m_depth; }
  // Brought up to date on demand: edits only mark the heights above them as
  // stale, so that growing a deep chain does not walk the chain each time.
  int getHeight() const { return m_depth + subtreeHeight(); }
  int getChildrenSize() const { return static_cast<int>(m_children.size()); }
  std::string getName() const { return m_name; }
  zv_TreeBaseObject* getObject() const { return m_object; }
  // Sets the payload and whether the node deletes it. A payload set before
  // is not deleted.
  void setObject(zv_TreeBaseObject* object, bool autoDelete);

  // With null the first child; with a child the one after it; null after
  // the last child and for a node that is not a child of this one.
  zv_TreeData* getNextChild(const zv_TreeData* child) const;
  // The neighbours in the parent's child list; null at the ends and for the
  // root.
  zv_TreeData* getNextSibling() const;
  zv_TreeData* getPrevSibling() const;
  // The index among the parent's children; 0 for the root.
  int getOrder() const;

  // Plain report messages: depth tabs and "(name, height)" for this node,
  // then the lines of each child's subtree in order.
  void Print() const;

private:
  friend class zv_Tree;
  using ChildList = std::list<zv_TreeData*>;

  // Whether the node is one of this node's children (the pointer is checked
  // for membership of the tree before it is read).
  bool isChild(const zv_TreeData* child) const;
  // The index of the child, or -1.
  int indexOfChild(const zv_TreeData* child) const;
  // Appends the child to the children, or inserts it before a position.
  void linkChild(zv_TreeData* child);
  void linkChild(zv_TreeData* child, ChildList::iterator before);
  void unlinkChild(zv_TreeData* child);
  // The subtree in preorder (a node before its descendants, siblings in
  // order, or last to first when reversed), gathered without recursion so
  // that deep trees cannot exhaust the stack.
  std::vector<zv_TreeData*> subtree(bool reversedSiblings = false);
  // The height of the subtree below this node (0 for a leaf), recomputed
  // for the stale nodes under it only.
  int subtreeHeight() const;
  // After a change among this node's descendants: this node and its
  // ancestors are stale. A stale node's ancestors are always stale, so the
  // walk ends at the first one already marked.
  void markStale();

  zv_TreeBaseObject* m_object = nullptr;
  zv_Tree* m_tree;
  std::string m_name;
  zv_TreeData* m_parent;
  ChildList m_children;         // not owned: the tree owns every node
  ChildList::iterator m_place;  // this node's entry in the parent's children
  bool m_linked = false;        // whether m_place is set
  int m_depth;
  mutable int m_subtreeHeight = 0;
  mutable bool m_stale = false;
  bool m_autoDelete = false;
};

// Every operation that takes a node first checks that the node belongs to
// this tree (looking the pointer up in the node list before reading the
// node) and does nothing for a null or foreign node, returning null or
// false.
class zv_Tree {
public:
  // A tree holding only the root, which bears that name.
  explicit zv_Tree(const std::string& rootName);

  // The node factory: a derived tree makes derived nodes. The root made by
  // the constructor comes from this class's own factory.
  virtual zv_TreeData* makeNewData(zv_Tree* tree, const std::string& name, zv_TreeData* parent);

  // Deletes every node (and the payloads the nodes were told to delete).
  virtual ~zv_Tree();

  zv_Tree(const zv_Tree&) = delete;
  zv_Tree& operator=(const zv_Tree&) = delete;

  zv_TreeData* getRoot() const { return m_root; }
  // Deletes every node, then makes a new root with the given name.
  void clear(const std::string& rootName);
  bool isMember(const zv_TreeData* node) const;

  // A new node appended as the parent's last child.
  zv_TreeData* addNewChild(zv_TreeData* parent, const std::string& name);
  // A new child with the source's name and the source's payload, which the
  // new node does not delete. Null also for a null source.
  zv_TreeData* addNewChildCopy(zv_TreeData* parent, const zv_TreeData* source);
  // Copies the source node (of any tree) and its whole subtree under the
  // parent, sharing the payloads without deleting them; returns the copy of
  // the source. Null also for a null source.
  zv_TreeData* cloneBranch(zv_TreeData* parent, const zv_TreeData* source);
  // Deletes the node with its subtree, children before their parents;
  // false for the root.
  bool deleteBranch(zv_TreeData* node);
  // Moves the node with its subtree to the end of the new parent's
  // children; false when the node is the new parent or one of its ancestors.
  bool moveBranch(zv_TreeData* newParent, zv_TreeData* node);
  // Moves the node count places toward the front of its siblings; a
  // negative count or one beyond the front puts it first.
  void moveOrderUp(int count, zv_TreeData* node);
  // Moves the node count places toward the back; a negative count or one
  // beyond the back puts it last.
  void moveOrderDown(int count, zv_TreeData* node);

  // The first node in creation order with that name, or null.
  zv_TreeData* findData(const std::string& name) const;
  // With null the first node (the root); with a node the one created after
  // it; null at the end and for a node that is not in the tree.
  zv_TreeData* foreachData(const zv_TreeData* node) const;

  void Print() const;

private:
  using NodeList = std::list<std::unique_ptr<zv_TreeData>>;

  // Makes a node through the factory and enters it in the node list.
  zv_TreeData* makeNode(const std::string& name, zv_TreeData* parent);
  void deleteNode(zv_TreeData* node);
  void deleteAll();

  NodeList m_nodes;  // in creation order; the root first
  std::unordered_map<const zv_TreeData*, NodeList::iterator> m_index;
  zv_TreeData* m_root = nullptr;
};

#endif
