// zv_GlyphKey and zv_GlyphCache: the glyphs a text image has rendered, kept
// by face, glyph, code, size, resolution and boldness so that a character
// drawn again is taken from memory instead of from FreeType.
//
// A key also carries the layout of one character of a line (its pen x and
// its box); those fields are not part of the key. A cached record holds the
// glyph's box and its 8-bit coverage, (xMax - xMin) bytes a row and
// (yMax - yMin) rows, top row first. Records are only ever added or all
// cleared, so a record's address stays valid until the next clear.
#ifndef ZV_GLYPHCACHE_H
#define ZV_GLYPHCACHE_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <vector>

// A glyph's box in whole pixels, y up from the baseline.
struct zv_GlyphBox {
  int xMin = 0;
  int yMin = 0;
  int xMax = 0;
  int yMax = 0;
};

class zv_GlyphKey {
public:
  zv_GlyphKey() = default;  // as reset
  zv_GlyphKey(const zv_GlyphKey&) = default;
  zv_GlyphKey& operator=(const zv_GlyphKey&) = default;

  // Every field zero, bold 1.
  void reset() { *this = zv_GlyphKey(); }
  void clear() { reset(); }
  // The key of code in face; the glyph index comes from the face's character
  // map (0 for code 0 or no face). Pen x and box become 0.
  void set(FT_Face face, std::uint32_t code, int size, int dpi, int bold);

  // Order: glyph index, code, face address, bold, size, dpi.
  bool operator==(const zv_GlyphKey& other) const;
  bool operator!=(const zv_GlyphKey& other) const { return !(*this == other); }
  bool operator<(const zv_GlyphKey& other) const;
  bool operator>(const zv_GlyphKey& other) const { return other < *this; }

  // The key.
  FT_Face face = nullptr;
  std::uint32_t glyphIndex = 0;
  std::uint32_t code = 0;
  int size = 0;
  int dpi = 0;
  int bold = 1;
  // Layout of the character within its line.
  int penX = 0;
  zv_GlyphBox box;
};

struct zv_GlyphRecord {
  zv_GlyphBox box;
  std::vector<unsigned char> bitmap;
};

class zv_GlyphCache {
public:
  zv_GlyphCache() = default;
  virtual ~zv_GlyphCache() = default;
  zv_GlyphCache(const zv_GlyphCache&) = delete;
  zv_GlyphCache& operator=(const zv_GlyphCache&) = delete;

  bool contains(const zv_GlyphKey& key) const { return m_glyphs.count(key) != 0; }
  // Inserts a record with box and an empty bitmap unless the key is there;
  // gives the key's record either way.
  zv_GlyphRecord* add(const zv_GlyphKey& key, const zv_GlyphBox& box);
  // Null when the key is not cached.
  std::vector<unsigned char>* getBitmap(const zv_GlyphKey& key);
  zv_GlyphRecord* getGlyph(const zv_GlyphKey& key);
  const zv_GlyphRecord* getGlyph(const zv_GlyphKey& key) const;
  void clear() { m_glyphs.clear(); }
  int getSize() const { return static_cast<int>(m_glyphs.size()); }

  // The program's cache, made on first use and released at exit.
  static zv_GlyphCache* getGlobal();
  static void clearGlobal() { getGlobal()->clear(); }
  // On: the global cache is kept from one text image load to the next. Off
  // (the default): every load clears it when done.
  static void setCacheMode(bool keep) { s_cacheMode = keep; }
  static bool getCacheMode() { return s_cacheMode; }

private:
  std::map<zv_GlyphKey, zv_GlyphRecord> m_glyphs;
  static bool s_cacheMode;
};

#endif
