// A 3D view inside a top-level window on the test display, and xdotool.
#ifndef ZV_TESTS_WINDOW_VIEW_TEST_UTIL_H
#define ZV_TESTS_WINDOW_VIEW_TEST_UTIL_H

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "fltk_test_util.h"
#include "start_program.h"
#include "render/zv_GL.h"
#include "scene/zv_Scene.h"
#include "window/zv_Window.h"

namespace zvtest {

// Records its hooks by name.
class HookView : public zv_Window {
public:
  using zv_Window::zv_Window;
  void preInit() override { calls.push_back("preInit"); }
  void postInit() override { calls.push_back("postInit"); }
  void preDraw() override { calls.push_back("preDraw"); }
  void postDraw() override {
    calls.push_back("postDraw");
    fogOn = glIsEnabled(GL_FOG) == GL_TRUE;
    ++frames;
  }
  std::vector<std::string> calls;
  int frames = 0;
  bool fogOn = false;  // in the last frame
};

// The view at (20, 30), 160 x 120, in a 240 x 180 window at (1000, 800) on
// the screen, away from where other tests open their windows: its pixel
// (0, 0) is the screen's (1020, 830). Shows the scene, whose background is
// (0.3, 0.6, 0.8).
struct ViewFixture {
  static constexpr int kLeft = 1000;
  static constexpr int kTop = 800;
  static constexpr int kScreenX = kLeft + 20;
  static constexpr int kScreenY = kTop + 30;
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  ViewFixture()
      : top(kLeft, kTop, 240, 180, "zv view test"),
        view(20, 30, kWidth, kHeight, "ZV Window") {
    top.end();
    scene.setBGColor(0.3f, 0.6f, 0.8f);
    view.setScene(&scene);
  }
  ~ViewFixture() {
    top.hide();
    Fl::check();
  }
  // Shows the window and waits for the first frame.
  bool show() {
    top.show();
    return pumpUntil([&] { return view.getDrawStatus(); });
  }
  // Requests a frame and waits for it.
  bool nextFrame() {
    const int before = view.frames;
    view.redraw();
    return pumpUntil([&] { return view.frames > before; });
  }

  zv_Scene scene;
  Fl_Window top;
  HookView view;
};

// Runs xdotool with these arguments; true when it succeeded.
inline bool xdo(const std::string& args) {
  return zvtest::runCommand("xdotool " + args + " >/dev/null 2>&1") == 0;
}

// Moves the pointer to the screen's pixel (x, y) and waits until FLTK has
// the motion.
inline bool pointerToScreen(int x, int y) {
  if (!xdo("mousemove " + std::to_string(x) + " " + std::to_string(y))) return false;
  return pumpUntil([&] { return Fl::event_x_root() == x && Fl::event_y_root() == y; }, 100);
}

// The same for the fixture view's pixel (x, y).
inline bool pointerTo(int x, int y) {
  return pointerToScreen(ViewFixture::kScreenX + x, ViewFixture::kScreenY + y);
}

}  // namespace zvtest

#endif
