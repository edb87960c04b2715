// The shared text and binary helpers of the readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "format_test_util.h"
#include "format/zv_ParserBase.h"
#include "format/zv_ReadReport.h"

namespace {

using zvtest::MemoryFile;
using P = zv_ParserBase;

// Reads until GetLine gives false, so an unterminated last line is missing from the result and the
// stream is left at its end. The tests below use it as the plain reference that other ways of
// reading are measured against.
std::vector<std::string> allLines(FILE* f, int maxChars = P::kMaxLine) {
  std::vector<std::string> lines;
  std::string line;
  while (P::GetLine(f, &line, maxChars)) lines.push_back(line);
  return lines;
}

TEST(ParserBase, ConstructionAndTarget) {
  P parser;
  EXPECT_EQ(parser.GetTarget(), nullptr);
  EXPECT_TRUE(parser.GetCommentMarkers().empty());
  parser.AddCommentMarker("#");
  parser.AddCommentMarker("//");
  parser.AddCommentMarker("#");
  // Markers keep the order in which they were first added, and adding one again changes nothing:
  // "#", "//", "#" leaves two.
  EXPECT_EQ(parser.GetCommentMarkers(), (std::vector<std::string>{"#", "//"}));
}

TEST(ParserBase, GetLineDropsAnUnterminatedLastLine) {
  MemoryFile f("one\ntwo\r\n\nlast");
  // The line ending stays part of the line, "\r\n" as well as "\n", and a blank line is delivered
  // as "\n", so an empty line can be told from the end of the file.
  EXPECT_EQ(allLines(f.get()), (std::vector<std::string>{"one\n", "two\r\n", "\n"}));
  std::string line = "kept";
  // A failed read must leave the caller's string alone, which is why it starts out as "kept" and
  // not empty.
  EXPECT_FALSE(P::GetLine(f.get(), &line));
  EXPECT_EQ(line, "kept");

  MemoryFile terminated("a\nb\n");
  EXPECT_EQ(allLines(terminated.get()), (std::vector<std::string>{"a\n", "b\n"}));
  MemoryFile empty("");
  EXPECT_TRUE(allLines(empty.get()).empty());
  EXPECT_FALSE(P::GetLine(nullptr, &line));
}

TEST(ParserBase, GetLineDeliversLongLinesInPieces) {
  const std::string longLine(P::kMaxLine + 10, 'x');
  MemoryFile f(longLine + "\nend\n");
  const std::vector<std::string> lines = allLines(f.get());
  ASSERT_EQ(lines.size(), 3u);
  // The first piece holds kMaxLine characters and no line feed. A caller can tell from the missing
  // line feed that the line goes on, here with the ten characters left over.
  EXPECT_EQ(lines[0], std::string(P::kMaxLine, 'x'));
  EXPECT_EQ(lines[1], std::string(10, 'x') + "\n");
  EXPECT_EQ(lines[2], "end\n");

  // A limit of 5 characters per read.
  MemoryFile small("abcdefgh\nij\n");
  // The limit counts the line feed too: "abcdefgh\n" gives "abcde", then the four characters
  // "fgh\n", and the next line starts a piece of its own.
  EXPECT_EQ(allLines(small.get(), 5), (std::vector<std::string>{"abcde", "fgh\n", "ij\n"}));
}

// GetLine reads in pieces of a small buffer: it must deliver what one
// standard line read of the whole limit does, at every piece boundary, with
// zero bytes in any piece and the end of the file right after one.
TEST(ParserBase, GetLineMatchesOneStandardRead) {
  // The reference read. fgets takes a size that includes the closing zero, hence maxChars + 1. End
  // of file after a successful fgets means the text ran out before a line feed, so that line is
  // dropped; but a piece that fills the limit exactly is still delivered, such as 1023 characters
  // at the end of a file with limit 1023. The assign stops at the first zero byte, so what follows
  // it in the piece is lost, and GetLine has to lose it as well.
  const auto oneRead = [](FILE* f, std::string* line, int maxChars) {
    std::vector<char> buffer(static_cast<size_t>(maxChars) + 1);
    if (!std::fgets(buffer.data(), maxChars + 1, f) || std::feof(f)) return false;
    line->assign(buffer.data());
    return true;
  };
  std::vector<std::string> texts;
  for (size_t length : {1022u, 1023u, 1024u, 1025u, 2046u, 2047u, 2048u, 3000u}) {
    // A zero of 0 means a body without a zero byte. A place at or beyond the body's length also
    // leaves it unchanged, so 1500 takes effect only in the bodies of 2046 characters and more.
    for (size_t zero : {size_t(0), size_t(10), size_t(1023), size_t(1500)}) {
      std::string body(length, 'a');
      if (zero > 0 && zero < length) body[zero] = '\0';
      texts.push_back(body + "\nnext\n");
      texts.push_back(body);  // the end of the file right after it
    }
  }
  for (int limit : {5, 510, 1023, 1024, 2047, P::kMaxLine}) {
    for (const std::string& text : texts) {
      MemoryFile a(text);
      MemoryFile b(text);
      std::vector<std::string> expected, got;
      std::string line;
      while (oneRead(a.get(), &line, limit)) expected.push_back(line);
      while (P::GetLine(b.get(), &line, limit)) got.push_back(line);
      ASSERT_EQ(got, expected) << "limit " << limit << ", text of " << text.size() << " bytes";
    }
  }
}

// PopWord walks exactly the words (without boundary characters) that
// FindWord finds standing alone.
TEST(ParserBase, PopWordGivesTheWordsFindWordFinds) {
  const std::vector<std::string> texts = {
      "solid", "xsolid solid", "[Shape]{a,b}\tc\r\n", "  ,,  ", "", "0.0 0 10\n", "a{b}c[d]e"};
  // The point is not a boundary, so "0.0 0 10" holds the words "0.0", "0" and "10". The "0" is
  // found because it also stands alone, not because of the zeros inside "0.0".
  const std::vector<std::string> candidates = {"solid", "Shape", "a", "b", "c", "d", "e",
                                               "0",     "10",    "0.0", "xsolid"};
  for (const std::string& text : texts) {
    std::vector<std::string> words;
    std::string_view rest(text);
    for (std::string_view w = P::PopWord(&rest); !w.empty(); w = P::PopWord(&rest)) {
      words.emplace_back(w);
    }
    // An empty word ends the walk, and by then the boundary characters at the end must be consumed
    // too. The text "  ,,  " has no word at all and still has to leave nothing behind.
    EXPECT_TRUE(rest.empty()) << text;
    for (const std::string& word : candidates) {
      const bool popped = std::find(words.begin(), words.end(), word) != words.end();
      EXPECT_EQ(popped, P::FindWord(text, word, 0) >= 0) << "'" << word << "' in '" << text << "'";
    }
  }
}

// The block reader must deliver exactly the lines GetLine does.
TEST(ParserBase, LineReaderMatchesGetLine) {
  const std::string longLine(1300, 'y');
  // The count of 19 keeps the zero bytes inside the literal, which a plain string constructor
  // would stop at. It also takes in the literal's own closing zero, so that text ends with one
  // zero byte after its last line feed, an unterminated last line to be dropped.
  const std::vector<std::string> texts = {
      "",
      "a\nb\n",
      "a\nlast",
      std::string("ze\0ro\nnext\0\n\0\nend\n", 19),
      longLine + "\n" + longLine,
      std::string(510, 'z'),
      std::string(1020, 'z') + "\n",
      "\r\n\n\r\n",
  };
  // With limit 510 the line of 1300 characters comes as 510, 510 and 280 characters, the last with
  // its line feed. The text of 1020 characters ends exactly on a piece boundary, so its line feed
  // is delivered as a piece of its own.
  for (int limit : {5, 510, P::kMaxLine}) {
    for (const std::string& text : texts) {
      MemoryFile a(text);
      MemoryFile b(text);
      const std::vector<std::string> expected = allLines(a.get(), limit);
      P::LineReader reader(b.get(), limit);
      std::vector<std::string> got;
      std::string_view line;
      while (reader.next(&line)) got.emplace_back(line);
      EXPECT_EQ(got, expected) << "limit " << limit << ", text of " << text.size() << " bytes";
    }
  }
  // The block is sized to what is left of a regular file, so it must hold
  // the rest after lines read before the reader starts (the STL reader reads
  // its header so); a stream of unknown size starts a small block and grows it.
  const std::string rest = "head\n" + longLine + "\n" + std::string(5000, 'w') + "\nlast\n";
  for (bool stream : {false, true}) {
    MemoryFile a(rest);
    const std::vector<std::string> expected = allLines(a.get(), P::kMaxLine);
    std::string copy = rest;
    MemoryFile file(rest);
    // fmemopen reads straight from copy, so copy must outlive the stream. In the other case the
    // handle is borrowed from file, and so only the fmemopen stream is closed at the end of the
    // loop.
    FILE* b = stream ? fmemopen(&copy[0], copy.size(), "r") : file.get();
    ASSERT_NE(b, nullptr);
    std::string first;
    ASSERT_TRUE(P::GetLine(b, &first));
    // The line read by GetLine goes in front, so that both lists cover the whole text. A reader
    // that started anywhere but at the stream's current place would lose or repeat lines here.
    std::vector<std::string> got = {first};
    P::LineReader reader(b, P::kMaxLine);
    std::string_view line;
    while (reader.next(&line)) got.emplace_back(line);
    EXPECT_EQ(got, expected) << (stream ? "stream" : "file");
    if (stream) std::fclose(b);
  }
  // Lines across the reader's block boundary.
  std::string many;
  // About 930,000 bytes. Every seventh line lacks the " x", so line lengths vary and a block can
  // end at different places within a line.
  for (int i = 0; i < 120000; ++i) many += std::to_string(i) + (i % 7 ? " x\n" : "\n");
  MemoryFile a(many);
  MemoryFile b(many);
  const std::vector<std::string> expected = allLines(a.get(), 510);
  P::LineReader reader(b.get(), 510);
  size_t count = 0;
  std::string_view line;
  bool same = true;
  while (reader.next(&line)) same = same && count < expected.size() && line == expected[count++];
  EXPECT_TRUE(same);
  EXPECT_EQ(count, expected.size());
}

TEST(ParserBase, GetLineNoCommentCutsEveryMarker) {
  P parser;
  parser.AddCommentMarker("#");
  parser.AddCommentMarker("//");
  MemoryFile f("a b # c // d\nx // y # z\nplain\n");
  std::string line;
  ASSERT_TRUE(parser.GetLineNoComment(f.get(), &line));
  // The cut is made at whichever marker comes first in the line, not at the one added first, and
  // takes the line feed with it. A line without a marker keeps its line feed, as "plain\n" does.
  EXPECT_EQ(line, "a b ");
  ASSERT_TRUE(parser.GetLineNoComment(f.get(), &line));
  EXPECT_EQ(line, "x ");
  ASSERT_TRUE(parser.GetLineNoComment(f.get(), &line));
  EXPECT_EQ(line, "plain\n");
  EXPECT_FALSE(parser.GetLineNoComment(f.get(), &line));
  // At the end of the file the last line is still in the string, so callers must go by the return
  // value and not by the content.
  EXPECT_EQ(line, "plain\n");
}

TEST(ParserBase, PopToken) {
  struct Case {
    std::string line, extra, token, rest;
  };
  // Spaces, tabs, commas and line ends in front of a token are dropped; the separator behind it
  // stays in the line. A character of extra ends a token and is itself a token of one character:
  // "ab{c" gives "ab" and leaves "{c", from which the next call would take "{". When there is no
  // token the line is left as it was, as " ,\t" shows.
  const std::vector<Case> cases = {
      {"  12,34", "", "12", ",34"},
      {",34", "", "34", ""},
      {" ,\t", "", "", " ,\t"},
      {"", "", "", ""},
      {"{a", "{", "{", "a"},
      {"ab{c", "{", "ab", "{c"},
      {"\r\nv 1 2\r\n", "", "v", " 1 2\r\n"},
      {"  {{x", "{}", "{", "{x"},
      {"a}b", "{}", "a", "}b"},
      {"word", "", "word", ""},
      {"\xe3\x81\x82 x", "", "\xe3\x81\x82", " x"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(P::PopToken(&line, c.extra), c.token) << "line '" << c.line << "'";
    EXPECT_EQ(line, c.rest) << "line '" << c.line << "'";
  }
  EXPECT_EQ(P::PopToken(nullptr, ""), "");
}

TEST(ParserBase, GetTokenWalksAcrossLines) {
  P parser;
  parser.AddCommentMarker("//");
  // The blank line and the line "  ;;" yield no token and are passed over within one call. The
  // comment is cut before the line is searched, so "c" does not appear.
  MemoryFile f("a;b // c\n\n  ;;\nd{e}\n");
  std::string line = "  first ";
  std::string token;
  std::vector<std::string> tokens;
  while (parser.GetToken(f.get(), ";{}", &line, &token)) tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"first", "a", "b", "d", "e"}));

  // The extra characters are blanked only in lines GetToken read itself.
  std::string given = "x;y";
  MemoryFile none("");
  ASSERT_TRUE(parser.GetToken(none.get(), ";", &given, &token));
  EXPECT_EQ(token, "x;y");

  // Lines with nothing but separators must end in false at the end of the file, not in an empty
  // token.
  MemoryFile blanks("\n \t,\n\r\n");
  std::string rest;
  EXPECT_FALSE(parser.GetToken(blanks.get(), "", &rest, &token));
}

