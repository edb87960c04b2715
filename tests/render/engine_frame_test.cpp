#include <gtest/gtest.h>

#include <cmath>

#include "render_test_util.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Light.h"

using zvtest::colorNear;
using zvtest::kGreen;
using zvtest::kRed;
using zvtest::kSky;
using zvtest::RenderScene;
using zvtest::RGB;

namespace {

// A square of side 2 * half in the plane z, facing +z (counter-clockwise
// seen from the camera) unless flipped.
void makeSquare(zv_IndexFaceSet* set, double half, double z = 0, bool flipped = false) {
  const zv_Vector corners[4] = {
      {-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
  const int front[4] = {0, 1, 2, 3};
  const int back[4] = {0, 3, 2, 1};
  set->makeIFSet(1, 4, flipped ? back : front, 4, corners, 0);
}

// The pixel-exact view showing one square of side 2 * half at the origin.
struct SquareScene {
  SquareScene(double half, const zv_Material& material) : model(&square) {
    s.pixelOrtho();
    makeSquare(&square, half);
    model.setMaterial(material);
    s.scene.addModel(&model);
  }
  RenderScene s;
  zv_IndexFaceSet square;
  zv_Model model;
};

}  // namespace

TEST(EngineFrame, EmptySceneShowsTheBackground) {
  RenderScene s;
  s.scene.setBGColor(0.3f, 0.6f, 0.8f);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(0, 0), kSky));
  EXPECT_TRUE(colorNear(s.at(480, 272), kSky));
  EXPECT_TRUE(colorNear(s.at(959, 543), kSky));

  // Without a display link the frame is black.
  s.engine.setScene(nullptr);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), {0, 0, 0}, 0));
}

// A 20 x 20 quad at 100 units under the 40 degree perspective is about 149
// pixels wide at 960 x 544: x from 405.3 to 554.7.
TEST(EngineFrame, UnlitQuadCoversItsProjection) {
  RenderScene s;
  s.scene.setBGColor(0.3f, 0.6f, 0.8f);
  zv_IndexFaceSet square;
  makeSquare(&square, 10);
  zv_Model model(&square);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(550, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(410, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(560, 272), kSky));
  EXPECT_TRUE(colorNear(s.at(400, 272), kSky));
  EXPECT_TRUE(colorNear(s.at(480, 350), kSky));  // the quad ends 74.7 rows up and down

  // Material mode 0: no faces, even with draw mode 4.
  model.setMaterialMode(0);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kSky));

  // Draw mode 0 or no shape: nothing either.
  model.setMaterialMode(1);
  model.setDrawMode(0);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kSky));
}

// Draw mode 4 shows front faces, 12 only back faces, 20 both sides.
TEST(EngineFrame, DrawModeSelectsTheSides) {
  RenderScene s;
  s.pixelOrtho();
  zv_IndexFaceSet front;
  zv_IndexFaceSet back;
  makeSquare(&front, 10);
  makeSquare(&back, 10, 0, true);
  zv_Model frontModel(&front);
  zv_Model backModel(&back);
  frontModel.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  backModel.setMaterial(zvtest::ambientMaterial(0, 1, 0));
  frontModel.glMoveTo(-100, 0, 0);
  backModel.glMoveTo(100, 0, 0);
  s.scene.addModel(&frontModel);
  s.scene.addModel(&backModel);

  struct Case {
    int mode;
    bool frontShown, backShown;
  };
  const Case cases[] = {{4, true, false}, {12, false, true}, {20, true, true}};
  for (const Case& c : cases) {
    frontModel.setDrawMode(c.mode);
    backModel.setDrawMode(c.mode);
    ASSERT_TRUE(s.draw());
    EXPECT_EQ(colorNear(s.at(380, 272), kRed, 0), c.frontShown) << "mode " << c.mode;
    EXPECT_EQ(colorNear(s.at(580, 272), kGreen, 0), c.backShown) << "mode " << c.mode;
  }
}

