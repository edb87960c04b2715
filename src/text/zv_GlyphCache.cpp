/*
 * Finds rendered glyphs again by an ordered key. A caller fills a key with set, asks getGlyph for
 * its record and, on null, renders the glyph and stores it through add. The map's order and the
 * equality test both rest on keyTuple, and getGlobal hands every caller the same cache.
 */
#include "text/zv_GlyphCache.h"

#include <tuple>

bool zv_GlyphCache::s_cacheMode = false;

void zv_GlyphKey::set(FT_Face f, std::uint32_t c, int s, int d, int b) {
  face = f;
  code = c;
  size = s;
  dpi = d;
  bold = b;
  glyphIndex = (f && c != 0) ? FT_Get_Char_Index(f, c) : 0;
  penX = 0;
  box = zv_GlyphBox();
}

namespace {

// Pen and box are left out, so layout written into a key after a lookup does not change which
// record that key finds.
auto keyTuple(const zv_GlyphKey& k) {
  return std::make_tuple(k.glyphIndex, k.code, reinterpret_cast<std::uintptr_t>(k.face), k.bold,
                         k.size, k.dpi);
}

}  // namespace

bool zv_GlyphKey::operator==(const zv_GlyphKey& other) const {
  return keyTuple(*this) == keyTuple(other);
}

bool zv_GlyphKey::operator<(const zv_GlyphKey& other) const {
  return keyTuple(*this) < keyTuple(other);
}

zv_GlyphRecord* zv_GlyphCache::add(const zv_GlyphKey& key, const zv_GlyphBox& box) {
  auto inserted = m_glyphs.try_emplace(key);
  if (inserted.second) inserted.first->second.box = box;
  return &inserted.first->second;
}

std::vector<unsigned char>* zv_GlyphCache::getBitmap(const zv_GlyphKey& key) {
  zv_GlyphRecord* record = getGlyph(key);
  return record ? &record->bitmap : nullptr;
}

zv_GlyphRecord* zv_GlyphCache::getGlyph(const zv_GlyphKey& key) {
  auto found = m_glyphs.find(key);
  return found == m_glyphs.end() ? nullptr : &found->second;
}

const zv_GlyphRecord* zv_GlyphCache::getGlyph(const zv_GlyphKey& key) const {
  auto found = m_glyphs.find(key);
  return found == m_glyphs.end() ? nullptr : &found->second;
}

zv_GlyphCache* zv_GlyphCache::getGlobal() {
  static zv_GlyphCache cache;
  return &cache;
}
