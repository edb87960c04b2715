// The string converter's twelve chains on characters of every kind, the
// converter's exceptions to the usual codecs, and the cache of converted
// strings.
#include <gtest/gtest.h>

#include <string>

#include "kcv_test_util.h"
#include "text/zv_StrConverter.h"
#include "text/zv_UniStr.h"

using zvtest::hex;
using zvtest::toHex;

namespace {

// One character in each encoding, as hex for hex(). An empty sjis marks a character that the
// Japanese codes cannot hold; the first test then skips the conversions that start from JIS,
// Shift_JIS or EUC.
struct Forms {
  const char* name;
  const char* sjis;  // empty: not representable
  const char* euc;
  const char* jis;
  const char* utf8;
  const char* utf16;  // little-endian
};

// Hiragana, kanji, half-width katakana, a full-width tilde (JIS X 0208
// wave dash in cp932 form), an NEC special character and an emoji.
const Forms kForms[] = {
    {"a", "82 A0", "A4 A2", "1B 24 42 24 22 1B 28 42", "E3 81 82", "42 30"},
    {"kanji", "88 9F", "B0 A1", "1B 24 42 30 21 1B 28 42", "E4 BA 9C", "9C 4E"},
    {"kana", "B1", "8E B1", "1B 28 49 31 1B 28 42", "EF BD B1", "71 FF"},
    {"tilde", "81 60", "A1 C1", "1B 24 42 21 41 1B 28 42", "EF BD 9E", "5E FF"},
    {"circled", "87 40", "AD A1", "1B 24 42 2D 21 1B 28 42", "E2 91 A0", "60 24"},
    {"emoji", "", "", "", "F0 9F 98 80", "3D D8 00 DE"},
};

// The units a UTF-16LE byte string holds.
std::vector<int> unitsOf(const std::string& le) {
  std::vector<int> units;
  // Pairs are read low byte first: "42 30" gives 0x42 | 0x30 << 8 = 0x3042. The casts keep bytes
  // of 0x80 and above from being sign-extended, and the i + 1 bound leaves out a trailing odd
  // byte.
  for (size_t i = 0; i + 1 < le.size(); i += 2) {
    units.push_back(static_cast<unsigned char>(le[i]) | static_cast<unsigned char>(le[i + 1]) << 8);
  }
  return units;
}

std::vector<int> unitsOf(const zv_UniStr& s) {
  return std::vector<int>(s.getUnits().begin(), s.getUnits().end());
}

}  // namespace

TEST(StrConverter, EveryChainOnEveryKindOfCharacter) {
  zv_StrConverter conv;
  for (const Forms& f : kForms) {
    SCOPED_TRACE(f.name);
    const std::string sjis = hex(f.sjis), euc = hex(f.euc), jis = hex(f.jis);
    const std::string utf8 = hex(f.utf8), utf16 = hex(f.utf16);
    // The emoji row still runs the conversions above the skip: UTF-8 and UTF-16 to Shift_JIS must
    // yield no bytes for it, and convertUTF8 must yield two units, 0xD83D and 0xDE00.
    const bool japanese = !sjis.empty();
    std::string out;
    conv.UTF16toUTF8(utf16, &out);
    EXPECT_EQ(toHex(out), toHex(utf8));
    conv.UTF8toSJIS(utf8, &out);
    EXPECT_EQ(toHex(out), toHex(sjis));
    conv.UTF16toSJIS(utf16, &out);
    EXPECT_EQ(toHex(out), toHex(sjis));
    zv_UniStr u;
    conv.convertUTF8(utf8, &u);
    EXPECT_EQ(unitsOf(u), unitsOf(utf16));
    if (!japanese) continue;
    conv.JIStoUTF8(jis, &out);
    EXPECT_EQ(toHex(out), toHex(utf8));
    conv.SJIStoUTF8(sjis, &out);
    EXPECT_EQ(toHex(out), toHex(utf8));
    conv.EUCtoUTF8(euc, &out);
    EXPECT_EQ(toHex(out), toHex(utf8));
    conv.JIStoSJIS(jis, &out);
    EXPECT_EQ(toHex(out), toHex(sjis));
    conv.EUCtoSJIS(euc, &out);
    EXPECT_EQ(toHex(out), toHex(sjis));
    // The codes are those of toUTF8 and toSJIS: 2 is JIS, 3 Shift_JIS, 4 EUC-JP. Each gets a fresh
    // string, so the comparison sees the units of this conversion alone.
    for (int code : {2, 3, 4}) {
      zv_UniStr s;
      const std::string& in = code == 2 ? jis : code == 3 ? sjis : euc;
      if (code == 2) conv.convertJIS(in, &s);
      if (code == 3) conv.convertSJIS(in, &s);
      if (code == 4) conv.convertEUC(in, &s);
      EXPECT_EQ(unitsOf(s), unitsOf(utf16)) << "code " << code;
    }
  }
  // This has to follow the loop, because a chain is null until a conversion or a make call has
  // built it. Numbers start at 1; chains from 9 up write at most 2 bytes a call, the others 8, and
  // the shared buffer has the size of the largest.
  for (int n = 1; n <= zv_StrConverter::kChainCount; ++n) {
    ASSERT_NE(conv.getChain(n), nullptr) << n;
    EXPECT_EQ(conv.getChain(n)->getMaxOutput(), n >= 9 ? 2 : 8) << n;
  }
  EXPECT_EQ(conv.getBufferSize(), 8);
}

