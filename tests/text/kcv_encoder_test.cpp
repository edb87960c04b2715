// The encoders: bytes per set for Shift_JIS, the Unicode forms with their
// byte orders, marks and surrogates, and UTF-7 runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/UmqKcvEncoder.h"
#include "kcv_test_util.h"

using zvtest::toHex;

namespace {

// The offset starts at 0 for each character, so it must equal the returned count. A skipped
// character must return 0, since a negative count would turn into a huge length in the append.
std::string encodeAll(UmqKcvEncoder& e, const std::vector<std::pair<int, int>>& chars) {
  std::string out;
  for (const auto& [code, set] : chars) {
    UmqKcvChar c;
    c.code = code;
    c.set = set;
    char buffer[8];
    int offset = 0;
    const int written = e.encode(&c, buffer, &offset);
    EXPECT_EQ(written, offset);
    EXPECT_LE(written, e.getMaxBytes());
    out.append(buffer, static_cast<size_t>(written));
  }
  return out;
}

constexpr int kEnd = UMQ_SET_END;

}  // namespace

TEST(KcvEncoder, ShiftJISBySet) {
  UmqKcvEncoder_SJIS e;
  EXPECT_EQ(toHex(encodeAll(e, {{0x82A0, 4}, {0x8740, 5}, {0xEEEF, 6}, {0xFA40, 7}})),
            "82 A0 87 40 EE EF FA 40");
  // Set 0 writes a single byte, the low one, so 0x1234 leaves just 34.
  EXPECT_EQ(toHex(encodeAll(e, {{0x41, 1}, {0x5C, 2}, {0xB1, 3}, {0x1234, 0}})), "41 5C B1 34");
  // In set 8 the size of the code decides between one byte and two.
  EXPECT_EQ(toHex(encodeAll(e, {{0xFD, 8}, {0x8540, 8}})), "FD 85 40");
  // Characters of sets that have no Shift_JIS form are left out without a substitute.
  EXPECT_EQ(encodeAll(e, {{0x8145, -2}, {0x2237, 9}, {0x41, 99}, {0x41, 885901}, {-1, kEnd}}), "");
}

TEST(KcvEncoder, UTF8) {
  UmqKcvEncoder_UCS e(8);
  EXPECT_EQ(toHex(encodeAll(e, {{0x41, 1}, {0xA9, 0}, {0x3042, 4}, {0x1F600, 0}})),
            "41 C2 A9 E3 81 82 F0 9F 98 80");
  // Five bytes hold 26 bits, so 0x4000000 is the first code that needs six.
  EXPECT_EQ(toHex(encodeAll(e, {{0x7FFFFFFF, 0}, {0x4000000, 0}})),
            "FD BF BF BF BF BF FC 84 80 80 80 80");
  EXPECT_EQ(encodeAll(e, {{0x41, -2}, {-5, 0}, {-1, kEnd}}), "");
}

// The skipped character at the start must not use up or misplace the byte order mark, which still
// comes right before 'A'. For U+1F600 the encoder splits 0xF600 into 0x3D and 0x200, giving D83D
// and DE00.
TEST(KcvEncoder, UTF16OrdersMarksAndSurrogates) {
  struct Case {
    int order;
    bool markWritten;
    const char* out;
  };
  // 'A', then U+1F600, then a code point beyond Unicode (skipped).
  const Case cases[] = {
      {0, false, "FE FF 00 41 D8 3D DE 00"},
      {1, false, "FF FE 41 00 3D D8 00 DE"},
      {1, true, "41 00 3D D8 00 DE"},
      {2, true, "00 41 D8 3D DE 00"},
      {3, false, "FF FE 41 00 3D D8 00 DE"},
  };
  for (const Case& c : cases) {
    UmqKcvEncoder_UCS e(16, c.order, c.markWritten);
    EXPECT_EQ(toHex(encodeAll(e, {{0x110000, 0}, {0x41, 1}, {0x1F600, 0}, {0x110000, 0}})), c.out)
        << c.order;
    // Holds whether the encoder wrote the mark itself or was told that it was already there.
    EXPECT_TRUE(e.isMarkWritten());
  }
}

TEST(KcvEncoder, UCS4) {
  UmqKcvEncoder_UCS be(0);
  // The second code is dropped here, although the UTF-8 form writes it in six bytes.
  EXPECT_EQ(toHex(encodeAll(be, {{0x1F600, 0}, {0x7FFFFFFF, 0}})), "00 00 FE FF 00 01 F6 00");
  UmqKcvEncoder_UCS le(0, 1);
  EXPECT_EQ(toHex(encodeAll(le, {{0x41, 1}})), "FF FE 00 00 41 00 00 00");
}

// One U+3042 has 16 bits and takes three digits with two padding bits, "MEI". Three of them make
// 48 bits, exactly eight digits, so nothing is padded. A '+' inside a run first closes it and then
// takes its own form "+-".
TEST(KcvEncoder, UTF7) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> chars;
    const char* out;
  };
  const Case cases[] = {
      {"direct letters", {{'H', 1}, {'i', 1}}, "Hi"},
      {"a run closed at the end", {{0x3042, 0}, {-1, kEnd}}, "+MEI-"},
      {"plus", {{'+', 1}}, "+-"},
      // The run closes with '-' even before a character that is no base64
      // digit, and pads only when bits are waiting.
      {"run closed by a direct char", {{0x3042, 0}, {'.', 1}}, "+MEI-."},
      {"no pad when no bits wait", {{0x3042, 0}, {0x3042, 0}, {0x3042, 0}, {' ', 1}},
       "+MEIwQjBC- "},
      {"surrogate pair", {{0x1F600, 0}, {-1, kEnd}}, "+2D3eAA-"},
      {"plus inside a run", {{0x3042, 0}, {'+', 1}}, "+MEI-+-"},
      {"end without a run", {{'a', 1}, {-1, kEnd}}, "a"},
      {"skipped", {{0x41, -2}, {0x110000, 0}, {-7, 0}}, ""},
      {"punctuation in base64", {{'!', 1}, {-1, kEnd}}, "+ACE-"},
  };
  for (const Case& c : cases) {
    // A run stays open between calls, so each case needs a new encoder.
    UmqKcvEncoder_UCS e(7);
    EXPECT_EQ(encodeAll(e, c.chars), c.out) << c.what;
  }
}
