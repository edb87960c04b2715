/*
 * Turns text into a four-channel picture with FreeType. loadUniStr drives the work: for each line
 * LayoutGlyphs finds or renders the glyphs and sets their pens, and makeCharImages adds a box per
 * character; then layoutLines places the lines and makes the image. Sending mode 0 draws the
 * characters at once, while other modes keep their pictures for send and finish, with
 * m_sendPosition as the next one to paste. m_charBoxes and m_lineNumbers run in parallel, one
 * entry per character.
 */
#include "text/zv_TextImage.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/zv_ErrorQueue.h"

namespace {

// Layout sums run in 64 bits; what is stored is cut to an int, so absurd
// skips or offsets give an image too large to make instead of overflow.
int toInt(long long v) {
  return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, v)));
}

int toInt(double v) {
  if (!(v > INT_MIN)) return INT_MIN;  // NaN too
  if (v >= INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

long long absValue(int v) { return v < 0 ? -static_cast<long long>(v) : v; }

// Maps 0 to 1 onto 0 to 255 by cutting, not rounding: 0.5 gives 128, and 1.0 gives 256, which the
// clamp brings to 255.
int channelByte(double v) {
  const int i = toInt(v * 256);
  return std::min(255, std::max(0, i));
}

// Renders one glyph with FreeType and caches it; null (reported) when the
// glyph cannot be loaded, is no outline, or cannot be emboldened or rendered.
const zv_GlyphRecord* renderGlyph(FT_Face face, const zv_GlyphKey& key, zv_GlyphCache* cache) {
  // The face's size must be set already; size and dpi in the key only label the record and are not
  // applied here.
  if (FT_Load_Glyph(face, key.glyphIndex, FT_LOAD_NO_BITMAP) != 0) {
    zv_ReportError("zv_TextImage", "LayoutGlyphs", 1);
    return nullptr;
  }
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    zv_ReportError("zv_TextImage", "LayoutGlyohs", 2);
    return nullptr;
  }
  // Strength is in 1/64 pixel, and 1 stands for plain text, so it leaves the outline alone. This
  // has to precede FT_Render_Glyph, which replaces the slot's outline with a bitmap.
  if (key.bold != 1 && FT_Outline_Embolden(&slot->outline, key.bold) != 0) {
    zv_ReportError("zv_TextImage", "LayoutGlyohs", 3);
    return nullptr;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    zv_ReportError("zv_TextImage", "LayoutGlyohs", 4);
    return nullptr;
  }
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(slot, &glyph) != 0) return nullptr;
  FT_BBox cbox;
  FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &cbox);
  zv_GlyphBox box;
  box.xMin = toInt(static_cast<long long>(cbox.xMin));
  box.yMin = toInt(static_cast<long long>(cbox.yMin));
  box.xMax = toInt(static_cast<long long>(cbox.xMax));
  box.yMax = toInt(static_cast<long long>(cbox.yMax));
  zv_GlyphRecord* record = cache->add(key, box);

  // The cached bitmap has the box's size; only what the rendered bitmap holds
  // is copied, the rest stays 0. The bitmap is read from the glyph copy: the
  // copy takes over the slot's buffer, which goes with FT_Done_Glyph.
  const long long w = std::max(0LL, static_cast<long long>(box.xMax) - box.xMin);
  const long long h = std::max(0LL, static_cast<long long>(box.yMax) - box.yMin);
  record->bitmap.assign(static_cast<std::size_t>(w * h), 0);
  if (glyph->format == FT_GLYPH_FORMAT_BITMAP) {
    const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
      const long long rows = std::min<long long>(h, bitmap.rows);
      const long long cols = std::min<long long>(w, bitmap.width);
      const unsigned char* top = bitmap.buffer;
      // With a negative pitch the top row lies last in the buffer: pitch -8 and 10 rows start 72
      // bytes in, and each step of the loop then moves back 8.
      if (bitmap.pitch < 0) top -= static_cast<long long>(bitmap.pitch) * (bitmap.rows - 1);
      for (long long r = 0; r < rows; ++r) {
        std::memcpy(&record->bitmap[static_cast<std::size_t>(r * w)], top + r * bitmap.pitch,
                    static_cast<std::size_t>(cols));
      }
    }
  }
  FT_Done_Glyph(glyph);
  return record;
}

}  // namespace

