#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "view_test_util.h"
#include "platform/zv_PlatformInput.h"
#include "platform/zv_PlatformPoll.h"

using zvtest::ViewFixture;
using zvtest::pointerTo;
using zvtest::xdo;

namespace {

// These tests drive the display's keyboard and pointer with xdotool; without
// either they cannot run and fail, saying what is missing.
#define NEED_DISPLAY()                                                               \
  ASSERT_TRUE(zvtest::hasDisplay()) << "no X display (scripts/test.sh starts Xvfb)"; \
  ASSERT_TRUE(xdo("version")) << "xdotool is missing (scripts/deps.sh installs it)"

// Lets go of everything a test may have pressed, also when it failed.
struct ReleaseKeys {
  ~ReleaseKeys() {
    xdo("keyup Up keyup a mouseup 3");
    Fl::check();
  }
};

// Presses the keys (xdotool names) with the pointer in the view, where the
// bare server sends them, and waits until the view sees Up down.
bool holdWithUp(zv_Window& view, const std::string& keys) {
  return pointerTo(10, 10) && xdo("keydown " + keys) &&
         zvtest::pumpUntil([&] { return view.getSpecialKeyStatus(18, false); });
}

}  // namespace

// Up is special code 18: true while held, false after; codes and buttons
// outside their tables read as up even then.
TEST(ViewInput, SpecialKeysAndKeys) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ReleaseKeys release;
  ASSERT_TRUE(holdWithUp(f.view, "Up keydown a"));
  EXPECT_TRUE(f.view.getKeyStatus('a', false));
  EXPECT_TRUE(f.view.getKeyStatus('A', false));  // the same key
  EXPECT_FALSE(f.view.getKeyStatus('b', false));
  for (int code : {-1, 32, 16, 17, 19, 1000}) {
    EXPECT_FALSE(f.view.getSpecialKeyStatus(code, false)) << code;
  }
  for (int button : {-1, 0, 1, 2, 3}) EXPECT_FALSE(f.view.getMouseButton(button, false)) << button;
  ASSERT_TRUE(xdo("keyup Up keyup a"));
  EXPECT_TRUE(zvtest::pumpUntil([&] { return !f.view.getSpecialKeyStatus(18, false); }));
  EXPECT_FALSE(f.view.getKeyStatus('a', false));
}

// A frame's worth of queries asks the server once for the keys and once for
// the pointer, and once for the focus while a key it reads is down (the
// focus that follows the pointer takes the same pointer snapshot); the next
// round of event handling takes a new snapshot.
TEST(ViewInput, OneServerQueryPerRound) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ReleaseKeys release;
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "Up held" : "no key held");
    // Inside: the key queries go on to the keys.
    ASSERT_TRUE(held ? holdWithUp(f.view, "Up") : pointerTo(10, 10));
    Fl::check();
    const zv_PollCounts before = zv_GetPollCounts();
    for (int round = 0; round < 2; ++round) {
      for (int key = 0; key < 255; ++key) f.view.getKeyStatus(static_cast<char>(key), true);
      for (int code = 0; code < 32; ++code) f.view.getSpecialKeyStatus(code, true);
      for (int button = 0; button < 3; ++button) f.view.getMouseButton(button, true);
      f.view.isMouseInside();
    }
    zv_PollCounts after = zv_GetPollCounts();
    EXPECT_EQ(after.keymapQueries - before.keymapQueries, 1);
    EXPECT_EQ(after.pointerQueries - before.pointerQueries, 1);
    EXPECT_EQ(after.focusQueries - before.focusQueries, held ? 1 : 0);
    Fl::check();
    f.view.getKeyStatus('a', false);
    after = zv_GetPollCounts();
    EXPECT_EQ(after.keymapQueries - before.keymapQueries, 2);
  }
}

// Positions are view pixels; inside-only queries answer false and (-1, -1)
// while the pointer is outside the view (but inside its window).
TEST(ViewInput, PointerInsideAndOutside) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ReleaseKeys release;
  ASSERT_TRUE(holdWithUp(f.view, "Up"));

  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {
      {30, 40, true}, {0, 0, true}, {159, 119, true}, {-5, 10, false}, {160, 10, false},
      {10, 120, false}, {10, -20, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pointerTo(c.x, c.y)) << c.x << "," << c.y;
    zv_InvalidatePoll();
    EXPECT_EQ(f.view.isMouseInside(), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(f.view.getSpecialKeyStatus(18, true), c.inside) << c.x << "," << c.y;
    int x = 7, y = 7;
    f.view.getMousePosition(&x, &y, false);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    f.view.getMousePosition(&x, &y, true);
    EXPECT_EQ(x, c.inside ? c.x : -1);
    EXPECT_EQ(y, c.inside ? c.y : -1);
  }
}

