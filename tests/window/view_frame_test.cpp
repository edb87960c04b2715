#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "view_test_util.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Model.h"
#include "scene/zv_PickData.h"
#include "platform/zv_PlatformClock.h"
#include "scene/zv_ProjectBase.h"
#include "window/zv_PutStr.h"
#include "image/zv_Texture.h"
#include "render/zv_TextureDraw.h"

using zvtest::HookView;
using zvtest::ViewFixture;

namespace {

#define NEED_DISPLAY() \
  ASSERT_TRUE(zvtest::hasDisplay()) << "no X display (scripts/test.sh starts Xvfb)"

std::string tempPath(const std::string& name) {
  return std::string(ZV_TEST_BINARY_DIR) + "/view_" + name;
}

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the clock source for a test and restores the system clock after.
struct ClockScope {
  explicit ClockScope(zv_ClockSource* clock) { zv_SetClockSource(clock); }
  ~ClockScope() { zv_SetClockSource(nullptr); }
};

// A clock that moves on by step at every reading.
class SteppingClock : public zv_ClockSource {
public:
  SteppingClock(std::uint32_t start, std::uint32_t step) : time(start), step(step) {}
  std::uint32_t now() override {
    ++reads;
    const std::uint32_t t = time;
    time += step;
    return t;
  }
  void sleep(std::uint32_t ms) override { time += ms; }
  std::uint32_t time;
  std::uint32_t step;
  int reads = 0;
};

// One view pixel per unit, the origin at the view's centre; a square of
// side 40 in the middle, drawn unlit in pure red, the rest background.
struct SquareScene {
  explicit SquareScene(ViewFixture& f) : model(&square) {
    const zv_Ortho ortho(-80, 80, -60, 60, 0, 10000);
    f.scene.setProjection(&ortho);
    f.scene.getCamera()->glMoveTo(0, 0, 100);
    const zv_Vector corners[4] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    const int quad[4] = {0, 1, 2, 3};
    square.makeIFSet(1, 4, quad, 4, corners, 0);
    zv_Material red;
    red.setAmbient(1.0f, 0.0f, 0.0f);
    model.setMaterial(red);
    model.setPickMode(true);
    f.scene.addModel(&model);
  }
  zv_IndexFaceSet square;
  zv_Model model;
};

// A 64 x 64 image on a rectangle texture in the scene, for as long as the
// object lives.
struct TexturedModel {
  explicit TexturedModel(zv_Scene& scene)
      : image(64, 64), texture(&image), model(&texture), scene(scene) {
    scene.addModel(&model);
  }
  ~TexturedModel() { scene.removeModel(&model); }
  static constexpr std::int64_t kBytes = 64 * 64 * 4;
  zv_Image image;
  zv_RectTexture texture;
  zv_Model model;
  zv_Scene& scene;
};

}  // namespace

// The hooks run in order: the context set-up once, then one pair per frame.
// A new context (hide and show) runs the set-up again, uploads the texture
// once more, counted once, and gets the scene's fog.
TEST(ViewFrame, HooksAndNewContexts) {
  NEED_DISPLAY();
  ViewFixture f;
  TexturedModel textured(f.scene);
  f.scene.setFogMode(ZV_FOG_LINEAR);
  ASSERT_TRUE(f.show());
  ASSERT_TRUE(f.nextFrame());
  EXPECT_TRUE(f.view.fogOn);
  EXPECT_EQ(f.view.calls, (std::vector<std::string>{"preInit", "postInit", "preDraw", "postDraw",
                                                    "preDraw", "postDraw"}));
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), TexturedModel::kBytes);
  EXPECT_NE(textured.image.getTextureID(), 0);

  for (int again = 0; again < 2; ++again) {
    f.view.calls.clear();
    f.top.hide();
    Fl::check();
    const int frames = f.view.frames;
    f.top.show();
    ASSERT_TRUE(zvtest::pumpUntil([&] { return f.view.frames > frames; }));
    EXPECT_EQ(f.view.calls, (std::vector<std::string>{"preInit", "postInit", "preDraw",
                                                      "postDraw"}));
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), TexturedModel::kBytes);
    EXPECT_NE(textured.image.getTextureID(), 0);
    EXPECT_TRUE(f.view.fogOn);  // the new context has the scene's fog too
  }
}

