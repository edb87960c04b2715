// The application object with its real windows. Its tests hold keys and go
// fullscreen, so they run on a private 960 x 544 display; pacing runs on a
// fake clock.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "fltk_test_util.h"
#include "other_client.h"
#include "private_display.h"
#include "start_program.h"
#include "base/zv_ExeDirectory.h"
#include "platform/zv_FakeInput.h"
#include "platform/zv_PlatformClock.h"
#include "platform/zv_PlatformDisplay.h"
#include "platform/zv_PlatformKeys.h"
#include "base/zv_PresetMaterial.h"
#include "image/zv_Image.h"
#include "image/zv_Texture.h"
#include "window/zv_Window.h"
#include "app/zvut_Application.h"

namespace {

// A widget's rectangle as "x,y,w,h", so that one check shows all four.
std::string rect(const Fl_Widget* w) {
  return std::to_string(w->x()) + "," + std::to_string(w->y()) + "," + std::to_string(w->w()) +
         "," + std::to_string(w->h());
}

bool xdotool(const std::string& args) { return zvtest::runCommand("xdotool " + args) == 0; }

// Lets go of whatever a test pressed, whatever happens.
struct KeysUp {
  ~KeysUp() { xdotool("keyup j keyup Return keyup Alt_L"); }
};

class ApplicationTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zvtest::hasDisplay());
    m_previousClock = zv_SetClockSource(&clock);
    app = std::make_unique<zvut_Application>();
  }
  void TearDown() override {
    app.reset();
    Fl::check();
    zv_SetInputSource(nullptr);
    zv_SetClockSource(m_previousClock);
  }

  // The demo's start: both windows 960 x 544, then shown.
  void openAt(int x, int y) {
    app->mainWindow->resize(x, y, 960, 544);
    app->view->resizeWindow(0, 0, 960, 544);
    app->open();
    ASSERT_TRUE(zvtest::pumpUntil([this] { return app->mainWindow->visible() != 0; }));
  }
  void expectMainWindowAt(int x, int y) {
    EXPECT_TRUE(zvtest::pumpUntil([&] { return app->mainWindow->x() == x; }));
    EXPECT_EQ(rect(app->mainWindow), std::to_string(x) + "," + std::to_string(y) + ",960,544");
    EXPECT_EQ(rect(app->view), "0,0,960,544");
  }

  zv_FakeClock clock{1000};
  std::unique_ptr<zvut_Application> app;

private:
  zv_ClockSource* m_previousClock = nullptr;
};

