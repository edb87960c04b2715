// The decoders one byte at a time: JIS escape sequences and shifts, EUC and
// Shift_JIS lead bytes, the Unicode forms with their byte orders, marks and
// surrogates, and what each leaves at the end of text.
#include <gtest/gtest.h>

#include "text/UmqConvModule.h"
#include "text/UmqKcvDecoder.h"
#include "kcv_test_util.h"

using zvtest::CharList;
using zvtest::decodeAll;
using zvtest::hex;

namespace {

constexpr int kInvalid = UMQ_SET_INVALID;
constexpr int kEnd = UMQ_SET_END;

// Expected characters are pairs of code and set. The pair {-1, kEnd} is the end marker, which
// comes after any invalid character made from leftover bytes.
struct Case {
  const char* what;
  const char* in;  // hex, or the text itself for UTF-7
  bool end;        // the end of text follows
  CharList chars;
};

// Each case on a decoder of its own.
template <typename MakeDecoder>
void runCases(const std::vector<Case>& cases, MakeDecoder make, bool hexInput = true) {
  for (const Case& c : cases) {
    // A fresh decoder keeps a shift or pending byte of one case from reaching the next.
    auto decoder = make();
    EXPECT_EQ(decodeAll(decoder, hexInput ? hex(c.in) : std::string(c.in), c.end), c.chars)
        << c.what;
  }
}

}  // namespace

// Two-byte codes leave the decoder with set 0, still unclassified, while kana get set 3 and single
// bytes set 1. The byte B1 alone is kana, but after the lead 81 it is a trail byte and the pair
// becomes 0x81B1.
TEST(KcvDecoder, ShiftJIS) {
  runCases({
      {"two bytes", "82 A0", false, {{0x82A0, 0}}},
      {"kana and ASCII", "B1 41 FD", false, {{0xB1, 3}, {0x41, 1}, {0xFD, 1}}},
      {"pending lead at end", "41 82", true, {{0x41, 1}, {0x82, kInvalid}, {-1, kEnd}}},
      // A lead byte before a byte that cannot trail never swallows it.
      {"lead before LF", "82 0A 41", false, {{0x82, kInvalid}, {0x0A, 1}, {0x41, 1}}},
      {"lead before FD", "82 FD", false, {{0x82, kInvalid}, {0xFD, 1}}},
      {"lead before 7F", "82 7F", false, {{0x82, kInvalid}, {0x7F, 1}}},
      {"lead before kana-range trail", "81 B1", false, {{0x81B1, 0}}},
  }, [] { return UmqKcvDecoder_SJIS(); });
}

// A single shift is dropped from a good character but kept in a bad one: 8E B1 gives 0xB1 in set
// 3, while 8E E0 gives the whole 0x8EE0 as invalid. An unfinished 8F A2 likewise comes out as one
// invalid 0x8FA2, not as two.
TEST(KcvDecoder, EUCJP) {
  runCases({
      {"two bytes", "A4 A2 41", false, {{0xA4A2, 0}, {0x41, 1}}},
      {"single shift 2", "8E B1", false, {{0xB1, 3}}},
      {"single shift 2, no kana", "8E E0", false, {{0x8EE0, kInvalid}}},
      {"single shift 3", "8F A2 B7", false, {{0xA2B7, 9}}},
      {"pending at end", "8F A2", true, {{0x8FA2, kInvalid}, {-1, kEnd}}},
      {"lead before LF", "A4 0A", false, {{0xA4, kInvalid}, {0x0A, 1}}},
      {"shift 2 before LF", "8E 0A", false, {{0x8E, kInvalid}, {0x0A, 1}}},
      {"shift 3 before LF", "8F A2 0A", false, {{0x8FA2, kInvalid}, {0x0A, 1}}},
  }, [] { return UmqKcvDecoder_EUC(); });
}

