/*
 * Builds a window with a 3D view, a camera and a white light, then runs it one step at a time. The
 * constructor wires the objects together, open() shows the windows and gives the native handle to
 * input and fullscreen control, and update() does the recurring work. Each step saves the old key
 * states, draws, lets FLTK deliver events, and only then reads keys, pads and camera gestures, so
 * that edges compare the states before and after those events.
 */
#include "app/zvut_Application.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "base/zv_ExeDirectory.h"
#include "platform/zv_PlatformClock.h"
#include "base/zv_PresetMaterial.h"
#include "window/zv_Window.h"

namespace {

// One set of previous states for the whole program; each entry 0 or 1.
unsigned char glPrevKey[zvut_Application::kKeyCount];
unsigned char glPrevSpecialKey[zvut_Application::kSpecialKeyCount];
unsigned char glPrevMouseButton[zvut_Application::kMouseButtonCount];

int Edge(unsigned char previous, bool current) { return previous + 2 * (current ? 1 : 0); }

}  // namespace

zvut_Application::zvut_Application() {
  zv_TimeBeginPeriod(1);
  zv_SetCurrentDirectoryToExe();

  // A new FLTK window makes itself the current group, so the view built next becomes its child
  // until end() closes the group.
  mainWindow = new Fl_Window(kWindowSize, kWindowSize, "ZVUT Window");
  view = new zv_Window(0, 0, kWindowSize, kWindowSize, "ZV Window");
  mainWindow->end();

  zv_InitPresetMaterials();

  lightModel.setShape(&light);
  lightModel.setMaterial(zv_PresetMaterial36);
  lightModel.getMaterial()->setAmbient(1.0f, 1.0f, 1.0f);
  lightModel.getMaterial()->setDiffuse(1.0f, 1.0f, 1.0f);
  lightModel.glMoveTo(0, 0, 0);
  lightModel.glFocus(-1, -1, -1);

  scene.setBlendMode(true);
  scene.setCamera(&cameraModel);
  scene.addModel(&lightModel);
  view->setScene(&scene);

  frameControl.msPerFrame = zvut_FrameControl::kDefaultMsPerFrame;
  targetFrameRate = kFrameRate;
  frameControl.skipMode = true;

  cameraModel.glMoveTo(0, 0, 100);
  cameraModel.glFocus(0, 0, 0);
  cameraModel.glUpvec(0, 1, 0);

  cameraController = new zvut_CameraController(view, &cameraModel);
  cameraControl = false;

  savePrevStatus();
  directInputActive = false;
}

zvut_Application::~zvut_Application() {
  input.release();
  view->hide();
  mainWindow->hide();
  // The controller goes first because it points at the view, and the view before the main window
  // because an FLTK group deletes the children it still holds.
  delete cameraController;
  delete view;
  delete mainWindow;
  zvut_EndTimerPeriod();
}

void zvut_Application::open() {
  mainWindow->show();
  view->show();
  // FLTK creates the native window in show(), so the handle can be asked for only now.
  const zv_WindowHandle handle = zv_GetWindowHandle(mainWindow);
  if (input.init(handle) == S_OK) {
    directInputActive = true;
    input.pollMouse();
    input.pollKeyboard();
    input.pollJoysticks();
    padStatus = input.getPadStatus();
    prevPadStatus = padStatus;
  }
  fullscreenControl.mainWindow = mainWindow;
  fullscreenControl.view = view;
  fullscreenControl.windowHandle = handle;
  fullscreenControl.fullscreen = false;
}

bool zvut_Application::update() {
  savePrevStatus();
  if (targetFrameRate != 0) frameControl.controlFrameRate();
  // A hidden main window skips drawing, keys, pads and camera; waiting for an event keeps the loop
  // from spinning meanwhile.
  if (!mainWindow->visible()) return Fl::wait() != 0;
  if (frameControl.drawFlag || targetFrameRate == 0) view->drawWindow(true);
  if (!Fl::check()) return false;
  checkFullscreenKey();
  if (directInputActive) {
    input.pollAll();
    prevPadStatus = padStatus;
    padStatus = input.getPadStatus();
  }
  if (cameraControl) {
    cameraController->pan();
    cameraController->dolly();
    cameraController->orbit();
  }
  return true;
}

void zvut_Application::savePrevStatus() {
  for (int k = 0; k < kKeyCount; ++k) {
    glPrevKey[k] = view->getKeyStatus(static_cast<char>(k), false) ? 1 : 0;
  }
  for (int c = 0; c < kSpecialKeyCount; ++c) {
    glPrevSpecialKey[c] = view->getSpecialKeyStatus(c, false) ? 1 : 0;
  }
  for (int b = 0; b < kMouseButtonCount; ++b) {
    glPrevMouseButton[b] = view->getMouseButton(b, false) ? 1 : 0;
  }
}

int zvut_Application::getKeyState(char key) const {
  // A plain char may be negative, so it is widened through unsigned char: -1 becomes 255, just
  // past the table, and reads 0.
  const int k = static_cast<unsigned char>(key);
  if (k >= kKeyCount) return 0;
  return Edge(glPrevKey[k], view->getKeyStatus(key, false));
}

int zvut_Application::getSpecialKeyState(int code) const {
  if (code < 0 || code >= kSpecialKeyCount) return 0;
  return Edge(glPrevSpecialKey[code], view->getSpecialKeyStatus(code, false));
}

int zvut_Application::getMouseButtonState(int button) const {
  if (button < 0 || button >= kMouseButtonCount) return 0;
  return Edge(glPrevMouseButton[button], view->getMouseButton(button, false));
}

void zvut_Application::checkFullscreenKey() {
  const bool alt = getSpecialKeyState(kAltL) >= 2 || getSpecialKeyState(kAltR) >= 2;
  // Alt may be just pressed (2) or held (3), but Enter must be newly down, so holding both toggles
  // once.
  if (alt && getSpecialKeyState(kEnter) == 2) {
    if (fullscreenControl.fullscreen) {
      fullscreenControl.leave();
    } else {
      fullscreenControl.enter();
    }
    m_awaitingFocus = true;
  }
  // The main window holds the focus when it contains the focus widget (the
  // view inside it counts).
  Fl_Widget* focus = Fl::focus();
  // Focus in another window of this program leaves fullscreen at once; no focus at all does so
  // only when no switch is pending.
  if (focus && mainWindow->contains(focus)) {
    m_awaitingFocus = false;
  } else if (fullscreenControl.fullscreen && (focus || !m_awaitingFocus)) {
    fullscreenControl.leave();
    m_awaitingFocus = true;
  }
}