TEST(Application, RunsOnAPrivateDisplay) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("ApplicationTest.*", 960, 544), 0);
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, BuildsHiddenWindowsAndTheScene) {
  ASSERT_NE(app->mainWindow, nullptr);
  EXPECT_STREQ(app->mainWindow->label(), "ZVUT Window");
  EXPECT_EQ(app->mainWindow->w(), 512);
  EXPECT_EQ(app->mainWindow->h(), 512);
  EXPECT_FALSE(app->mainWindow->shown());
  ASSERT_NE(app->view, nullptr);
  EXPECT_STREQ(app->view->label(), "ZV Window");
  EXPECT_EQ(app->view->parent(), app->mainWindow);
  EXPECT_EQ(rect(app->view), "0,0,512,512");

  EXPECT_EQ(app->targetFrameRate, 60);
  EXPECT_TRUE(app->frameControl.skipMode);
  EXPECT_TRUE(app->frameControl.firstCall);
  EXPECT_FALSE(app->cameraControl);
  EXPECT_FALSE(app->directInputActive);
  EXPECT_EQ(app->axisGrid.num, 20);
  EXPECT_EQ(zv_GetTimerPeriodDepth(), 1);
  EXPECT_EQ(zv_GetCurrentDirectory(), zv_GetExeDirectory());

  EXPECT_TRUE(app->scene.getBlendMode());
  EXPECT_EQ(app->scene.getCamera(), &app->cameraModel);
  EXPECT_TRUE(app->scene.getLightList().contains(&app->lightModel));
  EXPECT_FALSE(app->scene.getModelList().contains(&app->lightModel));
  EXPECT_EQ(app->lightModel.getShape(), &app->light);
  EXPECT_EQ(app->light.getLightType(), 0);
  zv_Material lightMaterial = zv_PresetMaterial36;  // filled by the constructor
  lightMaterial.setAmbient(1.0f, 1.0f, 1.0f);
  lightMaterial.setDiffuse(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(*app->lightModel.getMaterial(), lightMaterial);
  const double third = 1 / std::sqrt(3.0);
  EXPECT_EQ(app->lightModel.getPosition(), zv_Vector(0, 0, 0));
  EXPECT_NEAR(app->lightModel.getVec().x, -third, 1e-12);
  EXPECT_NEAR(app->lightModel.getVec().y, -third, 1e-12);
  EXPECT_NEAR(app->lightModel.getVec().z, -third, 1e-12);

  EXPECT_EQ(app->cameraModel.getShape(), nullptr);
  EXPECT_EQ(app->cameraModel.getPosition(), zv_Vector(0, 0, 100));
  EXPECT_EQ(app->cameraModel.getVec(), zv_Vector(0, 0, -1));
  EXPECT_EQ(app->cameraModel.getUpvec(), zv_Vector(0, 1, 0));
  ASSERT_NE(app->cameraController, nullptr);
  EXPECT_EQ(app->cameraController->view, app->view);
  EXPECT_EQ(app->cameraController->camera, &app->cameraModel);
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, OpensTitledAt960x544AndReadsEdgesOfAHeldKey) {
  KeysUp keysUp;
  openAt(0, 0);
  const zv_WindowHandle handle = zv_GetWindowHandle(app->mainWindow);
  zv_TopWindowInfo info;
  ASSERT_TRUE(zv_GetDisplaySource()->getWindowInfo(handle, &info));
  EXPECT_EQ(info.title, "ZVUT Window");
  zv_WindowPlacement placement;
  ASSERT_TRUE(zv_GetDisplaySource()->getPlacement(handle, &placement));
  EXPECT_EQ(placement.width, 960);
  EXPECT_EQ(placement.height, 544);
  EXPECT_TRUE(app->directInputActive);  // the system devices open on it

  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->getKeyState('j'), 0);
  ASSERT_TRUE(xdotool("keydown j"));
  const int held[] = {2, 3, 3, 3};
  for (int edge : held) {
    ASSERT_TRUE(app->update());
    EXPECT_EQ(app->getKeyState('j'), edge);
  }
  ASSERT_TRUE(xdotool("keyup j"));
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->getKeyState('j'), 1);
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->getKeyState('j'), 0);
  // Outside the tables.
  EXPECT_EQ(app->getSpecialKeyState(32), 0);
  EXPECT_EQ(app->getSpecialKeyState(-1), 0);
  EXPECT_EQ(app->getMouseButtonState(3), 0);
  EXPECT_EQ(app->getKeyState(static_cast<char>(255)), 0);
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, AltEnterTogglesFullscreen) {
  KeysUp keysUp;
  openAt(0, 0);
  ASSERT_TRUE(xdotool("keydown Alt_L"));
  ASSERT_TRUE(app->update());
  EXPECT_FALSE(app->fullscreenControl.fullscreen);

  ASSERT_TRUE(xdotool("keydown Return"));
  ASSERT_TRUE(app->update());
  ASSERT_TRUE(app->fullscreenControl.fullscreen);
  // The screen already has the view's size: the window covers it, the view
  // fills it.
  EXPECT_EQ(rect(app->mainWindow), "0,0,960,544");
  EXPECT_EQ(rect(app->view), "0,0,960,544");
  EXPECT_EQ(app->fullscreenControl.screenWidth, 960);

  // Enter still held: no second toggle.
  ASSERT_TRUE(app->update());
  ASSERT_TRUE(app->update());
  EXPECT_TRUE(app->fullscreenControl.fullscreen);

  ASSERT_TRUE(xdotool("keyup Return"));
  ASSERT_TRUE(app->update());
  ASSERT_TRUE(xdotool("keydown Return"));
  ASSERT_TRUE(app->update());
  EXPECT_FALSE(app->fullscreenControl.fullscreen);
  expectMainWindowAt(0, 0);
}

// On a screen larger than the view, whose current mode is the first that
// fits: the window covers the screen and the view sits centred.
class ApplicationOnLargerScreenTest : public ApplicationTest {};

