// What happens to a drawn texture's GL texture when the texture shape lets go
// of its image, checked against the registry's byte count with a real GL
// context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "image_fixtures.h"
#include "texture_registry_util.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_MeshTexture.h"
#include "image/zv_Texture.h"
#include "render/zv_TextureDraw.h"

using zvtest::isTexture;
using zvtest::withTextureContext;

namespace {

// Uploads the texture's current image as the texture drawer does.
GLuint upload(zv_Texture& texture) { return zvtest::uploadTexture(*texture.getImage()); }

imagetest::Bytes greyPNG(int w, int h) {
  std::vector<imagetest::Bytes> rows(static_cast<size_t>(h), imagetest::Bytes(size_t(w), 128));
  return imagetest::makePNG(w, h, PNG_COLOR_TYPE_GRAY, 8, rows);
}

constexpr std::int64_t bytes(int bw, int bh) { return std::int64_t(bw) * bh * 4; }

}  // namespace

// Loading into the embedded image replaces its store: the texture of the
// pixels it showed is given back.
TEST(TextureRelease, LoadingANewImageReleasesTheOldTexture) {
  withTextureContext([] {
    const imagetest::Bytes small = greyPNG(100, 50);  // 128 x 64 store
    const imagetest::Bytes large = greyPNG(300, 10);  // 512 x 64 store
    zv_RectTexture rect;
    ASSERT_TRUE(rect.loadPNGMemory(small.data(), small.size()));
    const GLuint first = upload(rect);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), bytes(128, 64));

    ASSERT_TRUE(rect.loadPNGMemory(large.data(), large.size()));
    EXPECT_FALSE(isTexture(first));
    EXPECT_EQ(rect.getTextureID(), 0);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    upload(rect);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), bytes(512, 64));
  });
}

// A texture shape going away releases its embedded image's texture and leaves
// a linked image's texture alone.
TEST(TextureRelease, DestructionReleasesOnlyTheEmbeddedImage) {
  withTextureContext([] {
    zv_Image external(64, 64);
    const imagetest::Bytes png = greyPNG(64, 200);  // 64 x 256 store
    GLuint own = 0;
    GLuint linked = 0;
    {
      zv_MeshTexture mesh;
      ASSERT_TRUE(mesh.loadPNGMemory(png.data(), png.size()));
      own = upload(mesh);
      zv_IFSTexture ifs(&external);
      linked = upload(ifs);
      EXPECT_EQ(zv_TextureDraw::getTextureMemory(), bytes(64, 256) + bytes(64, 64));
    }
    EXPECT_FALSE(isTexture(own));
    EXPECT_TRUE(isTexture(linked));
    EXPECT_EQ(external.getTextureID(), int(linked));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), bytes(64, 64));
  });
}

// Reset only unlinks: the embedded image keeps its pixels and its texture, so
// showing it again needs no new upload; the texture goes with the shape.
TEST(TextureRelease, ResetKeepsTheEmbeddedTexture) {
  withTextureContext([] {
    const imagetest::Bytes png = greyPNG(64, 64);
    auto tri = std::make_unique<zv_TriTexture>();
    ASSERT_TRUE(tri->loadPNGMemory(png.data(), png.size()));
    const GLuint name = upload(*tri);
    tri->init();
    EXPECT_EQ(tri->getImage(), nullptr);
    EXPECT_EQ(tri->getTextureID(), 0);  // no image, no name
    EXPECT_TRUE(isTexture(name));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), bytes(64, 64));
    tri->useOwnImage();
    EXPECT_EQ(tri->getTextureID(), int(name));
    tri.reset();
    EXPECT_FALSE(isTexture(name));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
  });
}

namespace {

std::vector<const zv_Image*> glReleased;
void recordRelease(zv_Image* image) { glReleased.push_back(image); }

}  // namespace

// The image knows nothing of the drawer: whenever its store is released or
// replaced it calls the release hook (which the registry sets), also when
// it holds no store at the time (a decode or the destructor after a
// release); never while the store stays.
TEST(TextureRelease, TheStoreGoesThroughTheReleaseHook) {
  zv_Image::setTextureReleaseHook(&recordRelease);
  zv_Image source(300, 10);
  {
    zv_Image image(64, 64);
    struct Case {
      const char* what;
      std::function<void()> run;
      bool releases;
    };
    const Case cases[] = {
        {"the same store sides", [&] { image.createBuffer(50, 60, true); }, false},
        {"other store sides", [&] { image.createBuffer(100, 60, true); }, true},
        {"a copy", [&] { image.copyImage(&source); }, true},
        {"a part of another", [&] { image.copySubImage(&source, 0, 0, 200, 5); }, true},
        {"a refused part", [&] { image.copySubImage(&source, 0, 0, 400, 5); }, false},
        {"release", [&] { image.releaseBuffer(); }, true},
        {"a decode", [&] { image.decodeBMPMemory(nullptr); }, true},
    };
    for (const Case& c : cases) {
      glReleased.clear();
      c.run();
      EXPECT_EQ(glReleased, c.releases ? std::vector<const zv_Image*>{&image}
                                       : std::vector<const zv_Image*>{})
          << c.what;
    }
    glReleased.clear();
  }  // destroyed here
  EXPECT_EQ(glReleased.size(), 1u);
  zv_Image::setTextureReleaseHook(&zv_TextureDraw::releaseTexture);
}
