// zv_Image: the toolkit's RGBA raster, 8 bits a channel, laid out so that the
// texture drawer hands its store to OpenGL unchanged. Reads and writes BMP,
// PNG and JPEG.
//
// Coordinates: (0, 0) is the top-left pixel, y grows downwards. The store's
// sides are powers of two from 64 to 131072 and its rows run bottom first:
// the R byte of (x, y) is at 4 * (x + bufferWidth * (height - 1 - y)). The
// columns and rows past the image form a margin that only the fill
// operations touch.
//
// The texture name is the texture drawer's: the image gives it back through
// the texture release hook whenever its store goes. The render layer sets
// the hook when its texture registry is first used; until then (a program
// that never drew) an image calls nothing.
#ifndef ZV_IMAGE_H
#define ZV_IMAGE_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/zv_BaseObject.h"
#include "base/zv_Color.h"

// Width and height in pixels.
class zv_ImageSize {
public:
  zv_ImageSize(int w = 0, int h = 0) : w(w), h(h) {}
  void set(int nw, int nh) {
    w = nw;
    h = nh;
  }

  int w;
  int h;
};

// A rectangle in image coordinates (y from the top).
class zv_ImageRect {
public:
  zv_ImageRect(int x = 0, int y = 0, int w = 0, int h = 0) : x(x), y(y), w(w), h(h) {}
  void set(int nx, int ny, int nw, int nh) {
    x = nx;
    y = ny;
    w = nw;
    h = nh;
  }

  int x;
  int y;
  int w;
  int h;
};

// Result of the image readers and writers.
enum zv_ImageStatus {
  ZV_IMAGE_OK = 0,
  ZV_IMAGE_CANNOT_OPEN = 1,  // a folder too; also: the file could not be written
  ZV_IMAGE_BAD_DATA = 2,     // bad, unsupported or missing data; nothing to write
  ZV_IMAGE_NO_MEMORY = 3,
};

class zv_Image : public zv_BaseObject {
public:
  // The largest side a store can have; larger images are refused.
  static constexpr int kMaxSide = 131072;

  // An image of w x h transparent black pixels; empty when a side is <= 0.
  explicit zv_Image(int w = 0, int h = 0);
  zv_Image(const zv_Image& other);  // as copyImage
  zv_Image& operator=(const zv_Image&) = delete;  // copy with copyImage
  virtual ~zv_Image();

  // ---- store ----
  // Sets the image to w x h. The store is kept (with its bytes unless clear)
  // when its sides stay the same, otherwise replaced by a zeroed one. A side
  // <= 0 empties the image. False, with the image unchanged, when a side is
  // above kMaxSide or the store cannot be allocated.
  bool createBuffer(int w, int h, bool clear);
  bool newImage(int w, int h, bool clear) { return createBuffer(w, h, clear); }
  // Gives the texture back through the release hook and empties the image.
  void releaseBuffer();
  void clearImage() { releaseBuffer(); }
  // Makes this image an exact copy of src (sizes and every store byte).
  // False for a null src or when the store cannot be allocated.
  bool copyImage(const zv_Image* src);
  // This image becomes the w x h part of src at (x, y); false (unchanged)
  // when the part does not lie inside src, src is null or this image.
  bool copySubImage(const zv_Image* src, int x, int y, int w, int h);
  // Copies all of src into this image at (x, y); nothing when it does not fit.
  void pasteImage(const zv_Image* src, int x, int y);

  // Store side for n: mode 0 the smallest power of two >= n from 64, mode 1
  // the largest <= n from 64 (both at most 131072), modes 2 to 12 the fixed
  // sides 64 << (mode - 2), any other mode 0.
  static int calcBufferSize(int mode, int n);
  // Whether the readers take a picture of w x h (sides already within
  // kMaxSide): always, except that fuzzing builds refuse pictures whose
  // store (sides rounded up to powers of two, at least 64) passes a
  // megapixel, as the image libraries' own fuzzers cap the pictures they
  // take. There a larger declared picture would cost its store's shadow
  // under the sanitizers on every input, whatever the input holds.
  static bool readableSize(long long w, long long h);

  // ---- queries ----
  int getWidth() const { return m_size.w; }
  int getHeight() const { return m_size.h; }
  const zv_ImageSize* getImageSize() const { return &m_size; }
  void getImageSizePair(zv_ImageSize* out) const;
  const zv_ImageSize* getBufferSize() const { return &m_bufferSize; }
  unsigned char* getBufPointer() { return m_pixels; }
  const unsigned char* getBufPointer() const { return m_pixels; }
  bool isInside(int x, int y) const;
  int getTextureID() const { return m_textureID; }
  void setTextureID(int id) { m_textureID = id; }
  // What releaseBuffer calls first, with the image: it gives the image's
  // texture back and resets its name. Null (the start) calls nothing.
  using TextureReleaseHook = void (*)(zv_Image* image);
  static void setTextureReleaseHook(TextureReleaseHook hook);

  // ---- update state, read by the texture drawer ----
  // Flag on with a rectangle of positive sides: only that part changed. Flag
  // on with the rectangle (-1, -1, -1, -1): the whole image changed.
  bool getUpdate() const { return m_updateFlag; }
  void getUpdateRect(zv_ImageRect* out) const;
  void setUpdate(bool on);
  void setUpdateWhole();
  // Marks a part as changed, clipped to the image. A pending part grows to
  // cover both; a pending whole-image update stays whole. w or h <= 0 marks
  // the whole image.
  void setUpdateRect(int x, int y, int w, int h);
  void clearUpdate();

