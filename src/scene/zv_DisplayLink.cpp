#include "zv_DisplayLink.h"

#include <utility>

#include "zv_IDAdmin.h"

namespace {

// Made on first use and never destroyed, so that a display link destroyed
// at exit can still hand its id back.
zv_IDAdmin& displayIDs() {
  static zv_IDAdmin* ids = new zv_IDAdmin(1);
  return *ids;
}

bool isLightModel(const zv_Model* model) {
  return model->getShape() && model->getShape()->getObjectType() == ZV_OBJ_LIGHT;
}

bool validEye(int eye) { return eye == 0 || eye == 1; }

}  // namespace

// ---- zv_ModelList ----

void zv_ModelList::moveToEnd(zv_Model* model) {
  auto it = m_index.find(model);
  if (it != m_index.end()) {
    m_list.splice(m_list.end(), m_list, it->second);
    return;
  }
  m_index.emplace(model, m_list.insert(m_list.end(), model));
}

bool zv_ModelList::remove(const zv_Model* model) {
  auto it = m_index.find(model);
  if (it == m_index.end()) return false;
  m_list.erase(it->second);
  m_index.erase(it);
  return true;
}

void zv_ModelList::clear() {
  m_list.clear();
  m_index.clear();
}

// ---- zv_DisplayLink ----

zv_DisplayLink::zv_DisplayLink()
    : zv_BaseObject(ZV_OBJ_DISPLAYLINK),
      m_displayID(displayIDs().allocID()),
      m_camera(&m_defaultCamera),
      m_projection(&m_perspective),
      m_eyeProjection{&m_perspective, &m_perspective} {}

zv_DisplayLink::~zv_DisplayLink() {
  untrackList(m_models);
  untrackList(m_lights);
  untrackList(m_overlays);
  if (m_camera) m_camera->unlinkDisplay(this);
  for (zv_Model* eye : m_eyeCamera)
    if (eye) eye->unlinkDisplay(this);
  displayIDs().freeID(m_displayID);
}

bool zv_DisplayLink::refersTo(const zv_Model* model) const {
  return m_models.contains(model) || m_lights.contains(model) || m_overlays.contains(model) ||
         m_camera == model || m_eyeCamera[0] == model || m_eyeCamera[1] == model;
}

void zv_DisplayLink::track(zv_Model* model) { model->linkDisplay(this); }

void zv_DisplayLink::untrackIfUnused(zv_Model* model) {
  if (model && !refersTo(model)) model->unlinkDisplay(this);
}

void zv_DisplayLink::untrackList(const zv_ModelList& list) {
  for (zv_Model* model : list) model->unlinkDisplay(this);
}

void zv_DisplayLink::forgetModel(zv_Model* model) {
  m_models.remove(model);
  m_lights.remove(model);
  m_overlays.remove(model);
  if (m_camera == model) m_camera = &m_defaultCamera;
  for (zv_Model*& eye : m_eyeCamera)
    if (eye == model) eye = nullptr;
}

void zv_DisplayLink::addModel(zv_Model* model) {
  if (!model) return;
  (isLightModel(model) ? m_lights : m_models).moveToEnd(model);
  track(model);
}

void zv_DisplayLink::addOverlayModel(zv_Model* model) {
  if (!model || isLightModel(model)) return;
  m_overlays.moveToEnd(model);
  track(model);
}

void zv_DisplayLink::removeModel(zv_Model* model) {
  if (!model) return;
  m_lights.remove(model);
  m_models.remove(model);
  untrackIfUnused(model);
}

void zv_DisplayLink::removeOverlayModel(zv_Model* model) {
  if (!model) return;
  m_overlays.remove(model);
  untrackIfUnused(model);
}

void zv_DisplayLink::clearModels() {
  // Taken out first, so that a model also in the overlay list stays tracked.
  zv_ModelList models, lights;
  std::swap(models, m_models);
  std::swap(lights, m_lights);
  for (zv_Model* model : models) untrackIfUnused(model);
  for (zv_Model* model : lights) untrackIfUnused(model);
}

void zv_DisplayLink::clearOverlayModels() {
  zv_ModelList overlays;
  std::swap(overlays, m_overlays);
  for (zv_Model* model : overlays) untrackIfUnused(model);
}

void zv_DisplayLink::setCamera(zv_Model* model) {
  zv_Model* old = m_camera;
  m_camera = model ? model : &m_defaultCamera;
  if (m_camera != &m_defaultCamera) track(m_camera);
  if (old != m_camera && old != &m_defaultCamera) untrackIfUnused(old);
}

const zv_ProjectBase* zv_DisplayLink::copyInto(const zv_ProjectBase* projection,
                                               zv_Perspective& perspective, zv_Frustum& frustum,
                                               zv_Ortho& ortho) {
  // The mode decides; a record whose class does not carry that mode's values
  // (a bare base, or a mode changed by hand) has nothing to copy.
  switch (projection->getMode()) {
    case ZV_PROJECT_PERSPECTIVE:
      if (auto* p = dynamic_cast<const zv_Perspective*>(projection)) {
        perspective = *p;
        return &perspective;
      }
      return nullptr;
    case ZV_PROJECT_FRUSTUM:
      if (auto* p = dynamic_cast<const zv_Frustum*>(projection)) {
        frustum = *p;
        return &frustum;
      }
      return nullptr;
    case ZV_PROJECT_ORTHO:
      if (auto* p = dynamic_cast<const zv_Ortho*>(projection)) {
        ortho = *p;
        return &ortho;
      }
      return nullptr;
    default:
      return nullptr;
  }
}

void zv_DisplayLink::setProjection(const zv_ProjectBase* projection) {
  if (!projection) return;
  if (const zv_ProjectBase* p = copyInto(projection, m_perspective, m_frustum, m_ortho)) {
    m_projection = p;
  }
  ++m_changeCount;
}

zv_Model* zv_DisplayLink::getStereoCamera(int eye) const {
  return validEye(eye) ? m_eyeCamera[eye] : nullptr;
}

void zv_DisplayLink::setStereoCamera(int eye, zv_Model* model) {
  if (!validEye(eye)) return;
  zv_Model* old = m_eyeCamera[eye];
  m_eyeCamera[eye] = model;
  if (model) track(model);
  if (old != model) untrackIfUnused(old);
}

void zv_DisplayLink::setStereoProjection(int eye, const zv_ProjectBase* projection) {
  if (!validEye(eye)) return;
  if (!projection) {
    m_eyeProjection[eye] = m_projection;
    return;
  }
  if (const zv_ProjectBase* p =
          copyInto(projection, m_eyePerspective[eye], m_eyeFrustum[eye], m_eyeOrtho[eye])) {
    m_eyeProjection[eye] = p;
  }
}

const zv_ProjectBase* zv_DisplayLink::getStereoProjection(int eye) const {
  return validEye(eye) ? m_eyeProjection[eye] : nullptr;
}

void zv_DisplayLink::clearStereo() {
  for (int eye = 0; eye < 2; ++eye) {
    zv_Model* old = m_eyeCamera[eye];
    m_eyeCamera[eye] = nullptr;
    untrackIfUnused(old);
    m_eyeProjection[eye] = m_projection;
  }
}

void zv_DisplayLink::clearDisplay() {
  clearModels();
  clearOverlayModels();
  ++m_changeCount;
  setCamera(nullptr);
  m_projection = &m_perspective;
  for (int eye = 0; eye < 2; ++eye) {
    zv_Model* old = m_eyeCamera[eye];
    m_eyeCamera[eye] = nullptr;
    untrackIfUnused(old);
    m_eyeProjection[eye] = &m_perspective;
  }
}
