/*
 * Exercises zv_Image's JPEG reader and writer through files on disk. The round-trip and quality
 * tests use the image's own writer; the reading tests take their input from libjpeg driven
 * directly, which gives grey and CMYK files and a good file whose bytes are then cut or spliced.
 * Results are judged by pixels, by whole file bytes, or by a marker picture that has to survive a
 * refused load.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "image_fixtures.h"
#include "image/zv_Image.h"

using namespace imagetest;

namespace {

// Writes a JPEG of w x h pixels in the given colour space with libjpeg's own
// defaults; every sample is value.
void writeJPEG(const std::string& path, int w, int h, int components, J_COLOR_SPACE space,
               int value) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // through it. The standard one ends the process on a fatal codec error.
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = w;
  codec.image_height = h;
  codec.input_components = components;
  codec.in_color_space = space;
  // Picks the file's colour space from in_color_space, so it has to follow the input fields: RGB
  // is stored as YCbCr, while grey and CMYK stay as they are.
  jpeg_set_defaults(&codec);
  jpeg_start_compress(&codec, TRUE);
  std::vector<JSAMPLE> row(size_t(w) * components, JSAMPLE(value));
  JSAMPROW rows[1] = {row.data()};
  for (int y = 0; y < h; ++y) jpeg_write_scanlines(&codec, rows, 1);
  // Flushes the codec's last data into the stream, so it comes before fclose.
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  std::fclose(file);
}

// A smooth picture that JPEG keeps close at high quality.
void paint(zv_Image& image) {
  for (int y = 0; y < image.getHeight(); ++y) {
    // The largest picture sides used here are 50 and 40, so 4 * 49 = 196 is the highest colour
    // value and nothing leaves the byte range. Alpha 7 cannot be stored in a JPEG, which lets the
    // round trip show that loading gives 255.
    for (int x = 0; x < image.getWidth(); ++x) image.setRGBA(x, y, 4 * x, 4 * y, 128, 7);
  }
}

}  // namespace

TEST(Jpeg, RoundTripIsCloseAndOpaque) {
  zv_Image image(50, 30);
  paint(image);
  const std::string path = tempPath(".jpg");
  ASSERT_TRUE(image.saveJPEGFile(path, 100));
  zv_Image back;
  ASSERT_TRUE(back.loadJPEGFile(path));
  ASSERT_EQ(back.getWidth(), 50);
  ASSERT_EQ(back.getHeight(), 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) {
      // Quality 100 still loses a little in colour conversion and rounding. Neighbouring pixels
      // differ by 4, so 6 allows hardly more than one pixel's step.
      ASSERT_NEAR(back.getR(x, y), image.getR(x, y), 6) << x << "," << y;
      ASSERT_NEAR(back.getG(x, y), image.getG(x, y), 6) << x << "," << y;
      ASSERT_NEAR(back.getB(x, y), image.getB(x, y), 6) << x << "," << y;
      ASSERT_EQ(back.getA(x, y), 255);
    }
  }
}

// The encoder is deterministic, so a clamped quality writes the very bytes
// of the limit it was clamped to.
TEST(Jpeg, QualityIsClampedTo0To100) {
  zv_Image image(40, 40);
  paint(image);
  auto encode = [&](int quality) {
    const std::string path = tempPath("." + std::to_string(quality) + ".jpg");
    EXPECT_TRUE(image.saveJPEGFile(path, quality));
    return readFile(path);
  };
  EXPECT_EQ(encode(150), encode(100));
  EXPECT_EQ(encode(-3), encode(0));
  // Without these two, a writer that ignored quality would pass the equalities above.
  EXPECT_NE(encode(50), encode(100));
  EXPECT_NE(encode(50), encode(0));
}

TEST(Jpeg, GreyFilesLoadAsRGB) {
  const std::string path = tempPath(".jpg");
  writeJPEG(path, 9, 5, 1, JCS_GRAYSCALE, 200);
  zv_Image image;
  ASSERT_TRUE(image.loadJPEGFile(path));
  ASSERT_EQ(image.getWidth(), 9);
  // (8, 4) is the last pixel of the 9 x 5 picture and falls in the second 8 x 8 block, which the
  // picture only partly fills. A flat grey survives coding almost exactly, so a tolerance of 1 is
  // enough.
  EXPECT_NEAR(image.getR(8, 4), 200, 1);
  EXPECT_EQ(image.getR(8, 4), image.getB(8, 4));
  EXPECT_EQ(image.getA(8, 4), 255);
}

// Every failed read leaves the image exactly as it was.
TEST(Jpeg, FailedReadsLeaveTheImageAlone) {
  const std::string good = tempPath(".good.jpg");
  writeJPEG(good, 32, 32, 3, JCS_RGB, 90);
  const Bytes bytes = readFile(good);
  // Keeps begin() + 100 below in range and makes sure that the cut drops at least half of the
  // file.
  ASSERT_GT(bytes.size(), 200u);

  const std::string cmyk = tempPath(".cmyk.jpg");
  // A complete, valid file: it is refused for its four components, not for damage.
  writeJPEG(cmyk, 8, 8, 4, JCS_CMYK, 10);
  const std::string cut = tempPath(".cut.jpg");
  writeFile(cut, Bytes(bytes.begin(), bytes.begin() + 100));
  const std::string notJpeg = tempPath(".txt");
  writeFile(notJpeg, Bytes(500, 'x'));
  const std::string empty = tempPath(".empty.jpg");
  writeFile(empty, Bytes());
  const std::string png = tempPath(".png");
  zv_Image(4, 4).savePNGFile(png, true);
  // A comment segment claiming 65,533 bytes where the file ends after 10.
  const std::string cutSegment = tempPath(".segment.jpg");
  Bytes segment = {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF};
  segment.insert(segment.end(), 10, 'c');
  writeFile(cutSegment, segment);

  const std::string cases[] = {tempPath(".missing.jpg"), testing::TempDir(), cmyk, cut, notJpeg,
                               empty, png, cutSegment};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    // A new marked image for each path, so one case cannot hide or cause the failure of the next.
    zv_Image image;
    makeMarker(image);
    EXPECT_FALSE(image.loadJPEGFile(path));
    EXPECT_TRUE(isMarker(image));
  }
}

// Segments the reader skips, longer than the library reads at a time,
// change nothing of the picture.
TEST(Jpeg, LongSkippedSegmentsReadAsWithout) {
  const std::string plain = tempPath(".plain.jpg");
  writeJPEG(plain, 24, 16, 3, JCS_RGB, 90);
  const Bytes bytes = readFile(plain);
  Bytes padded(bytes.begin(), bytes.begin() + 2);  // the start of image
  for (int i = 0; i < 3; ++i) {
    // A segment's length counts its own two bytes, hence the length - 2 letters of content. For i
    // = 1 it is 61000, written as 0xEE 0x48 and followed by 60998 times 'b'. The largest, 62000,
    // still fits the 16-bit field.
    const size_t length = 60000 + 1000 * i;
    padded.insert(padded.end(), {0xFF, 0xFE, uint8_t(length >> 8), uint8_t(length & 0xFF)});
    padded.insert(padded.end(), length - 2, uint8_t('a' + i));
  }
  padded.insert(padded.end(), bytes.begin() + 2, bytes.end());
  const std::string path = tempPath(".padded.jpg");
  writeFile(path, padded);
  zv_Image expected, image;
  ASSERT_TRUE(expected.loadJPEGFile(plain));
  ASSERT_TRUE(image.loadJPEGFile(path));
  ASSERT_EQ(image.getWidth(), 24);
  ASSERT_EQ(image.getHeight(), 16);
  for (int y = 0; y < 16; ++y) {
    // Exact equality is right here, as both files hold the same compressed picture data.
    for (int x = 0; x < 24; ++x) ASSERT_EQ(rgbaAt(image, x, y), rgbaAt(expected, x, y));
  }
}

TEST(Jpeg, WriterFailures) {
  zv_Image empty;
  const std::string path = tempPath(".jpg");
  // Clears a file left by an earlier run, which would make the fileExists check below fail for no
  // fault of the writer.
  std::remove(path.c_str());
  EXPECT_FALSE(empty.saveJPEGFile(path, 80));
  EXPECT_FALSE(fileExists(path));
  zv_Image image(64, 64);
  EXPECT_FALSE(image.saveJPEGFile(tempPath("/no/such/folder.jpg"), 80));
  // On Linux this device opens normally and refuses the data with "no space", possibly not before
  // buffered bytes are flushed, so the writer's result has to cover that late failure too.
  EXPECT_FALSE(image.saveJPEGFile("/dev/full", 80));
}
