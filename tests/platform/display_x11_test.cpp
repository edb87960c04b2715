// The system display source under the test display (Xvfb: no window
// manager, one screen size).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#undef None
#undef Bool
#undef Status
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fltk_test_util.h"
#include "platform/zv_PlatformDisplay.h"

namespace {

class SystemDisplayTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zvtest::hasDisplay());
    fl_open_display();
    window = std::make_unique<Fl_Window>(700, 40, 120, 90, "zv display test");
    window->end();
    window->show();
    ASSERT_TRUE(zvtest::pumpUntil([this] { return window->visible() != 0; }));
    handle = zv_GetWindowHandle(window.get());
    ASSERT_NE(handle, 0u);
  }
  void TearDown() override {
    window.reset();
    Fl::check();
  }

  std::unique_ptr<Fl_Window> window;
  zv_WindowHandle handle = 0;
  zv_DisplaySource* display = zv_GetDisplaySource();
};

TEST_F(SystemDisplayTest, CurrentModeIsTheScreenAt32BitsAnd60Hz) {
  zv_DisplayMode current;
  ASSERT_TRUE(display->getCurrentMode(handle, &current));
  EXPECT_EQ(current.width, DisplayWidth(fl_display, fl_screen));
  EXPECT_EQ(current.height, DisplayHeight(fl_display, fl_screen));
  EXPECT_EQ(current.bitsPerPixel, 32);
  EXPECT_EQ(current.frequency, 60);

  zv_DisplayMode first;
  ASSERT_TRUE(display->getMode(0, &first));
  EXPECT_EQ(first.width, current.width);
  EXPECT_EQ(first.height, current.height);
  EXPECT_EQ(first.frequency, 60);
  zv_DisplayMode m;
  EXPECT_FALSE(display->getMode(-1, &m));
  EXPECT_FALSE(display->getMode(1000, &m));
  for (int i = 1; display->getMode(i, &m); ++i) EXPECT_EQ(m.bitsPerPixel, 32) << i;
}

TEST_F(SystemDisplayTest, SettingTheCurrentModeSucceedsAndAnUnknownOneFails) {
  zv_DisplayMode current;
  ASSERT_TRUE(display->getCurrentMode(handle, &current));
  EXPECT_EQ(display->changeMode(&current), ZV_DISP_CHANGE_SUCCESSFUL);

  struct Case {
    zv_DisplayMode mode;
  };
  const Case cases[] = {
      {{current.width + 16, current.height, 32, 60}},  // no such size
      {{current.width, current.height, 16, 60}},       // another depth
      {{current.width, current.height, 32, 75}},       // another rate
  };
  for (const Case& c : cases) {
    EXPECT_NE(display->changeMode(&c.mode), ZV_DISP_CHANGE_SUCCESSFUL) << c.mode.width;
  }
  EXPECT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
  zv_DisplayMode after;
  ASSERT_TRUE(display->getCurrentMode(handle, &after));
  EXPECT_EQ(after.width, current.width);
  EXPECT_EQ(after.height, current.height);
}

TEST_F(SystemDisplayTest, EnumeratesTopLevelWindowsWithTitleClassAndOwner) {
  Fl_Window dialog(700, 160, 60, 40, "zv display dialog");
  dialog.end();
  dialog.set_non_modal();  // FLTK makes it transient for the first window
  dialog.show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return dialog.visible() != 0; }));
  Fl_Window hidden(700, 220, 60, 40, "zv display hidden");
  hidden.end();
  hidden.show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return hidden.visible() != 0; }));
  const zv_WindowHandle hiddenHandle = zv_GetWindowHandle(&hidden);
  XUnmapWindow(fl_display, hiddenHandle);  // still a top-level window
  XSync(fl_display, False);

  struct Seen {
    zv_WindowHandle handle;
    int count;
  };
  Seen seen[] = {{handle, 0}, {zv_GetWindowHandle(&dialog), 0}, {hiddenHandle, 0}};
  zv_EnumWindows(
      [](zv_WindowHandle w, void* data) {
        for (Seen& s : *static_cast<Seen(*)[3]>(data)) s.count += s.handle == w;
        return true;
      },
      &seen);
  for (const Seen& s : seen) EXPECT_EQ(s.count, 1) << s.handle;

  zv_TopWindowInfo info;
  ASSERT_TRUE(display->getWindowInfo(handle, &info));
  EXPECT_TRUE(info.visible);
  EXPECT_EQ(info.owner, 0u);
  EXPECT_EQ(info.title, "zv display test");
  EXPECT_EQ(info.className, window->xclass());

  ASSERT_TRUE(display->getWindowInfo(zv_GetWindowHandle(&dialog), &info));
  EXPECT_TRUE(info.visible);
  EXPECT_NE(info.owner, 0u);
  EXPECT_EQ(info.title, "zv display dialog");

  ASSERT_TRUE(display->getWindowInfo(hiddenHandle, &info));
  EXPECT_FALSE(info.visible);

  // The enumeration stops when the callback says so.
  int calls = 0;
  zv_EnumWindows(
      [](zv_WindowHandle, void* data) {
        ++*static_cast<int*>(data);
        return false;
      },
      &calls);
  EXPECT_EQ(calls, 1);
}