TEST(Application, SwitchesOnALargerPrivateDisplay) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("ApplicationOnLargerScreenTest.*", 1024, 768), 0);
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationOnLargerScreenTest, AltEnterCentresTheView) {
  KeysUp keysUp;
  openAt(40, 30);
  ASSERT_TRUE(xdotool("keydown Alt_L keydown Return"));
  ASSERT_TRUE(app->update());
  ASSERT_TRUE(app->fullscreenControl.fullscreen);
  EXPECT_EQ(rect(app->mainWindow), "0,0,1024,768");
  EXPECT_EQ(rect(app->view), "32,112,960,544");
  ASSERT_TRUE(xdotool("keyup Return"));
  ASSERT_TRUE(app->update());
  ASSERT_TRUE(xdotool("keydown Return"));
  ASSERT_TRUE(app->update());
  EXPECT_FALSE(app->fullscreenControl.fullscreen);
  expectMainWindowAt(40, 30);
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationOnLargerScreenTest, LosingTheFocusLeavesFullscreen) {
  openAt(40, 30);
  Fl_Window other(10, 10, 60, 40, "zv other window");
  other.end();
  other.show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return other.visible() != 0; }));
  ASSERT_TRUE(app->fullscreenControl.enter());

  // FLTK shows the window anew: no focus for a while is no loss.
  Fl::focus(nullptr);
  ASSERT_TRUE(app->update());
  EXPECT_TRUE(app->fullscreenControl.fullscreen);
  // The view inside the main window holding the focus counts as the window.
  Fl::focus(app->view);
  ASSERT_TRUE(app->update());
  EXPECT_TRUE(app->fullscreenControl.fullscreen);
  // Another window takes it.
  Fl::focus(&other);
  ASSERT_TRUE(app->update());
  EXPECT_FALSE(app->fullscreenControl.fullscreen);
  expectMainWindowAt(40, 30);
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, PadsFollowTheInputWhileTheWindowIsShown) {
  zv_FakeInputSource input;
  zv_SetInputSource(&input);
  app->mainWindow->show();  // the fake takes only the window's own handle
  input.window = zv_GetWindowHandle(app->mainWindow);
  openAt(0, 0);
  ASSERT_TRUE(app->directInputActive);

  input.setKey(DIK_UP, true);
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->padStatus.up, 1);
  EXPECT_EQ(app->padStatus.stickY[0], -1000);
  EXPECT_EQ(app->prevPadStatus.up, 0);
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->prevPadStatus.up, 1);

  // Hidden, a step only waits for events: no poll.
  Fl_Window other(10, 10, 60, 40, "zv other window");
  other.end();
  other.show();
  app->mainWindow->hide();
  const int reads = input.keyboardReads;
  input.setKey(DIK_UP, false);
  Fl::add_timeout(0.02, [](void*) {}, nullptr);  // something to wait for
  ASSERT_TRUE(app->update());
  EXPECT_EQ(input.keyboardReads, reads);
  EXPECT_EQ(app->padStatus.up, 1);

  // With no window left, the step ends the program.
  other.hide();
  EXPECT_FALSE(app->update());
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, RunsWithoutInputDevices) {
  zv_FakeInputSource input;
  input.window = 12345;  // not the main window: every device refuses
  zv_SetInputSource(&input);
  openAt(0, 0);
  EXPECT_FALSE(app->directInputActive);
  input.setKey(DIK_UP, true);
  ASSERT_TRUE(app->update());
  EXPECT_EQ(input.keyboardReads, 0);
  EXPECT_EQ(app->padStatus.up, 0);
  EXPECT_EQ(app->padStatus.pov, -1);
  // The camera control reads the view, not the devices.
  app->cameraControl = true;
  Fl::e_dy = -1;
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->cameraModel.getPosition(), zv_Vector(0, 0, 95));
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, PacesAtSixtyOrDrawsEveryStepAtZero) {
  openAt(0, 0);
  ASSERT_TRUE(app->update());  // the first call starts the clock
  EXPECT_TRUE(app->frameControl.drawFlag);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->update());
  EXPECT_EQ(app->frameControl.frameCount, 4u);
  EXPECT_EQ(clock.now(), 1000u + 67);  // frame 4 due at 66 ms, released at 67
  EXPECT_TRUE(zvtest::pumpUntil([this] { return app->view->getDrawStatus(); }));

  app->targetFrameRate = 0;
  clock.clearSleepCount();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(app->update());
  EXPECT_EQ(clock.getSleepCount(), 0);
  EXPECT_EQ(app->frameControl.frameCount, 4u);
}