// The colour tables as bytes and where glyph and shadow sit in a character's
// box.
struct zv_TextImage::DrawSetup {
  unsigned char fore[256][4];
  unsigned char shadow[256][4];
  // Coverage to table index: itself when smooth, else 255 above 128 and 0.
  unsigned char index[256];
  bool shadowOn = false;
  long long glyphX = 0;
  long long glyphY = 0;
  long long shadowX = 0;
  long long shadowY = 0;
};

zv_TextImage::zv_TextImage() : zv_Image(0, 0), m_faceCell(new FT_Face(nullptr)) {
  setObjectType(ZV_OBJ_TEXTIMAGE);
  m_foreColor.set(1.0f, 1.0f, 1.0f, 1.0f);
  m_backColor.set(0.0f, 0.0f, 0.0f, 1.0f);
  m_shadowColor.set(0.0f, 0.0f, 0.0f, 1.0f);
}

zv_TextImage::~zv_TextImage() = default;

// ---- settings ----

void zv_TextImage::setBoldStrength(int strength) {
  if (strength > 0) m_boldStrength = strength;
}

void zv_TextImage::setLineSkip(int skip) {
  if (skip >= 0) m_lineSkip = skip;
}

void zv_TextImage::setCharSkip(int skip) {
  if (skip >= 0) m_charSkip = skip;
}

void zv_TextImage::setSpaceLineSkip(int skip) {
  if (skip >= 0) m_spaceLineSkip = skip;
}

void zv_TextImage::setOffset(int up, int down, int left, int right) {
  m_upOffset = up;
  m_downOffset = down;
  m_leftOffset = left;
  m_rightOffset = right;
}

// ---- results ----

int zv_TextImage::getLineCharNum(int line) const {
  return static_cast<int>(std::count(m_lineNumbers.begin(), m_lineNumbers.end(), line));
}

int zv_TextImage::getLineWidth(int line) const {
  return line >= 0 && line < getLineNum() ? m_lineBoxes[line].w : -1;
}

int zv_TextImage::getLineHeight(int line) const {
  return line >= 0 && line < getLineNum() ? m_lineBoxes[line].h : -1;
}

int zv_TextImage::getLineStartX(int line) const {
  return line >= 0 && line < getLineNum() ? m_lineBoxes[line].x : -1;
}

int zv_TextImage::getLineStartY(int line) const {
  return line >= 0 && line < getLineNum() ? m_lineBoxes[line].y : -1;
}

// ---- font and text ----

bool zv_TextImage::initFont(const std::string& path) {
  *m_faceCell = zv_FontManager::getGlobal()->getFace(path);
  // A path that gives no face also drops the earlier one, so later loads fail until a font is
  // found.
  return *m_faceCell != nullptr;
}

bool zv_TextImage::loadStrFile(const std::string& file, int code) {
  zv_UniStr text;
  if (!text.readFile(file, code)) {
    zv_ReportError("zv_TextImage", "loadStrFile", 1);
    return false;
  }
  loadUniStr(&text);
  return true;
}