TEST(StrConverter, ExceptionsToTheCodecs) {
  zv_StrConverter conv;
  struct Case {
    const char* what;
    int code;  // input code as for toUTF8/toSJIS
    const char* in;
    bool toSJIS;
    const char* out;
  };
  // The cases share one converter, and its chains keep their state between calls. That is why each
  // JIS input ends with 1B 28 42, which returns to ASCII before the next JIS case. Several rows
  // pair up to show one-way mappings: FA 40 decodes to U+2170, but U+2170 encodes to EE EF.
  const Case cases[] = {
      // IBM row in, the NEC-selected copy of it out.
      {"FA 40 -> U+2170", 3, "FA 40", false, "E2 85 B0"},
      {"U+2170 -> EE EF", 1, "E2 85 B0", true, "EE EF"},
      {"EE EF -> U+2170", 3, "EE EF", false, "E2 85 B0"},
      {"81 5C -> U+2015", 3, "81 5C", false, "E2 80 95"},
      {"U+2015 -> 81 5C", 1, "E2 80 95", true, "81 5C"},
      {"U+2014 -> 81 5C", 1, "E2 80 94", true, "81 5C"},
      {"U+301C -> 81 60", 1, "E3 80 9C", true, "81 60"},
      {"U+2225 -> 81 61", 1, "E2 88 A5", true, "81 61"},
      {"U+00A5 -> 5C", 1, "C2 A5", true, "5C"},
      {"U+203E -> 7E", 1, "E2 80 BE", true, "7E"},
      {"U+005C stays", 1, "5C", true, "5C"},
      {"5C stays backslash", 3, "5C", false, "5C"},
      {"ESC ( J 5C -> U+00A5", 2, "1B 28 4A 5C 1B 28 42", false, "C2 A5"},
      {"ESC ( J 7E -> U+203E", 2, "1B 28 4A 7E 1B 28 42", false, "E2 80 BE"},
      {"U+FFE2 -> 81 CA", 1, "EF BF A2", true, "81 CA"},
      {"U+2252 -> 81 E0 (JIS first)", 1, "E2 89 92", true, "81 E0"},
      {"87 90 -> U+2252", 3, "87 90", false, "E2 89 92"},
      {"no mapping -> nothing", 1, "E2 82 AC", true, ""},
      {"JIS X 0212 -> U+FF5E", 4, "8F A2 B7", false, "EF BD 9E"},
      {"JIS X 0212 to SJIS", 4, "8F A2 B7", true, "81 60"},
      {"ESC $ ( D in JIS", 2, "1B 24 28 44 22 37 1B 28 42", false, "EF BD 9E"},
      {"0x7F", 3, "7F", false, "7F"},
      {"UTF-16LE, no mark", 0, "41 00", false, "41"},
  };
  for (const Case& c : cases) {
    std::string out;
    if (c.toSJIS) {
      conv.toSJIS(hex(c.in), &out, c.code);
    } else {
      conv.toUTF8(hex(c.in), &out, c.code);
    }
    EXPECT_EQ(toHex(out), toHex(hex(c.out))) << c.what;
  }
}

// Without a mark the chain reads little-endian. A mark sets the byte order and is not written out
// itself, so FE FF 00 41 00 42 gives just "AB". The order outlives the call: 00 43 without a mark
// still reads as "C", and another converter is needed to start afresh.
TEST(StrConverter, MarksSwitchTheUTF16ChainOnceAtTheStart) {
  zv_StrConverter conv;
  std::string out;
  conv.UTF16toUTF8(hex("FE FF 00 41 00 42"), &out);  // a big-endian mark first
  EXPECT_EQ(out, "AB");
  conv.UTF16toUTF8(hex("00 43"), &out);  // the chain stays big-endian
  EXPECT_EQ(out, "C");
  zv_StrConverter fresh;
  fresh.UTF16toSJIS(hex("FF FE 42 30"), &out);
  EXPECT_EQ(toHex(out), "82 A0");
}

// A call does not flush its chain at the end of the string. The lone lead byte 82 gives nothing
// until A0 arrives in the next call, and the escape 1B 24 42 sent by itself leaves the JIS chain
// in two-byte mode for the 24 22 that follows.
TEST(StrConverter, ChainsKeepStateAcrossStrings) {
  zv_StrConverter conv;
  std::string out;
  conv.SJIStoUTF8(hex("82"), &out);
  EXPECT_EQ(out, "");
  conv.SJIStoUTF8(hex("A0"), &out);
  EXPECT_EQ(toHex(out), "E3 81 82");
  conv.JIStoUTF8(hex("1B 24 42"), &out);
  conv.JIStoUTF8(hex("24 22"), &out);
  EXPECT_EQ(toHex(out), "E3 81 82");
}

