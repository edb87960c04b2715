// zv_FakeInputSource: an input source whose devices report what a test puts
// into it, with the focus rule and the failures of the real devices.
//
// The devices it creates read the source's fields at every call, so a test
// changes the keys, the mouse, the focus or a joystick between two polls
// without holding the devices. The source must outlive them.
#ifndef ZV_FAKEINPUT_H
#define ZV_FAKEINPUT_H

#include <deque>
#include <vector>

#include "platform/zv_PlatformInput.h"

// One fake joystick: its data and what was done to it.
struct zv_FakeJoystickData {
  bool creatable = true;  // false: createJoystick fails for it
  zv_JoystickCaps caps{ZV_JOYSTICK_AXES, ZV_JOYSTICK_BUTTONS, 1};
  std::deque<zv_JoystickEvent> events;  // handed out by readEvents
  zv_JoystickState state;               // handed out by readState
  bool pollFails = false;               // every poll fails (a device gone)
  bool absoluteModeFails = false;
  int rangeFailsAt = -1;                // setAxisRange fails for this axis

  // Record of the calls.
  int rangeMin = 0, rangeMax = 0, rangesSet = 0;
  bool absolute = false;
  bool acquired = false;
  int polls = 0;
  bool released = false;  // the device was destroyed
};

class zv_FakeInputSource : public zv_InputSource {
public:
  zv_FakeInputSource();

  HRESULT createKeyboard(zv_WindowHandle window,
                         std::unique_ptr<zv_KeyboardDevice>* out) override;
  HRESULT createMouse(zv_WindowHandle window, std::unique_ptr<zv_MouseDevice>* out) override;
  int getJoystickLimit() override { return joystickLimit; }
  int getJoystickCount() override { return static_cast<int>(joysticks.size()); }
  HRESULT createJoystick(int index, zv_WindowHandle window,
                         std::unique_ptr<zv_JoystickDevice>* out) override;

  // Sets a DIK key up or down.
  void setKey(int dik, bool down);
  // Queues a joystick axis change.
  void pushAxis(int joystick, int axis, int value);

  zv_WindowHandle window = 1;  // the only handle the devices accept
  bool focused = true;         // the window holds the focus
  unsigned char keys[ZV_KEY_COUNT] = {};
  zv_MouseReading mouse;  // dx, dy and wheel are used up by a read
  int joystickLimit = ZV_JOYSTICK_LIMIT;
  std::vector<zv_FakeJoystickData> joysticks;
  int keyboardReads = 0;
  int mouseReads = 0;
};

#endif