bool zv_TextImage::loadUniStr(const zv_UniStr* text) {
  FT_Face face = *m_faceCell;
  if (!face) {
    zv_ReportError("zv_TextImage", "loadUniStr", 1);
    return false;
  }
  if (text && text != &m_text) m_text = *text;
  // The lines are taken from a copy, so m_text stays whole for a later loadUniStr(nullptr).
  zv_UniStr work(m_text);
  // FreeType counts sizes in 1/64 point: 12 points become 768, which at 96 dpi is 16 pixels to the
  // em.
  const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(m_pointSize) * 64;
  FT_Set_Char_Size(face, charSize, charSize, static_cast<FT_UInt>(m_dpi),
                   static_cast<FT_UInt>(m_dpi));

  m_lineBoxes.clear();
  m_lineNumbers.clear();
  m_charBoxes.clear();
  m_charImages.clear();

  DrawSetup setup;
  auto byteTable = [](const zv_Color& fore, const zv_Color& back, unsigned char (*out)[4]) {
    ColorTable table;
    makeColorTable(fore, back, table);
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 4; ++c) out[i][c] = static_cast<unsigned char>(table[i][c]);
    }
  };
  byteTable(m_foreColor, m_backColor, setup.fore);
  if (m_shadowMode) byteTable(m_shadowColor, m_backColor, setup.shadow);
  for (int v = 0; v < 256; ++v) {
    // When not smooth, a coverage of 128 falls to 0 and 129 rises to 255, leaving pure background
    // or pure colour.
    setup.index[v] = static_cast<unsigned char>(m_smooth ? v : (v > 128 ? 255 : 0));
  }
  setup.shadowOn = m_shadowMode;
  if (m_shadowMode) {
    // The box grows by the size of the offset, and whichever of glyph and shadow lies further left
    // or up starts at 0. An offset of (3, -2) puts the shadow at (3, 0) and the glyph at (0, 2).
    const long long dx = m_shadowOffset.w;
    const long long dy = m_shadowOffset.h;
    setup.shadowX = std::max(dx, 0LL);
    setup.shadowY = std::max(dy, 0LL);
    setup.glyphX = std::max(-dx, 0LL);
    setup.glyphY = std::max(-dy, 0LL);
  }

  // A mode-0 load pastes every character at once, straight from the glyph
  // cache (which keeps every record of this load until it ends): the image
  // comes out as if each character's own picture had been made and pasted.
  const bool pasteNow = m_sendingMode == 0;
  std::vector<const zv_GlyphRecord*> loadRecords;
  std::vector<zv_GlyphKey> keys;
  std::vector<const zv_GlyphRecord*> records;
  zv_UniStr line;
  int lineNumber = 0;
  while (work.getLine(&line)) {
    const int n = line.getLength();
    keys.resize(n);
    for (int i = 0; i < n; ++i) {
      keys[i].set(face, static_cast<std::uint32_t>(line.codeAt(i)), m_pointSize, m_dpi,
                  m_boldStrength);
      m_lineNumbers.push_back(lineNumber);
    }
    // LayoutGlyphs must run first: it fills the pens, boxes and records that makeCharImages reads,
    // and appends this line's box.
    const int ascent = LayoutGlyphs(keys, records);
    makeCharImages(ascent, keys, records, setup, !pasteNow);
    if (pasteNow) loadRecords.insert(loadRecords.end(), records.begin(), records.end());
    ++lineNumber;
  }

  const bool fits = layoutLines();
  // Until now the character boxes are relative to their line; layoutLines has just fixed where
  // each line starts, so they move to image coordinates here.
  for (std::size_t i = 0; i < m_charBoxes.size(); ++i) {
    const zv_ImageRect& lineBox = m_lineBoxes[m_lineNumbers[i]];
    m_charBoxes[i].x = toInt(static_cast<long long>(m_charBoxes[i].x) + lineBox.x);
    m_charBoxes[i].y = toInt(static_cast<long long>(m_charBoxes[i].y) + lineBox.y);
  }
  fillBackground();

  if (pasteNow) {
    for (std::size_t i = 0; i < m_charBoxes.size(); ++i) {
      const zv_ImageRect& box = m_charBoxes[i];
      // drawChar does not clip against the image, so a box that is empty or crosses an edge is
      // skipped whole.
      if (box.w <= 0 || box.h <= 0 || !boxFits(box)) continue;
      drawChar(loadRecords[i], box, setup, storeAt(box.x, box.y), storeRowStride());
    }
    setUpdateWhole();
    m_sendPosition = getAllCharNum();
  } else {
    m_sendPosition = 0;
  }

  // Clearing frees the records that loadRecords and records point to, so it has to come after the
  // last drawChar.
  if (!zv_GlyphCache::getCacheMode()) zv_GlyphCache::clearGlobal();
  return fits;
}

