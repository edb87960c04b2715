// The camera controller on a real view. Buttons, pointer and wheel are those
// of FLTK's last event, which the tests set directly; Shift is pressed on a
// private display, where no other test reads the keyboard.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "fltk_test_util.h"
#include "private_display.h"
#include "start_program.h"
#include "platform/zv_PlatformPoll.h"
#include "window/zv_Window.h"
#include "app/zvut_CameraController.h"

namespace {

constexpr int kLeft = FL_BUTTON1;
constexpr int kMiddle = FL_BUTTON2;
constexpr int kRight = FL_BUTTON3;

class CameraControllerTest : public testing::Test {
protected:
  CameraControllerTest() : main(0, 0, 400, 300, "zv camera test") {
    view = new zv_Window(0, 0, 400, 300);
    main.end();
    camera.glMoveTo(0, 0, 100);
    camera.glFocus(0, 0, 0);
    camera.glUpvec(0, 1, 0);
    controller = std::make_unique<zvut_CameraController>(view, &camera);
  }
  ~CameraControllerTest() override { setEvent(0, 0, 0, 0); }

  static void setEvent(int buttons, int x, int y, int wheel) {
    Fl::e_state = buttons;
    Fl::e_x_root = x;
    Fl::e_y_root = y;
    Fl::e_dy = wheel;
  }
  // One frame as the application runs it.
  void frame(int buttons, int x, int y, int wheel = 0) {
    setEvent(buttons, x, y, wheel);
    zv_InvalidatePoll();
    controller->pan();
    controller->dolly();
    controller->orbit();
  }
  void expectPosition(double x, double y, double z, double tolerance = 1e-9) {
    const zv_Vector p = camera.getPosition();
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
  }
  // The camera still looks at the focus.
  void expectLooksAtFocus() {
    zv_Vector toFocus = controller->focus - camera.getPosition();
    toFocus = toFocus * (1 / toFocus.length());
    const zv_Vector v = camera.getVec();
    EXPECT_NEAR(v.x, toFocus.x, 1e-9);
    EXPECT_NEAR(v.y, toFocus.y, 1e-9);
    EXPECT_NEAR(v.z, toFocus.z, 1e-9);
  }