// The offset form: each token with the place after it and the line it was
// taken from, lines read with their extra characters blanked and comments
// cut, a given line taken as it stands from the given place, and at the end
// false with the token cleared and the place and line kept.
TEST(ParserBase, GetTokenInPlaceTokensAndOffsets) {
  P parser;
  parser.AddCommentMarker("#");
  struct Step {
    std::string token;
    size_t at;
    std::string line;
  };
  struct Case {
    std::string text, start;
    size_t startAt;
    std::vector<Step> steps;  // the last one is the failing call
  };
  // In the first case "a;b # c" becomes "a b ", so "a" ends at 1 and "b" at 3. The third call
  // passes two lines without tokens and reads "d e \n", which starts the place afresh at 0. In the
  // case of blank lines only, the failing call therefore leaves the last line read and the place
  // 0.
  const std::vector<Case> cases = {
      {"a;b # c\n\n  ;;\nd{e}\n", "", 0,
       {{"a", 1, "a b "}, {"b", 3, "a b "}, {"d", 1, "d e \n"}, {"e", 3, "d e \n"},
        {"", 3, "d e \n"}}},
      {"x;y\n", "  given;x ", 0,
       {{"given;x", 9, "  given;x "}, {"x", 1, "x y\n"}, {"y", 3, "x y\n"}, {"", 3, "x y\n"}}},
      // The given line is read from the given place on; a place beyond its
      // end stands for its end.
      {"", "ab cd", 2, {{"cd", 5, "ab cd"}, {"", 5, "ab cd"}}},
      {"q\n", "ab", 7, {{"q", 1, "q\n"}, {"", 1, "q\n"}}},
      // Commas, tabs and carriage returns separate tokens; a last line
      // without a line feed is never read.
      {"  p,\tq\r\nlast", "", 0, {{"p", 3, "  p,\tq\r\n"}, {"q", 6, "  p,\tq\r\n"},
                                  {"", 6, "  p,\tq\r\n"}}},
      {"  \n\t\n", "", 0, {{"", 0, "\t\n"}}},
      {"", "", 0, {{"", 0, ""}}},
  };
  for (const Case& c : cases) {
    MemoryFile file(c.text);
    // The token starts as "old" so that a first call that fails must be seen to clear it. The line
    // and the place are carried from step to step, as a reader's own loop would do.
    std::string line = c.start, token = "old";
    size_t at = c.startAt;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& want = c.steps[i];
      const bool last = i + 1 == c.steps.size();
      EXPECT_EQ(parser.GetToken(file.get(), ";{}", &line, &at, &token), !last)
          << c.text << " step " << i;
      EXPECT_EQ(token, want.token) << c.text << " step " << i;
      EXPECT_EQ(at, want.at) << c.text << " step " << i;
      EXPECT_EQ(line, want.line) << c.text << " step " << i;
    }
  }

  // A long line costs one walk: every token in order, the place after the
  // last one just before the line's closing ";".
  std::string longLine;
  for (int i = 0; i < 3000; ++i) longLine += std::to_string(i) + (i % 3 ? ";" : ", ");
  MemoryFile file(longLine + "\n" + longLine + "\n");
  std::string line, token;
  size_t at = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 3000; ++i) {
      ASSERT_TRUE(parser.GetToken(file.get(), ";{}", &line, &at, &token)) << pass << " " << i;
      ASSERT_EQ(token, std::to_string(i)) << pass;
    }
    // The last number, 2999, is not a multiple of 3, so it is followed by ";" alone. The place can
    // be compared with the whole line's length only because the line arrives in one read and
    // blanking keeps its length.
    EXPECT_EQ(at, longLine.size() - 1) << pass;
  }
  EXPECT_FALSE(parser.GetToken(file.get(), ";{}", &line, &at, &token));
}

