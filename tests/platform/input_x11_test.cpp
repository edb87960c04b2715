// The system input source under the test display: keys and the pointer are
// driven with xdotool (XTest), the focus with FLTK.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>

#include "fltk_test_util.h"
#include "other_client.h"
#include "private_display.h"
#include "start_program.h"
#include "platform/zv_PlatformInput.h"
#include "platform/zv_PlatformKeys.h"

namespace {

TEST(PlatformKeys, KeysymsTranslateToKeyCodes) {
  struct Case {
    unsigned long keysym;
    int dik;
  };
  // Keysym values from X11/keysymdef.h.
  const Case cases[] = {
      {0xff52, 200},  // Up
      {0xff54, 208},  // Down
      {0xff51, 203},  // Left
      {0xff53, 205},  // Right
      {0x0061, 0x1E}, // a
      {0x0041, 0},    // A: only the unshifted keysym names a key
      {0x0020, 0x39}, // space
      {0xff0d, 0x1C}, // Return
      {0xff8d, 0x9C}, // KP_Enter
      {0xff95, 71},   // KP_Home: numpad 7 with Num Lock off
      {0xffb7, 71},   // KP_7
      {0xff97, 72},   // KP_Up
      {0xff9a, 73},   // KP_Prior
      {0xff98, 77},   // KP_Right
      {0xff9c, 79},   // KP_End
      {0xffb3, 81},   // KP_3
      {0xffe9, 0x38}, // Alt_L
      {0xffea, 0xB8}, // Alt_R
      {0xffe1, 0x2A}, // Shift_L
      {0xffe2, 0x36}, // Shift_R
      {0xffc9, 0x58}, // F12
      {0xff1b, 0x01}, // Escape
      {0x005b, 0x1A}, // bracketleft
      {0, 0},
      {0x1234567, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zv_KeysymToDIK(c.keysym), c.dik) << std::hex << c.keysym;
}

// xdotool on the test display; true when it ran.
bool xdotool(const std::string& args) { return zvtest::runCommand("xdotool " + args) == 0; }

// Releases what a test pressed, whatever happens.
struct Release {
  std::string what;  // "keyup <key>" or "mouseup <button>" commands
  ~Release() { xdotool(what); }
};

class SystemInputTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zvtest::hasDisplay());
    // Away from where other tests' windows open: ctest runs them alongside.
    window = std::make_unique<Fl_Window>(900, 700, 200, 150, "zv input test");
    window->end();
    window->show();
    ASSERT_TRUE(zvtest::pumpUntil([this] { return window->visible() != 0; }));
    other = std::make_unique<Fl_Window>(300, 60, 50, 50, "zv other window");
    other->end();
    handle = zv_GetWindowHandle(window.get());
    ASSERT_NE(handle, 0u);
    Fl::focus(window.get());
    // Without a window manager the keys go to the window under the pointer.
    ASSERT_TRUE(xdotool("mousemove 950 750"));
  }
  void TearDown() override {
    Fl::focus(nullptr);
    window.reset();
    other.reset();
    Fl::check();
  }

  std::unique_ptr<Fl_Window> window;
  std::unique_ptr<Fl_Window> other;
  zv_WindowHandle handle = 0;
};

TEST_F(SystemInputTest, DevicesNeedAShownWindowOfOurs) {
  EXPECT_EQ(zv_GetWindowHandle(nullptr), 0u);
  EXPECT_EQ(zv_GetWindowHandle(other.get()), 0u);  // not shown
  zv_InputSource* source = zv_GetInputSource();
  std::unique_ptr<zv_KeyboardDevice> keyboard;
  std::unique_ptr<zv_MouseDevice> mouse;
  EXPECT_EQ(source->createKeyboard(0, &keyboard), E_HANDLE);
  EXPECT_EQ(source->createMouse(handle + 12345, &mouse), E_HANDLE);
  EXPECT_EQ(keyboard, nullptr);
  EXPECT_EQ(source->getJoystickLimit(), 16);
  EXPECT_EQ(source->getJoystickCount(), 0);  // none on the test machines
  std::unique_ptr<zv_JoystickDevice> joystick;
  EXPECT_EQ(source->createJoystick(0, handle, &joystick), DIERR_DEVICENOTREG);
}

TEST_F(SystemInputTest, KeyboardReadsHeldKeysWhileTheWindowHasTheFocus) {
  std::unique_ptr<zv_KeyboardDevice> keyboard;
  ASSERT_EQ(zv_GetInputSource()->createKeyboard(handle, &keyboard), S_OK);
  unsigned char keys[ZV_KEY_COUNT];
  EXPECT_EQ(keyboard->readState(keys), DIERR_NOTACQUIRED);
  ASSERT_EQ(keyboard->acquire(), S_OK);
  ASSERT_EQ(keyboard->readState(keys), S_OK);
  EXPECT_EQ(keys[DIK_LBRACKET], 0);

  Release release{"keyup bracketleft"};
  ASSERT_TRUE(xdotool("keydown bracketleft"));
  ASSERT_EQ(keyboard->readState(keys), S_OK);
  EXPECT_EQ(keys[DIK_LBRACKET], 1);
  EXPECT_EQ(keys[0], 0);

  // Another window takes the focus: reads fail and write nothing.
  Fl::focus(other.get());
  keys[DIK_LBRACKET] = 7;
  EXPECT_EQ(keyboard->readState(keys), DIERR_NOTACQUIRED);
  EXPECT_EQ(keyboard->acquire(), DIERR_OTHERAPPHASPRIO);
  EXPECT_EQ(keys[DIK_LBRACKET], 7);
  Fl::focus(nullptr);
  EXPECT_EQ(keyboard->acquire(), DIERR_OTHERAPPHASPRIO);

  Fl::focus(window.get());
  ASSERT_TRUE(xdotool("keyup bracketleft"));
  ASSERT_EQ(keyboard->acquire(), S_OK);
  ASSERT_EQ(keyboard->readState(keys), S_OK);
  EXPECT_EQ(keys[DIK_LBRACKET], 0);
}

