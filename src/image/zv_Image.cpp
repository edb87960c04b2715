/*
 * Manages the memory of an RGBA raster, its pixel access and the record of what has changed since
 * that record was last cleared. A new store is built by allocStore and installed by adoptStore,
 * which first runs releaseBuffer so that the texture hook fires and the old memory is freed. Pixel
 * code tests isInside or the sizes first and then finds its bytes through pixelOffset or
 * rowPointer, which depend on both the image height and the buffer width. Pixel writes finish by
 * marking the whole image changed; setUpdateRect is the way to report a smaller part.
 */
#include "image/zv_Image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// One hook serves all images, so replacing it also affects images that already exist.
zv_Image::TextureReleaseHook glTextureReleaseHook = nullptr;

int clampByte(int v) { return std::min(255, std::max(0, v)); }

// Truncates rather than rounds: 0.5 gives 127 and 1.0 gives 255. The small addend lifts products
// that land just below a whole number. The result is not limited to 0..255; callers deal with
// that.
int colorByte(float component) { return static_cast<int>((component + 1e-8) * 255); }

}  // namespace

zv_Image::zv_Image(int w, int h) : zv_BaseObject(ZV_OBJ_IMAGE) { createBuffer(w, h, true); }

// The result of copyImage is dropped, so a failed allocation leaves the new image empty.
zv_Image::zv_Image(const zv_Image& other) : zv_BaseObject(ZV_OBJ_IMAGE) { copyImage(&other); }

zv_Image::~zv_Image() { releaseBuffer(); }

void zv_Image::setTextureReleaseHook(TextureReleaseHook hook) { glTextureReleaseHook = hook; }

// ---- store ----

int zv_Image::calcBufferSize(int mode, int n) {
  // For n = 100, mode 0 gives 128 and mode 1 gives 64. Mode 1 also answers 64 for an n below 64,
  // so its result can exceed n.
  int side = 64;
  switch (mode) {
    case 0:
      // Stops once past 65536, so 131072 is the largest side.
      while (side < n && side <= 65536) side *= 2;
      return side;
    case 1:
      while (side < kMaxSide && static_cast<long long>(side) * 2 <= n) side *= 2;
      return side;
    default:
      if (mode >= 2 && mode <= 12) return 64 << (mode - 2);
      return 0;
  }
}

// Both sides must be at most kMaxSide: calcBufferSize stops there, and a larger image would get a
// store smaller than itself.
unsigned char* zv_Image::allocStore(int w, int h) {
  const std::size_t bytes = static_cast<std::size_t>(calcBufferSize(0, w)) *
                            static_cast<std::size_t>(calcBufferSize(0, h)) * 4;
  // calloc, not a zeroing pass: fresh pages come zeroed, and a large store
  // only costs memory where it gets written.
  return static_cast<unsigned char*>(std::calloc(bytes, 1));
}

bool zv_Image::readableSize(long long w, long long h) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // The store's sides are powers of two of at least 64: the cap is on the
  // store, so that a picture one pixel wide cannot take 64 times its size.
  const long long side = calcBufferSize(0, static_cast<int>(w));
  // A 1 x 16384 picture needs 64 x 16384 = 2^20 store pixels and passes; 1 x 16385 needs 64 x
  // 32768 and is refused.
  return side * calcBufferSize(0, static_cast<int>(h)) <= (1ll << 20);
#else
  (void)w;
  (void)h;
  return true;
#endif
}

void zv_Image::adoptStore(unsigned char* store, int w, int h) {
  // Must come before the assignments below, since it zeroes the sizes and frees m_pixels. The
  // image owns the store from here on.
  releaseBuffer();
  m_pixels = store;
  m_size.set(w, h);
  m_bufferSize.set(calcBufferSize(0, w), calcBufferSize(0, h));
  setUpdateWhole();
}

