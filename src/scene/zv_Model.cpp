#include "scene/zv_Model.h"

#include <algorithm>

#include "scene/zv_DisplayLink.h"
#include "base/zv_ErrorQueue.h"
#include "math/zv_Quaternion.h"
#include "math/zv_SphereBoundary.h"

namespace {

constexpr double kEps = 1e-8;

// Ids are never reused: a plain counter, not an allocator.
int gModelIDCounter = 1;

bool gModelTreeGone = false;

struct ModelTreeHolder {
  zv_Tree tree{"modelTree"};
  ~ModelTreeHolder() { gModelTreeGone = true; }
};

zv_Model* modelOf(const zv_TreeData* node) {
  if (!node) return nullptr;
  auto* payload = dynamic_cast<zv_ModelTreeObject*>(node->getObject());
  return payload ? payload->getModel() : nullptr;
}

}  // namespace

zv_Tree* zv_GetModelTree() {
  if (gModelTreeGone) return nullptr;
  static ModelTreeHolder holder;
  return &holder.tree;
}

// Made before the entry point runs, as the toolkit's other start-up objects.
static const bool gModelTreeMade = zv_GetModelTree() != nullptr;

// ---- zv_ModelTreeObject ----

zv_ModelTreeObject::~zv_ModelTreeObject() {
  // Whoever deletes the node (the model, or the tree at exit), the model must
  // not keep pointing at it; a model without node has no parent either.
  if (m_model) {
    m_model->m_treeNode = nullptr;
    m_model->m_parent = nullptr;
  }
}

// ---- zv_Model: construction and appearance ----

zv_Model::zv_Model(zv_Shape* shape)
    : zv_MatrixAdmin(ZV_OBJ_MODEL), m_id(gModelIDCounter++) {
  setShape(shape);
}

zv_Model::~zv_Model() {
  zv_DisplayLink::forgetEverywhere(this);
  leaveTree();
}

void zv_Model::preDraw() {}

void zv_Model::postDraw() {}

void zv_Model::onTextureBind(int) {}

int zv_Model::defaultDrawMode(int objectType) {
  switch (objectType) {
    // Type 6 is a solid kind: its faces are drawn like the solid's.
    case 6:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case ZV_OBJ_INDEXFACESET:
    case ZV_OBJ_SOLID:
      return ZV_DRAW_FACES;
    case ZV_OBJ_LINE:
    case 8:
    case 13:
      return ZV_DRAW_LINES;
    case ZV_OBJ_POINT:
      return ZV_DRAW_POINTS;
    case ZV_OBJ_RECTTEXTURE:
    case ZV_OBJ_TRITEXTURE:
    case ZV_OBJ_MESHTEXTURE:
    case ZV_OBJ_IFSTEXTURE:
      return ZV_DRAW_TEXTURE;
    default:
      return 0;
  }
}

void zv_Model::setShape(zv_Shape* shape) {
  if (shape && (!m_shape || shape->getObjectType() != m_shape->getObjectType())) {
    m_drawMode = defaultDrawMode(shape->getObjectType());
  }
  m_shape = shape;
}

void zv_Model::setMaterial(const zv_Material& material) {
  m_material = material;
  m_materialSet = true;
}

const zv_Material* zv_Model::getEffectiveMaterial() const {
  const zv_Model* m = this;
  while (!m->m_materialSet && m->m_parent) m = m->m_parent;
  return &m->m_material;
}

void zv_Model::setPointColor(float r, float g, float b) {
  if (!m_pointColor) m_pointColor = std::make_unique<zv_Color>();
  m_pointColor->set(r, g, b, 1.0f);
}

void zv_Model::setPointColor(const zv_Color* color) {
  if (color) setPointColor(color->getR(), color->getG(), color->getB());
}

void zv_Model::setLineColor(float r, float g, float b) {
  if (!m_lineColor) m_lineColor = std::make_unique<zv_Color>();
  m_lineColor->set(r, g, b, 1.0f);
}

void zv_Model::setLineColor(const zv_Color* color) {
  if (color) setLineColor(color->getR(), color->getG(), color->getB());
}

void zv_Model::clearPointColor() { m_pointColor.reset(); }

void zv_Model::clearLineColor() { m_lineColor.reset(); }

const zv_Color* zv_Model::getEffectivePointColor() const {
  for (const zv_Model* m = this; m; m = m->m_parent)
    if (m->m_pointColor) return m->m_pointColor.get();
  return nullptr;
}

const zv_Color* zv_Model::getEffectiveLineColor() const {
  for (const zv_Model* m = this; m; m = m->m_parent)
    if (m->m_lineColor) return m->m_lineColor.get();
  return nullptr;
}

