// Platform layer: a joystick of the Linux joystick interface (/dev/input/jsN)
// as an input device.
//
// The device is read without blocking: a poll takes in every event the
// kernel holds, keeps the latest value of each axis and button, and buffers
// the changes of the six main axes (at most 256, the oldest dropped first).
// Raw values (-32767..32767) are scaled into the range set on each axis.
// Hats become points of view. While its window lacks the focus a poll fails
// and reads nothing; when it is acquired again, the current value of every
// axis is buffered once, so a pad cleared meanwhile catches up.
#ifndef ZV_PLATFORMJOYSTICK_H
#define ZV_PLATFORMJOYSTICK_H

#include <deque>
#include <functional>
#include <memory>

#include "platform/zv_PlatformInput.h"

class zv_LinuxJoystick : public zv_JoystickDevice {
public:
  // Linux input axis codes the device understands: 0..5 are X, Y, Z and
  // rotation X, Y, Z; 16..23 are the X and Y of hats 0..3.
  static constexpr int kMaxAxes = 64;

  // Opens path; null when it cannot be opened or is no joystick.
  static std::unique_ptr<zv_LinuxJoystick> open(const char* path);
  // Takes over fd, which delivers js_event records; device axis i has the
  // input axis code axisCodes[i]. (A pipe stands in for a device in tests.)
  zv_LinuxJoystick(int fd, const unsigned char* axisCodes, int axisCount, int buttonCount);
  ~zv_LinuxJoystick() override;
  zv_LinuxJoystick(const zv_LinuxJoystick&) = delete;
  zv_LinuxJoystick& operator=(const zv_LinuxJoystick&) = delete;

  // Whether the device's window holds the focus; always, until set.
  void setFocusCheck(std::function<bool()> hasFocus) { m_hasFocus = std::move(hasFocus); }

  HRESULT acquire() override;
  void unacquire() override { m_acquired = false; }
  zv_JoystickCaps getCapabilities() override;
  HRESULT setAxisRange(int axis, int min, int max) override;
  HRESULT setAbsoluteAxes() override { return S_OK; }
  HRESULT poll() override;
  HRESULT readEvents(zv_JoystickEvent* out, int max, int* count) override;
  HRESULT readState(zv_JoystickState* out) override;

private:
  bool usable();
  int scaled(int axis) const;
  void take(int type, int number, int value);
  void buffer(int axis);

  int m_fd;
  bool m_gone = false;  // the device went away
  bool m_acquired = false;
  std::function<bool()> m_hasFocus;
  int m_axisCount;
  int m_buttonCount;
  unsigned char m_axisCodes[kMaxAxes] = {};
  int m_mainAxis[ZV_JOYSTICK_AXES];  // device axis of each main axis, or -1
  int m_raw[kMaxAxes] = {};
  int m_rangeMin[ZV_JOYSTICK_AXES];
  int m_rangeMax[ZV_JOYSTICK_AXES];
  unsigned char m_buttons[ZV_JOYSTICK_BUTTONS] = {};
  std::deque<zv_JoystickEvent> m_events;
  unsigned char m_partial[8] = {};  // the start of a record not yet complete
  int m_partialSize = 0;
};

#endif
