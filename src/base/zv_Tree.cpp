#include "zv_Tree.h"

#include <algorithm>
#include <utility>

#include "zv_ErrorQueue.h"

zv_TreeBaseObject::~zv_TreeBaseObject() = default;

// ---- zv_TreeData ----

zv_TreeData::zv_TreeData(zv_Tree* tree, const std::string& name, zv_TreeData* parent)
    : m_tree(tree),
      m_name(name),
      m_parent(parent),
      m_depth(parent ? parent->m_depth + 1 : 0),
      m_height(m_depth) {}

zv_TreeData::~zv_TreeData() {
  if (m_autoDelete) delete m_object;
}

void zv_TreeData::setObject(zv_TreeBaseObject* object, bool autoDelete) {
  m_object = object;
  m_autoDelete = autoDelete;
}

int zv_TreeData::indexOfChild(const zv_TreeData* child) const {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

zv_TreeData* zv_TreeData::getNextChild(const zv_TreeData* child) const {
  if (!child) return m_children.empty() ? nullptr : m_children.front();
  const int i = indexOfChild(child);
  if (i < 0 || i + 1 >= getChildrenSize()) return nullptr;
  return m_children[static_cast<size_t>(i) + 1];
}

zv_TreeData* zv_TreeData::getNextSibling() const {
  return m_parent ? m_parent->getNextChild(this) : nullptr;
}

zv_TreeData* zv_TreeData::getPrevSibling() const {
  if (!m_parent) return nullptr;
  const int i = m_parent->indexOfChild(this);
  return i > 0 ? m_parent->m_children[static_cast<size_t>(i) - 1] : nullptr;
}

int zv_TreeData::getOrder() const { return m_parent ? m_parent->indexOfChild(this) : 0; }

void zv_TreeData::Print() const {
  for (const zv_TreeData* node : const_cast<zv_TreeData*>(this)->subtree()) {
    const std::string tabs(node->m_depth > 0 ? static_cast<size_t>(node->m_depth) : 0, '\t');
    zv_ReportMessage(tabs + zv_StrPrintf("(%s, %d)", node->m_name.c_str(), node->m_height));
  }
}

std::vector<zv_TreeData*> zv_TreeData::subtree() {
  std::vector<zv_TreeData*> order;
  std::vector<zv_TreeData*> pending{this};
  while (!pending.empty()) {
    zv_TreeData* node = pending.back();
    pending.pop_back();
    order.push_back(node);
    pending.insert(pending.end(), node->m_children.rbegin(), node->m_children.rend());
  }
  return order;
}

void zv_TreeData::raiseHeights(int height) {
  for (zv_TreeData* node = this; node && node->m_height < height; node = node->m_parent)
    node->m_height = height;
}

void zv_TreeData::recomputeHeights() {
  for (zv_TreeData* node = this; node; node = node->m_parent) {
    int height = node->m_depth;
    for (const zv_TreeData* c : node->m_children) height = std::max(height, c->m_height);
    // Heights above depend only on this one: once it stays, they all do.
    if (height == node->m_height) break;
    node->m_height = height;
  }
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
  node->m_height = node->m_depth;
  m_index[node] = m_nodes.insert(m_nodes.end(), node);
  return node;
}

void zv_Tree::deleteNode(zv_TreeData* node) {
  auto it = m_index.find(node);
  if (it != m_index.end()) {
    m_nodes.erase(it->second);
    m_index.erase(it);
  }
  delete node;
}

void zv_Tree::deleteAll() {
  for (zv_TreeData* node : m_nodes) delete node;
  m_nodes.clear();
  m_index.clear();
  m_root = nullptr;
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
  parent->m_children.push_back(node);
  parent->raiseHeights(node->m_height);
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
  std::vector<zv_TreeData*> made;
  std::vector<std::pair<const zv_TreeData*, zv_TreeData*>> pending{{source, parent}};
  zv_TreeData* top = nullptr;
  while (!pending.empty()) {
    const auto [from, under] = pending.back();
    pending.pop_back();
    zv_TreeData* copy = makeNode(from->m_name, under);
    if (!copy) continue;
    copy->setObject(from->m_object, false);
    if (top) {
      under->m_children.push_back(copy);
    } else {
      top = copy;
    }
    made.push_back(copy);
    for (auto c = from->m_children.rbegin(); c != from->m_children.rend(); ++c)
      pending.emplace_back(*c, copy);
  }
  if (!top) return nullptr;
  // Children come after their parents in preorder: settle heights backwards.
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    for (const zv_TreeData* c : (*it)->m_children)
      (*it)->m_height = std::max((*it)->m_height, c->m_height);
  parent->m_children.push_back(top);
  parent->raiseHeights(top->m_height);
  return top;
}

bool zv_Tree::deleteBranch(zv_TreeData* node) {
  if (!isMember(node) || node == m_root) return false;
  zv_TreeData* parent = node->m_parent;
  // Postorder, children in sibling order and each before its parent: the
  // reverse of a preorder that takes the children last to first.
  std::vector<zv_TreeData*> doomed;
  std::vector<zv_TreeData*> pending{node};
  while (!pending.empty()) {
    zv_TreeData* n = pending.back();
    pending.pop_back();
    doomed.push_back(n);
    pending.insert(pending.end(), n->m_children.begin(), n->m_children.end());
  }
  auto& siblings = parent->m_children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), node));
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) deleteNode(*it);
  parent->recomputeHeights();
  return true;
}

