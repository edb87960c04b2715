/*
 * Creates keyboard, mouse and joystick devices that hold no input of their own but read the
 * source's public fields through a back pointer. They share one rule: acquire succeeds only while
 * the source is focused, and a read checks usable() before handing out data. A device that finds
 * the focus gone must be acquired again, even after the focus returns. Keyboard and mouse reads
 * and joystick polls are counted even when refused.
 */
#include "platform/zv_FakeInput.h"

#include <cstring>

namespace {

// The acquisition rule shared by the fake devices.
class FakeDevice {
protected:
  explicit FakeDevice(zv_FakeInputSource* source) : m_source(source) {}
  HRESULT doAcquire() {
    // An attempt without focus also drops an acquisition held from before.
    m_acquired = m_source->focused;
    return m_acquired ? S_OK : DIERR_OTHERAPPHASPRIO;
  }
  // Losing the focus unacquires, as the foreground rule does.
  bool usable() {
    if (!m_source->focused) m_acquired = false;
    return m_acquired;
  }

  zv_FakeInputSource* m_source;
  bool m_acquired = false;
};

class FakeKeyboard : public zv_KeyboardDevice, FakeDevice {
public:
  explicit FakeKeyboard(zv_FakeInputSource* s) : FakeDevice(s) {}
  HRESULT acquire() override { return doAcquire(); }
  void unacquire() override { m_acquired = false; }
  HRESULT readState(unsigned char keys[ZV_KEY_COUNT]) override {
    ++m_source->keyboardReads;
    if (!usable()) return DIERR_NOTACQUIRED;
    std::memcpy(keys, m_source->keys, ZV_KEY_COUNT);
    keys[0] = 0;  // no key has code 0
    return S_OK;
  }
};

class FakeMouse : public zv_MouseDevice, FakeDevice {
public:
  explicit FakeMouse(zv_FakeInputSource* s) : FakeDevice(s) {}
  HRESULT acquire() override { return doAcquire(); }
  void unacquire() override { m_acquired = false; }
  HRESULT read(zv_MouseReading* out) override {
    ++m_source->mouseReads;
    zv_MouseReading& m = m_source->mouse;
    bool ok = usable();
    if (ok) *out = m;
    // Cleared after the copy and also on a refused read, so movement gathered while the device was
    // unusable is not delivered later.
    m.dx = m.dy = m.wheel = 0;
    return ok ? S_OK : DIERR_NOTACQUIRED;
  }
};

class FakeJoystick : public zv_JoystickDevice, FakeDevice {
public:
  FakeJoystick(zv_FakeInputSource* s, int index) : FakeDevice(s), m_index(index) {}
  ~FakeJoystick() override { data().released = true; }
  HRESULT acquire() override {
    HRESULT hr = doAcquire();
    data().acquired = m_acquired;
    return hr;
  }
  void unacquire() override { m_acquired = data().acquired = false; }
  zv_JoystickCaps getCapabilities() override { return data().caps; }
  HRESULT setAxisRange(int axis, int min, int max) override {
    // A refused axis leaves the recorded range and count alone; the default of -1 matches no axis
    // numbered from 0 up.
    if (axis == data().rangeFailsAt) return E_FAIL;
    data().rangeMin = min;
    data().rangeMax = max;
    ++data().rangesSet;
    return S_OK;
  }
  HRESULT setAbsoluteAxes() override {
    if (data().absoluteModeFails) return E_FAIL;
    data().absolute = true;
    return S_OK;
  }
  HRESULT poll() override {
    ++data().polls;
    // Takes precedence over the focus test, so this failure leaves m_acquired as it was.
    if (data().pollFails) return DIERR_INPUTLOST;
    return usable() ? S_OK : DIERR_NOTACQUIRED;
  }
  HRESULT readEvents(zv_JoystickEvent* out, int max, int* count) override {
    *count = 0;
    if (!usable()) return DIERR_NOTACQUIRED;
    std::deque<zv_JoystickEvent>& events = data().events;
    // Hands out the oldest events first and keeps the rest queued: with five events and max 3,
    // successive calls give 3, 2 and 0.
    while (*count < max && !events.empty()) {
      out[(*count)++] = events.front();
      events.pop_front();
    }
    return S_OK;
  }
  HRESULT readState(zv_JoystickState* out) override {
    if (!usable()) return DIERR_NOTACQUIRED;
    *out = data().state;
    return S_OK;
  }

private:
  // Looked up by index on every use, since a stored pointer would dangle if the joysticks vector
  // grew. An entry must not be removed while its device exists, as even the destructor writes
  // here.
  zv_FakeJoystickData& data() { return m_source->joysticks[m_index]; }
  int m_index;
};

}  // namespace

zv_FakeInputSource::zv_FakeInputSource() = default;

HRESULT zv_FakeInputSource::createKeyboard(zv_WindowHandle w,
                                           std::unique_ptr<zv_KeyboardDevice>* out) {
  if (w == 0 || w != window) return E_HANDLE;
  *out = std::make_unique<FakeKeyboard>(this);
  return S_OK;
}

HRESULT zv_FakeInputSource::createMouse(zv_WindowHandle w, std::unique_ptr<zv_MouseDevice>* out) {
  if (w == 0 || w != window) return E_HANDLE;
  *out = std::make_unique<FakeMouse>(this);
  return S_OK;
}

HRESULT zv_FakeInputSource::createJoystick(int index, zv_WindowHandle w,
                                           std::unique_ptr<zv_JoystickDevice>* out) {
  if (w == 0 || w != window) return E_HANDLE;
  // The range tests come first so that joysticks is indexed only with a valid index.
  if (index < 0 || index >= getJoystickCount() || !joysticks[index].creatable) {
    return DIERR_DEVICENOTREG;
  }
  joysticks[index].released = false;
  *out = std::make_unique<FakeJoystick>(this, index);
  return S_OK;
}

void zv_FakeInputSource::setKey(int dik, bool down) {
  // Code 0 and codes outside the table are ignored.
  if (dik > 0 && dik < ZV_KEY_COUNT) keys[dik] = down ? 1 : 0;
}

void zv_FakeInputSource::pushAxis(int joystick, int axis, int value) {
  if (joystick >= 0 && joystick < getJoystickCount()) {
    joysticks[joystick].events.push_back({axis, value});
  }
}
