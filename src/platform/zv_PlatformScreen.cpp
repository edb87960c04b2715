/*
 * Copies a window's rectangle out of the root window's image into a 32-bit pixel buffer. The
 * rectangle is located on the root and clipped to it, and only the clipped part is read from the X
 * server. Rows then take either a byte copy or a per-pixel path, where ChannelOf turns each colour
 * mask into a shift and width that Scaled applies. The caller's vector changes only at the very
 * end.
 */
#include "platform/zv_PlatformScreen.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

namespace {

// The bit position and width of a colour mask.
struct Channel {
  int shift = 0;
  int bits = 0;
};

// Assumes the mask's set bits are contiguous: 0xf800 gives shift 11, bits 5. A zero mask must
// return early, or the first loop would never end.
Channel ChannelOf(unsigned long mask) {
  Channel c;
  if (!mask) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

// One channel of a pixel scaled to 0..255.
unsigned char Scaled(unsigned long pixel, Channel c) {
  if (c.bits == 0) return 0;
  const unsigned long max = (1ul << c.bits) - 1;
  const unsigned long v = (pixel >> c.shift) & max;
  // Adding max / 2 rounds to nearest: a 5-bit value of 16 gives (4080 + 15) / 31 = 132.
  return static_cast<unsigned char>((v * 255 + max / 2) / max);
}

}  // namespace

bool zv_CopyWindowScreen(zv_WindowHandle window, int width, int height,
                         std::vector<unsigned char>* out) {
  if (!window || !out || width < 1 || height < 1 || !fl_display) return false;
  Display* display = fl_display;
  XWindowAttributes rootAttributes;
  const Window root = RootWindow(display, fl_screen);
  if (!XGetWindowAttributes(display, root, &rootAttributes)) return false;
  const Visual* visual = rootAttributes.visual;
  if (!visual || visual->c_class != TrueColor) return false;

  int left = 0, top = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, static_cast<Window>(window), root, 0, 0, &left, &top,
                             &child)) {
    return false;
  }
  // 64-bit sums: a rectangle near INT_MAX must not wrap.
  const long long x0 = std::max<long long>(left, 0);
  const long long y0 = std::max<long long>(top, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(left) + width,
                                           rootAttributes.width);
  const long long y1 = std::min<long long>(static_cast<long long>(top) + height,
                                           rootAttributes.height);

  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  // Alpha is set over the whole buffer here, since the copy loops write only the three colour
  // bytes. A rectangle wholly off the screen skips the read and still succeeds, as opaque black.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (x1 > x0 && y1 > y0) {
    const int cw = static_cast<int>(x1 - x0);
    const int ch = static_cast<int>(y1 - y0);
    XImage* image = XGetImage(display, root, static_cast<int>(x0), static_cast<int>(y0),
                              static_cast<unsigned>(cw), static_cast<unsigned>(ch), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    // With this layout the image bytes are already in blue, green, red order, so no shifting is
    // needed.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                        image->blue_mask == 0xff;
    const Channel red = ChannelOf(image->red_mask);
    const Channel green = ChannelOf(image->green_mask);
    const Channel blue = ChannelOf(image->blue_mask);
    for (int y = 0; y < ch; ++y) {
      // Skips the clipped margin: with left -10 and width 100, x0 is 0, so 90 columns land from
      // pixel 10 on.
      unsigned char* row = pixels.data() +
                           ((static_cast<std::size_t>(y0 - top) + y) * width + (x0 - left)) * 4;
      if (direct) {
        const unsigned char* src =
            reinterpret_cast<const unsigned char*>(image->data) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytes_per_line);
        for (int x = 0; x < cw; ++x) {
          row[x * 4 + 0] = src[x * 4 + 0];
          row[x * 4 + 1] = src[x * 4 + 1];
          row[x * 4 + 2] = src[x * 4 + 2];
        }
        continue;
      }
      for (int x = 0; x < cw; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        row[x * 4 + 0] = Scaled(p, blue);
        row[x * 4 + 1] = Scaled(p, green);
        row[x * 4 + 2] = Scaled(p, red);
      }
    }
    XDestroyImage(image);
  }
  out->swap(pixels);
  return true;
}
