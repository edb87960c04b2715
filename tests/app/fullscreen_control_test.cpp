// Fullscreen switching of a real main window and view, with the display
// modes, the other top-level windows and the message box taken from a fake
// display, and then on a desktop with real display modes, with and without
// a window manager. Fullscreen covers the screen, so these run on private
// displays.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#undef None
#undef Bool
#undef Status
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fltk_test_util.h"
#include "private_display.h"
#include "platform/zv_FakeDisplay.h"
#include "window/zv_Window.h"
#include "app/zvut_FullscreenControl.h"

namespace {

// A widget's rectangle as "x,y,w,h", so that one check shows all four.
std::string rect(const Fl_Widget* w) {
  return std::to_string(w->x()) + "," + std::to_string(w->y()) + "," + std::to_string(w->w()) +
         "," + std::to_string(w->h());
}

// Where a window stands as the X server and its window manager say: the
// client's corner on the root, its size, its frame's rectangle (the
// client's own without a window manager) and its window manager state.
struct Place {
  int x = 0, y = 0, width = 0, height = 0;
  int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
  bool fullscreen = false, above = false;
  std::string text() const {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
           std::to_string(height) + " frame " + std::to_string(frameX) + "," +
           std::to_string(frameY) + "," + std::to_string(frameWidth) + "," +
           std::to_string(frameHeight) + (fullscreen ? " fullscreen" : "") +
           (above ? " above" : "");
  }
};

std::vector<std::string> stateOf(Window w) {
  std::vector<std::string> names;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, w, XInternAtom(fl_display, "_NET_WM_STATE", False), 0, 64,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data) {
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(fl_display, reinterpret_cast<Atom*>(data)[i]);
      names.push_back(name);
      XFree(name);
    }
    XFree(data);
  }
  return names;
}

