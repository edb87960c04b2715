/*
 * Checks text layout and drawing by comparing sizes, line positions and pixels with glyphs that
 * FreeType renders through a separate library handle. The fixture supplies an image with the Latin
 * font loaded, and resets the static cache mode and the global glyph cache around each test. A
 * typical test changes settings, calls load, which lays out and draws the text, and reads the
 * result back. The later tests follow the pasting state through send, finish and clear, whose
 * results depend on the sending mode and on how many characters are already pasted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report_capture.h"
#include "text_test_util.h"
#include "text/zv_TextImage.h"

namespace {

using zvtest::FtGlyph;
using zvtest::ftGlyph;
using zvtest::kJapaneseFont;
using zvtest::kLatinFont;
using zvtest::pixels;
using zvtest::rgba;
using zvtest::uniStr;

// Googletest builds a new fixture, and so a new image, for each test, but the cache mode and the
// glyph cache are global and would carry over. Both are therefore reset before and after. A failed
// initFont in SetUp is fatal and keeps the test body from running.
class TextImage : public testing::Test {
protected:
  void SetUp() override {
    zv_TextImage::setCacheMode(false);
    zv_GlyphCache::clearGlobal();
    ASSERT_TRUE(image.initFont(kLatinFont));
  }
  void TearDown() override {
    zv_TextImage::setCacheMode(false);
    zv_GlyphCache::clearGlobal();
  }

  bool load(const std::u16string& text) {
    // This string lives only for the call. Later redraws, by clear or by loadUniStr(nullptr), work
    // from the text the image has stored.
    const zv_UniStr s = uniStr(text);
    return image.loadUniStr(&s);
  }

  zv_TextImage image;
};

// The colour a coverage value gets with a white text on black.
std::vector<int> whiteOnBlack(int v) {
  if (v == 0) return {0, 0, 0, 255};
  // Coverage is scaled by 256 and cut to an int, so 128 gives 128.5 and then 128, while 255 gives
  // 256 and needs the clamp to 255.
  const int c = std::min(255, int(v / 255.0 * 256));
  return {c, c, c, 255};
}

TEST_F(TextImage, DefaultsAndRefusedSettings) {
  zv_TextImage fresh;
  EXPECT_EQ(fresh.getObjectType(), ZV_OBJ_TEXTIMAGE);
  EXPECT_EQ(fresh.getFace(), nullptr);
  EXPECT_EQ(fresh.getDPI(), 48);
  EXPECT_EQ(fresh.getPTSize(), 48);
  EXPECT_EQ(fresh.getBoldStrength(), 1);
  EXPECT_TRUE(fresh.getSmoothMode());
  EXPECT_FALSE(fresh.getShadowMode());
  EXPECT_EQ(fresh.getForeColor(), zv_Color(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(fresh.getBackColor(), zv_Color(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(fresh.getShadowColor(), zv_Color(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(zv_TextImage::getCacheMode());

  // A bold strength of 0 and negative skips are ignored and the previous value stays. Zero is a
  // valid skip, though not a valid strength.
  fresh.setBoldStrength(0);
  fresh.setLineSkip(-1);
  fresh.setCharSkip(-1);
  fresh.setSpaceLineSkip(-1);
  EXPECT_EQ(fresh.getBoldStrength(), 1);
  EXPECT_EQ(fresh.getLineSkip(), 0);
  EXPECT_EQ(fresh.getCharSkip(), 0);
  EXPECT_EQ(fresh.getSpaceLineSkip(), 0);
  fresh.setBoldStrength(64);
  fresh.setLineSkip(0);
  fresh.setCharSkip(3);
  EXPECT_EQ(fresh.getBoldStrength(), 64);
  EXPECT_EQ(fresh.getCharSkip(), 3);
}

TEST_F(TextImage, LoadWithoutAFaceFailsWithCode1AndKeepsTheImage) {
  zv_TextImage faceless;
  const zv_UniStr text = uniStr(u"A");
  {
    zvtest::ReportCapture capture;
    EXPECT_FALSE(faceless.loadUniStr(&text));
    EXPECT_EQ(capture.text(), zvtest::fullReport("zv_TextImage", "loadUniStr", 1, ""));
  }
  ASSERT_TRUE(load(u"AB"));
  const std::vector<int> before = pixels(image);
  const int w = image.getWidth();
  // A failed initFont drops the old face instead of keeping it, so the next load fails with code
  // 1. That load must leave the picture, the width and the two characters of "AB" as they were.
  EXPECT_FALSE(image.initFont("/nonexistent/font.ttf"));  // not reported
  EXPECT_EQ(image.getFace(), nullptr);
  zvtest::ReportCapture capture;
  EXPECT_FALSE(image.loadUniStr(&text));
  EXPECT_EQ(capture.text(), zvtest::fullReport("zv_TextImage", "loadUniStr", 1, ""));
  EXPECT_EQ(image.getWidth(), w);
  EXPECT_EQ(pixels(image), before);
  EXPECT_EQ(image.getAllCharNum(), 2);
}

TEST_F(TextImage, SpacingAndOffsets) {
  struct Case {
    const char* name;
    std::u16string text;
    int charSkip, spaceLineSkip, minWidth;
    int up, down, left, right;
    int lineWidth;  // of line 0; -1: no line
    int width, height, startX, startY;
  };
  // A space is 12 pixels wide here. The character skip goes between characters only: 12 + 5 + 12 =
  // 29. A line of spaces has no height but the space-line skip, so the third row is 3 + 24 + 4 =
  // 31 wide and 1 + 10 + 2 = 13 high. Empty text makes no line at all, yet the minimum width and
  // the offsets still count: 3 + 10 + 4 = 17 by 1 + 2 = 3.
  const Case cases[] = {
      {"two spaces", u"  ", 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0},
      {"two spaces, charSkip 5", u"  ", 5, 0, 0, 0, 0, 0, 0, 29, 0, 0, 0, 0},
      {"spaces with offsets", u"  ", 0, 10, 0, 1, 2, 3, 4, 24, 31, 13, 3, 1},
      {"empty, all 0", u"", 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1, -1},
      {"empty, minimum width", u"", 0, 0, 10, 1, 2, 3, 4, -1, 17, 3, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image is reused, so each row sets all of these settings again and inherits nothing from
    // the row before.
    image.setCharSkip(c.charSkip);
    image.setSpaceLineSkip(c.spaceLineSkip);
    image.setMinLineWidth(c.minWidth);
    image.setOffset(c.up, c.down, c.left, c.right);
    EXPECT_TRUE(load(c.text));
    EXPECT_EQ(image.getLineWidth(0), c.lineWidth);
    EXPECT_EQ(image.getWidth(), c.width);
    EXPECT_EQ(image.getHeight(), c.height);
    EXPECT_EQ(image.getLineStartX(0), c.startX);
    EXPECT_EQ(image.getLineStartY(0), c.startY);
    // With either side 0 there is no pixel buffer, even when the other side is not: two plain
    // spaces are 24 wide and 0 high.
    if (c.width == 0 || c.height == 0) {
      EXPECT_EQ(image.getBufPointer(), nullptr);
    }
  }
  EXPECT_EQ(image.getLineNum(), 0);
  EXPECT_EQ(image.getMaxLineWidth(), -1);
  EXPECT_EQ(image.getMaxLineHeight(), -1);
}

TEST_F(TextImage, OneGlyphIsDrawnAsFreeTypeRendersIt) {
  const FtGlyph a = ftGlyph(kLatinFont, 'A');
  ASSERT_GT(a.width(), 0);
  ASSERT_TRUE(load(u"A"));
  ASSERT_EQ(image.getWidth(), a.width());
  ASSERT_EQ(image.getHeight(), zvtest::lineHeight({a}));
  EXPECT_EQ(image.getAllCharNum(), 1);
  EXPECT_EQ(image.getSendPosition(), 1);
  // The line's top is its highest glyph top, but never below the baseline. For a glyph that rises
  // above the baseline, top equals yMax and the row shift is 0. Horizontally the image starts at
  // the glyph's own left edge, so x needs no shift.
  const int top = std::max(0, a.yMax);
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      ASSERT_EQ(rgba(image, x, y), whiteOnBlack(a.at(x, y - (top - a.yMax)))) << x << "," << y;
    }
  }
  // Emboldened, the glyph is as wide as FreeType's emboldened outline.
  image.setBoldStrength(128);
  // FreeType counts the strength in 64ths of a pixel, so 128 stands for two pixels. A strength of
  // 1, the default, is the value for which ftGlyph skips emboldening.
  ASSERT_TRUE(load(u"A"));
  const FtGlyph bold = ftGlyph(kLatinFont, 'A', 48, 48, 128);
  EXPECT_GT(bold.width(), a.width());
  EXPECT_EQ(image.getWidth(), bold.width());
}

TEST_F(TextImage, LinesStackWithTheirSkips) {
  const FtGlyph a = ftGlyph(kLatinFont, 'A');
  const FtGlyph b = ftGlyph(kLatinFont, 'B');
  const FtGlyph g = ftGlyph(kLatinFont, 'g');
  const int hA = zvtest::lineHeight({a});
  const int hB = zvtest::lineHeight({b});
  const int hBg = zvtest::lineHeight({b, g});
  image.setLineSkip(4);
  ASSERT_TRUE(load(u"A\nB"));
  ASSERT_EQ(image.getLineNum(), 2);
  EXPECT_EQ(image.getLineStartY(0), 0);
  EXPECT_EQ(image.getLineHeight(0), hA);
  // The line skip goes between lines only: the second line starts at hA + 4, and the total is hA +
  // 4 + hB with nothing after the last line.
  EXPECT_EQ(image.getLineStartY(1), hA + 4);
  EXPECT_EQ(image.getLineHeight(1), hB);
  EXPECT_EQ(image.getHeight(), hA + 4 + hB);
  EXPECT_EQ(image.getWidth(), std::max(a.width(), b.width()));

  ASSERT_TRUE(load(u"A\nBg"));
  // The height of a mixed line runs from the highest top to the lowest bottom, so the descender of
  // g makes "Bg" taller than B alone.
  EXPECT_EQ(image.getLineHeight(1), hBg);
  EXPECT_EQ(image.getLineWidth(1), b.width() + g.width());
  EXPECT_EQ(image.getWidth(), image.getMaxLineWidth());
  EXPECT_EQ(image.getMaxLineHeight(), std::max(hA, hBg));
  EXPECT_EQ(image.getLineCharNum(0), 1);
  EXPECT_EQ(image.getLineCharNum(1), 2);
  // An index outside the lines is answered, not refused: the character count is 0 and the other
  // getters return -1.
  EXPECT_EQ(image.getLineCharNum(2), 0);
  EXPECT_EQ(image.getLineWidth(2), -1);
  EXPECT_EQ(image.getLineStartX(-1), -1);

  // An empty line between adds only the space-line skip and the line skip.
  image.setSpaceLineSkip(7);
  image.setOffset(2, 3, 0, 0);
  ASSERT_TRUE(load(u"A\n\nBg"));
  ASSERT_EQ(image.getLineNum(), 3);
  EXPECT_EQ(image.getLineHeight(1), 0);
  EXPECT_EQ(image.getLineStartY(1), 2 + hA + 4);
  EXPECT_EQ(image.getLineStartY(2), 2 + hA + 4 + 7 + 4);
  EXPECT_EQ(image.getHeight(), 3 + 2 + hA + 4 + 7 + 4 + hBg);
  // The glyph of line 2 sits at its line's start: its top row is the line's
  // ascent minus the glyph's top below the line start.
  const int top2 = image.getLineStartY(2) + (std::max(b.yMax, g.yMax) - b.yMax);
  // The text is white on black, so a red value above 0 means ink. One such pixel in the top row of
  // B is enough to show that the glyph sits at the computed height.
  bool inked = false;
  for (int x = 0; x < b.width(); ++x) inked |= image.getR(x, top2) > 0;
  EXPECT_TRUE(inked);
}

TEST_F(TextImage, AlignmentWithinTheBlock) {
  const FtGlyph w = ftGlyph(kLatinFont, 'W');
  const FtGlyph i = ftGlyph(kLatinFont, 'i');
  const int wide = 2 * w.width();
  struct Case {
    int align, minWidth, blockWidth;
    int startX1;  // of the narrow second line
  };
  // Lines are aligned within the wider of the longest line and the minimum width; the left offset
  // of 5 is added afterwards. Mode 1 halves the free space with integer division, which the odd
  // wide + 41 exercises next to the plain case. Mode 2 puts all the free space on the left, and an
  // unknown mode such as 7 behaves like 0.
  const Case cases[] = {
      {0, 0, wide, 5},
      {1, 0, wide, 5 + (wide - i.width()) / 2},
      {2, 0, wide, 5 + wide - i.width()},
      {2, wide + 40, wide + 40, 5 + wide + 40 - i.width()},
      {1, wide + 41, wide + 41, 5 + (wide + 41 - i.width()) / 2},
      {7, 0, wide, 5},
  };
  image.setOffset(0, 0, 5, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    SCOPED_TRACE(c.minWidth);
    image.setAlign(c.align);
    image.setMinLineWidth(c.minWidth);
    ASSERT_TRUE(load(u"WW\ni"));
    EXPECT_EQ(image.getWidth(), 5 + c.blockWidth + 6);
    EXPECT_EQ(image.getLineStartX(1), c.startX1);
    // The first line is the longest, so it moves only when a minimum width leaves room around it.
    const int startX0 = c.align == 1 ? 5 + (c.blockWidth - wide) / 2
                        : c.align == 2 ? 5 + c.blockWidth - wide
                                       : 5;
    EXPECT_EQ(image.getLineStartX(0), startX0);
  }
}

TEST_F(TextImage, JapaneseGlyphsAndTheIdeographicSpace) {
  ASSERT_TRUE(image.initFont(kJapaneseFont));
  const FtGlyph a = ftGlyph(kJapaneseFont, 0x3042);
  const FtGlyph kan = ftGlyph(kJapaneseFont, 0x6F22);
  ASSERT_GT(a.width(), 0);
  ASSERT_TRUE(load(u"\u3042\u3000\u6F22 "));
  // The ideographic space takes 24 pixels and the ASCII space 12, and the one at the end of the
  // line counts too. Neither adds to the height, which comes from the two drawn glyphs.
  EXPECT_EQ(image.getLineWidth(0), a.width() + 24 + kan.width() + 12);
  EXPECT_EQ(image.getHeight(), zvtest::lineHeight({a, kan}));
}

TEST(TextImageColors, TableAndBackground) {
  zv_TextImage::ColorTable table;
  // Red text on blue makes the two weights visible separately. In each expected row the first
  // number is the coverage used as index and the rest is the RGBA entry: 128 gives red 128 and
  // blue 127, since 127 / 255 * 256 is 127.5 cut to an int.
  zv_TextImage::makeColorTable(zv_Color(1.0f, 0.0f, 0.0f), zv_Color(0.0f, 0.0f, 1.0f), table);
  const std::vector<std::vector<int>> expected = {
      {0, 0, 0, 255, 255}, {128, 128, 0, 127, 255}, {255, 255, 0, 0, 255}, {1, 1, 0, 254, 255}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e[0]);
    EXPECT_EQ(std::vector<int>(table[e[0]], table[e[0]] + 4),
              std::vector<int>(e.begin() + 1, e.end()));
  }

  zv_TextImage image;
  // Colour parts are scaled by 256 and clamped: 0.5 gives 128, 1.0 gives 256 and so 255, and 0.25
  // gives 64.
  image.setBackColor(0.5f, 1.0f, 0.0f, 0.25f);
  image.newImage(3, 2, true);
  image.fillBackground();
  const unsigned char* store = image.getBufPointer();
  // The loop is bounded by the buffer's own size rather than by the 3 by 2 image, so the fill has
  // to cover the whole store.
  const int bytes = image.getBufferSize()->w * image.getBufferSize()->h * 4;
  for (int k = 0; k < bytes; k += 4) {
    ASSERT_EQ(std::vector<int>(store + k, store + k + 4), (std::vector<int>{128, 255, 0, 64})) << k;
  }
}

TEST_F(TextImage, ColoursAndShadow) {
  const FtGlyph a = ftGlyph(kLatinFont, 'A');
  image.setForeColor(1.0, 1.0, 1.0, 1.0);
  image.setBackColor(0.0, 0.0, 1.0, 1.0);
  image.setShadowColor(1.0, 0.0, 0.0, 1.0);
  image.setShadowMode(true);
  // The offset moves the shadow 3 to the right and 2 up. The image grows by 3 and 2 to hold both,
  // and because the shadow now reaches the top, the text itself moves down by 2.
  image.setShadowOffset(3, -2);
  // Without smoothing there are no blended pixels: coverage above 128 gets the full colour and
  // anything up to 128 is left as it was. The loop below applies the same threshold.
  image.setSmoothMode(false);
  ASSERT_TRUE(load(u"A"));
  ASSERT_EQ(image.getWidth(), a.width() + 3);
  ASSERT_EQ(image.getHeight(), zvtest::lineHeight({a}) + 2);
  EXPECT_EQ(image.getLineWidth(0), a.width() + 3);
  const int top = std::max(0, a.yMax) - a.yMax;
  int shadowOnly = 0;
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      // Glyph at (0, 2), shadow at (3, 0), both relative to the box top.
      std::vector<int> want = {0, 0, 255, 255};
      if (a.at(x - 3, y - top) > 128) {
        want = {255, 0, 0, 255};
        ++shadowOnly;
      }
      // Tested after the shadow so that the text wins where the two overlap, which is the drawing
      // order expected of the image.
      if (a.at(x, y - top - 2) > 128) want = {255, 255, 255, 255};
      ASSERT_EQ(rgba(image, x, y), want) << x << "," << y;
    }
  }
  EXPECT_GT(shadowOnly, 0);
}

TEST_F(TextImage, PreseededCacheWithSmoothingOff) {
  zv_TextImage::setCacheMode(true);
  zv_GlyphKey key;
  // The key has to match what the load looks up: same face, code, sizes and bold strength. The
  // planted glyph is 2 pixels wide and 1 high, so an image of that size shows that the cached
  // entry was used and not the font's own A.
  key.set(image.getFace(), 'A', 48, 48, 1);
  zv_GlyphBox box{0, 0, 2, 1};
  zv_GlyphCache::getGlobal()->add(key, box)->bitmap = {128, 129};
  image.setSmoothMode(false);
  image.setBackColor(0.0f, 0.0f, 1.0f, 1.0f);
  image.setForeColor(1.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(load(u"A"));
  ASSERT_EQ(image.getWidth(), 2);
  ASSERT_EQ(image.getHeight(), 1);
  // The two coverages sit on either side of the threshold: 128 leaves the blue background, 129
  // gives full red.
  EXPECT_EQ(rgba(image, 0, 0), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(rgba(image, 1, 0), (std::vector<int>{255, 0, 0, 255}));
  // With smoothing on both are drawn, each by its coverage.
  image.setSmoothMode(true);
  ASSERT_TRUE(load(u"A"));
  // With smoothing on, 128 blends to red 128 and blue 127, and 129 to red 129 and blue 126.
  EXPECT_EQ(rgba(image, 0, 0), (std::vector<int>{128, 0, 127, 255}));
  EXPECT_EQ(rgba(image, 1, 0), (std::vector<int>{129, 0, 126, 255}));
  EXPECT_TRUE(zv_GlyphCache::getGlobal()->contains(key));
  // With the cache mode off, the load empties the cache when it is done.
  zv_TextImage::setCacheMode(false);
  ASSERT_TRUE(load(u"A"));
  EXPECT_FALSE(zv_GlyphCache::getGlobal()->contains(key));
  EXPECT_EQ(zv_GlyphCache::getGlobal()->getSize(), 0);
}

TEST_F(TextImage, SendingModes) {
  const std::u16string text = u"ab\ncd";
  ASSERT_TRUE(load(text));
  const std::vector<int> whole = pixels(image);
  const int n = image.getAllCharNum();
  // The line break is not a character of the layout, so "ab\ncd" counts 4.
  ASSERT_EQ(n, 4);
  // A mode-0 load has pasted everything already. send and finish return whether they pasted
  // something, so both give false.
  EXPECT_FALSE(image.send());
  EXPECT_FALSE(image.finish());

  image.setSendingMode(1);
  ASSERT_TRUE(load(text));
  // In mode 1 the load lays the text out but draws only the background. This picture serves below
  // as the state before the first send.
  const std::vector<int> blank = pixels(image);
  EXPECT_NE(blank, whole);
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    std::vector<int> before = pixels(image);
    EXPECT_TRUE(image.send());
    EXPECT_EQ(image.getSendPosition(), k + 1);
    // Each of the four letters has ink, so each send must change the picture; after the last one
    // it must equal the mode-0 drawing.
    EXPECT_NE(pixels(image), before);
  }
  EXPECT_FALSE(image.send());
  EXPECT_EQ(pixels(image), whole);

  // finish after one send pastes the rest, once.
  ASSERT_TRUE(load(text));
  // One of the four characters is pasted here. finish adds the other three and returns true, and a
  // second finish finds nothing left.
  EXPECT_TRUE(image.send());
  EXPECT_TRUE(image.finish());
  EXPECT_FALSE(image.finish());
  EXPECT_EQ(pixels(image), whole);

  // Mode 2: the rest of a line a send.
  image.setSendingMode(2);
  ASSERT_TRUE(load(text));
  EXPECT_TRUE(image.send());
  EXPECT_EQ(image.getSendPosition(), 2);
  EXPECT_TRUE(image.send());
  EXPECT_EQ(image.getSendPosition(), 4);
  EXPECT_FALSE(image.send());
  EXPECT_EQ(pixels(image), whole);

  // Any other mode sends nothing; finish still pastes everything.
  image.setSendingMode(5);
  ASSERT_TRUE(load(text));
  // The position stays at 0 and the picture blank, so the refused send has not used up any
  // character and finish still has all four to paste.
  EXPECT_FALSE(image.send());
  EXPECT_EQ(image.getSendPosition(), 0);
  EXPECT_EQ(pixels(image), blank);
  EXPECT_TRUE(image.finish());
  EXPECT_EQ(pixels(image), whole);

  // Mode 0 after a mode-1 load: send pastes all that is left.
  image.setSendingMode(1);
  ASSERT_TRUE(load(text));
  EXPECT_TRUE(image.send());
  // The new mode applies to the very next send without another load: one character is pasted in
  // mode 1, the other three at once in mode 0.
  image.setSendingMode(0);
  EXPECT_TRUE(image.send());
  EXPECT_EQ(image.getSendPosition(), n);
  EXPECT_EQ(pixels(image), whole);
}

TEST_F(TextImage, ClearStartsOver) {
  const std::u16string text = u"xy";
  ASSERT_TRUE(load(text));
  const std::vector<int> whole = pixels(image);

  // Right after a mode-0 load: laid out and drawn again.
  EXPECT_TRUE(image.clear());
  EXPECT_EQ(image.getSendPosition(), 2);
  EXPECT_EQ(pixels(image), whole);

  // Mode 1: back to the background, then sent again.
  image.setSendingMode(1);
  ASSERT_TRUE(load(text));
  const std::vector<int> blank = pixels(image);
  // In mode 1, clear returns false while the position is still 0. After finish it repaints the
  // background and sets the position back to 0, and the two sends that follow draw the same text
  // without another load.
  EXPECT_FALSE(image.clear());  // nothing pasted yet
  EXPECT_TRUE(image.finish());
  EXPECT_TRUE(image.clear());
  EXPECT_EQ(image.getSendPosition(), 0);
  EXPECT_EQ(pixels(image), blank);
  EXPECT_TRUE(image.send());
  EXPECT_TRUE(image.send());
  EXPECT_EQ(pixels(image), whole);
}

TEST_F(TextImage, ClearAfterSwitchingModeLaysTheTextOutAgain) {
  // The pictures of a mode-0 load are gone; a clear in mode 1 makes them
  // anew instead of pasting what no longer exists.
  const std::u16string text = u"xyz";
  ASSERT_TRUE(load(text));
  const std::vector<int> whole = pixels(image);
  image.setSendingMode(1);
  // The mode-0 load left the position at the end, so changing the mode alone gives send nothing to
  // paste. It takes the clear to go back to 0.
  EXPECT_FALSE(image.send());
  EXPECT_TRUE(image.clear());
  EXPECT_EQ(image.getSendPosition(), 0);
  const std::vector<int> blank = pixels(image);
  EXPECT_NE(blank, whole);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(image.send());
  EXPECT_FALSE(image.send());
  EXPECT_EQ(pixels(image), whole);
}

TEST_F(TextImage, NullTextRedrawsTheStoredText) {
  ASSERT_TRUE(load(u"AB"));
  const int width = image.getWidth();
  image.setCharSkip(10);
  ASSERT_TRUE(image.loadUniStr(nullptr));
  // The null load lays out the stored text with the current settings. Two characters have one gap,
  // so a skip of 10 adds 10, not 20.
  EXPECT_EQ(image.getWidth(), width + 10);
  EXPECT_EQ(image.getText().getLength(), 2);
}

TEST_F(TextImage, ABlockTooLargeForAnImageFailsAndLeavesItEmpty) {
  ASSERT_TRUE(load(u"A"));
  // The left offset alone takes up the largest allowed side, so any glyph width goes past it. The
  // pixels are dropped and the width becomes 0, but the layout was finished first: one character
  // is counted and its line starts at kMaxSide.
  image.setOffset(0, 0, zv_Image::kMaxSide, 0);
  EXPECT_FALSE(load(u"A"));
  EXPECT_EQ(image.getBufPointer(), nullptr);
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getAllCharNum(), 1);
  EXPECT_EQ(image.getLineStartX(0), zv_Image::kMaxSide);
  // Sums past an int do not wrap round into a small image.
  image.setOffset(0, 0, 2147483000, 2147483000);
  // The two offsets add up to 4294966000, beyond the largest 32-bit int. Wrapped round, that would
  // be -1296 and could pass a plain check against the limit.
  EXPECT_FALSE(load(u"A"));
  EXPECT_EQ(image.getWidth(), 0);
}

TEST_F(TextImage, GlyphsThatAreNoOutlinesAreReportedAndTakeNoRoom) {
  ASSERT_TRUE(image.initFont(std::string(ZV_TEST_SOURCE_DIR) + "/text/data/tiny.bdf"));
  zvtest::ReportCapture capture;
  ASSERT_TRUE(load(u"A A"));
  // One report comes for each of the three characters, the space included. The load still succeeds
  // and counts them, but none adds any width.
  EXPECT_EQ(capture.text(), zvtest::fullReport("zv_TextImage", "LayoutGlyohs", 2, "") +
                                zvtest::fullReport("zv_TextImage", "LayoutGlyohs", 2, "") +
                                zvtest::fullReport("zv_TextImage", "LayoutGlyohs", 2, ""));
  EXPECT_EQ(image.getAllCharNum(), 3);
  EXPECT_EQ(image.getLineWidth(0), 0);
}

TEST_F(TextImage, LoadStrFileInEachCode) {
  ASSERT_TRUE(image.initFont(kJapaneseFont));
  const FtGlyph a = ftGlyph(kJapaneseFont, 0x3042);
  const FtGlyph b = ftGlyph(kJapaneseFont, 'B');
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    std::vector<int> lineChars;
    int lineWidth1;  // of the last line
  };
  // The UTF-16 row gives its length because the literal contains zero bytes; its mark and CR must
  // not show up as characters. The split before "B" in the Shift_JIS row ends the hex escape,
  // which would otherwise take the B as another digit.
  const Case cases[] = {
      {"UTF-16LE, BOM and CR LF", std::string("\xFF\xFE" "A\0\r\0\n\0" "B\0", 10), 0, {1, 1},
       b.width()},
      {"UTF-8", "AB\n\xE3\x81\x82", 1, {2, 1}, a.width()},
      {"Shift_JIS", "AB\n\x82\xA0" "B", 3, {2, 2}, a.width() + b.width()},
      {"EUC-JP", "AB\n\xA4\xA2", 4, {2, 1}, a.width()},
  };
  const std::string path = std::string(ZV_TEST_BINARY_DIR) + "/text_image_file.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Binary mode keeps the C library from changing line ends, so CR LF and the UTF-16 bytes reach
    // the loader exactly as listed.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    EXPECT_TRUE(image.loadStrFile(path, c.code));
    ASSERT_EQ(image.getLineNum(), int(c.lineChars.size()));
    for (int i = 0; i < image.getLineNum(); ++i) EXPECT_EQ(image.getLineCharNum(i), c.lineChars[i]);
    EXPECT_EQ(image.getLineWidth(image.getLineNum() - 1), c.lineWidth1);
  }
  // Removing the file also prepares the next step, which loads the same path as a missing file.
  std::remove(path.c_str());

  zvtest::ReportCapture capture;
  EXPECT_FALSE(image.loadStrFile(path, 1));
  // The expected report is searched for within the captured text, so further reports from the same
  // load do not fail the test.
  EXPECT_NE(capture.text().find(zvtest::fullReport("zv_TextImage", "loadStrFile", 1, "")),
            std::string::npos);
  EXPECT_EQ(image.getLineNum(), 2);  // the last load's layout stays
}

}  // namespace