TEST(ParserBase, FindWord) {
  struct Case {
    std::string text, word;
    int start, found;
  };
  // A match needs a boundary or the end of the text on both sides; brackets, braces, commas,
  // spaces and line ends are boundaries. In "110 10\n" the "10" at 1 follows a digit and is passed
  // over for the one at 4. A negative start counts as 0, and a start beyond the end finds nothing.
  const std::vector<Case> cases = {
      {"solid", "solid", 0, 0},
      {"xsolid solid", "solid", 0, 7},
      {"solids", "solid", 0, -1},
      {"[Shape]", "Shape", 0, 1},
      {"a{Shape}b", "Shape", 0, 2},
      {" 10", "10", 0, 1},
      {"110", "10", 0, -1},
      {"110 10\n", "10", 0, 4},
      {"10 10", "10", 1, 3},
      {"10", "10", 3, -1},
      {"10", "10", -4, 0},
      {"x,3dface,y", "3dface", 0, 2},
      {"a\r10\r", "10", 0, 2},
      {"aa a", "a", 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P::FindWord(c.text, c.word, c.start), c.found)
        << "'" << c.word << "' in '" << c.text << "' from " << c.start;
  }
}

TEST(ParserBase, FindWordInARangeAndTextFrom) {
  // The range's end stands for the end of the text.
  EXPECT_EQ(P::FindWordIn("a Shape{b}", "Shape", 0, 7), 2);
  // The "s" at 7 lies outside the range and is not looked at, so the word at 2 to 6 counts as
  // standing alone. With the end at 6 its last letter is cut off and nothing is found.
  EXPECT_EQ(P::FindWordIn("a Shapes", "Shape", 0, 7), 2);
  EXPECT_EQ(P::FindWordIn("a Shape", "Shape", 0, 6), -1);
  EXPECT_EQ(P::FindWordIn("x Shape", "Shape", 3, 99), -1);
  EXPECT_EQ(P::FindWordIn("Shape", "Shape", 0, -1), -1);

  EXPECT_EQ(P::TextFrom("vertex 1 2", 7), "1 2");
  // A place beyond the end gives empty text, where substr would throw. Callers can skip a keyword
  // and its space without checking that anything follows.
  EXPECT_EQ(P::TextFrom("vertex", 7), "");
  EXPECT_EQ(P::TextFrom("", 0), "");
}

