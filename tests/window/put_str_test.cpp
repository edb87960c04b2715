/*
 * Sends text through zv_PutStr and zv_Printf in each output mode and checks what arrives on the
 * streams, in a file or in the browser window. Mode, file and window are shared by the whole
 * process, so each test picks its mode first and the fixture undoes it afterwards. The window
 * tests read the browser's lines back through the helpers and compare them whole, suffix included.
 */
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fltk_test_util.h"
#include "window/zv_PutStr.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

const char kSuffix[] = "\t\t\t ";

// Null when the window is not found, has no child, or its first child is of another type.
Fl_Multi_Browser* browserOf(const char* label) {
  Fl_Window* w = zvtest::findWindow(label);
  if (!w || w->children() < 1) return nullptr;
  return dynamic_cast<Fl_Multi_Browser*>(w->child(0));
}

// Browser lines count from 1, so the loop runs up to and including size().
std::vector<std::string> linesOf(Fl_Multi_Browser* b) {
  std::vector<std::string> lines;
  for (int i = 1; i <= b->size(); ++i) lines.push_back(b->text(i));
  return lines;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gives back the output mode it found and closes the file or
// window it opened.
class PutStr : public testing::Test {
protected:
  ~PutStr() override {
    zv_SetPutStrMode(m_mode);
    zv_ReleasePutStrOutputs();
  }

private:
  // Read while the fixture is constructed, before the test body can change the mode.
  const int m_mode = zv_GetPutStrMode();
};

class PutStrWindow : public PutStr {};

}  // namespace

// Holds after other tests only because each of them puts the mode back.
TEST_F(PutStr, InitialModeIsTheWindow) { EXPECT_EQ(zv_GetPutStrMode(), ZV_PUTSTR_WINDOW); }

TEST_F(PutStr, StreamsGetTextAndLineEnd) {
  zv_SetPutStrMode(ZV_PUTSTR_STDOUT);
  CaptureStdout();
  zv_PutStr("to stdout");
  EXPECT_EQ(GetCapturedStdout(), "to stdout\n");

  zv_SetPutStrMode(ZV_PUTSTR_STDERR);
  CaptureStderr();
  zv_Printf("%d %s", 7, "to stderr");
  EXPECT_EQ(GetCapturedStderr(), "7 to stderr\n");
}

TEST_F(PutStr, OtherModesDiscard) {
  for (int mode : {0, 5, -1}) {
    zv_SetPutStrMode(mode);
    CaptureStdout();
    CaptureStderr();
    zv_PutStr("gone");
    EXPECT_EQ(GetCapturedStdout(), "") << mode;
    EXPECT_EQ(GetCapturedStderr(), "") << mode;
  }
  EXPECT_EQ(zvtest::findWindow("ZV PutStr Window"), nullptr);
}

TEST_F(PutStr, FileModeAppends) {
  const std::string path = testing::TempDir() + "zv_putstr_" + std::to_string(::getpid());
  // The file is appended to, so a leftover one would add its lines to the expected text.
  std::remove(path.c_str());
  zv_SetPutStrMode(ZV_PUTSTR_FILE);
  zv_PutStr("no file yet");  // nothing written, nothing reported
  ASSERT_TRUE(zv_SetPutStrFile(path.c_str()));
  zv_PutStr("line one");
  zv_Printf("line %d", 2);
  zv_ReleasePutStrOutputs();  // closes (and flushes) the file
  EXPECT_EQ(readFile(path), "line one\nline 2\n");

  ASSERT_TRUE(zv_SetPutStrFile(path.c_str()));
  zv_PutStr("appended");
  // The failed call has already let go of the earlier file: "appended" is on disk without a
  // release, and "lost" does not reach it.
  EXPECT_FALSE(zv_SetPutStrFile("/nonexistent-folder/out.txt"));
  zv_PutStr("lost");
  EXPECT_EQ(readFile(path), "line one\nline 2\nappended\n");
  std::remove(path.c_str());
}

TEST_F(PutStr, PrintfCutsAt65534Characters) {
  zv_SetPutStrMode(ZV_PUTSTR_STDOUT);
  // 4466 characters over the limit; the line end is added after the cut, so 65535 characters come
  // out.
  const std::string longText(70000, 'y');
  CaptureStdout();
  zv_Printf("%s", longText.c_str());
  EXPECT_EQ(GetCapturedStdout(), std::string(65534, 'y') + "\n");
}

TEST_F(PutStrWindow, SplitsLinesAndAddsTheSuffix) {
  ASSERT_TRUE(zvtest::hasDisplay());
  zv_SetPutStrMode(ZV_PUTSTR_WINDOW);
  zv_PutStr("a\nb");
  Fl_Window* window = zvtest::findWindow("ZV PutStr Window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->w(), 320);
  EXPECT_EQ(window->h(), 520);
  Fl_Multi_Browser* browser = browserOf("ZV PutStr Window");
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->x(), 10);
  EXPECT_EQ(browser->y(), 10);
  EXPECT_EQ(browser->w(), 300);
  EXPECT_EQ(browser->h(), 500);

  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const std::string s = kSuffix;
  // A closing line end starts no further line: "a\n" gives one line, "\n\n" two blank ones, ""
  // none. FLTK takes @ as a format sign, and the "@." put in front makes it show the rest as it
  // is.
  const Case cases[] = {
      {"a\nb", {"a" + s, "b" + s}},
      {"a\n", {"a" + s}},
      {"\n\n", {s, s}},
      {"", {}},
      {"@b bold?", {"@.@b bold?" + s}},
  };
  for (const Case& c : cases) {
    zv_ClearPutStrWindow();
    zv_PutStr(c.text);
    EXPECT_EQ(linesOf(browser), c.lines) << '"' << c.text << '"';
  }

  // Lines accumulate and the view follows the last one.
  zv_ClearPutStrWindow();
  for (int i = 0; i < 200; ++i) zv_Printf("line %d", i);
  EXPECT_EQ(browser->size(), 200);
  // The browser settles its top line when it draws.
  EXPECT_TRUE(zvtest::pumpUntil([&] { return browser->displayed(200); }));
  EXPECT_FALSE(browser->displayed(1));

  // The window goes with the release, so browser must not be used after this.
  zv_ReleasePutStrOutputs();
  EXPECT_EQ(zvtest::findWindow("ZV PutStr Window"), nullptr);
}
