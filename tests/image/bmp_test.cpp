/*
 * Decodes and writes BMP images through zv_Image and compares pixels, sizes and status codes with
 * values worked out by hand. Most decoding tests describe a file as a BmpLayout, turn it into
 * bytes with makeBMP and, where needed, damage those bytes before decoding. decodeAllWays then
 * sends the same bytes through the sized, file and unsized entry points, which must agree. Pixels
 * are compared as red, green, blue, alpha with y counted from the top, while the stored rows run
 * from the bottom and hold blue first. Tests of refused input fill the image beforehand, so that a
 * cleared result can be told from an untouched one.
 */
#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "image/zv_Image.h"

using namespace imagetest;

namespace {

// Palette entries are blue, green, red, reserved.
const Bytes kPalette4 = {1, 2, 3, 0, 10, 20, 30, 0, 100, 110, 120, 0, 7, 8, 9, 0};

// Decodes the same bytes from a sized block, a file and (when the block holds
// all that its headers promise, as that form trusts) an unsized block; all
// must agree. Returns the sized block's status and image.
int decodeAllWays(const Bytes& bytes, zv_Image& out, bool whole = true) {
  const int status = out.decodeBMPMemory(bytes.data(), bytes.size());
  const std::string path = tempPath(".bmp");
  writeFile(path, bytes);
  zv_Image fromFile;
  EXPECT_EQ(fromFile.decodeBMPFile(path), status);
  std::vector<const zv_Image*> others = {&fromFile};
  zv_Image unsized;
  // The unsized form has no length to stop at. For a block shorter than its headers claim it would
  // run past the end of the vector, so such callers pass false.
  if (whole) {
    EXPECT_EQ(unsized.decodeBMPMemory(bytes.data()), status);
    others.push_back(&unsized);
  }
  // When the result has no rows, the pixel loops do not run and only the sizes are compared.
  for (const zv_Image* other : others) {
    EXPECT_EQ(other->getWidth(), out.getWidth());
    EXPECT_EQ(other->getHeight(), out.getHeight());
    for (int y = 0; y < out.getHeight(); ++y) {
      for (int x = 0; x < out.getWidth(); ++x) {
        EXPECT_EQ(rgbaAt(*other, x, y), rgbaAt(out, x, y)) << x << "," << y;
      }
    }
  }
  return status;
}

}  // namespace

