// The generated code tables against the converters' own examples, and every
// JIS X 0208 cell through Shift_JIS, EUC-JP and JIS to UTF-8 and back,
// checked against glibc's cp932 on the way.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "text/UmqConvModule.h"
#include "text/UmqKcvTable.h"
#include "kcv_test_util.h"
#include "text/zv_StrConverter.h"

using zvtest::toHex;

namespace {

// Returns -1 for a missing cell, because the lookup itself writes a substitute character that
// could pass for a real result.
int jis0208(int jis) {
  int ucs = 0;
  return Umq_JIS0208toUCS(jis, &ucs) ? ucs : -1;
}

int jis0212(int jis) {
  int ucs = 0;
  return Umq_JIS0212toUCS(jis, &ucs) ? ucs : -1;
}

// Shift_JIS bytes through the Shift_JIS to Unicode module: (code point, set).
std::pair<int, int> fromSJIS(int sjis) {
  UmqKcvChar c;
  c.code = sjis;
  c.set = 0;
  // The module rewrites the character in place, so the result is read from c. Set 0 marks the code
  // as not yet classified.
  Umq_SJISNtoUCS().convert(&c);
  return {c.code, c.set};
}

std::pair<int, int> toSJIS(int ucs) {
  UmqKcvChar c;
  c.code = ucs;
  c.set = 0;
  Umq_UCStoSJISN(0).convert(&c);
  return {c.code, c.set};
}

// Converts with the C library as an independent check. It is used here only towards UTF-8, which
// has no shift state, so no final call to flush one is needed.
std::string iconvBytes(const char* from, const char* to, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // A fatal assertion cannot be used in a function that returns a value.
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Four bytes for each input byte leave ample room, as a two-byte character here grows to three.
  std::string out(in.size() * 4 + 16, '\0');
  char* inp = const_cast<char*>(in.data());
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t result = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  EXPECT_NE(result, size_t(-1));
  // The call lowers outLeft by what it wrote, so the difference is the length of the result.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

TEST(KcvTable, JIS0208AndItsAlternates) {
  const std::pair<int, int> forward[] = {
      {0x2121, 0x3000}, {0x213D, 0x2015}, {0x2140, 0xFF3C}, {0x2141, 0xFF5E}, {0x2142, 0x2225},
      {0x215D, 0xFF0D}, {0x2171, 0xFFE0}, {0x2172, 0xFFE1}, {0x224C, 0xFFE2}, {0x2422, 0x3042},
      {0x3021, 0x4E9C}, {0x4F53, 0x8155}, {0x7426, 0x7199}, {0x2840, 0x2542}};
  for (const auto& [jis, ucs] : forward) EXPECT_EQ(jis0208(jis), ucs) << std::hex << jis;
  // Several of these lie just past the end of an assigned stretch, such as 0x4F54 after 0x4F53 and
  // 0x7427 after 0x7426. A miss returns false but still stores the middle dot U+30FB.
  for (int missing : {0x2221 + 0x0E, 0x2D21, 0x4F54, 0x7427, 0x2920, 0x7F7F}) {
    int ucs = 0;
    EXPECT_FALSE(Umq_JIS0208toUCS(missing, &ucs)) << std::hex << missing;
    EXPECT_EQ(ucs, 0x30FB);
    EXPECT_FALSE(Umq_IsJIS0208(missing));
  }
  const std::pair<int, int> alternates[] = {
      {0x2014, 0x213D}, {0x2015, 0x213D}, {0x2016, 0x2142}, {0x2225, 0x2142}, {0x301C, 0x2141},
      {0xFF5E, 0x2141}, {0x2212, 0x215D}, {0xFF0D, 0x215D}, {0x00A2, 0x2171}, {0xFFE0, 0x2171},
      {0x00A3, 0x2172}, {0xFFE1, 0x2172}, {0x00AC, 0x224C}, {0xFFE2, 0x224C}, {0x005C, 0x2140},
      {0xFF3C, 0x2140}};
  // Two code points share each of these cells, yet the forward table returns one of them: U+2014
  // and U+2015 both go to 0x213D, which reads back as U+2015.
  for (const auto& [ucs, jis] : alternates) {
    int got = 0;
    EXPECT_TRUE(Umq_UCStoJIS0208(ucs, &got)) << std::hex << ucs;
    EXPECT_EQ(got, jis) << std::hex << ucs;
  }
  int jis = 0;
  EXPECT_FALSE(Umq_UCStoJIS0208(0x2460, &jis));  // only in the NEC row
  // A miss in this direction stores 0x2126, the JIS cell of the same middle dot.
  EXPECT_EQ(jis, 0x2126);
  EXPECT_FALSE(Umq_UCStoJIS0208(0x1F600, &jis));
}

// Two JIS rows share one lead byte. For 0x2422 the lead is 0x81 + 3 / 2 = 0x82, and the even row
// puts the trail at 0x22 + 0x7E = 0xA0. In odd rows the trail skips 0x7F, which is why 0x2D60
// becomes 0x8780.
TEST(KcvTable, CodeArithmetic) {
  EXPECT_EQ(Umq_JIStoSJISCode(0x2121), 0x8140);
  EXPECT_EQ(Umq_JIStoSJISCode(0x2422), 0x82A0);
  EXPECT_EQ(Umq_JIStoSJISCode(0x2D60), 0x8780);
  EXPECT_EQ(Umq_JIStoSJISCode(0x7E7E), 0xEFFC);
  EXPECT_EQ(Umq_JIStoSJISCode(0x2D3F), 0x875E);  // the arithmetic asks for no cell
  EXPECT_EQ(Umq_JIStoSJISCode(0x2120), -1);
  EXPECT_EQ(Umq_JIStoSJIS(0x2D21), -1);  // not JIS X 0208 proper
  EXPECT_EQ(Umq_JIStoSJIS(0x3021), 0x889F);
  EXPECT_EQ(Umq_SJIStoJIS(0xEAA4), 0x7426);
  EXPECT_EQ(Umq_SJIStoJIS(0xEAA5), -1);
  // 0x84BE is the last cell of row 0x28, JIS 0x2840, and the next code is unassigned.
  EXPECT_TRUE(Umq_IsSJIS(0x84BE));
  EXPECT_FALSE(Umq_IsSJIS(0x84BF));
  EXPECT_FALSE(Umq_IsSJIS(0x8740));
  // The values sit at the edges of the digit ranges, where an offset error would show, and are
  // checked both ways.
  for (const auto& [value, character] :
       {std::pair{0, 'A'}, {25, 'Z'}, {26, 'a'}, {52, '0'}, {62, '+'}, {63, '/'}}) {
    EXPECT_EQ(Umq_Base64Char(value), character);
    EXPECT_EQ(Umq_Base64Value(character), value);
  }
  EXPECT_EQ(Umq_Base64Char(64), -1);
  EXPECT_EQ(Umq_Base64Value('-'), -1);
}

TEST(KcvTable, JIS0212) {
  EXPECT_EQ(jis0212(0x2237), 0xFF5E);
  EXPECT_EQ(jis0212(0x2243), 0xFFE4);
  EXPECT_EQ(jis0212(0x3021), 0x4E02);
  EXPECT_EQ(jis0212(0x2221), -1);
  EXPECT_EQ(jis0212(0x7921), -1);  // vendor rows of EUC-JP-MS are not taken
  EXPECT_EQ(jis0212(0x7421), -1);
}

// The set tells apart codes with the same meaning: 0xEEEF and 0xFA40 both give U+2170, in sets 6
// and 7. Going back, the search order picks 0xEEEF, so the second code survives only if it is
// remembered.
TEST(KcvTable, VendorRows) {
  const std::pair<int, std::pair<int, int>> cases[] = {
      {0x8740, {0x2460, 5}}, {0x879C, {0x222A, 5}}, {0x8790, {0x2252, 5}},
      {0xED40, {0x7E8A, 6}}, {0xEEEF, {0x2170, 6}}, {0xEEF9, {0xFFE2, 6}},
      {0xFA40, {0x2170, 7}}, {0xFC4B, {0x9ED1, 7}}, {0xFA55, {0xFFE4, 7}},
  };
  for (const auto& [sjis, expected] : cases) {
    EXPECT_EQ(fromSJIS(sjis), expected) << std::hex << sjis;
  }
  // Some of these are gaps inside vendor rows; 0xFC4C lies just past the last code, and 0xED7F has
  // a trail byte that Shift_JIS never uses.
  for (int unassigned : {0x875E, 0x8776, 0x877F, 0xEEED, 0xFC4C, 0xED7F}) {
    EXPECT_EQ(fromSJIS(unassigned).second, UMQ_SET_INVALID) << std::hex << unassigned;
  }
  // The way back searches JIS X 0208 first, then the NEC row, the
  // NEC-selected IBM rows and the IBM rows.
  const std::pair<int, std::pair<int, int>> back[] = {
      {0x2460, {0x8740, 5}}, {0x2252, {0x81E0, 4}}, {0x2170, {0xEEEF, 6}},
      {0x7E8A, {0xED40, 6}}, {0x9ED1, {0xEEEC, 6}}, {0xFFE4, {0xEEFA, 6}},
      {0xFF71, {0xB1, 3}},   {0x00A5, {0x5C, 2}},   {0x007F, {0x7F, 1}},
      {0x20AC, {0x8145, -2}}, {-3, {0x8145, -2}},
  };
  for (const auto& [ucs, expected] : back) EXPECT_EQ(toSJIS(ucs), expected) << std::hex << ucs;
  // In mode 1 a remembered vendor code comes back unchanged.
  UmqKcvChar c;
  // Without the remembered code, U+2170 would become 0xEEEF, as in the table above.
  c.code = 0x2170;
  c.set = UMQ_SET_IBM;
  c.vendorCode = 0xFA40;
  Umq_UCStoSJISN(1).convert(&c);
  EXPECT_EQ(c.code, 0xFA40);
  EXPECT_EQ(c.set, UMQ_SET_IBM);
}

// Codes are given without their high bit, so 0x69 in the first set stands for byte E9. The set
// must stay unchanged on success.
TEST(KcvTable, ISO8859AndSecondVendorSet) {
  const struct {
    int set;
    int code;
    int ucs;
  } halves[] = {{885901, 0x69, 0xE9}, {885902, 0x21, 0x0104}, {885905, 0x30, 0x0410},
                {885907, 0x21, 0x2018}, {885915, 0x24, 0x20AC}, {885910, 0x7F, 0x0138}};
  for (const auto& h : halves) {
    UmqKcvChar c;
    c.code = h.code;
    c.set = h.set;
    EXPECT_TRUE(Umq_ExtraSetToUCS(&c));
    EXPECT_EQ(c.code, h.ucs) << h.set;
    EXPECT_EQ(c.set, h.set);
  }
  UmqKcvChar c;
  c.code = 0x10;
  c.set = 885902;
  // True does not mean that a character was found: 0x10 lies below the upper half's range, and the
  // failure shows only in the set.
  EXPECT_TRUE(Umq_ExtraSetToUCS(&c));
  EXPECT_EQ(c.set, UMQ_SET_INVALID);

  // Mode 2 takes the JIS code to its Shift_JIS form first.
  const std::pair<int, std::pair<int, int>> vendor2[] = {
      {0x2921, {0x2460, 8}}, {0x295D, {0x2776, 8}}, {0x7545, {0xFE30, 8}},
      {0x2A2D, {-3, -3}},    {0x2F30, {-1, -2}},
  };
  // For example, 0x2921 becomes 0x8540 in Shift_JIS, which the second vendor set maps to U+2460.
  for (const auto& [jis, expected] : vendor2) {
    UmqKcvChar v;
    v.code = jis;
    v.set = 0;
    Umq_JIStoUCS(2).convert(&v);
    // A first value of -3 or -1 in the table stands for an unchanged code, so 0x2A2D is expected
    // back as itself and only its set differs.
    const std::pair<int, int> want = {expected.first == -3 || expected.first == -1 ? jis
                                                                                   : expected.first,
                                      expected.second};
    EXPECT_EQ(std::make_pair(v.code, v.set), want) << std::hex << jis;
  }
}

TEST(KcvTable, EveryJIS0208CellRoundTrips) {
  // The JIS text needs a single escape at the start, as all cells follow in one two-byte run.
  std::string sjis, euc, jis = "\x1B$B";
  int cells = 0;
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const int code = row << 8 | cell;
      // Of the 94 x 94 = 8836 positions, only the assigned ones are kept, so the conversion below
      // cannot return -1.
      if (!Umq_IsJIS0208(code)) continue;
      ++cells;
      const int s = Umq_JIStoSJIS(code);
      sjis += {static_cast<char>(s >> 8), static_cast<char>(s)};
      // EUC is the JIS code with the high bit set in both bytes.
      euc += {static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
      jis += {static_cast<char>(row), static_cast<char>(cell)};
    }
  }
  jis += "\x1B(B";
  EXPECT_EQ(cells, 6879);
  zv_StrConverter conv;
  std::string fromSJIS, fromEUC, fromJIS;
  conv.SJIStoUTF8(sjis, &fromSJIS);
  conv.EUCtoUTF8(euc, &fromEUC);
  conv.JIStoUTF8(jis, &fromJIS);
  const std::string reference = iconvBytes("CP932", "UTF-8", sjis);
  // Comparing inside EXPECT_TRUE keeps a failure from printing texts of thousands of characters.
  EXPECT_TRUE(fromSJIS == reference);
  EXPECT_TRUE(fromEUC == reference);
  EXPECT_TRUE(fromJIS == reference);
  // Confirms that the reference does not depend on the choice of code page, since the library's
  // EUC table agrees on every cell.
  EXPECT_EQ(iconvBytes("EUC-JP-MS", "UTF-8", euc), reference);
  std::string back;
  // One string and one converter serve all three calls, so each call must replace the former
  // contents and start without leftover state.
  conv.UTF8toSJIS(reference, &back);
  EXPECT_TRUE(back == sjis);
  conv.JIStoSJIS(jis, &back);
  EXPECT_TRUE(back == sjis);
  conv.EUCtoSJIS(euc, &back);
  EXPECT_TRUE(back == sjis);
}