  Fl_Window main;
  zv_Window* view;
  zv_Model camera;
  std::unique_ptr<zvut_CameraController> controller;
};

TEST_F(CameraControllerTest, StartsWithTheDefaults) {
  EXPECT_EQ(controller->orbitButton, 2);
  EXPECT_EQ(controller->dollyButtons[0], 0);
  EXPECT_EQ(controller->dollyButtons[1], 2);
  EXPECT_EQ(controller->panButton, 1);
  EXPECT_DOUBLE_EQ(controller->moveDivisor, 10.0);
  EXPECT_DOUBLE_EQ(controller->orbitDivisor, 200.0);
  EXPECT_DOUBLE_EQ(controller->minDistance, 1.0);
  EXPECT_FALSE(controller->inertia);
  EXPECT_FALSE(controller->insideOnly);
  EXPECT_EQ(controller->focus, zv_Vector(0, 0, 0));
}

TEST_F(CameraControllerTest, RightDragOrbitsAboutTheFocus) {
  frame(kRight, 300, 150);  // the first frame only takes the position
  expectPosition(0, 0, 100);
  frame(kRight, 300, 150);  // held without moving
  expectPosition(0, 0, 100);
  frame(kRight, 100, 150);  // 200 px left: 1 radian about the world Y axis
  expectPosition(84.14709848078965, 0, 54.03023058681398);
  expectLooksAtFocus();
  EXPECT_EQ(controller->lastOrbitX, 200);
  EXPECT_EQ(controller->lastOrbitY, 0);
  frame(0, 100, 150);
  EXPECT_FALSE(controller->orbiting);
  expectPosition(84.14709848078965, 0, 54.03023058681398);
  // A new drag starts again without a jump from the old position.
  frame(kRight, 0, 0);
  expectPosition(84.14709848078965, 0, 54.03023058681398);
}

TEST_F(CameraControllerTest, VerticalDragTurnsAboutTheRightVector) {
  frame(kRight, 200, 200);
  frame(kRight, 200, 100);  // 100 px up: 0.5 radian about (1, 0, 0)
  expectPosition(0, -100 * std::sin(0.5), 100 * std::cos(0.5));
  expectLooksAtFocus();
}

TEST_F(CameraControllerTest, InertiaKeepsTurningAfterRelease) {
  controller->inertia = true;
  frame(kRight, 200, 200);
  frame(kRight, 180, 200);  // 0.1 radian
  frame(0, 180, 200);       // released: another 0.1
  frame(0, 180, 200);       // and another
  expectPosition(100 * std::sin(0.3), 0, 100 * std::cos(0.3));
}

TEST_F(CameraControllerTest, WheelMovesFiveUnitsANotchAndStopsFiveAway) {
  for (int i = 0; i < 19; ++i) frame(0, 0, 0, -1);
  expectPosition(0, 0, 5);
  EXPECT_EQ(Fl::e_dy, 0);  // each notch is taken once
  frame(0, 0, 0, -1);      // would end at the focus: undone whole
  expectPosition(0, 0, 5);
  frame(0, 0, 0, 2);  // towards the user: backwards
  expectPosition(0, 0, 15);
}

TEST_F(CameraControllerTest, LeftRightDragDolliesAndStopsAtTheMinimumDistance) {
  frame(kLeft | kRight, 200, 200);
  expectPosition(0, 0, 100);
  frame(kLeft | kRight, 200, 190);  // 10 px up: 1 unit forwards
  expectPosition(0, 0, 99);
  frame(kLeft | kRight, 210, 190);  // 10 px right: 1 unit forwards
  expectPosition(0, 0, 98);
  frame(kLeft | kRight, 210, 210);  // 20 px down: 2 units backwards
  expectPosition(0, 0, 100);
  expectLooksAtFocus();  // the orbit button is held too, but turns nothing

  camera.glMoveTo(0, 0, 1.5);
  frame(kLeft | kRight, 210, 200);  // 1 unit would leave 0.5: undone
  expectPosition(0, 0, 1.5);
}

TEST_F(CameraControllerTest, MiddleDragPansCameraAndFocus) {
  frame(kMiddle, 200, 200);
  frame(kMiddle, 210, 200);  // 10 px right: 1 unit to the camera's left
  expectPosition(-1, 0, 100);
  EXPECT_EQ(controller->focus, zv_Vector(-1, 0, 0));
  frame(kMiddle, 210, 220);  // 20 px down: 2 units up
  expectPosition(-1, 2, 100);
  EXPECT_EQ(controller->focus, zv_Vector(-1, 2, 0));
  EXPECT_EQ(camera.getVec(), zv_Vector(0, 0, -1));
}

bool xdotool(const std::string& args) { return zvtest::runCommand("xdotool " + args) == 0; }

class CameraShiftTest : public CameraControllerTest {};

TEST(CameraController, ShiftDragsOnAPrivateDisplay) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("CameraShiftTest.*", 640, 480), 0);
}

ZV_PRIVATE_DISPLAY_TEST(CameraShiftTest, ShiftWithARightDragOnlyDollies) {
  ASSERT_TRUE(zvtest::hasDisplay());
  // Shift reaches the program that has the focus: the shown window, under
  // the pointer in the middle of the bare screen.
  main.show();
  ASSERT_TRUE(zvtest::pumpUntil([this] { return main.visible() != 0; }));
  struct Release {
    ~Release() { xdotool("keyup Shift_L"); }
  } release;
  ASSERT_TRUE(xdotool("keydown Shift_L"));
  frame(kRight, 200, 200);
  frame(kRight, 200, 190);  // a dolly of 1 unit, no turn
  expectPosition(0, 0, 99);
  EXPECT_EQ(controller->lastOrbitX, 0);
  EXPECT_EQ(controller->lastOrbitY, 0);
  ASSERT_TRUE(xdotool("keyup Shift_L"));
  frame(kRight, 180, 190);  // the orbit goes on: 0.1 radian
  expectPosition(99 * std::sin(0.1), 0, 99 * std::cos(0.1));
}

}  // namespace
