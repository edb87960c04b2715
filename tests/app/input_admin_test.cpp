/*
 * Drives the input admin through a fake input source, so that a test decides what the keys, mouse,
 * focus and controllers report. A test fills the fake, calls init with the fake's window, polls,
 * and then compares the pad status or the admin's public fields. What a failed poll leaves behind
 * depends on the cause: without the focus the keyboard and mouse state is kept, while a controller
 * that fails has its pad reset. The keyboard feeds pad 0 only when no controller is open. The
 * current source is shared state, so the fixture installs the fake before each test and puts the
 * old one back afterwards.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/zv_FakeInput.h"
#include "platform/zv_PlatformKeys.h"
#include "app/zvut_InputAdmin.h"

namespace {

// GoogleTest builds a new fixture object for each test, so maps, thresholds and key bindings
// changed in one test do not reach the next.
class InputAdminTest : public testing::Test {
protected:
  void SetUp() override { m_previous = zv_SetInputSource(&source); }
  void TearDown() override {
    // Release comes before the swap back, so the devices are given up while the fake they came
    // from is still the current source.
    input.release();
    zv_SetInputSource(m_previous);
  }

  // Opens the input with n fake controllers.
  void open(int controllers = 0) {
    // The controllers have to be in the fake before init, because init decides how many to open
    // and fixes joyCount.
    source.joysticks.resize(controllers);
    ASSERT_EQ(input.init(source.window), S_OK);
    ASSERT_EQ(input.joyCount, controllers);
  }

  // Declared before input, so it is built first and destroyed last: the admin does not outlive the
  // source it reads.
  zv_FakeInputSource source;
  zvut_InputAdmin input;

private:
  zv_InputSource* m_previous = nullptr;
};

TEST_F(InputAdminTest, StartsWithTheDefaultMaps) {
  for (int p : {0, 15}) {
    EXPECT_EQ(input.buttonMap[p][0], 0);
    EXPECT_EQ(input.buttonMap[p][31], 31);
    // An entry names a pad axis counted from 1: 1 and 2 are stick 0 X and Y, 3 and 4 stick 1, 5
    // and 6 stick 2. The raw axes do not map in plain order: the fourth to sixth go to 5, 6 and 4,
    // so the last one drives stick 1 Y.
    const int axes[6] = {1, 2, 3, 5, 6, 4};
    for (int a = 0; a < 6; ++a) EXPECT_EQ(input.axisMap[p][a], axes[a]);
    EXPECT_EQ(input.xThreshold[p], 500);
    EXPECT_EQ(input.yThreshold[p], 500);
    EXPECT_EQ(input.deadZone[p], 200);
    EXPECT_EQ(input.saturation[p], 900);
  }
  EXPECT_EQ(input.keyUp, 200);
  EXPECT_EQ(input.keyDown, 208);
  EXPECT_EQ(input.keyLeft, 203);
  EXPECT_EQ(input.keyRight, 205);
  // The order matters as well as the values: when two of these keys are down, the one further
  // along the table decides the direction.
  const int pov[8] = {71, 72, 73, 75, 77, 79, 80, 81};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(input.povKeys[k], pov[k]);
  for (int j = 0; j < 32; ++j) EXPECT_EQ(input.buttonKeys[j], 0);
  for (auto& pair : input.axisKeys) EXPECT_EQ(pair[0] + pair[1], 0);
  EXPECT_EQ(input.joyCount, 0);
}

TEST_F(InputAdminTest, WithoutAWindowNothingStartsAndPollsFail) {
  EXPECT_EQ(input.init(0), E_HANDLE);
  EXPECT_EQ(input.init(source.window + 1), E_HANDLE);
  EXPECT_EQ(input.pollAll(), E_FAIL);
  zvut_PadStatus pad = input.getPadStatus();
  // The neutral pov is -1 and not 0, because 0 is a real direction, the one NUMPAD8 gives.
  EXPECT_EQ(pad.pov, -1);
  EXPECT_EQ(pad.up, 0);
}

// Pad 0 from the keyboard when no controller is attached.
TEST_F(InputAdminTest, KeyboardEmulatesPadZero) {
  struct Case {
    std::initializer_list<int> keys;
    int up, down, left, right, x, y, pov;
  };
  // Opposite arrows set both flags but cancel on the stick: up gives -1000 and down 1000, so
  // together they make 0. Numpad keys are not combined into diagonals. NUMPAD8 with NUMPAD6 gives
  // 9000 and not 4500, since 6 stands after 8 in povKeys; likewise 3 beats 7 and 2 beats 4.
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0, 0, -1},
      {{DIK_UP}, 1, 0, 0, 0, 0, -1000, -1},
      {{DIK_UP, DIK_DOWN}, 1, 1, 0, 0, 0, 0, -1},
      {{DIK_RIGHT, DIK_DOWN}, 0, 1, 0, 1, 1000, 1000, -1},
      {{DIK_LEFT, DIK_RIGHT}, 0, 0, 1, 1, 0, 0, -1},
      {{DIK_NUMPAD8}, 0, 0, 0, 0, 0, 0, 0},
      {{DIK_NUMPAD8, DIK_NUMPAD6}, 0, 0, 0, 0, 0, 0, 9000},  // the later test wins
      {{DIK_NUMPAD3, DIK_NUMPAD7}, 0, 0, 0, 0, 0, 0, 13500},
      {{DIK_NUMPAD7}, 0, 0, 0, 0, 0, 0, 31500},
      {{DIK_NUMPAD1}, 0, 0, 0, 0, 0, 0, 22500},
      {{DIK_NUMPAD2, DIK_NUMPAD4}, 0, 0, 0, 0, 0, 0, 18000},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // The fake keeps its keys between cases, so they are all let go before the keys of this case
    // go down.
    for (int k = 0; k < ZV_KEY_COUNT; ++k) source.setKey(k, false);
    for (int k : c.keys) source.setKey(k, true);
    ASSERT_EQ(input.pollKeyboard(), S_OK);
    zvut_PadStatus pad = input.getPadStatus();
    EXPECT_EQ(pad.up, c.up);
    EXPECT_EQ(pad.down, c.down);
    EXPECT_EQ(pad.left, c.left);
    EXPECT_EQ(pad.right, c.right);
    EXPECT_EQ(pad.stickX[0], c.x);
    EXPECT_EQ(pad.stickY[0], c.y);
    EXPECT_EQ(pad.pov, c.pov);
  }
}

TEST_F(InputAdminTest, KeyPairsAndButtonKeysAndKeysOutsideTheTable) {
  open();
  // In a pair the first key pushes the axis to -1000 and the second to 1000, so W and J give
  // negative values and D a positive one. An entry left at 0 adds nothing.
  input.axisKeys[0][0] = DIK_W;  // stick 1 Y
  input.axisKeys[1][1] = DIK_D;  // stick 1 X
  input.axisKeys[3][0] = DIK_J;  // stick 2 X
  input.buttonKeys[3] = DIK_SPACE;
  input.buttonKeys[4] = 256;  // outside the key table: ignored
  input.buttonKeys[5] = -1;
  // The binding replaces the default, so the DIK_UP pressed below must move neither the up flag
  // nor stick 0 Y.
  input.keyUp = 1000;
  input.keyLeft = 0;  // no key: entry 0, which no key sets
  for (int k : {DIK_W, DIK_D, DIK_J, DIK_SPACE, DIK_UP}) source.setKey(k, true);
  source.keys[0] = 1;  // even a source that claims otherwise
  ASSERT_EQ(input.pollKeyboard(), S_OK);
  zvut_PadStatus pad = input.getPadStatus();
  EXPECT_EQ(pad.stickY[1], -1000);
  EXPECT_EQ(pad.stickX[1], 1000);
  EXPECT_EQ(pad.stickX[2], -1000);
  EXPECT_EQ(pad.stickY[2], 0);
  EXPECT_EQ(pad.buttons[3], 1);
  EXPECT_EQ(pad.buttons[4], 0);
  EXPECT_EQ(pad.buttons[5], 0);
  EXPECT_EQ(pad.up, 0);
  EXPECT_EQ(pad.left, 0);
  EXPECT_EQ(pad.stickY[0], 0);
}

TEST_F(InputAdminTest, WithoutTheFocusPollsFailAndKeepTheState) {
  open();
  source.setKey(DIK_UP, true);
  source.mouse.x = 40;
  source.mouse.y = 30;
  source.mouse.buttons[0] = 0x80;
  ASSERT_EQ(input.pollAll(), S_OK);

  source.focused = false;
  source.setKey(DIK_UP, false);
  source.mouse.x = 90;
  source.mouse.dx = 50;
  source.mouse.buttons[0] = 0;
  EXPECT_EQ(input.pollKeyboard(), E_FAIL);
  EXPECT_EQ(input.pollMouse(), E_FAIL);
  EXPECT_EQ(input.pollAll(), E_FAIL);
  // The key was let go at the source, but the failed poll must not touch the table, so the pad
  // still shows up as pressed.
  EXPECT_EQ(input.keyState[DIK_UP], 1);
  EXPECT_EQ(input.getPadStatus().up, 1);
  EXPECT_EQ(input.mouseX, 40);
  EXPECT_EQ(input.mouseButtons[0], 1);
  EXPECT_EQ(input.mouseDX, 0);  // a failed poll moved nothing

  source.focused = true;  // the next poll acquires again
  ASSERT_EQ(input.pollAll(), S_OK);
  EXPECT_EQ(input.keyState[DIK_UP], 0);
  EXPECT_EQ(input.mouseX, 90);
  EXPECT_EQ(input.mouseDX, 0);  // movement while unfocused is lost
  EXPECT_EQ(input.mouseButtons[0], 0);
  // The previous buttons come from the last poll that succeeded. A button let go while the focus
  // was away therefore still shows as a change from 1 to 0 on the first good poll.
  EXPECT_EQ(input.prevMouseButtons[0], 1);
}

TEST_F(InputAdminTest, MouseReadsPositionMovementWheelAndButtons) {
  open();
  source.mouse = zv_MouseReading();
  source.mouse.x = 12;
  source.mouse.y = -3;
  source.mouse.dx = 7;
  source.mouse.dy = -9;
  source.mouse.wheel = -240;
  source.mouse.buttons[1] = 0x80;  // right
  source.mouse.buttons[2] = 0x80;  // middle
  ASSERT_EQ(input.pollMouse(), S_OK);
  EXPECT_EQ(input.mouseX, 12);
  EXPECT_EQ(input.mouseY, -3);
  EXPECT_EQ(input.mouseDX, 7);
  EXPECT_EQ(input.mouseDY, -9);
  EXPECT_EQ(input.mouseWheel, -240);
  EXPECT_EQ(input.mouseButtons[0], 0);
  EXPECT_EQ(input.mouseButtons[1], 1);
  EXPECT_EQ(input.mouseButtons[2], 1);
  source.mouse.buttons[1] = 0;
  ASSERT_EQ(input.pollMouse(), S_OK);
  // The test did not reset dx or wheel in the fake, so the zeros show that movement is handed out
  // once: the first poll used it up. The position, in contrast, is a standing value.
  EXPECT_EQ(input.mouseDX, 0);
  EXPECT_EQ(input.mouseWheel, 0);
  EXPECT_EQ(input.mouseButtons[1], 0);
  EXPECT_EQ(input.prevMouseButtons[1], 1);
  EXPECT_EQ(input.prevMouseButtons[2], 1);
}

TEST_F(InputAdminTest, AxesPassTheDeadZoneAndSaturation) {
  struct Case {
    int raw, expected;
  };
  // Beyond the dead zone of 200 the result is (|raw| - 200) * 1000 / (900 - 200), cut toward zero
  // and with the sign put back. So 550 gives 350 * 1000 / 700 = 500, 899 gives 998.57 and thus
  // 998, and 201 gives 1. From 900 on the result stays at 1000.
  const Case cases[] = {
      {550, 500},  {-950, -1000}, {899, 998}, {-899, -998}, {0, 0},     {200, 0},
      {-200, 0},   {201, 1},      {-201, -1}, {900, 1000},  {1000, 1000}, {-550, -500},
  };
  open(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // Each value is checked twice, by the direct call and through a poll, so the poll has to use
    // the same scaling.
    EXPECT_EQ(input.normalizeAxis(c.raw, 0), c.expected);
    source.pushAxis(0, 0, c.raw);  // X drives stick 0 X
    ASSERT_EQ(input.pollJoysticks(), S_OK);
    EXPECT_EQ(input.getPadStatus().stickX[0], c.expected);
  }
  // A dead zone as wide as the saturation makes a step, never a division
  // by zero.
  input.deadZone[0] = input.saturation[0] = 300;
  EXPECT_EQ(input.normalizeAxis(300, 0), 0);
  EXPECT_EQ(input.normalizeAxis(301, 0), 1000);
  EXPECT_EQ(input.normalizeAxis(-301, 0), -1000);
  EXPECT_EQ(input.normalizeAxis(100, 99), 0);  // no such pad
}

TEST_F(InputAdminTest, AxisMapRoutesInvertsAndIgnores) {
  open(1);
  // Default routing: X, Y stick 0; Z stick 1 X; rotation X, Y stick 2;
  // rotation Z stick 1 Y.
  const int raws[6] = {550, -550, 899, 201, -201, 900};
  for (int a = 0; a < 6; ++a) source.pushAxis(0, a, raws[a]);
  ASSERT_EQ(input.pollJoysticks(), S_OK);
  zvut_PadStatus pad = input.getPadStatus();
  EXPECT_EQ(pad.stickX[0], 500);
  EXPECT_EQ(pad.stickY[0], -500);
  EXPECT_EQ(pad.stickX[1], 998);
  EXPECT_EQ(pad.stickY[1], 1000);
  EXPECT_EQ(pad.stickX[2], 1);
  EXPECT_EQ(pad.stickY[2], -1);

  // A negative entry flips the sign after the scaling: raw 550 becomes 500 and reaches stick 0 Y
  // as -500. The entries 7, 0 and -7 name no pad axis, so the raw values of 950 and -950 below
  // must not show up as 1000 or -1000 on any stick.
  input.axisMap[0][0] = -2;  // X inverted into stick 0 Y
  input.axisMap[0][1] = 7;   // outside the pad's axes: ignored
  input.axisMap[0][2] = 0;
  input.axisMap[0][3] = -7;
  source.pushAxis(0, 0, 550);
  source.pushAxis(0, 1, 950);
  source.pushAxis(0, 2, -950);
  source.pushAxis(0, 3, -950);
  source.pushAxis(0, 9, 950);  // not one of the six axes
  ASSERT_EQ(input.pollJoysticks(), S_OK);
  pad = input.getPadStatus();
  EXPECT_EQ(pad.stickY[0], -500);
  EXPECT_EQ(pad.stickX[0], 500);   // kept from before
  EXPECT_EQ(pad.stickX[1], 998);
  EXPECT_EQ(pad.stickX[2], 1);
}

TEST_F(InputAdminTest, ButtonMapPovAndDirectionFlags) {
  open(1);
  zv_FakeJoystickData& joy = source.joysticks[0];
  // The index is the controller's button and the value the pad's. Raw button 3 now sets pad button
  // 7 and leaves pad button 3 clear, while button 31 keeps its default place.
  input.buttonMap[0][3] = 7;
  input.buttonMap[0][4] = 32;  // outside the pad's buttons: ignored
  input.buttonMap[0][5] = -1;
  joy.state.buttons[3] = 0x80;
  joy.state.buttons[4] = 0x80;
  joy.state.buttons[5] = 0x80;
  joy.state.buttons[31] = 0x80;
  // Two hats report different directions, and the pad takes the first one.
  joy.state.pov[0] = 22500;
  joy.state.pov[1] = 9000;
  // The flags compare the scaled value with the threshold of 500. Raw -549 gives 349 * 1000 / 700
  // = 498.57, cut to 498, so it stays just short of up.
  source.pushAxis(0, 0, 550);   // stick 0 X 500: right (>= 500)
  source.pushAxis(0, 1, -549);  // stick 0 Y -498: not up
  ASSERT_EQ(input.pollJoysticks(), S_OK);
  zvut_PadStatus pad = input.getPadStatus();
  EXPECT_EQ(pad.buttons[7], 1);
  EXPECT_EQ(pad.buttons[3], 0);
  EXPECT_EQ(pad.buttons[4], 0);
  EXPECT_EQ(pad.buttons[5], 0);
  EXPECT_EQ(pad.buttons[31], 1);
  EXPECT_EQ(pad.pov, 22500);
  EXPECT_EQ(pad.right, 1);
  EXPECT_EQ(pad.left, 0);
  EXPECT_EQ(pad.up, 0);
  EXPECT_EQ(pad.down, 0);

  source.pushAxis(0, 1, -900);
  joy.state.buttons[3] = 0;
  ASSERT_EQ(input.pollJoysticks(), S_OK);
  pad = input.getPadStatus();
  EXPECT_EQ(pad.up, 1);
  EXPECT_EQ(pad.buttons[7], 0);
}

TEST_F(InputAdminTest, AFailedControllerIsClearedAndLaterOnesWait) {
  open(2);
  source.pushAxis(0, 0, 900);
  // Sets the hat to direction 0 so that the later -1 proves a reset.
  source.joysticks[0].state.pov[0] = 0;
  ASSERT_EQ(input.pollJoysticks(), S_OK);
  ASSERT_EQ(input.getPadStatus().stickX[0], 1000);
  const int laterPolls = source.joysticks[1].polls;

  source.joysticks[0].pollFails = true;
  EXPECT_EQ(input.pollJoysticks(), E_FAIL);
  EXPECT_EQ(input.pollAll(), E_FAIL);
  zvut_PadStatus pad = input.getPadStatus();
  EXPECT_EQ(pad.stickX[0], 0);
  EXPECT_EQ(pad.pov, -1);
  // Polling stops at the first controller that fails, so neither pollJoysticks nor pollAll reached
  // the second one.
  EXPECT_EQ(source.joysticks[1].polls, laterPolls);

  // Losing the focus is a failed poll too; it comes back with the focus.
  source.joysticks[0].pollFails = false;
  source.focused = false;
  EXPECT_EQ(input.pollJoysticks(), E_FAIL);
  source.focused = true;
  EXPECT_EQ(input.pollJoysticks(), S_OK);
  EXPECT_EQ(source.joysticks[1].polls, laterPolls + 1);
}

TEST_F(InputAdminTest, InitOpensControllersUpToTheLimit) {
  source.joysticks.resize(4);
  // A controller that cannot be created takes no place under the limit of 2, so controllers 0 and
  // 2 are opened and 3 is left alone.
  source.joysticks[1].creatable = false;  // skipped
  source.joysticks[2].rangeFailsAt = 2;   // the range walk stops there
  source.joystickLimit = 2;
  ASSERT_EQ(input.init(source.window), S_OK);
  EXPECT_EQ(input.joyCount, 2);
  EXPECT_EQ(input.joyLimit, 2);
  EXPECT_EQ(source.joysticks[0].rangesSet, 6);
  EXPECT_EQ(source.joysticks[0].rangeMin, -1000);
  EXPECT_EQ(source.joysticks[0].rangeMax, 1000);
  EXPECT_TRUE(source.joysticks[0].absolute);
  EXPECT_TRUE(source.joysticks[0].acquired);
  // Two ranges were set before the third failed. That is no reason to drop the controller: it is
  // still acquired and counted.
  EXPECT_EQ(source.joysticks[2].rangesSet, 2);
  EXPECT_TRUE(source.joysticks[2].acquired);
  EXPECT_EQ(source.joysticks[3].polls, 0);
  EXPECT_FALSE(source.joysticks[3].acquired);

  // With a controller, pad 0 is the controller's, not the keyboard's.
  source.setKey(DIK_UP, true);
  ASSERT_EQ(input.pollAll(), S_OK);
  EXPECT_EQ(input.getPadStatus().up, 0);

  input.release();
  // A second release must do no harm, since TearDown calls it once more.
  input.release();
  EXPECT_TRUE(source.joysticks[0].released);
  EXPECT_TRUE(source.joysticks[2].released);
  EXPECT_EQ(input.joyCount, 0);
  EXPECT_EQ(input.pollAll(), E_FAIL);
}

TEST_F(InputAdminTest, AbsoluteModeMattersOnlyForTheFirstController) {
  source.joysticks.resize(2);
  source.joysticks[1].absoluteModeFails = true;
  EXPECT_EQ(input.init(source.window), S_OK);
  EXPECT_EQ(input.joyCount, 2);

  source.joysticks[0].absoluteModeFails = true;
  EXPECT_EQ(input.init(source.window), E_FAIL);
  // The first controller is already counted when its mode fails, and init goes no further. After
  // such a failure release is still needed to give the devices back.
  EXPECT_EQ(input.joyCount, 1);
  input.release();
  EXPECT_TRUE(source.joysticks[0].released);
  EXPECT_TRUE(source.joysticks[1].released);
}

}  // namespace