// Names of an old context mean nothing in a new one: a texture uploaded
// first into the new context may get the name another image still holds
// from the old one. That image must upload its own again, not show the
// other's.
TEST(ViewFrame, NewContextNamesAreNotTakenForOldOnes) {
  NEED_DISPLAY();
  ViewFixture f;
  const zv_Ortho ortho(-80, 80, -60, 60, 0, 10000);
  f.scene.setProjection(&ortho);
  f.scene.getCamera()->glMoveTo(0, 0, 100);
  TexturedModel red(f.scene), green(f.scene);
  red.image.fillColor(255, 0, 0, 255);
  green.image.fillColor(0, 255, 0, 255);
  for (TexturedModel* t : {&red, &green}) {
    t->texture.setTextureSize(40, 40);
    t->texture.setTextureMode(ZV_TEXTURE_REPLACE);
  }
  red.model.glMoveTo(-40, 0, 0);
  green.model.glMoveTo(40, 0, 0);
  ASSERT_TRUE(f.show());

  f.top.hide();
  Fl::check();
  f.scene.removeModel(&red.model);
  const int frames = f.view.frames;
  f.top.show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return f.view.frames > frames; }));
  f.scene.addModel(&red.model);
  ASSERT_TRUE(f.nextFrame());
  zv_Image shot;
  ASSERT_TRUE(f.view.snapImage(&shot, ZV_SNAP_BACK));
  EXPECT_EQ(shot.getR(40, 60), 255);  // the red square, left of the centre
  EXPECT_EQ(shot.getG(40, 60), 0);
  EXPECT_EQ(shot.getR(120, 60), 0);  // the green one
  EXPECT_EQ(shot.getG(120, 60), 255);
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 2 * TexturedModel::kBytes);
}

// Skip mode with interval 16: a frame 17 ms after the last drawn one is
// skipped, one 30 ms after it is drawn (16 x 2 frames are due by then);
// across the clock's wrap alike.
TEST(ViewFrame, SkipModeOnTheFakeClock) {
  for (std::uint32_t start : {1000u, 0xFFFFFFF0u}) {
    zv_FakeClock clock(start);
    ClockScope scope(&clock);
    Fl_Window top(100, 100);
    zv_Window view(0, 0, 100, 100);
    top.end();
    view.setFrameInterval(16);
    view.setFrameMode(ZV_FRAME_SKIP);
    EXPECT_EQ(view.getSkipFrame(), 0);
    // At +30 two frames are due (16 x 2); the next one is due 16 ms after
    // the frame drawn at +30.
    struct Step {
      std::uint32_t at;
      int skipped;
    };
    for (const Step& step : {Step{17, 1}, Step{30, 0}, Step{46, 0}, Step{63, 1}}) {
      clock.setTime(start + step.at);
      EXPECT_TRUE(view.drawWindow(true));
      EXPECT_EQ(view.getSkipFrame(), step.skipped) << start << " + " << step.at;
    }
    // A frame not to be drawn leaves the pacing alone.
    EXPECT_TRUE(view.drawWindow(false));
    EXPECT_EQ(view.getSkipFrame(), 1) << start;
  }
}

// Interval 0 is never late: every frame is drawn.
TEST(ViewFrame, SkipModeWithIntervalZero) {
  zv_FakeClock clock(500);
  ClockScope scope(&clock);
  Fl_Window top(100, 100);
  zv_Window view(0, 0, 100, 100);
  top.end();
  view.setFrameInterval(0);
  view.setFrameInterval(-5);  // ignored
  EXPECT_EQ(view.getFrameInterval(), 0);
  view.setFrameMode(ZV_FRAME_SKIP);
  for (int i = 1; i <= 3; ++i) {
    clock.setTime(500 + 100 * i);
    EXPECT_TRUE(view.drawWindow(true));
    EXPECT_EQ(view.getSkipFrame(), 0);
  }
}

// Wait mode handles events until 25 ms before the frame's time: with a clock
// moving 20 ms per reading and interval 100 the readings after the start are
// 20, 40, 60 (waits) and 80 (75 reached), across the wrap alike.
TEST(ViewFrame, WaitModeEndsEarly) {
  for (std::uint32_t start : {0u, 0xFFFFFFC0u}) {
    SteppingClock clock(start, 20);
    ClockScope scope(&clock);
    Fl_Window top(100, 100);
    zv_Window view(0, 0, 100, 100);
    top.end();
    view.setFrameInterval(100);
    view.setFrameMode(ZV_FRAME_WAIT);  // reads start
    ASSERT_EQ(clock.reads, 1);
    EXPECT_TRUE(view.drawWindow(true));
    EXPECT_EQ(clock.reads, 5) << start;
    EXPECT_EQ(view.getFrameMode(), ZV_FRAME_WAIT);
  }
}