  // ---- pixels (outside the image: -1, black, or false) ----
  int getR(int x, int y) const { return getChannel(x, y, 0); }
  int getG(int x, int y) const { return getChannel(x, y, 1); }
  int getB(int x, int y) const { return getChannel(x, y, 2); }
  int getA(int x, int y) const { return getChannel(x, y, 3); }
  zv_Color getColor(int x, int y) const;
  // Values are clamped to 0..255.
  bool setRGBA(int x, int y, int r, int g, int b, int a);
  bool setRGB(int x, int y, int r, int g, int b) { return setRGBA(x, y, r, g, b, 255); }
  bool setR(int x, int y, int v) { return setChannel(x, y, 0, v); }
  bool setG(int x, int y, int v) { return setChannel(x, y, 1, v); }
  bool setB(int x, int y, int v) { return setChannel(x, y, 2, v); }
  bool setA(int x, int y, int v) { return setChannel(x, y, 3, v); }
  // Each byte is int((component + 1e-8) * 255).
  bool setColor(int x, int y, const zv_Color& color);
  // Fills the whole store, margin included; nothing when a value is outside
  // 0..255.
  void fillColor(int r, int g, int b, int a);
  void fillColor(const zv_Color& color);

  // ---- BMP: 1, 4, 8, 24 and 32 bits read, 24 and 32 written ----
  // The decoders empty the image first. An empty name or null data leaves
  // it empty and returns 0; a missing file or a block not starting with "BM"
  // returns 2.
  int decodeBMPFile(const std::string& name);
  int parseBMPFile(const std::string& name);
  // The forms without a size trust the block to hold the whole file; the
  // sized forms never read past size bytes.
  int decodeBMPMemory(const unsigned char* data);
  int decodeBMPMemory(const unsigned char* data, std::size_t size);
  int parseBMPMemory(const unsigned char* data);
  int parseBMPMemory(const unsigned char* data, std::size_t size);
  bool loadBMPFile(const std::string& name) { return decodeBMPFile(name) == ZV_IMAGE_OK; }
  bool loadBMPMemory(const unsigned char* data) { return decodeBMPMemory(data) == ZV_IMAGE_OK; }
  bool loadBMPMemory(const unsigned char* data, std::size_t size) {
    return decodeBMPMemory(data, size) == ZV_IMAGE_OK;
  }
  // 32 bits with alpha (stored as 255 - A), else 24. The image writers save
  // through platform/zv_PlatformSaveFile.h: a failed write (a full disk, a
  // file-size limit) returns ZV_IMAGE_CANNOT_OPEN or false and leaves any
  // older file of the name as it was and no new one; that header says where
  // a file is written in place.
  int encodeBMPFile(const std::string& name, bool alpha);
  bool saveBMPFile(const std::string& name, bool alpha) {
    return encodeBMPFile(name, alpha) == ZV_IMAGE_OK;
  }
  static bool isBMPFile(const std::string& name);
  static bool isBMPData(const unsigned char* data);
  static bool isBMPData(const unsigned char* data, std::size_t size);

  // ---- PNG: 8-bit RGB, RGBA, grey and palette and 1-bit grey read ----
  // A failure before the header is known leaves the image as it was; after
  // it the image has the PNG's size, every byte 0.
  int decodePNGFile(const std::string& name);
  int decodePNGMemory(const unsigned char* data);
  int decodePNGMemory(const unsigned char* data, std::size_t size);
  bool loadPNGFile(const std::string& name) { return decodePNGFile(name) == ZV_IMAGE_OK; }
  bool loadPNGMemory(const unsigned char* data) { return decodePNGMemory(data) == ZV_IMAGE_OK; }
  bool loadPNGMemory(const unsigned char* data, std::size_t size) {
    return decodePNGMemory(data, size) == ZV_IMAGE_OK;
  }
  static bool isPNGFile(const std::string& name);
  // 8-bit RGBA with alpha, 8-bit RGB without.
  bool savePNGFile(const std::string& name, bool alpha);

  // ---- JPEG ----
  // The image is left as it was when the read fails.
  bool loadJPEGFile(const std::string& name);
  // quality is clamped to 0..100; alpha is dropped.
  bool saveJPEGFile(const std::string& name, int quality);

private:
  std::size_t pixelOffset(int x, int y) const {
    return 4 * (static_cast<std::size_t>(x) +
                static_cast<std::size_t>(m_bufferSize.w) * static_cast<std::size_t>(m_size.h - 1 - y));
  }
  std::size_t storeBytes() const {
    return static_cast<std::size_t>(m_bufferSize.w) * static_cast<std::size_t>(m_bufferSize.h) * 4;
  }
  unsigned char* rowPointer(int y) { return m_pixels + pixelOffset(0, y); }
  const unsigned char* rowPointer(int y) const { return m_pixels + pixelOffset(0, y); }
  int getChannel(int x, int y, int channel) const;
  bool setChannel(int x, int y, int channel, int value);
  // Takes over a zeroed store of calcBufferSize(0, w) x calcBufferSize(0, h)
  // made by allocStore.
  void adoptStore(unsigned char* store, int w, int h);
  static unsigned char* allocStore(int w, int h);
  template <class Source>
  int decodeBMP(Source& source);
  // From an open file, or (file null) from size bytes of data.
  int decodePNG(std::FILE* file, const unsigned char* data, std::size_t size);

  zv_ImageSize m_size;
  zv_ImageSize m_bufferSize;
  unsigned char* m_pixels = nullptr;  // bufferWidth * bufferHeight * 4 bytes
  int m_textureID = 0;
  bool m_updateFlag = false;
  zv_ImageRect m_updateRect;
};

#endif