TEST_F(SystemDisplayTest, PlacementsMoveWindowsAndRefuseGoneOnes) {
  zv_WindowPlacement p;
  ASSERT_TRUE(display->getPlacement(handle, &p));
  EXPECT_EQ(p.x, 700);
  EXPECT_EQ(p.y, 40);
  EXPECT_EQ(p.width, 120);
  EXPECT_EQ(p.height, 90);

  ASSERT_TRUE(display->setPlacement(handle, zv_WindowPlacement{720, 50, 100, 80}));
  ASSERT_TRUE(display->getPlacement(handle, &p));
  EXPECT_EQ(p.x, 720);
  EXPECT_EQ(p.y, 50);
  EXPECT_EQ(p.width, 100);
  EXPECT_EQ(p.height, 80);
  EXPECT_TRUE(zvtest::pumpUntil([this] { return window->x() == 720 && window->w() == 100; }));
  EXPECT_FALSE(display->setPlacement(handle, zv_WindowPlacement{0, 0, 0, 10}));

  // A window that has gone: every call refuses it, and no X error reaches
  // FLTK's handler (which would print a warning).
  const zv_WindowHandle gone = handle;
  window->hide();
  Fl::check();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(display->getPlacement(gone, &p));
  EXPECT_FALSE(display->setPlacement(gone, zv_WindowPlacement{1, 2, 3, 4}));
  zv_TopWindowInfo info;
  EXPECT_FALSE(display->getWindowInfo(gone, &info));
  EXPECT_FALSE(display->setTopmost(gone, true));
  EXPECT_FALSE(display->setTopmost(gone, false));
  XSync(fl_display, False);
  Fl::check();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SystemDisplayTest, TopmostRaisesTheWindowWithoutAWindowManager) {
  Fl_Window above(720, 60, 60, 40, "zv display above");
  above.end();
  above.show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return above.visible() != 0; }));
  XSync(fl_display, False);
  auto position = [this](zv_WindowHandle w) {
    const auto all = display->getTopWindows();
    return std::find(all.begin(), all.end(), w) - all.begin();
  };
  const zv_WindowHandle aboveHandle = zv_GetWindowHandle(&above);
  ASSERT_LT(position(handle), position(aboveHandle));
  ASSERT_TRUE(display->setTopmost(handle, true));
  EXPECT_GT(position(handle), position(aboveHandle));
  EXPECT_TRUE(display->setTopmost(handle, false));
}

// Records the title and the labels of the first modal window with their
// fonts, then closes it.
struct ModalSeen {
  std::string title;
  std::vector<std::string> labels;
  std::vector<Fl_Font> fonts;
  int polls = 0;
};

void PollModal(void* data) {
  auto* seen = static_cast<ModalSeen*>(data);
  Fl_Window* modal = Fl::modal();
  if (modal && modal->shown()) {
    seen->title = modal->label() ? modal->label() : "";
    for (int i = 0; i < modal->children(); ++i) {
      if (!modal->child(i)->label()) continue;
      seen->labels.push_back(modal->child(i)->label());
      seen->fonts.push_back(modal->child(i)->labelfont());
    }
    modal->hide();
    return;
  }
  if (++seen->polls < 500) Fl::repeat_timeout(0.01, PollModal, data);
}

// The characters of a UTF-8 text that the font FLTK draws with font lacks,
// as fontconfig finds it for its name (FLTK's style mark dropped).
std::string MissingGlyphs(Fl_Font font, const std::string& text) {
  const char* name = Fl::get_font(font);
  if (!name || !*name) return "(no font)";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name + 1));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return "(no match)";
  FcCharSet* has = nullptr;
  std::string missing;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) != FcResultMatch) missing = "(no charset)";
  const auto* p = reinterpret_cast<const FcChar8*>(text.data());
  for (int left = static_cast<int>(text.size()), length = 0; has && left > 0;
       p += length, left -= length) {
    FcChar32 c = 0;
    length = FcUtf8ToUcs4(p, &c, left);
    if (length <= 0) return "(not UTF-8)";
    if (c >= 0x20 && !FcCharSetHasChar(has, c)) {
      missing.append(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
    }
  }
  FcPatternDestroy(match);
  return missing;
}

TEST_F(SystemDisplayTest, MessageBoxShowsTheCaptionAsItsTitleAndEveryCharacter) {
  const char* texts[] = {
      "第一行\n第二行 100%s",
      "この環境ではフルスクリーン化できませんでした。\n"
      "画面のプロパティを確認するか、ウィンドウモードでプレイしてください。",
      "Plain text",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ModalSeen seen;
    Fl::add_timeout(0.01, PollModal, &seen);
    display->messageBox(handle, text, "見出し");
    Fl::remove_timeout(PollModal, &seen);
    EXPECT_EQ(seen.title, "見出し");
    const auto at = std::find(seen.labels.begin(), seen.labels.end(), text);
    ASSERT_NE(at, seen.labels.end());
    EXPECT_EQ(MissingGlyphs(seen.fonts[at - seen.labels.begin()], text), "");
    // The button keeps FLTK's font.
    const auto button = std::find(seen.labels.begin(), seen.labels.end(), fl_close);
    ASSERT_NE(button, seen.labels.end());
    EXPECT_EQ(seen.fonts[button - seen.labels.begin()], FL_HELVETICA);
    EXPECT_EQ(fl_message_font_, FL_HELVETICA);
  }
}

}  // namespace