void zv_Model::setPointSize(double size) {
  if (size > kEps) m_pointSize = size;
}

void zv_Model::setLineWidth(double width) {
  if (width > kEps) m_lineWidth = width;
}

// ---- Hierarchy ----

void zv_Model::entryTree() {
  if (m_treeNode) return;
  zv_Tree* tree = zv_GetModelTree();
  if (!tree) return;
  zv_TreeData* node =
      tree->addNewChild(tree->getRoot(), zv_StrPrintf("m%u", static_cast<unsigned>(m_id)));
  if (!node) return;
  auto* payload = new zv_ModelTreeObject;
  payload->setModel(this);
  node->setObject(payload, true);
  m_treeNode = node;
  m_inTree = true;
  m_parent = nullptr;
}

void zv_Model::leaveTree() {
  if (!m_treeNode) return;
  detachAllChildren(false);
  detachParent(false);
  // Deleting the node deletes its payload, which clears m_treeNode.
  if (zv_Tree* tree = zv_GetModelTree()) tree->deleteBranch(m_treeNode);
  m_treeNode = nullptr;
}

zv_Model* zv_Model::getParentModel() {
  entryTree();
  return m_parent;
}

void zv_Model::placeFrom(const zv_OrthoMatrix& m) {
  glMoveTo((m * zv_HVector(zv_Vector(0, 0, 0), 1)).getV());
  glVec((m * zv_HVector(zv_Vector(0, 0, -1), 0)).getV());
  glUpvec((m * zv_HVector(zv_Vector(0, 1, 0), 0)).getV());
}

bool zv_Model::detachParent(bool keepWorld) {
  entryTree();
  if (!m_parent || !m_treeNode) return false;
  zv_Tree* tree = zv_GetModelTree();
  const bool moved = tree && tree->moveBranch(tree->getRoot(), m_treeNode);
  // The world matrix is still taken through the old parent.
  if (keepWorld) placeFrom(getWorldMatrix());
  m_parent = nullptr;
  return moved;
}

bool zv_Model::attachParent(zv_Model* parent, bool keepWorld) {
  entryTree();
  if (!parent) {
    detachParent(keepWorld);
    return true;
  }
  if (!m_treeNode) return false;
  if (m_parent) detachParent(keepWorld);
  parent->entryTree();
  zv_Tree* tree = zv_GetModelTree();
  if (!tree || !parent->m_treeNode || !tree->moveBranch(parent->m_treeNode, m_treeNode)) {
    return false;
  }
  m_parent = parent;
  if (keepWorld) placeFrom(parent->getWorldInvMatrix() * getMatrix());
  return true;
}

bool zv_Model::attachChild(zv_Model* child, bool keepWorld) {
  entryTree();
  return child ? child->attachParent(this, keepWorld) : true;
}

bool zv_Model::detachChild(zv_Model* child, bool keepWorld) {
  entryTree();
  if (!child || !child->m_treeNode || !modelOf(child->m_treeNode)) return false;
  if (child->m_parent != this) return false;
  child->detachParent(keepWorld);
  return true;
}

void zv_Model::detachAllChildren(bool keepWorld) {
  entryTree();
  if (!m_treeNode) return;
  std::vector<zv_TreeData*> children;
  for (zv_TreeData* c = m_treeNode->getNextChild(nullptr); c; c = m_treeNode->getNextChild(c))
    children.push_back(c);
  for (zv_TreeData* c : children) {
    zv_Model* child = modelOf(c);
    if (!child) break;
    child->detachParent(keepWorld);
  }
}

zv_Model* zv_Model::nextChild(const zv_Model* previous) {
  entryTree();
  if (!m_treeNode) return nullptr;
  if (!previous) return modelOf(m_treeNode->getNextChild(nullptr));
  if (!previous->m_treeNode) return nullptr;
  return modelOf(m_treeNode->getNextChild(previous->m_treeNode));
}

zv_TreeData* zv_Model::findTreeNode(const zv_Model* model) {
  zv_Tree* tree = zv_GetModelTree();
  if (!tree || !model) return nullptr;
  for (zv_TreeData* node = tree->foreachData(nullptr); node; node = tree->foreachData(node))
    if (modelOf(node) == model) return node;
  return nullptr;
}

void zv_Model::printModelTree() {
  if (zv_Tree* tree = zv_GetModelTree()) tree->Print();
}

// ---- World placement ----

