// Frames of zv_GraphicsEngine; picking, conversions and read-back are in
// zv_GraphicsEnginePick.cpp.
#include "render/zv_GraphicsEngine.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "scene/zv_DisplayLink.h"
#include "scene/zv_Fog.h"
#include "render/zv_DrawShape.h"
#include "render/zv_FaceDraw.h"
#include "render/zv_GLContext.h"
#include "scene/zv_Light.h"
#include "render/zv_LineDraw.h"
#include "scene/zv_Model.h"
#include "render/zv_PointDraw.h"
#include "scene/zv_ProjectBase.h"
#include "scene/zv_Scene.h"
#include "render/zv_TextureDraw.h"

namespace {

// The engine ids: each init takes the next one.
int glEngineCounter = 1;

// The projection set last in each context (by context stamp), as the serial
// of that setProjection; 0 when something else (an eye's projection) holds
// the matrices there. An engine's projection stands while the context
// current is the one it set it in and no other projection has been set
// there since: a context that another view's engine draws in, or a new one
// that replaced the engine's own, never holds it.
std::unordered_map<zv_GLContext::Stamp, std::uint64_t> glContextProjection;
// The last serial handed out, shared by every engine. noteProjection raises it before use, so a
// real serial is at least 1 and no two engines hold the same one.
std::uint64_t glProjectionSerial = 0;

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The inverse of one placement without its scale: Rz(b) Rx(-p) Ry(h) T(-pos).
void applyInversePlacement(const zv_Model* model) {
  const zv_Angle angle = model->getAngle();
  const zv_Vector position = model->getPosition();
  // GL multiplies each new matrix in on the right, so the calls stand in the order of the formula
  // and the translation, issued last, reaches a point first.
  glRotated(angle.b * kDegrees, 0, 0, 1);
  glRotated(-angle.p * kDegrees, 1, 0, 0);
  glRotated(angle.h * kDegrees, 0, 1, 0);
  glTranslated(-position.x, -position.y, -position.z);
}

}  // namespace

zv_GraphicsEngine::zv_GraphicsEngine()
    : m_pointDraw(std::make_unique<zv_PointDraw>()),
      m_lineDraw(std::make_unique<zv_LineDraw>()),
      m_faceDraw(std::make_unique<zv_FaceDraw>()),
      m_textureDraw(std::make_unique<zv_TextureDraw>()) {}

// Here, where the drawers are complete types.
zv_GraphicsEngine::~zv_GraphicsEngine() = default;

void zv_GraphicsEngine::init(int w, int h) {
  m_engineID = glEngineCounter++;
  m_displayLink = nullptr;
  m_cachedChangeCount = -1;
  m_cachedDisplayID = -1;
  m_width = w;
  m_height = h;
  setArrayMode(true);
  m_textureDraw->setBindMode(true);
  m_texturingOn = false;
  m_projectionSerial = 0;
}

void zv_GraphicsEngine::resize(int w, int h) {
  m_width = w;
  m_height = h;
  // No GL call happens here. The next mono frame turns the flag into a new viewport and
  // projection; an eye frame sets its own each time.
  m_sizeChanged = true;
}

void zv_GraphicsEngine::setArrayMode(bool on) {
  m_arrayMode = on;
  m_pointDraw->setArrayMode(on);
  m_lineDraw->setArrayMode(on);
  m_faceDraw->setArrayMode(on);
  m_textureDraw->setArrayMode(on);
}

void zv_GraphicsEngine::setTextureBindMode(bool on) { m_textureDraw->setBindMode(on); }
bool zv_GraphicsEngine::getTextureBindMode() const { return m_textureDraw->getBindMode(); }

void zv_GraphicsEngine::clearTextureMemory() {
  zv_TextureDraw::clearTextureMemory();
  // The context may be about to be replaced (a stereo switch).
  m_projectionSerial = 0;
}

std::int64_t zv_GraphicsEngine::getTextureMemory() { return zv_TextureDraw::getTextureMemory(); }

void zv_GraphicsEngine::initGLState() {
  // A new context: a new stamp, so that no projection or texture name of a
  // context gone before is taken for one of this.
  zv_TextureDraw::beginContext(0);
  setGLState();
}

