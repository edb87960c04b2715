// zvut_FullscreenControl: switches the application's main window between
// window mode and fullscreen. Fullscreen takes the first display mode of the
// current depth at 60 Hz that holds the view (or keeps the mode when the
// screen already has the view's size), makes the main window cover the
// screen in black, keeps the view at its own size centred on it and puts the
// window on top. The placements of the other visible top-level windows are
// saved before (at most 128) and restored after, since a mode change
// rearranges them.
//
// A failed switch leaves window mode with the geometry from before, restores
// the saved placements, shows the message box "フルスクリーン化失敗" and
// returns false; no display mode is changed when none fits.
//
// Under a window manager the fullscreen state is its to give: each switch
// waits (handling events, at most three seconds) until FLTK reports the
// state the window manager set, so that a failed switch takes it back; a
// window manager that never sets it costs each switch those seconds. The
// position saved is the main window's as the server reports it (placements
// of the display source); leaving gives the window that position and its
// size from before, once the earlier mode is back, and waits (at most three
// seconds) until the server reports it there, asking again whenever a
// window manager has put it elsewhere meanwhile. Where the display source
// has no placement of the main window, the position saved is FLTK's (only
// for the window system's own return to window mode), and leaving gives
// back the size alone.
//
// The application fills mainWindow, view and windowHandle once its windows
// are shown; neither window is owned. FLTK may re-create the native window
// when it switches fullscreen, so windowHandle is taken again after every
// switch.
#ifndef ZVUT_FULLSCREENCONTROL_H
#define ZVUT_FULLSCREENCONTROL_H

#include "platform/zv_PlatformDisplay.h"

class Fl_Window;
class zv_Window;

class zvut_FullscreenControl {
public:
  static constexpr int kMaxSavedPlacements = 128;
  static constexpr int kFrequency = 60;
  enum { kModeEnter = 0, kModeLeave = 1 };

  // True when in fullscreen, also when it already was. False without the
  // windows, or when the switch failed.
  bool enter();
  // Back to window mode; nothing when not in fullscreen.
  void leave();
  // kModeEnter: the mode for a width x height view, then topmost; kModeLeave:
  // the original mode and normal order; 1 on success, 0 on failure; any
  // other mode does nothing and gives 1.
  int changeDisplayMode(int mode, zv_WindowHandle window, int width, int height);

  Fl_Window* mainWindow = nullptr;
  zv_Window* view = nullptr;
  zv_WindowHandle windowHandle = 0;  // the main window's native window
  int savedX = 0, savedY = 0;        // the main window's position before
  int savedViewWidth = 0, savedViewHeight = 0;
  int screenWidth = 0, screenHeight = 0;  // 0 in window mode
  bool fullscreen = false;

private:
  // Handles events (10 ms waits, kStateWaitMilliseconds at most) until FLTK
  // reports the main window's fullscreen state as on.
  void awaitFullscreenState(bool on);
  // Puts the main window at the saved place and handles events likewise
  // until the server reports it there.
  void awaitSavedPlace();
  void takeHandle();
  static constexpr int kStateWaitMilliseconds = 3000;
  bool m_placeKnown = false;  // the saved position is the server's
};

// The enumeration callbacks; both always continue. Saving skips windows that
// are hidden, owned, untitled or the desktop, and stops at 128; restoring
// gives each saved window its saved placement.
bool zvut_SaveWindowPlacementProc(zv_WindowHandle window, void* data);
bool zvut_RestoreWindowPlacementProc(zv_WindowHandle window, void* data);

#endif
