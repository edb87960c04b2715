#include <gtest/gtest.h>

#include "render_test_util.h"
#include "report_capture.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_MeshTexture.h"
#include "image/zv_Texture.h"
#include "render/zv_TextureDraw.h"

using zvtest::colorNear;
using zvtest::kBlack;
using zvtest::kBlue;
using zvtest::kGreen;
using zvtest::kRed;
using zvtest::kWhite;
using zvtest::RenderScene;
using zvtest::RGB;

namespace {

// A w x h image, grey inside, with its four corner pixels red (top left),
// green (top right), blue (bottom left) and white (bottom right).
void paintCorners(zv_Image* image, int w, int h) {
  ASSERT_TRUE(image->createBuffer(w, h, true));
  image->fillColor(128, 128, 128, 255);
  image->setRGB(0, 0, 255, 0, 0);
  image->setRGB(w - 1, 0, 0, 255, 0);
  image->setRGB(0, h - 1, 0, 0, 255);
  image->setRGB(w - 1, h - 1, 255, 255, 255);
}

// A rectangle texture one image pixel per window pixel, replacing the
// lighting colour, in the middle of the pixel-exact view.
struct TexturedRect {
  explicit TexturedRect(RenderScene& s, int w, int h) : texture(&image), model(&texture) {
    s.pixelOrtho();
    paintCorners(&image, w, h);
    texture.setTextureSize(w, h);
    texture.setTextureMode(ZV_TEXTURE_REPLACE);
    s.scene.addModel(&model);
  }
  zv_Image image;
  zv_RectTexture texture;
  zv_Model model;
};

}  // namespace

// A 300 x 200 image in its 512 x 256 store: the quad shows exactly the image,
// its corner pixels at the quad's corners.
TEST(TextureDraw, RectangleShowsTheImageNotItsStore) {
  RenderScene s;
  TexturedRect t(s, 300, 200);
  ASSERT_EQ(t.image.getBufferSize()->w, 512);
  ASSERT_EQ(t.image.getBufferSize()->h, 256);
  ASSERT_EQ(t.model.getDrawMode(), 32);
  std::int64_t memory = -1;
  ASSERT_TRUE(s.draw([&] { memory = zv_TextureDraw::getTextureMemory(); }));
  // The quad spans columns 330..629 and rows 172..371 from the top.
  EXPECT_TRUE(colorNear(s.at(330, 172), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(629, 172), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(330, 371), kBlue, 0));
  EXPECT_TRUE(colorNear(s.at(629, 371), kWhite, 0));
  EXPECT_TRUE(colorNear(s.at(331, 173), {128, 128, 128}, 0));
  EXPECT_TRUE(colorNear(s.at(329, 172), kBlack, 0));
  EXPECT_TRUE(colorNear(s.at(630, 371), kBlack, 0));
  EXPECT_EQ(memory, 512 * 256 * 4);
  EXPECT_FALSE(t.image.getUpdate());
}

// Repeat mode tiles the image: twice across a quad twice as wide.
TEST(TextureDraw, RepeatModeTilesTheImage) {
  RenderScene s;
  TexturedRect t(s, 64, 64);
  t.texture.setTextureSize(128, 64);
  t.texture.setRepeatMode(true);
  t.texture.setRepeatParam(2, 1);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(416, 240), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(479, 240), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(480, 240), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(543, 303), kWhite, 0));
}

// Only the marked rectangle is sent again: of two changed pixels, the one
// marked shows; the pixel setters mark the whole image.
TEST(TextureDraw, UpdateRectangleSendsOnlyItsPixels) {
  RenderScene s;
  TexturedRect t(s, 64, 64);
  // Column 480 + x - 32, row 272 - 32 + y for image pixel (x, y).
  const auto shown = [&](int x, int y) { return s.at(448 + x, 240 + y); };
  bool updatedFirst = false, updatedSecond = false;
  ASSERT_TRUE(s.draw([&] {
    // Second frame in the same context: change two pixels, mark one.
    t.image.setRGB(10, 20, 0, 255, 0);
    t.image.setRGB(40, 50, 0, 255, 0);
    t.image.clearUpdate();
    t.image.setUpdateRect(10, 20, 1, 1);
    s.engine.drawMono(false);
    updatedFirst = !t.image.getUpdate();
    glFinish();
    // Third frame: a rectangle reaching past the image is clipped to it.
    t.image.setRGB(63, 63, 255, 0, 255);
    t.image.clearUpdate();
    t.image.setUpdateRect(60, 60, 100, 100);
    s.engine.drawMono(false);
    updatedSecond = !t.image.getUpdate();
  }));
  EXPECT_TRUE(updatedFirst);
  EXPECT_TRUE(updatedSecond);
  EXPECT_TRUE(colorNear(shown(10, 20), kGreen, 0));
  EXPECT_TRUE(colorNear(shown(40, 50), {128, 128, 128}, 0));
  EXPECT_TRUE(colorNear(shown(63, 63), {255, 0, 255}, 0));
  EXPECT_TRUE(colorNear(shown(11, 20), {128, 128, 128}, 0));

  // A whole-image mark re-sends everything.
  ASSERT_TRUE(s.draw([&] {
    t.image.setRGB(40, 50, 0, 0, 255);
    s.engine.drawMono(false);
  }));
  EXPECT_TRUE(colorNear(shown(40, 50), kBlue, 0));
}