// Codes come out in a fixed form whichever half they arrived in: A4 A2 in GR gives 0x2422 and E9
// gives 0x69, both without the high bit, while katakana 31 gains it and becomes 0xB1. A refused
// ESC ( Z is reported at once and G0 stays as it was. A refused set for G1 reports nothing at
// first; the invalid character appears when SO brings G1 into use. A single shift covers one
// character, after which the former set returns.
TEST(KcvDecoder, JISEscapesAndShifts) {
  runCases({
      {"kanji then ASCII", "1B 24 42 24 22 1B 28 42 41", false, {{0x2422, 4}, {0x41, 1}}},
      {"Roman", "1B 28 4A 5C", false, {{0x5C, 2}}},
      {"katakana", "1B 28 49 31", false, {{0xB1, 3}}},
      {"ESC ( Z: one invalid, no change", "1B 28 5A 41", false, {{0x1B285A, kInvalid}, {0x41, 1}}},
      {"ESC x: ESC invalid, x anew", "1B 41", false, {{0x1B, kInvalid}, {0x41, 1}}},
      {"ESC inside an escape", "1B 24 1B 28 42 41", false,
       {{0x1B, kInvalid}, {0x24, kInvalid}, {0x41, 1}}},
      {"unfinished escape at end", "1B 24 28", true, {{0x1B2428, kInvalid}, {-1, kEnd}}},
      {"pending first byte at end", "1B 24 42 24", true, {{0x24, kInvalid}, {-1, kEnd}}},
      // Line breaks and tabs stay themselves inside a two-byte run.
      {"controls inside ESC $ B", "1B 24 42 0A 24 22 0D 09", false,
       {{0x0A, 1}, {0x2422, 4}, {0x0D, 1}, {0x09, 1}}},
      {"pending byte before LF", "1B 24 42 24 0A", false, {{0x24, kInvalid}, {0x0A, 1}}},
      {"SO to G1 (JIS X 0208), SI back", "0E 24 22 0F 41", false, {{0x2422, 4}, {0x41, 1}}},
      {"GR is ISO 8859-1", "E9", false, {{0x69, 885901}}},
      {"ESC - B puts 8859-2 in G1", "1B 2D 42 0E 21", false, {{0x21, 885902}}},
      {"unknown 96-set final", "1B 2D 5A 0E 21", false, {{0x21, kInvalid}}},
      {"single shift 2 to G2", "1B 4E 41 42", false, {{0x41, 885901}, {0x42, 1}}},
      {"8-bit single shift 3 (JIS X 0212 in GR)", "8F A2 B7 E9", false,
       {{0x2237, 9}, {0x69, 885901}}},
      {"ESC ~ invokes G1 into GR", "1B 7E A4 A2", false, {{0x2422, 4}}},
      {"ESC $ ( D", "1B 24 28 44 22 37", false, {{0x2237, 9}}},
      {"ESC $ ) Z refuses G1", "1B 24 29 5A 0E 41", false, {{0x41, kInvalid}}},
      {"DEL", "7F", false, {{0x7F, 1}}},
  }, [] { return UmqKcvDecoder_JIS(); });
  // Shows the starting state through a refused escape, which must not alter it: ASCII in G0 and
  // GL, JIS X 0208 in G1, and ISO 8859-1 in GR.
  UmqKcvDecoder_JIS d;
  decodeAll(d, hex("1B 28 5A"), false);
  EXPECT_EQ(d.getGL(), 1);
  EXPECT_EQ(d.getGR(), 885901);
  EXPECT_EQ(d.getG(0), 1);
  EXPECT_EQ(d.getG(1), 4);
  // The text was not ended, so the same decoder goes on. GL follows G0, and designating a new set
  // to G0 changes both.
  decodeAll(d, hex("1B 24 42"), false);
  EXPECT_EQ(d.getGL(), 4);
  EXPECT_EQ(d.getG(0), 4);
}

