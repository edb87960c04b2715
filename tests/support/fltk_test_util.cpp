/*
 * Lets tests run real FLTK windows without a user. Waiting is done by pumping the event loop
 * against a deadline, rendering hooks a callback into a window's draw(), and modal dialogs are
 * closed by a timer that fires inside the dialog's own event loop.
 */
#include "fltk_test_util.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <FL/x.H>

#include <chrono>

namespace zvtest {

bool hasDisplay() {
  // Once FLTK has its connection there is nothing to probe; otherwise a short-lived connection
  // answers without opening FLTK's own.
  if (fl_display) return true;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

bool pumpUntil(const std::function<bool()>& done, int maxWaits) {
  // A wait ends early when an event comes: the cap is a time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * maxWaits);
  while (!done() && std::chrono::steady_clock::now() < until) Fl::wait(0.01);
  // Asked once more, so a condition met during the last wait still counts.
  return done();
}

Fl_Window* findWindow(const std::string& label) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (w->label() && label == w->label()) return w;
  }
  return nullptr;
}

namespace {

struct ModalCatch {
  std::vector<std::string> labels;
  bool caught = false;
  int polls = 0;
};

void pollModal(void* data) {
  auto* state = static_cast<ModalCatch*>(data);
  Fl_Window* modal = Fl::modal();
  if (modal && modal->shown()) {
    for (int i = 0; i < modal->children(); ++i) {
      const char* label = modal->child(i)->label();
      if (label) state->labels.push_back(label);
    }
    state->caught = true;
    // Hiding the dialog ends the loop that body() is blocked in. The labels are copied before
    // that, while the widgets still exist.
    modal->hide();
    return;
  }
  // Rearmed for up to 500 polls of 10 ms, about five seconds.
  if (++state->polls < 500) Fl::repeat_timeout(0.01, pollModal, data);
}

class CaptureWindow : public Fl_Gl_Window {
public:
  CaptureWindow(int w, int h, const std::function<void(int, int)>& fn, Pixels& out)
      : Fl_Gl_Window(w, h, "zv test"), m_fn(fn), m_out(out) {
    mode(FL_RGB | FL_ALPHA | FL_DOUBLE | FL_DEPTH);
  }
  bool drawn = false;

  void draw() override {
    glViewport(0, 0, w(), h());
    m_fn(w(), h());
    // Read here because FLTK swaps the buffers after draw(), and the back buffer is undefined from
    // then on.
    readBackBuffer(w(), h(), m_out);
    drawn = true;
  }

private:
  std::function<void(int, int)> m_fn;
  Pixels& m_out;
};

}  // namespace

void readBackBuffer(int width, int height, Pixels& out) {
  glFinish();
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
}

std::vector<std::string> catchModal(const std::function<void()>& body) {
  ModalCatch state;
  Fl::add_timeout(0.01, pollModal, &state);
  body();
  // A timer still pending would otherwise fire later with a pointer to this function's dead local
  // state.
  Fl::remove_timeout(pollModal, &state);
  return state.labels;
}

bool renderOffscreen(int width, int height, const std::function<void(int, int)>& draw,
                     Pixels& out) {
  CaptureWindow window(width, height, draw, out);
  // Closes the group that the constructor opened, so widgets made later don't become children of
  // this window.
  window.end();
  window.show();
  bool ok = pumpUntil([&] { return window.drawn; });
  window.hide();
  Fl::check();
  return ok;
}

}  // namespace zvtest