bool zv_Image::createBuffer(int w, int h, bool clear) {
  if (w <= 0 || h <= 0) {
    releaseBuffer();
    return true;
  }
  if (w > kMaxSide || h > kMaxSide) return false;
  const int bw = calcBufferSize(0, w);
  const int bh = calcBufferSize(0, h);
  // Going from 100 x 100 to 120 x 70 keeps the 128 x 128 store, and the hook is not called, so the
  // texture name survives. Without clear, old pixels keep their distance from the bottom edge, not
  // from the top.
  if (m_pixels && bw == m_bufferSize.w && bh == m_bufferSize.h) {
    m_size.set(w, h);
    if (clear) std::memset(m_pixels, 0, storeBytes());
    setUpdateWhole();
    return true;
  }
  // The new store is made before the old one goes, so a failure leaves the
  // image as it was.
  unsigned char* store = allocStore(w, h);
  if (!store) return false;
  adoptStore(store, w, h);
  return true;
}

void zv_Image::releaseBuffer() {
  // Runs while the sizes and pixels are still in place. It is also called for an image that is
  // already empty, so the hook has to cope with one that has no texture.
  if (glTextureReleaseHook) glTextureReleaseHook(this);
  m_size.set(0, 0);
  m_bufferSize.set(0, 0);
  std::free(m_pixels);
  m_pixels = nullptr;
  setUpdateWhole();
}

bool zv_Image::copyImage(const zv_Image* src) {
  if (!src) return false;
  if (src == this) return true;
  if (!src->m_pixels) {
    releaseBuffer();
    return true;
  }
  unsigned char* store = allocStore(src->m_size.w, src->m_size.h);
  if (!store) return false;
  // The byte counts match because both stores take their sides from the same image size. The
  // texture name is not copied; it belongs to one image.
  std::memcpy(store, src->m_pixels, src->storeBytes());
  adoptStore(store, src->m_size.w, src->m_size.h);
  return true;
}

bool zv_Image::copySubImage(const zv_Image* src, int x, int y, int w, int h) {
  // Copying from itself is refused because createBuffer would clear or free the source pixels
  // before they are read.
  if (!src || src == this || x < 0 || y < 0 || w < 1 || h < 1) return false;
  if (static_cast<long long>(x) + w > src->m_size.w ||
      static_cast<long long>(y) + h > src->m_size.h) {
    return false;
  }
  if (!createBuffer(w, h, true)) return false;
  for (int i = 0; i < h; ++i) {
    // Each image computes its own row address, as the two may differ in height and buffer width.
    std::memcpy(rowPointer(i), src->rowPointer(y + i) + 4 * static_cast<std::size_t>(x),
                4 * static_cast<std::size_t>(w));
  }
  return true;
}

void zv_Image::pasteImage(const zv_Image* src, int x, int y) {
  if (!src || x < 0 || y < 0) return;
  const int sw = src->m_size.w;
  const int sh = src->m_size.h;
  // The sums are made in 64 bits so that a large x or y cannot wrap around and pass the test.
  if (static_cast<long long>(x) + sw > m_size.w || static_cast<long long>(y) + sh > m_size.h) {
    return;
  }
  for (int i = 0; i < sh; ++i) {
    // memmove: an image pasted onto itself overlaps.
    std::memmove(rowPointer(y + i) + 4 * static_cast<std::size_t>(x), src->rowPointer(i),
                 4 * static_cast<std::size_t>(sw));
  }
  setUpdateWhole();
}

// ---- queries ----

void zv_Image::getImageSizePair(zv_ImageSize* out) const {
  if (out) *out = m_size;
}

bool zv_Image::isInside(int x, int y) const {
  return m_pixels && x >= 0 && x < m_size.w && y >= 0 && y < m_size.h;
}

// ---- update state ----

void zv_Image::getUpdateRect(zv_ImageRect* out) const {
  if (out) *out = m_updateRect;
}

void zv_Image::setUpdate(bool on) {
  if (on) {
    setUpdateWhole();
  } else {
    clearUpdate();
  }
}

void zv_Image::setUpdateWhole() {
  m_updateFlag = true;
  m_updateRect.set(-1, -1, -1, -1);
}

