// The system display source under the test display (Xvfb: no window
// manager, one screen size), and its display modes on turned screens.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/extensions/Xrandr.h>
#undef None
#undef Bool
#undef Status
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "fltk_test_util.h"
#include "private_display.h"
#include "start_program.h"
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

// The display modes on a turned screen (a portrait monitor): a screen of
// 1024 x 768 turned as the desktop says. RandR 1.1 lists its sizes unturned
// (here each at 0 Hz; 640x480 and 480x640 both), while the screen shows
// them with width and height swapped at 90 and 270 degrees. The test looks
// at the screen through a connection of its own, so that no two changes of
// the display source come without another client's request between (see
// zvtest::Desktop::rotation).
class TurnedDisplayTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zvtest::hasDisplay());
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr);
    rotation = zvtest::desktopRotation();
    quarter = rotation == "left" || rotation == "right";
    ASSERT_TRUE(quarter || rotation == "normal" || rotation == "inverted") << rotation;
    ASSERT_EQ(screen(), earlier());
  }
  void TearDown() override {
    if (m_display) XCloseDisplay(m_display);
  }

  // A size the server lists unturned as width x height, as this screen
  // shows it.
  std::string shown(int width, int height) const {
    return quarter ? std::to_string(height) + "x" + std::to_string(width)
                   : std::to_string(width) + "x" + std::to_string(height);
  }
  std::string earlier() const { return shown(1024, 768) + " " + rotation; }
  // The screen's size and rotation as the server has them now.
  std::string screen() {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &width, &height,
                 &border, &depth);
    XRRScreenConfiguration* config = XRRGetScreenInfo(m_display, root);
    if (!config) return "no RandR";
    Rotation turn = 0;
    XRRConfigCurrentConfiguration(config, &turn);
    XRRFreeScreenConfigInfo(config);
    return std::to_string(width) + "x" + std::to_string(height) + " " +
           zvtest::rotationName(turn);
  }
  static zv_DisplayMode mode(const std::string& size) {
    zv_DisplayMode m{0, 0, 32, 0};
    std::sscanf(size.c_str(), "%dx%d", &m.width, &m.height);
    return m;
  }

  std::string rotation;
  bool quarter = false;
  zv_DisplaySource* display = zv_GetDisplaySource();

private:
  Display* m_display = nullptr;
};

ZV_PRIVATE_DISPLAY_TEST(TurnedDisplayTest, ListsEverySizeAsTheScreenShowsIt) {
  zv_DisplayMode m;
  ASSERT_TRUE(display->getMode(0, &m));
  EXPECT_EQ(std::to_string(m.width) + "x" + std::to_string(m.height), shown(1024, 768));
  std::vector<std::string> listed;
  for (int i = 1; display->getMode(i, &m); ++i) {
    listed.push_back(std::to_string(m.width) + "x" + std::to_string(m.height) + "@" +
                     std::to_string(m.frequency));
  }
  const auto has = [&](const std::string& size) {
    return std::count(listed.begin(), listed.end(), size + "@0") == 1;
  };
  // Each in the screen's shape, none in the other (the server lists no
  // 768x1024, 600x800 or 1024x1280).
  const std::pair<int, int> sizes[] = {{1024, 768}, {800, 600}, {1280, 1024}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    EXPECT_TRUE(has(shown(width, height)));
    EXPECT_FALSE(has(shown(height, width)));
  }
  EXPECT_TRUE(has("640x480"));
  EXPECT_TRUE(has("480x640"));
}

// A change gives a screen of the size asked for, in the same rotation, or
// fails and changes nothing; the restore gives back the earlier size.
ZV_PRIVATE_DISPLAY_TEST(TurnedDisplayTest, AChangeGivesTheSizeAskedForOrNothing) {
  struct Case {
    const char* name;
    std::string size;
    int result;
  };
  const Case cases[] = {
      {"a smaller size", shown(800, 600), ZV_DISP_CHANGE_SUCCESSFUL},
      {"a larger size", shown(1280, 1024), ZV_DISP_CHANGE_SUCCESSFUL},
      {"a size listed in both shapes", "640x480", ZV_DISP_CHANGE_SUCCESSFUL},
      {"the other shape of the current size", shown(768, 1024), ZV_DISP_CHANGE_BADMODE},
      {"the other shape of another size", shown(600, 800), ZV_DISP_CHANGE_BADMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const zv_DisplayMode asked = mode(c.size);
    EXPECT_EQ(display->changeMode(&asked), c.result);
    EXPECT_EQ(screen(), c.result == ZV_DISP_CHANGE_SUCCESSFUL ? c.size + " " + rotation
                                                              : earlier());
    EXPECT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(screen(), earlier());
  }
}

// Every size listed can be set and gives a screen of that size.
ZV_PRIVATE_DISPLAY_TEST(TurnedDisplayTest, EveryListedSizeGivesAScreenOfThatSize) {
  std::vector<zv_DisplayMode> listed;
  zv_DisplayMode m;
  for (int i = 1; display->getMode(i, &m); ++i) listed.push_back(m);
  ASSERT_FALSE(listed.empty());
  for (const zv_DisplayMode& l : listed) {
    const std::string size = std::to_string(l.width) + "x" + std::to_string(l.height);
    SCOPED_TRACE(size);
    EXPECT_EQ(display->changeMode(&l), ZV_DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(screen(), size + " " + rotation);
  }
  EXPECT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(screen(), earlier());
}

// The restore gives back the rotation too, after another client has turned
// the screen.
ZV_PRIVATE_DISPLAY_TEST(TurnedDisplayTest, ARestoreGivesBackTheRotation) {
  const zv_DisplayMode smaller = mode(shown(800, 600));
  ASSERT_EQ(display->changeMode(&smaller), ZV_DISP_CHANGE_SUCCESSFUL);
  const std::string other = rotation == "left" ? "inverted" : "left";
  ASSERT_EQ(zvtest::runCommand("xrandr -o " + other), 0);
  ASSERT_NE(screen(), shown(800, 600) + " " + rotation);
  EXPECT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(screen(), earlier());
}

TEST(SystemDisplay, ModesOnTurnedScreens) {
  zvtest::expectPassOnTurnedScreens("TurnedDisplayTest.*");
}

}  // namespace
