/*
 * Tests zv_Image's PNG reader and writer. Input comes from makePNG in a chosen colour type and
 * depth, sometimes damaged afterwards, and decodeBothWays runs it through the file reader and the
 * sized memory reader, which must agree in status and pixels. Failures fall into two kinds: those
 * found early leave the marker picture untouched, and those found once the size is set leave a
 * zeroed image of the PNG's size. The last tests cover writing, by reading the files back and by
 * targets that cannot be written.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "image_fixtures.h"
#include "image/zv_Image.h"

using namespace imagetest;

namespace {

// Decodes from a file and from a sized block; both must agree.
int decodeBothWays(const Bytes& bytes, zv_Image& out) {
  const std::string path = tempPath(".png");
  writeFile(path, bytes);
  // Has to be copied before out is decoded, so that a failure which keeps the image is compared on
  // the same picture in both.
  zv_Image fromMemory(out);  // the same starting picture
  const int status = out.decodePNGFile(path);
  EXPECT_EQ(fromMemory.decodePNGMemory(bytes.data(), bytes.size()), status);
  EXPECT_EQ(fromMemory.getWidth(), out.getWidth());
  EXPECT_EQ(fromMemory.getHeight(), out.getHeight());
  for (int y = 0; y < out.getHeight(); ++y) {
    for (int x = 0; x < out.getWidth(); ++x) {
      EXPECT_EQ(rgbaAt(fromMemory, x, y), rgbaAt(out, x, y)) << x << "," << y;
    }
  }
  return status;
}

// Rewrites the width in the header chunk, with its checksum.
void setHeaderWidth(Bytes& png, uint32_t width) {
  // The width is a big-endian number at byte 16, after the 8-byte signature and the chunk's length
  // and type. 131073 is written as 00 02 00 01.
  for (int i = 0; i < 4; ++i) png[16 + i] = uint8_t(width >> (24 - 8 * i));
  // The checksum covers the 4 type bytes and 13 data bytes from byte 12 on, and is stored right
  // behind them at 29. Left stale, it would get the file refused before its width mattered.
  const uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
}

Bytes rgbPNG(int w, int h, bool interlaced = false) {
  std::vector<Bytes> rows;
  for (int y = 0; y < h; ++y) {
    Bytes row;
    // Red is the column and green the row, so swapped or shifted pixels show up. The sizes used
    // stay below 256, which keeps the values exact.
    for (int x = 0; x < w; ++x) row.insert(row.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
    rows.push_back(row);
  }
  return makePNG(w, h, PNG_COLOR_TYPE_RGB, 8, rows, {}, interlaced);
}

}  // namespace

TEST(Png, AcceptedKindsDecode) {
  struct Case {
    const char* what;
    Bytes png;
    // Pairs of (x, y) and the expected {r, g, b, a}; only the pixels listed are checked.
    std::vector<std::pair<std::pair<int, int>, std::vector<int>>> pixels;
  };
  const std::vector<png_color> palette = {{10, 20, 30}, {40, 50, 60}};
  // In 1-bit rows the leftmost pixel is the highest bit: 0x81 makes pixels 0 and 7 white, 0x40
  // only pixel 1. At width 11 the second byte 0x3F is 00111111, so pixels 8 and 9 are black and 10
  // is white, while the five 1 bits after it are padding.
  const Case cases[] = {
      {"RGB 8", makePNG(2, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
       {{{0, 0}, {1, 2, 3, 255}}, {{1, 0}, {4, 5, 6, 255}}, {{1, 1}, {10, 11, 12, 255}}}},
      {"RGBA 8 keeps its alpha",
       makePNG(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 4, 5, 6, 7, 0}}),
       {{{0, 0}, {1, 2, 3, 4}}, {{1, 0}, {5, 6, 7, 0}}}},
      {"grey 8", makePNG(3, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 128, 255}}),
       {{{0, 0}, {0, 0, 0, 255}}, {{1, 0}, {128, 128, 128, 255}}, {{2, 0}, {255, 255, 255, 255}}}},
      {"grey 1, width 8: one byte a row",
       makePNG(8, 2, PNG_COLOR_TYPE_GRAY, 1, {{0x81}, {0x40}}),
       {{{0, 0}, {255, 255, 255, 255}},
        {{1, 0}, {0, 0, 0, 255}},
        {{7, 0}, {255, 255, 255, 255}},
        {{1, 1}, {255, 255, 255, 255}},
        {{0, 1}, {0, 0, 0, 255}}}},
      {"grey 1, width 11: the row's spare bits are not pixels",
       makePNG(11, 1, PNG_COLOR_TYPE_GRAY, 1, {{0x00, 0x3F}}),
       {{{8, 0}, {0, 0, 0, 255}}, {{9, 0}, {0, 0, 0, 255}}, {{10, 0}, {255, 255, 255, 255}}}},
      {"palette 8; an index past the palette is black",
       makePNG(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 0, 7}}, palette),
       {{{0, 0}, {40, 50, 60, 255}}, {{1, 0}, {10, 20, 30, 255}}, {{2, 0}, {0, 0, 0, 255}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.png.empty());
    zv_Image image;
    ASSERT_EQ(decodeBothWays(c.png, image), ZV_IMAGE_OK);
    for (const auto& p : c.pixels) {
      EXPECT_EQ(rgbaAt(image, p.first.first, p.first.second), p.second)
          << p.first.first << "," << p.first.second;
    }
  }
}

TEST(Png, InterlacedDecodesLikePlain) {
  zv_Image plain;
  zv_Image interlaced;
  ASSERT_EQ(decodeBothWays(rgbPNG(13, 9), plain), ZV_IMAGE_OK);
  // Interlacing spreads the pixels over seven passes on an 8 x 8 grid. Neither 13 nor 9 is a
  // multiple of 8, so the passes end in partly filled cells.
  ASSERT_EQ(decodeBothWays(rgbPNG(13, 9, true), interlaced), ZV_IMAGE_OK);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(rgbaAt(interlaced, x, y), rgbaAt(plain, x, y));
  }
  // Ties the comparison to known values, since two equally wrong decodes would also agree. 12 ^ 8
  // is 4.
  EXPECT_EQ(rgbaAt(plain, 12, 8), (std::vector<int>{12, 8, 12 ^ 8, 255}));
}

// 16-bit files are refused before the image is touched; the other kinds not
// taken leave the image at the PNG's size, every byte 0.
TEST(Png, RefusedKinds) {
  struct Case {
    const char* what;
    Bytes png;
    bool untouched;
  };
  const std::vector<png_color> palette = {{1, 2, 3}, {4, 5, 6}};
  // Each row has the bytes its kind needs for 3 pixels: 3 * 3 * 2 = 18 for RGB 16, 6 for grey 16
  // and grey with alpha, 2 for the 12 bits at depth 4, and 1 at depths 2 and 1.
  const Case cases[] = {
      {"RGB 16", makePNG(3, 2, PNG_COLOR_TYPE_RGB, 16, {Bytes(18), Bytes(18)}), true},
      {"grey 16", makePNG(3, 2, PNG_COLOR_TYPE_GRAY, 16, {Bytes(6), Bytes(6)}), true},
      {"grey+alpha 8", makePNG(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {Bytes(6), Bytes(6)}), false},
      {"grey 2", makePNG(3, 2, PNG_COLOR_TYPE_GRAY, 2, {Bytes(1), Bytes(1)}), false},
      {"grey 4", makePNG(3, 2, PNG_COLOR_TYPE_GRAY, 4, {Bytes(2), Bytes(2)}), false},
      {"palette 4", makePNG(3, 2, PNG_COLOR_TYPE_PALETTE, 4, {Bytes(2), Bytes(2)}, palette), false},
      {"palette 1", makePNG(3, 2, PNG_COLOR_TYPE_PALETTE, 1, {Bytes(1), Bytes(1)}, palette), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zv_Image image;
    // Set before decodeBothWays, which copies it into its second image, so both readers start from
    // the marker.
    makeMarker(image);
    EXPECT_EQ(decodeBothWays(c.png, image), ZV_IMAGE_BAD_DATA);
    if (c.untouched) {
      EXPECT_TRUE(isMarker(image));
    } else {
      EXPECT_TRUE(isZeroImage(image, 3, 2));
    }
  }
}

TEST(Png, DamagedAndMissingData) {
  const Bytes good = rgbPNG(40, 30);
  // A file cut inside its image data fails after the header is known.
  const Bytes cutInData(good.begin(), good.end() - 40);
  // Ends just after the width, with the height and the rest of the header chunk gone.
  const Bytes cutInHeader(good.begin(), good.begin() + 20);
  Bytes badSignature = good;
  badSignature[1] = 'Q';
  Bytes badHeaderCrc = good;
  badHeaderCrc[29] ^= 0xFF;  // the header chunk's checksum
  Bytes tooWide = rgbPNG(1, 1);
  // One more than the widest accepted, with the checksum renewed so that the width alone is at
  // fault in the header.
  setHeaderWidth(tooWide, 131073);
  struct Case {
    const char* what;
    Bytes bytes;
    bool untouched;
  };
  const Case cases[] = {
      {"not a PNG signature", badSignature, true},
      {"cut inside the header", cutInHeader, true},
      {"header checksum wrong", badHeaderCrc, true},
      {"wider than 131072", tooWide, true},
      {"cut inside the image data", cutInData, false},
      {"three bytes", {0x89, 'P', 'N'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zv_Image image;
    makeMarker(image);
    EXPECT_EQ(decodeBothWays(c.bytes, image), ZV_IMAGE_BAD_DATA);
    if (c.untouched) {
      EXPECT_TRUE(isMarker(image));
    } else {
      EXPECT_TRUE(isZeroImage(image, 40, 30));
    }
  }

  zv_Image image;
  makeMarker(image);
  const std::string missing = tempPath(".missing.png");
  EXPECT_EQ(image.decodePNGFile(missing), ZV_IMAGE_CANNOT_OPEN);
  EXPECT_FALSE(image.loadPNGFile(missing));
  EXPECT_FALSE(zv_Image::isPNGFile(missing));
  // A folder cannot be opened either, though the standard open takes it.
  const std::string folder = testing::TempDir();
  EXPECT_EQ(image.decodePNGFile(folder), ZV_IMAGE_CANNOT_OPEN);
  EXPECT_FALSE(zv_Image::isPNGFile(folder));
  // A null pointer is refused by both forms, even when a size is given with it.
  EXPECT_EQ(image.decodePNGMemory(nullptr), ZV_IMAGE_BAD_DATA);
  EXPECT_EQ(image.decodePNGMemory(nullptr, 100), ZV_IMAGE_BAD_DATA);
  // The same image went through all the failed decodes and loads since makeMarker, so this one
  // check covers them together.
  EXPECT_TRUE(isMarker(image));
}

// The sized form fails at the block's end instead of reading on.
TEST(Png, SizedMemoryNeverReadsPastTheBlock) {
  const Bytes good = rgbPNG(64, 64);
  // The cuts fall inside the signature (4), right after it (8), after the complete header chunk (8
  // + 25 = 33), further on (60 and half), and one byte before the end, where only the closing
  // chunk is incomplete.
  for (size_t n : {size_t(4), size_t(8), size_t(33), size_t(60), good.size() / 2, good.size() - 1}) {
    // The copy is an allocation of n bytes, so reading on would leave it instead of quietly
    // finding the rest of good.
    Bytes block(good.begin(), good.begin() + n);
    zv_Image image;
    EXPECT_EQ(image.decodePNGMemory(block.data(), block.size()), ZV_IMAGE_BAD_DATA) << n;
  }
  zv_Image image;
  EXPECT_TRUE(image.loadPNGMemory(good.data(), good.size()));
  // Without a size the reader can find the end only from the PNG's own chunks, so this form is
  // given complete data only.
  EXPECT_TRUE(image.loadPNGMemory(good.data()));
  EXPECT_EQ(image.getWidth(), 64);
}

TEST(Png, WriterRoundTrips) {
  zv_Image image(70, 3);
  for (int y = 0; y < 3; ++y) {
    // All values fit a byte, the largest alpha being 3 * 69 = 207. Alpha varies along the row, so
    // a lost or constant alpha shows.
    for (int x = 0; x < 70; ++x) image.setRGBA(x, y, x, 100 + y, 255 - x, 3 * x);
  }
  for (bool alpha : {true, false}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    const std::string path = tempPath(alpha ? ".rgba.png" : ".rgb.png");
    ASSERT_TRUE(image.savePNGFile(path, alpha));
    EXPECT_TRUE(zv_Image::isPNGFile(path));
    const Bytes file = readFile(path);
    // Guards the two header bytes read next, which follow the width at 16 and the height at 20.
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[24], 8);                  // bit depth
    EXPECT_EQ(file[25], alpha ? 6 : 2);      // colour type
    zv_Image back;
    ASSERT_EQ(back.decodePNGFile(path), ZV_IMAGE_OK);
    ASSERT_EQ(back.getWidth(), 70);
    ASSERT_EQ(back.getHeight(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 70; ++x) {
        std::vector<int> want = rgbaAt(image, x, y);
        // A file without an alpha channel loads as opaque, whatever alpha the source had.
        if (!alpha) want[3] = 255;
        ASSERT_EQ(rgbaAt(back, x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(Png, WriterFailures) {
  zv_Image empty;
  const std::string path = tempPath(".png");
  // Removes any file from an earlier run, so that fileExists below speaks only of this call.
  std::remove(path.c_str());
  EXPECT_FALSE(empty.savePNGFile(path, true));
  EXPECT_FALSE(fileExists(path));
  zv_Image image(10, 10);
  EXPECT_FALSE(image.savePNGFile(tempPath("/no/such/folder.png"), false));
  // On Linux this device accepts the open and fails the writes, so success may not be reported
  // merely because the file opened. Both the RGBA and the RGB form are tried.
  EXPECT_FALSE(image.savePNGFile("/dev/full", true));
  EXPECT_FALSE(image.savePNGFile("/dev/full", false));
}
