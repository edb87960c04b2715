// zv_Model: the scene-graph node. A placement that shows one shape (not
// owned) with its own material, optional point and line colours, draw and
// material modes, point size, line width and flags for picking, smooth
// shading and reverse drawing order. A new model's pick mode is off: picking
// (zv_Window::pickModels) finds it only after setPickMode(true). Models form
// a parent/child hierarchy kept in one process-wide named tree (root
// "modelTree", a node "m<id>" per model that takes part), so that a child's
// placement is relative to its parent.
//
// The model reports nothing itself (the placement's own checks may report
// when keepWorld re-places a model under a degenerate scale): an operation
// that cannot act returns false and a value it does not take is ignored,
// changing nothing, except that attachParent first detaches the model from
// its old parent, also when the new parent is then refused.
//
// Lifetime: a model that is destroyed detaches its children first (they
// stay as top-level models with their local placement) and leaves every
// display link that lists it or uses it as a camera, so no parent pointer
// and no display list is left pointing at it. Deleting a shape while a
// model shows it is the caller's error.
//
// Cost: the world queries and attaching or detaching with keepWorld walk the
// parent chain, O(depth); without keepWorld a childless model moves in O(1),
// one with descendants in the size of its subtree (their depths change). No
// operation scans the whole tree except findTreeNode.
#ifndef ZV_MODEL_H
#define ZV_MODEL_H

#include <memory>
#include <vector>

#include "math/zv_Angle.h"
#include "base/zv_Color.h"
#include "base/zv_Material.h"
#include "math/zv_MatrixAdmin.h"
#include "base/zv_Shape.h"
#include "base/zv_Tree.h"
#include "math/zv_Vector.h"

class zv_Model;

// The payload of a model's tree node: a pointer back to the model.
class zv_ModelTreeObject : public zv_TreeBaseObject {
public:
  zv_ModelTreeObject() = default;
  ~zv_ModelTreeObject() override;

  void setModel(zv_Model* model) { m_model = model; }
  zv_Model* getModel() const { return m_model; }

private:
  zv_Model* m_model = nullptr;
};

// The process-wide model tree, made on first use. Null once it has been
// destroyed at exit, after which models leave it alone.
zv_Tree* zv_GetModelTree();

// Draw-mode bits.
enum zv_DrawModeBit {
  ZV_DRAW_POINTS = 1,
  ZV_DRAW_LINES = 2,
  ZV_DRAW_FACES = 4,
  ZV_DRAW_BACK_FACES = 8,   // with 4: back faces only
  ZV_DRAW_BOTH_FACES = 16,  // with 4: both sides
  ZV_DRAW_TEXTURE = 32,
};

// What a model's faces are drawn with.
enum zv_ModelMaterialMode {
  ZV_MODEL_MATERIAL_NONE = 0,
  ZV_MODEL_MATERIAL_MODEL = 1,  // the model's effective material
  ZV_MODEL_MATERIAL_SHAPE = 2,  // the shape's own materials
};

class zv_Model : public zv_MatrixAdmin {
public:
  explicit zv_Model(zv_Shape* shape = nullptr);
  virtual ~zv_Model();

  zv_Model(const zv_Model&) = delete;
  zv_Model& operator=(const zv_Model&) = delete;

  // Called by the engine after the model transform, before the shape.
  virtual void preDraw();
  // After the shape, before the matrix is restored.
  virtual void postDraw();
  // By the texture drawer after it bound a texture shape's texture.
  virtual void onTextureBind(int textureName);

  // The draw mode a shape of that object type starts with.
  static int defaultDrawMode(int objectType);

  // A shape of another object type than the previous one (or the first
  // shape) resets the draw mode from its type; the same type, or null,
  // keeps it.
  void setShape(zv_Shape* shape);
  zv_Shape* getShape() const { return m_shape; }

  void setMaterial(const zv_Material& material);
  zv_Material* getMaterial() { return &m_material; }
  const zv_Material* getMaterial() const { return &m_material; }
  // The material is inherited again.
  void clearMaterial() { m_materialSet = false; }
  bool isMaterialSet() const { return m_materialSet; }
  // The own material of the nearest model, climbing from this one through
  // its parents, whose material was set; the top-level model's otherwise.
  const zv_Material* getEffectiveMaterial() const;

  // Alpha is always 1. The pointer forms ignore null.
  void setPointColor(float r, float g, float b);
  void setPointColor(const zv_Color* color);
  void setLineColor(float r, float g, float b);
  void setLineColor(const zv_Color* color);
  const zv_Color* getPointColor() const { return m_pointColor.get(); }
  const zv_Color* getLineColor() const { return m_lineColor.get(); }
  void clearPointColor();
  void clearLineColor();
  // The first colour found climbing through the parents; null when none has one.
  const zv_Color* getEffectivePointColor() const;
  const zv_Color* getEffectiveLineColor() const;

  void setDrawMode(int mode) { m_drawMode = mode; }
  int getDrawMode() const { return m_drawMode; }
  void setMaterialMode(int mode) { m_materialMode = mode; }
  int getMaterialMode() const { return m_materialMode; }

