// The entry point of every test program. Beside GoogleTest's own run, it
// checks after each test that the test left no window shown and the error
// reporter, the text output and the glyph cache as it found them (their
// modes, the reporter's window sink), and the numeric locale. A test program
// must run whole, alone and in any order (--gtest_shuffle): a window left
// shown blocks every later wait for the last window to close, and a mode left
// set makes later tests write where they do not expect. A test that leaves
// any of these behind fails, named; its windows are then hidden and the modes
// put back, so that the tests after it see a clean start.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <clocale>
#include <string>

#include "base/zv_ErrorQueue.h"
#include "text/zv_GlyphCache.h"
#include "window/zv_PutStr.h"

namespace {

class LeftBehindCheck : public testing::EmptyTestEventListener {
public:
  void OnTestStart(const testing::TestInfo&) override {
    m_mode = zv_GetErrorMode();
    m_sink = zv_GetErrorWindowSink();
    m_putStrMode = zv_GetPutStrMode();
    m_glyphCacheMode = zv_GlyphCache::getCacheMode();
    m_locale = std::setlocale(LC_NUMERIC, nullptr);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::string shown;
    // Bounded: a window that will not hide must not hang the program.
    for (int i = 0; i < 100; ++i) {
      Fl_Window* window = topLevelWindow();
      if (!window) break;
      shown += std::string(shown.empty() ? "" : ", ") + '"' +
               (window->label() ? window->label() : "") + '"';
      window->hide();
    }
    if (!shown.empty()) {
      Fl::check();
      ADD_FAILURE() << "the test left windows shown: " << shown;
    }
    if (zv_GetErrorMode() != m_mode) {
      ADD_FAILURE() << "the test left the reporter in mode " << zv_GetErrorMode()
                    << " (it found mode " << m_mode << ")";
      zv_SetErrorMode(m_mode);
    }
    if (zv_GetErrorWindowSink() != m_sink) {
      ADD_FAILURE() << "the test left another window sink registered";
      zv_SetErrorWindowSink(m_sink);
    }
    if (zv_GetPutStrMode() != m_putStrMode) {
      ADD_FAILURE() << "the test left the text output in mode " << zv_GetPutStrMode()
                    << " (it found mode " << m_putStrMode << ")";
      zv_SetPutStrMode(m_putStrMode);
    }
    if (zv_GlyphCache::getCacheMode() != m_glyphCacheMode) {
      ADD_FAILURE() << "the test left the glyph cache mode " << (m_glyphCacheMode ? "off" : "on")
                    << " (it found it " << (m_glyphCacheMode ? "on" : "off") << ")";
      zv_GlyphCache::setCacheMode(m_glyphCacheMode);
    }
    // A numeric locale left set makes later tests read and write numbers
    // under it. (The character types are not checked: FLTK sets them from
    // the environment when it opens the display.)
    if (std::setlocale(LC_NUMERIC, nullptr) != m_locale) {
      ADD_FAILURE() << "the test left the numeric locale " << std::setlocale(LC_NUMERIC, nullptr)
                    << " (it found " << m_locale << ")";
      std::setlocale(LC_NUMERIC, m_locale.c_str());
    }
  }

private:
  static Fl_Window* topLevelWindow() {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
      if (!w->window()) return w;
    }
    return nullptr;
  }

  int m_mode = ZV_ERR_NONE;
  zv_ErrorWindowSink* m_sink = nullptr;
  int m_putStrMode = 0;
  bool m_glyphCacheMode = false;
  std::string m_locale;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Appended after the result printer, so it hears of a test's end before
  // the printer does: its failures count for that test.
  testing::UnitTest::GetInstance()->listeners().Append(new LeftBehindCheck);
  return RUN_ALL_TESTS();
}
