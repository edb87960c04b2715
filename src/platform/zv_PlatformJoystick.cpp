/*
 * Turns the kernel's js_event records into axis, button and hat state and a queue of axis changes.
 * open() asks the driver for its axis map and hands the descriptor to the constructor, which picks
 * one device axis for each main axis. After that only poll() reads the descriptor; take() stores
 * the raw values, and scaling and hat angles are worked out from them when a change is queued or
 * the state is read. Polls and reads pass through usable(), so acquire() has to succeed first, and
 * again after a check has found the focus missing.
 */
#include "platform/zv_PlatformJoystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kHatBase = 16;  // ABS_HAT0X
constexpr std::size_t kMaxBuffered = 256;
constexpr int kRawMax = 32767;

// A hat's x and y (each -1, 0 or 1) as hundredths of a degree clockwise
// from up, -1 when centred.
int HatToPov(int x, int y) {
  // The +1 moves -1..1 to the indices 0..2: x = 1, y = -1 gives table[0][2], 4500. Other values
  // would index outside the table, so readState() passes raw values through Sign() first.
  static const int table[3][3] = {
      // x = -1, 0, 1
      {31500, 0, 4500},      // y = -1 (up)
      {27000, -1, 9000},     // y = 0
      {22500, 18000, 13500}  // y = 1 (down)
  };
  return table[y + 1][x + 1];
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

std::unique_ptr<zv_LinuxJoystick> zv_LinuxJoystick::open(const char* path) {
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  unsigned char axes = 0, buttons = 0;
  unsigned char codes[ABS_CNT] = {};
  // No object owns the descriptor yet, so a refused query has to close it here.
  if (ioctl(fd, JSIOCGAXES, &axes) < 0 || ioctl(fd, JSIOCGBUTTONS, &buttons) < 0 ||
      ioctl(fd, JSIOCGAXMAP, codes) < 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<zv_LinuxJoystick>(fd, codes, axes, buttons);
}

zv_LinuxJoystick::zv_LinuxJoystick(int fd, const unsigned char* axisCodes, int axisCount,
                                   int buttonCount)
    : m_fd(fd),
      m_axisCount(std::clamp(axisCount, 0, int(kMaxAxes))),
      m_buttonCount(std::clamp(buttonCount, 0, ZV_JOYSTICK_BUTTONS)) {
  // -1 marks a missing axis, since 0 is a valid device axis number.
  std::fill(std::begin(m_mainAxis), std::end(m_mainAxis), -1);
  for (int i = 0; i < m_axisCount; ++i) {
    m_axisCodes[i] = axisCodes[i];
    const int code = axisCodes[i];
    // The first device axis with a code wins; a later duplicate is stored in m_raw but never
    // reported.
    if (code < ZV_JOYSTICK_AXES && m_mainAxis[code] < 0) m_mainAxis[code] = i;
  }
  // The raw range until a range is set.
  std::fill(std::begin(m_rangeMin), std::end(m_rangeMin), -kRawMax);
  std::fill(std::begin(m_rangeMax), std::end(m_rangeMax), kRawMax);
}

zv_LinuxJoystick::~zv_LinuxJoystick() {
  if (m_fd >= 0) ::close(m_fd);
}

bool zv_LinuxJoystick::usable() {
  // The loss sticks: when the focus returns, the device stays unacquired until acquire() is
  // called.
  if (m_hasFocus && !m_hasFocus()) m_acquired = false;
  return m_acquired && !m_gone;
}

HRESULT zv_LinuxJoystick::acquire() {
  if (m_gone) return DIERR_INPUTLOST;
  if (m_hasFocus && !m_hasFocus()) return DIERR_OTHERAPPHASPRIO;
  if (!m_acquired) {
    m_acquired = true;
    // Queues the values of the last poll, as nothing is read here. Calling acquire() on an
    // acquired device queues nothing more.
    for (int a = 0; a < ZV_JOYSTICK_AXES; ++a) {
      if (m_mainAxis[a] >= 0) buffer(a);
    }
  }
  return S_OK;
}

zv_JoystickCaps zv_LinuxJoystick::getCapabilities() {
  zv_JoystickCaps caps;
  for (int a : m_mainAxis) caps.axes += a >= 0;
  caps.buttons = m_buttonCount;
  bool hats[ZV_JOYSTICK_POVS] = {};
  for (int i = 0; i < m_axisCount; ++i) {
    // Code 15 would also give 0, as -1 / 2 truncates towards zero, hence the separate test against
    // kHatBase.
    int h = (m_axisCodes[i] - kHatBase) / 2;
    if (m_axisCodes[i] >= kHatBase && h < ZV_JOYSTICK_POVS) hats[h] = true;
  }
  for (bool h : hats) caps.povs += h;
  return caps;
}

HRESULT zv_LinuxJoystick::setAxisRange(int axis, int min, int max) {
  // axis counts the main axes the device has, in their order.
  for (int a = 0, n = 0; a < ZV_JOYSTICK_AXES; ++a) {
    // With only X, Y and rotation Z present, axis 2 sets entry 5. Events and states keep the
    // number 5 for it.
    if (m_mainAxis[a] < 0) continue;
    if (n++ == axis) {
      if (min >= max) return E_INVALIDARG;
      m_rangeMin[a] = min;
      m_rangeMax[a] = max;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

int zv_LinuxJoystick::scaled(int axis) const {
  const int raw = std::clamp(m_raw[m_mainAxis[axis]], -kRawMax, kRawMax);
  // The axis must exist, or m_mainAxis gives index -1. For -1000..1000 the span is 2000; raw 0
  // gives offset 1000, so the result is 0. The wide type keeps the difference and the product from
  // overflowing int.
  const long long span = static_cast<long long>(m_rangeMax[axis]) - m_rangeMin[axis];
  // Rounded to the nearest step: the middle of the raw range lands on the
  // middle of a symmetric range.
  const long long offset = ((raw + kRawMax) * span + kRawMax) / (2 * kRawMax);
  return static_cast<int>(m_rangeMin[axis] + offset);
}

void zv_LinuxJoystick::buffer(int axis) {
  if (m_events.size() == kMaxBuffered) m_events.pop_front();
  // Scaled now, so a later setAxisRange() leaves queued values as they are.
  m_events.push_back({axis, scaled(axis)});
}

void zv_LinuxJoystick::take(int type, int number, int value) {
  // The driver reports the initial state with this extra bit; clearing it lets those records count
  // as ordinary changes.
  type &= ~JS_EVENT_INIT;
  if (type == JS_EVENT_BUTTON) {
    if (number < m_buttonCount) m_buttons[number] = value ? 0x80 : 0;
  } else if (type == JS_EVENT_AXIS && number < m_axisCount) {
    m_raw[number] = value;
    const int code = m_axisCodes[number];
    if (code < ZV_JOYSTICK_AXES && m_mainAxis[code] == number) buffer(code);
  }
}

HRESULT zv_LinuxJoystick::poll() {
  if (!usable()) return m_gone ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
  unsigned char bytes[64 * sizeof(js_event)];
  // Ends when the descriptor has no more data, so it must be non-blocking. A read of 20 bytes
  // holds two 8-byte records; the other 4 bytes go to m_partial and are put in front of the next
  // read.
  for (;;) {
    std::memcpy(bytes, m_partial, m_partialSize);
    ssize_t n = ::read(m_fd, bytes + m_partialSize, sizeof bytes - m_partialSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return S_OK;
    if (n < 0) {
      // Never reset: a device that comes back needs a new object.
      m_gone = true;  // unplugged: ENODEV
      return DIERR_INPUTLOST;
    }
    if (n == 0) return S_OK;
    std::size_t total = m_partialSize + static_cast<std::size_t>(n);
    std::size_t at = 0;
    for (; at + sizeof(js_event) <= total; at += sizeof(js_event)) {
      js_event e;
      std::memcpy(&e, bytes + at, sizeof e);
      take(e.type, e.number, e.value);
    }
    m_partialSize = static_cast<int>(total - at);
    std::memcpy(m_partial, bytes + at, m_partialSize);
  }
}

HRESULT zv_LinuxJoystick::readEvents(zv_JoystickEvent* out, int max, int* count) {
  *count = 0;
  if (!usable()) return DIERR_NOTACQUIRED;
  // Changes beyond max stay queued for the next call, and losing the focus does not clear them
  // either.
  while (*count < max && !m_events.empty()) {
    out[(*count)++] = m_events.front();
    m_events.pop_front();
  }
  return S_OK;
}

HRESULT zv_LinuxJoystick::readState(zv_JoystickState* out) {
  if (!usable()) return DIERR_NOTACQUIRED;
  zv_JoystickState s;
  for (int a = 0; a < ZV_JOYSTICK_AXES; ++a) s.axes[a] = m_mainAxis[a] >= 0 ? scaled(a) : 0;
  int hatX[ZV_JOYSTICK_POVS] = {}, hatY[ZV_JOYSTICK_POVS] = {};
  bool hat[ZV_JOYSTICK_POVS] = {};
  for (int i = 0; i < m_axisCount; ++i) {
    const int code = m_axisCodes[i];
    const int h = (code - kHatBase) / 2;
    if (code < kHatBase || h >= ZV_JOYSTICK_POVS) continue;
    // One axis is enough for a hat to count as present; the other then stays 0.
    hat[h] = true;
    ((code - kHatBase) % 2 == 0 ? hatX : hatY)[h] = Sign(m_raw[i]);
  }
  for (int h = 0; h < ZV_JOYSTICK_POVS; ++h) s.pov[h] = hat[h] ? HatToPov(hatX[h], hatY[h]) : -1;
  std::memcpy(s.buttons, m_buttons, sizeof s.buttons);
  *out = s;
  return S_OK;
}
