#include "window/zv_Window.h"

#include <FL/Fl.H>
#include <FL/Enumerations.H>

#include <vector>

#include "scene/zv_DisplayLink.h"
#include "scene/zv_PickData.h"
#include "platform/zv_PlatformClock.h"
#include "platform/zv_PlatformPoll.h"
#include "platform/zv_PlatformScreen.h"
#include "window/zv_PutStr.h"
#include "scene/zv_Scene.h"
#include "render/zv_GLContext.h"
#include "render/zv_TextureDraw.h"

namespace {

int glWindowCount = 0;

// The FLTK key of each special-key code.
const int kSpecialKeys[zv_Window::kSpecialKeyCount] = {
    FL_Shift_R,   FL_Shift_L,     FL_Control_R, FL_Control_L, FL_Alt_R, FL_Alt_L,
    FL_Enter,     FL_BackSpace,   FL_Delete,    FL_Caps_Lock, FL_Tab,   FL_Page_Up,
    FL_Page_Down, FL_Home,        FL_End,       FL_Insert,    FL_Left,  FL_Right,
    FL_Up,        FL_Down,        FL_F + 1,     FL_F + 2,     FL_F + 3, FL_F + 4,
    FL_F + 5,     FL_F + 6,       FL_F + 7,     FL_F + 8,     FL_F + 9, FL_F + 10,
    FL_F + 11,    FL_F + 12,
};

const int kButtons[3] = {FL_BUTTON1, FL_BUTTON2, FL_BUTTON3};

// a later than b on the wrapping clock.
bool Later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace

zv_Window::zv_Window(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label),
      zv_BaseObject(ZV_OBJ_WINDOW),
      m_viewportWidth(w),
      m_viewportHeight(h),
      m_viewportX(x),
      m_viewportY(y) {
  mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
  m_engine.init(w, h);
  // Read-backs run outside draw(), where another context may be current.
  m_engine.setMakeCurrent([this] { makeContextCurrent(); });
  setFrameMode(0);
  ++glWindowCount;
}

zv_Window::~zv_Window() {
  m_snapImage.releaseBuffer();
  // The textures are deleted in this view's context while it still exists.
  if (shown() && context()) make_current();
  m_engine.clearTextureMemory();
  if (--glWindowCount == 0) zv_ReleasePutStrOutputs();
}

int zv_Window::getWindowCount() { return glWindowCount; }

void zv_Window::initNewContext() {
  // The former context is gone. Before anything is made in this one, its
  // textures pass over where this context shares them; the rest are
  // forgotten, so each is uploaded (and counted) once again.
  zv_TextureDraw::beginContext(m_contextStamp);
  // The fog lives in the context too, and the engine applies it only when
  // it changes.
  zv_DisplayLink* link = m_engine.getScene();
  if (link && link->getObjectType() == ZV_OBJ_SCENE) {
    zv_Scene* scene = static_cast<zv_Scene*>(link);
    scene->setFogMode(scene->getFogMode());
  }
  preInit();
  // Stamped above: the GL state only.
  zv_GraphicsEngine::setGLState();
  postInit();
  m_contextStamp = zv_GLContext::current();
}

bool zv_Window::makeContextCurrent() {
  if (!shown()) return false;
  make_current();
  if (!context_valid()) {
    initNewContext();
    context_valid(1);
  }
  zv_TextureDraw::releasePending();
  return true;
}

void zv_Window::draw() {
  // context_valid, not valid: every resize clears the latter.
  if (!context_valid()) initNewContext();
  zv_TextureDraw::releasePending();
  preDraw();
  if (m_stereo) {
    zv_GraphicsEngine::setDrawBuffer(0);
    leftPreDraw();
    m_engine.drawEye(0);
    leftPostDraw();
    zv_GraphicsEngine::setDrawBuffer(1);
    rightPreDraw();
    m_engine.drawEye(1);
    rightPostDraw();
  } else {
    m_engine.drawMono(false);
  }
  postDraw();
  m_drawn = true;
}

void zv_Window::resizeWindow(int x, int y, int w, int h) {
  m_viewportX = x;
  m_viewportY = y;
  m_viewportWidth = w;
  m_viewportHeight = h;
  m_engine.resize(w, h);
  resize(x, y, w, h);
}

// ---- polled input ----

Fl_Widget* zv_Window::findTopWidget(Fl_Widget* widget) {
  if (!widget) return nullptr;
  while (widget->parent()) widget = widget->parent();
  return widget;
}

void zv_Window::viewOrigin(int* x, int* y) {
  // The view's corner on the screen: its top-level window's corner plus the
  // viewport (a view that is itself top-level sits at its own corner).
  Fl_Widget* top = findTopWidget(this);
  if (top == this) {
    *x = x_root();
    *y = y_root();
    return;
  }
  const Fl_Window* window = top->as_window();
  *x = (window ? window->x_root() : top->x()) + m_viewportX;
  *y = (window ? window->y_root() : top->y()) + m_viewportY;
}

bool zv_Window::isMouseInside() {
  int px = 0, py = 0;
  if (!zv_PollPointer(&px, &py)) return false;
  int ox = 0, oy = 0;
  viewOrigin(&ox, &oy);
  px -= ox;
  py -= oy;
  return px >= 0 && px < m_viewportWidth && py >= 0 && py < m_viewportHeight;
}

bool zv_Window::getKeyStatus(char key, bool insideOnly) {
  if (insideOnly && !isMouseInside()) return false;
  return zv_PollKey(static_cast<unsigned char>(key));
}

bool zv_Window::getSpecialKeyStatus(int code, bool insideOnly) {
  if (code < 0 || code >= kSpecialKeyCount) return false;
  if (insideOnly && !isMouseInside()) return false;
  return zv_PollKey(kSpecialKeys[code]);
}

bool zv_Window::getMouseButton(int button, bool insideOnly) {
  if (button < 0 || button > 2) return false;
  if (insideOnly && !isMouseInside()) return false;
  return (Fl::event_state() & kButtons[button]) != 0;
}

int zv_Window::getMouseWheel() {
  const int dy = Fl::e_dy;
  Fl::e_dy = 0;
  return dy;
}

void zv_Window::getMousePosition(int* x, int* y, bool insideOnly) {
  int px = -1, py = -1;
  if (!insideOnly || isMouseInside()) {
    int ox = 0, oy = 0;
    viewOrigin(&ox, &oy);
    px = Fl::event_x_root() - ox;
    py = Fl::event_y_root() - oy;
  }
  if (x) *x = px;
  if (y) *y = py;
}

unsigned char zv_Window::getLastKey() {
  Fl_Widget* focus = Fl::focus();
  if (focus && focus == findTopWidget(this)) {
    m_lastKey = static_cast<unsigned char>(Fl::event_key() & 0xFF);
  }
  return m_lastKey;
}

// ---- frames ----

void zv_Window::setFrameMode(int bits) {
  m_frameMode = bits;
  if (bits != 0) m_previousFrameTime = zv_TimeGetTime();
}

void zv_Window::setFrameInterval(int ms) {
  if (ms >= 0) m_frameInterval = ms;
}

bool zv_Window::drawWindow(bool drawFlag) {
  if (!parent()) return false;
  if (!drawFlag) return true;
  if (m_frameMode != 0) {
    m_now = zv_TimeGetTime();
    const auto interval = static_cast<std::uint32_t>(m_frameInterval);
    if (m_frameMode & ZV_FRAME_SKIP) {
      // With interval 0 no frame is ever late (the due time would stay put
      // and every later frame would be skipped).
      const std::uint32_t due =
          m_previousFrameTime + interval * static_cast<std::uint32_t>(m_skipCounter);
      if (interval > 0 && Later(m_now, due)) {
        ++m_skipCounter;
        return true;
      }
      m_skipCounter = 1;
    }
    if (m_frameMode & ZV_FRAME_WAIT) {
      const std::uint32_t target = m_previousFrameTime + interval;
      while (Later(target, m_now + 25)) {
        // In seconds, as a fraction: a whole-second division would wait 0
        // and spin.
        const auto left = static_cast<std::int32_t>(target - m_now - 25);
        Fl::wait(left / 1000.0);
        m_now = zv_TimeGetTime();
      }
    }
  }
  redraw();
  if (m_frameMode != 0) m_previousFrameTime = m_now;
  return true;
}

void zv_Window::setStereoMode(bool on) {
  // Without a stereo visual FLTK could not show the view again at all.
  if (on && !can_do(mode() | FL_STEREO)) return;
  m_engine.clearTextureMemory();
  if (on) {
    Fl_Widget* top = findTopWidget(this);
    Fl_Window* window = top ? top->as_window() : nullptr;
    if (!window) return;
    window->show();
    mode(mode() | FL_STEREO);
    Fl::check();
    GLboolean stereo = GL_FALSE;
    if (makeContextCurrent()) glGetBooleanv(GL_STEREO, &stereo);
    if (stereo) {
      m_stereo = true;
      return;
    }
  }
  mode(mode() & ~FL_STEREO);
  Fl::check();
  m_stereo = false;
}

// ---- picking and conversions ----

void zv_Window::pickModels(zv_PickData* data, int pixelSize, int x, int y) {
  if (!data) return;
  if (!makeContextCurrent()) {
    data->clear();  // nothing is drawn where nothing is shown
    return;
  }
  m_engine.pick(data, pixelSize, x, y);
}

void zv_Window::pickModels(zv_PickData* data, int pixelSize) {
  pickModels(true, data, pixelSize, -1, -1);
}

void zv_Window::pickModels(bool waitClick, zv_PickData* data, int pixelSize, int x, int y) {
  if (waitClick) waitClickPosition(&x, &y);
  pickModels(data, pixelSize, x, y);
}

void zv_Window::waitClickPosition(int* x, int* y) {
  int px = -1, py = -1;
  for (;;) {
    if (getMouseButton(0, true)) break;
    if (getMouseButton(1, true) || getMouseButton(2, true)) break;
    if (!Fl::check()) break;
    if (m_drawn) getMousePosition(&px, &py, true);
  }
  if (x) *x = px;
  if (y) *y = py;
}

bool zv_Window::getSpacePosAtDistance(double x, double y, double distance, zv_Vector* out) {
  // The matrices live in the view's context; without one there are none.
  if (!makeContextCurrent()) return false;
  return m_engine.getSpacePosAtDistance(x, y, distance, out);
}

bool zv_Window::getSpacePosOnPlane(double x, double y, const zv_Plane& plane, zv_Vector* out) {
  if (!makeContextCurrent()) return false;
  return m_engine.getSpacePosOnPlane(x, y, plane, out);
}

bool zv_Window::getWindowPos(const zv_Vector& world, zv_Vector* out) {
  if (!makeContextCurrent()) return false;
  return m_engine.getWindowPos(world, out);
}

// ---- snapshots ----

bool zv_Window::snapImage(zv_Image* image, int mode) {
  redraw();
  if (mode == ZV_SNAP_SCREEN) return snapScreenImage(image);
  // Without its own context the read would take another window's pixels.
  if (!image || !makeContextCurrent()) return false;
  return m_engine.snapImage(image, mode != ZV_SNAP_FRONT);
}

bool zv_Window::snapImage(const std::string& fileName, int format, int mode) {
  if (!snapImage(&m_snapImage, mode)) return false;
  switch (format) {
    case ZV_SNAP_PNG:
      return m_snapImage.savePNGFile(fileName, false);
    case ZV_SNAP_JPEG:
      return m_snapImage.saveJPEGFile(fileName, kJpegQuality);
    default:
      return m_snapImage.saveBMPFile(fileName, false);
  }
}

bool zv_Window::snapScreenImage(zv_Image* image) {
  if (!image) return false;
  const int width = w();
  const int height = h();
  std::vector<unsigned char> bgra;
  if (!zv_CopyWindowScreen(zv_GetWindowHandle(this), width, height, &bgra)) return false;
  if (!image->newImage(width, height, true)) return false;
  const unsigned char* p = bgra.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, p += 4) image->setRGBA(x, y, p[2], p[1], p[0], 255);
  }
  return true;
}
