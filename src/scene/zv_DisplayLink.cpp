#include "scene/zv_DisplayLink.h"

#include <algorithm>
#include <vector>

#include "base/zv_IDAdmin.h"

namespace {

// Made on first use and never destroyed, so that a display link destroyed
// at exit can still hand its id back.
zv_IDAdmin& displayIDs() {
  static zv_IDAdmin* ids = new zv_IDAdmin(1);
  return *ids;
}

// Every live display link, for models that are destroyed. Made on first use
// and never destroyed, like the ids.
std::vector<zv_DisplayLink*>& liveLinks() {
  static auto* links = new std::vector<zv_DisplayLink*>;
  return *links;
}

bool isLightModel(const zv_Model* model) {
  return model->getShape() && model->getShape()->getObjectType() == ZV_OBJ_LIGHT;
}

bool validEye(int eye) { return eye == 0 || eye == 1; }

}  // namespace

// ---- zv_ModelList ----

void zv_ModelList::moveToEnd(zv_Model* model) {
  auto [it, added] = m_index.try_emplace(model);
  if (added) {
    it->second = m_list.insert(m_list.end(), model);
  } else {
    m_list.splice(m_list.end(), m_list, it->second);
  }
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
      m_eyeProjection{&m_perspective, &m_perspective} {
  liveLinks().push_back(this);
}

zv_DisplayLink::~zv_DisplayLink() {
  auto& links = liveLinks();
  links.erase(std::find(links.begin(), links.end(), this));
  displayIDs().freeID(m_displayID);
}

void zv_DisplayLink::forgetEverywhere(const zv_Model* model) {
  for (zv_DisplayLink* link : liveLinks()) link->forgetModel(model);
}

void zv_DisplayLink::forgetModel(const zv_Model* model) {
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
}

void zv_DisplayLink::addOverlayModel(zv_Model* model) {
  if (!model || isLightModel(model)) return;
  m_overlays.moveToEnd(model);
}

void zv_DisplayLink::removeModel(zv_Model* model) {
  if (!model) return;
  m_lights.remove(model);
  m_models.remove(model);
}

void zv_DisplayLink::removeOverlayModel(zv_Model* model) {
  if (!model) return;
  m_overlays.remove(model);
}

void zv_DisplayLink::clearModels() {
  m_models.clear();
  m_lights.clear();
}

void zv_DisplayLink::clearOverlayModels() { m_overlays.clear(); }

void zv_DisplayLink::setCamera(zv_Model* model) { m_camera = model ? model : &m_defaultCamera; }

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
  if (validEye(eye)) m_eyeCamera[eye] = model;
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
    m_eyeCamera[eye] = nullptr;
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
    m_eyeCamera[eye] = nullptr;
    m_eyeProjection[eye] = &m_perspective;
  }
}
