#include <gtest/gtest.h>

#include "texture_registry_util.h"
#include "image/zv_Image.h"
#include "render/zv_TextureDraw.h"

using zvtest::isTexture;
using zvtest::uploadTexture;
using zvtest::withTextureContext;

TEST(TextureRegistry, CountsBytesOverUploadReleaseAndClear) {
  withTextureContext([] {
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    zv_Image a(64, 64);   // 64 x 64 store
    zv_Image b(100, 50);  // 128 x 64 store
    zv_Image c(1, 1);
    const GLuint nameA = uploadTexture(a);
    const GLuint nameB = uploadTexture(b);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4 + 128 * 64 * 4);
    EXPECT_EQ(a.getTextureID(), int(nameA));

    a.releaseBuffer();
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 128 * 64 * 4);
    EXPECT_FALSE(isTexture(nameA));
    EXPECT_EQ(a.getTextureID(), 0);
    EXPECT_TRUE(isTexture(nameB));
    a.releaseBuffer();  // nothing registered any more: nothing changes
    zv_TextureDraw::releaseTexture(&a);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 128 * 64 * 4);

    const GLuint nameC = uploadTexture(c);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 128 * 64 * 4 + 64 * 64 * 4);
    zv_TextureDraw::clearTextureMemory();
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    EXPECT_EQ(b.getTextureID(), 0);
    EXPECT_EQ(c.getTextureID(), 0);
    EXPECT_FALSE(isTexture(nameB));
    EXPECT_FALSE(isTexture(nameC));

    // After a clear every texture is uploaded again and counted as before.
    uploadTexture(b);
    uploadTexture(c);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 128 * 64 * 4 + 64 * 64 * 4);
    zv_TextureDraw::clearTextureMemory();
  });
}

// Slots are found by image: a texture name the image lost still frees its
// slot, so the registry never keeps a pointer to an image that is gone.
TEST(TextureRegistry, ImageThatLostItsNameStillReleases) {
  withTextureContext([] {
    GLuint name = 0;
    {
      zv_Image image(64, 64);
      name = uploadTexture(image);
      image.setTextureID(0);
      EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4);
    }  // destroyed here
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    EXPECT_FALSE(isTexture(name));
    zv_TextureDraw::clearTextureMemory();  // must not touch the destroyed image

    // An image uploaded twice keeps one slot: the first texture goes at
    // the second upload, and the image is counted once.
    zv_Image twice(64, 64);
    const GLuint first = uploadTexture(twice);
    twice.setTextureID(0);
    const GLuint second = uploadTexture(twice);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4);
    EXPECT_FALSE(isTexture(first));
    twice.releaseBuffer();
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    EXPECT_FALSE(isTexture(second));
  });
}

TEST(TextureRegistry, StoreChangesReleaseTheTexture) {
  withTextureContext([] {
    zv_Image image(64, 64);
    const GLuint name = uploadTexture(image);
    ASSERT_TRUE(image.createBuffer(50, 60, false));  // same store sides: kept
    EXPECT_EQ(image.getTextureID(), int(name));
    EXPECT_TRUE(isTexture(name));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4);

    ASSERT_TRUE(image.createBuffer(200, 10, true));  // another size: released
    EXPECT_EQ(image.getTextureID(), 0);
    EXPECT_FALSE(isTexture(name));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    uploadTexture(image);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 256 * 64 * 4);

    zv_Image other(5, 5);
    ASSERT_TRUE(image.copyImage(&other));
    EXPECT_EQ(image.getTextureID(), 0);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);

    uploadTexture(image);
    EXPECT_EQ(image.decodeBMPMemory(nullptr), ZV_IMAGE_OK);  // every decode empties first
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
  });
}

TEST(TextureRegistry, ResentTexturesAndIgnoredEntries) {
  withTextureContext([] {
    zv_Image image(64, 64);
    zv_TextureDraw::registerTexture(0, &image);
    zv_TextureDraw::registerTexture(7, nullptr);
    zv_TextureDraw::releaseTexture(nullptr);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    uploadTexture(image);
    zv_TextureDraw::adjustTextureMemory(64, 64, 128, 256);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 128 * 256 * 4);
    zv_TextureDraw::adjustTextureMemory(128, 256, 64, 64);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4);
    // Large textures add up past what an int holds.
    zv_TextureDraw::adjustTextureMemory(0, 0, 16384, 16384);
    zv_TextureDraw::adjustTextureMemory(0, 0, 16384, 16384);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4 + 2LL * 16384 * 16384 * 4);
    zv_TextureDraw::clearTextureMemory();
  });
}

// An image with static storage is destroyed after main returns, with its
// texture still registered; the registry must still be there for it.
TEST(TextureRegistry, OutlivesImagesDestroyedAtExit) {
  static zv_Image lastToGo(64, 64);
  withTextureContext([] { uploadTexture(lastToGo); });
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 64 * 64 * 4);
}
