// Platform layer: the screen copy of a window's rectangle, standing in for
// the GDI copy (GetWindowRect, a 32-bit DIB section and BitBlt from the
// screen) of the 3D view's snapshots.
//
// Supports (Linux / X11):
//   - the rectangle of width x height pixels at the window's top-left corner,
//     found on the root window with XTranslateCoordinates and read from the
//     root with XGetImage, so that whatever covers the window on the screen
//     is copied as it appears
//   - any TrueColor root visual (the usual 24-bit one through a direct path)
// Does not support:
//   - parts of the rectangle outside the screen: they are left black
//   - palette (PseudoColor) screens: the copy fails
#ifndef ZV_PLATFORMSCREEN_H
#define ZV_PLATFORMSCREEN_H

#include <vector>

#include "platform/zv_PlatformInput.h"

// Fills out with width * height pixels of 4 bytes, blue, green, red, alpha
// (always 255), rows from the top of the window. False (out untouched) for
// handle 0, a size below 1 x 1, or a failed read.
bool zv_CopyWindowScreen(zv_WindowHandle window, int width, int height,
                         std::vector<unsigned char>* out);

#endif
