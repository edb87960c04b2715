#include "platform/zv_PlatformPoll.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

struct PollState {
  PollState() { ForgetKeycodes(); }
  void ForgetKeycodes() {
    for (short& code : latin1) code = -1;
    for (short& code : function) code = -1;
  }

  bool keymapValid = false;
  bool pointerValid = false;
  bool focusValid = false;
  bool hooksInstalled = false;
  // The keycodes of the Latin-1 keysyms 0..255 and of the function keysyms
  // 0xff00..0xffff (every key the view asks for), -1 until looked up:
  // XKeysymToKeycode searches the whole keyboard mapping at every call.
  short latin1[256];
  short function[256];
  char keymap[32] = {};
  int pointerX = 0;
  int pointerY = 0;
  // The top-level window under the pointer, 0 for none or another screen.
  Window pointerChild = 0;
  bool focused = false;
  zv_PollCounts counts;
};

PollState glPoll;

// FLTK runs its check callbacks inside every Fl::wait and Fl::check, before
// it handles the events of that round: what the server says afterwards is
// the new state.
void Invalidate(void*) {
  glPoll.keymapValid = false;
  glPoll.pointerValid = false;
  glPoll.focusValid = false;
}

// A new keyboard mapping makes the keycodes found so far stale.
int WatchMapping(void* event, void*) {
  if (static_cast<const XEvent*>(event)->type == MappingNotify) glPoll.ForgetKeycodes();
  return 0;  // FLTK handles the event as usual
}

bool OpenDisplay() {
  if (!fl_display) {
    // fl_open_display() alone ends the program when there is no display.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    fl_open_display(display);
  }
  if (!glPoll.hooksInstalled) {
    Fl::add_check(Invalidate, nullptr);
    Fl::add_system_handler(WatchMapping, nullptr);
    glPoll.hooksInstalled = true;
  }
  return true;
}

int KeycodeOf(int keysym) {
  short* slot = nullptr;
  if (keysym < 256) slot = &glPoll.latin1[keysym];
  if (keysym >= 0xff00 && keysym <= 0xffff) slot = &glPoll.function[keysym - 0xff00];
  if (slot && *slot >= 0) return *slot;
  const int code = XKeysymToKeycode(fl_display, static_cast<KeySym>(keysym));
  if (slot) *slot = static_cast<short>(code);
  return code;
}

// The round's pointer snapshot, shared by the pointer queries and by the
// focus that follows the pointer.
void TakePointer() {
  if (glPoll.pointerValid) return;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  ++glPoll.counts.pointerQueries;
  // False when the pointer is on another screen: its position there means
  // nothing here, so the last known one stays, and no window of this screen
  // is under it.
  if (XQueryPointer(fl_display, RootWindow(fl_display, fl_screen), &root, &child, &rootX, &rootY,
                    &winX, &winY, &mask) == True) {
    glPoll.pointerX = rootX;
    glPoll.pointerY = rootY;
    glPoll.pointerChild = child;
  } else {
    glPoll.pointerChild = 0;
  }
  glPoll.pointerValid = true;
}

// True for a shown window of this program, a subwindow too. Walks FLTK's
// list itself: fl_find would move the window found to the front of it.
bool IsOwnWindow(Window xid) {
  if (!xid) return false;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (fl_xid(w) == xid) return true;
  }
  return false;
}

}  // namespace

bool zv_PollFocus() {
  if (!OpenDisplay()) return false;
  if (!glPoll.focusValid) {
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(fl_display, &focus, &revertTo);
    ++glPoll.counts.focusQueries;
    // The focus on the root (or PointerRoot) sends the keys to the window
    // under the pointer.
    if (focus == PointerRoot || focus == RootWindow(fl_display, fl_screen)) {
      TakePointer();
      glPoll.focused = IsOwnWindow(glPoll.pointerChild);
    } else {
      glPoll.focused = IsOwnWindow(focus);
    }
    glPoll.focusValid = true;
  }
  return glPoll.focused;
}

bool zv_PollKey(int flKey) {
  if (!OpenDisplay()) return false;
  if (!glPoll.keymapValid) {
    XQueryKeymap(fl_display, glPoll.keymap);
    ++glPoll.counts.keymapQueries;
    glPoll.keymapValid = true;
  }
  // A negative key number would become a huge keysym: no key.
  if (flKey <= 0) return false;
  const int code = KeycodeOf(flKey);
  if (code <= 0 || code > 255) return false;
  // The focus matters only to a key that is down: a frame without one held
  // asks nothing more.
  return (glPoll.keymap[code / 8] & (1 << (code % 8))) != 0 && zv_PollFocus();
}

bool zv_PollPointer(int* x, int* y) {
  if (!OpenDisplay()) return false;
  TakePointer();
  if (x) *x = glPoll.pointerX;
  if (y) *y = glPoll.pointerY;
  return true;
}

void zv_InvalidatePoll() { Invalidate(nullptr); }

zv_PollCounts zv_GetPollCounts() { return glPoll.counts; }