TEST(ParserBase, OpenRead) {
  EXPECT_EQ(P::OpenRead("/nonexistent/zv/file.txt"), nullptr);
  const std::string path = zvtest::writeTemp("open.txt", "x\n");
  P::File f = P::OpenRead(path);
  ASSERT_NE(f, nullptr);
  std::string line;
  EXPECT_TRUE(P::GetLine(f.get(), &line));
  EXPECT_EQ(line, "x\n");
}

TEST(ParserBase, TrimAndLowerCase) {
  struct Case {
    std::string in, trimmed;
  };
  // The comma separates tokens but is not trimmed, so " , " leaves ",".
  const std::vector<Case> trims = {
      {"\t\r\n", ""}, {"  a b \r\n", "a b"}, {"x", "x"}, {"", ""}, {" , ", ","}};
  for (const Case& c : trims) {
    std::string s = c.in;
    P::TrimSpace(&s);
    EXPECT_EQ(s, c.trimmed);
  }
  std::string word = "3DFACE Ab\xc3\x89z";
  P::LowerCase(&word);
  // Only ASCII letters change. The two bytes of the UTF-8 letter stay as they are, since lowering
  // bytes one by one would spoil such text.
  EXPECT_EQ(word, "3dface ab\xc3\x89z");
  P::TrimSpace(nullptr);
  P::LowerCase(nullptr);
}

