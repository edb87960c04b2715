// Helpers for tests that open FLTK windows on the test display (Xvfb in CI).
#ifndef ZV_TESTS_FLTK_TEST_UTIL_H
#define ZV_TESTS_FLTK_TEST_UTIL_H

#include <functional>
#include <string>
#include <vector>

class Fl_Window;

namespace zvtest {

// True when an X display can be opened.
bool hasDisplay();

// Pumps FLTK events (waits of up to 10 ms) until done() is true; gives up
// after maxWaits times 10 ms. Returns done().
bool pumpUntil(const std::function<bool()>& done, int maxWaits = 300);
// The cap for what a window manager does, which a loaded machine slows.
constexpr int kWindowManagerWaits = 1000;

// The shown top-level window with this label, or null.
Fl_Window* findWindow(const std::string& label);

// Runs body (which is expected to open a modal dialog such as fl_alert) and
// closes the first modal window that appears, returning the labels of its
// widgets. Empty when no modal window appeared.
std::vector<std::string> catchModal(const std::function<void()>& body);

// RGBA pixels read back from a GL framebuffer, row 0 at the bottom.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(y * width + x) * 4]; }
};

// Reads the current context's back buffer (width x height, row 0 at the
// bottom) into out, after glFinish().
void readBackBuffer(int width, int height, Pixels& out);

// Opens a width x height GL window (double buffer, RGBA, depth), calls draw
// inside its draw(), and reads the back buffer after glFinish(). False when
// the window never drew.
bool renderOffscreen(int width, int height, const std::function<void(int, int)>& draw,
                     Pixels& out);

}  // namespace zvtest

#endif