// A view inside no widget does nothing and says so; one not shown has no
// context to convert or read back with.
TEST(ViewFrame, ViewWithoutParent) {
  Fl_Group::current(nullptr);
  zv_Window view(0, 0, 50, 50);
  view.end();
  EXPECT_EQ(view.getObjectType(), ZV_OBJ_WINDOW);
  EXPECT_FALSE(view.drawWindow(true));
  EXPECT_FALSE(view.drawWindow(false));
  EXPECT_FALSE(view.getDrawStatus());
  zv_Vector out;
  EXPECT_FALSE(view.getWindowPos(zv_Vector(0, 0, 0), &out));
  EXPECT_FALSE(view.getSpacePosAtDistance(1, 1, 10, &out));
  zv_Image image;
  EXPECT_FALSE(view.snapImage(&image, ZV_SNAP_BACK));
  EXPECT_FALSE(view.snapImage(&image, ZV_SNAP_SCREEN));
  EXPECT_EQ(zv_Window::findTopWidget(&view), &view);
  EXPECT_EQ(zv_Window::findTopWidget(nullptr), nullptr);
}

// An empty scene snaps to its background; the format picks the writer.
TEST(ViewFrame, SnapshotFiles) {
  NEED_DISPLAY();
  ViewFixture f;
  ASSERT_TRUE(f.show());
  const std::string png = tempPath("snap.png");
  ASSERT_TRUE(f.view.snapImage(png, ZV_SNAP_PNG, ZV_SNAP_BACK));
  zv_Image read;
  ASSERT_TRUE(read.loadPNGFile(png));
  ASSERT_EQ(read.getWidth(), ViewFixture::kWidth);
  ASSERT_EQ(read.getHeight(), ViewFixture::kHeight);
  for (auto [x, y] : {std::pair{0, 0}, {159, 119}, {80, 60}, {0, 119}}) {
    EXPECT_NEAR(read.getR(x, y), 77, 1);
    EXPECT_NEAR(read.getG(x, y), 153, 1);
    EXPECT_NEAR(read.getB(x, y), 204, 1);
  }

  struct Case {
    int format;
    std::vector<unsigned char> magic;
  };
  const Case cases[] = {
      {ZV_SNAP_PNG, {0x89, 'P', 'N', 'G'}},
      {ZV_SNAP_JPEG, {0xFF, 0xD8, 0xFF}},
      {0, {'B', 'M'}},
      {7, {'B', 'M'}},
      {-1, {'B', 'M'}},
  };
  for (const Case& c : cases) {
    const std::string path = tempPath("snap_" + std::to_string(c.format));
    std::remove(path.c_str());
    ASSERT_TRUE(f.view.snapImage(path, c.format, ZV_SNAP_BACK)) << c.format;
    const std::vector<unsigned char> bytes = readFile(path);
    ASSERT_GT(bytes.size(), 30u) << c.format;
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.format;
    if (c.magic[0] == 'B') {
      EXPECT_EQ(bytes[28], 24) << c.format;  // bits per pixel
    }
  }
  EXPECT_EQ(f.view.getSnapImage().getWidth(), ViewFixture::kWidth);
  // A writer that fails fails the snapshot.
  EXPECT_FALSE(f.view.snapImage(tempPath("no/such/folder.png"), ZV_SNAP_PNG, ZV_SNAP_BACK));
  EXPECT_FALSE(f.view.snapImage(static_cast<zv_Image*>(nullptr), ZV_SNAP_BACK));
  EXPECT_FALSE(f.view.snapImage(static_cast<zv_Image*>(nullptr), ZV_SNAP_SCREEN));
}