std::vector<const zv_Model*> zv_Model::ancestors() const {
  std::vector<const zv_Model*> chain;
  for (const zv_Model* m = m_parent; m; m = m->m_parent) chain.push_back(m);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// The products are formed along the chain without recursion, so deep
// hierarchies cannot exhaust the stack.
zv_GeneralMatrix zv_Model::getWorldMatrix() const {
  zv_GeneralMatrix w;
  for (const zv_Model* m : ancestors()) w *= m->getMatrix();
  w *= getMatrix();
  return w;
}

zv_GeneralMatrix zv_Model::getWorldInvMatrix() const {
  zv_GeneralMatrix w = getInvMatrix();
  for (const zv_Model* m = m_parent; m; m = m->m_parent) w *= m->getInvMatrix();
  return w;
}

zv_OrthoMatrix zv_Model::getWorldBaseMatrix() const {
  zv_OrthoMatrix w;
  for (const zv_Model* m : ancestors()) w *= m->getOrthoMatrix();
  w *= getOrthoMatrix();
  return w;
}

zv_OrthoMatrix zv_Model::getWorldInvBaseMatrix() const {
  zv_OrthoMatrix w = getInvOrthoMatrix();
  for (const zv_Model* m = m_parent; m; m = m->m_parent) w *= m->getInvOrthoMatrix();
  return w;
}

zv_Vector zv_Model::getWorldPosition() const {
  if (!m_parent) return getPosition();
  return (m_parent->getWorldMatrix() * zv_HVector(getPosition(), 1)).getV();
}

zv_Vector zv_Model::getWorldVec() const {
  if (!m_parent) return getVec();
  return (m_parent->getWorldMatrix() * zv_HVector(getVec(), 0)).getV();
}

zv_Vector zv_Model::getWorldUpvec() const {
  if (!m_parent) return getUpvec();
  return (m_parent->getWorldMatrix() * zv_HVector(getUpvec(), 0)).getV();
}

zv_Angle zv_Model::getWorldAngle() const {
  if (!m_parent) return getAngle();
  const zv_GeneralMatrix w = m_parent->getWorldMatrix();
  zv_Angle angle;
  VectorToAngle(angle, (w * zv_HVector(getVec(), 0)).getV(),
                (w * zv_HVector(getUpvec(), 0)).getV());
  return angle;
}

// ---- Snapshot and collision ----

void zv_Model::saveSnapshot() {
  m_snapshotPosition = zv_HVector(getPosition(), 1);
  m_snapshotWorldPosition = zv_HVector(getWorldPosition(), 1);
  m_snapshotAngle = getAngle();
  m_snapshotTaken = true;
}

bool zv_Model::restoreSnapshot() {
  if (!m_snapshotTaken) return false;
  glMoveTo(m_snapshotPosition.getV());
  glAngle(m_snapshotAngle);
  return true;
}

bool zv_Model::interpolateSnapshot(double t) {
  if (!m_snapshotTaken || t < kEps || t > 1.00000001) return false;
  zv_Quaternion from, to;
  from.makeEuler(m_snapshotAngle);
  to.makeEuler(getAngle());
  const zv_Angle angle = zv_QuatSlerp(from, to, t).getEuler();
  const zv_Vector position = t * getPosition() + (1 - t) * m_snapshotPosition.getV();
  glMoveTo(position);
  glAngle(angle);
  return true;
}

void zv_Model::setSphereRadius(double r) {
  if (r > 0) m_sphereRadius = r;
}

bool zv_Model::isSphereHit(const zv_Model* other) const {
  if (!other) return false;
  zv_SphereBoundary a, b;
  a.setRadius(m_sphereRadius);
  a.setCenter(getWorldPosition());
  b.setRadius(other->m_sphereRadius);
  b.setCenter(other->getWorldPosition());
  return a.isIntersect(b);
}

namespace {

// The sphere of a model moving from its snapshot world position to its
// current world position.
zv_SphereBoundary sweptSphere(const zv_Model& m) {
  zv_SphereBoundary s;
  s.setRadius(m.getSphereRadius());
  s.setCenter(m.getSnapshotWorldPosition());
  s.setEndCenter(m.getWorldPosition());
  return s;
}

}  // namespace

bool zv_Model::isSweptHit(const zv_Model* other) const {
  if (!other || !m_snapshotTaken || !other->m_snapshotTaken) return false;
  return sweptSphere(*this).isSweepHit(sweptSphere(*other));
}

double zv_Model::getSweptHitTime(const zv_Model* other) const {
  if (!other || !m_snapshotTaken || !other->m_snapshotTaken) return 0;
  return sweptSphere(*this).getSweepHitTime(sweptSphere(*other));
}
