// Unicode strings: units, lines, reading files, conversion by code, printf.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report_capture.h"
#include "text/zv_Char16.h"
#include "text/zv_UniStr.h"

namespace {

std::vector<int> units(const zv_UniStr& s) {
  return std::vector<int>(s.getUnits().begin(), s.getUnits().end());
}

zv_UniStr makeStr(std::initializer_list<int> codes) {
  zv_UniStr s;
  for (int c : codes) s.push(c);
  return s;
}

// A file under the test binary's folder, removed when the test ends.
class TempFile {
public:
  // Written in binary mode so that the bytes, line ends and zeros included, are on disk exactly as
  // given.
  TempFile(const std::string& name, const std::string& bytes)
      : m_path(std::string(ZV_TEST_BINARY_DIR) + "/" + name) {
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Runs as well when a failed ASSERT returns from the test early, so no file stays behind for the
  // next run.
  ~TempFile() { std::remove(m_path.c_str()); }
  const std::string& path() const { return m_path; }

private:
  std::string m_path;
};

}  // namespace

TEST(Char16, BytesAndFile) {
  zv_Char16 c;
  EXPECT_EQ(c.getObjectType(), ZV_OBJ_CHAR16);
  // The low byte comes first: 0x41, 0x30 make 0x3041. getByte gives that low byte back, and 0x7F
  // is still ASCII.
  c.setBuffer(0x41, 0x30);
  EXPECT_EQ(c.getCode(), 0x3041);
  EXPECT_FALSE(c.isAscii());
  EXPECT_EQ(c.getByte(), 0x41);
  zv_Char16 copy(c);
  EXPECT_EQ(copy.getCode(), 0x3041);
  copy.setCode(0x7F);
  EXPECT_TRUE(copy.isAscii());

  TempFile file("char16.bin", std::string("\x42\x30\x41", 3));
  std::FILE* f = std::fopen(file.path().c_str(), "rb");
  EXPECT_TRUE(c.readFile(f));
  EXPECT_EQ(c.getCode(), 0x3042);
  // A unit needs two bytes. The short read fails and leaves the code of the previous read in
  // place, not a half-filled one.
  EXPECT_FALSE(c.readFile(f));  // one byte left
  EXPECT_EQ(c.getCode(), 0x3042);
  std::fclose(f);
  EXPECT_FALSE(c.readFile(nullptr));
}

TEST(UniStr, UnitsFindAndCopies) {
  zv_UniStr s = makeStr({0x61, 0x3041, 65});
  EXPECT_EQ(s.getObjectType(), ZV_OBJ_UNISTR);
  EXPECT_EQ(s.getLength(), 3);
  EXPECT_EQ(s.getCode(1), 0x3041);
  EXPECT_EQ(s.getCode(-1), -1);
  EXPECT_EQ(s.getCode(3), -1);
  // The three-argument find takes the unit as low and high byte, so 0x41, 0x30 looks for 0x3041,
  // found at index 1. A start that is negative or equal to the length gives -1, the same as no
  // match.
  EXPECT_EQ(s.find(0, 0x41, 0x30), 1);
  EXPECT_EQ(s.find(0, 65), 2);
  EXPECT_EQ(s.find(-1, 65), -1);
  EXPECT_EQ(s.find(s.getLength(), 65), -1);
  EXPECT_EQ(s.find(0, 66), -1);

  zv_Char16 c(0x20);
  s.push(&c);
  // A null character is ignored, so only the 0x20 before it is added.
  s.push(static_cast<const zv_Char16*>(nullptr));
  EXPECT_EQ(units(s), (std::vector<int>{0x61, 0x3041, 65, 0x20}));
  s.popBack();
  EXPECT_EQ(s.getLength(), 3);

  zv_UniStr lines = makeStr({'a', '\n', 'b'});
  zv_UniStr line;
  ASSERT_TRUE(lines.getLine(&line));
  zv_UniStr copied(lines);  // the read position travels with a copy
  // getLine has read 'a' and stepped over the line feed, which puts the read position at 2.
  EXPECT_EQ(copied.getReadPos(), 2);
  zv_UniStr assigned;
  assigned = lines;
  EXPECT_EQ(assigned.getReadPos(), 2);
  assigned.copyStr(&s);  // copyStr rewinds
  EXPECT_EQ(assigned.getReadPos(), 0);
  EXPECT_EQ(units(assigned), units(s));
  // A null source changes nothing; the target keeps the units of s.
  assigned.copyStr(nullptr);
  EXPECT_EQ(units(assigned), units(s));

  zv_UniStr empty;
  empty.popBack();
  EXPECT_EQ(empty.getLength(), 0);
}

TEST(UniStr, GetLine) {
  struct Case {
    std::vector<int> text;
    std::vector<std::vector<int>> lines;
  };
  // A line feed ends a line instead of separating two: "ab\n" holds one line with no empty one
  // after it, while two leading feeds give two empty lines. Empty text has no line at all.
  const Case cases[] = {
      {{'a', 'b', '\n', 'c', 'd'}, {{'a', 'b'}, {'c', 'd'}}},
      {{'a', 'b', '\n'}, {{'a', 'b'}}},
      {{'\n', '\n', 'x'}, {{}, {}, {'x'}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    zv_UniStr s;
    for (int u : c.text) s.push(u);
    // The leftover 'z' shows that getLine replaces what the target held, even when the line it
    // reads is empty.
    zv_UniStr line = makeStr({'z'});
    for (const auto& expected : c.lines) {
      ASSERT_TRUE(s.getLine(&line));
      EXPECT_EQ(units(line), std::vector<int>(expected.begin(), expected.end()));
    }
    EXPECT_FALSE(s.getLine(&line));
    s.rewind();
    // After reading to the end, rewind makes the first line available again, which can only
    // succeed if the text had one.
    EXPECT_EQ(s.getLine(&line), !c.text.empty());
  }
  zv_UniStr s = makeStr({'a'});
  EXPECT_FALSE(s.getLine(nullptr));
}

TEST(UniStr, ConvertByCode) {
  zv_UniStr s;
  s.convert("A", 0);  // the odd byte forms a unit alone
  EXPECT_EQ(units(s), (std::vector<int>{65}));
  s.push(7);
  s.convert(std::string("\x41\x00\x42\x30", 4), 0);  // code 0 replaces
  EXPECT_EQ(units(s), (std::vector<int>{0x41, 0x3042}));
  s.convert(std::string("\xFF\xFE", 2), 0);  // a byte-order mark is a unit here
  EXPECT_EQ(units(s), (std::vector<int>{0xFEFF}));

  s.clear();
  // Unlike code 0, codes 1 to 4 append, hence the clear above. The same character arrives once
  // from each code, then the emoji adds two surrogate units. Unknown codes leave those six units
  // alone.
  s.convert("\x82\xA0", 3);
  s.convert("\xA4\xA2", 4);
  s.convert("\x1B$B$\"\x1B(B", 2);
  s.convert("\xE3\x81\x82", 1);
  s.convert("\xF0\x9F\x98\x80", 1);  // beyond the BMP: two surrogate units
  EXPECT_EQ(units(s), (std::vector<int>{0x3042, 0x3042, 0x3042, 0x3042, 0xD83D, 0xDE00}));
  s.convert("abc", 5);
  s.convert("abc", -1);
  EXPECT_EQ(s.getLength(), 6);
}

TEST(UniStr, PrintfKeepsAtMost65535Characters) {
  zv_UniStr s;
  s.printf(1, "%s=%d", "x", 42);
  EXPECT_EQ(units(s), (std::vector<int>{'x', '=', '4', '2'}));
  const std::string longText(70000, 'q');
  s.printf(0, "%s", longText.c_str());  // code 0: pairs of bytes
  // The 70000 characters are cut to 65535 bytes. Code 0 pairs them, and the odd last byte forms a
  // unit alone: (65535 + 1) / 2 = 32768.
  EXPECT_EQ(s.getLength(), (zv_UniStr::kMaxPrintf + 1) / 2);
  s.clear();
  // The cut falls inside the run of q's, so the "!" after them is lost and the last unit kept is a
  // 'q'.
  s.printf(1, "%s!", longText.c_str());
  EXPECT_EQ(s.getLength(), zv_UniStr::kMaxPrintf);
  EXPECT_EQ(s.getCode(zv_UniStr::kMaxPrintf - 1), 'q');
}

TEST(UniStr, ReadFileUTF16) {
  // Mark, a, b, CR, LF, c; then a big-endian mark in mid-text and an odd byte.
  const std::string bytes("\xFF\xFE" "a\0b\0\r\0\n\0c\0\xFE\xFF" "d\0\n\0\n\0e", 21);
  TempFile file("utf16.txt", bytes);
  // The two units already in the string must be gone afterwards: readFile replaces the contents
  // and leaves the read position at 0. The leading mark and the CR are dropped on the way.
  zv_UniStr s = makeStr({9, 9});
  ASSERT_TRUE(s.readFile(file.path(), 0));
  EXPECT_EQ(s.getReadPos(), 0);
  // 0xFFFE read as little-endian is a unit like any other; the lone 'e' is
  // dropped with the short read.
  EXPECT_EQ(units(s), (std::vector<int>{'a', 'b', '\n', 'c', 0xFFFE, 'd', '\n', '\n'}));
}

TEST(UniStr, ReadFileOtherCodesKeepLineEnds) {
  // The run of 600 is longer than the 510 bytes a single readLine takes, so readFile has to join
  // the pieces without losing or adding anything. In this code the CR stays in the text.
  const std::string bytes = "\x82\xA0\r\nx\n" + std::string(600, 'y') + "\nz";
  TempFile file("sjis.txt", bytes);
  zv_UniStr s;
  ASSERT_TRUE(s.readFile(file.path(), 3));
  std::vector<int> expected = {0x3042, '\r', '\n', 'x', '\n'};
  expected.insert(expected.end(), 600, 'y');
  expected.insert(expected.end(), {'\n', 'z'});
  EXPECT_EQ(units(s), expected);

  std::FILE* f = std::fopen(file.path().c_str(), "rb");
  zv_UniStr line;
  // readLine appends, so the three calls add up in one string: 2 units, then 2, then 510. It also
  // stops at its byte limit without having met a line feed.
  ASSERT_TRUE(line.readLine(f, 1));
  ASSERT_TRUE(line.readLine(f, 1));
  ASSERT_TRUE(line.readLine(f, 1));  // 510 of the 600 bytes
  // As UTF-8 the Shift_JIS bytes are no characters: CR LF, x LF, the y's.
  EXPECT_EQ(line.getLength(), 2 + 2 + zv_UniStr::kMaxLineBytes);
  std::fclose(f);
  EXPECT_FALSE(line.readLine(nullptr, 1));

  // The length of 4 is given because the literal would otherwise end at its zero byte. The zero
  // must come through as a unit of its own and not cut the line short.
  TempFile nul("nul.txt", std::string("a\0b\n", 4));
  ASSERT_TRUE(s.readFile(nul.path(), 1));
  EXPECT_EQ(units(s), (std::vector<int>{'a', 0, 'b', '\n'}));
}

TEST(UniStr, ReadFileMissingReportsAndKeepsContents) {
  // A folder cannot be opened either, though the standard open takes it.
  for (const std::string& name :
       {std::string(ZV_TEST_BINARY_DIR) + "/no-such-file.txt", std::string(ZV_TEST_BINARY_DIR)}) {
    SCOPED_TRACE(name);
    zv_UniStr s = makeStr({'k'});
    zvtest::ReportCapture capture;
    // The failure must come before the old contents are cleared, since a successful read would
    // have replaced the 'k'.
    EXPECT_FALSE(s.readFile(name, 1));
    EXPECT_EQ(capture.text(), "zv_UniStr::readFile -- ErrorCode 1\n\n");
    EXPECT_EQ(units(s), (std::vector<int>{'k'}));
  }
}

TEST(UniStr, Dump) {
  zv_UniStr s = makeStr({65, 0x3042});
  zvtest::ReportCapture capture;
  // An empty name is replaced by "str". Units are printed in decimal, so 0x3042 appears as 12354,
  // one report for each unit.
  s.dump("");
  s.dump("t");
  EXPECT_EQ(capture.text(), "str[0] = 65\n\nstr[1] = 12354\n\nt[0] = 65\n\nt[1] = 12354\n\n");
}