TEST_F(SystemInputTest, MouseReadsClientPositionMovementButtonsAndWheel) {
  std::unique_ptr<zv_MouseDevice> mouse;
  ASSERT_EQ(zv_GetInputSource()->createMouse(handle, &mouse), S_OK);
  Release release{"mouseup 1 mouseup 3"};
  ASSERT_TRUE(xdotool("mousemove 960 730"));
  ASSERT_EQ(mouse->acquire(), S_OK);
  zv_MouseReading r;
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.x, 60);  // the window's client area starts at (900, 700)
  EXPECT_EQ(r.y, 30);
  EXPECT_EQ(r.dx, 0);  // movement counts from acquiring
  EXPECT_EQ(r.dy, 0);

  ASSERT_TRUE(xdotool("mousemove 970 725 mousedown 1"));
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.dx, 10);
  EXPECT_EQ(r.dy, -5);
  EXPECT_EQ(r.buttons[0], 0x80);
  EXPECT_EQ(r.buttons[1], 0);
  ASSERT_TRUE(xdotool("mouseup 1 mousedown 3"));
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.buttons[0], 0);
  EXPECT_EQ(r.buttons[1], 0x80);  // right is button 1
  ASSERT_TRUE(xdotool("mouseup 3"));

  {
    // A second mouse coming and going leaves the first one's wheel counting.
    std::unique_ptr<zv_MouseDevice> second;
    ASSERT_EQ(zv_GetInputSource()->createMouse(handle, &second), S_OK);
  }
  // Two notches away from the user, one towards: +120 net. The wheel
  // events are sent to the window itself, whatever lies above it.
  const std::string to = " --window " + std::to_string(handle) + " ";
  ASSERT_TRUE(xdotool("click" + to + "4 click" + to + "4 click" + to + "5"));
  for (int i = 0; i < 20; ++i) Fl::wait(0.01);
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.wheel, 120);
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.wheel, 0);

  // Without the focus the read fails; the wheel meanwhile is lost.
  Fl::focus(other.get());
  ASSERT_TRUE(xdotool("click" + to + "4"));
  for (int i = 0; i < 20; ++i) Fl::wait(0.01);
  EXPECT_EQ(mouse->read(&r), DIERR_NOTACQUIRED);
  Fl::focus(window.get());
  ASSERT_EQ(mouse->acquire(), S_OK);
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.wheel, 0);
}

// Without a window manager FLTK's fullscreen re-creates the native window:
// the devices made for the old handle keep working on the new one. On a
// private display, as fullscreen covers the screen and grabs the keyboard.
// Under a window manager the window has its frame and the X focus, as a
// user's click gives it, before the test begins: the devices need the focus.
class FullscreenInputTest : public SystemInputTest {
protected:
  void SetUp() override {
    SystemInputTest::SetUp();
    if (zvtest::underWindowManager()) {
      ASSERT_TRUE(zvtest::giveFocus(handle, true));
    }
  }
  // Switched as asked, and placed so by the window manager where one runs.
  bool switched(bool fullscreen, int x) {
    return zvtest::pumpUntil(
        [&] {
          return window->visible() && (window->fullscreen_active() != 0) == fullscreen &&
                 window->x() == x;
        },
        zvtest::kWindowManagerWaits);
  }
};

TEST(SystemInput, DevicesFollowTheWindowOnAPrivateDisplay) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenInputTest.*", 1280, 1024), 0);
}

TEST(SystemInput, DevicesFollowTheWindowUnderAWindowManager) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenInputTest.*", 1280, 1024, {{}, true}), 0);
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenInputTest, DevicesFollowTheWindowAcrossFullscreen) {
  std::unique_ptr<zv_KeyboardDevice> keyboard;
  std::unique_ptr<zv_MouseDevice> mouse;
  ASSERT_EQ(zv_GetInputSource()->createKeyboard(handle, &keyboard), S_OK);
  ASSERT_EQ(zv_GetInputSource()->createMouse(handle, &mouse), S_OK);
  window->fullscreen();
  ASSERT_TRUE(switched(true, 0));
  Fl::focus(window.get());
  EXPECT_EQ(keyboard->acquire(), S_OK);
  EXPECT_EQ(mouse->acquire(), S_OK);
  Release release{"keyup bracketleft"};
  ASSERT_TRUE(xdotool("mousemove 40 30 keydown bracketleft"));
  unsigned char keys[ZV_KEY_COUNT];
  ASSERT_EQ(keyboard->readState(keys), S_OK);
  EXPECT_EQ(keys[DIK_LBRACKET], 1);
  zv_MouseReading r;
  ASSERT_EQ(mouse->read(&r), S_OK);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.y, 30);
  window->fullscreen_off();
  ASSERT_TRUE(switched(false, 900));
}

}  // namespace
