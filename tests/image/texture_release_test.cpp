// What happens to a drawn texture's GL texture when the texture shape lets go
// of its image, checked against the registry's byte count with a real GL
// context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "fltk_test_util.h"
#include "image_fixtures.h"
#include "zv_GL.h"
#include "zv_IFSTexture.h"
#include "zv_MeshTexture.h"
#include "zv_Texture.h"
#include "zv_TextureDraw.h"

namespace {

// Uploads the texture's current image as the texture drawer does and enters
// it in the registry.
GLuint upload(zv_Texture& texture) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.getBufferSize()->w, texture.getBufferSize()->h,
               0, GL_RGBA, GL_UNSIGNED_BYTE, texture.getImageBuffer());
  texture.setTextureID(static_cast<int>(name));
  texture.setImageUpdate(false);
  zv_TextureDraw::registerTexture(name, texture.getImage());
  return name;
}

bool isTexture(GLuint name) { return glIsTexture(name) == GL_TRUE; }

// Runs body with a current GL context, starting from an empty registry.
void withContext(const std::function<void()>& body) {
  ASSERT_TRUE(zvtest::hasDisplay());
  zvtest::Pixels pixels;
  ASSERT_TRUE(zvtest::renderOffscreen(16, 16,
                                      [&](int, int) {
                                        zv_TextureDraw::clearTextureMemory();
                                        body();
                                        zv_TextureDraw::clearTextureMemory();
                                      },
                                      pixels));
}

imagetest::Bytes greyPNG(int w, int h) {
  std::vector<imagetest::Bytes> rows(static_cast<size_t>(h), imagetest::Bytes(size_t(w), 128));
  return imagetest::makePNG(w, h, PNG_COLOR_TYPE_GRAY, 8, rows);
}

constexpr std::int64_t bytes(int bw, int bh) { return std::int64_t(bw) * bh * 4; }

}  // namespace

// Loading into the embedded image replaces its store: the texture of the
// pixels it showed is given back.
TEST(TextureRelease, LoadingANewImageReleasesTheOldTexture) {
  withContext([] {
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
  withContext([] {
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
  withContext([] {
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
