// zv_TextImage: an image that shows a Unicode text drawn with an outline
// font. Each line is laid out glyph by glyph, every character becomes a
// small picture of its own (the glyph's coverage run through a colour table
// from the background to the text colour, with an optional drop shadow), and
// the characters are pasted at their places: all at load (sending mode 0),
// one a send (mode 1) or the rest of a line a send (mode 2).
//
// Settings take effect at the next load. A load without a face reports
// ("zv_TextImage", "loadUniStr", 1) and changes nothing. Each load replaces
// the line and character data of the one before. A glyph that FreeType
// cannot load, that is no outline, or that cannot be emboldened or rendered
// is reported and drawn as nothing, taking no room; the rest of the text is laid out as usual. A text too large for an
// image leaves the image empty and the load false, with the layout results
// kept. The text is drawn from its read position on, line by line (lines end
// at unit 10, which is not drawn).
//
// Layout rules: a space advances the pen by charSkip + spaceWidth / 2 and
// U+3000 by charSkip + spaceWidth, where spaceWidth = int(dpi / 96 * points);
// any other character by its box width + charSkip (the font's own advance is
// not used). With the shadow on, every step that leaves the pen off 0 also
// moves it by |dx|, and every non-empty line grows by |dy|. Lines stack from
// the up offset with lineSkip between them; an empty line is spaceLineSkip
// high. The image is left + max(widest line, minimum width) + right wide
// (the widest line counting as -1 when there is none) and up + the lines +
// down high.
//
// Fonts come from the global zv_FontManager, glyphs from the global
// zv_GlyphCache, which is emptied after each load unless the cache mode is on.
#ifndef ZV_TEXTIMAGE_H
#define ZV_TEXTIMAGE_H

#include <memory>
#include <string>
#include <vector>

#include "base/zv_Color.h"
#include "text/zv_FontManager.h"
#include "text/zv_GlyphCache.h"
#include "image/zv_Image.h"
#include "text/zv_UniStr.h"

class zv_TextImage : public zv_Image {
public:
  // 256 entries of R, G, B, A, from the background (0) to the text colour.
  using ColorTable = int[256][4];

  zv_TextImage();
  zv_TextImage(const zv_TextImage&) = delete;
  zv_TextImage& operator=(const zv_TextImage&) = delete;
  virtual ~zv_TextImage();

  // ---- settings ----
  void setDPI(int dpi) { m_dpi = dpi; }
  int getDPI() const { return m_dpi; }
  void setPTSize(int points) { m_pointSize = points; }
  int getPTSize() const { return m_pointSize; }
  // In 1/64 pixel; 1 means no emboldening. Taken only when > 0.
  void setBoldStrength(int strength);
  int getBoldStrength() const { return m_boldStrength; }
  // The three skips are taken only when >= 0.
  void setLineSkip(int skip);
  int getLineSkip() const { return m_lineSkip; }
  void setCharSkip(int skip);
  int getCharSkip() const { return m_charSkip; }
  void setSpaceLineSkip(int skip);
  int getSpaceLineSkip() const { return m_spaceLineSkip; }
  // 0 left, 1 centre, 2 right; other values as left.
  void setAlign(int align) { m_align = align; }
  int getAlign() const { return m_align; }
  void setOffset(int up, int down, int left, int right);
  int getUpOffset() const { return m_upOffset; }
  int getDownOffset() const { return m_downOffset; }
  int getLeftOffset() const { return m_leftOffset; }
  int getRightOffset() const { return m_rightOffset; }
  // The least width of the text block, offsets not counted.
  void setMinLineWidth(int width) { m_minWidth = width; }
  int getMinLineWidth() const { return m_minWidth; }
  void setSendingMode(int mode) { m_sendingMode = mode; }
  int getSendingMode() const { return m_sendingMode; }
  // Off: only coverage above 128 is drawn, in the full text colour.
  void setSmoothMode(bool smooth) { m_smooth = smooth; }
  bool getSmoothMode() const { return m_smooth; }
  void setShadowMode(bool on) { m_shadowMode = on; }
  bool getShadowMode() const { return m_shadowMode; }
  void setShadowOffset(int dx, int dy) { m_shadowOffset.set(dx, dy); }
  zv_ImageSize getShadowOffset() const { return m_shadowOffset; }
  // The colour setters check their values as zv_Color does.
  void setForeColor(const zv_Color& color) { m_foreColor = color; }
  void setForeColor(float r, float g, float b, float a) { m_foreColor.set(r, g, b, a); }
  void setForeColor(double r, double g, double b, double a) { m_foreColor.set(r, g, b, a); }
  zv_Color getForeColor() const { return m_foreColor; }
  void setBackColor(const zv_Color& color) { m_backColor = color; }
  void setBackColor(float r, float g, float b, float a) { m_backColor.set(r, g, b, a); }
  void setBackColor(double r, double g, double b, double a) { m_backColor.set(r, g, b, a); }
  zv_Color getBackColor() const { return m_backColor; }
  void setShadowColor(const zv_Color& color) { m_shadowColor = color; }
  void setShadowColor(float r, float g, float b, float a) { m_shadowColor.set(r, g, b, a); }
  void setShadowColor(double r, double g, double b, double a) { m_shadowColor.set(r, g, b, a); }
  zv_Color getShadowColor() const { return m_shadowColor; }
  // Whether the global glyph cache survives each load (default off).
  static void setCacheMode(bool keep) { zv_GlyphCache::setCacheMode(keep); }
  static bool getCacheMode() { return zv_GlyphCache::getCacheMode(); }