TEST(StrConverter, ByCode) {
  zv_StrConverter conv;
  std::string out = "keep";
  // A null output is accepted, and codes outside 0 to 4 return without touching the output, so
  // "keep" survives all three calls.
  conv.toUTF8("abc", nullptr, 2);
  conv.toUTF8("abc", &out, 5);
  conv.toSJIS("abc", &out, -1);
  EXPECT_EQ(out, "keep");
  conv.toSJIS(hex("82 A0"), &out, 3);
  EXPECT_EQ(toHex(out), "82 A0");
  conv.toUTF8(hex("FF 80"), &out, 1);  // copied, not checked
  EXPECT_EQ(toHex(out), "FF 80");
  const char* names[] = {"UTF-16", "UTF-8", "JIS", "Shift_JIS", "EUC-JP"};
  const char* ins[] = {"42 30", "E3 81 82", "1B 24 42 24 22 1B 28 42", "82 A0", "A4 A2"};
  // The code doubles as the index into both arrays, so their order must stay that of the codes: 0
  // UTF-16, 1 UTF-8, 2 JIS, 3 Shift_JIS, 4 EUC-JP.
  for (int code = 0; code <= 4; ++code) {
    conv.toUTF8(hex(ins[code]), &out, code);
    EXPECT_EQ(toHex(out), "E3 81 82") << names[code];
    conv.toSJIS(hex(ins[code]), &out, code);
    EXPECT_EQ(toHex(out), "82 A0") << names[code];
  }
  // There are encoders for codes 0, 1 and 3 only; 2 and 4 give null. The caller owns the encoder
  // it gets and deletes it.
  EXPECT_EQ(zv_StrConverter::newEncoder(2), nullptr);
  EXPECT_EQ(zv_StrConverter::newEncoder(4), nullptr);
  for (int code : {0, 1, 3}) {
    UmqKcvEncoder* e = zv_StrConverter::newEncoder(code);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getMaxBytes(), code == 3 ? 2 : 8);
    delete e;
  }
}

TEST(StrConverter, BuildersReplaceTheirChainAndTheBufferOnlyGrows) {
  zv_StrConverter conv;
  EXPECT_EQ(conv.getChain(2), nullptr);
  conv.makeSJIStoUTF8();
  UmqKcvChain* first = conv.getChain(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(conv.getBufferSize(), 8);
  conv.makeUTF8toSJIS();
  EXPECT_EQ(conv.getBufferSize(), 8);
  std::string out;
  conv.SJIStoUTF8(hex("82"), &out);  // a lead byte waits in the chain...
  conv.makeSJIStoUTF8();            // ...and goes with it
  // Had the old chain survived, 41 would have been taken as the trail byte of the waiting 82. The
  // rebuilt chain starts clean and reads it as "A".
  conv.SJIStoUTF8(hex("41"), &out);
  EXPECT_EQ(out, "A");
  // Numbers outside 1 to 12 give null, like a chain that is not built yet.
  EXPECT_EQ(conv.getChain(0), nullptr);
  EXPECT_EQ(conv.getChain(13), nullptr);
}

TEST(StrConverter, CacheReturnsOnePointerPerKey) {
  const std::string text = hex("82 A0 41");
  const char* utf8 = zv_Utf8Str(text, 3);
  // The direction is part of the key along with the text and the input code, so the same text has
  // separate UTF-8 and Shift_JIS entries.
  const char* sjis = zv_SjisStr(text, 3);
  EXPECT_NE(utf8, sjis);
  EXPECT_STREQ(utf8, "\xE3\x81\x82" "A");
  EXPECT_STREQ(sjis, text.c_str());
  // Compares the pointers, not the characters: a repeated call must hand back the stored string
  // itself.
  EXPECT_EQ(zv_Utf8Str(text, 3), utf8);
  EXPECT_EQ(zv_SjisStr(text, 3), sjis);
  EXPECT_NE(zv_Utf8Str(text, 1), utf8);  // another input code is another key

  // The default code is static and serves calls that name no code, so it is set back to 0 for
  // whatever runs next. With 0 the two bytes "A\0" are one UTF-16LE unit; an unknown code such as
  // 9 gives an empty string, not null.
  zv_StrConverter::setDefaultCode(3);
  EXPECT_EQ(zv_Utf8Str(text), utf8);
  zv_StrConverter::setDefaultCode(0);
  EXPECT_EQ(zv_StrConverter::getDefaultCode(), 0);
  EXPECT_STREQ(zv_Utf8Str(std::string("A\0", 2)), "A");
  EXPECT_STREQ(zv_Utf8Str("x", 9), "");
}