// Gives one line's characters their pens and returns its ascent, the rows above the baseline. The
// pen moves by the ink box's width plus the character skip, not by the font's advance: boxes 8 and
// 10 wide with skip 2 and no shadow start at 0 and 10, and the line is 20 wide.
int zv_TextImage::LayoutGlyphs(std::vector<zv_GlyphKey>& keys,
                               std::vector<const zv_GlyphRecord*>& records) {
  FT_Face face = *m_faceCell;
  zv_GlyphCache* cache = zv_GlyphCache::getGlobal();
  // A full-width space, U+3000, is as wide as the point size scaled to the dpi, a plain space half
  // that: 12 points at 144 dpi give 18 and 9. Spaces need this because their ink boxes are
  // normally empty.
  const int spaceWidth = toInt(m_dpi / 96.0 * m_pointSize);
  const long long shadowDx = m_shadowMode ? absValue(m_shadowOffset.w) : 0;
  long long pen = 0;
  int top = 0;
  int bottom = 0;
  records.assign(keys.size(), nullptr);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    zv_GlyphKey& key = keys[k];
    const zv_GlyphRecord* record = cache->getGlyph(key);
    if (!record) record = renderGlyph(face, key, cache);
    if (!record) continue;  // reported; takes no room
    records[k] = record;
    key.box = record->box;
    key.penX = toInt(pen);
    if (key.code == 32) {
      pen += static_cast<long long>(m_charSkip) + spaceWidth / 2;
    } else if (key.code == 0x3000) {
      pen += static_cast<long long>(m_charSkip) + spaceWidth;
    } else {
      pen += static_cast<long long>(key.box.xMax) - key.box.xMin + m_charSkip;
    }
    if (pen != 0) pen += shadowDx;
    top = std::max(top, key.box.yMax);
    bottom = std::min(bottom, key.box.yMin);
  }
  long long height = static_cast<long long>(top) - bottom;
  if (m_shadowMode && top != bottom) height += absValue(m_shadowOffset.h);
  m_lineBoxes.emplace_back(0, 0, toInt(pen - m_charSkip), toInt(height));
  return top;
}

// Makes exactly one box per key, also for a glyph that failed, so that m_charBoxes stays in step
// with m_lineNumbers.
void zv_TextImage::makeCharImages(int ascent, const std::vector<zv_GlyphKey>& keys,
                                  const std::vector<const zv_GlyphRecord*>& records,
                                  const DrawSetup& setup, bool keepPictures) {
  const long long shadowW = setup.shadowOn ? absValue(m_shadowOffset.w) : 0;
  const long long shadowH = setup.shadowOn ? absValue(m_shadowOffset.h) : 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const zv_GlyphKey& key = keys[k];
    long long w = static_cast<long long>(key.box.xMax) - key.box.xMin;
    long long h = static_cast<long long>(key.box.yMax) - key.box.yMin;
    w += shadowW;
    h += shadowH;
    // yMax counts up from the baseline and the box counts down from the line's top: ascent 12 and
    // yMax 9 leave 3 rows free above.
    const zv_ImageRect box(key.penX, toInt(static_cast<long long>(ascent) - key.box.yMax),
                           toInt(w), toInt(h));
    m_charBoxes.push_back(box);
    if (!keepPictures) continue;  // pasted at once from the cache
    // A picture with a side beyond an image's largest stays empty, as an
    // image of that size would.
    CharImage image;
    if (box.w > 0 && box.h > 0 && box.w <= kMaxSide && box.h <= kMaxSide) {
      image.w = box.w;
      image.h = box.h;
      image.rgba.resize(static_cast<std::size_t>(image.w) * image.h * 4);
      drawChar(records[k], box, setup, image.rgba.data(), 4L * image.w);
    }
    m_charImages.push_back(std::move(image));
  }
}