// A store of another size is released with its texture; the next draw
// uploads it anew and the memory count follows. A registry clear makes the
// next frame upload every texture again.
TEST(TextureDraw, UploadsFollowTheStoreAndTheRegistry) {
  RenderScene s;
  TexturedRect t(s, 64, 64);
  std::vector<std::int64_t> memory;
  int firstName = 0, lastName = 0;
  ASSERT_TRUE(s.draw([&] {
    memory.push_back(zv_TextureDraw::getTextureMemory());
    firstName = t.image.getTextureID();
    ASSERT_TRUE(t.image.createBuffer(100, 64, false));  // a 128 x 64 store
    memory.push_back(zv_TextureDraw::getTextureMemory());
    s.engine.drawMono(false);
    memory.push_back(zv_TextureDraw::getTextureMemory());
    s.engine.clearTextureMemory();
    memory.push_back(zv_TextureDraw::getTextureMemory());
    s.engine.drawMono(false);
    memory.push_back(zv_TextureDraw::getTextureMemory());
    lastName = t.image.getTextureID();
  }));
  EXPECT_NE(firstName, 0);
  EXPECT_NE(lastName, 0);
  EXPECT_EQ(memory, (std::vector<std::int64_t>{64 * 64 * 4, 0, 128 * 64 * 4, 0, 128 * 64 * 4}));
}

// The texture's own material mode: 0 draws nothing; 1 with a colour id uses
// that palette material (the palette's default one for an id past it); 1
// with -1, or 2, the model's effective material. Modulate mode shows it.
TEST(TextureDraw, MaterialModes) {
  RenderScene s;
  TexturedRect t(s, 64, 64);
  t.image.fillColor(255, 255, 255, 255);
  t.texture.setTextureMode(ZV_TEXTURE_MODULATE);
  t.model.setMaterial(zvtest::ambientMaterial(0, 1, 0));
  for (int i = 0; i < 3; ++i) t.texture.pushPalette(zvtest::ambientMaterial(1, 0, 0));

  struct Case {
    int shapeMode, colorID;
    RGB seen;
  };
  // The default material's ambient grey is 0.3.
  const Case cases[] = {
      {2, -1, kGreen}, {1, 2, kRed}, {1, 7, {76, 76, 76}}, {1, -1, kGreen}, {0, 0, kBlack}};
  for (const Case& c : cases) {
    t.texture.getPaletteData()->setColorID(c.colorID);
    t.texture.setMaterialMode(static_cast<unsigned char>(c.shapeMode));
    ASSERT_TRUE(s.draw());
    EXPECT_TRUE(colorNear(s.at(480, 272), c.seen, 1)) << c.shapeMode << " " << c.colorID;
  }
}

// The model hears of every texture bound for it. With the bind cache on, a
// texture shared by two models is bound once per scene: a texture unbound
// behind the drawer's back after the first model stays unbound for the
// second (which then shows the bare colour); without the cache each model
// binds it.
class BindModel : public zv_Model {
public:
  using zv_Model::zv_Model;
  void onTextureBind(int name) override { names.push_back(name); }
  void postDraw() override {
    if (unbindAfter) glBindTexture(GL_TEXTURE_2D, 0);
  }
  std::vector<int> names;
  bool unbindAfter = false;
};

