// zvut_InputAdmin: the keyboard, the mouse and up to sixteen game
// controllers, each controller presented as a virtual pad (zvut_PadStatus).
// Controller buttons and axes go through per-pad maps, axes through a dead
// zone and a saturation; with no controller attached, pad 0 is built from
// the keyboard through a key map.
//
// The devices come from the platform input source (zv_PlatformInput.h) and
// belong to the window given to init: they deliver data only while that
// window holds the focus. A poll without the focus fails and leaves the
// keyboard and mouse state as they were; a controller whose poll fails has
// its pad cleared. Map entries outside their tables (pad axes +-1..6, pad
// buttons 0..31, key codes 0..255) are ignored.
//
// Fields are public settings and state, read and set directly; the devices
// are private. Calling order: init, then the polls once a frame, then
// release (also done by the destructor; calling it twice is harmless).
#ifndef ZVUT_INPUTADMIN_H
#define ZVUT_INPUTADMIN_H

#include <memory>

#include "platform/zv_PlatformInput.h"
#include "app/zvut_PadStatus.h"

class zvut_InputAdmin {
public:
  static constexpr int kMaxPads = ZV_JOYSTICK_LIMIT;
  static constexpr int kAxisCount = ZV_JOYSTICK_AXES;  // X, Y, Z, rotation X, Y, Z
  static constexpr int kEventBufferSize = 256;

  zvut_InputAdmin();  // the default maps; no device
  ~zvut_InputAdmin();
  zvut_InputAdmin(const zvut_InputAdmin&) = delete;
  zvut_InputAdmin& operator=(const zvut_InputAdmin&) = delete;

  // Opens the keyboard, the mouse and the attached controllers for window,
  // stopping at the first failing step and returning its result; S_OK on
  // success.
  HRESULT init(zv_WindowHandle window);
  void release();

  // pollMouse, pollKeyboard, pollJoysticks in this order; E_FAIL when any
  // of them failed, else S_OK.
  HRESULT pollAll();
  HRESULT pollKeyboard();
  HRESULT pollMouse();
  HRESULT pollJoysticks();

  // Pad 0: controller 0's pad, or the keyboard's emulation without one.
  zvut_PadStatus getPadStatus() const;

  // A raw axis value through pad's dead zone and saturation, to -1000..1000.
  int normalizeAxis(int value, int pad) const;
  // Stores value into the pad axis that pad's axis map names for controller
  // axis axisIndex (0..5), negated for a negative entry.
  void setPadAxis(int pad, int axisIndex, int value);

  // ---- maps ----
  // The pad button that controller button j sets; j by default.
  int buttonMap[kMaxPads][zvut_PadStatus::kButtonCount];
  // The pad axis (1..6, negative inverts) that controller axis X, Y, Z,
  // rotation X, rotation Y, rotation Z drives; 1, 2, 3, 5, 6, 4 by default.
  int axisMap[kMaxPads][kAxisCount];
  // The keyboard pad's keys (DIK codes, 0 none).
  int keyUp, keyDown, keyLeft, keyRight;
  // (negative key, positive key) for stick 1 Y, stick 1 X, stick 2 Y, stick
  // 2 X; none by default.
  int axisKeys[4][2];
  // Point-of-view keys, tested in this order (the last one down wins), for
  // 31500, 0, 4500, 27000, 9000, 22500, 18000, 13500: numpad 7, 8, 9, 4, 6,
  // 1, 2, 3 by default.
  int povKeys[8];
  int buttonKeys[zvut_PadStatus::kButtonCount];  // none by default

  // ---- state ----
  unsigned char keyState[ZV_KEY_COUNT];  // by DIK code, 1 = down
  int mouseX, mouseY;                    // client coordinates of the window
  int mouseWheel;                        // +-120 a notch, of the last poll
  int mouseDX, mouseDY;                  // movement of the last poll
  unsigned char mouseButtons[ZV_MOUSE_BUTTON_COUNT];  // 1 = down: 0 left, 1 right, 2 middle
  unsigned char prevMouseButtons[ZV_MOUSE_BUTTON_COUNT];
  int joyCount;  // controllers opened
  int joyLimit;  // controllers the system can have
  std::unique_ptr<zvut_PadStatus[]> pads;  // one per controller

  // ---- per pad settings ----
  int xThreshold[kMaxPads];  // stick 0 X beyond +-this sets left / right; 500
  int yThreshold[kMaxPads];  // stick 0 Y beyond +-this sets up / down; 500
  int deadZone[kMaxPads];    // raw values within +-this read 0; 200
  int saturation[kMaxPads];  // raw values beyond +-this read +-1000; 900

private:
  zv_WindowHandle m_window = 0;
  zv_InputSource* m_source = nullptr;
  std::unique_ptr<zv_KeyboardDevice> m_keyboard;
  std::unique_ptr<zv_MouseDevice> m_mouse;
  std::unique_ptr<zv_JoystickDevice> m_joysticks[kMaxPads];
  zv_JoystickEvent m_events[kEventBufferSize];
};

#endif