void zv_GraphicsEngine::setGLState() {
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_NORMALIZE);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  // Filled faces are pushed slightly back in depth, so that the points and lines drawShape draws
  // after them at the same place are not lost behind them.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  // Rows of 3-byte pixels then follow each other without padding: 5 pixels take 15 bytes, where
  // the default alignment of 4 would expect 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPolygonMode(GL_FRONT, GL_FILL);
  glDisable(GL_BLEND);
  // Fragments with an alpha of 0.01 or less are dropped before they write depth, so a transparent
  // texel does not hide what is drawn behind it later.
  glAlphaFunc(GL_GREATER, 0.01f);
}

// --- projection and frame set-up -------------------------------------------

double zv_GraphicsEngine::aspect() const {
  return static_cast<double>(m_width) / static_cast<double>(m_height > 0 ? m_height : 1);
}

// Compares serials, not matrices. When engine A has set serial 5 and engine B then sets 6 in the
// same context, A finds 6 there and knows its projection is gone; a context without an entry
// counts as stale too.
bool zv_GraphicsEngine::projectionStale() const {
  // Tested first, because an eye's projection leaves 0 on both sides, which the comparison below
  // would take for a match.
  if (m_projectionSerial == 0) return true;
  const auto found = glContextProjection.find(zv_GLContext::current());
  return found == glContextProjection.end() || found->second != m_projectionSerial;
}

void zv_GraphicsEngine::noteProjection(bool own) {
  m_projectionSerial = own ? ++glProjectionSerial : 0;
  glContextProjection[zv_GLContext::current()] = m_projectionSerial;
}

zv_Scene* zv_GraphicsEngine::scene() const {
  if (!m_displayLink || m_displayLink->getObjectType() != ZV_OBJ_SCENE) return nullptr;
  return dynamic_cast<zv_Scene*>(m_displayLink);
}

void zv_GraphicsEngine::applyDefaultPerspective() { gluPerspective(40, aspect(), 1, 6000); }

// Multiplies onto the current matrix, which lets setPickProjection put its pick matrix in front. A
// null projection, or one whose class does not fit its mode, leaves the matrix as it was.
void zv_GraphicsEngine::applyProjection(const zv_ProjectBase* projection) {
  if (!projection) return;
  switch (projection->getMode()) {
    case ZV_PROJECT_PERSPECTIVE:
      if (auto* p = dynamic_cast<const zv_Perspective*>(projection)) {
        gluPerspective(p->getFovy() * kDegrees, aspect(), p->getNear(), p->getFar());
      }
      break;
    case ZV_PROJECT_FRUSTUM:
      // GL refuses a frustum whose near plane is not in front of the eye;
      // the display link keeps it, but nothing is applied.
      if (auto* f = dynamic_cast<const zv_ProjectBox*>(projection)) {
        if (f->getNear() > 0) {
          glFrustum(f->getLeft(), f->getRight(), f->getBottom(), f->getTop(), f->getNear(),
                    f->getFar());
        }
      }
      break;
    case ZV_PROJECT_ORTHO:
      if (auto* o = dynamic_cast<const zv_ProjectBox*>(projection)) {
        glOrtho(o->getLeft(), o->getRight(), o->getBottom(), o->getTop(), o->getNear(),
                o->getFar());
      }
      break;
    default:
      break;
  }
}