TEST(TextureDraw, BindHookAndBindCache) {
  RenderScene s;
  s.pixelOrtho();
  zv_Image image;
  paintCorners(&image, 64, 64);
  zv_RectTexture texture(&image);
  texture.setTextureSize(64, 64);
  texture.setTextureMode(ZV_TEXTURE_REPLACE);
  BindModel first(&texture);
  BindModel second(&texture);
  first.unbindAfter = true;
  second.glMoveTo(100, 0, 0);
  s.scene.addModel(&first);
  s.scene.addModel(&second);
  int name = 0;
  ASSERT_TRUE(s.draw([&] { name = image.getTextureID(); }));
  EXPECT_NE(name, 0);
  EXPECT_EQ(first.names, std::vector<int>(1, name));
  EXPECT_EQ(second.names, std::vector<int>(1, name));
  EXPECT_TRUE(colorNear(s.at(480, 272), {128, 128, 128}, 0));
  EXPECT_FALSE(colorNear(s.at(580, 272), {128, 128, 128}, 30));

  s.engine.setTextureBindMode(false);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(580, 272), {128, 128, 128}, 0));
}

// Triangles and meshes take their corners' coordinates over the image; a
// degenerate triangle is reported and left out.
TEST(TextureDraw, TrianglesAndMeshes) {
  RenderScene s;
  s.pixelOrtho();
  zv_Image image;
  ASSERT_TRUE(image.createBuffer(100, 100, true));  // a 128 x 128 store
  image.fillColor(0, 255, 0, 255);
  for (int x : {98, 99}) {
    for (int y : {0, 1}) image.setRGB(x, y, 255, 0, 0);  // the top right corner red
  }
  zv_TriTexture tri(&image);
  tri.setTextureMode(ZV_TEXTURE_REPLACE);
  tri.setVertexPos(0, -50, -50, 0);
  tri.setVertexPos(1, 50, -50, 0);
  tri.setVertexPos(2, 50, 50, 0);
  tri.setTextureCoord(0, 0, 0);
  tri.setTextureCoord(1, 1, 0);
  tri.setTextureCoord(2, 1, 1);
  zv_Model model(&tri);
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 + 49, 272 - 49), kRed, 0));  // (1, 1): image top right
  EXPECT_TRUE(colorNear(s.at(480 + 40, 272 + 40), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(480 - 40, 272 - 40), kBlack, 0));

  tri.setVertexPos(2, 0, -50, 0);  // on the line through the other two
  {
    zvtest::ReportCapture reports;
    ASSERT_TRUE(s.draw());
    EXPECT_EQ(reports.text(), zvtest::fullReport("zv_Window", "DrawTriTextureObj", 1,
                                                 "Triangle Normal Vector Error."));
  }
  EXPECT_TRUE(colorNear(s.at(480 + 40, 272 + 40), kBlack, 0));

  zv_MeshTexture mesh(&image);
  mesh.setTextureMode(ZV_TEXTURE_REPLACE);
  mesh.setVertexPos(0, 0, -50, -50, 0);
  mesh.setVertexPos(0, 1, 50, 50, 0);
  mesh.setVertexPos(0, 2, -50, 50, 0);
  mesh.setVertexPos(1, 0, 0, 0, 0);  // degenerate: all corners at the origin
  mesh.setTextureCoord(0, 1, 1, 1);
  model.setShape(&mesh);
  zvtest::ReportCapture reports;
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 - 40, 272 - 40), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(480 + 40, 272 + 40), kBlack, 0));
  EXPECT_NE(reports.text().find(
                zvtest::fullReport("zv_Window", "DrawMeshTextureObj", 1, "Normal Vector Error.")),
            std::string::npos);
}

// A textured face set with its per-vertex coordinates, with arrays and in
// immediate mode alike.
TEST(TextureDraw, TexturedFaceSet) {
  RenderScene s;
  s.pixelOrtho();
  zv_IFSTexture texture;
  texture.useOwnImage();
  paintCorners(texture.getImage(), 64, 64);
  texture.setTextureMode(ZV_TEXTURE_REPLACE);
  const zv_Vector corners[4] = {{-32, -32, 0}, {32, -32, 0}, {32, 32, 0}, {-32, 32, 0}};
  const int quad[4] = {0, 1, 2, 3};
  texture.getIFS()->makeIFSet(1, 4, quad, 4, corners, 0);
  const zv_UVCoord uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int c = 0; c < 4; ++c) texture.setTextureCoord(0, c, uv[c]);
  zv_Model model(&texture);
  s.scene.addModel(&model);
  for (bool arrays : {true, false}) {
    s.engine.setArrayMode(arrays);
    ASSERT_TRUE(s.draw());
    EXPECT_TRUE(colorNear(s.at(448, 240), kRed, 0)) << arrays;
    EXPECT_TRUE(colorNear(s.at(511, 303), kWhite, 0)) << arrays;
    EXPECT_TRUE(colorNear(s.at(480, 272), {128, 128, 128}, 0)) << arrays;
  }
}
