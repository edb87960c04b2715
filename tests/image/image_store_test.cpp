/*
 * Tests the pixel store behind zv_Image: its power-of-two sides, its bottom-first RGBA rows, the
 * checked pixel access, copying and pasting, and the update mark that tells a drawer what to
 * upload. Image sizes and store sizes are separate, so small images have a margin that some tests
 * inspect through the raw pointer. Creating a store or changing pixels marks the whole image, so
 * tests that look for a new mark call clearUpdate first. Refused calls are checked for leaving the
 * image as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/zv_Image.h"

namespace {

// The bytes of pixel (x, y) in the store, found the long way round.
const unsigned char* storeAt(const zv_Image& image, int x, int y) {
  // The row step is the store's width, not the image's. In a 10 x 10 image with a 64-wide store,
  // pixel (2, 3) is at byte 4 * (2 + 64 * 6) = 1544.
  const int bw = image.getBufferSize()->w;
  return image.getBufPointer() + 4 * (x + bw * (image.getHeight() - 1 - y));
}

void expectEmpty(const zv_Image& image) {
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getHeight(), 0);
  EXPECT_EQ(image.getBufferSize()->w, 0);
  EXPECT_EQ(image.getBufferSize()->h, 0);
  EXPECT_EQ(image.getBufPointer(), nullptr);
}

// Covers the margin as well as the picture. An empty image has n = 0 and passes without its null
// pointer being read.
bool allZero(const zv_Image& image) {
  const size_t n = size_t(image.getBufferSize()->w) * image.getBufferSize()->h * 4;
  for (size_t i = 0; i < n; ++i) {
    if (image.getBufPointer()[i] != 0) return false;
  }
  return true;
}

// A rectangle of four -1 values stands for the whole image; a false flag goes with four zeros.
void expectUpdate(const zv_Image& image, bool flag, int x, int y, int w, int h) {
  zv_ImageRect r;
  image.getUpdateRect(&r);
  EXPECT_EQ(image.getUpdate(), flag);
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
}

}  // namespace

TEST(ImageStore, SidesArePowersOfTwoFrom64) {
  struct Case {
    int w, h, bw, bh;
  };
  // 64 is the smallest side and 131072 the largest. One side of 0 or less is enough to leave the
  // image without any store.
  const Case cases[] = {{1, 1, 64, 64},         {65, 64, 128, 64},      {64, 65, 64, 128},
                        {300, 200, 512, 256},   {1000, 1, 1024, 64},    {0, 10, 0, 0},
                        {10, -1, 0, 0},         {65537, 1, 131072, 64}, {131072, 2, 131072, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    zv_Image image(c.w, c.h);
    EXPECT_EQ(image.getObjectType(), ZV_OBJ_IMAGE);
    EXPECT_EQ(image.getBufferSize()->w, c.bw);
    EXPECT_EQ(image.getBufferSize()->h, c.bh);
    if (c.bw == 0) {
      expectEmpty(image);
    } else {
      EXPECT_EQ(image.getWidth(), c.w);
      EXPECT_EQ(image.getHeight(), c.h);
      EXPECT_TRUE(allZero(image));
      expectUpdate(image, true, -1, -1, -1, -1);
    }
  }
}

TEST(ImageStore, CalcBufferSizeModes) {
  struct Case {
    int mode, n, side;
  };
  // Mode 0 rounds n up to a power of two and mode 1 rounds it down (1000 gives 512), both held
  // between 64 and 131072. Modes 2 to 12 name a fixed side, 64 << (mode - 2), so 3 gives 128 and
  // 12 gives 65536. Other modes give 0.
  const Case cases[] = {{0, 0, 64},          {0, 64, 64},         {0, 65, 128},
                        {0, 65536, 65536},   {0, 65537, 131072},  {0, 1000000, 131072},
                        {1, 0, 64},          {1, 127, 64},        {1, 128, 128},
                        {1, 1000, 512},      {1, 1000000, 131072}, {2, 5, 64},
                        {3, 5, 128},         {12, 5, 65536},      {13, 5, 0},
                        {-1, 5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(zv_Image::calcBufferSize(c.mode, c.n), c.side) << c.mode << " " << c.n;
  }
}

// Sides beyond the largest store would index past it: refused, and the image
// keeps what it had.
TEST(ImageStore, SidesAboveTheLimitAreRefused) {
  zv_Image image(3, 3);
  image.setRGB(1, 1, 9, 9, 9);
  // One above the largest side, tried on each axis and with both values of the clear flag.
  EXPECT_FALSE(image.createBuffer(131073, 1, true));
  EXPECT_FALSE(image.createBuffer(1, 131073, false));
  EXPECT_EQ(image.getWidth(), 3);
  EXPECT_EQ(image.getR(1, 1), 9);
}

TEST(ImageStore, SameStoreSidesKeepTheBytesUnlessCleared) {
  zv_Image image(10, 10);
  image.setRGB(2, 3, 1, 2, 3);
  const unsigned char* store = image.getBufPointer();
  // Kept as a byte offset so that the same byte can be looked at after the image size has changed.
  const size_t offset = storeAt(image, 2, 3) - store;
  image.clearUpdate();

  // Widths 10 and 20 both need a 64-wide store, so the memory is reused and only the image size
  // changes.
  ASSERT_TRUE(image.createBuffer(20, 10, false));
  EXPECT_EQ(image.getBufPointer(), store);
  EXPECT_EQ(image.getWidth(), 20);
  EXPECT_EQ(store[offset], 1);
  expectUpdate(image, true, -1, -1, -1, -1);

  // With the clear flag the same memory is zeroed in place.
  ASSERT_TRUE(image.newImage(30, 10, true));
  EXPECT_EQ(image.getBufPointer(), store);
  EXPECT_TRUE(allZero(image));

  ASSERT_TRUE(image.createBuffer(100, 10, false));  // a new store, zeroed
  EXPECT_EQ(image.getBufferSize()->w, 128);
  EXPECT_TRUE(allZero(image));

  image.releaseBuffer();
  // Releasing also marks the whole image as changed, as the next check shows.
  expectEmpty(image);
  expectUpdate(image, true, -1, -1, -1, -1);
}

// Image row 0 is the top of the picture and lives in the store's last used
// row.
TEST(ImageStore, RowsAreStoredBottomFirst) {
  zv_Image image(2, 2);
  ASSERT_TRUE(image.setRGB(0, 0, 10, 20, 30));
  // Of two image rows the top one is store row 1, which begins one full store width of pixels
  // after the start.
  const unsigned char* p = image.getBufPointer() + 4 * image.getBufferSize()->w;
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 30);
  // setRGB makes the pixel opaque.
  EXPECT_EQ(p[3], 255);
  ASSERT_TRUE(image.setRGBA(1, 1, 1, 2, 3, 4));
  // Pixel (1, 1) is in the bottom row, store row 0, so its bytes are 4 to 7.
  EXPECT_EQ(image.getBufPointer()[4], 1);
  EXPECT_EQ(image.getBufPointer()[7], 4);
}

TEST(ImageStore, PixelAccessChecksBoundsAndClamps) {
  zv_Image image(4, 3);
  // Out-of-range components are clamped here, 300 to 255 and -5 to 0, and the call still succeeds.
  ASSERT_TRUE(image.setRGBA(3, 2, 300, -5, 128, 255));
  EXPECT_EQ(image.getR(3, 2), 255);
  EXPECT_EQ(image.getG(3, 2), 0);
  EXPECT_EQ(image.getB(3, 2), 128);
  EXPECT_EQ(image.getA(3, 2), 255);
  struct Setter {
    bool (zv_Image::*set)(int, int, int);
    int (zv_Image::*get)(int, int) const;
  };
  // Member pointers let one loop put the four single-channel setters through the same limits.
  const Setter setters[] = {{&zv_Image::setR, &zv_Image::getR},
                            {&zv_Image::setG, &zv_Image::getG},
                            {&zv_Image::setB, &zv_Image::getB},
                            {&zv_Image::setA, &zv_Image::getA}};
  for (const Setter& s : setters) {
    EXPECT_TRUE((image.*s.set)(1, 1, 777));
    EXPECT_EQ((image.*s.get)(1, 1), 255);
    EXPECT_TRUE((image.*s.set)(1, 1, -1));
    EXPECT_EQ((image.*s.get)(1, 1), 0);
  }

  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}};
  for (const auto& o : outside) {
    EXPECT_FALSE(image.isInside(o[0], o[1]));
    // -1 cannot be a stored byte, so callers can tell a miss from black.
    EXPECT_EQ(image.getR(o[0], o[1]), -1);
    EXPECT_EQ(image.getA(o[0], o[1]), -1);
    EXPECT_FALSE(image.setRGB(o[0], o[1], 1, 1, 1));
    EXPECT_FALSE(image.setB(o[0], o[1], 1));
    EXPECT_FALSE(image.setColor(o[0], o[1], zv_Color(1.0, 1.0, 1.0)));
    // A colour has no such spare value: outside the image it is opaque black, the same as a black
    // pixel.
    zv_Color c = image.getColor(o[0], o[1]);
    EXPECT_FLOAT_EQ(c.getR(), 0);
    EXPECT_FLOAT_EQ(c.getA(), 1);
  }
  zv_Image empty;
  EXPECT_FALSE(empty.isInside(0, 0));
  EXPECT_EQ(empty.getG(0, 0), -1);
  EXPECT_FALSE(empty.setRGBA(0, 0, 1, 1, 1, 1));
}

TEST(ImageStore, ColorsConvertToAndFromBytes) {
  zv_Image image(2, 2);
  zv_Color color;
  color.set(1.0f, 0.5f, 0.0f, 0.2f);
  ASSERT_TRUE(image.setColor(0, 1, color));
  // int((c + 1e-8) * 255), truncated.
  EXPECT_EQ(image.getR(0, 1), 255);
  // 0.5 * 255 = 127.5 is cut to 127, so the colour read back below is 127 / 255 and not 0.5.
  EXPECT_EQ(image.getG(0, 1), 127);
  EXPECT_EQ(image.getB(0, 1), 0);
  EXPECT_EQ(image.getA(0, 1), 51);
  zv_Color back = image.getColor(0, 1);
  EXPECT_FLOAT_EQ(back.getR(), 1.0f);
  EXPECT_FLOAT_EQ(back.getG(), 127 / 255.0f);
  EXPECT_FLOAT_EQ(back.getA(), 51 / 255.0f);
}

TEST(ImageStore, FillCoversTheWholeStoreOrNothing) {
  zv_Image image(3, 2);
  image.fillColor(1, 2, 3, 4);
  const unsigned char* p = image.getBufPointer();
  const size_t pixels = size_t(image.getBufferSize()->w) * image.getBufferSize()->h;
  for (size_t i = 0; i < pixels; ++i) {
    ASSERT_EQ(std::memcmp(p + 4 * i, "\x01\x02\x03\x04", 4), 0) << i;  // margin too
  }
  // Unlike setRGBA, fillColor refuses a component outside 0 to 255 and changes nothing, so the
  // alpha of 4 survives both calls.
  image.fillColor(0, 0, 0, 256);
  image.fillColor(-1, 0, 0, 0);
  EXPECT_EQ(image.getA(2, 1), 4);
  zv_Color white;
  white.set(1.0f, 1.0f, 1.0f, 1.0f);
  image.fillColor(white);
  EXPECT_EQ(image.getR(0, 0), 255);
  EXPECT_EQ(image.getA(0, 0), 255);
}

TEST(ImageStore, CopiesAreExact) {
  zv_Image src(70, 5);
  src.fillColor(5, 6, 7, 8);
  src.setRGBA(69, 4, 1, 2, 3, 4);
  zv_Image copy(src);
  EXPECT_EQ(copy.getObjectType(), ZV_OBJ_IMAGE);
  ASSERT_EQ(copy.getWidth(), 70);
  ASSERT_EQ(copy.getBufferSize()->w, 128);
  // The whole 128 x 64 store is compared, margin included, not just the 70 x 5 picture.
  EXPECT_EQ(std::memcmp(copy.getBufPointer(), src.getBufPointer(), 128 * 64 * 4), 0);

  zv_Image other(1, 1);
  // The target takes over the source's size, whatever it had before.
  EXPECT_TRUE(other.copyImage(&src));
  EXPECT_EQ(other.getA(69, 4), 4);
  EXPECT_TRUE(other.copyImage(&other));  // itself: nothing happens
  EXPECT_EQ(other.getA(69, 4), 4);
  zv_Image empty;
  // Copying an empty image succeeds and empties the target, whereas a null source is refused.
  EXPECT_TRUE(other.copyImage(&empty));
  expectEmpty(other);
  EXPECT_FALSE(other.copyImage(nullptr));
}

TEST(ImageStore, CopySubImageTakesAPartOrRefuses) {
  zv_Image src(4, 3);
  for (int y = 0; y < 3; ++y) {
    // Red and green hold the pixel's own coordinates, so a copied pixel tells where it came from.
    for (int x = 0; x < 4; ++x) src.setRGBA(x, y, x, y, 7, 8);
  }
  zv_Image part;
  // The part ends exactly at the right and bottom edges: 1 + 3 = 4 and 1 + 2 = 3.
  ASSERT_TRUE(part.copySubImage(&src, 1, 1, 3, 2));
  EXPECT_EQ(part.getWidth(), 3);
  EXPECT_EQ(part.getHeight(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(part.getR(x, y), x + 1);
      EXPECT_EQ(part.getG(x, y), y + 1);
    }
  }
  struct Case {
    int x, y, w, h;
  };
  // A part that sticks out is refused, not clipped. In the rows with 0x7fffffff, adding start and
  // length may pass the int range, so a plain sum is no valid bounds check.
  const Case refused[] = {{0, 0, 5, 3},  {0, 0, 4, 4}, {-1, 0, 1, 1}, {0, -1, 1, 1},
                          {0, 0, 0, 1},  {0, 0, 1, 0}, {3, 0, 2, 1},  {0x7fffffff, 0, 1, 1},
                          {0, 0, 0x7fffffff, 1}};
  for (const Case& c : refused) {
    EXPECT_FALSE(part.copySubImage(&src, c.x, c.y, c.w, c.h)) << c.x << " " << c.w;
    EXPECT_EQ(part.getWidth(), 3);
  }
  EXPECT_FALSE(part.copySubImage(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(part.copySubImage(&part, 0, 0, 1, 1));
}

TEST(ImageStore, PasteCopiesAllOfTheSourceOrNothing) {
  zv_Image canvas(5, 4);
  zv_Image stamp(2, 2);
  stamp.fillColor(9, 8, 7, 6);
  stamp.setRGBA(1, 1, 1, 1, 1, 1);
  // Clearing the mark first lets getUpdate tell whether a paste took place.
  canvas.clearUpdate();
  // The 2 x 2 stamp just fits the corner, as 3 + 2 = 5 and 2 + 2 = 4; one step further right or
  // down is a miss below.
  canvas.pasteImage(&stamp, 3, 2);
  EXPECT_EQ(canvas.getR(3, 2), 9);
  EXPECT_EQ(canvas.getA(4, 3), 1);
  EXPECT_EQ(canvas.getR(2, 2), 0);
  EXPECT_TRUE(canvas.getUpdate());

  const int misses[][2] = {{4, 2}, {3, 3}, {-1, 0}, {0, -1}, {0x7fffffff, 0}};
  for (const auto& m : misses) {
    canvas.clearUpdate();
    canvas.pasteImage(&stamp, m[0], m[1]);
    EXPECT_FALSE(canvas.getUpdate()) << m[0] << " " << m[1];
  }
  canvas.pasteImage(nullptr, 0, 0);
  EXPECT_FALSE(canvas.getUpdate());
}

TEST(ImageStore, UpdateStateControls) {
  zv_Image image(10, 8);
  image.setUpdate(false);
  expectUpdate(image, false, 0, 0, 0, 0);
  image.setUpdate(true);
  expectUpdate(image, true, -1, -1, -1, -1);
  image.clearUpdate();
  image.setUpdateRect(2, 3, 4, 1);
  expectUpdate(image, true, 2, 3, 4, 1);
  image.setUpdateWhole();
  expectUpdate(image, true, -1, -1, -1, -1);
  image.clearUpdate();
  image.setRGB(0, 0, 1, 1, 1);  // every change marks the whole image
  expectUpdate(image, true, -1, -1, -1, -1);
}

// The drawer uploads the rectangle as given, so it must lie in the image;
// marks made before the drawer runs add up instead of replacing each other.
TEST(ImageStore, UpdateRectIsClippedAndMerged) {
  struct Case {
    int x, y, w, h;
    bool flag;
    int rx, ry, rw, rh;
  };
  // The first case spans x from -2 to 3 and y from -3 to 2, which leaves 0, 0, 3, 2. A rectangle
  // wholly outside sets no mark, while a width or height of 0 or less marks the whole image. The
  // case with 0x7ffffff0 would overflow an int if x and w were added.
  const Case cases[] = {
      {-2, -3, 5, 5, true, 0, 0, 3, 2},       {8, 6, 10, 10, true, 8, 6, 2, 2},
      {0, 0, 10, 8, true, 0, 0, 10, 8},       {10, 0, 1, 1, false, 0, 0, 0, 0},
      {-5, 0, 5, 1, false, 0, 0, 0, 0},       {0x7ffffff0, 0, 0x7ffffff0, 1, false, 0, 0, 0, 0},
      {0, 0, 0, 5, true, -1, -1, -1, -1},     {3, 3, -1, 2, true, -1, -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
    zv_Image image(10, 8);
    image.clearUpdate();
    image.setUpdateRect(c.x, c.y, c.w, c.h);
    expectUpdate(image, c.flag, c.rx, c.ry, c.rw, c.rh);
  }

  zv_Image image(10, 8);
  image.clearUpdate();
  image.setUpdateRect(1, 1, 1, 1);
  // The marks cover x from 1 to 2 and 5 to 7, y from 1 to 2 and 6 to 7. The box round both is 1, 1
  // with sides of 6, including pixels that neither marked.
  image.setUpdateRect(5, 6, 2, 1);
  expectUpdate(image, true, 1, 1, 6, 6);
  image.setUpdateWhole();
  // A mark on the whole image already includes this pixel and must not shrink to it.
  image.setUpdateRect(1, 1, 1, 1);
  expectUpdate(image, true, -1, -1, -1, -1);
}

TEST(ImageStore, SizeQueriesAndNullOutputs) {
  zv_Image image(7, 9);
  zv_ImageSize size;
  image.getImageSizePair(&size);
  EXPECT_EQ(size.w, 7);
  EXPECT_EQ(size.h, 9);
  EXPECT_EQ(image.getImageSize()->w, 7);
  // A null output is accepted and ignored by both queries.
  image.getImageSizePair(nullptr);
  image.getUpdateRect(nullptr);
  image.setTextureID(12);
  EXPECT_EQ(image.getTextureID(), 12);
  image.setTextureID(0);

  zv_ImageRect rect(1, 2, 3, 4);
  rect.set(5, 6, 7, 8);
  EXPECT_EQ(rect.x + rect.y + rect.w + rect.h, 26);
  zv_ImageSize pair(1, 2);
  pair.set(3, 4);
  EXPECT_EQ(pair.w * pair.h, 12);
}
