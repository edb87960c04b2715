// Whether the benchmarks that draw can open the X display: without one they
// report an error instead of opening windows that would end the program.
#ifndef ZV_BENCH_DISPLAY_H
#define ZV_BENCH_DISPLAY_H

#include <X11/Xlib.h>

inline bool zv_BenchHasDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

#endif
