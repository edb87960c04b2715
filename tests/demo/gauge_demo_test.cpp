// The gauge demo from the outside: the built program runs on a display of its
// own (Xvfb, 960 x 544, so that no other test's window covers it), is driven
// with xdotool and checked on screenshots. Keys are held across frames, since
// the program polls the keyboard once a frame.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "private_display.h"
#include "start_program.h"

#ifndef ZV_GAUGE_DEMO

// Configured without the demo, its tests cannot run: say so rather than pass.
TEST(GaugeDemo, NotBuilt) { FAIL() << "the demo is not built (configure with ZV_BUILD_DEMO=ON)"; }

#else

namespace {

using Clock = std::chrono::steady_clock;

struct Rgb {
  int r, g, b;
};

// The bands of gauge.png, as its generator writes them.
constexpr Rgb kBand0{40, 200, 80};
constexpr Rgb kBand1{240, 176, 32};
constexpr Rgb kBand3{36, 40, 52};
// The scene's background (0.3, 0.6, 0.8).
constexpr Rgb kBackground{77, 153, 204};

// The gauge: 32 pixels in from the left and the top, 32 high, as wide as the
// image (512); its middle row is checked.
constexpr int kGaugeLeft = 32;
constexpr int kGaugeWidth = 512;
constexpr int kGaugeRow = 48;

constexpr int kScreenWidth = 960;
constexpr int kScreenHeight = 544;

bool near(const Rgb& a, const Rgb& b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string str(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

int runPrivately(const std::string& test) {
  return zvtest::runOnPrivateDisplay("GaugeDemoTest." + test, kScreenWidth, kScreenHeight);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Calls done every 50 ms until it is true or the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    sleepMs(50);
  }
  return true;
}

bool xdo(const std::string& args) {
  return zvtest::runCommand("xdotool " + args + " >/dev/null 2>&1") == 0;
}

// Holds a key across several frames.
bool holdKey(const std::string& key, int ms = 120) {
  if (!xdo("keydown " + key)) return false;
  sleepMs(ms);
  return xdo("keyup " + key);
}

// A screenshot of the whole screen.
class Shot {
public:
  explicit Shot(Display* display) {
    m_image = XGetImage(display, DefaultRootWindow(display), 0, 0, kScreenWidth, kScreenHeight,
                        AllPlanes, ZPixmap);
  }
  ~Shot() {
    if (m_image) XDestroyImage(m_image);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return m_image != nullptr; }
  Rgb at(int x, int y) const {
    const unsigned long p = XGetPixel(m_image, x, y);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
            static_cast<int>(p & 255)};
  }

private:
  XImage* m_image = nullptr;
};

// Runs the demo on the test's private display; the program is ended however
// the test ends.
class GaugeDemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr);
    ASSERT_TRUE(startDemo());
    ASSERT_TRUE(waitFor([&] { return (m_window = findWindow("ZVUT Window")) != 0; }))
        << "no window \"ZVUT Window\"";
    // The first frame: the background and the full bar.
    ASSERT_TRUE(waitFor([&] {
      Shot shot(m_display);
      return shot.ok() && near(shot.at(900, 500), kBackground) &&
             near(shot.at(kGaugeLeft + 5, kGaugeRow), kBand0);
    })) << "the demo never showed its first frame";
    // Over the view, away from the gauge and the sphere: dialogs open under
    // the pointer, and the focus follows it.
    ASSERT_TRUE(xdo("mousemove 700 420"));
  }

  void TearDown() override {
    if (m_demo > 0) {
      kill(m_demo, SIGKILL);
      waitpid(m_demo, nullptr, 0);
    }
    if (m_display) XCloseDisplay(m_display);
  }

  bool startDemo() {
    m_demo = fork();
    if (m_demo == 0) {
      zvtest::defaultSignals();
      execl(ZV_GAUGE_DEMO, ZV_GAUGE_DEMO, static_cast<char*>(nullptr));
      _exit(127);
    }
    return m_demo > 0;
  }

  // The viewable top-level window with this name, or 0.
  Window findWindow(const std::string& name) {
    Window found = 0;
    forTopLevel([&](Window w, const XWindowAttributes&) {
      char* title = nullptr;
      if (XFetchName(m_display, w, &title) && title) {
        if (name == title) found = w;
        XFree(title);
      }
    });
    return found;
  }

  // The viewable top-level windows other than the main window.
  int otherWindowCount() {
    int n = 0;
    forTopLevel([&](Window w, const XWindowAttributes&) { n += w != m_window; });
    return n;
  }

  void forTopLevel(const std::function<void(Window, const XWindowAttributes&)>& f) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
      return;
    }
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable) {
        f(children[i], a);
      }
    }
    if (children) XFree(children);
  }

  // The exit status of the demo once it has ended, -1 if it has not within
  // the time.
  int waitForExit(int ms = 10000) {
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(m_demo, &status, WNOHANG) == m_demo; }, ms);
    if (!ended) return -1;
    m_demo = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Presses I, waits for the dialog, sends the keys and waits until it is
  // gone.
  void answerDialog(const std::string& keys) {
    ASSERT_EQ(otherWindowCount(), 0);
    ASSERT_TRUE(holdKey("i"));
    ASSERT_TRUE(waitFor([&] { return otherWindowCount() > 0; })) << "no dialog";
    ASSERT_TRUE(xdo(keys));
    ASSERT_TRUE(waitFor([&] { return otherWindowCount() == 0; })) << "the dialog stayed";
  }

  // Waits until the gauge's middle row shows bar pixels of the colour bar
  // and the background strip after them; true when it did.
  bool waitForGauge(const Rgb& bar, int length) {
    std::string last;
    const bool ok = waitFor(
        [&] {
          Shot shot(m_display);
          if (!shot.ok()) return false;
          for (int x = kGaugeLeft - 2; x < kGaugeLeft + kGaugeWidth + 2; ++x) {
            const int i = x - kGaugeLeft;
            const Rgb& want = i < 0 || i >= kGaugeWidth ? kBackground : i < length ? bar : kBand3;
            // The first and last pixel of the bar may be blended by filtering.
            if (i == 0 || i == length - 1 || i == length) continue;
            const Rgb got = shot.at(x, kGaugeRow);
            if (!near(got, want)) {
              last = "x " + std::to_string(x) + " is " + str(got) + ", expected " + str(want);
              return false;
            }
          }
          return true;
        },
        5000);
    if (!ok) ADD_FAILURE() << last;
    return ok;
  }

  // The number of non-background pixels on a row across the sphere, above
  // the horizontal axis and the grid.
  int sphereWidth() {
    Shot shot(m_display);
    int n = 0;
    for (int x = 280; x < 680; ++x) n += !near(shot.at(x, 252), kBackground, 8);
    return n;
  }

  pid_t m_demo = 0;
  Display* m_display = nullptr;
  Window m_window = 0;
};

