// The per-frame cost of the 3D view's polled input, next to the cost of a
// drawn frame, in a 960 x 544 view on the display (Xvfb or a real one;
// without a display every benchmark is skipped with a message).
//   PollFrame       the queries a framework frame makes: the previous and the
//                   current state of 255 keys, 32 special keys and 3 buttons,
//                   then 8 inside-only queries and the pointer position, after
//                   a round of event handling (one new snapshot). Every 16th
//                   frame the same queries are also answered by FLTK's
//                   immediate calls (one XQueryKeymap per key, one pointer
//                   query per inside test): perkey_us is their time per
//                   frame, x_perkey their time over the view's; queries is
//                   the view's server queries per frame.
//   FrameWithPoll   one drawn frame of an empty scene (redraw request, event
//                   handling, draw, glFinish, buffer swap, until the server
//                   has the image) followed by the polling above; poll_us is
//                   the polling's time and poll_share its part of the whole.
// The view asks the X server twice per frame whatever the number of queries
// (queries = 2), so its polling does not grow with the keys read, while the
// per-key calls pay one round trip for each of the 600 queries. A frame that
// finds a key it reads down asks once more, for the focus; here none is held.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <FL/x.H>
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/zv_PlatformPoll.h"
#include "scene/zv_Scene.h"
#include "window/zv_Window.h"
#include "bench_display.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 544;

class CountingView : public zv_Window {
public:
  using zv_Window::zv_Window;
  void postDraw() override {
    glFinish();
    ++frames;
  }
  int frames = 0;
};

struct Fixture {
  Fixture() : top(kWidth, kHeight, "zv window bench"), view(0, 0, kWidth, kHeight, "ZV Window") {
    top.end();
    scene.setBGColor(0.3f, 0.6f, 0.8f);
    view.setScene(&scene);
    top.show();
    for (int i = 0; i < 300 && !view.getDrawStatus(); ++i) Fl::wait(0.01);
  }
  zv_Scene scene;
  Fl_Window top;
  CountingView view;
};

// Shown once; null without a display.
Fixture* fixture() {
  static Fixture* f = zv_BenchHasDisplay() ? new Fixture() : nullptr;
  return f;
}

// The polling of one framework frame through the view; returns the number of
// queries, so that nothing is optimised away.
int pollThroughView(zv_Window& view) {
  int down = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int key = 0; key < 255; ++key) down += view.getKeyStatus(static_cast<char>(key), false);
    for (int code = 0; code < 32; ++code) down += view.getSpecialKeyStatus(code, false);
    for (int button = 0; button < 3; ++button) down += view.getMouseButton(button, false);
  }
  for (int i = 0; i < 8; ++i) down += view.isMouseInside();
  int x = 0, y = 0;
  view.getMousePosition(&x, &y, true);
  return down + x + y;
}

// The same queries answered by FLTK's immediate calls.
int pollPerKey() {
  static const int kSpecial[] = {FL_Shift_R, FL_Shift_L, FL_Control_R, FL_Control_L, FL_Alt_R,
                                 FL_Alt_L, FL_Enter, FL_BackSpace, FL_Delete, FL_Caps_Lock,
                                 FL_Tab, FL_Page_Up, FL_Page_Down, FL_Home, FL_End, FL_Insert,
                                 FL_Left, FL_Right, FL_Up, FL_Down};
  int down = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int key = 0; key < 255; ++key) down += Fl::get_key(key) != 0;
    for (int code : kSpecial) down += Fl::get_key(code) != 0;
    for (int f = 1; f <= 12; ++f) down += Fl::get_key(FL_F + f) != 0;
    for (int button = 0; button < 3; ++button) {
      down += (Fl::event_state() & (FL_BUTTON1 << button)) != 0;
    }
  }
  int x = 0, y = 0;
  for (int i = 0; i < 9; ++i) {
    Fl::get_mouse(x, y);
    down += x > 0;
  }
  return down;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PollFrame(benchmark::State& state) {
  Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("no display");
    return;
  }
  double view = 0;
  double perKey = 0;
  long perKeyFrames = 0;
  long frame = 0;
  const zv_PollCounts before = zv_GetPollCounts();
  for (auto _ : state) {
    Fl::check();  // the frame's round of event handling
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(pollThroughView(f->view));
    const double t = secondsSince(start);
    view += t;
    state.SetIterationTime(t);
    // The per-key calls cost some hundred times more: every 16th frame is
    // enough for their mean and keeps the run short.
    if (frame++ % 16 == 0) {
      const Clock::time_point startPerKey = Clock::now();
      benchmark::DoNotOptimize(pollPerKey());
      perKey += secondsSince(startPerKey);
      ++perKeyFrames;
    }
  }
  const zv_PollCounts after = zv_GetPollCounts();
  const double frames = static_cast<double>(state.iterations());
  const double perKeyMean = perKeyFrames > 0 ? perKey / static_cast<double>(perKeyFrames) : 0;
  state.counters["perkey_us"] = benchmark::Counter(perKeyMean * 1e6);
  state.counters["x_perkey"] = benchmark::Counter(view > 0 ? perKeyMean * frames / view : 0);
  state.counters["queries"] = benchmark::Counter(
      static_cast<double>(after.keymapQueries - before.keymapQueries +
                          after.pointerQueries - before.pointerQueries +
                          after.focusQueries - before.focusQueries) / frames);
}

// One drawn frame plus its polling.
void BM_FrameWithPoll(benchmark::State& state) {
  Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("no display");
    return;
  }
  double poll = 0;
  double total = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const int before = f->view.frames;
    f->view.drawWindow(true);
    for (int i = 0; i < 1000 && f->view.frames == before; ++i) Fl::check();
    // The server finishes the frame's image first, so that the polling's
    // round trips do not wait for it (it belongs to the frame).
    XSync(fl_display, False);
    const Clock::time_point startPoll = Clock::now();
    benchmark::DoNotOptimize(pollThroughView(f->view));
    poll += secondsSince(startPoll);
    const double frame = secondsSince(start);
    total += frame;
    state.SetIterationTime(frame);
  }
  state.counters["poll_us"] = benchmark::Counter(poll * 1e6 / state.iterations());
  state.counters["poll_share"] = benchmark::Counter(total > 0 ? poll / total : 0);
}

}  // namespace

BENCHMARK(BM_PollFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FrameWithPoll)->Unit(benchmark::kMicrosecond)->UseManualTime();