Place placeOf(Fl_Window& window) {
  Place p;
  const Window w = fl_xid(&window);
  Window child = 0;
  XTranslateCoordinates(fl_display, w, RootWindow(fl_display, fl_screen), 0, 0, &p.x, &p.y,
                        &child);
  XWindowAttributes a;
  XGetWindowAttributes(fl_display, w, &a);
  p.width = a.width;
  p.height = a.height;
  // The frame: the client's ancestor that is a child of the root.
  Window frame = w, root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  while (XQueryTree(fl_display, frame, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    if (parent == root) break;
    frame = parent;
  }
  XGetWindowAttributes(fl_display, frame, &a);
  p.frameX = a.x;
  p.frameY = a.y;
  p.frameWidth = a.width;
  p.frameHeight = a.height;
  const std::vector<std::string> state = stateOf(w);
  p.fullscreen = std::count(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") > 0;
  p.above = std::count(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") > 0;
  return p;
}

// Shown, and under a window manager framed by it.
bool settled(Fl_Window& window) {
  if (!window.visible()) return false;
  if (!zvtest::underWindowManager()) return true;
  const Place p = placeOf(window);
  return p.frameWidth > p.width || p.frameHeight > p.height;
}

// A main window whose own record of its position can be made wrong, as
// FLTK's can be under a window manager for good: FLTK takes it from the
// reparenting, and no notice follows when the window manager then puts the
// window where it asked to be (seen: 0,0 for a window at 100,80).
class MainWindow : public Fl_Window {
public:
  using Fl_Window::Fl_Window;
  void misrecordPosition() {
    x(0);
    y(0);
  }
};

class FullscreenControlTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zvtest::hasDisplay());
    m_previous = zv_SetDisplaySource(&display);
    main = std::make_unique<MainWindow>(100, 80, 960, 544, "zv fullscreen test");
    view = new zv_Window(0, 0, 960, 544, "zv fullscreen view");
    main->end();
    main->show();
    ASSERT_TRUE(zvtest::pumpUntil([this] { return settled(*main); }, zvtest::kWindowManagerWaits));
    control.mainWindow = main.get();
    control.view = view;
    control.windowHandle = zv_GetWindowHandle(main.get());
  }
  void TearDown() override {
    main.reset();  // deletes the view with it
    Fl::check();
    zv_SetDisplaySource(m_previous);
  }

  void expectWindowMode() {
    EXPECT_FALSE(control.fullscreen);
    EXPECT_EQ(control.screenWidth, 0);
    EXPECT_EQ(control.screenHeight, 0);
    // The place and the size as the window manager's notices tell them, which
    // may come one after the other.
    EXPECT_TRUE(zvtest::pumpUntil([this] { return rect(main.get()) == "100,80,960,544"; },
                                  zvtest::kWindowManagerWaits))
        << rect(main.get());
    EXPECT_EQ(rect(view), "0,0,960,544");
  }

  zv_FakeDisplay display;
  std::unique_ptr<MainWindow> main;
  zv_Window* view = nullptr;
  zvut_FullscreenControl control;

private:
  zv_DisplaySource* m_previous = nullptr;
};

ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, TakesTheFirstFittingModeAndCentresTheView) {
  display.current = {1920, 1080, 32, 60};
  display.modes = {
      {800, 600, 32, 60},    // too small
      {1024, 768, 16, 60},   // another depth
      {1024, 768, 32, 75},   // another rate
      {1024, 768, 32, 60},   // the first that fits
      {1920, 1080, 32, 60},
  };
  ASSERT_TRUE(control.enter());
  EXPECT_TRUE(control.fullscreen);
  ASSERT_EQ(display.modesSet.size(), 1u);
  EXPECT_EQ(display.modesSet[0].width, 1024);
  EXPECT_EQ(display.modesSet[0].height, 768);
  EXPECT_EQ(display.modesSet[0].frequency, 60);
  EXPECT_EQ(control.screenWidth, 1024);
  EXPECT_EQ(control.screenHeight, 768);
  EXPECT_EQ(rect(main.get()), "0,0,1024,768");
  EXPECT_EQ(main->color(), FL_BLACK);
  EXPECT_EQ(rect(view), "32,112,960,544");
  // The handle is the window's current one, which is on top.
  EXPECT_EQ(control.windowHandle, zv_GetWindowHandle(main.get()));
  EXPECT_TRUE(display.topmost[control.windowHandle]);
  EXPECT_TRUE(display.messages.empty());

  control.leave();
  expectWindowMode();
  EXPECT_EQ(display.restores, 1);
  EXPECT_EQ(display.current.width, 1920);
  EXPECT_EQ(control.windowHandle, zv_GetWindowHandle(main.get()));
  EXPECT_FALSE(display.topmost[control.windowHandle]);
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, AScreenOfTheViewsSizeKeepsItsMode) {
  display.current = {960, 544, 32, 60};
  display.modes = {{1024, 768, 32, 60}};
  ASSERT_TRUE(control.enter());
  EXPECT_TRUE(display.modesSet.empty());
  EXPECT_EQ(control.screenWidth, 960);
  EXPECT_EQ(rect(main.get()), "0,0,960,544");
  EXPECT_EQ(rect(view), "0,0,960,544");
  EXPECT_TRUE(display.topmost[control.windowHandle]);
  control.leave();
  expectWindowMode();
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, AFailedSwitchShowsTheBoxAndKeepsWindowMode) {
  struct Case {
    const char* name;
    std::vector<zv_DisplayMode> modes;
    bool changeFails;
  };
  const Case cases[] = {
      {"no fitting mode", {{800, 600, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 24, 60}}, false},
      {"the change fails", {{1024, 768, 32, 60}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display.modes = c.modes;
    display.changeFails = c.changeFails;
    display.messages.clear();
    display.addWindow(7, {10, 20, 300, 200});
    EXPECT_FALSE(control.enter());
    expectWindowMode();
    EXPECT_TRUE(display.modesSet.empty());
    EXPECT_EQ(display.current.width, 1920);
    EXPECT_EQ(display.placementsSet, 1);  // the other window's placement restored
    display.windows.clear();
    display.placementsSet = 0;
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].caption, "フルスクリーン化失敗");
    EXPECT_EQ(display.messages[0].text,
              "この環境ではフルスクリーン化できませんでした。\n"
              "画面のプロパティを確認するか、ウィンドウモードでプレイしてください。");
    EXPECT_EQ(display.messages[0].owner, zv_GetWindowHandle(main.get()));
  }
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, EnteringTwiceOrLeavingInWindowModeDoesNothing) {
  control.leave();
  EXPECT_EQ(display.restores, 0);
  display.modes = {{1024, 768, 32, 60}};
  ASSERT_TRUE(control.enter());
  display.addWindow(5, {1, 2, 3, 4});
  ASSERT_TRUE(control.enter());
  EXPECT_EQ(display.modesSet.size(), 1u);
  control.leave();
  EXPECT_EQ(display.placementsSet, 0);  // window 5 came after the saving
  control.leave();
  EXPECT_EQ(display.restores, 1);
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, SavesAndRestoresAtMost128VisibleTitledWindows) {
  display.modes = {{1024, 768, 32, 60}};
  // Skipped: hidden, owned, untitled, the desktop.
  display.addWindow(1, {0, 0, 10, 10}).info.visible = false;
  display.addWindow(2, {0, 0, 10, 10}).info.owner = 9;
  display.addWindow(3, {0, 0, 10, 10}, "");
  display.addWindow(4, {0, 0, 10, 10}, "Program Manager", "Progman");
  for (int i = 0; i < 129; ++i) display.addWindow(100 + i, {i, 2 * i, 50 + i, 40});

  ASSERT_TRUE(control.enter());
  for (zv_FakeDisplay::FakeWindow& w : display.windows) w.placement = {-1, -1, 1, 1};
  control.leave();
  EXPECT_EQ(display.placementsSet, 128);
  for (const zv_FakeDisplay::FakeWindow& w : display.windows) {
    SCOPED_TRACE(w.handle);
    const int i = static_cast<int>(w.handle) - 100;
    if (i >= 0 && i < 128) {
      EXPECT_EQ(w.placement.x, i);
      EXPECT_EQ(w.placement.y, 2 * i);
      EXPECT_EQ(w.placement.width, 50 + i);
    } else {
      EXPECT_EQ(w.placement.x, -1);
    }
  }
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, OtherDisplayModeNumbersDoNothing) {
  EXPECT_EQ(control.changeDisplayMode(7, control.windowHandle, 960, 544), 1);
  EXPECT_EQ(control.changeDisplayMode(-1, control.windowHandle, 960, 544), 1);
  EXPECT_TRUE(display.topmost.empty());
  EXPECT_EQ(display.restores, 0);
  // Leaving (mode 1) restores even without a change before.
  EXPECT_EQ(control.changeDisplayMode(1, control.windowHandle, 0, 0), 1);
  EXPECT_EQ(display.restores, 1);
  EXPECT_FALSE(display.topmost[control.windowHandle]);
}

