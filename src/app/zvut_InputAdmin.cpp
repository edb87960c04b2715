/*
 * Reads the keyboard, mouse and game controllers on each poll and turns controller input into pad
 * records. Opening the devices sizes the pads array to joyCount, and the code checks that count
 * before it indexes the array. In a controller poll, axis events go through normalizeAxis and then
 * setPadAxis into a stick value, while buttons and point of view come from a state snapshot; the
 * direction flags are derived last, from stick 0. Without a controller, getPadStatus builds its
 * pad from keyState, so it shows the keys as of the last successful pollKeyboard.
 */
#include "app/zvut_InputAdmin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/zv_PlatformKeys.h"

namespace {

// Indexed by controller axis, holding pad axis numbers: Z gives 3 and rotation Z gives 4, so
// together they drive stick 1, while rotation X and Y (5 and 6) drive stick 2.
constexpr int kDefaultAxisMap[zvut_InputAdmin::kAxisCount] = {1, 2, 3, 5, 6, 4};
// Paired by index with povKeys, so a change of order here needs the same change in the
// constructor's key list.
constexpr int kPovAngles[8] = {31500, 0, 4500, 27000, 9000, 22500, 18000, 13500};
constexpr int kAxisRange = 1000;

// Opens the attached controllers, skipping any that cannot be created, up
// to the system's limit.
void zvut_EnumJoysticksProc(zv_InputSource* source, zv_WindowHandle window,
                            std::unique_ptr<zv_JoystickDevice>* devices, int limit, int* count) {
  const int attached = source->getJoystickCount();
  for (int i = 0; i < attached && *count < limit; ++i) {
    std::unique_ptr<zv_JoystickDevice> device;
    if (zv_Failed(source->createJoystick(i, window, &device)) || !device) continue;
    // Opened devices are packed without gaps, so a pad number can differ from the system's index:
    // if controller 0 cannot be created, controller 1 becomes pad 0.
    devices[(*count)++] = std::move(device);
  }
}

// Every axis reports in -1000..1000; the first refusal ends the walk.
void zvut_EnumAxesProc(zv_JoystickDevice* device) {
  const int axes = device->getCapabilities().axes;
  for (int i = 0; i < axes; ++i) {
    if (zv_Failed(device->setAxisRange(i, -kAxisRange, kAxisRange))) break;
  }
}

}  // namespace

zvut_InputAdmin::zvut_InputAdmin() {
  for (int p = 0; p < kMaxPads; ++p) {
    for (int j = 0; j < zvut_PadStatus::kButtonCount; ++j) buttonMap[p][j] = j;
    std::copy(std::begin(kDefaultAxisMap), std::end(kDefaultAxisMap), axisMap[p]);
    xThreshold[p] = 500;
    yThreshold[p] = 500;
    deadZone[p] = 200;
    saturation[p] = 900;
  }
  keyUp = DIK_UP;
  keyDown = DIK_DOWN;
  keyLeft = DIK_LEFT;
  keyRight = DIK_RIGHT;
  std::memset(axisKeys, 0, sizeof axisKeys);
  const int pov[8] = {DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9, DIK_NUMPAD4,
                      DIK_NUMPAD6, DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3};
  std::copy(std::begin(pov), std::end(pov), povKeys);
  std::memset(buttonKeys, 0, sizeof buttonKeys);

  std::memset(keyState, 0, sizeof keyState);
  mouseX = mouseY = mouseWheel = mouseDX = mouseDY = 0;
  std::memset(mouseButtons, 0, sizeof mouseButtons);
  std::memset(prevMouseButtons, 0, sizeof prevMouseButtons);
  joyCount = 0;
  joyLimit = 0;
}

zvut_InputAdmin::~zvut_InputAdmin() { release(); }

HRESULT zvut_InputAdmin::init(zv_WindowHandle window) {
  // Makes a repeated init start from no devices and a joyCount of 0, which the enumeration below
  // counts up from.
  release();
  m_source = zv_GetInputSource();
  m_window = window;

  HRESULT hr = m_source->createKeyboard(window, &m_keyboard);
  if (zv_Failed(hr)) return hr;
  std::memset(keyState, 0, sizeof keyState);
  // The window may not hold the focus yet: every poll acquires again, so a
  // refusal here is no failure (for the mouse and controllers either).
  m_keyboard->acquire();

  hr = m_source->createMouse(window, &m_mouse);
  if (zv_Failed(hr)) return hr;
  m_mouse->acquire();

  joyLimit = m_source->getJoystickLimit();
  // The smaller of the two limits keeps the enumeration inside m_joysticks, whatever number the
  // system reports.
  zvut_EnumJoysticksProc(m_source, window, m_joysticks, std::min(joyLimit, int(kMaxPads)),
                         &joyCount);
  if (joyCount > 0) pads = std::make_unique<zvut_PadStatus[]>(joyCount);

  for (int i = 0; i < joyCount; ++i) {
    zv_JoystickDevice* device = m_joysticks[i].get();
    zvut_EnumAxesProc(device);
    hr = device->setAbsoluteAxes();
    if (zv_Failed(hr) && i == 0) {
      --joyCount;
      return hr;
    }
    device->acquire();
    pads[i].clear();
  }
  return S_OK;
}