// Only listed models are drawn, each with all its parents' transforms,
// scale included; overlays are drawn last without the depth test.
TEST(EngineFrame, ChildrenAndOverlays) {
  RenderScene s;
  s.pixelOrtho();
  zv_IndexFaceSet square;
  makeSquare(&square, 10);
  zv_Model parent(&square);
  zv_Model child(&square);
  parent.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  child.setMaterial(zvtest::ambientMaterial(0, 1, 0));
  parent.glMoveTo(100, 50, 0);
  parent.setScale(2);
  ASSERT_TRUE(child.attachParent(&parent, false));
  child.glMoveTo(10, 0, 0);  // local: world x = 100 + 2 * 10
  s.scene.addModel(&child);  // the parent is not listed
  ASSERT_TRUE(s.draw());
  // The child spans 2 * 20 = 40 units around (120, 50).
  EXPECT_TRUE(colorNear(s.at(480 + 120, 272 - 50), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(480 + 139, 272 - 50), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(480 + 141, 272 - 50), {0, 0, 0}, 0));
  EXPECT_TRUE(colorNear(s.at(480 + 85, 272 - 50), {0, 0, 0}, 0));  // the parent's own place

  // An overlay behind a model still shows.
  zv_IndexFaceSet far;
  makeSquare(&far, 5, -50);
  zv_Model overlay(&far);
  overlay.setMaterial(zvtest::ambientMaterial(0, 0, 1));
  overlay.glMoveTo(120, 50, 0);
  s.scene.addOverlayModel(&overlay);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 + 120, 272 - 50), {0, 0, 255}, 0));
  EXPECT_TRUE(colorNear(s.at(480 + 130, 272 - 50), kGreen, 0));
}

