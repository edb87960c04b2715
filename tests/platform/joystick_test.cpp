// The Linux joystick device, fed js_event records through a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/zv_PlatformJoystick.h"

namespace {

// The kernel's js_event record: time, value, type, number.
struct JsRecord {
  // The helpers send 0 here; no check depends on the time.
  std::uint32_t time;
  std::int16_t value;
  std::uint8_t type;
  std::uint8_t number;
};
// Records go into the pipe as raw bytes, so padding or a wider field would shift each record after
// the first.
static_assert(sizeof(JsRecord) == 8, "js_event is 8 bytes");
// kInit is a flag combined with a type by OR, not a third type.
constexpr std::uint8_t kButton = 1, kAxis = 2, kInit = 0x80;

class JoystickTest : public testing::Test {
protected:
  void SetUp() override {
    int fds[2];
    // Writer and reader share one thread, so a blocking read on an empty pipe would never return.
    ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    m_writer = fds[1];
    // X, Y, Z, rotation X, Y, Z, a throttle, hat 0 X and Y.
    const unsigned char codes[] = {0, 1, 2, 3, 4, 5, 6, 16, 17};
    // An axis event's number is an index into codes, so 6 is the throttle and 7 and 8 are the
    // hat's X and Y. The device gets the read end; the fixture closes just the write end.
    joy = std::make_unique<zv_LinuxJoystick>(fds[0], codes, 9, 12);
  }
  void TearDown() override {
    if (m_writer >= 0) close(m_writer);
  }

  void send(std::uint8_t type, std::uint8_t number, std::int16_t value) {
    JsRecord r{0, value, type, number};
    ASSERT_EQ(write(m_writer, &r, sizeof r), static_cast<ssize_t>(sizeof r));
  }
  void sendBytes(const void* data, std::size_t n) {
    ASSERT_EQ(write(m_writer, data, n), static_cast<ssize_t>(n));
  }
  // Takes what the device has queued. 512 places exceed the 256 changes it keeps, so one call
  // empties the queue.
  std::vector<zv_JoystickEvent> events() {
    zv_JoystickEvent buffer[512];
    int count = -1;
    EXPECT_EQ(joy->readEvents(buffer, 512, &count), S_OK);
    return std::vector<zv_JoystickEvent>(buffer, buffer + count);
  }
  // With this range a raw value v reads as v * 1000 / 32767, rounded to the nearest whole number.
  void setRanges() {
    for (int a = 0; a < 6; ++a) ASSERT_EQ(joy->setAxisRange(a, -1000, 1000), S_OK);
  }

  std::unique_ptr<zv_LinuxJoystick> joy;
  int m_writer = -1;
};

TEST_F(JoystickTest, CapabilitiesAndRanges) {
  zv_JoystickCaps caps = joy->getCapabilities();
  EXPECT_EQ(caps.axes, 6);
  EXPECT_EQ(caps.buttons, 12);
  EXPECT_EQ(caps.povs, 1);
  setRanges();
  EXPECT_EQ(joy->setAxisRange(6, -1000, 1000), E_INVALIDARG);  // six main axes only
  EXPECT_EQ(joy->setAxisRange(0, 5, 5), E_INVALIDARG);
  EXPECT_EQ(joy->setAbsoluteAxes(), S_OK);
}

TEST_F(JoystickTest, PollScalesAxesAndTurnsHatsIntoPointsOfView) {
  setRanges();
  ASSERT_EQ(joy->acquire(), S_OK);
  // Acquiring queues one event for each main axis, moved or not. Tests that count later changes
  // must take these out first.
  std::vector<zv_JoystickEvent> first = events();  // the values at acquiring
  ASSERT_EQ(first.size(), 6u);
  for (const zv_JoystickEvent& e : first) EXPECT_EQ(e.value, 0);

  send(kAxis, 0, 32767);
  send(kAxis, 1, -32767);
  send(kAxis, 2, 16384);           // 500.015 of 1000
  send(kAxis | kInit, 4, -16384);  // the kernel's initial state counts too
  send(kAxis, 6, 9000);            // a throttle: no main axis
  send(kAxis, 7, 32767);           // hat right
  send(kAxis, 8, -32767);          // hat up
  send(kButton, 3, 1);
  send(kButton, 40, 1);            // beyond the device's buttons
  ASSERT_EQ(joy->poll(), S_OK);
  std::vector<zv_JoystickEvent> got = events();
  // Nine records give four events: the throttle, the hat and the buttons queue none. The hat and
  // the buttons show up in readState instead.
  ASSERT_EQ(got.size(), 4u);
  const int axes[4] = {0, 1, 2, 4}, values[4] = {1000, -1000, 500, -500};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].axis, axes[i]);
    EXPECT_EQ(got[i].value, values[i]);
  }
  zv_JoystickState s;
  ASSERT_EQ(joy->readState(&s), S_OK);
  EXPECT_EQ(s.axes[0], 1000);
  EXPECT_EQ(s.axes[4], -500);
  EXPECT_EQ(s.pov[0], 4500);
  EXPECT_EQ(s.pov[1], -1);
  EXPECT_EQ(s.buttons[3], 0x80);
  EXPECT_EQ(s.buttons[4], 0);

  struct Hat {
    std::int16_t x, y;
    int pov;
  };
  // Directions are hundredths of a degree clockwise from up, with negative y as up: right and down
  // together give 13500. A centred hat gives -1, as 0 already means up.
  const Hat hats[] = {{0, -1, 0},     {1, 0, 9000},      {1, 1, 13500},  {0, 1, 18000},
                      {-1, 1, 22500}, {-1, 0, 27000},    {-1, -1, 31500}, {0, 0, -1}};
  for (const Hat& h : hats) {
    send(kAxis, 7, static_cast<std::int16_t>(h.x * 32767));
    send(kAxis, 8, static_cast<std::int16_t>(h.y * 32767));
    ASSERT_EQ(joy->poll(), S_OK);
    ASSERT_EQ(joy->readState(&s), S_OK);
    EXPECT_EQ(s.pov[0], h.pov) << h.x << ", " << h.y;
  }
}