bool zv_Tree::moveBranch(zv_TreeData* newParent, zv_TreeData* node) {
  if (!isMember(newParent) || !isMember(node)) return false;
  for (const zv_TreeData* up = newParent; up; up = up->m_parent)
    if (up == node) return false;
  zv_TreeData* oldParent = node->m_parent;
  auto& siblings = oldParent->m_children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), node));
  oldParent->recomputeHeights();
  node->m_parent = newParent;
  std::vector<zv_TreeData*> moved = node->subtree();
  for (zv_TreeData* n : moved) {
    n->m_depth = n->m_parent->m_depth + 1;
    n->m_height = n->m_depth;
  }
  for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    for (const zv_TreeData* c : (*it)->m_children)
      (*it)->m_height = std::max((*it)->m_height, c->m_height);
  newParent->m_children.push_back(node);
  newParent->raiseHeights(node->m_height);
  return true;
}

void zv_Tree::moveOrderUp(int count, zv_TreeData* node) {
  if (count == 0 || !isMember(node) || !node->m_parent) return;
  auto& siblings = node->m_parent->m_children;
  const int i = node->m_parent->indexOfChild(node);
  siblings.erase(siblings.begin() + i);
  const int to = count > 0 && count <= i ? i - count : 0;
  siblings.insert(siblings.begin() + to, node);
}

void zv_Tree::moveOrderDown(int count, zv_TreeData* node) {
  if (count == 0 || !isMember(node) || !node->m_parent) return;
  auto& siblings = node->m_parent->m_children;
  const int n = static_cast<int>(siblings.size());
  const int i = node->m_parent->indexOfChild(node);
  siblings.erase(siblings.begin() + i);
  if (count > 0 && count <= n - 1 - i) {
    siblings.insert(siblings.begin() + i + count, node);
  } else {
    siblings.push_back(node);
  }
}

zv_TreeData* zv_Tree::findData(const std::string& name) const {
  for (zv_TreeData* node : m_nodes)
    if (node->m_name == name) return node;
  return nullptr;
}

zv_TreeData* zv_Tree::foreachData(const zv_TreeData* node) const {
  if (!node) return m_nodes.empty() ? nullptr : m_nodes.front();
  auto it = m_index.find(node);
  if (it == m_index.end()) return nullptr;
  auto next = std::next(it->second);
  return next == m_nodes.end() ? nullptr : *next;
}

void zv_Tree::Print() const {
  if (m_root) m_root->Print();
}
