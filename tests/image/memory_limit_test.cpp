// The image and texture loads of a valid picture too large for the memory
// left: a child process whose address space may grow by only a few
// megabytes (RLIMIT_AS) loads a 2048 x 2048 picture, whose store takes 16
// MiB. The BMP and PNG decoders return their no-memory status, the loads
// false; none reports (their failures never do), and each leaves the image
// as its failures do: BMP empties it first, PNG and JPEG keep it.
//
// Normal builds only: a sanitizer's runtime reserves address space of its
// own, so there the limit would say nothing about the toolkit.
#include "memory_limit.h"

#ifndef ZV_TEST_ADDRESS_SANITIZER

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image/zv_Image.h"
#include "image/zv_Texture.h"
#include "image_fixtures.h"

namespace {

using imagetest::Bytes;
using zvtest::AddressLimit;

constexpr size_t kHeadroom = size_t{4} << 20;
constexpr int kSide = 2048;

// What the load is given: the file's path and its bytes.
struct Input {
  std::string path;
  Bytes bytes;
};

struct Case {
  const char* name;
  const char* file;  // ".bmp", ".png" or ".jpg"
  // The decode's status, or for the bool loads 0 (true) or 1 (false).
  std::function<int(zv_Image&, const Input&)> image;
  std::function<bool(zv_RectTexture&, const Input&)> texture;  // or null
  int status;          // what the load must give under the limit
  bool keepsTheImage;  // else it leaves the image empty
};

TEST(MemoryLimit, ImageLoadsOfAPictureTooLargeForTheMemoryLeft) {
  if (!zvtest::runsInFreshProgram()) return;
  // The picture: a gradient, so that the coders have something to code.
  zv_Image picture(kSide, kSide);
  for (int y = 0; y < kSide; y += 7) {
    for (int x = 0; x < kSide; x += 7) picture.setRGBA(x, y, x & 255, y & 255, 90, 255);
  }
  const std::string base = imagetest::tempPath("_picture");
  ASSERT_EQ(picture.encodeBMPFile(base + ".bmp", false), ZV_IMAGE_OK);
  ASSERT_TRUE(picture.savePNGFile(base + ".png", true));
  ASSERT_TRUE(picture.saveJPEGFile(base + ".jpg", 90));
  picture.releaseBuffer();

  const int kFalse = 1;
  const std::vector<Case> cases = {
      {"BMP file", ".bmp", [](zv_Image& i, const Input& in) { return i.decodeBMPFile(in.path); },
       [](zv_RectTexture& t, const Input& in) { return t.loadBMPFile(in.path); },
       ZV_IMAGE_NO_MEMORY, false},
      {"BMP data", ".bmp",
       [](zv_Image& i, const Input& in) { return i.decodeBMPMemory(in.bytes.data()); },
       [](zv_RectTexture& t, const Input& in) { return t.loadBMPMemory(in.bytes.data()); },
       ZV_IMAGE_NO_MEMORY, false},
      {"BMP data of a size", ".bmp",
       [](zv_Image& i, const Input& in) {
         return i.decodeBMPMemory(in.bytes.data(), in.bytes.size());
       },
       [](zv_RectTexture& t, const Input& in) {
         return t.loadBMPMemory(in.bytes.data(), in.bytes.size());
       },
       ZV_IMAGE_NO_MEMORY, false},
      {"PNG file", ".png", [](zv_Image& i, const Input& in) { return i.decodePNGFile(in.path); },
       [](zv_RectTexture& t, const Input& in) { return t.loadPNGFile(in.path); },
       ZV_IMAGE_NO_MEMORY, true},
      {"PNG data", ".png",
       [](zv_Image& i, const Input& in) { return i.decodePNGMemory(in.bytes.data()); },
       [](zv_RectTexture& t, const Input& in) { return t.loadPNGMemory(in.bytes.data()); },
       ZV_IMAGE_NO_MEMORY, true},
      {"PNG data of a size", ".png",
       [](zv_Image& i, const Input& in) {
         return i.decodePNGMemory(in.bytes.data(), in.bytes.size());
       },
       [](zv_RectTexture& t, const Input& in) {
         return t.loadPNGMemory(in.bytes.data(), in.bytes.size());
       },
       ZV_IMAGE_NO_MEMORY, true},
      {"JPEG file", ".jpg",
       [](zv_Image& i, const Input& in) { return i.loadJPEGFile(in.path) ? 0 : 1; },
       [](zv_RectTexture& t, const Input& in) { return t.loadJPEGFile(in.path); }, kFalse,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = base + c.file;
    // The image itself, then the same load through a texture's embedded
    // image (whose failure is the load's false).
    for (bool throughTexture : {false, true}) {
      SCOPED_TRACE(throughTexture ? "through a texture" : "into an image");
      const zvtest::LimitedRun run = zvtest::runLimited(kHeadroom, [&](AddressLimit& limit) {
        const Input input{path, imagetest::readFile(path)};
        if (input.bytes.empty()) return std::string("no file");
        zv_RectTexture texture;
        texture.useOwnImage();
        zv_Image alone;
        zv_Image& image = throughTexture ? *texture.getImage() : alone;
        imagetest::makeMarker(image);
        if (!limit.begin()) return std::string("the limit could not be set");
        const int status = throughTexture ? (c.texture(texture, input) ? 0 : kFalse)
                                          : c.image(image, input);
        limit.end();
        const int expected = throughTexture ? kFalse : c.status;
        if (status != expected) return "status " + std::to_string(status);
        if (c.keepsTheImage ? !imagetest::isMarker(image) : !imagetest::isEmptyImage(image))
          return std::string("the image is not as the failure leaves it");
        if (!texture.usesOwnImage()) return std::string("the texture shows another image");
        return std::string();
      });
      ASSERT_TRUE(run.exited) << "the child ended by a signal";
      EXPECT_EQ(run.verdict, "");
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.reports, "");
    }
  }
  for (const char* suffix : {".bmp", ".png", ".jpg"}) std::remove((base + suffix).c_str());
}

}  // namespace

#endif