// Works on whatever matrix is current, so GL_PROJECTION must be selected and initialised before.
// It ends with GL_MODELVIEW selected and reset, ready for the camera calls.
void zv_GraphicsEngine::loadProjection(const zv_ProjectBase* projection) {
  if (m_displayLink) {
    applyProjection(projection);
  } else {
    applyDefaultPerspective();
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

// Also resets the model-view matrix, so a camera applied earlier is lost and has to be applied
// again after this call.
void zv_GraphicsEngine::setProjection() {
  glViewport(0, 0, m_width, m_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  loadProjection(m_displayLink ? m_displayLink->getProjection() : nullptr);
  noteProjection(true);
}

void zv_GraphicsEngine::setEyeProjection(int eye) {
  glViewport(0, 0, m_width, m_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  loadProjection(m_displayLink ? m_displayLink->getStereoProjection(eye) : nullptr);
  noteProjection(false);
}

// Runs before glClear, which uses the clear colour set here. reproject is false for an eye frame,
// which sets its own projection afterwards.
void zv_GraphicsEngine::prepareFrame(bool reproject) {
  if (!m_displayLink) {
    glClearColor(0, 0, 0, 1);
    return;
  }
  zv_Scene* s = scene();
  if (m_displayLink->getDisplayID() != m_cachedDisplayID ||
      m_displayLink->getChangeCount() != m_cachedChangeCount) {
    // An eye frame takes the change up here without reprojecting. The main projection still
    // follows it: drawEye goes on to mark it stale or to set it anew from the same link.
    m_cachedDisplayID = m_displayLink->getDisplayID();
    m_cachedChangeCount = m_displayLink->getChangeCount();
    if (reproject) setProjection();
    if (s) {
      s->getFogChangeStatus();  // applied anyway; the read clears the flag
      applyFog(s);
    }
  } else if (s && s->getFogChangeStatus()) {
    applyFog(s);
  }
  if (s) {
    if (s->getBlendMode()) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    const zv_Color background = s->getBGColor();
    glClearColor(background.getR(), background.getG(), background.getB(), 1);
  } else {
    glClearColor(0, 0, 0, 1);
  }
}

void zv_GraphicsEngine::applyFog(zv_Scene* scene) {
  const int mode = scene->getFogMode();
  if (mode == ZV_FOG_OFF) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  if (mode == ZV_FOG_LINEAR) glFogi(GL_FOG_MODE, GL_LINEAR);
  if (mode == ZV_FOG_EXP || mode == ZV_FOG_EXP_TOO) glFogi(GL_FOG_MODE, GL_EXP);
  switch (scene->getFogOption()) {
    case 0:
      glHint(GL_FOG_HINT, GL_FASTEST);
      break;
    case 1:
      glHint(GL_FOG_HINT, GL_NICEST);
      break;
    case 2:
      glHint(GL_FOG_HINT, GL_DONT_CARE);
      break;
    default:
      break;
  }
  glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(scene->getFogDensity()));
  glFogf(GL_FOG_START, static_cast<GLfloat>(scene->getFogStart()));
  glFogf(GL_FOG_END, static_cast<GLfloat>(scene->getFogEnd()));
  const zv_Color color = scene->getFogColor();
  GLfloat rgba[4];
  zv_ColorArray(&color, rgba);
  glFogfv(GL_FOG_COLOR, rgba);
}

// The camera's own inverse placement first, then its parent's and so on up
// the chain, so that the scene is brought into the camera's frame: the
// inverse of the world matrix P1 ... Pn C is C^-1 Pn^-1 ... P1^-1.
void zv_GraphicsEngine::applyCamera(zv_Model* camera) {
  for (zv_Model* m = camera; m; m = m->getParentModel()) applyInversePlacement(m);
}

void zv_GraphicsEngine::applyEyeCamera(int eye) {
  if (!m_displayLink) return;
  zv_Model* camera = m_displayLink->getStereoCamera(eye);
  applyCamera(camera ? camera : m_displayLink->getCamera());
}

void zv_GraphicsEngine::applyMainCamera() {
  if (m_displayLink) applyCamera(m_displayLink->getCamera());
}

// The parents' transforms first, the top-most outermost, then the model's
// own T(pos) Ry(-h) Rx(p) Rz(-b) S.
void zv_GraphicsEngine::applyModelTransform(zv_Model* model) {
  std::vector<zv_Model*> chain;
  for (zv_Model* m = model; m; m = m->getParentModel()) chain.push_back(m);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const zv_Model* m = *it;
    const zv_Vector position = m->getPosition();
    const zv_Angle angle = m->getAngle();
    glTranslated(position.x, position.y, position.z);
    glRotated(-angle.h * kDegrees, 0, 1, 0);
    glRotated(angle.p * kDegrees, 1, 0, 0);
    glRotated(-angle.b * kDegrees, 0, 0, 1);
    if (m->getScaleMode()) {
      const double s = m->getScale();
      // The overall scale multiplies each axis factor: 2 overall and 1.5 on x give 3. Issued last,
      // it acts along the model's own axes before the rotations; for a parent it also stretches
      // the offsets of its children.
      glScaled(s * m->getScale(ZV_X), s * m->getScale(ZV_Y), s * m->getScale(ZV_Z));
    }
  }
}

// Call with the camera on the model-view matrix and no model transform yet: GL transforms a
// light's position and direction by the matrix current when they are set, and world values are
// passed here. The link must not be null.
bool zv_GraphicsEngine::applyLights() {
  // Clears the lights of an earlier frame, which would otherwise go on shining after their models
  // left the list.
  for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
  if (m_displayLink->getLightList().empty()) return false;
  int i = 0;
  for (zv_Model* model : m_displayLink->getLightList()) {
    if (i >= 8) break;
    const GLenum light = GL_LIGHT0 + i++;
    const zv_Material* material = model->getEffectiveMaterial();
    const std::pair<GLenum, const zv_Color*> colors[] = {{GL_AMBIENT, material->getAmbient()},
                                                         {GL_DIFFUSE, material->getDiffuse()},
                                                         {GL_SPECULAR, material->getSpecular()}};
    GLfloat rgba[4];
    for (const auto& color : colors) {
      zv_ColorArray(color.second, rgba);
      glLightfv(light, color.first, rgba);
    }
    const zv_Light* shape = dynamic_cast<const zv_Light*>(model->getShape());
    const int type = shape ? shape->getLightType() : -1;
    if (type == ZV_LIGHT_PARALLEL) {
      const zv_Vector d = model->getWorldVec();
      // A fourth component of 0 marks a direction, and GL wants the one towards the light: a world
      // vector of (0, -1, 0) is passed as (0, 1, 0, 0).
      const GLfloat position[4] = {static_cast<GLfloat>(-d.x), static_cast<GLfloat>(-d.y),
                                   static_cast<GLfloat>(-d.z), 0};
      glLightfv(light, GL_POSITION, position);
    } else if (type == ZV_LIGHT_POINT || type == ZV_LIGHT_SPOT) {
      const zv_Vector p = model->getWorldPosition();
      const GLfloat position[4] = {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y),
                                   static_cast<GLfloat>(p.z), 1};
      glLightfv(light, GL_POSITION, position);
      glLightf(light, GL_LINEAR_ATTENUATION, static_cast<GLfloat>(shape->getAttenuation(0)));
      glLightf(light, GL_QUADRATIC_ATTENUATION, static_cast<GLfloat>(shape->getAttenuation(1)));
      glLightf(light, GL_CONSTANT_ATTENUATION, static_cast<GLfloat>(shape->getAttenuation(2)));
      if (type == ZV_LIGHT_POINT) {
        // 180 means light all round, and also undoes the cone a spot light may have left in this
        // slot in an earlier frame.
        glLightf(light, GL_SPOT_CUTOFF, 180);
      } else {
        const zv_Vector d = model->getWorldVec();
        const GLfloat direction[3] = {static_cast<GLfloat>(d.x), static_cast<GLfloat>(d.y),
                                      static_cast<GLfloat>(d.z)};
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        glLightf(light, GL_SPOT_EXPONENT, static_cast<GLfloat>(shape->getSpotExponent()));
        glLightf(light, GL_SPOT_CUTOFF, static_cast<GLfloat>(shape->getSpotCutOff() * kDegrees));
      }
    }
    glEnable(light);
  }
  return true;
}

// --- drawing ---------------------------------------------------------------

void zv_GraphicsEngine::drawModelList(bool lighting, bool pick) {
  for (zv_Model* model : m_displayLink->getModelList()) drawModel(model, lighting, pick);
}

void zv_GraphicsEngine::drawOverlays(bool lighting, bool pick) {
  if (m_displayLink->getOverlayList().empty()) return;
  // Without the test GL writes no depth either, so overlays cover the scene at any distance and a
  // later overlay covers an earlier one.
  glDisable(GL_DEPTH_TEST);
  for (zv_Model* model : m_displayLink->getOverlayList()) drawModel(model, lighting, pick);
  glEnable(GL_DEPTH_TEST);
}

// What every frame starts its models from, whatever the frame before (or a
// hook, or another engine in the same context) left: depth writes on and
// texturing off, as the engine's record of it says.
void zv_GraphicsEngine::beginModels() {
  glDepthMask(GL_TRUE);
  glDisable(GL_TEXTURE_2D);
  m_texturingOn = false;
  m_textureDraw->resetBindState();
}

void zv_GraphicsEngine::drawScene(bool pick) {
  if (!m_displayLink) return;
  const bool lighting = applyLights();
  // drawModel uses positions in this list as pick names, so it restarts with each pick pass; plain
  // frames leave the last one alone.
  if (pick) m_pickList.clear();
  beginModels();
  drawModelList(lighting, pick);
  drawOverlays(lighting, pick);
}

void zv_GraphicsEngine::drawSceneForEye(bool pick) {
  if (!m_displayLink) return;
  const bool lighting = applyLights();
  if (pick) m_pickList.clear();
  beginModels();
  drawModelList(lighting, pick);
  // With the mode off, overlays use the main projection and camera and so lie at the same place
  // for both eyes. setProjection resets the model-view matrix, so the main camera does not pile up
  // on the eye's.
  if (!m_displayLink->getStereoOverlayMode()) {
    setProjection();
    applyMainCamera();
  }
  drawOverlays(lighting, pick);
}

void zv_GraphicsEngine::drawModel(zv_Model* model, bool lighting, bool pick) {
  if (!model) return;
  if (pick) {
    if (!model->getPickMode()) return;
    // The name is the model's index in m_pickList, taken before the push: 0 for the first model, 1
    // for the second. It replaces the name setPickProjection pushed, and pick turns it back into
    // the model.
    glLoadName(static_cast<GLuint>(m_pickList.size()));
    m_pickList.push_back(model);
  }
  zv_Shape* shape = model->getShape();
  if (!shape) return;
  // From here on no early return: the pop has to undo the transform before the next model. Both
  // hooks run with the model's matrix in place.
  glPushMatrix();
  applyModelTransform(model);
  model->preDraw();
  if (zv_IsTextureType(shape->getObjectType())) {
    if (!m_texturingOn) {
      glEnable(GL_TEXTURE_2D);
      m_texturingOn = true;
    }
    m_textureDraw->drawTextureModel(model, lighting, pick);
  } else {
    drawShape(model, lighting, pick);
  }
  model->postDraw();
  glPopMatrix();
}

void zv_GraphicsEngine::drawShape(zv_Model* model, bool lighting, bool pick) {
  const int drawMode = model->getDrawMode();
  if (drawMode == 0) return;
  if (m_texturingOn) {
    glDisable(GL_TEXTURE_2D);
    m_texturingOn = false;
  }
  if (drawMode & ZV_DRAW_FACES) m_faceDraw->drawShapeFaces(model, lighting, drawMode, pick);
  if (drawMode & ZV_DRAW_POINTS) m_pointDraw->drawShapePoints(model, pick);
  if (drawMode & ZV_DRAW_LINES) m_lineDraw->drawShapeLines(model, pick);
  if (lighting) {
    glEnable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
}

void zv_GraphicsEngine::drawMono(bool pick) {
  // Size and context are checked here, changes of the link in prepareFrame. Both come before the
  // camera, since setting the projection resets the model-view matrix.
  if (m_sizeChanged || projectionStale()) {
    setProjection();
    m_sizeChanged = false;
  }
  prepareFrame(true);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The projection is not set every frame, so neither is the view matrix: without the pop, the
  // next frame's camera would multiply onto this one's.
  glPushMatrix();
  applyMainCamera();
  drawScene(pick);
  glPopMatrix();
  glFlush();
}

void zv_GraphicsEngine::drawEye(int eye) {
  // The new size is not lost: the eye's projection uses it now, and the main one is set from it
  // when it is next needed.
  m_sizeChanged = false;
  prepareFrame(false);
  // Clears whatever buffer is selected, so setDrawBuffer has to come before the eye's frame.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  setEyeProjection(eye);
  glPushMatrix();
  applyEyeCamera(eye);
  drawSceneForEye(false);
  glPopMatrix();
  glFlush();
}

void zv_GraphicsEngine::setDrawBuffer(int eye) {
  if (eye == 0) {
    glDrawBuffer(GL_BACK_LEFT);
  } else if (eye == 1) {
    glDrawBuffer(GL_BACK_RIGHT);
  } else {
    glDrawBuffer(GL_BACK);
  }
}