  // Values <= 1e-8 are ignored.
  void setPointSize(double size);
  double getPointSize() const { return m_pointSize; }
  void setLineWidth(double width);
  double getLineWidth() const { return m_lineWidth; }

  // Off in a new model: only models with it on take part in picking.
  void setPickMode(bool on) { m_pickMode = on; }
  bool getPickMode() const { return m_pickMode; }
  void setSmoothMode(bool on) { m_smoothMode = on; }
  bool getSmoothMode() const { return m_smoothMode; }
  void setReverseDrawMode(bool on) { m_reverseDrawMode = on; }
  bool getReverseDrawMode() const { return m_reverseDrawMode; }

  int getID() const { return m_id; }
  void setAuxValue(int value) { m_auxValue = value; }
  int getAuxValue() const { return m_auxValue; }

  // ---- Hierarchy. Each operation first gives the model its tree node. ----

  zv_Model* getParentModel();
  // With keepWorld the world placement stays, otherwise the local numbers
  // do. False (the model left at the top level) when the parent is this
  // model or lies in its subtree. A null parent detaches.
  bool attachParent(zv_Model* parent, bool keepWorld);
  // False without a parent.
  bool detachParent(bool keepWorld);
  // The child's attachParent with this model; true for null.
  bool attachChild(zv_Model* child, bool keepWorld);
  // False unless the child's parent is this model.
  bool detachChild(zv_Model* child, bool keepWorld);
  void detachAllChildren(bool keepWorld);
  // With null the first child, else the child after the given one, in the
  // order attached; null at the end.
  zv_Model* nextChild(const zv_Model* previous);
  zv_TreeData* getTreeNode() const { return m_treeNode; }
  bool isInTree() const { return m_inTree; }

  // The node whose payload points at the model, by a walk over the whole
  // tree in creation order; null if none.
  static zv_TreeData* findTreeNode(const zv_Model* model);
  static void printModelTree();

  // ---- World placement: a top-level model's world values are its own. ----

  // Parent's world matrix times the own matrix (scale included).
  zv_GeneralMatrix getWorldMatrix() const;
  zv_GeneralMatrix getWorldInvMatrix() const;
  // The same without scales.
  zv_OrthoMatrix getWorldBaseMatrix() const;
  zv_OrthoMatrix getWorldInvBaseMatrix() const;
  zv_Vector getWorldPosition() const;
  zv_Vector getWorldVec() const;
  zv_Vector getWorldUpvec() const;
  zv_Angle getWorldAngle() const;

  // ---- Snapshot and collision. ----

  void saveSnapshot();
  // False without a snapshot.
  bool restoreSnapshot();
  // Needs a snapshot and 1e-8 <= t <= 1.00000001: t = 1 stays where it is,
  // smaller t moves back towards the snapshot (position linearly,
  // orientation by spherical interpolation).
  bool interpolateSnapshot(double t);
  bool hasSnapshot() const { return m_snapshotTaken; }
  zv_Vector getSnapshotPosition() const { return m_snapshotPosition.getV(); }
  zv_Vector getSnapshotWorldPosition() const { return m_snapshotWorldPosition.getV(); }
  zv_Angle getSnapshotAngle() const { return m_snapshotAngle; }

  // Only values > 0 are stored.
  void setSphereRadius(double r);
  double getSphereRadius() const { return m_sphereRadius; }
  // The two collision spheres at the current world positions touch.
  bool isSphereHit(const zv_Model* other) const;
  // The spheres moving from the snapshot world positions to the current
  // ones meet; false without both snapshots.
  bool isSweptHit(const zv_Model* other) const;
  // The movement parameter of first contact; 0 for null or without both
  // snapshots.
  double getSweptHitTime(const zv_Model* other) const;

private:
  friend class zv_ModelTreeObject;

  void entryTree();
  void leaveTree();
  // Position, forward and up vectors from the frame m.
  void placeFrom(const zv_OrthoMatrix& m);
  // The parents from the top-level model down to the parent of this one.
  std::vector<const zv_Model*> ancestors() const;

  zv_Material m_material;
  std::unique_ptr<zv_Color> m_pointColor;  // null until set
  std::unique_ptr<zv_Color> m_lineColor;   // null until set
  zv_Shape* m_shape = nullptr;
  zv_Model* m_parent = nullptr;
  zv_TreeData* m_treeNode = nullptr;
  bool m_materialSet = false;
  int m_drawMode = 0;
  int m_materialMode = ZV_MODEL_MATERIAL_MODEL;
  double m_pointSize = 1;
  double m_lineWidth = 1;
  bool m_pickMode = false;
  bool m_smoothMode = false;
  bool m_reverseDrawMode = false;
  bool m_inTree = false;
  int m_id;
  int m_auxValue = 0;
  zv_HVector m_snapshotPosition{zv_Vector(0, 0, 0), 0};
  zv_HVector m_snapshotWorldPosition{zv_Vector(0, 0, 0), 0};
  zv_Angle m_snapshotAngle;
  bool m_snapshotTaken = false;
  double m_sphereRadius = 0;
};

#endif