// A switch waits for the window manager's state however short the rounds
// of event handling are: here the window manager answers half a second
// late, and a timer ends every round within a millisecond.
ZV_PRIVATE_DISPLAY_TEST(FullscreenControlTest, ASwitchWaitsForTheWindowManagersState) {
  display.modes = {{1024, 768, 32, 60}};
  struct Ticker {
    Ticker() { Fl::add_timeout(0.001, tick, nullptr); }
    ~Ticker() { Fl::remove_timeout(tick, nullptr); }
    static void tick(void*) { Fl::repeat_timeout(0.001, tick, nullptr); }
  } ticker;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "entering" : "leaving");
    const pid_t manager = zvtest::windowManagerProcess();
    pid_t waker = 0;
    if (manager > 0) {
      ASSERT_EQ(kill(manager, SIGSTOP), 0);
      waker = fork();
      if (waker == 0) {
        usleep(500000);
        kill(manager, SIGCONT);
        _exit(0);
      }
    }
    if (on) {
      EXPECT_TRUE(control.enter());
    } else {
      control.leave();
    }
    EXPECT_EQ(main->fullscreen_active() != 0, on);
    if (waker > 0) waitpid(waker, nullptr, 0);
    if (waker < 0) kill(manager, SIGCONT);
  }
}

// Under a window manager only: without one FLTK places the window itself,
// and its record is right.
class FullscreenManagedTest : public FullscreenControlTest {};

// The display source has no placement of the main window, and FLTK's
// record of its position is wrong: leaving does not put it there.
ZV_PRIVATE_DISPLAY_TEST(FullscreenManagedTest, LeavingIgnoresAWrongRecordOfThePosition) {
  ASSERT_TRUE(zvtest::underWindowManager());
  for (const zv_DisplayMode& current : {zv_DisplayMode{960, 544, 32, 60}, display.current}) {
    SCOPED_TRACE(current.width == 960 ? "the mode kept" : "the mode changed");
    display.current = current;
    display.modes = {{1024, 768, 32, 60}};
    main->misrecordPosition();
    ASSERT_TRUE(control.enter());
    control.leave();
    expectWindowMode();
  }
}

TEST(FullscreenControl, SwitchesOnAPrivateDisplay) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenControlTest.*", 1280, 1024), 0);
}

TEST(FullscreenControl, SwitchesUnderAWindowManager) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenControlTest.*:FullscreenManagedTest.*", 1280,
                                        1024, {{}, true}),
            0);
}