// Draws into either a kept picture or the image's own store, as the caller's topLeft and rowStride
// decide. The target is not checked, so box.w by box.h pixels must fit there.
void zv_TextImage::drawChar(const zv_GlyphRecord* record, const zv_ImageRect& box,
                            const DrawSetup& setup, unsigned char* topLeft, long rowStride) const {
  long long gw = 0;
  long long gh = 0;
  if (record) {
    gw = static_cast<long long>(record->box.xMax) - record->box.xMin;
    gh = static_cast<long long>(record->box.yMax) - record->box.yMin;
    if (gw <= 0 || gh <= 0 || record->bitmap.size() < static_cast<std::size_t>(gw * gh)) {
      record = nullptr;  // nothing to draw
    }
  }
  // Without a shadow the glyph fills its box, and table entry 0 is the
  // background: one pass writes every pixel.
  if (record && !setup.shadowOn && gw == box.w && gh == box.h) {
    for (long long i = 0; i < gh; ++i) {
      const unsigned char* coverage = &record->bitmap[static_cast<std::size_t>(i * gw)];
      unsigned char* row = topLeft + i * rowStride;
      for (long long j = 0; j < gw; ++j) {
        std::memcpy(row + 4 * j, setup.fore[setup.index[coverage[j]]], 4);
      }
    }
    return;
  }
  // Otherwise the background first, then the shadow, then the glyph over
  // both; index 0 draws nothing.
  for (int y = 0; y < box.h; ++y) {
    unsigned char* row = topLeft + y * rowStride;
    for (int x = 0; x < box.w; ++x) std::memcpy(row + 4 * x, setup.fore[0], 4);
  }
  if (!record) return;
  auto drawBitmap = [&](long long left, long long upper, const unsigned char (*table)[4]) {
    const long long rows = std::min(gh, box.h - upper);
    const long long cols = std::min(gw, box.w - left);
    for (long long i = 0; i < rows; ++i) {
      const unsigned char* coverage = &record->bitmap[static_cast<std::size_t>(i * gw)];
      unsigned char* row = topLeft + (upper + i) * rowStride + 4 * left;
      for (long long j = 0; j < cols; ++j) {
        const int index = setup.index[coverage[j]];
        // Pixels are replaced, not mixed, and index 0 is skipped so that the shadow stays visible
        // around the glyph.
        if (index != 0) std::memcpy(row + 4 * j, table[index], 4);
      }
    }
  };
  if (setup.shadowOn) drawBitmap(setup.shadowX, setup.shadowY, setup.shadow);
  drawBitmap(setup.glyphX, setup.glyphY, setup.fore);
}

// Places the lines under each other, aligned in a block at least m_minWidth wide, and makes an
// image to hold them. With a left offset of 5, a block of 100 and a line of 60, x is 25 for
// alignment 1, 45 for alignment 2 and 5 otherwise.
bool zv_TextImage::layoutLines() {
  int maxWidth = -1;
  int maxHeight = -1;
  for (const zv_ImageRect& box : m_lineBoxes) {
    maxWidth = std::max(maxWidth, box.w);
    maxHeight = std::max(maxHeight, box.h);
  }
  m_maxLineWidth = maxWidth;
  m_maxLineHeight = maxHeight;
  const long long blockWidth = std::max(maxWidth, m_minWidth);
  long long y = m_upOffset;
  for (zv_ImageRect& box : m_lineBoxes) {
    long long x = m_leftOffset;
    if (m_align == 1) {
      x += (blockWidth - box.w) / 2;
    } else if (m_align == 2) {
      x += blockWidth - box.w;
    }
    box.x = toInt(x);
    box.y = toInt(y);
    y += (box.h == 0 ? m_spaceLineSkip : box.h) + static_cast<long long>(m_lineSkip);
  }
  const long long width = static_cast<long long>(m_leftOffset) + blockWidth + m_rightOffset;
  const long long height = static_cast<long long>(m_downOffset) + y - m_lineSkip;
  if (width > kMaxSide || height > kMaxSide || !newImage(toInt(width), toInt(height), false)) {
    releaseBuffer();
    return false;
  }
  return true;
}