TEST(ParserBase, CharacterSetTests) {
  struct Case {
    std::string text;
    bool integer, real;
  };
  // These tests look at the characters only, not at their order: "-1-2" and the empty string pass
  // both. True therefore does not mean that the text is a number. A "+" and a line feed are
  // refused, while spaces and tabs are allowed.
  const std::vector<Case> cases = {
      {"", true, true},          {"12", true, true},         {"-1-2", true, true},
      {" 7\t", true, true},      {"+1", false, false},       {"1.5e-3", false, true},
      {"1.5E3", false, true},    {"abc", false, false},      {"1,2", false, false},
      {"1\n", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P::IsIntegerString(c.text), c.integer) << "'" << c.text << "'";
    EXPECT_EQ(P::IsRealString(c.text), c.real) << "'" << c.text << "'";
  }
  EXPECT_EQ(P::CountChars("a{b{c}", "{}"), 3);
  EXPECT_EQ(P::CountChars("abc", ""), 0);
}

TEST(ParserBase, ReplaceChars) {
  std::string text = "\"obj\" \"x\"";
  P::ReplaceChars(&text, "\"", "");
  EXPECT_EQ(text, "obj x");
  text = "Hips:Xrotation:a";
  P::ReplaceChars(&text, ":", " ");
  EXPECT_EQ(text, "Hips Xrotation a");
  text = "a;b,c";
  // The second argument is a set of characters, not a sequence: ";" and "," are each replaced by
  // the whole of "--".
  P::ReplaceChars(&text, ";,", "--");
  EXPECT_EQ(text, "a--b--c");
  // A replacement that holds a character of the set would never finish.
  text = "a:b";
  P::ReplaceChars(&text, ":", "::");
  EXPECT_EQ(text, "a:b");
}