// The system display source on a desktop whose screen is 800 x 600, with a
// 1280 x 1024 mode at 60 Hz to switch to (or none, in the failing case).
class FullscreenDesktopTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zvtest::hasDisplay());
    fl_open_display();
    other = std::make_unique<Fl_Window>(400, 300, 200, 150, "zv other window");
    other->end();
    main = std::make_unique<Fl_Window>(100, 80, 960, 544, "zv fullscreen test");
    view = new zv_Window(0, 0, 960, 544, "zv fullscreen view");
    main->end();
    other->show();
    main->show();
    ASSERT_TRUE(zvtest::pumpUntil([this] { return settled(*main) && settled(*other); },
                                  zvtest::kWindowManagerWaits));
    control.mainWindow = main.get();
    control.view = view;
    control.windowHandle = zv_GetWindowHandle(main.get());
    before = placeOf(*main);
    otherBefore = placeOf(*other);
    // The window system may have moved the window to fit the screen: FLTK
    // has it where the server says once it has been placed again.
    rectBefore = std::to_string(before.x) + "," + std::to_string(before.y) + ",960,544";
  }
  void TearDown() override {
    main.reset();
    other.reset();
    Fl::check();
  }

  // Returns once the window manager has handled every request made before
  // (the fullscreen state asked for or taken back): it handles them in
  // order, so a state asked for the other window shows only after them.
  bool windowManagerCaughtUp() {
    if (!zvtest::underWindowManager()) return true;
    const bool above = placeOf(*other).above;
    return zv_GetDisplaySource()->setTopmost(zv_GetWindowHandle(other.get()), !above) &&
           zvtest::pumpUntil([&] { return placeOf(*other).above != above; },
                             zvtest::kWindowManagerWaits);
  }
  static int screenWidth() {
    zv_DisplayMode m;
    zv_GetDisplaySource()->getCurrentMode(0, &m);
    return m.width;
  }

  std::unique_ptr<Fl_Window> other;
  std::unique_ptr<Fl_Window> main;
  zv_Window* view = nullptr;
  zvut_FullscreenControl control;
  Place before, otherBefore;
  std::string rectBefore;
};

ZV_PRIVATE_DISPLAY_TEST(FullscreenDesktopTest, LeavingGivesBackTheGeometryAndFrame) {
  ASSERT_EQ(screenWidth(), 800);
  ASSERT_TRUE(control.enter());
  EXPECT_EQ(screenWidth(), 1280);
  EXPECT_TRUE(zvtest::pumpUntil(
      [this] {
        return rect(main.get()) == "0,0,1280,1024" &&
               placeOf(*main).fullscreen == zvtest::underWindowManager();
      },
      zvtest::kWindowManagerWaits))
      << rect(main.get()) << " " << placeOf(*main).text();
  EXPECT_EQ(rect(view), "160,240,960,544");

  control.leave();
  EXPECT_EQ(screenWidth(), 800);
  EXPECT_TRUE(zvtest::pumpUntil([this] { return placeOf(*main).text() == before.text(); },
                                zvtest::kWindowManagerWaits))
      << placeOf(*main).text() << " before: " << before.text();
  EXPECT_TRUE(zvtest::pumpUntil([this] { return rect(main.get()) == rectBefore; }))
      << rect(main.get()) << " before: " << rectBefore;
  EXPECT_EQ(rect(view), "0,0,960,544");
  EXPECT_TRUE(zvtest::pumpUntil([this] { return placeOf(*other).text() == otherBefore.text(); },
                                zvtest::kWindowManagerWaits))
      << placeOf(*other).text() << " before: " << otherBefore.text();
}

ZV_PRIVATE_DISPLAY_TEST(FullscreenDesktopTest, AFailedSwitchLeavesTheWindowAsItWas) {
  ASSERT_EQ(screenWidth(), 800);
  const std::vector<std::string> labels =
      zvtest::catchModal([this] { EXPECT_FALSE(control.enter()); });
  EXPECT_FALSE(labels.empty());
  EXPECT_EQ(screenWidth(), 800);
  ASSERT_TRUE(windowManagerCaughtUp());
  EXPECT_EQ(placeOf(*main).text(), before.text());
  EXPECT_TRUE(zvtest::pumpUntil([this] { return rect(main.get()) == rectBefore; }))
      << rect(main.get()) << " before: " << rectBefore;
  EXPECT_EQ(rect(view), "0,0,960,544");
}

const zvtest::Desktop kSwitchable{{"800x600_60", "1280x1024_60"}, false};
const zvtest::Desktop kSwitchableManaged{{"800x600_60", "1280x1024_60"}, true};
// Only the server's own mode beside the screen's: 1280 x 1024 at 0 Hz.
const zvtest::Desktop kUnfit{{"800x600_60"}, false};
const zvtest::Desktop kUnfitManaged{{"800x600_60"}, true};

TEST(FullscreenControl, EntersAndLeavesOnADesktop) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenDesktopTest.Leaving*", 1280, 1024,
                                        kSwitchable), 0);
}

TEST(FullscreenControl, EntersAndLeavesUnderAWindowManager) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenDesktopTest.Leaving*", 1280, 1024,
                                        kSwitchableManaged), 0);
}

TEST(FullscreenControl, FailsWithoutAFittingModeOnADesktop) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenDesktopTest.AFailed*", 1280, 1024, kUnfit), 0);
}

TEST(FullscreenControl, FailsWithoutAFittingModeUnderAWindowManager) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("FullscreenDesktopTest.AFailed*", 1280, 1024,
                                        kUnfitManaged), 0);
}

TEST(FullscreenControl, EnterWithoutWindowsRefuses) {
  zvut_FullscreenControl control;
  EXPECT_FALSE(control.enter());
  EXPECT_FALSE(control.fullscreen);
  control.leave();
}

}  // namespace
