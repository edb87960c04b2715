#include "zv_PlatformPoll.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

struct PollState {
  bool keymapValid = false;
  bool pointerValid = false;
  bool checkInstalled = false;
  char keymap[32] = {};
  int pointerX = 0;
  int pointerY = 0;
  zv_PollCounts counts;
};

PollState glPoll;

// FLTK runs its check callbacks inside every Fl::wait and Fl::check, before
// it handles the events of that round: what the server says afterwards is
// the new state.
void Invalidate(void*) {
  glPoll.keymapValid = false;
  glPoll.pointerValid = false;
}

bool OpenDisplay() {
  fl_open_display();
  if (!fl_display) return false;
  if (!glPoll.checkInstalled) {
    Fl::add_check(Invalidate, nullptr);
    glPoll.checkInstalled = true;
  }
  return true;
}

}  // namespace

bool zv_PollKey(int flKey) {
  if (!OpenDisplay()) return false;
  if (!glPoll.keymapValid) {
    XQueryKeymap(fl_display, glPoll.keymap);
    ++glPoll.counts.keymapQueries;
    glPoll.keymapValid = true;
  }
  // A negative key number would become a huge keysym: no key.
  if (flKey <= 0) return false;
  const int code = XKeysymToKeycode(fl_display, static_cast<KeySym>(flKey));
  if (code <= 0 || code > 255) return false;
  return (glPoll.keymap[code / 8] & (1 << (code % 8))) != 0;
}

bool zv_PollPointer(int* x, int* y) {
  if (!OpenDisplay()) return false;
  if (!glPoll.pointerValid) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    ++glPoll.counts.pointerQueries;
    // False when the pointer is on another screen: its position there
    // means nothing here, so the last known one stays.
    if (XQueryPointer(fl_display, RootWindow(fl_display, fl_screen), &root, &child, &rootX,
                      &rootY, &winX, &winY, &mask) == True) {
      glPoll.pointerX = rootX;
      glPoll.pointerY = rootY;
    }
    glPoll.pointerValid = true;
  }
  if (x) *x = glPoll.pointerX;
  if (y) *y = glPoll.pointerY;
  return true;
}

void zv_InvalidatePoll() { Invalidate(nullptr); }

zv_PollCounts zv_GetPollCounts() { return glPoll.counts; }