// A texture in the default mode modulates the lit colour of the default
// material under the application's light: an image of (40, 200, 80) shows
// as (15, 73, 29); in replace mode as itself.
ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, DefaultTextureModeModulatesTheDefaultMaterial) {
  zv_Image image;
  ASSERT_TRUE(image.newImage(8, 8, true));
  image.fillColor(40, 200, 80, 255);
  zv_RectTexture texture(&image);
  texture.setTextureSize(40, 40);
  zv_Model model(&texture);
  app->scene.addModel(&model);
  openAt(0, 0);
  struct Case {
    int mode;
    int r, g, b;
  };
  const Case cases[] = {{ZV_TEXTURE_MODULATE, 15, 73, 29}, {ZV_TEXTURE_REPLACE, 40, 200, 80}};
  ASSERT_EQ(texture.getTextureMode(), ZV_TEXTURE_MODULATE);
  for (const Case& c : cases) {
    texture.setTextureMode(c.mode);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->update());
    zv_Image shot;
    ASSERT_TRUE(app->view->snapImage(&shot, 1));
    const int x = shot.getWidth() / 2, y = shot.getHeight() / 2;
    EXPECT_NEAR(shot.getR(x, y), c.r, 1) << "mode " << c.mode;
    EXPECT_NEAR(shot.getG(x, y), c.g, 1) << "mode " << c.mode;
    EXPECT_NEAR(shot.getB(x, y), c.b, 1) << "mode " << c.mode;
  }
}

ZV_PRIVATE_DISPLAY_TEST(ApplicationTest, ClosingTheMainWindowEndsTheLoop) {
  openAt(0, 0);
  ASSERT_TRUE(app->update());
  app->mainWindow->hide();
  EXPECT_FALSE(app->update());
}

// ---- keys belong to the program that has the focus ----

// The application at (0, 0) beside another program's window, on a screen
// whose one 60 Hz mode holds the view, so that Alt+Enter has a mode to take.
// Run on a bare server (the focus follows the pointer) and under a window
// manager.
class ApplicationFocusTest : public ApplicationTest {
protected:
  static constexpr int kUp = 18;  // the view's special-key code

  struct KeysUp {
    ~KeysUp() { xdotool("keyup j keyup Up keyup Return keyup Alt_L"); }
  };
  // Where the focus goes and where the pointer is.
  enum Focus { kFollowsPointer, kNothing, kRoot, kMainWindow, kViewWindow, kOtherWindow };
  enum Spot { kInView, kOnOther, kOnScreen };

  void SetUp() override {
    ApplicationTest::SetUp();
    openAt(0, 0);
    other = std::make_unique<zvtest::OtherClient>(1000, 600, 200, 150);
    ASSERT_TRUE(other->ok());
    ASSERT_TRUE(app->directInputActive);  // the system devices
  }
  void TearDown() override {
    other.reset();
    ApplicationTest::TearDown();
  }

  // Moves the focus and the pointer, then runs a step, whose round of event
  // handling takes in what FLTK and the window manager made of the change.
  void moveTo(Focus focus, Spot spot) {
    const unsigned long windows[] = {zvtest::OtherClient::kPointerRoot, 0, other->root(),
                                     zv_GetWindowHandle(app->mainWindow),
                                     zv_GetWindowHandle(app->view), other->window()};
    ASSERT_TRUE(other->focus(windows[focus], zvtest::underWindowManager())) << focus;
    const unsigned long under = spot == kInView    ? zv_GetWindowHandle(app->view)
                                : spot == kOnOther ? other->window()
                                                   : 0;
    int x = 1150, y = 200;  // nothing there but the screen
    if (under) {
      ASSERT_TRUE(other->centreOf(under, &x, &y));
    }
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)));
    ASSERT_TRUE(app->update());
  }

  std::unique_ptr<zvtest::OtherClient> other;
};

TEST(Application, KeysFollowTheFocusOnABarePrivateDisplay) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("ApplicationFocusTest.*", 1280, 1024,
                                        zvtest::Desktop{{"1280x1024_60"}, false}),
            0);
}

TEST(Application, KeysFollowTheFocusUnderAWindowManager) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("ApplicationFocusTest.*", 1280, 1024,
                                        zvtest::Desktop{{"1280x1024_60"}, true}),
            0);
}