void zv_Image::setUpdateRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) {
    setUpdateWhole();
    return;
  }
  // Clip in 64 bits: x + w may not fit an int.
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + w, m_size.w);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + h, m_size.h);
  if (x1 <= x0 || y1 <= y0) return;  // nothing of the image changed
  zv_ImageRect rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                    static_cast<int>(y1 - y0));
  if (m_updateFlag) {
    // With the flag on, a rectangle without positive sides stands for the whole image, which no
    // part can enlarge.
    if (m_updateRect.w <= 0 || m_updateRect.h <= 0) return;  // already the whole image
    const int ux0 = std::min(rect.x, m_updateRect.x);
    const int uy0 = std::min(rect.y, m_updateRect.y);
    const int ux1 = std::max(rect.x + rect.w, m_updateRect.x + m_updateRect.w);
    const int uy1 = std::max(rect.y + rect.h, m_updateRect.y + m_updateRect.h);
    // A pending (10, 10, 20, 20) joined with (25, 5, 10, 10) becomes (10, 5, 25, 25), including
    // pixels that neither part covered.
    rect.set(ux0, uy0, ux1 - ux0, uy1 - uy0);
  }
  m_updateFlag = true;
  m_updateRect = rect;
}

void zv_Image::clearUpdate() {
  m_updateFlag = false;
  m_updateRect.set(0, 0, 0, 0);
}

// ---- pixels ----

int zv_Image::getChannel(int x, int y, int channel) const {
  if (!isInside(x, y)) return -1;
  // The channel is not checked; callers must pass 0 to 3.
  return m_pixels[pixelOffset(x, y) + channel];
}

bool zv_Image::setChannel(int x, int y, int channel, int value) {
  if (!isInside(x, y)) return false;
  m_pixels[pixelOffset(x, y) + channel] = static_cast<unsigned char>(clampByte(value));
  // Even one changed byte replaces a pending partial rectangle with the whole image.
  setUpdateWhole();
  return true;
}

zv_Color zv_Image::getColor(int x, int y) const {
  zv_Color color;
  if (!isInside(x, y)) {
    color.init();  // black, alpha 1
    return color;
  }
  const unsigned char* p = m_pixels + pixelOffset(x, y);
  color.set(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  return color;
}

bool zv_Image::setRGBA(int x, int y, int r, int g, int b, int a) {
  if (!isInside(x, y)) return false;
  unsigned char* p = m_pixels + pixelOffset(x, y);
  p[0] = static_cast<unsigned char>(clampByte(r));
  p[1] = static_cast<unsigned char>(clampByte(g));
  p[2] = static_cast<unsigned char>(clampByte(b));
  p[3] = static_cast<unsigned char>(clampByte(a));
  setUpdateWhole();
  return true;
}

bool zv_Image::setColor(int x, int y, const zv_Color& color) {
  // Components outside the range end up clamped by setRGBA, so 1.5 becomes 382 and is stored as
  // 255.
  return setRGBA(x, y, colorByte(color.getR()), colorByte(color.getG()), colorByte(color.getB()),
                 colorByte(color.getA()));
}

void zv_Image::fillColor(int r, int g, int b, int a) {
  for (int v : {r, g, b, a}) {
    if (v < 0 || v > 255) return;
  }
  if (!m_pixels) return;
  const unsigned char pixel[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
  std::uint32_t word;
  // Copying the bytes into the word keeps R, G, B, A order in memory whatever the machine's byte
  // order.
  std::memcpy(&word, pixel, 4);
  const std::size_t count = storeBytes() / 4;
  auto* words = reinterpret_cast<std::uint32_t*>(m_pixels);
  std::fill(words, words + count, word);
  setUpdateWhole();
}

void zv_Image::fillColor(const zv_Color& color) {
  // Unlike setColor, a component of 1.5 gives 382 here, which the integer form rejects, leaving
  // the store untouched.
  fillColor(colorByte(color.getR()), colorByte(color.getG()), colorByte(color.getB()),
            colorByte(color.getA()));
}