// An unfinished sequence is reported with its missing bits as zero. E3 gives 3 << 12 = 0x3000, and
// 81 adds 1 << 6, so a break after two bytes yields 0x3040. The byte that broke the sequence is
// then decoded afresh. Six-byte forms are accepted up to 0x7FFFFFFF.
TEST(KcvDecoder, UTF8) {
  runCases({
      {"ASCII and three bytes", "41 E3 81 82", false, {{0x41, 1}, {0x3042, 0}}},
      {"four bytes", "F0 9F 98 80", false, {{0x1F600, 0}}},
      {"six bytes", "FD BF BF BF BF BF", false, {{0x7FFFFFFF, 0}}},
      {"stray continuation ignored", "80 41", false, {{0x41, 1}}},
      {"cut sequence, byte anew", "E3 81 41", false, {{0x3040, kInvalid}, {0x41, 1}}},
      {"pending at end", "E3", true, {{0x3000, kInvalid}, {-1, kEnd}}},
      {"surrogate code point kept", "ED A0 80", false, {{0xD800, 0}}},
  }, [] { return UmqKcvDecoder_UCS(8); });
}

// Orders 0 and 1 are big and little endian, and a mark at the start can switch between them. Order
// 2 stays big-endian and drops only its own mark. A pair is joined as 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A high surrogate still waiting at the end is reported as its shifted bits,
// 0xF400, but as 0xD83D when another unit follows it.
TEST(KcvDecoder, UTF16) {
  struct Case {
    const char* what;
    int order;
    const char* in;
    bool end;
    CharList chars;
    int orderAfter;
  };
  const Case cases[] = {
      {"LE mark switches", 0, "FF FE 41 00", false, {{0x41, 0}}, 1},
      {"BE mark", 1, "FE FF 00 41", false, {{0x41, 0}}, 0},
      {"big-endian pair", 0, "D8 3D DE 00", false, {{0x1F600, 0}}, 0},
      {"little-endian pair", 1, "3D D8 00 DE", false, {{0x1F600, 0}}, 1},
      {"mark only at the start", 0, "00 41 FF FE", false, {{0x41, 0}, {0xFFFE, 0}}, 0},
      {"fixed BE drops its mark", 2, "FE FF 00 41", false, {{0x41, 0}}, 2},
      {"fixed BE keeps the other", 2, "FF FE", false, {{0xFFFE, 0}}, 2},
      {"lone low surrogate", 0, "DC 00 00 41", false, {{0xDC00, kInvalid}, {0x41, 0}}, 0},
      {"high then not low", 0, "D8 3D 00 41", false, {{0xD83D, kInvalid}, {0x41, 0}}, 0},
      {"high and odd byte at end", 0, "D8 3D 41", true,
       {{0x3D << 10, kInvalid}, {0x4100, kInvalid}, {-1, kEnd}}, 0},
  };
  for (const Case& c : cases) {
    UmqKcvDecoder_UCS d(16, c.order);
    EXPECT_EQ(decodeAll(d, hex(c.in), c.end), c.chars) << c.what;
    EXPECT_EQ(d.getByteOrder(), c.orderAfter) << c.what;
  }
  // The end of text re-arms the mark.
  UmqKcvDecoder_UCS d(16);
  EXPECT_EQ(decodeAll(d, hex("00 41"), true), (CharList{{0x41, 0}, {-1, kEnd}}));
  // Without a fresh search for the mark, these bytes would be read as big-endian 0xFFFE and
  // 0x4200.
  EXPECT_EQ(decodeAll(d, hex("FF FE 42 00"), false), (CharList{{0x42, 0}}));
}

