// zv_DisplayLink: what a view shows. Three ordered lists of models (ordinary
// models, light models, overlay models), the camera model, the current
// projection, and optional per-eye cameras and projections for stereo. The
// lists and cameras refer to models without owning them; a model that is
// destroyed leaves every display link that refers to it (a camera that goes
// falls back to the default camera, a per-eye camera to null).
//
// Nothing here is reported: a call that cannot act (a null model, an eye
// other than 0 or 1) changes nothing.
//
// Cost: adding, moving to the end and removing a model are O(1); each list
// keeps an index from model to its place.
#ifndef ZV_DISPLAYLINK_H
#define ZV_DISPLAYLINK_H

#include <cstddef>
#include <list>
#include <unordered_map>

#include "base/zv_BaseObject.h"
#include "scene/zv_Model.h"
#include "scene/zv_ProjectBase.h"

// An ordered list of models in drawing order, each at most once.
class zv_ModelList {
public:
  using const_iterator = std::list<zv_Model*>::const_iterator;

  const_iterator begin() const { return m_list.begin(); }
  const_iterator end() const { return m_list.end(); }
  std::size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }
  bool contains(const zv_Model* model) const { return m_index.count(model) != 0; }

private:
  friend class zv_DisplayLink;

  // Removes the model if listed, then appends it.
  void moveToEnd(zv_Model* model);
  bool remove(const zv_Model* model);
  void clear();

  std::list<zv_Model*> m_list;
  std::unordered_map<const zv_Model*, std::list<zv_Model*>::iterator> m_index;
};

class zv_DisplayLink : public zv_BaseObject {
public:
  zv_DisplayLink();
  virtual ~zv_DisplayLink();

  zv_DisplayLink(const zv_DisplayLink&) = delete;
  zv_DisplayLink& operator=(const zv_DisplayLink&) = delete;

  // A model whose shape is a light goes to the end of the light list, any
  // other to the end of the model list (adding again moves it there).
  void addModel(zv_Model* model);
  // Light models are ignored.
  void addOverlayModel(zv_Model* model);
  // From the light list and the model list.
  void removeModel(zv_Model* model);
  void removeOverlayModel(zv_Model* model);
  // Empties the model and the light lists.
  void clearModels();
  void clearOverlayModels();
  const zv_ModelList& getModelList() const { return m_models; }
  const zv_ModelList& getLightList() const { return m_lights; }
  const zv_ModelList& getOverlayList() const { return m_overlays; }

  // Null selects the default camera.
  void setCamera(zv_Model* model);
  zv_Model* getCamera() const { return m_camera; }

  // Copies a projection of mode 1, 2 or 3 into the embedded one of its kind,
  // which becomes the current projection; the change counter counts every
  // non-null argument (also mode 0, which changes nothing else). A
  // projection whose mode does not match its class is not copied.
  void setProjection(const zv_ProjectBase* projection);
  // Always one of the embedded projections, whose mode matches its class
  // (the same holds for the per-eye projections).
  const zv_ProjectBase* getProjection() const { return m_projection; }

  int getDisplayID() const { return m_displayID; }
  int getChangeCount() const { return m_changeCount; }

  // Eye 0 or 1 only.
  void setStereoCamera(int eye, zv_Model* model);
  zv_Model* getStereoCamera(int eye) const;
  // Null makes the eye use the current projection; otherwise the projection
  // is copied into the eye's own object of its kind. Leaves the change
  // counter alone.
  void setStereoProjection(int eye, const zv_ProjectBase* projection);
  const zv_ProjectBase* getStereoProjection(int eye) const;
  // Per-eye cameras null, per-eye projections the current projection.
  void clearStereo();
  // True: overlays drawn with each eye's projection and camera; false: with
  // the main ones.
  void setStereoOverlayMode(bool on = true) { m_stereoOverlayMode = on; }
  bool getStereoOverlayMode() const { return m_stereoOverlayMode; }

  // Empties all three lists, counts a change and returns to the default
  // camera and the embedded perspective (with the values it holds), also
  // for both eyes; per-eye cameras null.
  void clearDisplay();

private:
  friend class zv_Model;

  // The embedded projection of the argument's kind with its values, or null.
  static const zv_ProjectBase* copyInto(const zv_ProjectBase* projection,
                                        zv_Perspective& perspective, zv_Frustum& frustum,
                                        zv_Ortho& ortho);
  // A model being destroyed: every live display link drops it. There are
  // few display links (one per view), so the model itself keeps no record
  // of them and adding or removing it never touches it.
  static void forgetEverywhere(const zv_Model* model);
  void forgetModel(const zv_Model* model);

  zv_ModelList m_models;
  zv_ModelList m_lights;
  zv_ModelList m_overlays;
  int m_displayID;
  zv_Model m_defaultCamera;
  zv_Model* m_camera;
  const zv_ProjectBase* m_projection;
  zv_Perspective m_perspective;
  zv_Frustum m_frustum;
  zv_Ortho m_ortho;
  int m_changeCount = 0;
  zv_Model* m_eyeCamera[2] = {nullptr, nullptr};
  const zv_ProjectBase* m_eyeProjection[2];
  zv_Perspective m_eyePerspective[2];
  zv_Frustum m_eyeFrustum[2];
  zv_Ortho m_eyeOrtho[2];
  bool m_stereoOverlayMode = true;
};

#endif