TEST(ParserBase, NumberConversion) {
  struct IntCase {
    std::string text;
    int value;
  };
  // Conversion stops at the first character that does not fit, so "3.9" gives 3 and "0x10" gives
  // 0. Values out of range stop at INT_MAX or INT_MIN instead of wrapping.
  const std::vector<IntCase> ints = {
      {"12", 12},         {"  -7x", -7},      {"abc", 0},        {"", 0},
      {"3.9", 3},         {"+5", 5},          {"99999999999", INT_MAX},
      {"-99999999999999999999999", INT_MIN},  {"0x10", 0},
  };
  for (const IntCase& c : ints) EXPECT_EQ(P::StrToInt(c.text), c.value) << "'" << c.text << "'";

  struct RealCase {
    std::string text;
    double value;
  };
  const std::vector<RealCase> reals = {
      {"1.5", 1.5},  {"-2e3", -2000.0}, {" 0.25", 0.25}, {"+4", 4.0},   {"7abc", 7.0},
      {"x", 0.0},    {"", 0.0},         {"1e", 1.0},     {"0.1", 0.1},  {"-0", 0.0},
  };
  for (const RealCase& c : reals) {
    EXPECT_EQ(P::StrToDouble(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(P::StrToFloat(c.text), static_cast<float>(c.value)) << "'" << c.text << "'";
  }
  EXPECT_TRUE(std::isinf(P::StrToDouble("1e999")));
  // 1e60 fits a double but not a float, so the overflow happens in the narrower type and gives
  // infinity there too.
  EXPECT_TRUE(std::isinf(P::StrToFloat("1e60")));
  EXPECT_EQ(P::StrToFloat("0.1"), 0.1f);
}

TEST(ParserBase, ViewToDoubleMatchesStrToDouble) {
  // Many of these sit at the limits of exact arithmetic: 1e22 is the largest power of ten a double
  // holds exactly, and 9007199254740993 is 2^53 + 1, which has to be rounded. Others must be read
  // as strtod reads them, such as hexadecimal "0x1p3" and "1e", which gives 1.
  std::vector<std::string> texts = {
      "0", "-0", "1", "-1.5", ".5", "-.25", "5.", "1e5", "1E-5", "1e+22", "1e23", "1e-22",
      "1e-23", "123456789012345678", "1234567890123456789", "12345678901234567890",
      "9007199254740993", "0.1", "0.3", "2.2250738585072014e-308", "4.9e-324", "1e400",
      "-1e400", "inf", "-nan", "0x1p3", "+4", "1.5x", "1e", "1e+", "-", ".", "", "e5",
      "0000000000000000000001", "3.14159265358979323846", "1,5", "1.7976931348623157e308",
      "\v7", "0.000000000000000000001"};
  // Numbers as "%.7g" and "%.17g" print them, of many magnitudes.
  unsigned seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    // Unsigned arithmetic wraps by definition, so every run tests the same numbers, from -1000000
    // to 1000000 times a power of ten from -20 to 19.
    seed = seed * 1103515245u + 12345u;
    const double v = (static_cast<double>(seed % 2000001) - 1000000.0) *
                     std::pow(10.0, static_cast<int>(seed >> 20) % 40 - 20);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, i % 2 ? "%.7g" : "%.17g", v);
    texts.push_back(buffer);
  }
  for (const std::string& text : texts) {
    const double a = P::ViewToDouble(text);
    const double b = std::strtod(text.c_str(), nullptr);
    // NaNs may differ in their bits, so for them it is enough that both are NaN. Everything else
    // is compared by bits, which tells -0 from 0 where == would not.
    if (std::isnan(b)) {
      EXPECT_TRUE(std::isnan(a)) << "'" << text << "'";
      continue;
    }
    unsigned long long ba, bb;
    std::memcpy(&ba, &a, 8);
    std::memcpy(&bb, &b, 8);
    EXPECT_EQ(ba, bb) << "'" << text << "': " << a << " vs " << b;
  }
  // Reference values, not derived from the conversion under test.
  EXPECT_EQ(P::ViewToDouble("0.1"), 0.1);
  EXPECT_EQ(P::ViewToDouble("-2.5e2"), -250.0);
  EXPECT_EQ(P::ViewToDouble("0.3"), 0.3);
}

