// The texture registry in one GL context; what it does across contexts is
// in tests/window/view_context_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "texture_registry_util.h"
#include "image/zv_Image.h"
#include "render/zv_TextureDraw.h"

using zvtest::isTexture;
using zvtest::uploadTexture;
using zvtest::withTextureContext;

// The byte count, step by step. Store sides are powers of two from 64, four
// bytes a pixel: a 64 x 64 or 1 x 1 image has a 64 x 64 store, 16384 bytes;
// 100 x 50 a 128 x 64 store, 32768 bytes; 200 x 10 a 256 x 64 store, 65536
// bytes.
TEST(TextureRegistry, CountFollowsUploadsReplacementsAndReleases) {
  withTextureContext([] {
    zv_Image a(64, 64);
    zv_Image b(100, 50);
    zv_Image c(1, 1);
    struct Step {
      const char* what;
      std::function<void()> run;
      std::int64_t memory;
    };
    const Step steps[] = {
        {"nothing yet", [] {}, 0},
        {"upload a", [&] { uploadTexture(a); }, 16384},
        {"upload b", [&] { uploadTexture(b); }, 49152},  // 16384 + 32768
        // a uploaded again keeps its one slot and is counted once.
        {"upload a again", [&] { uploadTexture(a); }, 49152},
        {"a to 50 x 60, the same store", [&] { a.createBuffer(50, 60, false); }, 49152},
        // Another store releases b's texture: 49152 - 32768.
        {"b to 200 x 10", [&] { b.createBuffer(200, 10, true); }, 16384},
        {"upload b", [&] { uploadTexture(b); }, 81920},  // 16384 + 65536
        {"release a", [&] { a.releaseBuffer(); }, 65536},  // 81920 - 16384
        {"release a again", [&] { a.releaseBuffer(); }, 65536},
        {"release a through the registry", [&] { zv_TextureDraw::releaseTexture(&a); }, 65536},
        {"upload c", [&] { uploadTexture(c); }, 81920},  // 65536 + 16384
        // A copy replaces c's store: its texture goes, 81920 - 16384.
        {"c a copy of b", [&] { c.copyImage(&b); }, 65536},
        {"upload c", [&] { uploadTexture(c); }, 131072},  // 65536 + 65536
        // Every decode empties the image first: 131072 - 65536.
        {"c decodes nothing", [&] { c.decodeBMPMemory(nullptr); }, 65536},
        {"clear", [] { zv_TextureDraw::clearTextureMemory(); }, 0},
        // After a clear every texture is uploaded again and counted anew.
        {"upload b", [&] { uploadTexture(b); }, 65536},
        {"clear", [] { zv_TextureDraw::clearTextureMemory(); }, 0},
    };
    for (const Step& step : steps) {
      step.run();
      EXPECT_EQ(zv_TextureDraw::getTextureMemory(), step.memory) << step.what;
    }
  });
}

// A release deletes the image's own texture and resets its name; a clear
// does so for every image. Slots are found by image: a texture name the
// image lost is still freed, so the registry never keeps an image that is
// gone.
TEST(TextureRegistry, ReleasesDeleteTheImagesOwnTexture) {
  withTextureContext([] {
    zv_Image a(64, 64);
    zv_Image b(64, 64);
    const GLuint nameA = uploadTexture(a);
    const GLuint nameB = uploadTexture(b);
    EXPECT_EQ(a.getTextureID(), int(nameA));
    a.releaseBuffer();
    EXPECT_FALSE(isTexture(nameA));
    EXPECT_EQ(a.getTextureID(), 0);
    EXPECT_TRUE(isTexture(nameB));
    EXPECT_EQ(b.getTextureID(), int(nameB));
    ASSERT_TRUE(b.createBuffer(50, 60, false));  // the same store: kept
    EXPECT_TRUE(isTexture(nameB));

    GLuint lost = 0;
    {
      zv_Image image(64, 64);
      lost = uploadTexture(image);
      image.setTextureID(0);
    }  // destroyed here
    EXPECT_FALSE(isTexture(lost));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 16384);  // b alone

    // Uploaded again after losing its name, an image's first texture goes.
    zv_Image twice(64, 64);
    const GLuint first = uploadTexture(twice);
    twice.setTextureID(0);
    const GLuint second = uploadTexture(twice);
    EXPECT_FALSE(isTexture(first));
    EXPECT_TRUE(isTexture(second));

    zv_TextureDraw::clearTextureMemory();
    EXPECT_FALSE(isTexture(second));
    EXPECT_FALSE(isTexture(nameB));
    EXPECT_EQ(twice.getTextureID(), 0);
    EXPECT_EQ(b.getTextureID(), 0);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    zv_TextureDraw::clearTextureMemory();  // must not touch the destroyed image
  });
}

// A null image and the name 0 are not entered; a texture sent again with
// another size moves the count by the difference, past what an int holds.
TEST(TextureRegistry, IgnoredEntriesAndResentSizes) {
  withTextureContext([] {
    zv_Image image(64, 64);
    zv_TextureDraw::registerTexture(0, &image);
    zv_TextureDraw::registerTexture(7, nullptr);
    zv_TextureDraw::releaseTexture(nullptr);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
    image.releaseBuffer();  // not entered: nothing to give back
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);

    zv_Image other(64, 64);
    uploadTexture(other);  // 16384
    // 64 x 64 sent again as 128 x 256: 16384 - 16384 + 131072.
    zv_TextureDraw::adjustTextureMemory(64, 64, 128, 256);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 131072);
    zv_TextureDraw::adjustTextureMemory(128, 256, 64, 64);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 16384);
    // Two of 16384 x 16384 more: 16384 + 2 x 1073741824.
    zv_TextureDraw::adjustTextureMemory(0, 0, 16384, 16384);
    zv_TextureDraw::adjustTextureMemory(0, 0, 16384, 16384);
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 2147500032LL);
    zv_TextureDraw::clearTextureMemory();
  });
}

// An image with static storage is destroyed after main returns, with its
// texture still registered; the registry must still be there for it.
TEST(TextureRegistry, OutlivesImagesDestroyedAtExit) {
  static zv_Image lastToGo(64, 64);
  withTextureContext([] { uploadTexture(lastToGo); });
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 16384);
}