// The null checks let this run before any init, after a partly failed one, or twice. Maps,
// thresholds and the last key and mouse state are kept, so settings survive a new init. The source
// is only forgotten here, not deleted.
void zvut_InputAdmin::release() {
  if (m_keyboard) m_keyboard->unacquire();
  m_keyboard.reset();
  if (m_mouse) m_mouse->unacquire();
  m_mouse.reset();
  for (auto& device : m_joysticks) {
    if (device) device->unacquire();
    device.reset();
  }
  pads.reset();
  joyCount = 0;
  m_source = nullptr;
  m_window = 0;
}

HRESULT zvut_InputAdmin::pollAll() {
  bool failed = zv_Failed(pollMouse());
  // The poll stands to the left of ||, so it runs even when an earlier one has failed.
  failed = zv_Failed(pollKeyboard()) || failed;
  failed = zv_Failed(pollJoysticks()) || failed;
  return failed ? E_FAIL : S_OK;
}

HRESULT zvut_InputAdmin::pollKeyboard() {
  if (!m_keyboard) return E_FAIL;
  // Read into a local buffer first, so that a failed read cannot leave keyState half changed.
  unsigned char keys[ZV_KEY_COUNT];
  if (zv_Failed(m_keyboard->readState(keys))) {
    if (zv_Failed(m_keyboard->acquire()) || zv_Failed(m_keyboard->readState(keys))) {
      return E_FAIL;
    }
  }
  for (int k = 0; k < ZV_KEY_COUNT; ++k) keyState[k] = keys[k] ? 1 : 0;
  return S_OK;
}

HRESULT zvut_InputAdmin::pollMouse() {
  // Copied before anything can fail: after a failed poll the previous and current buttons are
  // equal, so a comparison of the two shows no new press or release. The movement and wheel are
  // zeroed here for the same reason, so old motion is not counted twice.
  std::memcpy(prevMouseButtons, mouseButtons, sizeof mouseButtons);
  mouseWheel = mouseDX = mouseDY = 0;
  if (!m_mouse) return E_FAIL;
  zv_MouseReading reading;
  if (zv_Failed(m_mouse->read(&reading))) {
    if (zv_Failed(m_mouse->acquire()) || zv_Failed(m_mouse->read(&reading))) return E_FAIL;
  }
  mouseX = reading.x;
  mouseY = reading.y;
  mouseDX = reading.dx;
  mouseDY = reading.dy;
  mouseWheel = reading.wheel;
  for (int b = 0; b < ZV_MOUSE_BUTTON_COUNT; ++b) {
    mouseButtons[b] = (reading.buttons[b] & 0x80) ? 1 : 0;
  }
  return S_OK;
}

// Stick values change only when an axis event arrives and otherwise keep their value from earlier
// polls, whereas mapped buttons and the point of view are rewritten each time. A failing
// controller gets one new acquire and poll; if it still fails, the walk ends there and the pads
// after it keep their previous contents.
HRESULT zvut_InputAdmin::pollJoysticks() {
  for (int i = 0; i < joyCount; ++i) {
    zv_JoystickDevice* device = m_joysticks[i].get();
    zvut_PadStatus& pad = pads[i];
    bool ok = device != nullptr;
    if (ok && zv_Failed(device->poll())) {
      ok = zv_Succeeded(device->acquire()) && zv_Succeeded(device->poll());
    }
    int count = 0;
    if (ok) ok = zv_Succeeded(device->readEvents(m_events, kEventBufferSize, &count));
    zv_JoystickState state;
    if (ok) ok = zv_Succeeded(device->readState(&state));
    if (!ok) {
      pad.clear();
      return E_FAIL;
    }

    // Events are applied in buffer order, so with several for one axis the last one stands.
    for (int e = 0; e < count; ++e) {
      const zv_JoystickEvent& event = m_events[e];
      if (event.axis < 0 || event.axis >= kAxisCount) continue;
      // The device reports in -1000..1000; the pad sees it as a 16-bit value.
      setPadAxis(i, event.axis, normalizeAxis(static_cast<std::int16_t>(event.value), i));
    }
    pad.pov = state.pov[0];
    // A pad button that several controller buttons are mapped to is down
    // while any of them is: with the identity map left for the others,
    // sending button 3 to pad button 7 shows button 3 in byte 7.
    bool mapped[zvut_PadStatus::kButtonCount] = {};
    unsigned char down[zvut_PadStatus::kButtonCount] = {};
    for (int j = 0; j < ZV_JOYSTICK_BUTTONS; ++j) {
      int b = buttonMap[i][j];
      if (b < 0 || b >= zvut_PadStatus::kButtonCount) continue;
      mapped[b] = true;
      if (state.buttons[j] & 0x80) down[b] = 1;
    }
    // Written only after all controller buttons are gathered, so a released button cannot undo a
    // held one that shares its pad button. Pad buttons that no controller button maps to are left
    // untouched.
    for (int b = 0; b < zvut_PadStatus::kButtonCount; ++b) {
      if (mapped[b]) pad.buttons[b] = down[b];
    }
    // The comparison includes the threshold itself: at the default 500, a stick value of -500
    // already counts as up. The values compared are normalized ones, not raw readings.
    pad.up = pad.stickY[0] <= -yThreshold[i];
    pad.down = pad.stickY[0] >= yThreshold[i];
    pad.left = pad.stickX[0] <= -xThreshold[i];
    pad.right = pad.stickX[0] >= xThreshold[i];
  }
  return S_OK;
}