// Each depth at a width whose rows need padding; the bytes past the last
// pixel of a row hold junk that must not show. Height 2: the file's first row
// is the picture's bottom row.
TEST(Bmp, EveryDepthDecodesWithPaddedRows) {
  struct Case {
    const char* what;
    BmpLayout layout;
    // Expected RGBA of (x, y) for a few pixels.
    std::vector<std::pair<std::pair<int, int>, std::vector<int>>> pixels;
  };
  // Rows are padded to a multiple of four bytes: 33 pixels at 1 bit need 5 bytes and take 8, 3
  // pixels at 24 bits need 9 and take 12. In the 1-bit bottom row the fifth byte holds pixel 32 in
  // its top bit and seven junk bits below it. In the 32-bit case alpha is 255 minus the stored
  // byte, so 200 gives 55.
  const Case cases[] = {
      {"1 bit, width 33: rows of 8 bytes",
       {33, 2, 1, {kPalette4.begin(), kPalette4.begin() + 8},
        {0x80, 0, 0, 0, 0x80 | 0x7F, 0xFF, 0xFF, 0xFF,  // bottom: pixels 0 and 32 set
         0x40, 0, 0, 0, 0x00, 0, 0, 0}},                 // top: pixel 1 set
       {{{0, 1}, {30, 20, 10, 255}},
        {{1, 1}, {3, 2, 1, 255}},
        {{32, 1}, {30, 20, 10, 255}},
        {{31, 1}, {3, 2, 1, 255}},
        {{1, 0}, {30, 20, 10, 255}},
        {{0, 0}, {3, 2, 1, 255}}}},
      {"4 bits, width 3: high nibble first",
       {3, 2, 4, kPalette4, {0x12, 0x3F, 0xFF, 0xFF, 0x30, 0x00, 0, 0}},
       {{{0, 1}, {30, 20, 10, 255}},
        {{1, 1}, {120, 110, 100, 255}},
        {{2, 1}, {9, 8, 7, 255}},
        {{0, 0}, {9, 8, 7, 255}},
        {{2, 0}, {3, 2, 1, 255}}}},
      {"8 bits, width 5: 3 padding bytes",
       {5, 2, 8, kPalette4, {0, 1, 2, 3, 0, 9, 9, 9, 3, 3, 3, 3, 1, 0, 0, 0}},
       {{{1, 1}, {30, 20, 10, 255}}, {{3, 1}, {9, 8, 7, 255}}, {{4, 0}, {30, 20, 10, 255}}}},
      {"24 bits, width 3: rows of 12 bytes",
       {3, 2, 24, {},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,
         10, 20, 30, 40, 50, 60, 70, 80, 90, 0xEE, 0xEE, 0xEE}},
       {{{0, 1}, {3, 2, 1, 255}}, {{2, 1}, {9, 8, 7, 255}}, {{1, 0}, {60, 50, 40, 255}}}},
      {"32 bits: the fourth byte is transparency",
       {2, 1, 32, {}, {10, 20, 30, 0, 1, 2, 3, 200}},
       {{{0, 0}, {30, 20, 10, 255}}, {{1, 0}, {3, 2, 1, 55}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zv_Image image;
    // A wrong status ends the whole test here, so no pixel is read from an image that failed to
    // decode.
    ASSERT_EQ(decodeAllWays(makeBMP(c.layout), image), ZV_IMAGE_OK);
    EXPECT_EQ(image.getWidth(), c.layout.width);
    EXPECT_EQ(image.getHeight(), c.layout.height);
    for (const auto& p : c.pixels) {
      EXPECT_EQ(rgbaAt(image, p.first.first, p.first.second), p.second)
          << p.first.first << "," << p.first.second;
    }
  }
}

// The palette is read from the end of the real information header up to the
// data offset, at most 2^bits entries; indices past it read black.
TEST(Bmp, PaletteBoundsAndPlacement) {
  struct Case {
    const char* what;
    BmpLayout layout;
    std::vector<int> pixel0;
  };
  // The row bytes choose the palette entry: 0x20 at 4 bits is index 2, stored as 100, 110, 120 and
  // read as 120, 110, 100. With a 108-byte header the palette starts at 14 + 108 = 122; a reader
  // that assumed 40 would take header bytes for colours.
  const Case cases[] = {
      {"index past a 2-entry palette", {1, 1, 8, {kPalette4.begin(), kPalette4.begin() + 8},
                                        {3, 0, 0, 0}},
       {0, 0, 0, 255}},
      {"no palette at all", {1, 1, 8, {}, {0, 0, 0, 0}}, {0, 0, 0, 255}},
      {"room for more than 2^bits entries: rows at the data offset",
       {1, 1, 1, {1, 2, 3, 0, 10, 20, 30, 0, 50, 50, 50, 0, 60, 60, 60, 0}, {0x80, 0, 0, 0}},
       {30, 20, 10, 255}},
      {"spare bytes before the rows", {1, 1, 24, {}, {1, 2, 3, 0}, 40, 0, 10}, {3, 2, 1, 255}},
      {"a 108-byte header", {1, 1, 4, kPalette4, {0x20, 0, 0, 0}, 108}, {120, 110, 100, 255}},
      {"a 124-byte header", {2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0}, 124}, {3, 2, 1, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zv_Image image;
    ASSERT_EQ(decodeAllWays(makeBMP(c.layout), image), ZV_IMAGE_OK);
    EXPECT_EQ(rgbaAt(image, 0, 0), c.pixel0);
  }
}

TEST(Bmp, RefusedAndDegenerateFiles) {
  // Empty means the refusal leaves no picture; Zeros means it leaves one of the header's size, 4
  // by 3, with zeroed pixels.
  enum Image { Empty, Zeros };
  struct Case {
    const char* what;
    Bytes bytes;
    int status;
    Image image;
    // True also where the headers alone settle the result, since the rows are then not reached: a
    // width of 131073 claims far more than the 36 row bytes present. False where the block ends
    // before its headers do.
    bool whole;
  };
  // Four pixels of 3 bytes make 12 bytes a row, already a multiple of four, so there is no
  // padding.
  BmpLayout plain{4, 3, 24, {}, Bytes(12 * 3, 0x55)};
  // Works on a copy, so one case's change does not reach the next. The row bytes stay as they
  // were, whatever size the headers then claim.
  auto with = [&](auto change) {
    BmpLayout s = plain;
    change(s);
    return makeBMP(s);
  };
  // Overwrites four bytes of the finished file, lowest byte first. Position 10 is the data offset
  // and 14 the information header's size; a size of 41 ends at 55, one past the data offset of 54.
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = makeBMP(plain);
    putLE(b, at, value, 4);
    return b;
  };
  Bytes shortHeader = makeBMP(plain);
  // One byte less than the 14 + 40 bytes of the two headers.
  shortHeader.resize(53);
  // Zero and negative sizes give status 0 with an empty image, while sizes above the limit are
  // refused with 2.
  const Case cases[] = {
      {"not BM", {'M', 'B', 0, 0}, 2, Empty, true},
      {"one byte", {'B'}, 2, Empty, false},
      {"headers cut short", shortHeader, 2, Empty, false},
      {"width 0", with([](BmpLayout& s) { s.width = 0; }), 0, Empty, true},
      {"top-down (negative height)", with([](BmpLayout& s) { s.height = -3; }), 0, Empty, true},
      {"negative width", with([](BmpLayout& s) { s.width = -4; }), 0, Empty, true},
      {"width above 131072", with([](BmpLayout& s) { s.width = 131073; }), 2, Empty, true},
      {"height above 131072", with([](BmpLayout& s) { s.height = 3000000; }), 2, Empty, true},
      {"run-length compressed", with([](BmpLayout& s) { s.compression = 1; }), 2, Empty, true},
      {"bit fields", with([](BmpLayout& s) { s.compression = 3; }), 2, Empty, true},
      {"a 12-byte header", patched(14, 12), 2, Empty, true},
      {"a header past the data offset", patched(14, 41), 2, Zeros, true},
      {"16 bits", with([](BmpLayout& s) { s.bits = 16; }), 2, Zeros, true},
      {"2 bits", with([](BmpLayout& s) { s.bits = 2; }), 2, Zeros, true},
      {"0 bits", with([](BmpLayout& s) { s.bits = 0; }), 2, Zeros, true},
      {"data offset inside the headers", patched(10, 50), 2, Zeros, true},
      {"negative data offset", patched(10, 0x80000000u), 2, Zeros, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zv_Image image;
    makeMarker(image);
    EXPECT_EQ(decodeAllWays(c.bytes, image, c.whole), c.status);
    if (c.image == Empty) {
      EXPECT_TRUE(isEmptyImage(image));
    } else {
      EXPECT_TRUE(isZeroImage(image, 4, 3));
    }
  }
}

// A file that ends inside the rows keeps the rows it had, bottom up.
TEST(Bmp, TruncatedRowsKeepWhatWasRead) {
  // Two pixels take 6 bytes, padded to 8, so these 16 bytes are two of the three rows. The byte
  // cut off below is only padding, yet the second row counts as unread and stays zero, alpha
  // included.
  BmpLayout layout{2, 3, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}};
  Bytes bytes = makeBMP(layout);
  bytes.resize(bytes.size() - 1);  // the second row is one byte short
  zv_Image image;
  ASSERT_EQ(decodeAllWays(bytes, image, false), ZV_IMAGE_BAD_DATA);
  ASSERT_EQ(image.getWidth(), 2);
  ASSERT_EQ(image.getHeight(), 3);
  EXPECT_EQ(rgbaAt(image, 1, 2), (std::vector<int>{6, 5, 4, 255}));
  EXPECT_EQ(rgbaAt(image, 1, 1), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(rgbaAt(image, 0, 0), (std::vector<int>{0, 0, 0, 0}));

  // A palette that ends early is refused as well.
  BmpLayout paletted{1, 1, 8, kPalette4, {0, 0, 0, 0}};
  Bytes cut = makeBMP(paletted);
  // Both headers are whole, but only one and a half of the four palette entries remain.
  cut.resize(54 + 6);
  EXPECT_EQ(decodeAllWays(cut, image, false), ZV_IMAGE_BAD_DATA);
}

// The sized block form stops at the block's end, wherever the headers point.
TEST(Bmp, SizedMemoryNeverReadsPastTheBlock) {
  BmpLayout layout{64, 64, 32, {}, Bytes(64 * 64 * 4, 0x40)};
  const Bytes full = makeBMP(layout);
  // The lengths end in turn after the signature, inside the headers, right after them, one byte
  // into the rows, within the first 256-byte row (54 + 256 = 310) and one byte before the end.
  for (size_t n : {size_t(2), size_t(20), size_t(54), size_t(55), size_t(300), full.size() - 1}) {
    Bytes block(full.begin(), full.begin() + n);  // exactly n bytes for the checker
    zv_Image image;
    EXPECT_EQ(image.decodeBMPMemory(block.data(), block.size()), ZV_IMAGE_BAD_DATA) << n;
  }
  Bytes farOffset = full;
  // This offset is 15 below the largest signed 32-bit value, so adding even one row of 256 bytes
  // to it in that type would overflow.
  putLE(farOffset, 10, 0x7FFFFFF0, 4);
  zv_Image image;
  EXPECT_EQ(image.decodeBMPMemory(farOffset.data(), farOffset.size()), ZV_IMAGE_BAD_DATA);
  EXPECT_FALSE(zv_Image::isBMPData(full.data(), 1));
  EXPECT_TRUE(zv_Image::isBMPData(full.data(), 2));
}

TEST(Bmp, NamesAndPointersThatHoldNothing) {
  zv_Image image;
  makeMarker(image);
  // An empty name or a null block is not an error: the status is OK, but the old picture is still
  // cleared.
  EXPECT_EQ(image.decodeBMPFile(""), ZV_IMAGE_OK);
  EXPECT_TRUE(isEmptyImage(image));

  makeMarker(image);
  EXPECT_EQ(image.decodeBMPMemory(nullptr), ZV_IMAGE_OK);
  EXPECT_TRUE(isEmptyImage(image));
  // The call before emptied the image, so it is filled again; otherwise the next check would pass
  // without any clearing.
  makeMarker(image);
  EXPECT_EQ(image.decodeBMPMemory(nullptr, 10), ZV_IMAGE_OK);
  EXPECT_TRUE(isEmptyImage(image));
  EXPECT_FALSE(zv_Image::isBMPData(nullptr));

  // A missing file fails the signature test first: 2, not 1.
  const std::string missing = tempPath(".missing.bmp");
  makeMarker(image);
  EXPECT_EQ(image.decodeBMPFile(missing), ZV_IMAGE_BAD_DATA);
  EXPECT_TRUE(isEmptyImage(image));
  // Called directly, the parse step reports the failed open itself.
  EXPECT_EQ(image.parseBMPFile(missing), ZV_IMAGE_CANNOT_OPEN);
  EXPECT_FALSE(zv_Image::isBMPFile(missing));
  EXPECT_FALSE(image.loadBMPFile(missing));
  // So does a folder, though the standard open takes it.
  const std::string folder = testing::TempDir();
  EXPECT_EQ(image.decodeBMPFile(folder), ZV_IMAGE_BAD_DATA);
  EXPECT_EQ(image.parseBMPFile(folder), ZV_IMAGE_CANNOT_OPEN);
  EXPECT_FALSE(zv_Image::isBMPFile(folder));
}

TEST(Bmp, WritersRoundTripAtOddWidths) {
  for (int width : {1, 2, 3, 5, 127}) {
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(testing::Message() << "width " << width << (alpha ? " 32" : " 24") << " bits");
      zv_Image image(width, 3);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) image.setRGBA(x, y, x, y * 50, 255 - x, 17 * x + y);
      }
      const std::string path = tempPath(".bmp");
      ASSERT_EQ(image.encodeBMPFile(path, alpha), ZV_IMAGE_OK);

      const Bytes file = readFile(path);
      const int bytesPerPixel = alpha ? 4 : 3;
      // Rounds up to a multiple of four: width 5 at 24 bits gives (15 + 3) / 4 * 4 = 16. At 32
      // bits nothing is added.
      const uint32_t rowSize = (width * bytesPerPixel + 3) / 4 * 4;
      ASSERT_EQ(file.size(), 54 + rowSize * 3);
      EXPECT_EQ(getLE(file, 2, 4), file.size());
      EXPECT_EQ(getLE(file, 10, 4), 54u);
      EXPECT_EQ(getLE(file, 14, 4), 40u);
      EXPECT_EQ(getLE(file, 26, 2), 1u);
      EXPECT_EQ(getLE(file, 28, 2), uint32_t(8 * bytesPerPixel));
      EXPECT_EQ(getLE(file, 30, 4), 0u);
      // First stored pixel: the bottom-left one, blue first.
      EXPECT_EQ(file[54], 255);
      EXPECT_EQ(file[56], 0);
      if (alpha) {
        // The pixel at (0, 2) has alpha 17 * 0 + 2 = 2, stored inverted as 253.
        EXPECT_EQ(file[57], 255 - 2);
      }
      for (uint32_t pad = width * bytesPerPixel; pad < rowSize; ++pad) EXPECT_EQ(file[54 + pad], 0);

      zv_Image back;
      ASSERT_TRUE(back.loadBMPFile(path));
      ASSERT_EQ(back.getWidth(), width);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
          // The expected value is read from the source image, not from the formula, because 17 * x
          // + y passes 255 from x = 15, y = 1 on.
          std::vector<int> want = rgbaAt(image, x, y);
          // A 24-bit file stores no transparency, so its pixels come back opaque.
          if (!alpha) want[3] = 255;
          ASSERT_EQ(rgbaAt(back, x, y), want) << x << "," << y;
        }
      }
    }
  }
}

TEST(Bmp, WriterFailures) {
  zv_Image empty;
  const std::string path = tempPath(".bmp");
  // Removes any leftover file, so the check below shows that the refused write created none.
  std::remove(path.c_str());
  EXPECT_EQ(empty.encodeBMPFile(path, false), ZV_IMAGE_BAD_DATA);
  EXPECT_FALSE(fileExists(path));

  zv_Image image(100, 100);
  EXPECT_EQ(image.encodeBMPFile(tempPath("/no/such/folder.bmp"), true), ZV_IMAGE_CANNOT_OPEN);
  // A device that takes no bytes: the write is not reported as done.
  EXPECT_EQ(image.encodeBMPFile("/dev/full", false), ZV_IMAGE_CANNOT_OPEN);
  EXPECT_FALSE(image.saveBMPFile("/dev/full", true));
  // The failed writes leave the image's width as it was.
  EXPECT_EQ(image.getWidth(), 100);
}
