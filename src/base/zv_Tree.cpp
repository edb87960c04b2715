#include "base/zv_Tree.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/zv_ErrorQueue.h"

zv_TreeBaseObject::~zv_TreeBaseObject() = default;

// ---- zv_TreeData ----

zv_TreeData::zv_TreeData(zv_Tree* tree, const std::string& name, zv_TreeData* parent)
    : m_tree(tree), m_name(name), m_parent(parent), m_depth(parent ? parent->m_depth + 1 : 0) {}

zv_TreeData::~zv_TreeData() {
  if (m_autoDelete) delete m_object;
}

void zv_TreeData::setObject(zv_TreeBaseObject* object, bool autoDelete) {
  m_object = object;
  m_autoDelete = autoDelete;
}

bool zv_TreeData::isChild(const zv_TreeData* child) const {
  return child && m_tree && m_tree->isMember(child) && child->m_parent == this && child->m_linked;
}

int zv_TreeData::indexOfChild(const zv_TreeData* child) const {
  if (!isChild(child)) return -1;
  return static_cast<int>(
      std::distance(m_children.begin(), ChildList::const_iterator(child->m_place)));
}

void zv_TreeData::linkChild(zv_TreeData* child) { linkChild(child, m_children.end()); }

void zv_TreeData::linkChild(zv_TreeData* child, ChildList::iterator before) {
  child->m_place = m_children.insert(before, child);
  child->m_linked = true;
  markStale();
}

void zv_TreeData::unlinkChild(zv_TreeData* child) {
  m_children.erase(child->m_place);
  child->m_linked = false;
  markStale();
}

zv_TreeData* zv_TreeData::getNextChild(const zv_TreeData* child) const {
  if (!child) return m_children.empty() ? nullptr : m_children.front();
  if (!isChild(child)) return nullptr;
  auto next = std::next(ChildList::const_iterator(child->m_place));
  return next == m_children.end() ? nullptr : *next;
}

zv_TreeData* zv_TreeData::getNextSibling() const {
  return m_parent ? m_parent->getNextChild(this) : nullptr;
}

zv_TreeData* zv_TreeData::getPrevSibling() const {
  if (!m_parent || !m_parent->isChild(this)) return nullptr;
  ChildList::const_iterator place = m_place;
  return place == m_parent->m_children.begin() ? nullptr : *std::prev(place);
}

int zv_TreeData::getOrder() const { return m_parent ? m_parent->indexOfChild(this) : 0; }

void zv_TreeData::Print() const {
  for (const zv_TreeData* node : const_cast<zv_TreeData*>(this)->subtree()) {
    const std::string tabs(node->m_depth > 0 ? static_cast<size_t>(node->m_depth) : 0, '\t');
    zv_ReportMessage(tabs + zv_StrPrintf("(%s, %d)", node->m_name.c_str(), node->getHeight()));
  }
}

std::vector<zv_TreeData*> zv_TreeData::subtree(bool reversedSiblings) {
  std::vector<zv_TreeData*> order;
  std::vector<zv_TreeData*> pending{this};
  while (!pending.empty()) {
    zv_TreeData* node = pending.back();
    pending.pop_back();
    order.push_back(node);
    // The stack hands out the last pushed child first.
    if (reversedSiblings) {
      pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
    } else {
      pending.insert(pending.end(), node->m_children.rbegin(), node->m_children.rend());
    }
  }
  return order;
}

int zv_TreeData::subtreeHeight() const {
  if (!m_stale) return m_subtreeHeight;
  // The stale nodes below this one in preorder (fresh ones keep their
  // height and are not entered), then settled backwards, children first.
  std::vector<const zv_TreeData*> stale;
  std::vector<const zv_TreeData*> pending{this};
  while (!pending.empty()) {
    const zv_TreeData* node = pending.back();
    pending.pop_back();
    stale.push_back(node);
    for (const zv_TreeData* c : node->m_children)
      if (c->m_stale) pending.push_back(c);
  }
  for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
    const zv_TreeData* node = *it;
    int height = 0;
    for (const zv_TreeData* c : node->m_children) height = std::max(height, c->m_subtreeHeight + 1);
    node->m_subtreeHeight = height;
    node->m_stale = false;
  }
  return m_subtreeHeight;
}

void zv_TreeData::markStale() {
  for (zv_TreeData* node = this; node && !node->m_stale; node = node->m_parent)
    node->m_stale = true;
}

// ---- zv_Tree ----

zv_Tree::zv_Tree(const std::string& rootName) { m_root = makeNode(rootName, nullptr); }

zv_TreeData* zv_Tree::makeNewData(zv_Tree* tree, const std::string& name, zv_TreeData* parent) {
  return new zv_TreeData(tree, name, parent);
}

zv_Tree::~zv_Tree() { deleteAll(); }

zv_TreeData* zv_Tree::makeNode(const std::string& name, zv_TreeData* parent) {
  zv_TreeData* node = makeNewData(this, name, parent);
  if (!node) return nullptr;
  node->m_parent = parent;
  node->m_depth = parent ? parent->m_depth + 1 : 0;
  m_index[node] = m_nodes.insert(m_nodes.end(), std::unique_ptr<zv_TreeData>(node));
  return node;
}

void zv_Tree::deleteNode(zv_TreeData* node) {
  auto it = m_index.find(node);
  if (it == m_index.end()) return;
  // Out of the list and the index before the node goes, as in deleteAll.
  std::unique_ptr<zv_TreeData> owned = std::move(*it->second);
  m_nodes.erase(it->second);
  m_index.erase(it);
}

