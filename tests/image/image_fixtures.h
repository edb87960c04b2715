// Small helpers of the image tests: files, temporary paths, and BMP and PNG
// bytes built in memory (PNG through libpng's own writer).
#ifndef ZV_TESTS_IMAGE_FIXTURES_H
#define ZV_TESTS_IMAGE_FIXTURES_H

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/zv_Image.h"

namespace imagetest {

using Bytes = std::vector<unsigned char>;

// A path in the test's binary folder, unique to the running test.
inline std::string tempPath(const std::string& suffix) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return std::string(ZV_TEST_BINARY_DIR) + "/" + name + suffix;
}

inline Bytes readFile(const std::string& path) {
  Bytes bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(file);
  return bytes;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline bool fileExists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

inline void putLE(Bytes& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline uint32_t getLE(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}

// A BMP file: the 14-byte header, an information header of infoSize bytes
// (the first 40 filled in), the palette (blue, green, red, reserved each),
// gap spare bytes, then the rows as given (bottom first, padded by the
// caller).
struct BmpLayout {
  int width = 1;
  int height = 1;
  int bits = 24;
  Bytes palette;
  Bytes rows;
  int infoSize = 40;
  uint32_t compression = 0;
  int gap = 0;
};

inline Bytes makeBMP(const BmpLayout& s) {
  const size_t offset = 14 + s.infoSize + s.palette.size() + s.gap;
  Bytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  putLE(b, 2, uint32_t(offset + s.rows.size()), 4);
  putLE(b, 10, uint32_t(offset), 4);
  putLE(b, 14, uint32_t(s.infoSize), 4);
  if (s.infoSize >= 40) {
    putLE(b, 18, uint32_t(s.width), 4);
    putLE(b, 22, uint32_t(s.height), 4);
    putLE(b, 26, 1, 2);
    putLE(b, 28, uint32_t(s.bits), 2);
    putLE(b, 30, s.compression, 4);
  }
  std::copy(s.palette.begin(), s.palette.end(), b.begin() + 14 + s.infoSize);
  b.insert(b.end(), s.rows.begin(), s.rows.end());
  return b;
}

// A PNG in memory written by libpng: rows top first, as libpng takes them.
inline Bytes makePNG(int width, int height, int colorType, int bitDepth,
                     const std::vector<Bytes>& rows, const std::vector<png_color>& palette = {},
                     bool interlaced = false) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the fixture";
    return Bytes();
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, bitDepth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  for (const Bytes& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The RGBA bytes of pixel (x, y).
inline std::vector<int> rgbaAt(const zv_Image& image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

// A 3 x 2 image of known bytes, to show that a failed read left it alone.
inline void makeMarker(zv_Image& image) {
  image.createBuffer(3, 2, true);
  image.fillColor(11, 22, 33, 44);
}

inline bool isMarker(const zv_Image& image) {
  return image.getWidth() == 3 && image.getHeight() == 2 &&
         rgbaAt(image, 2, 1) == std::vector<int>{11, 22, 33, 44};
}

// True when the image has the size and every byte of its store is 0.
inline bool isZeroImage(const zv_Image& image, int w, int h) {
  if (image.getWidth() != w || image.getHeight() != h || !image.getBufPointer()) return false;
  const size_t n = size_t(image.getBufferSize()->w) * image.getBufferSize()->h * 4;
  for (size_t i = 0; i < n; ++i) {
    if (image.getBufPointer()[i] != 0) return false;
  }
  return true;
}

inline bool isEmptyImage(const zv_Image& image) {
  return image.getWidth() == 0 && image.getHeight() == 0 && image.getBufPointer() == nullptr;
}

}  // namespace imagetest

#endif
