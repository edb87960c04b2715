// Lays out and draws arbitrary text with arbitrary (small) settings, then
// sends, finishes and clears in an arbitrary order: no glyph box, shadow
// offset, alignment or sending order may write outside the image or a
// character's picture. Part of the runs also plant a glyph record of any box
// and any bitmap length in the cache first.
//
// Input: 16 setting bytes, then the text as UTF-16LE units; the last byte
// also picks the order of send, finish and clear calls.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/zv_TextImage.h"

namespace {

int range(uint8_t v, int lo, int hi) { return lo + v % (hi - lo + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  static zv_TextImage* image = [] {
    auto* t = new zv_TextImage;
    t->initFont(zv_DefaultFontPath);
    return t;
  }();
  if (!image->getFace()) return 0;
  const uint8_t* s = data;
  image->setPTSize(range(s[0], 1, 40));
  image->setDPI(range(s[1], 24, 120));
  image->setBoldStrength(range(s[2], 0, 160));
  image->setLineSkip(range(s[3], -2, 12));
  image->setCharSkip(range(s[4], -2, 12));
  image->setSpaceLineSkip(range(s[5], -2, 12));
  image->setOffset(range(s[6], -8, 24), range(s[7], -8, 24), range(s[8], -8, 24),
                   range(s[9], -8, 24));
  image->setMinLineWidth(range(s[10], -16, 200));
  image->setAlign(range(s[11], -1, 3));
  image->setSendingMode(range(s[12], -1, 3));
  image->setSmoothMode(s[13] & 1);
  image->setShadowMode(s[13] & 2);
  image->setShadowOffset(range(s[14], -8, 8), range(s[15], -8, 8));
  zv_TextImage::setCacheMode(s[13] & 4);

  zv_UniStr text;
  const size_t textBytes = std::min<size_t>(size - 16, 1200);
  text.convert(std::string(reinterpret_cast<const char*>(data + 16), textBytes), 0);

  if ((s[13] & 8) && text.getLength() > 0) {
    zv_GlyphKey key;
    key.set(image->getFace(), static_cast<uint32_t>(text.codeAt(0)), image->getPTSize(),
            image->getDPI(), image->getBoldStrength());
    zv_GlyphBox box{range(s[14], -20, 20), range(s[15], -20, 20), range(s[0], -20, 20),
                    range(s[1], -20, 20)};
    zv_GlyphCache::getGlobal()->add(key, box)->bitmap.assign(s[2] % 64, 200);
  }
  image->loadUniStr(&text);
  const uint8_t order = data[size - 1];
  for (int step = 0; step < 8; ++step) {
    switch ((order >> (step % 4 * 2)) & 3) {
      case 0:
      case 1:
        image->send();
        break;
      case 2:
        image->finish();
        break;
      default:
        image->clear();
        break;
    }
    if (step == 3) image->setSendingMode(range(s[12] >> 4, -1, 3));
  }
  zv_TextImage::setCacheMode(false);
  zv_GlyphCache::clearGlobal();
  return 0;
}