// One wheel notch towards the user reads +1 once, then 0.
TEST(ViewInput, WheelNotchReadOnce) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ASSERT_TRUE(pointerTo(50, 50));
  f.view.getMouseWheel();
  ASSERT_TRUE(xdo("click 5"));
  ASSERT_TRUE(zvtest::pumpUntil([] { return Fl::event_dy() != 0; }));
  EXPECT_EQ(f.view.getMouseWheel(), 1);
  EXPECT_EQ(f.view.getMouseWheel(), 0);
}

// A right button already down inside the view ends the wait at once, before
// any position was taken; a middle button outside does not count.
TEST(ViewInput, WaitClickEndsOnAButtonInside) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ReleaseKeys release;
  ASSERT_TRUE(pointerTo(40, 60));
  ASSERT_TRUE(xdo("mousedown 3"));
  ASSERT_TRUE(zvtest::pumpUntil([&] { return f.view.getMouseButton(2, true); }));
  EXPECT_FALSE(f.view.getMouseButton(0, true));
  int x = 5, y = 5;
  f.view.waitClickPosition(&x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  ASSERT_TRUE(xdo("mouseup 3"));
  ASSERT_TRUE(zvtest::pumpUntil([&] { return !f.view.getMouseButton(2, false); }));
}

// Without any button the wait takes positions until no window is shown.
TEST(ViewInput, WaitClickTakesPositionsUntilNoWindowIsLeft) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ASSERT_TRUE(pointerTo(25, 35));
  Fl::add_timeout(0.2, [](void* top) { static_cast<Fl_Window*>(top)->hide(); }, &f.top);
  int x = 5, y = 5;
  f.view.waitClickPosition(&x, &y);
  EXPECT_FALSE(f.top.shown());
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 35);
}

// The last key is taken only while the top-level window holds the focus.
TEST(ViewInput, LastKeyFollowsTheFocus) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  ASSERT_TRUE(pointerTo(30, 30));
  ASSERT_TRUE(xdo("windowfocus --sync " + std::to_string(zv_GetWindowHandle(&f.top))));
  zvtest::pumpUntil([&] { return Fl::focus() == &f.top; }, 100);
  ASSERT_TRUE(xdo("key x"));
  ASSERT_TRUE(zvtest::pumpUntil([] { return Fl::event_key() == 'x'; }));
  // FLTK may take the focus only with the events that follow the key.
  ASSERT_TRUE(zvtest::pumpUntil([&] { return Fl::focus() == &f.top; }))
      << "the window never got the focus after the key was sent";
  EXPECT_EQ(f.view.getLastKey(), 'x');
  Fl::focus(nullptr);
  Fl::e_keysym = 'z';
  EXPECT_EQ(f.view.getLastKey(), 'x');
}

// In fullscreen the view keeps its size, centred by resizeWindow: positions
// and the inside test follow the new viewport.
TEST(ViewInput, PositionsFollowTheViewportInFullscreen) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  f.top.fullscreen();
  const int sw = Fl::w();
  const int sh = Fl::h();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return f.top.w() == sw && f.top.shown(); }));
  const int left = (sw - ViewFixture::kWidth) / 2;
  const int top = (sh - ViewFixture::kHeight) / 2;
  f.view.resizeWindow(left, top, ViewFixture::kWidth, ViewFixture::kHeight);
  ASSERT_TRUE(zvtest::pumpUntil([&] { return f.view.x() == left && f.view.shown(); }));
  ASSERT_TRUE(zvtest::pointerToScreen(left + 30, top + 40));
  zv_InvalidatePoll();
  EXPECT_TRUE(f.view.isMouseInside());
  int x = 0, y = 0;
  f.view.getMousePosition(&x, &y, true);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  ASSERT_TRUE(zvtest::pointerToScreen(left - 3, top + 40));
  zv_InvalidatePoll();
  EXPECT_FALSE(f.view.isMouseInside());
  f.top.fullscreen_off();
}
