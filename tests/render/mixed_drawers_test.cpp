// Shapes of every drawer in one scene and one context: each must look the
// same whatever was drawn before it, in the same frame or the frame before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "render_test_util.h"
#include "image/zv_Texture.h"
#include "scene/zv_Light.h"
#include "shape/zv_IndexFaceSet.h"
#include "shape/zv_Point.h"
#include "solid/zv_Line.h"
#include "solid/zv_Solid.h"

using zvtest::colorNear;
using zvtest::kSky;
using zvtest::RenderScene;
using zvtest::RGB;

namespace {

// Lit, the colour is the emission alone, whatever the normal; unlit, the
// ambient colour: black. A drawer that leaves lighting off shows.
zv_Material glowing(float r, float g, float b) {
  zv_Material m;
  m.setAmbient(0.f, 0.f, 0.f);
  m.setDiffuse(0.f, 0.f, 0.f);
  m.setSpecular(0.f, 0.f, 0.f);
  m.setEmission(r, g, b);
  return m;
}

// A square of side 60 centred at (x, 0), wound clockwise as the camera sees
// it: its front faces away from the camera.
std::vector<zv_Vector> squareFacingAway(double x) {
  return {{x - 30, -30, 0}, {x - 30, 30, 0}, {x + 30, 30, 0}, {x + 30, -30, 0}};
}

void makeAwaySet(zv_IndexFaceSet* set, double x) {
  const std::vector<zv_Vector> corners = squareFacingAway(x);
  const int quad[4] = {0, 1, 2, 3};
  set->makeIFSet(1, 4, quad, 4, corners.data(), 0);
}

// The scene: a light, six models in a row (column 480 + x of each is where
// it is checked, on row 271) and a sprite-like overlay above them.
struct MixedScene {
  static constexpr int kRow = 271;

  explicit MixedScene(RenderScene& s) : lightModel(&light) {
    s.pixelOrtho();
    s.scene.setBGColor(0.3f, 0.6f, 0.8f);
    lightModel.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
    lightModel.glVec(0, 0, -1);

    const std::vector<zv_Vector> away = squareFacingAway(-360);
    const std::vector<std::vector<int>> face = {{1, 2, 3, 4}};
    EXPECT_TRUE(backSolid.MakeMesh(&away, &face, nullptr, false));
    add(&backSolid, -360, ZV_DRAW_FACES | ZV_DRAW_BACK_FACES, glowing(1, 0, 0), {255, 0, 0});

    makeAwaySet(&bothSides, -240);
    add(&bothSides, -240, ZV_DRAW_FACES | ZV_DRAW_BOTH_FACES, glowing(0, 1, 0), {0, 255, 0});

    makeAwaySet(&frontOnly, -120);
    add(&frontOnly, -120, ZV_DRAW_FACES, glowing(1, 1, 1), kSky);

    // A texture modulated by a white lit colour shows its image's colour.
    paint(&rectImage, 0, 0, 255);
    rect.setTextureSize(60, 60);
    add(&rect, 0, ZV_DRAW_TEXTURE, glowing(1, 1, 1), {0, 0, 255});

    const std::vector<zv_Vector> ends = {{90, 0.5, 0}, {150, 0.5, 0}};
    line = std::make_unique<zv_Line>(&ends);
    add(line.get(), 120, ZV_DRAW_LINES, glowing(0, 0, 0), {255, 0, 255});
    models.back()->setLineColor(1, 0, 1);
    models.back()->setLineWidth(3);

    const std::vector<zv_Vector> dot = {{240.5, 0.5, 0}};
    points = std::make_unique<zv_Point>(&dot);
    add(points.get(), 240, ZV_DRAW_POINTS, glowing(0, 0, 0), {0, 255, 255});
    models.back()->setPointColor(0, 1, 1);
    models.back()->setPointSize(7);

    // The sprite's material: lit, its emission alone, so the image shows
    // unchanged. Drawn last, over everything, without depth test.
    paint(&spriteImage, 255, 255, 0);
    sprite.setTextureSize(60, 60);
    sprite.setRenderQuality(ZV_RENDER_LINEAR);
    spriteModel.setMaterial(glowing(1, 1, 1));
    spriteModel.glMoveTo(360, 0, 0);
    s.scene.addOverlayModel(&spriteModel);
  }

  // Models in this order, then the light.
  void enter(RenderScene& s, const std::vector<int>& order) {
    s.scene.clearModels();
    for (int i : order) s.scene.addModel(models[static_cast<std::size_t>(i)].get());
    s.scene.addModel(&lightModel);
  }