// The screen copy of a frame equals the back buffer's, alpha 255; parts off
// the screen come out black.
TEST(ViewFrame, ScreenCopyEqualsBackBuffer) {
  NEED_DISPLAY();
  ViewFixture f;
  SquareScene square(f);
  ASSERT_TRUE(f.show());
  ASSERT_TRUE(f.nextFrame());
  zv_Image back, screen;
  ASSERT_TRUE(f.view.snapImage(&back, ZV_SNAP_BACK));
  ASSERT_TRUE(f.view.snapImage(&screen, ZV_SNAP_SCREEN));
  ASSERT_EQ(screen.getWidth(), ViewFixture::kWidth);
  ASSERT_EQ(screen.getHeight(), ViewFixture::kHeight);
  EXPECT_EQ(back.getR(80, 60), 255);  // the square
  EXPECT_EQ(back.getG(80, 60), 0);
  EXPECT_NEAR(back.getB(5, 5), 204, 1);  // the background
  int differences = 0;
  for (int y = 0; y < ViewFixture::kHeight; ++y) {
    for (int x = 0; x < ViewFixture::kWidth; ++x) {
      if (back.getR(x, y) != screen.getR(x, y) || back.getG(x, y) != screen.getG(x, y) ||
          back.getB(x, y) != screen.getB(x, y) || screen.getA(x, y) != 255) {
        ++differences;
      }
    }
  }
  EXPECT_EQ(differences, 0);

  // Half the view left of the screen.
  f.top.position(-100, ViewFixture::kTop);
  ASSERT_TRUE(zvtest::pumpUntil([&] { return f.top.x() == -100; }));
  ASSERT_TRUE(f.nextFrame());
  ASSERT_TRUE(f.view.snapImage(&screen, ZV_SNAP_SCREEN));
  EXPECT_EQ(screen.getR(79, 60), 0);
  EXPECT_EQ(screen.getB(79, 60), 0);
  EXPECT_EQ(screen.getA(79, 60), 255);
  EXPECT_EQ(screen.getR(80, 60), 255);  // the square's left half is off screen
  EXPECT_NEAR(screen.getB(150, 5), 204, 1);
}

// Picking and conversions run in the view's own context.
TEST(ViewFrame, PickAndConversions) {
  NEED_DISPLAY();
  ViewFixture f;
  SquareScene square(f);
  ASSERT_TRUE(f.show());
  zv_PickData data;
  f.view.pickModels(&data, 5, 80, 60);
  ASSERT_EQ(data.getSize(), 1);
  EXPECT_EQ(data.getModel(0), &square.model);
  EXPECT_EQ(data.getType(0), 45);
  f.view.pickModels(&data, 5, 10, 10);
  EXPECT_EQ(data.getSize(), 0);
  f.view.pickModels(nullptr, 5, 80, 60);
  zv_Vector window;
  ASSERT_TRUE(f.view.getWindowPos(zv_Vector(0, 0, 0), &window));
  EXPECT_NEAR(window.x, 80, 1e-6);
  EXPECT_NEAR(window.y, 59, 1e-6);
  zv_Vector space;
  ASSERT_TRUE(f.view.getSpacePosAtDistance(80, 59, 100, &space));
  EXPECT_NEAR(space.x, 0, 1e-6);
  EXPECT_NEAR(space.z, 0, 1e-6);
}

// Without a stereo visual the request is refused and nothing changes: the
// view stays shown in its mode and keeps its textures.
TEST(ViewFrame, StereoRefusedWithoutAStereoVisual) {
  NEED_DISPLAY();
  ASSERT_FALSE(Fl_Gl_Window::can_do(FL_RGB | FL_DOUBLE | FL_DEPTH | FL_STEREO))
      << "this test needs a display without a stereo visual (Xvfb has none)";
  ViewFixture f;
  TexturedModel textured(f.scene);
  ASSERT_TRUE(f.show());
  const int mode = f.view.mode();
  f.view.setStereoMode(true);
  EXPECT_FALSE(f.view.getStereoMode());
  EXPECT_EQ(f.view.mode(), mode);
  EXPECT_TRUE(f.view.shown());
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), TexturedModel::kBytes);
  EXPECT_TRUE(f.nextFrame());
}

// The last view closes the text output file; a later line in file mode goes
// nowhere until a new file is set.
TEST(ViewFrame, LastViewClosesTheOutputFile) {
  ASSERT_EQ(zv_Window::getWindowCount(), 0) << "an earlier test left a view open";
  const std::string path = tempPath("output.txt");
  std::remove(path.c_str());
  const int mode = zv_GetPutStrMode();
  zv_SetPutStrMode(ZV_PUTSTR_FILE);
  {
    Fl_Window top(100, 100);
    zv_Window first(0, 0, 50, 50);
    zv_Window second(50, 0, 50, 50);
    top.end();
    EXPECT_EQ(zv_Window::getWindowCount(), 2);
    ASSERT_TRUE(zv_SetPutStrFile(path.c_str()));
    zv_PutStr("kept");
  }
  EXPECT_EQ(zv_Window::getWindowCount(), 0);
  zv_PutStr("dropped");
  zv_SetPutStrMode(mode);
  const std::vector<unsigned char> bytes = readFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kept\n");
}
