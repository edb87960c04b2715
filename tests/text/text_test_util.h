// Shared by the text image tests: the fixed font files and glyph boxes and
// coverage taken from FreeType directly, through a library of the test's own.
#ifndef ZV_TESTS_TEXT_TEST_UTIL_H
#define ZV_TESTS_TEXT_TEST_UTIL_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <string>
#include <vector>

#include "text/zv_TextImage.h"

namespace zvtest {

inline const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kJapaneseFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// One glyph as FreeType renders it: box in pixels (y up) and coverage rows,
// top first.
struct FtGlyph {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::vector<unsigned char> coverage;
  int width() const { return xMax - xMin; }
  int height() const { return yMax - yMin; }
  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return coverage[size_t(y) * width() + x];
  }
};

inline FtGlyph ftGlyph(const char* path, unsigned code, int points = 48, int dpi = 48,
                       int bold = 1) {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  FtGlyph g;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) return g;
  FT_Set_Char_Size(face, points * 64, points * 64, dpi, dpi);
  if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) == 0) {
    if (bold != 1) FT_Outline_Embolden(&face->glyph->outline, bold);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& b = face->glyph->bitmap;
    g.xMin = face->glyph->bitmap_left;
    g.xMax = g.xMin + int(b.width);
    g.yMax = face->glyph->bitmap_top;
    g.yMin = g.yMax - int(b.rows);
    for (unsigned r = 0; r < b.rows; ++r) {
      g.coverage.insert(g.coverage.end(), b.buffer + r * b.pitch, b.buffer + r * b.pitch + b.width);
    }
  }
  FT_Done_Face(face);
  return g;
}

// A line's height as the layout counts it: from the highest top (at least
// the baseline) to the lowest bottom (at most the baseline).
inline int lineHeight(const std::vector<FtGlyph>& glyphs) {
  int top = 0, bottom = 0;
  for (const FtGlyph& g : glyphs) {
    top = std::max(top, g.yMax);
    bottom = std::min(bottom, g.yMin);
  }
  return top - bottom;
}

inline zv_UniStr uniStr(const std::u16string& text) {
  zv_UniStr s;
  for (char16_t c : text) s.push(int(c));
  return s;
}

// The four bytes of pixel (x, y).
inline std::vector<int> rgba(const zv_Image& image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

// Every pixel of the image, row by row.
inline std::vector<int> pixels(const zv_Image& image) {
  std::vector<int> out;
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      for (int v : rgba(image, x, y)) out.push_back(v);
    }
  }
  return out;
}

}  // namespace zvtest

#endif
