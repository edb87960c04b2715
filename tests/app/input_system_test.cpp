// The input pads over the system source, under the test display.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <memory>

#include "fltk_test_util.h"
#include "start_program.h"
#include "platform/zv_PlatformKeys.h"
#include "app/zvut_InputAdmin.h"

namespace {

TEST(InputAdminSystem, KeysReachPadZeroOnlyWhileTheMainWindowHasTheFocus) {
  ASSERT_TRUE(zvtest::hasDisplay());
  // Away from where other tests' windows open: ctest runs them alongside.
  auto window = std::make_unique<Fl_Window>(900, 300, 160, 120, "zv pad test");
  auto* inner = new Fl_Window(10, 10, 60, 60);  // a view inside the main window
  inner->end();
  window->end();
  window->show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return window->visible() && inner->visible(); }));

  zvut_InputAdmin input;
  ASSERT_EQ(input.init(zv_GetWindowHandle(window.get())), S_OK);
  EXPECT_EQ(input.joyCount, 0);  // no controllers on the test machines
  input.buttonKeys[0] = DIK_RBRACKET;

  struct KeyUp {
    ~KeyUp() { zvtest::runCommand("xdotool keyup bracketright"); }
  } keyUp;
  // Without a window manager the keys go to the window under the pointer.
  ASSERT_EQ(zvtest::runCommand("xdotool mousemove 950 350"), 0);
  Fl::focus(inner);  // the focus on a widget inside the main window counts
  ASSERT_EQ(zvtest::runCommand("xdotool keydown bracketright"), 0);
  EXPECT_EQ(input.pollAll(), S_OK);
  EXPECT_EQ(input.getPadStatus().buttons[0], 1);

  Fl::focus(nullptr);
  ASSERT_EQ(zvtest::runCommand("xdotool keyup bracketright"), 0);
  EXPECT_EQ(input.pollAll(), E_FAIL);
  EXPECT_EQ(input.getPadStatus().buttons[0], 1);  // kept while unfocused

  Fl::focus(window.get());
  EXPECT_EQ(input.pollAll(), S_OK);
  EXPECT_EQ(input.getPadStatus().buttons[0], 0);
  input.release();
  window.reset();
  Fl::check();
}

}  // namespace
