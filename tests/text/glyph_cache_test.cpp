/*
 * Pins down what callers may rely on in the font manager, the glyph key and the glyph cache. A
 * face comes from the manager, goes into a key together with a character, size, resolution and
 * boldness, and the key then finds a record in the cache. Keys are ordered by six fields alone, so
 * the pen position and box they also carry must not affect a lookup. The tests that open a real
 * font stop at once if it cannot be loaded.
 */
#include <gtest/gtest.h>

#include "text/zv_FontManager.h"
#include "text/zv_GlyphCache.h"

namespace {

const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontManager, OpensEachPathOnceAndForgetsFailures) {
  zv_FontManager manager;
  FT_Face face = manager.getFace(kLatinFont);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(manager.getFace(kLatinFont), face);
  EXPECT_EQ(manager.getFaceCount(), 1);
  // A failed path gives null and leaves the count at 1, so failures take up no entry.
  EXPECT_EQ(manager.getFace("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(manager.getFace(""), nullptr);
  EXPECT_EQ(manager.getFaceCount(), 1);
  // The global manager is another one, with faces of its own.
  EXPECT_NE(zv_FontManager::getGlobal()->getFace(kLatinFont), face);
  EXPECT_EQ(zv_FontManager::getGlobal()->getFace(kLatinFont),
            zv_FontManager::getGlobal()->getFace(kLatinFont));
}

TEST(GlyphKey, ResetSetAndTheGlyphIndex) {
  FT_Face face = zv_FontManager::getGlobal()->getFace(kLatinFont);
  ASSERT_NE(face, nullptr);
  zv_GlyphKey key;
  EXPECT_EQ(key.face, nullptr);
  EXPECT_EQ(key.glyphIndex, 0u);
  EXPECT_EQ(key.code, 0u);
  EXPECT_EQ(key.size, 0);
  EXPECT_EQ(key.dpi, 0);
  EXPECT_EQ(key.bold, 1);

  key.set(face, 'A', 12, 72, 3);
  EXPECT_EQ(key.glyphIndex, FT_Get_Char_Index(face, 'A'));
  EXPECT_NE(key.glyphIndex, 0u);
  EXPECT_EQ(key.code, unsigned('A'));
  EXPECT_EQ(key.size, 12);
  EXPECT_EQ(key.dpi, 72);
  EXPECT_EQ(key.bold, 3);
  // The index was nonzero after the previous call, so a 0 here shows that set replaces it instead
  // of keeping the old one.
  key.set(face, 0, 12, 72, 3);
  EXPECT_EQ(key.glyphIndex, 0u);

  key.penX = 5;
  key.reset();
  EXPECT_EQ(key.penX, 0);
  EXPECT_EQ(key.face, nullptr);
  EXPECT_EQ(key.bold, 1);
}

TEST(GlyphKey, OrderAndEqualityUseOnlyTheKeyFields) {
  // These addresses point to no face. They only give the order a < b and must never be
  // dereferenced.
  auto* a = reinterpret_cast<FT_Face>(0x1000);
  auto* b = reinterpret_cast<FT_Face>(0x2000);
  auto make = [](FT_Face face, unsigned index, unsigned code, int size, int dpi, int bold) {
    zv_GlyphKey k;
    k.face = face;
    k.glyphIndex = index;
    k.code = code;
    k.size = size;
    k.dpi = dpi;
    k.bold = bold;
    return k;
  };
  const zv_GlyphKey base = make(b, 5, 50, 20, 20, 2);
  // Each case is smaller than base in one field while every field before it
  // in the order is equal and a later one is larger.
  struct Case {
    const char* field;
    zv_GlyphKey smaller;
  };
  const Case cases[] = {
      {"glyph index", make(b, 4, 99, 99, 99, 99)},
      {"code", make(b, 5, 49, 99, 99, 99)},
      {"face", make(a, 5, 50, 99, 99, 99)},
      {"bold", make(b, 5, 50, 99, 99, 1)},
      {"size", make(b, 5, 50, 19, 99, 2)},
      {"dpi", make(b, 5, 50, 20, 19, 2)},
  };
  // For instance, glyph index 4 sorts before 5 even though that key's code is 99 against 50.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_TRUE(c.smaller < base);
    EXPECT_TRUE(base > c.smaller);
    EXPECT_FALSE(base < c.smaller);
    EXPECT_FALSE(c.smaller == base);
  }
  zv_GlyphKey same = base;
  same.penX = 7;
  same.box.xMax = 9;
  EXPECT_TRUE(same == base);
  EXPECT_FALSE(same < base);
  EXPECT_FALSE(base < same);
}

TEST(GlyphCache, AddKeepsTheFirstRecordUntilClear) {
  zv_GlyphCache cache;
  zv_GlyphKey key;
  key.glyphIndex = 3;
  EXPECT_FALSE(cache.contains(key));
  EXPECT_EQ(cache.getGlyph(key), nullptr);
  EXPECT_EQ(cache.getBitmap(key), nullptr);

  zv_GlyphBox box{1, -2, 4, 5};
  zv_GlyphRecord* record = cache.add(key, box);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(cache.contains(key));
  EXPECT_EQ(cache.getGlyph(key), record);
  EXPECT_EQ(cache.getBitmap(key), &record->bitmap);
  EXPECT_TRUE(record->bitmap.empty());
  EXPECT_EQ(record->box.yMin, -2);
  // Filling the bitmap marks this record, so the second add below can be seen to leave it alone.
  record->bitmap.assign(21, 7);

  zv_GlyphBox other{0, 0, 1, 1};
  EXPECT_EQ(cache.add(key, other), record);
  EXPECT_EQ(record->box.xMax, 4);
  EXPECT_EQ(record->bitmap.size(), 21u);

  // A difference in dpi alone is enough for a second entry.
  zv_GlyphKey another = key;
  another.dpi = 1;
  cache.add(another, other);
  EXPECT_EQ(cache.getSize(), 2);
  cache.clear();
  EXPECT_EQ(cache.getSize(), 0);
  EXPECT_FALSE(cache.contains(key));
}

}  // namespace
