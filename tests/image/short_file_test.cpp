// A short file whose header declares a huge picture costs what the file
// holds: the store comes zeroed from the system and the readers touch only
// the rows their data reaches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <jpeglib.h>
#include <zlib.h>

#include "image_fixtures.h"
#include "image/zv_Image.h"

using namespace imagetest;

namespace {

constexpr int kSide = 32768;  // a 4 GiB store

long long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void putBE(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// A PNG of one pixel whose header then claims side x side.
Bytes hugePNG(bool interlaced) {
  Bytes png = makePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}, interlaced);
  putBE(png, 16, kSide);
  putBE(png, 20, kSide);
  putBE(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

// A JPEG of side x side patterned pixels with libjpeg's defaults.
Bytes smallJPEG(bool progressive, int side = 16) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_mem_dest(&codec, &buffer, &size);
  codec.image_width = side;
  codec.image_height = side;
  codec.input_components = 3;
  codec.in_color_space = JCS_RGB;
  jpeg_set_defaults(&codec);
  if (progressive) jpeg_simple_progression(&codec);
  jpeg_start_compress(&codec, TRUE);
  std::vector<JSAMPLE> row(size_t(side) * 3);
  JSAMPROW rows[1] = {row.data()};
  for (int y = 0; y < side; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = JSAMPLE((i * 7 + y * 13) & 255);
    jpeg_write_scanlines(&codec, rows, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The same JPEG claiming side x side in its frame header, cut 40 bytes past
// its first scan header.
Bytes hugeJPEG(bool progressive) {
  Bytes jpeg = smallJPEG(progressive);
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = jpeg[i + 7] = uint8_t(kSide >> 8);
      jpeg[i + 6] = jpeg[i + 8] = uint8_t(kSide & 0xFF);
    }
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      jpeg.resize(std::min(jpeg.size(), i + 60));
      break;
    }
  }
  return jpeg;
}

// Every sampled byte of a huge store is 0 (reading zero pages costs nothing).
bool sampledZero(const zv_Image& image) {
  for (int y = 0; y < image.getHeight(); y += 997) {
    for (int x = 0; x < image.getWidth(); x += 1009) {
      if (rgbaAt(image, x, y) != std::vector<int>{0, 0, 0, 0}) return false;
    }
  }
  return rgbaAt(image, 0, 0) == std::vector<int>{0, 0, 0, 0} &&
         rgbaAt(image, kSide - 1, kSide - 1) == std::vector<int>{0, 0, 0, 0};
}

TEST(ShortFile, HugeHeadersCostWhatTheDataHolds) {
  BmpLayout bmpHeader;
  bmpHeader.width = bmpHeader.height = kSide;  // the 54 header bytes alone
  const Bytes bmp = makeBMP(bmpHeader);
  ASSERT_EQ(bmp.size(), 54u);

  // Each once (a 4 GiB store is slow to give back under the sanitizers).
  struct Case {
    const char* what;
    Bytes bytes;
    bool fromFile;
  };
  const Case cases[] = {
      {"PNG from memory", hugePNG(false), false},
      {"interlaced PNG from a file", hugePNG(true), true},
      {"BMP from a file", bmp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tempPath(".short");
    writeFile(path, c.bytes);
    const long long before = residentBytes();
    zv_Image image(3, 2);
    const bool png = c.bytes[0] == 0x89;
    const int status = png ? (c.fromFile ? image.decodePNGFile(path)
                                         : image.decodePNGMemory(c.bytes.data(), c.bytes.size()))
                           : (c.fromFile ? image.decodeBMPFile(path)
                                         : image.decodeBMPMemory(c.bytes.data(), c.bytes.size()));
    EXPECT_LT(residentBytes() - before, 64ll << 20);
    if (status == ZV_IMAGE_NO_MEMORY) continue;  // a machine that cannot lend 4 GiB
    EXPECT_EQ(status, ZV_IMAGE_BAD_DATA);
    EXPECT_EQ(image.getWidth(), kSide);
    EXPECT_EQ(image.getHeight(), kSide);
    EXPECT_TRUE(sampledZero(image));
  }
}

TEST(ShortFile, CutJpegOfAHugeFrame) {
  const std::string path = tempPath(".jpg");
  // One scan: the rows the file holds are read, the rest stay zero.
  writeFile(path, hugeJPEG(false));
  long long before = residentBytes();
  zv_Image image(3, 2);
  if (image.loadJPEGFile(path)) {
    EXPECT_EQ(image.getWidth(), kSide);
    EXPECT_EQ(image.getA(0, kSide - 1), 0);
  } else {
    EXPECT_EQ(image.getWidth(), 3);  // no 4 GiB to lend
  }
  EXPECT_LT(residentBytes() - before, 64ll << 20);

  // Several scans: gathering them would need far more than the file holds.
  writeFile(path, hugeJPEG(true));
  before = residentBytes();
  zv_Image other(3, 2);
  EXPECT_FALSE(other.loadJPEGFile(path));
  EXPECT_EQ(other.getWidth(), 3);
  EXPECT_LT(residentBytes() - before, 64ll << 20);
}

// A cut file still loads: a picture of one scan up to where its data ends
// (the rows past it stay zero), one of several scans whole from what its
// first scans hold.
TEST(ShortFile, CutJpegOfASmallFrame) {
  const std::string path = tempPath(".jpg");
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "several scans" : "one scan");
    Bytes jpeg = smallJPEG(progressive, 128);
    jpeg.resize(jpeg.size() * 2 / 3);
    writeFile(path, jpeg);
    zv_Image image;
    ASSERT_TRUE(image.loadJPEGFile(path));
    EXPECT_EQ(image.getWidth(), 128);
    EXPECT_EQ(image.getA(0, 0), 255);
    EXPECT_EQ(image.getA(0, 127), progressive ? 255 : 0);
  }
}

}  // namespace