  static void paint(zv_Image* image, int r, int g, int b) {
    ASSERT_TRUE(image->createBuffer(64, 64, true));
    image->fillColor(r, g, b, 255);
  }

  void add(zv_Shape* shape, int x, int drawMode, const zv_Material& material, RGB color) {
    auto model = std::make_unique<zv_Model>(shape);
    model->setDrawMode(drawMode);
    model->setMaterial(material);
    models.push_back(std::move(model));
    columns.push_back(480 + x);
    expected.push_back(color);
  }

  zv_Light light{ZV_LIGHT_PARALLEL};
  zv_Model lightModel;
  zv_Solid backSolid;
  zv_IndexFaceSet bothSides;
  zv_IndexFaceSet frontOnly;
  zv_Image rectImage;
  zv_RectTexture rect{&rectImage};
  std::unique_ptr<zv_Line> line;
  std::unique_ptr<zv_Point> points;
  zv_Image spriteImage;
  zv_RectTexture sprite{&spriteImage};
  zv_Model spriteModel{&sprite};
  std::vector<std::unique_ptr<zv_Model>> models;
  std::vector<int> columns;
  std::vector<RGB> expected;
};

}  // namespace

// Two orders, each drawn twice, then the first again: every shape shows its
// own picture in every frame, and a frame repeated gives the same pixels.
TEST(MixedDrawers, EveryShapeLooksTheSameWhateverWasDrawnBefore) {
  RenderScene s;
  MixedScene m(s);
  const std::vector<int> first = {1, 2, 0, 3, 4, 5};
  const std::vector<int> second = {5, 4, 3, 2, 1, 0};
  const std::vector<int> orders[] = {first, first, second, second, first};
  std::vector<zvtest::Pixels> frames;
  ASSERT_TRUE(s.drawFrames(5, [&](int i) { m.enter(s, orders[i]); }, &frames));

  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (std::size_t k = 0; k < m.models.size(); ++k) {
      EXPECT_TRUE(colorNear(s.at(frames[f], m.columns[k], MixedScene::kRow), m.expected[k], 1))
          << "frame " << f << ", model " << k;
    }
    EXPECT_TRUE(colorNear(s.at(frames[f], 480 + 360, MixedScene::kRow), {255, 255, 0}, 1))
        << "frame " << f << ", sprite";
  }
  EXPECT_EQ(frames[1].rgba, frames[0].rgba);
  EXPECT_EQ(frames[3].rgba, frames[2].rgba);
  EXPECT_EQ(frames[4].rgba, frames[0].rgba);
}

// Two rectangles of one image (one GL texture, bound once per frame with
// the bind cache on), one replacing the colour, one modulating it: each
// keeps its own mode, in either order.
TEST(MixedDrawers, TexturesOfOneImageKeepTheirOwnMode) {
  RenderScene s;
  s.pixelOrtho();
  zv_Image image;
  ASSERT_TRUE(image.createBuffer(64, 64, true));
  image.fillColor(255, 255, 255, 255);
  zv_RectTexture replace(&image);
  zv_RectTexture modulate(&image);
  replace.setTextureMode(ZV_TEXTURE_REPLACE);
  modulate.setTextureMode(ZV_TEXTURE_MODULATE);
  for (zv_RectTexture* t : {&replace, &modulate}) t->setTextureSize(60, 60);
  zv_Model replaced(&replace);
  zv_Model modulated(&modulate);
  replaced.glMoveTo(-100, 0, 0);
  modulated.glMoveTo(100, 0, 0);
  // Unlit: the texture is modulated by the ambient colour.
  for (zv_Model* m : {&replaced, &modulated}) m->setMaterial(zvtest::ambientMaterial(0.5, 0.5, 0.5));
  ASSERT_TRUE(s.engine.getTextureBindMode());
  std::vector<zvtest::Pixels> frames;
  ASSERT_TRUE(s.drawFrames(
      2,
      [&](int i) {
        s.scene.clearModels();
        s.scene.addModel(i == 0 ? &replaced : &modulated);
        s.scene.addModel(i == 0 ? &modulated : &replaced);
      },
      &frames));
  for (std::size_t f = 0; f < frames.size(); ++f) {
    EXPECT_TRUE(colorNear(s.at(frames[f], 480 - 100, 272), {255, 255, 255}, 1)) << "frame " << f;
    EXPECT_TRUE(colorNear(s.at(frames[f], 480 + 100, 272), {128, 128, 128}, 1)) << "frame " << f;
  }
}
