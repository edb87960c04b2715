#include <gtest/gtest.h>

#include "texture_registry_util.h"
#include "image/zv_Image.h"
#include "render/zv_TextureDraw.h"

using zvtest::isTexture;
using zvtest::uploadTexture;
using zvtest::withTextureContext;

// An image uploaded again while it still holds a slot keeps that one slot
// with the new name and is counted once. Its old name is left alone when it
// may already name another image's texture, as after the texture was
// deleted behind the registry's back.
TEST(TextureRegistry, UploadAgainReplacesTheImagesSlot) {
  ASSERT_TRUE(zvtest::hasDisplay()) << "no X display (scripts/test.sh starts Xvfb)";
  withTextureContext([] {
    zv_Image a(64, 64);
    zv_Image b(128, 64);
    const GLuint lost = uploadTexture(a);
    glDeleteTextures(1, &lost);
    const GLuint nameB = uploadTexture(b);  // may well take the lost name
    const GLuint nameA = uploadTexture(a);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4 + 128 * 64 * 4);
    EXPECT_TRUE(isTexture(nameB));
    EXPECT_TRUE(isTexture(nameA));
    a.releaseBuffer();
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 128 * 64 * 4);
    EXPECT_FALSE(isTexture(nameA));
    EXPECT_TRUE(isTexture(nameB));
    EXPECT_EQ(a.getTextureID(), 0);
    zv_TextureDraw::clearTextureMemory();
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
  });
}