// ---- progressive drawing ----

void zv_TextImage::pasteChar(int i) {
  // Only pictures that still exist are pasted.
  if (i < 0 || i >= static_cast<int>(m_charImages.size())) return;
  const CharImage& image = m_charImages[i];
  const zv_ImageRect& box = m_charBoxes[i];
  if (image.w <= 0 || image.h <= 0 || !boxFits(box)) return;
  for (int row = 0; row < image.h; ++row) {
    std::memcpy(storeAt(box.x, box.y + row), &image.rgba[static_cast<std::size_t>(row) * image.w * 4],
                static_cast<std::size_t>(image.w) * 4);
  }
  setUpdateWhole();
}

bool zv_TextImage::boxFits(const zv_ImageRect& box) const {
  return box.x >= 0 && box.y >= 0 && static_cast<long long>(box.x) + box.w <= getWidth() &&
         static_cast<long long>(box.y) + box.h <= getHeight();
}

unsigned char* zv_TextImage::storeAt(int x, int y) {
  // The store keeps the bottom row first, and its rows may be wider than the image. With height
  // 100 and buffer width 128, x 3 and y 0 is pixel 3 + 128 * 99 = 12675, byte 50700.
  const long long bufferWidth = getBufferSize()->w;
  return getBufPointer() + 4 * (x + bufferWidth * (getHeight() - 1 - y));
}

// Pastes the next portion and returns false when none is left: the rest in mode 0, one character
// in mode 1, the rest of a line in mode 2. With line numbers 0, 0, 0, 1, 1 and position 3, mode 2
// pastes characters 3 and 4.
bool zv_TextImage::send() {
  const int n = getAllCharNum();
  const int p = m_sendPosition;
  if (p >= n) return false;
  int end = p;
  switch (m_sendingMode) {
    case 0:
      end = n;
      break;
    case 1:
      end = p + 1;
      break;
    case 2:
      end = p + 1;
      while (end < n && m_lineNumbers[end] == m_lineNumbers[p]) ++end;
      break;
    default:
      return false;
  }
  for (int i = p; i < end; ++i) pasteChar(i);
  m_sendPosition = end;
  return true;
}

bool zv_TextImage::finish() {
  const int n = getAllCharNum();
  if (m_sendPosition >= n) return false;
  for (int i = m_sendPosition; i < n; ++i) pasteChar(i);
  m_sendPosition = n;
  return true;
}

bool zv_TextImage::clear() {
  if (m_sendPosition == 0) return false;
  fillBackground();
  m_sendPosition = 0;
  if (!charImagesKept()) loadUniStr(nullptr);
  return true;
}

// Entry i is the colour for coverage i: 0 is the background, 255 the foreground, with alpha mixed
// like the colours. Foreground 1 over background 0 gives 128 at entry 128, since 128 / 255 * 256
// is about 128.5 and gets cut.
void zv_TextImage::makeColorTable(const zv_Color& fore, const zv_Color& back, ColorTable table) {
  const double f[4] = {fore.getR(), fore.getG(), fore.getB(), fore.getA()};
  const double b[4] = {back.getR(), back.getG(), back.getB(), back.getA()};
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    for (int c = 0; c < 4; ++c) table[i][c] = channelByte(f[c] * t + b[c] * (1 - t));
  }
}

// Uses channelByte as the table does, so the plain image matches table entry 0 and character boxes
// show no edge.
void zv_TextImage::fillBackground() {
  fillColor(channelByte(m_backColor.getR()), channelByte(m_backColor.getG()),
            channelByte(m_backColor.getB()), channelByte(m_backColor.getA()));
}