void zv_Tree::deleteAll() {
  // Out of the index first: a payload's destructor may ask about its node.
  NodeList nodes;
  nodes.swap(m_nodes);
  m_index.clear();
  m_root = nullptr;
  nodes.clear();
}

void zv_Tree::clear(const std::string& rootName) {
  deleteAll();
  m_root = makeNode(rootName, nullptr);
}

bool zv_Tree::isMember(const zv_TreeData* node) const {
  // The pointer is looked up first: a foreign or deleted node is never read.
  return node && m_index.count(node) && node->m_tree == this;
}

zv_TreeData* zv_Tree::addNewChild(zv_TreeData* parent, const std::string& name) {
  if (!isMember(parent)) return nullptr;
  zv_TreeData* node = makeNode(name, parent);
  if (!node) return nullptr;
  parent->linkChild(node);
  return node;
}

zv_TreeData* zv_Tree::addNewChildCopy(zv_TreeData* parent, const zv_TreeData* source) {
  if (!source) return nullptr;
  zv_TreeData* node = addNewChild(parent, source->m_name);
  if (node) node->setObject(source->m_object, false);
  return node;
}

zv_TreeData* zv_Tree::cloneBranch(zv_TreeData* parent, const zv_TreeData* source) {
  if (!isMember(parent) || !source) return nullptr;
  // Copies are made in preorder, as the node list of a recursive copy would
  // hold them; the copy of the source joins the parent only at the end, so
  // a source whose subtree holds the parent is copied as it was.
  std::vector<std::pair<const zv_TreeData*, zv_TreeData*>> pending{{source, parent}};
  zv_TreeData* top = nullptr;
  while (!pending.empty()) {
    const auto [from, under] = pending.back();
    pending.pop_back();
    zv_TreeData* copy = makeNode(from->m_name, under);
    if (!copy) continue;
    copy->setObject(from->m_object, false);
    if (top) {
      under->linkChild(copy);
    } else {
      top = copy;
    }
    for (auto c = from->m_children.rbegin(); c != from->m_children.rend(); ++c)
      pending.emplace_back(*c, copy);
  }
  if (!top) return nullptr;
  parent->linkChild(top);
  return top;
}

bool zv_Tree::deleteBranch(zv_TreeData* node) {
  if (!isMember(node) || node == m_root) return false;
  // A leaf goes without the walk, which takes memory: a model leaves the tree
  // as a leaf from its destructor, which must not fail for want of it.
  if (node->m_children.empty()) {
    node->m_parent->unlinkChild(node);
    deleteNode(node);
    return true;
  }
  // Postorder, children in sibling order and each before its parent: the
  // reverse of a preorder that takes the children last to first.
  const std::vector<zv_TreeData*> doomed = node->subtree(true);
  node->m_parent->unlinkChild(node);
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) deleteNode(*it);
  return true;
}

bool zv_Tree::moveBranch(zv_TreeData* newParent, zv_TreeData* node) {
  if (!isMember(newParent) || !isMember(node)) return false;
  // Only a node at least as deep as this one can lie in its subtree, and a
  // node without children has none but itself.
  if (newParent == node || node == m_root) return false;
  if (!node->m_children.empty()) {
    for (const zv_TreeData* up = newParent; up && up->m_depth >= node->m_depth; up = up->m_parent)
      if (up == node) return false;
  }
  // The node's entry moves from one list of children to the other as it
  // stands, and the depths are set walking the branch by its links: the move
  // takes no memory, so it cannot stop half done when memory runs out.
  zv_TreeData* oldParent = node->m_parent;
  newParent->m_children.splice(newParent->m_children.end(), oldParent->m_children, node->m_place);
  oldParent->markStale();
  newParent->markStale();
  node->m_parent = newParent;
  if (node->m_depth != newParent->m_depth + 1) {
    for (zv_TreeData* n = node;;) {
      n->m_depth = n->m_parent->m_depth + 1;
      if (!n->m_children.empty()) {
        n = n->m_children.front();
        continue;
      }
      while (n != node && std::next(n->m_place) == n->m_parent->m_children.end()) n = n->m_parent;
      if (n == node) break;
      n = *std::next(n->m_place);
    }
  }
  return true;
}

void zv_Tree::moveOrderUp(int count, zv_TreeData* node) {
  if (count == 0 || !isMember(node) || !node->m_parent) return;
  zv_TreeData* parent = node->m_parent;
  const int i = parent->indexOfChild(node);
  const int to = count > 0 && count <= i ? i - count : 0;
  parent->m_children.erase(node->m_place);
  node->m_place = parent->m_children.insert(std::next(parent->m_children.begin(), to), node);
}

void zv_Tree::moveOrderDown(int count, zv_TreeData* node) {
  if (count == 0 || !isMember(node) || !node->m_parent) return;
  zv_TreeData* parent = node->m_parent;
  const int n = parent->getChildrenSize();
  const int i = parent->indexOfChild(node);
  parent->m_children.erase(node->m_place);
  auto before = count > 0 && count <= n - 1 - i ? std::next(parent->m_children.begin(), i + count)
                                                : parent->m_children.end();
  node->m_place = parent->m_children.insert(before, node);
}

zv_TreeData* zv_Tree::findData(const std::string& name) const {
  for (const auto& node : m_nodes)
    if (node->m_name == name) return node.get();
  return nullptr;
}

zv_TreeData* zv_Tree::foreachData(const zv_TreeData* node) const {
  if (!node) return m_nodes.empty() ? nullptr : m_nodes.front().get();
  auto it = m_index.find(node);
  if (it == m_index.end()) return nullptr;
  auto next = std::next(it->second);
  return next == m_nodes.end() ? nullptr : next->get();
}

void zv_Tree::Print() const {
  if (m_root) m_root->Print();
}
