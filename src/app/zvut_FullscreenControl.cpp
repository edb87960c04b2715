#include "app/zvut_FullscreenControl.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <chrono>

#include "window/zv_Window.h"

namespace {

const char kFailCaption[] = "フルスクリーン化失敗";
const char kFailText[] =
    "この環境ではフルスクリーン化できませんでした。\n"
    "画面のプロパティを確認するか、ウィンドウモードでプレイしてください。";

struct SavedPlacement {
  zv_WindowHandle window;
  zv_WindowPlacement placement;
};

// One table for the whole program, as the enumeration callbacks share it.
SavedPlacement glSaved[zvut_FullscreenControl::kMaxSavedPlacements];
int glSavedCount = 0;

}  // namespace

bool zvut_SaveWindowPlacementProc(zv_WindowHandle window, void*) {
  zv_DisplaySource* display = zv_GetDisplaySource();
  zv_TopWindowInfo info;
  if (!display->getWindowInfo(window, &info)) return true;
  if (!info.visible || info.owner != 0 || info.title.empty() || info.className == "Progman") {
    return true;
  }
  if (glSavedCount >= zvut_FullscreenControl::kMaxSavedPlacements) return true;
  SavedPlacement& entry = glSaved[glSavedCount];
  if (!display->getPlacement(window, &entry.placement)) return true;
  entry.window = window;
  ++glSavedCount;
  return true;
}

bool zvut_RestoreWindowPlacementProc(zv_WindowHandle window, void*) {
  for (int i = 0; i < glSavedCount; ++i) {
    if (glSaved[i].window == window) {
      zv_GetDisplaySource()->setPlacement(window, glSaved[i].placement);
      break;
    }
  }
  return true;
}

void zvut_FullscreenControl::takeHandle() {
  const zv_WindowHandle handle = zv_GetWindowHandle(mainWindow);
  if (handle) windowHandle = handle;
}

void zvut_FullscreenControl::awaitFullscreenState(bool on) {
  // Without a window manager FLTK switches at once; with one the state
  // comes back from it, and FLTK knows of it once it has handled that. A
  // round of event handling ends early while events come, and a switch
  // brings many: the wait is measured in time, not in rounds (measured on a
  // loaded machine: 74 rounds in 26 ms).
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStateWaitMilliseconds);
  while ((mainWindow->fullscreen_active() != 0) != on && std::chrono::steady_clock::now() < until) {
    Fl::wait(0.01);
  }
}

bool zvut_FullscreenControl::enter() {
  if (fullscreen) return true;
  if (!mainWindow || !view) return false;
  glSavedCount = 0;
  zv_EnumWindows(zvut_SaveWindowPlacementProc, nullptr);
  // Where the window stands as the server says: FLTK's own position can
  // lag behind it (the window system may have moved the window to fit the
  // screen), and under a window manager it can be wrong for good (FLTK
  // takes it from the reparenting; no notice follows when the window
  // manager then puts the window where it asked to be).
  zv_WindowPlacement placement;
  m_placeKnown = zv_GetDisplaySource()->getPlacement(windowHandle, &placement);
  savedX = m_placeKnown ? placement.x : mainWindow->x();
  savedY = m_placeKnown ? placement.y : mainWindow->y();
  savedViewWidth = view->w();
  savedViewHeight = view->h();

  mainWindow->fullscreen();
  awaitFullscreenState(true);
  takeHandle();
  if (!changeDisplayMode(kModeEnter, windowHandle, savedViewWidth, savedViewHeight)) {
    mainWindow->fullscreen_off(savedX, savedY, savedViewWidth, savedViewHeight);
    awaitFullscreenState(false);
    takeHandle();
    zv_EnumWindows(zvut_RestoreWindowPlacementProc, nullptr);
    zv_GetDisplaySource()->messageBox(windowHandle, kFailText, kFailCaption);
    return false;
  }
  mainWindow->resize(0, 0, screenWidth, screenHeight);
  mainWindow->color(FL_BLACK);
  view->resizeWindow((screenWidth - savedViewWidth) / 2, (screenHeight - savedViewHeight) / 2,
                     savedViewWidth, savedViewHeight);
  fullscreen = true;
  return true;
}

void zvut_FullscreenControl::leave() {
  if (!fullscreen) return;
  mainWindow->fullscreen_off(savedX, savedY, savedViewWidth, savedViewHeight);
  awaitFullscreenState(false);
  takeHandle();
  view->resizeWindow(0, 0, savedViewWidth, savedViewHeight);
  changeDisplayMode(kModeLeave, windowHandle, 0, 0);
  if (m_placeKnown) {
    // A window manager gives the window back the place it had when it went
    // fullscreen, which the mode change may have moved since.
    mainWindow->resize(savedX, savedY, savedViewWidth, savedViewHeight);
    awaitSavedPlace();
  } else {
    // The saved position is FLTK's, which may be wrong: the window keeps
    // the place the window system gives back.
    mainWindow->size(savedViewWidth, savedViewHeight);
  }
  zv_EnumWindows(zvut_RestoreWindowPlacementProc, nullptr);
  fullscreen = false;
}

void zvut_FullscreenControl::awaitSavedPlace() {
  // FLTK asks for a place only when its own record differs, and that
  // record may be wrong; a window manager may also apply its own geometry
  // after the request. So the place is asked of the server directly, again
  // whenever the window has moved elsewhere since.
  zv_DisplaySource* display = zv_GetDisplaySource();
  const zv_WindowPlacement saved{savedX, savedY, savedViewWidth, savedViewHeight};
  const auto same = [](const zv_WindowPlacement& a, const zv_WindowPlacement& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  zv_WindowPlacement whenAsked, seen;
  if (!display->getPlacement(windowHandle, &whenAsked)) return;
  display->setPlacement(windowHandle, saved);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStateWaitMilliseconds);
  while (display->getPlacement(windowHandle, &seen) && !same(seen, saved) &&
         std::chrono::steady_clock::now() < until) {
    if (!same(seen, whenAsked)) {
      whenAsked = seen;
      display->setPlacement(windowHandle, saved);
    }
    Fl::wait(0.01);
  }
}

int zvut_FullscreenControl::changeDisplayMode(int mode, zv_WindowHandle window, int width,
                                              int height) {
  zv_DisplaySource* display = zv_GetDisplaySource();
  if (mode == kModeLeave) {
    display->changeMode(nullptr);
    display->setTopmost(window, false);
    screenWidth = screenHeight = 0;
    return 1;
  }
  if (mode != kModeEnter) return 1;

  zv_DisplayMode current;
  if (!display->getCurrentMode(window, &current)) return 0;
  if (current.width == width && current.height == height) {
    screenWidth = width;
    screenHeight = height;
  } else {
    // The first fitting mode, not the closest: the list's order decides.
    zv_DisplayMode m;
    bool found = false;
    for (int i = 0; !found && display->getMode(i, &m); ++i) {
      found = m.bitsPerPixel == current.bitsPerPixel && m.frequency == kFrequency &&
              m.width >= width && m.height >= height;
    }
    if (!found) return 0;
    screenWidth = m.width;
    screenHeight = m.height;
    const zv_DisplayMode wanted{m.width, m.height, m.bitsPerPixel, kFrequency};
    if (display->changeMode(&wanted) != ZV_DISP_CHANGE_SUCCESSFUL) {
      screenWidth = screenHeight = 0;
      return 0;
    }
  }
  display->setTopmost(window, true);
  return 1;
}