TEST_F(JoystickTest, RecordsSplitAcrossReadsAreJoined) {
  setRanges();
  ASSERT_EQ(joy->acquire(), S_OK);
  events();
  JsRecord r{0, 32767, kAxis, 5};
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
  // Five bytes hold the time and half of the value. The poll succeeds without an event, and the
  // device must keep these bytes for the next one.
  sendBytes(bytes, 5);
  ASSERT_EQ(joy->poll(), S_OK);
  EXPECT_TRUE(events().empty());
  sendBytes(bytes + 5, 3);
  ASSERT_EQ(joy->poll(), S_OK);
  std::vector<zv_JoystickEvent> got = events();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].axis, 5);
  EXPECT_EQ(got[0].value, 1000);
}

TEST_F(JoystickTest, TheBufferKeepsTheNewest256Changes) {
  setRanges();
  ASSERT_EQ(joy->acquire(), S_OK);
  events();
  // Values climb to 29900, within 16 bits, and each differs from the last. Keeping 256 of 300
  // drops numbers 0 to 43.
  for (int i = 0; i < 300; ++i) send(kAxis, 0, static_cast<std::int16_t>(i * 100));
  ASSERT_EQ(joy->poll(), S_OK);
  std::vector<zv_JoystickEvent> got = events();
  ASSERT_EQ(got.size(), 256u);
  EXPECT_EQ(got.front().value, 134);  // change 44: 4400 of 32767, 134.28 of 1000
  EXPECT_EQ(got.back().value, 913);   // change 299: 29900, 912.50
  EXPECT_TRUE(events().empty());
}

TEST_F(JoystickTest, WithoutTheFocusNothingIsReadUntilAcquiredAgain) {
  bool focus = true;
  // Captured by reference, so assigning focus below changes what the device is told at its next
  // check.
  joy->setFocusCheck([&focus] { return focus; });
  setRanges();
  EXPECT_EQ(joy->poll(), DIERR_NOTACQUIRED);  // never acquired
  ASSERT_EQ(joy->acquire(), S_OK);
  events();
  focus = false;
  // This record waits in the pipe while polls are refused, and arrives as the seventh event once
  // the device is acquired again.
  send(kAxis, 1, 32767);
  EXPECT_EQ(joy->poll(), DIERR_NOTACQUIRED);
  EXPECT_EQ(joy->acquire(), DIERR_OTHERAPPHASPRIO);
  zv_JoystickState s;
  EXPECT_EQ(joy->readState(&s), DIERR_NOTACQUIRED);
  focus = true;
  ASSERT_EQ(joy->acquire(), S_OK);
  ASSERT_EQ(joy->poll(), S_OK);
  std::vector<zv_JoystickEvent> got = events();
  ASSERT_EQ(got.size(), 7u);  // six values at acquiring, then the change
  EXPECT_EQ(got.back().axis, 1);
  EXPECT_EQ(got.back().value, 1000);
}

TEST(JoystickOpen, PathsThatAreNoJoystickGiveNull) {
  EXPECT_EQ(zv_LinuxJoystick::open("/nonexistent/js0"), nullptr);
  // This path exists and can be opened, so opening alone must not be enough to give a device.
  EXPECT_EQ(zv_LinuxJoystick::open("/dev/null"), nullptr);
}

}  // namespace
