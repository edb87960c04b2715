// The sprite model: its set-up, its size from the image, its placement under
// the camera for each kind of projection, and an image shown pixel for pixel.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "fltk_test_util.h"
#include "scene/zv_Light.h"
#include "scene/zv_Scene.h"
#include "window/zv_Window.h"
#include "app/zvut_SpriteModel.h"

namespace {

std::string tempPath(const std::string& name) {
  return std::string(ZV_TEST_BINARY_DIR) + "/sprite_" + name;
}

void expectVector(const zv_Vector& v, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// Writes a w x h PNG whose pixel (x, y), y counted from the top, is
// colour(x, y).
template <typename Colour>
void writePNG(const std::string& path, int w, int h, Colour colour) {
  zv_Image image;
  ASSERT_TRUE(image.newImage(w, h, true));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto [r, g, b] = colour(x, y);
      image.setRGB(x, y, r, g, b);
    }
  }
  ASSERT_TRUE(image.savePNGFile(path, false));
}

TEST(SpriteModel, ShowsItsTextureUnlitUnderItsInnerModel) {
  zvut_SpriteModel sprite;
  EXPECT_EQ(sprite.getShape(), &sprite.texture);
  EXPECT_EQ(sprite.getDrawMode(), ZV_DRAW_TEXTURE);
  EXPECT_EQ(sprite.getParentModel(), &sprite.innerModel);
  EXPECT_EQ(sprite.innerModel.getParentModel(), nullptr);
  EXPECT_EQ(sprite.texture.getTextureMode(), ZV_TEXTURE_MODULATE);
  EXPECT_EQ(sprite.texture.getRenderQuality(), ZV_RENDER_LINEAR);
  EXPECT_EQ(sprite.texture.getImage(), nullptr);
  const zv_Material* m = sprite.getMaterial();
  ASSERT_TRUE(sprite.isMaterialSet());
  for (const zv_Color* c : {m->getAmbient(), m->getDiffuse()}) {
    EXPECT_FLOAT_EQ(c->getR(), 0);
    EXPECT_FLOAT_EQ(c->getG(), 0);
    EXPECT_FLOAT_EQ(c->getB(), 0);
  }
  EXPECT_FLOAT_EQ(m->getEmission()->getR(), 1);
  EXPECT_FLOAT_EQ(m->getEmission()->getG(), 1);
  EXPECT_FLOAT_EQ(m->getEmission()->getB(), 1);
  EXPECT_FLOAT_EQ(m->getAlpha(), 1);
}

TEST(SpriteModel, TakesItsSizeFromTheImage) {
  const std::string png = tempPath("100x50.png");
  writePNG(png, 100, 50, [](int, int) { return std::tuple{10, 20, 30}; });

  zvut_SpriteModel sprite;
  sprite.setSpriteSize(-1, -1);  // no image yet
  EXPECT_EQ(sprite.texture.getTextureSize(), (std::pair<float, float>{0, 0}));
  sprite.setSpriteSize(7, 9);
  EXPECT_FALSE(sprite.readPNG(tempPath("missing.png")));
  EXPECT_EQ(sprite.texture.getTextureSize(), (std::pair<float, float>{7, 9}));

  ASSERT_TRUE(sprite.readPNG(png));
  EXPECT_EQ(sprite.texture.getTextureSize(), (std::pair<float, float>{100, 50}));
  sprite.setSpriteSize(-1, 20);
  EXPECT_EQ(sprite.texture.getTextureSize(), (std::pair<float, float>{100, 20}));
  sprite.setSpriteSize(0, -1);
  EXPECT_EQ(sprite.texture.getTextureSize(), (std::pair<float, float>{0, 50}));
  std::remove(png.c_str());
}

