/*
 * Acts as a second X program beside the one under test: it opens its own display connection, shows
 * a plain window and moves the input focus. X requests and window managers work asynchronously, so
 * each step that matters is followed by polling the server until the effect is seen or the time
 * runs out.
 */
#include "other_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "start_program.h"

namespace zvtest {

namespace {

Display* display(void* d) { return static_cast<Display*>(d); }

// Calls done every 10 ms until it is true, for at most five seconds.
template <typename Done>
bool waitFor(Done done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    usleep(10000);
  }
  // A last look after the final sleep.
  return done();
}

Window currentFocus(Display* d) {
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(d, &focus, &revertTo);
  return focus;
}

bool focusOn(Display* d, unsigned long window, bool underWindowManager) {
  // PointerRoot is a focus mode and not a window that could be activated, so it is set directly
  // even under a window manager.
  if (underWindowManager && window != OtherClient::kPointerRoot) {
    const std::string command =
        "xdotool windowactivate --sync " + std::to_string(window) + " >/dev/null 2>&1";
    if (runCommand(command) != 0) return false;
  } else {
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
  }
  // Success means that the server reports the focus on the window, not merely that the request was
  // sent.
  return waitFor([&] { return currentFocus(d) == window; });
}

}  // namespace

bool giveFocus(unsigned long window, bool underWindowManager) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const bool given = focusOn(d, window, underWindowManager);
  XCloseDisplay(d);
  return given;
}

OtherClient::OtherClient(int x, int y, int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  // Stored before the window is made, so the destructor closes the connection even when the window
  // never becomes viewable.
  m_display = d;
  const Window root = DefaultRootWindow(d);
  const Window w = XCreateSimpleWindow(d, root, x, y, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, 0,
                                       WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, w, "zv other client");
  // A window manager places it where it asks to be.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(d, w, &hints);
  XMapRaised(d, w);
  XSync(d, False);
  const bool viewable = waitFor([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
  });
  // Set only once the window is viewable, as X refuses the focus to a window that is not.
  if (viewable) m_window = w;
}

OtherClient::~OtherClient() {
  // A focus set here reverts to PointerRoot with the window.
  if (m_display) XCloseDisplay(display(m_display));
}

unsigned long OtherClient::root() const {
  return m_display ? DefaultRootWindow(display(m_display)) : 0;
}

bool OtherClient::focus(unsigned long window, bool underWindowManager) {
  return m_display && focusOn(display(m_display), window, underWindowManager);
}

bool OtherClient::centreOf(unsigned long window, int* x, int* y) {
  if (!m_display) return false;
  Display* d = display(m_display);
  XWindowAttributes a;
  Window child = 0;
  // The centre is taken in the window's own coordinates, then moved to the root's: a 200 x 100
  // window whose inside starts at (30, 40) gives (130, 90).
  return XGetWindowAttributes(d, window, &a) &&
         XTranslateCoordinates(d, window, DefaultRootWindow(d), a.width / 2, a.height / 2, x, y,
                               &child);
}

}  // namespace zvtest