TEST(ParserBase, PopDoubleIsPopTokenThenConversion) {
  const std::vector<std::string> lines = {
      "1 2 3",      "  -1.5e3,\t0.25\r\n", "1.5x 2", "+4 inf nan", ",,", "",
      "0.1234567 -0.9876543 1e-05\n", "12345678901234567890 1e400 .5", "- . e"};
  for (const std::string& text : lines) {
    std::string_view a = text;
    std::string_view b = text;
    // Four pops run past the last token of the shorter lines, where both ways must give 0. Each
    // pop has to use up its whole token: for "1.5x 2" the second pop gives 2, but would give 0 if
    // the "x" were left in the line.
    for (int i = 0; i < 4; ++i) {
      const double got = P::PopDouble(&a);
      const std::string_view token = P::PopToken(&b);
      const double want = std::strtod(std::string(token).c_str(), nullptr);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << "'" << text << "' token " << i;
      } else {
        EXPECT_EQ(got, want) << "'" << text << "' token " << i;
      }
    }
  }
}

// A field that must be a number takes a finite decimal number and nothing
// else, whichever conversion reads it: the fast one, the standard one it
// hands long or signed numbers to, or the float one.
TEST(ParserBase, NumberFieldsTakeFiniteDecimalsOnly) {
  struct Case {
    const char* text;
    bool number;   // as a double
    bool asFloat;  // as a float
  };
  const Case cases[] = {
      {"1.5", true, true}, {"+4", true, true}, {"-0", true, true}, {".5", true, true},
      {"5.", true, true}, {"1E-5", true, true}, {"12345678901234567890", true, true},
      {"1e308", true, false}, {"1e39", true, false}, {"-3e38", true, true},
      // Too small to hold is zero or a tiny value, finite either way.
      {"1e-400", true, true}, {"1e-50", true, true},
      {"nan", false, false}, {"NaN", false, false}, {"-nan", false, false},
      {"inf", false, false}, {"-Inf", false, false}, {"+INFINITY", false, false},
      {"infinity", false, false}, {"0x1p0", false, false}, {"0X1P-2", false, false},
      {"0x10", false, false}, {"1e999", false, false}, {"-1e400", false, false},
      {"1.5x", false, false}, {"e5", false, false}, {"1e", false, false}, {"-", false, false},
      {".", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 7;
    EXPECT_EQ(P::ToNumber(c.text, &value), c.number);
    // A refused token leaves the value alone.
    EXPECT_EQ(value, c.number ? std::strtod(c.text, nullptr) : 7.0);
    // The same token off a line, with the next token behind it.
    if (*c.text) {
      // The empty text is left out because on a line it would vanish among the spaces, and the "2"
      // behind it would be popped instead.
      const std::string text = std::string(" ") + c.text + " 2";
      std::string_view line = text;
      double popped = 7;
      EXPECT_EQ(P::PopNumber(&line, &popped), c.number);
      EXPECT_EQ(popped, value);
      // A refused token is used up all the same, so a caller that goes on after a failure reads
      // the next field and not the same one again.
      EXPECT_EQ(line, " 2");
    }
    float single = 7;
    // The float range is checked separately: 1e39 is a good double but beyond the largest float,
    // about 3.4e38, so it is refused and not stored as infinity.
    EXPECT_EQ(zv_ReadReport::ToFloat(c.text, &single), c.asFloat);
    EXPECT_EQ(single, c.asFloat ? std::strtof(c.text, nullptr) : 7.0f);
  }
}

TEST(ParserBase, PopTokenOnViews) {
  std::string_view line = "  12,34\r\n";
  EXPECT_EQ(P::PopToken(&line), "12");
  EXPECT_EQ(line, ",34\r\n");
  EXPECT_EQ(P::PopToken(&line), "34");
  EXPECT_EQ(P::PopToken(&line), "");
  // A pop that finds no token leaves the separators in the view, as the string form does, so an
  // empty token and not an empty view marks the end.
  EXPECT_EQ(line, "\r\n");
}

TEST(ParserBase, SwapEndian) {
  int i = 0x01020304;
  P::SwapEndian(&i);
  EXPECT_EQ(i, 0x04030201);
  float f = 1.0f;  // 0x3f800000
  P::SwapEndian(&f);
  unsigned char fb[4];
  // The bytes are copied out because the swapped pattern is no longer a meaningful float. On a
  // little-endian machine the highest byte, 0x3f, now comes first in memory; a second swap
  // restores the value.
  std::memcpy(fb, &f, 4);
  EXPECT_EQ(fb[0], 0x3f);
  EXPECT_EQ(fb[3], 0x00);
  P::SwapEndian(&f);
  EXPECT_EQ(f, 1.0f);
  double d = 2.0;  // 0x4000000000000000
  P::SwapEndian(&d);
  unsigned char db[8];
  std::memcpy(db, &d, 8);
  EXPECT_EQ(db[0], 0x40);
  EXPECT_EQ(db[7], 0x00);
  // The cast chooses the int overload, as a bare nullptr would fit each pointer overload equally
  // well. A null pointer must be ignored.
  P::SwapEndian(static_cast<int*>(nullptr));
}

TEST(ParserBase, BinaryBlocks) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const int ints[4] = {1, -2, 3, INT_MAX};
  const float floats[2] = {0.5f, -1.25f};
  const double doubles[3] = {1e300, -0.0, 3.25};
  EXPECT_TRUE(P::WriteInt(ints, 4, f));
  EXPECT_TRUE(P::WriteFloat(floats, 2, f));
  EXPECT_TRUE(P::WriteDouble(doubles, 3, f));
  // A count of 0 succeeds and writes nothing; a negative count or a null array is refused and also
  // writes nothing. The position of 16 + 8 + 24 = 48 bytes confirms it.
  EXPECT_TRUE(P::WriteInt(ints, 0, f));
  EXPECT_FALSE(P::WriteInt(ints, -1, f));
  EXPECT_FALSE(P::WriteInt(nullptr, 1, f));
  EXPECT_EQ(std::ftell(f), 4 * 4 + 2 * 4 + 3 * 8);

  // A stream open for both writing and reading must be repositioned between the two, so this
  // rewind is needed for more than going back to the start.
  std::rewind(f);
  int ri[4] = {};
  float rf[2] = {};
  double rd[3] = {};
  EXPECT_TRUE(P::ReadInt(ri, 4, f));
  EXPECT_TRUE(P::ReadFloat(rf, 2, f));
  EXPECT_TRUE(P::ReadDouble(rd, 3, f));
  EXPECT_EQ(std::vector<int>(ri, ri + 4), std::vector<int>(ints, ints + 4));
  EXPECT_EQ(rf[1], -1.25f);
  EXPECT_EQ(rd[0], 1e300);
  // -0.0 == 0.0 is true, so only the sign bit shows that the value came back unchanged.
  EXPECT_TRUE(std::signbit(rd[1]));
  EXPECT_EQ(rd[2], 3.25);

  std::rewind(f);
  EXPECT_FALSE(P::ReadInt(ri, -1, f));
  // A refused read must not move the stream, or the reads after it would start at the wrong place.
  EXPECT_EQ(std::ftell(f), 0);
  EXPECT_FALSE(P::ReadDouble(rd, 1, nullptr));
  std::fclose(f);

  // Five values from a stream that holds four.
  FILE* four = std::tmpfile();
  ASSERT_NE(four, nullptr);
  ASSERT_TRUE(P::WriteInt(ints, 4, four));
  std::rewind(four);
  int five[5] = {};
  // A short read counts as a failure even though four values were there. What the array then holds
  // is not checked, and callers should not rely on it.
  EXPECT_FALSE(P::ReadInt(five, 5, four));
  std::fclose(four);
}

}  // namespace