// Subtracts the dead zone, then stretches the rest so that the saturation lands on 1000. With the
// defaults 200 and 900, a value of 500 leaves 300 and gives 1000 / 700 * 300, truncated to 428;
// 1000 gives 1142 and is clamped to 1000; -150 lies in the dead zone and gives 0.
int zvut_InputAdmin::normalizeAxis(int value, int pad) const {
  if (pad < 0 || pad >= kMaxPads) return 0;
  // In floating point: the thresholds are caller settings, and a dead zone
  // equal to the saturation must give a step, not a division by zero.
  const double d = deadZone[pad];
  const double s = saturation[pad];
  double a = value >= 0 ? std::max(0.0, value - d) : std::min(0.0, value + d);
  if (a == 0) return 0;
  // With equal thresholds the quotient is infinite, and the clamp below turns it into 1000 or
  // -1000 by the sign of a.
  double r = std::trunc(1000.0 / (s - d) * a);
  if (std::isnan(r)) return 0;
  return static_cast<int>(std::clamp(r, -1000.0, 1000.0));
}

void zvut_InputAdmin::setPadAxis(int pad, int axisIndex, int value) {
  if (pad < 0 || pad >= joyCount || axisIndex < 0 || axisIndex >= kAxisCount) return;
  // The sign selects inversion and the magnitude the target: an entry of -2 with value 300 stores
  // -300 in stick 0 Y. An entry of 0 names no axis, so the value is dropped.
  int n = axisMap[pad][axisIndex];
  std::int16_t* target = pads[pad].axis(n < 0 ? -n : n);
  if (!target) return;
  *target = static_cast<std::int16_t>(n < 0 ? -value : value);
}

zvut_PadStatus zvut_InputAdmin::getPadStatus() const {
  if (joyCount > 0) return pads[0];

  auto down = [this](int key) { return key >= 0 && key < ZV_KEY_COUNT && keyState[key] != 0; };
  auto pair = [&](const int keys[2]) {
    // Both keys held cancel to 0. An unassigned pair, with 0 in both entries, also gives 0, since
    // both lookups read the same key.
    return static_cast<std::int16_t>((down(keys[0]) ? -1000 : 0) + (down(keys[1]) ? 1000 : 0));
  };
  zvut_PadStatus pad;
  pad.up = down(keyUp);
  pad.down = down(keyDown);
  pad.left = down(keyLeft);
  pad.right = down(keyRight);
  // Opposite keys held together centre the stick, though both direction flags stay set.
  pad.stickY[0] = static_cast<std::int16_t>((pad.up ? -1000 : 0) + (pad.down ? 1000 : 0));
  pad.stickX[0] = static_cast<std::int16_t>((pad.left ? -1000 : 0) + (pad.right ? 1000 : 0));
  pad.stickY[1] = pair(axisKeys[0]);
  pad.stickX[1] = pair(axisKeys[1]);
  pad.stickY[2] = pair(axisKeys[2]);
  pad.stickX[2] = pair(axisKeys[3]);
  pad.pov = -1;
  // No break on a match: with numpad 8 and 6 both held, index 1 sets 0 and index 4 then replaces
  // it with 9000.
  for (int k = 0; k < 8; ++k) {
    if (down(povKeys[k])) pad.pov = kPovAngles[k];
  }
  for (int j = 0; j < zvut_PadStatus::kButtonCount; ++j) pad.buttons[j] = down(buttonKeys[j]);
  return pad;
}