// The inner model, for each kind of projection: at near + 1 in front of the
// camera, facing it, one unit a pixel. A view without height counts as one
// pixel high.
TEST(SpriteModel, PlacesItsInnerModelAtOnePixelAUnit) {
  struct Case {
    const char* name;
    const zv_ProjectBase* projection;  // null: the scene's default perspective
    int w, h;
    double x, y, z;
    double sx, sy;
  };
  const zv_Ortho ortho(-500, 500, -500, 500, 0, 10000);
  const zv_Frustum frustum(-10, 10, -5, 15, 2, 100);
  const zv_Perspective narrow(0.5, 3, 100);
  // tan(20 degrees) x 2 x 2 and tan(0.25) x 4 x 2, written out.
  const double fov40 = 1.4558809370648094;
  const double fovHalf = 2.04273536976829;
  const Case cases[] = {
      {"default perspective", nullptr, 960, 544, 0, 0, -2, fov40 / 544, fov40 / 544},
      {"perspective", &narrow, 300, 200, 0, 0, -4, fovHalf / 200, fovHalf / 200},
      {"no height", nullptr, 960, 0, 0, 0, -2, fov40, fov40},
      {"ortho", &ortho, 960, 544, 0, 0, -1, 1000.0 / 960, 1000.0 / 544},
      // The window (-10, 10, -5, 15) at near 2 is (-15, 15, -7.5, 22.5) at 3.
      {"frustum", &frustum, 960, 544, 0, 7.5, -3, 30.0 / 960, 30.0 / 544},
      {"no width", &ortho, 0, 544, 0, 0, -1, 1000.0, 1000.0 / 544},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Scene scene;
    zv_Model camera;
    camera.glMoveTo(3, 4, 5);
    camera.glFocus(0, 0, 0);
    scene.setCamera(&camera);
    if (c.projection) scene.setProjection(c.projection);
    zv_Window view(0, 0, 960, 544, "ZV Window");
    view.resize(0, 0, c.w, c.h);
    zvut_SpriteModel sprite;
    sprite.innerModel.glAngle(0.3, 0.2, 0.1);
    sprite.placeUnderCamera(&view, &scene);

    EXPECT_EQ(sprite.innerModel.getParentModel(), &camera);
    expectVector(sprite.innerModel.getPosition(), c.x, c.y, c.z);
    EXPECT_NEAR(sprite.innerModel.getScale(ZV_X), c.sx, 1e-9);
    EXPECT_NEAR(sprite.innerModel.getScale(ZV_Y), c.sy, 1e-9);
    EXPECT_NEAR(sprite.innerModel.getScale(ZV_Z), 1, 1e-12);
    const zv_Angle a = sprite.innerModel.getAngle();
    EXPECT_NEAR(a.h, 0, 1e-12);
    EXPECT_NEAR(a.p, 0, 1e-12);
    EXPECT_NEAR(a.b, 0, 1e-12);
    // In the world: d along the camera's line of sight, (x, y) off it.
    const zv_Vector toSprite = sprite.getWorldPosition() - camera.getPosition();
    const zv_Vector sight = camera.getVec();
    EXPECT_NEAR(toSprite * sight, -c.z, 1e-9);
    EXPECT_NEAR((toSprite - sight * (toSprite * sight)).length(), std::hypot(c.x, c.y), 1e-9);
  }
}

TEST(SpriteModel, PlacingWithoutSceneOrViewChangesNothing) {
  zv_Scene scene;
  zv_Window view(0, 0, 960, 544, "ZV Window");
  zvut_SpriteModel sprite;
  sprite.innerModel.glMoveTo(1, 2, 3);
  sprite.placeUnderCamera(&view, nullptr);
  sprite.placeUnderCamera(nullptr, &scene);
  EXPECT_EQ(sprite.innerModel.getParentModel(), nullptr);
  expectVector(sprite.innerModel.getPosition(), 1, 2, 3);
  EXPECT_FALSE(sprite.innerModel.getScaleMode());
}

// Drawn as an overlay under a camera placed anywhere, the sprite shows its
// image upright and pixel for pixel, its centre (x, y) pixels off the view's
// centre.
TEST(SpriteModel, ShowsItsImagePixelForPixel) {
  ASSERT_TRUE(zvtest::hasDisplay());
  const int w = 16, h = 8;
  auto colour = [&](int x, int y) {
    // Quadrants, and one lighter column and row, so that a shifted or
    // flipped image shows.
    int r = x < w / 2 ? 200 : 0, g = y < h / 2 ? 200 : 40, b = 60;
    if (x == 3) b = 250;
    if (y == 1) r = 120;
    return std::tuple{r, g, b};
  };
  const std::string png = tempPath("quadrants.png");
  writePNG(png, w, h, colour);

  // Away from where other tests open their windows.
  Fl_Window top(700, 560, 200, 140, "zv sprite test");
  zv_Window view(20, 10, 160, 120, "ZV Window");
  top.end();
  zv_Scene scene;
  scene.setBGColor(0.3f, 0.6f, 0.8f);
  zv_Light light(ZV_LIGHT_PARALLEL);
  zv_Model lightModel(&light);
  lightModel.glFocus(-1, -1, -1);
  scene.addModel(&lightModel);
  zv_Model camera;
  camera.glMoveTo(30, 40, 50);
  camera.glFocus(0, 0, 0);
  scene.setCamera(&camera);
  view.setScene(&scene);

  zvut_SpriteModel sprite;
  ASSERT_TRUE(sprite.readPNG(png));
  sprite.placeUnderCamera(&view, &scene);
  scene.addOverlayModel(&sprite);
  sprite.glMoveTo(10, 20, 0);

  top.show();
  ASSERT_TRUE(zvtest::pumpUntil([&] { return view.getDrawStatus(); }));
  zv_Image shot;
  ASSERT_TRUE(view.snapImage(&shot, ZV_SNAP_BACK));
  // The centre (80, 60) moved 10 right and 20 up; the image's top-left
  // pixel lands on (82, 36).
  const int left = 80 + 10 - w / 2, topRow = 60 - 20 - h / 2;
  int wrong = 0;
  for (int y = topRow - 1; y <= topRow + h; ++y) {
    for (int x = left - 1; x <= left + w; ++x) {
      const bool inside = x >= left && x < left + w && y >= topRow && y < topRow + h;
      const auto [r, g, b] = inside ? colour(x - left, y - topRow) : std::tuple{77, 153, 204};
      if (std::abs(shot.getR(x, y) - r) > 2 || std::abs(shot.getG(x, y) - g) > 2 ||
          std::abs(shot.getB(x, y) - b) > 2) {
        ++wrong;
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << shot.getR(x, y) << ", "
                      << shot.getG(x, y) << ", " << shot.getB(x, y) << "), expected (" << r << ", "
                      << g << ", " << b << ")";
      }
      if (wrong > 10) return;
    }
  }
  top.hide();
  Fl::check();
  std::remove(png.c_str());
}

}  // namespace