  // ---- results of the last layout (-1 for a line that does not exist) ----
  int getMaxLineWidth() const { return m_maxLineWidth; }
  int getMaxLineHeight() const { return m_maxLineHeight; }
  int getLineNum() const { return static_cast<int>(m_lineBoxes.size()); }
  int getAllCharNum() const { return static_cast<int>(m_charBoxes.size()); }
  int getLineCharNum(int line) const;  // 0 for a line that does not exist
  int getLineWidth(int line) const;
  int getLineHeight(int line) const;
  int getLineStartX(int line) const;
  int getLineStartY(int line) const;

  // ---- font and text ----
  // Takes the face of the font file at path from the font manager; false,
  // with no face, when it cannot be opened.
  bool initFont(const std::string& path);
  FT_Face getFace() const { return *m_faceCell; }
  // Lays out and draws text, which is copied; null draws the stored text
  // again.
  bool loadUniStr(const zv_UniStr* text);
  // Reads the file in the character code (0 UTF-16LE, 1 UTF-8, 2 JIS,
  // 3 Shift_JIS, 4 EUC-JP) and loads it; false, reported
  // ("zv_TextImage", "loadStrFile", 1), when it cannot be read.
  bool loadStrFile(const std::string& file, int code);
  const zv_UniStr& getText() const { return m_text; }

  // ---- progressive drawing ----
  // Pastes the next characters by the sending mode: all that are left (0),
  // one (1), the rest of the current line (2). False when every character is
  // pasted already or the mode is none of these.
  bool send();
  // Pastes every character not yet pasted; false when none was left.
  bool finish();
  // Starts over: the background again and nothing pasted. When the
  // character pictures are gone (a mode-0 load pastes and drops them), the
  // text is laid out and loaded again. False when nothing had been pasted.
  bool clear();
  int getSendPosition() const { return m_sendPosition; }

  // Entry i, channel c: int((fore[c] * i / 255 + back[c] * (1 - i / 255)) * 256)
  // clamped to 0..255.
  static void makeColorTable(const zv_Color& fore, const zv_Color& back, ColorTable table);
  // Every pixel of the store, margin included: each back-colour component
  // * 256, truncated and clamped to 0..255.
  void fillBackground();

private:
  // One character's picture: w x h pixels, four bytes each, top row first.
  struct CharImage {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgba;
  };
  // What drawing one character needs: where its glyph (and shadow) go
  // inside its box, and the tables, as bytes.
  struct DrawSetup;

  int LayoutGlyphs(std::vector<zv_GlyphKey>& keys, std::vector<const zv_GlyphRecord*>& records);
  void makeCharImages(int ascent, const std::vector<zv_GlyphKey>& keys,
                      const std::vector<const zv_GlyphRecord*>& records, const DrawSetup& setup,
                      bool keepPictures);
  bool layoutLines();
  void drawChar(const zv_GlyphRecord* record, const zv_ImageRect& box, const DrawSetup& setup,
                unsigned char* topLeft, long rowStride) const;
  void pasteChar(int i);
  // Whether a box lies wholly inside the image (a picture that does not is
  // not pasted, as zv_Image::pasteImage does).
  bool boxFits(const zv_ImageRect& box) const;
  // The store byte of pixel (x, y), and the step from a row to the one
  // below it (the store runs bottom row first).
  unsigned char* storeAt(int x, int y);
  long storeRowStride() const { return -4L * getBufferSize()->w; }
  bool charImagesKept() const { return m_charImages.size() == m_charBoxes.size(); }

  std::unique_ptr<FT_Face> m_faceCell;
  int m_dpi = 48;
  int m_pointSize = 48;
  int m_boldStrength = 1;
  int m_lineSkip = 0;
  int m_charSkip = 0;
  int m_spaceLineSkip = 0;
  int m_maxLineHeight = 0;
  int m_maxLineWidth = 0;
  std::vector<zv_ImageRect> m_lineBoxes;
  std::vector<zv_ImageRect> m_charBoxes;
  std::vector<int> m_lineNumbers;
  int m_minWidth = 0;
  int m_upOffset = 0;
  int m_downOffset = 0;
  int m_leftOffset = 0;
  int m_rightOffset = 0;
  bool m_smooth = true;
  zv_Color m_foreColor;
  zv_Color m_backColor;
  zv_Color m_shadowColor;
  int m_align = 0;
  std::vector<CharImage> m_charImages;
  int m_sendingMode = 0;
  int m_sendPosition = 0;
  bool m_shadowMode = false;
  zv_ImageSize m_shadowOffset;
  zv_UniStr m_text;
};

#endif
