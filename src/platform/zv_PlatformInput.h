// Platform layer: keyboard, mouse and game controllers, standing in for the
// DirectInput 8 devices of the framework's input pads.
//
// Every device belongs to one window (the cooperative level of DirectInput:
// non-exclusive, foreground). It delivers data only while that window holds
// the focus: a read or poll without it fails and leaves the device
// unacquired, and acquire() succeeds again once the focus is back. A failed
// read writes nothing into the caller's record.
//
// Supports (Linux / X11 backend):
//   - keyboard: one XQueryKeymap per read, the X keycodes mapped to
//     DirectInput key codes (DIK_*) through their keysyms (zv_PlatformKeys.h)
//   - mouse: the pointer position in the window's client coordinates and the
//     movement since the previous read (one pointer query per read), the
//     wheel at +-120 per notch (away from the user positive) counted from the
//     window's button events, buttons in DirectInput order 0 left, 1 right,
//     2 middle
//   - joysticks: /dev/input/js0 to js15, read without blocking; axes X, Y, Z,
//     rotation X, Y, Z scaled into the range set on them, hats as
//     points of view (hundredths of a degree clockwise from up, -1 centred),
//     buttons 0 to 31
//   - the focus rule: the window holds the focus while FLTK's focus widget
//     is the window or lies inside it and the program has the X input focus
//     (zv_PollFocus: with a window manager or without one, no device of
//     this program delivers data while another client has the keyboard)
//   - a device follows its FLTK window when FLTK re-creates the native
//     window (fullscreen switching without a window manager)
//   - a replaceable source, so tests feed the devices from a fake
//     (zv_FakeInput.h)
// Does not support:
//   - buffered event streams: the keyboard and the mouse report their state
//     at the read (presses and releases between two reads are not seen)
//   - force feedback, sliders, more than four hats or 32 buttons; joysticks
//     plugged in after the source enumerated them
#ifndef ZV_PLATFORMINPUT_H
#define ZV_PLATFORMINPUT_H

#include <memory>

#include "platform/zv_HResult.h"

class Fl_Window;

// A native window: the X window id of a shown FLTK window; 0 is none.
using zv_WindowHandle = unsigned long;

// The native handle of a shown window, 0 for null or a window not shown.
zv_WindowHandle zv_GetWindowHandle(Fl_Window* window);

constexpr int ZV_KEY_COUNT = 256;
constexpr int ZV_MOUSE_BUTTON_COUNT = 8;
constexpr int ZV_JOYSTICK_LIMIT = 16;
constexpr int ZV_JOYSTICK_AXES = 6;  // X, Y, Z, rotation X, rotation Y, rotation Z
constexpr int ZV_JOYSTICK_BUTTONS = 32;
constexpr int ZV_JOYSTICK_POVS = 4;

// One mouse read.
struct zv_MouseReading {
  int x = 0, y = 0;    // pointer in the window's client coordinates
  int dx = 0, dy = 0;  // movement since the previous read
  int wheel = 0;       // +-120 per notch since the previous read
  unsigned char buttons[ZV_MOUSE_BUTTON_COUNT] = {};  // 0x80 = down
};

// A change of one joystick axis (0..5 as in ZV_JOYSTICK_AXES), its value in
// the range set on the axis.
struct zv_JoystickEvent {
  int axis = 0;
  int value = 0;
};

// The immediate state of a joystick.
struct zv_JoystickState {
  int axes[ZV_JOYSTICK_AXES] = {};
  int pov[ZV_JOYSTICK_POVS] = {-1, -1, -1, -1};
  unsigned char buttons[ZV_JOYSTICK_BUTTONS] = {};  // 0x80 = down
};

// What a joystick has: axes (of the six), buttons, hats.
struct zv_JoystickCaps {
  int axes = 0;
  int buttons = 0;
  int povs = 0;
};

class zv_InputDevice {
public:
  virtual ~zv_InputDevice() = default;
  // S_OK when the window holds the focus, else DIERR_OTHERAPPHASPRIO.
  virtual HRESULT acquire() = 0;
  virtual void unacquire() = 0;
};

class zv_KeyboardDevice : public zv_InputDevice {
public:
  // keys[DIK code] = 1 when down, 0 when up. Fails when not acquired.
  virtual HRESULT readState(unsigned char keys[ZV_KEY_COUNT]) = 0;
};

class zv_MouseDevice : public zv_InputDevice {
public:
  // Fails when not acquired; movement and wheel of a failed read are lost.
  virtual HRESULT read(zv_MouseReading* out) = 0;
};

class zv_JoystickDevice : public zv_InputDevice {
public:
  virtual zv_JoystickCaps getCapabilities() = 0;
  // The range that axis (0 .. caps.axes - 1) reports its values in.
  virtual HRESULT setAxisRange(int axis, int min, int max) = 0;
  // Axis values as positions, not movements.
  virtual HRESULT setAbsoluteAxes() = 0;
  // Takes in what the device sent since the last poll; fails when not
  // acquired or when the device is gone.
  virtual HRESULT poll() = 0;
  // Up to max axis changes, oldest first, taken from the poll's buffer.
  virtual HRESULT readEvents(zv_JoystickEvent* out, int max, int* count) = 0;
  virtual HRESULT readState(zv_JoystickState* out) = 0;
};

// Creates the devices. Creation fails with E_HANDLE when window is not a
// shown window of this program.
class zv_InputSource {
public:
  virtual ~zv_InputSource() = default;
  virtual HRESULT createKeyboard(zv_WindowHandle window,
                                 std::unique_ptr<zv_KeyboardDevice>* out) = 0;
  virtual HRESULT createMouse(zv_WindowHandle window, std::unique_ptr<zv_MouseDevice>* out) = 0;
  // How many joysticks the system can have (joyGetNumDevs).
  virtual int getJoystickLimit() = 0;
  // The joysticks attached now, numbered 0 .. count - 1 in a fixed order.
  virtual int getJoystickCount() = 0;
  virtual HRESULT createJoystick(int index, zv_WindowHandle window,
                                 std::unique_ptr<zv_JoystickDevice>* out) = 0;
};

// The source devices are created from: the X11 / Linux one unless replaced.
zv_InputSource* zv_GetInputSource();
// Replaces it and returns the previous one (null when that was the system
// source); null restores the system source. Not owned.
zv_InputSource* zv_SetInputSource(zv_InputSource* source);

#endif