TEST(KcvDecoder, UCS4) {
  // Two bytes are left after the last full group and come out as one invalid character before the
  // end marker.
  UmqKcvDecoder_UCS be(0);
  EXPECT_EQ(decodeAll(be, hex("00 00 FE FF 00 01 F6 00 00 00"), true),
            (CharList{{0x1F600, 0}, {0, kInvalid}, {-1, kEnd}}));
  // The leftover 41 is the lowest byte in this order, so the invalid code is 0x41.
  UmqKcvDecoder_UCS le(0);
  EXPECT_EQ(decodeAll(le, hex("FF FE 00 00 00 F6 01 00 41"), true),
            (CharList{{0x1F600, 0}, {0x41, kInvalid}, {-1, kEnd}}));
  EXPECT_EQ(le.getByteOrder(), 1);
  UmqKcvDecoder_UCS big(0);
  // The code -1 also appears in the end marker, so only the set tells the two apart.
  EXPECT_EQ(decodeAll(big, hex("FF FF FF FF"), false), (CharList{{-1, 0}}));
}

// The digits 2D3eAA carry 36 bits: the units 0xD83D and 0xDE00, then four zero bits that are
// discarded as padding. A '-' that closes a run disappears, while any other closing byte is a
// character itself.
TEST(KcvDecoder, UTF7) {
  runCases({
      {"plus minus", "+-", false, {{'+', 1}}},
      {"direct", "Hi", false, {{'H', 0}, {'i', 0}}},
      {"a run, '-' absorbed", "+MEI-A", false, {{0x3042, 0}, {'A', 0}}},
      {"a run closed by another byte", "+MEI.", false, {{0x3042, 0}, {'.', 1}}},
      {"surrogate pair", "+2D3eAA-", false, {{0x1F600, 0}}},
      {"pending high at end", "+2D0-", true, {{0xD83D, kInvalid}, {-1, kEnd}}},
      {"lone low surrogate", "+3AA-", false, {{0xDC00, kInvalid}}},
  }, [] { return UmqKcvDecoder_UCS(7); }, false);
}

TEST(KcvDecoder, ModulesOnDecodedCharacters) {
  UmqKcvDecoder_SJIS sjis;
  Umq_SJISNtoUCS toUCS;
  // The module settles the open set 0: it turns the code into Unicode and records the table it
  // came from. A code it does not find, such as 0x8840, stays as it was and becomes invalid.
  EXPECT_EQ(decodeAll(sjis, hex("82 A0 B1 FA 40 87 90 88 40"), false, {&toUCS}),
            (CharList{{0x3042, 4}, {0xFF71, 3}, {0x2170, 7}, {0x2252, 5}, {0x8840, kInvalid}}));
  UmqKcvDecoder_EUC euc;
  Umq_EUCtoJIS toJIS;
  Umq_JIStoUCS jisToUCS(1);
  // The last character is reported as 0x2221, its JIS form, because the first module had already
  // converted it when the second found no entry.
  EXPECT_EQ(decodeAll(euc, hex("A4 A2 8E B1 8F A2 B7 8F A2 A1"), false, {&toJIS, &jisToUCS}),
            (CharList{{0x3042, 4}, {0xFF71, 3}, {0xFF5E, 9}, {0x2221, kInvalid}}));
  // Vendor rows only in mode 1; the second vendor set only in mode 2.
  for (int mode : {0, 1, 2}) {
    UmqKcvDecoder_JIS jis;
    Umq_JIStoUCS m(mode);
    const CharList chars = decodeAll(jis, hex("1B 24 42 2D 21 79 21 26 39"), false, {&m});
    // Row 0x2D belongs to the vendor part, so mode 1 alone maps it, to U+2460 in set 5.
    EXPECT_EQ(chars[0], mode == 1 ? std::make_pair(0x2460, 5) : std::make_pair(0x2D21, kInvalid));
    // 0xED40, the Shift_JIS form of 0x7921, is a known symbol of the second
    // set without a Unicode equivalent.
    const std::pair<int, int> ibm[] = {{0x7921, kInvalid}, {0x7E8A, 6}, {0x7921, -3}};
    EXPECT_EQ(chars[1], ibm[mode]);
    // 0x2639 is no JIS X 0208 cell, nor is its Shift_JIS form 0x83B7 in the
    // second set.
    EXPECT_EQ(chars[2], std::make_pair(0x2639, kInvalid));
  }
}
