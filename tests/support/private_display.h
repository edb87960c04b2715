// Tests that take the whole screen (fullscreen windows, keyboard grabs) run
// on a private X server of their own, so that they cover no window of the
// tests that ctest runs alongside, and so that they can ask for a screen of
// a given size.
//
// Such tests are written with ZV_PRIVATE_DISPLAY_TEST(Fixture, Name) and are
// registered only in a child process started by runOnPrivateDisplay: an
// ordinary test of the same program starts a private Xvfb of the size
// wanted, runs this program again on it with a filter, and passes when the
// child passes. The child's output goes to the parent's.
//
// A private display can also be a desktop as users have one: display modes
// to switch between, a window manager (openbox) managing the windows, or a
// turned screen (a portrait monitor). A test group that depends on any of
// these runs once on a bare server and once on such a desktop; a desktop
// that cannot be had fails the run.
#ifndef ZV_TESTS_PRIVATE_DISPLAY_H
#define ZV_TESTS_PRIVATE_DISPLAY_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zvtest {

// What the private server offers beyond its one screen.
struct Desktop {
  Desktop() = default;
  Desktop(std::vector<std::string> modes, bool windowManager, std::string start = {})
      : modes(std::move(modes)), windowManager(windowManager), start(std::move(start)) {}

  // Display modes added to the server's list in this order before the tests
  // start, of "640x480_60", "800x600_60", "800x600_75", "1024x768_60",
  // "1152x864_60" and "1280x1024_60"; the server knows all of these, listed
  // or not. The server's own mode (the screen's size at 0 Hz) stays first.
  std::vector<std::string> modes;
  // openbox runs and manages the windows before the tests start.
  bool windowManager = false;
  // The mode the screen starts in; empty: the first of modes.
  std::string start;
  // Non-empty: the screen is that of an X server nested in the private
  // Xvfb, which cannot turn (Xephyr), turned so by xrandr -o: "normal",
  // "left", "inverted" or "right". It has that server's own list of sizes,
  // which RandR 1.1 lists unturned and at 0 Hz; modes must stay empty.
  // Xephyr (21.1) crashes when one client changes a turned screen's size
  // three times with no other client's request between (measured: in each
  // of three runs of 80 such triples; never in 240 pairs, nor in 360
  // changes each after another client's request): a test has another
  // client ask something between a client's changes.
  std::string rotation;

  static Desktop turned(std::string rotation) {
    Desktop desktop;
    desktop.rotation = std::move(rotation);
    return desktop;
  }
};

// Starts Xvfb with one width x height x 24 screen (and the desktop asked
// for; a turned one on a nested server of that size), runs this test
// program on it with --gtest_filter=filter and stops the servers. The
// child's exit status; -1 when a server, the desktop or the child could not
// be started, -2 when the child ran no test.
int runOnPrivateDisplay(const std::string& filter, int width, int height,
                        const Desktop& desktop = {});
// runOnPrivateDisplay on a 1024 x 768 screen turned each of the four ways
// in turn (normal, left, inverted, right), expecting each run to pass.
void expectPassOnTurnedScreens(const std::string& filter);

// Inside such a child: gives the server the desktop's list of modes again,
// in its order, after a test has changed it (the list keeps a mode added
// again at its end), and starts the screen in the desktop's mode again. True
// when that worked.
bool restoreModes(const Desktop& desktop);

// True inside the child started by runOnPrivateDisplay.
bool onPrivateDisplay();
// True inside such a child whose windows a window manager manages.
bool underWindowManager();
// Inside such a child, the window manager's process; 0 without one.
pid_t windowManagerProcess();
// Inside such a child on a turned screen, the desktop's rotation (as
// xrandr -o names it); empty otherwise.
std::string desktopRotation();
// The name xrandr -o gives a RandR rotation (RR_Rotate_*, reflections
// aside); empty for none of the four.
std::string rotationName(unsigned rotation);

// Registers a test with the factory when onPrivateDisplay(); returns true.
bool registerPrivateTest(const char* suite, const char* name, const char* file, int line,
                         std::function<testing::Test*()> factory);

}  // namespace zvtest

#define ZV_PRIVATE_DISPLAY_TEST(Fixture, Name)                                 \
  class Fixture##_##Name##_Private : public Fixture {                          \
  public:                                                                      \
    void TestBody() override;                                                  \
  };                                                                           \
  [[maybe_unused]] static const bool Fixture##_##Name##_registered =           \
      zvtest::registerPrivateTest(#Fixture, #Name, __FILE__, __LINE__,         \
                                  []() -> testing::Test* {                     \
                                    return new Fixture##_##Name##_Private;     \
                                  });                                          \
  void Fixture##_##Name##_Private::TestBody()

#endif