ZV_PRIVATE_DISPLAY_TEST(GaugeDemoTest, OpensItsViewWithAFullBarAndEndsWhenClosed) {
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(m_display, m_window, &a));
  EXPECT_EQ(a.width, 960);
  EXPECT_EQ(a.height, 544);
  {
    Shot shot(m_display);
    EXPECT_TRUE(near(shot.at(900, 500), kBackground, 1)) << str(shot.at(900, 500));
  }
  EXPECT_TRUE(waitForGauge(kBand0, kGaugeWidth));
  // Above and below the gauge: the background.
  Shot shot(m_display);
  for (int y : {kGaugeRow - 17, kGaugeRow + 17}) {
    EXPECT_TRUE(near(shot.at(100, y), kBackground)) << "y " << y << ": " << str(shot.at(100, y));
  }

  // Closing the window, as a window manager asks for it.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = m_window;
  e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  ASSERT_TRUE(XSendEvent(m_display, m_window, False, NoEventMask, &e));
  XFlush(m_display);
  EXPECT_EQ(waitForExit(), 0);
}

// The dialog starts with 512, which selects band 0; 200 selects band 1; an
// answer that is no number gives an empty bar; cancelling changes nothing.
ZV_PRIVATE_DISPLAY_TEST(GaugeDemoTest, TheIKeyAsksForTheGaugeValue) {
  answerDialog("key --delay 40 End BackSpace BackSpace BackSpace 2 0 0 Return");
  EXPECT_TRUE(waitForGauge(kBand1, 200));

  answerDialog("key --delay 40 End BackSpace 9 Escape");
  sleepMs(200);  // a dozen frames
  EXPECT_TRUE(waitForGauge(kBand1, 200));

  answerDialog("key Return");  // the default text
  EXPECT_TRUE(waitForGauge(kBand0, 512));

  answerDialog("key --delay 40 End BackSpace BackSpace BackSpace a b c Return");
  EXPECT_TRUE(waitForGauge(kBand3, 0));
}

// Held for about a second, Up moves the sphere away from the camera.
ZV_PRIVATE_DISPLAY_TEST(GaugeDemoTest, HoldingUpMovesTheSphereAway) {
  const int before = sphereWidth();
  // A sphere of radius 10 at distance 100 under a 40-degree view 544 pixels
  // high: about 150 pixels across, 130 on this row.
  EXPECT_GT(before, 100);
  ASSERT_TRUE(holdKey("Up", 1000));
  int after = before;
  EXPECT_TRUE(waitFor([&] { return (after = sphereWidth()) < before * 3 / 4; }, 3000))
      << before << " -> " << after;
  // About 59 units further: 159 away, about 70 pixels on this row.
  EXPECT_GT(after, 40);
  EXPECT_TRUE(waitForGauge(kBand0, kGaugeWidth));  // the overlay stays
}

// Each test on a new display, with a new program.
TEST(GaugeDemo, OpensItsViewWithAFullBarAndEndsWhenClosed) {
  EXPECT_EQ(runPrivately("OpensItsViewWithAFullBarAndEndsWhenClosed"), 0);
}
TEST(GaugeDemo, TheIKeyAsksForTheGaugeValue) {
  EXPECT_EQ(runPrivately("TheIKeyAsksForTheGaugeValue"), 0);
}
TEST(GaugeDemo, HoldingUpMovesTheSphereAway) {
  EXPECT_EQ(runPrivately("HoldingUpMovesTheSphereAway"), 0);
}

}  // namespace

#endif