// Held keys reach the view's queries and the pads only while the X input
// focus is in the program; where it follows the pointer, while the pointer
// is in one of the program's windows.
ZV_PRIVATE_DISPLAY_TEST(ApplicationFocusTest, HeldKeysReachTheViewAndThePadsOnlyWithTheFocus) {
  struct Case {
    const char* what;
    Focus focus;
    Spot pointer;
    bool bareOnly;  // a window manager keeps the focus on a window
    bool ours;
  };
  const Case cases[] = {
      {"following the pointer into the view", kFollowsPointer, kInView, true, true},
      {"following the pointer onto the other window", kFollowsPointer, kOnOther, true, false},
      {"following the pointer onto the bare screen", kFollowsPointer, kOnScreen, true, false},
      {"on the root, the pointer in the view", kRoot, kInView, true, true},
      {"on the root, the pointer on the other window", kRoot, kOnOther, true, false},
      {"on nothing, the pointer in the view", kNothing, kInView, true, false},
      {"on the view's own window", kViewWindow, kOnOther, true, true},
      {"on the other window, the pointer in the view", kOtherWindow, kInView, false, false},
      {"on the main window, the pointer on the other window", kMainWindow, kOnOther, false, true},
      {"on the other window again", kOtherWindow, kOnOther, false, false},
      {"on the main window again, the pointer in the view", kMainWindow, kInView, false, true},
  };
  KeysUp keysUp;
  ASSERT_TRUE(xdotool("keydown j keydown Up"));
  for (const Case& c : cases) {
    if (c.bareOnly && zvtest::underWindowManager()) continue;
    SCOPED_TRACE(std::string("the focus ") + c.what);
    moveTo(c.focus, c.pointer);
    ASSERT_TRUE(app->update());  // the edges settle
    EXPECT_EQ(app->view->getKeyStatus('j', false), c.ours);
    EXPECT_EQ(app->view->getSpecialKeyStatus(kUp, false), c.ours);
    EXPECT_EQ(app->getKeyState('j'), c.ours ? 3 : 0);
    // FLTK's focus follows the X focus only at times; given to the main
    // window here, the pads show what the X focus adds to their rule.
    Fl::focus(app->mainWindow);
    EXPECT_EQ(app->input.pollKeyboard(), c.ours ? S_OK : E_FAIL);
    EXPECT_EQ(app->input.pollMouse(), c.ours ? S_OK : E_FAIL);
    if (c.ours) {
      EXPECT_EQ(app->input.getPadStatus().up, 1);
    }
  }
}

// Keys pressed while another program has the focus, Alt+Enter among them,
// act on nothing; when the focus comes back, a key still held reads as
// pressed and one released meanwhile as up, and Alt+Enter works again. The
// other program takes the focus as a user gives it: activated under a window
// manager, under the pointer without one.
ZV_PRIVATE_DISPLAY_TEST(ApplicationFocusTest, KeysPressedElsewhereActOnNothing) {
  KeysUp keysUp;
  moveTo(kMainWindow, kInView);
  ASSERT_EQ(app->input.pollKeyboard(), S_OK);
  ASSERT_EQ(app->input.getPadStatus().up, 0);

  if (zvtest::underWindowManager()) {
    moveTo(kOtherWindow, kInView);
  } else {
    moveTo(kFollowsPointer, kOnOther);
  }
  ASSERT_TRUE(xdotool("keydown j keydown Up keydown Alt_L keydown Return"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(app->update());
    EXPECT_EQ(app->getKeyState('j'), 0);
    EXPECT_EQ(app->getSpecialKeyState(zvut_Application::kEnter), 0);
    EXPECT_FALSE(app->view->getSpecialKeyStatus(kUp, false));
    EXPECT_FALSE(app->fullscreenControl.fullscreen);
    EXPECT_EQ(app->input.getPadStatus().up, 0);
    EXPECT_EQ(app->input.pollKeyboard(), E_FAIL);
  }

  ASSERT_TRUE(xdotool("keyup Return"));
  moveTo(kMainWindow, kInView);
  EXPECT_EQ(app->getKeyState('j'), 2);
  EXPECT_EQ(app->getSpecialKeyState(zvut_Application::kEnter), 0);
  EXPECT_TRUE(app->view->getKeyStatus('j', false));
  EXPECT_TRUE(app->view->getSpecialKeyStatus(kUp, false));
  EXPECT_FALSE(app->view->getSpecialKeyStatus(zvut_Application::kEnter, false));
  EXPECT_FALSE(app->fullscreenControl.fullscreen);
  EXPECT_EQ(app->input.getPadStatus().up, 1);

  ASSERT_TRUE(xdotool("keyup j"));
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->getKeyState('j'), 1);
  ASSERT_TRUE(xdotool("keydown Return"));
  ASSERT_TRUE(app->update());
  EXPECT_EQ(app->getSpecialKeyState(zvut_Application::kEnter), 2);
  EXPECT_TRUE(app->fullscreenControl.fullscreen);
}

}  // namespace
