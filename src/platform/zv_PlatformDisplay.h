// Platform layer: display modes, the topmost order of a window, the
// top-level windows on the screen with their placements, and the message
// box, standing in for the Windows user and graphics calls of fullscreen
// switching (EnumDisplaySettings, ChangeDisplaySettings, SetWindowPos,
// EnumWindows, Get/SetWindowPlacement, MessageBox).
//
// Supports (X11 backend, the display FLTK is connected to, its default
// screen):
//   - the current mode: the screen's size as the server has it now,
//     reported at 32 bits per pixel and 60 Hz
//   - the mode list: the current mode first, then every size and rate the
//     RandR extension offers (at 32 bits) when the server has it; a rate the
//     server does not know reads 0
//   - setting a mode: the current one succeeds without a change; another
//     through RandR when the server offers it, else a failure; restoring
//     (null) returns to the mode that was in effect before the first change,
//     kept by its size, rate and rotation: that size as the server lists it
//     then (a monitor plugged in or out, or a mode added or removed, changes
//     the list), at the earlier rate while the size still has it, else at
//     the size's first. When the list has lost the size, a restore changes
//     nothing and gives ZV_DISP_CHANGE_BADMODE; the mode stays the program's
//     to restore, so a later restore (or the program's end) tries again
//   - a turned screen (a portrait monitor: rotated 90 or 270 degrees): every
//     size is listed, set and restored as the screen shows it, its width and
//     height swapped from the server's list. A change keeps the rotation and
//     gives a screen of the size asked for, or fails (BADMODE) with nothing
//     changed when no size shows so in that rotation; a restore gives back
//     the earlier rotation with the earlier size
//   - a fullscreen mode is temporary, as on Windows: the earlier mode comes
//     back when the program ends, however it ends (exit, Ctrl+C, SIGTERM,
//     SIGHUP, SIGKILL, a crash), at once. A normal exit restores it itself
//     (atexit); for any other end a watcher does, started with the first
//     change: a process forked from the program, in a session of its own (a
//     signal to the program's process group passes it by), keeping none of
//     the program's descriptors but its socket, with an X connection of its
//     own, holding the earlier mode. It restores that mode, as a restore
//     does, when the program's end closes the socket between them, and ends
//     without a change when the program restores the mode itself. Only the
//     process that changed the mode restores it: the socket is closed on
//     exec and in forked children, and a forked child's restore or exit
//     changes nothing. No signal handler is installed: a signal ends the
//     program as it would any other.
//   - topmost: _NET_WM_STATE_ABOVE through the window manager, or raising the
//     window when no window manager runs
//   - top-level windows: the children of the root window (XQueryTree) in
//     stacking order, each with whether it is viewable, its owner
//     (WM_TRANSIENT_FOR), its title (_NET_WM_NAME, else WM_NAME) and its
//     class (the class part of WM_CLASS)
//   - placements: position relative to the root (also of a window inside a
//     window manager's frame) and size; a window that no longer exists is
//     refused quietly (no X error reaches the program)
//   - the message box: fl_alert with the caption as its title (UTF-8), its
//     text in the first sans-serif font fontconfig finds with a glyph for
//     every character of it (FLTK draws a text in one font; without such a
//     font, FLTK's own), its button in FLTK's font
//   - a replaceable source, so tests run switching code on a fake
//     (zv_FakeDisplay.h)
// Does not support:
//   - colour depths: X visuals keep their depth, so every mode has 32 bits
//   - changing the rotation: a mode has none
//   - several screens; the windows a window manager reparents are seen as
//     its frames (which carry no title)
//   - an owner for the message box: it is modal for the whole program
//   - the earlier mode back after an end the watcher does not see: when no
//     watcher could be started (no process to be had; an exit still
//     restores), when the watcher is ended too (kill -9 -1, the OOM killer,
//     a whole cgroup killed), or while a process made without fork's
//     handlers (a raw clone, not exec'd) keeps the socket open; a core dump
//     delays the restore until it is written. The watcher restores the
//     earlier mode even when another program has set one since.
//   - the earlier mode back once the server's list has lost its size: the
//     fullscreen mode is kept, at a restore and at the program's end alike
#ifndef ZV_PLATFORMDISPLAY_H
#define ZV_PLATFORMDISPLAY_H

#include <string>
#include <vector>

#include "platform/zv_PlatformInput.h"

struct zv_DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int frequency = 0;  // Hz
};

// Results of changeMode, as ChangeDisplaySettings returns them.
constexpr int ZV_DISP_CHANGE_SUCCESSFUL = 0;
constexpr int ZV_DISP_CHANGE_FAILED = -1;
constexpr int ZV_DISP_CHANGE_BADMODE = -2;  // the display has no such mode

// Where a top-level window stands, in screen pixels.
struct zv_WindowPlacement {
  int x = 0, y = 0;
  int width = 0, height = 0;
};

// What the enumeration tells of a top-level window.
struct zv_TopWindowInfo {
  bool visible = false;
  zv_WindowHandle owner = 0;  // 0 for none
  std::string title;
  std::string className;
};

class zv_DisplaySource {
public:
  virtual ~zv_DisplaySource() = default;
  // The mode of the screen the window is on; false when there is none.
  virtual bool getCurrentMode(zv_WindowHandle window, zv_DisplayMode* out) = 0;
  // Mode index (from 0) of the list; false past its end.
  virtual bool getMode(int index, zv_DisplayMode* out) = 0;
  // Sets a mode for a fullscreen program; null restores the mode before the
  // first change. A ZV_DISP_CHANGE_* result.
  virtual int changeMode(const zv_DisplayMode* mode) = 0;
  // Keeps the window above all others, or lets it go back to normal order.
  virtual bool setTopmost(zv_WindowHandle window, bool topmost) = 0;
  // The top-level windows, bottom to top.
  virtual std::vector<zv_WindowHandle> getTopWindows() = 0;
  virtual bool getWindowInfo(zv_WindowHandle window, zv_TopWindowInfo* out) = 0;
  virtual bool getPlacement(zv_WindowHandle window, zv_WindowPlacement* out) = 0;
  virtual bool setPlacement(zv_WindowHandle window, const zv_WindowPlacement& placement) = 0;
  // A modal message with an OK button; returns when it is closed.
  virtual void messageBox(zv_WindowHandle owner, const std::string& text,
                          const std::string& caption) = 0;
};

// The source the functions below use: the X11 one unless replaced.
zv_DisplaySource* zv_GetDisplaySource();
// Replaces it and returns the previous one (null when that was the system
// source); null restores the system source. Not owned.
zv_DisplaySource* zv_SetDisplaySource(zv_DisplaySource* source);

// Calls proc for every top-level window until it returns false, as
// EnumWindows does.
using zv_EnumWindowsProc = bool (*)(zv_WindowHandle window, void* data);
void zv_EnumWindows(zv_EnumWindowsProc proc, void* data);

#endif