// A parallel light along -z lights a face turned to it fully; a light
// beyond the eighth is ignored; every light off means unlit drawing.
TEST(EngineFrame, LightsAreAppliedInListOrderUpToEight) {
  SquareScene q(50, zvtest::diffuseMaterial(1, 1, 1));
  RenderScene& s = q.s;

  std::vector<zv_Light*> shapes;
  std::vector<zv_Model*> lights;
  for (int i = 0; i < 9; ++i) {
    shapes.push_back(new zv_Light(ZV_LIGHT_PARALLEL));
    lights.push_back(new zv_Model(shapes.back()));
    // Eight dim lights and a bright ninth.
    const float d = i < 8 ? 0.1f : 1.f;
    lights.back()->setMaterial(zvtest::diffuseMaterial(d, d, d));
    lights.back()->glVec(0, 0, -1);
  }
  std::vector<GLboolean> enabled(8, GL_FALSE);
  const auto readLights = [&] {
    for (int i = 0; i < 8; ++i) enabled[i] = glIsEnabled(GL_LIGHT0 + i);
  };
  s.scene.addModel(lights[0]);
  s.scene.addModel(lights[1]);
  ASSERT_TRUE(s.draw(readLights));
  EXPECT_EQ(enabled, (std::vector<GLboolean>{1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(colorNear(s.at(480, 272), {51, 51, 51}, 2));  // 2 x 0.1

  for (int i = 2; i < 9; ++i) s.scene.addModel(lights[i]);
  ASSERT_TRUE(s.draw(readLights));
  EXPECT_EQ(enabled, std::vector<GLboolean>(8, GL_TRUE));
  EXPECT_TRUE(colorNear(s.at(480, 272), {204, 204, 204}, 2));  // 8 x 0.1, not the ninth

  for (zv_Model* light : lights) s.scene.removeModel(light);
  ASSERT_TRUE(s.draw(readLights));
  EXPECT_EQ(enabled, std::vector<GLboolean>(8, GL_FALSE));
  EXPECT_TRUE(colorNear(s.at(480, 272), {0, 0, 0}, 0));  // unlit: ambient black
  for (zv_Model* light : lights) delete light;
  for (zv_Light* shape : shapes) delete shape;
}

// Fog modes 1 and 2 are both exponential; mode 3 is off.
TEST(EngineFrame, FogModesOneAndTwoGiveTheSamePicture) {
  SquareScene q(50, zvtest::ambientMaterial(1, 1, 1));
  RenderScene& s = q.s;
  s.scene.setFogColor(0.0f, 0.0f, 1.0f, 1.0f);
  s.scene.setFogDensity(0.005);

  std::vector<RGB> seen;
  for (int mode : {3, 1, 2}) {
    s.scene.setFogMode(mode);
    ASSERT_TRUE(s.draw());
    const unsigned char* p = s.at(480, 272);
    seen.push_back({p[0], p[1], p[2]});
  }
  EXPECT_TRUE(colorNear(s.at(480, 272), seen[1], 0));
  // exp(-0.005 * 100) = 0.607 of white over blue.
  EXPECT_NEAR(seen[1].r, 155, 2);
  EXPECT_NEAR(seen[1].b, 255, 1);
  EXPECT_EQ(seen[0].r, 255);
}

// The camera's whole parent chain is undone, the parent's parent too.
TEST(EngineFrame, CameraParentsAreAppliedUpTheChain) {
  SquareScene q(10, zvtest::ambientMaterial(1, 0, 0));
  RenderScene& s = q.s;
  q.model.glMoveTo(60, 30, 0);
  zv_Model grandparent;
  zv_Model parent;
  zv_Model camera;
  grandparent.glMoveTo(50, 0, 0);
  parent.glMoveTo(0, 30, 0);
  camera.glMoveTo(10, 0, 100);
  ASSERT_TRUE(parent.attachParent(&grandparent, false));
  ASSERT_TRUE(camera.attachParent(&parent, false));
  s.scene.setCamera(&camera);  // at (60, 30, 100) in the world
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(480 + 12, 272), {0, 0, 0}, 0));
}

// The state a new context gets.
TEST(EngineFrame, InitialGLState) {
  RenderScene s;
  std::vector<GLboolean> on;
  GLint cull = 0, alphaFunc = 0, shade = 0, blendSrc = 0, blendDst = 0, unpack = 0, pack = 0;
  GLfloat alphaRef = 0, offsetFactor = 0, offsetUnits = 0;
  ASSERT_TRUE(s.draw([&] {
    zv_GraphicsEngine::initGLState();
    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_NORMALIZE, GL_POINT_SMOOTH,
                       GL_LINE_SMOOTH, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL, GL_BLEND}) {
      on.push_back(glIsEnabled(cap));
    }
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_BLEND_SRC, &blendSrc);
    glGetIntegerv(GL_BLEND_DST, &blendDst);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offsetFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offsetUnits);
  }));
  EXPECT_EQ(on, (std::vector<GLboolean>{0, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(cull, GL_BACK);
  EXPECT_EQ(alphaFunc, GL_GREATER);
  EXPECT_NEAR(alphaRef, 0.01, 1e-6);
  EXPECT_EQ(shade, GL_FLAT);
  EXPECT_EQ(blendSrc, GL_SRC_ALPHA);
  EXPECT_EQ(blendDst, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(unpack, 1);
  EXPECT_EQ(pack, 1);
  EXPECT_EQ(offsetFactor, 1);
  EXPECT_EQ(offsetUnits, 1);
}

// A window of height 0 draws without dividing by it; a frustum with its
// near plane behind the eye is kept by the scene but not applied.
TEST(EngineFrame, DegenerateSizesAndFrustums) {
  RenderScene s;
  zv_IndexFaceSet square;
  makeSquare(&square, 10);
  zv_Model model(&square);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  s.scene.addModel(&model);
  GLdouble projection[16] = {};
  const zv_Frustum bad(-1, 1, -1, 1, 0, 100);
  s.scene.setProjection(&bad);
  ASSERT_TRUE(s.draw([&] { glGetDoublev(GL_PROJECTION_MATRIX, projection); }));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], i % 5 == 0 ? 1 : 0) << i;

  const zv_Perspective wide;
  s.scene.setProjection(&wide);
  s.engine.resize(960, 0);
  ASSERT_TRUE(s.draw([&] { glGetDoublev(GL_PROJECTION_MATRIX, projection); }));
  // gluPerspective with aspect 960 / 1.
  EXPECT_NEAR(projection[0], 1 / std::tan(20 * 3.14159265358979 / 180) / 960, 1e-7);
}

// A new projection set on the display link is applied at the next frame, in
// the same context as in a new one.
TEST(EngineFrame, ProjectionFollowsTheDisplayLink) {
  RenderScene s;
  GLdouble perspective[16] = {}, ortho[16] = {}, again[16] = {};
  ASSERT_TRUE(s.draw([&] {
    glGetDoublev(GL_PROJECTION_MATRIX, perspective);
    s.pixelOrtho();
    s.engine.drawMono(false);
    glGetDoublev(GL_PROJECTION_MATRIX, ortho);
  }));
  ASSERT_TRUE(s.draw([&] { glGetDoublev(GL_PROJECTION_MATRIX, again); }));
  EXPECT_NEAR(perspective[11], -1, 1e-7);  // a perspective divides by -z
  EXPECT_NEAR(ortho[0], 2.0 / 960, 1e-7);
  EXPECT_NEAR(ortho[11], 0, 1e-7);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(again[i], ortho[i]) << i;
}

// An eye frame uses that eye's camera and projection; overlays follow the
// eye unless the stereo overlay mode is off, when they take the main
// projection and camera.
TEST(EngineFrame, EyeFramesUseTheEyesCameraAndProjection) {
  SquareScene q(10, zvtest::ambientMaterial(1, 0, 0));
  RenderScene& s = q.s;
  zv_Model overlay(&q.square);
  overlay.setMaterial(zvtest::ambientMaterial(0, 1, 0));
  overlay.glMoveTo(0, 100, 0);
  s.scene.addOverlayModel(&overlay);
  zv_Model leftEye;
  leftEye.glMoveTo(50, 0, 100);
  s.scene.setStereoCamera(0, &leftEye);
  const zv_Ortho pixels(-480, 480, -272, 272, 0, 10000);
  s.scene.setStereoProjection(0, &pixels);
  const auto eyeFrame = [&](int eye) { return s.draw([&, eye] { s.engine.drawEye(eye); }); };
  ASSERT_TRUE(eyeFrame(0));  // the eye looks from x = 50: everything 50 to the left
  EXPECT_TRUE(colorNear(s.at(430, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(480, 272), {0, 0, 0}, 0));
  EXPECT_TRUE(colorNear(s.at(430, 172), kGreen, 0));
  ASSERT_TRUE(eyeFrame(1));  // no camera of its own: the main camera
  EXPECT_TRUE(colorNear(s.at(480, 272), kRed, 0));

  s.scene.setStereoOverlayMode(false);
  ASSERT_TRUE(eyeFrame(0));
  EXPECT_TRUE(colorNear(s.at(430, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(480, 172), kGreen, 0));
  EXPECT_TRUE(colorNear(s.at(430, 172), {0, 0, 0}, 0));
}

// Point and spot lights shine from the light model's world position; a spot
// only within its cut-off around the model's world direction; a light of
// another type keeps the position it had. Lighting is computed at the
// vertices: a flat square shows the light at its corners, here at (+-100,
// +-100, 0) seen from (0, 0, 50), 70.5 degrees off the normal, so 1/3 lit.
TEST(EngineFrame, PointAndSpotLights) {
  SquareScene q(100, zvtest::diffuseMaterial(1, 1, 1));
  RenderScene& s = q.s;
  zv_Light lamp(ZV_LIGHT_POINT);
  zv_Model holder;
  zv_Model light(&lamp);
  holder.glMoveTo(0, 0, 40);
  ASSERT_TRUE(light.attachParent(&holder, false));
  light.glMoveTo(0, 0, 10);  // (0, 0, 50) in the world
  light.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
  s.scene.addModel(&light);
  const auto centre = [&] { return int(s.at(480, 272)[0]); };
  ASSERT_TRUE(s.draw());
  EXPECT_NEAR(centre(), 85, 2);

  lamp.setLightType(ZV_LIGHT_SPOT);
  lamp.setSpotCutOff(1.4);  // 80 degrees: the corners are inside
  ASSERT_TRUE(s.draw());
  EXPECT_NEAR(centre(), 85, 2);
  lamp.setSpotCutOff(1.2);  // 69 degrees: outside
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(centre(), 0);
  // Turned towards the corner (-100, 100) that gives a flat quad its colour
  // (its last vertex): 45 degrees off, inside a cut-off of 0.9 (52 degrees).
  lamp.setSpotCutOff(0.9);
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(centre(), 0);
  light.glVec(-1, 0, -1);
  ASSERT_TRUE(s.draw());
  EXPECT_NEAR(centre(), 85, 2);

  // Another type: colours and enabling only; in a new context the position
  // keeps GL's default, a light along -z, which lights every corner fully.
  lamp.setLightType(7);
  ASSERT_TRUE(s.draw());
  EXPECT_NEAR(centre(), 255, 2);
}

// The camera's and the models' rotations: a camera turned to look at a
// point sees it in the middle; a model banked by 90 degrees stands upright.
TEST(EngineFrame, CameraAndModelRotations) {
  RenderScene s;
  s.pixelOrtho();
  zv_IndexFaceSet bar;
  const zv_Vector corners[4] = {{-20, -5, 0}, {20, -5, 0}, {20, 5, 0}, {-20, 5, 0}};
  const int quad[4] = {0, 1, 2, 3};
  bar.makeIFSet(1, 4, quad, 4, corners, 0);
  zv_Model model(&bar);
  model.setMaterial(zvtest::ambientMaterial(1, 0, 0));
  model.setDrawMode(20);  // both sides: the camera may see its back
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 + 15, 272), kRed, 0));
  EXPECT_FALSE(colorNear(s.at(480, 272 - 15), kRed, 0));

  model.glAngle(0, 0, 1.5707963267948966);
  ASSERT_TRUE(s.draw());
  EXPECT_FALSE(colorNear(s.at(480 + 15, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(480, 272 - 15), kRed, 0));

  // A bank of 90 degrees turns a shape right of the origin clockwise as the
  // camera sees it, to below the origin: Rz(-b).
  zv_IndexFaceSet offset;
  const zv_Vector right[4] = {{20, -5, 0}, {40, -5, 0}, {40, 5, 0}, {20, 5, 0}};
  offset.makeIFSet(1, 4, quad, 4, right, 0);
  zv_Model turned(&offset);
  turned.setMaterial(zvtest::ambientMaterial(0, 1, 0));
  turned.glMoveTo(-200, 0, 0);
  turned.glAngle(0, 0, 1.5707963267948966);
  s.scene.addModel(&turned);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 - 200, 272 + 30), zvtest::kGreen, 0));
  EXPECT_FALSE(colorNear(s.at(480 - 200, 272 - 30), zvtest::kGreen, 0));
  s.scene.removeModel(&turned);

  // The bar moved to (300, 80, -50); a camera at the origin turned to look
  // at it sees it in the middle.
  model.glMoveTo(300, 80, -50);
  zv_Model camera;
  camera.glFocus(300, 80, -50);
  s.scene.setCamera(&camera);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kRed, 0));
  EXPECT_FALSE(colorNear(s.at(480 + 60, 272), kRed, 0));
}
