// Two views, each with its own GL context: what lives in a context (the
// engine's projection, the texture names) belongs to that view alone.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <vector>

#include "fltk_test_util.h"
#include "gl_context_util.h"
#include "render/zv_GL.h"
#include "image/zv_Image.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Model.h"
#include "scene/zv_ProjectBase.h"
#include "scene/zv_Scene.h"
#include "image/zv_Texture.h"
#include "render/zv_TextureDraw.h"
#include "window/zv_Window.h"

namespace {

// Puts a stand-in onto the projection matrix before each frame (unless
// standIn is false) and notes after it whether the engine applied its
// projection over it, and the colour at the view's centre.
class ProbeView : public zv_Window {
public:
  static constexpr double kStandIn = 0.5;
  using zv_Window::zv_Window;
  void preDraw() override {
    if (!standIn) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScaled(kStandIn, kStandIn, kStandIn);
    glMatrixMode(GL_MODELVIEW);
  }
  void postDraw() override {
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    projected = m[0] != kStandIn;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(w() / 2, h() / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    ++frames;
  }
  bool standIn = true;
  bool projected = false;
  unsigned char centre[3] = {};
  int frames = 0;
};

// A 160 x 120 view in its own window, one unit a pixel with the origin at
// its centre, in front of a black background.
struct ViewWindow {
  ViewWindow(int x, int y) : top(x, y, 180, 140, "zv context test"), view(10, 10, 160, 120) {
    top.end();
    const zv_Ortho ortho(-80, 80, -60, 60, 0, 10000);
    scene.setProjection(&ortho);
    scene.getCamera()->glMoveTo(0, 0, 100);
    view.setScene(&scene);
  }
  ~ViewWindow() {
    top.hide();
    Fl::check();
  }
  // Shows the window and waits for a frame; with unshared, the view draws
  // in a context that shares no texture names.
  bool show(bool unshared = false) {
    const int before = view.frames;
    top.show();
    if (unshared && !zvtest::useUnsharedContext(view)) return false;
    return zvtest::pumpUntil([&] { return view.frames > before; });
  }
  bool nextFrame() {
    const int before = view.frames;
    view.redraw();
    return zvtest::pumpUntil([&] { return view.frames > before; });
  }
  // The window hidden (its view's context destroyed) and shown again.
  bool reshow() {
    top.hide();
    Fl::check();
    return show();
  }
  bool centreIsRed() const {
    return view.centre[0] == 255 && view.centre[1] == 0 && view.centre[2] == 0;
  }
  // Whether name is a texture of the view's context. FLTK's own
  // make_current: the view's deletes waiting for its context stay waiting.
  bool holds(GLuint name) {
    view.make_current();
    return glIsTexture(name) == GL_TRUE;
  }

  zv_Scene scene;
  Fl_Window top;
  ProbeView view;
};

// A 40 x 40 square drawn unlit in red at the origin.
struct RedSquare {
  explicit RedSquare(zv_Scene& scene) : model(&shape) {
    const zv_Vector corners[4] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    const int quad[4] = {0, 1, 2, 3};
    shape.makeIFSet(1, 4, quad, 4, corners, 0);
    zv_Material red;
    red.setAmbient(1.0f, 0.0f, 0.0f);
    model.setMaterial(red);
    scene.addModel(&model);
  }
  zv_IndexFaceSet shape;
  zv_Model model;
};

// An image of the test's on a rectangle texture in a scene, for as long as
// the object lives; going, the image releases its texture.
struct Textured {
  Textured(zv_Scene& scene, double x) : image(64, 64), texture(&image), model(&texture), scene(scene) {
    texture.setTextureSize(10, 10);
    model.glMoveTo(x, 0, 0);
    scene.addModel(&model);
  }
  ~Textured() { scene.removeModel(&model); }
  GLuint name() const { return static_cast<GLuint>(image.getTextureID()); }
  zv_Image image;
  zv_RectTexture texture;
  zv_Model model;
  zv_Scene& scene;
};

using TexturedList = std::vector<std::unique_ptr<Textured>>;

TexturedList makeTextured(zv_Scene& scene, int count) {
  TexturedList list;
  for (int i = 0; i < count; ++i) list.push_back(std::make_unique<Textured>(scene, -60 + 20 * i));
  return list;
}

}  // namespace

// Each engine keeps its projection in its own context: a second view's new
// context makes neither view apply it at every frame (the stand-in stays),
// while a view's context that was replaced gets it at its first frame.
TEST(ViewContext, EachViewKeepsItsProjection) {
  ASSERT_TRUE(zvtest::hasDisplay());
  ViewWindow a(1000, 600);
  RedSquare squareA(a.scene);
  ASSERT_TRUE(a.show());
  EXPECT_TRUE(a.view.projected);  // a new context
  EXPECT_TRUE(a.centreIsRed());
  ASSERT_TRUE(a.nextFrame());
  EXPECT_FALSE(a.view.projected);

  ViewWindow b(1000, 800);
  RedSquare squareB(b.scene);
  ASSERT_TRUE(b.show());
  EXPECT_TRUE(b.view.projected);
  EXPECT_TRUE(b.centreIsRed());
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(a.nextFrame());
    EXPECT_FALSE(a.view.projected) << frame;
    ASSERT_TRUE(b.nextFrame());
    EXPECT_FALSE(b.view.projected) << frame;
  }

  // Hidden and shown, the view draws in a new context.
  ASSERT_TRUE(a.reshow());
  EXPECT_TRUE(a.view.projected);
  EXPECT_TRUE(a.centreIsRed());
  ASSERT_TRUE(a.nextFrame());
  EXPECT_FALSE(a.view.projected);
  ASSERT_TRUE(b.nextFrame());
  EXPECT_FALSE(b.view.projected);
}

// Views a and b do not share texture names, and each made names 1, 2, ...
// for its images. An image of a gives its texture back in a's context
// only: at once while a's context is current; while b's or no context is
// current, when a next makes its own current; when a's context is gone,
// never. b's texture of the same number survives every time: b draws on
// with the names it has (a deleted texture would be uploaded anew under
// another name). Each image's store is 64 x 64: 16384 bytes.
TEST(ViewContext, TexturesAreReleasedInTheirOwnContext) {
  ASSERT_TRUE(zvtest::hasDisplay());
  ViewWindow a(1000, 600);
  ViewWindow b(1000, 800);
  TexturedList inA = makeTextured(a.scene, 5);
  TexturedList inB = makeTextured(b.scene, 5);
  ASSERT_TRUE(a.show());
  ASSERT_TRUE(b.show(true));
  std::vector<GLuint> namesB;
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(inA[i]->name(), 0u);
    ASSERT_EQ(inA[i]->name(), inB[i]->name()) << i;  // the same numbers
    namesB.push_back(inB[i]->name());
  }
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 163840);  // 10 x 16384

  // a's context current.
  const GLuint own = inA[0]->name();
  a.view.make_current();
  inA[0].reset();
  EXPECT_FALSE(a.holds(own));
  EXPECT_TRUE(b.holds(own));
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 147456);  // 9 x 16384

  // b's context current, then none.
  struct Case {
    const char* current;
    int image;
    std::int64_t memory;
  };
  for (const Case& c : {Case{"b", 1, 131072}, Case{"none", 2, 114688}}) {
    const GLuint name = inA[c.image]->name();
    if (c.current[0] == 'b') {
      b.view.make_current();
      inA[c.image].reset();
    } else {
      zvtest::withNoContext([&] { inA[c.image].reset(); });
    }
    EXPECT_EQ(zv_TextureDraw::getTextureMemory(), c.memory) << c.current;
    EXPECT_TRUE(b.holds(name)) << c.current;
    EXPECT_TRUE(a.holds(name)) << c.current;  // waiting for a's context
    ASSERT_TRUE(a.nextFrame());
    EXPECT_FALSE(a.holds(name)) << c.current;
    EXPECT_TRUE(b.holds(name)) << c.current;
  }

  // a's context gone: hidden, then an image of a destroyed with b's context
  // current; shown again, a draws in a new context, which shares nothing
  // with the gone one, and uploads its last image anew.
  a.top.hide();
  Fl::check();
  const GLuint gone = inA[3]->name();
  b.view.make_current();
  inA[3].reset();
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 98304);  // 6 x 16384
  EXPECT_TRUE(b.holds(gone));
  ASSERT_TRUE(a.show());
  EXPECT_NE(inA[4]->name(), 0u);
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 98304);  // the last of a again
  EXPECT_TRUE(b.holds(gone));

  ASSERT_TRUE(b.nextFrame());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(inB[i]->name(), namesB[i]) << i;
    EXPECT_TRUE(b.holds(namesB[i])) << i;
  }
}

// Views made by FLTK share texture names. A view's context replaced while
// another one lives passes its textures to the new context: the image
// keeps its name, nothing is uploaded again, and the picture is the same.
TEST(ViewContext, SharedTexturesPassToTheNewContext) {
  ASSERT_TRUE(zvtest::hasDisplay());
  ViewWindow a(1000, 600);
  ViewWindow b(1000, 800);
  Textured inA(a.scene, 0);
  inA.image.fillColor(255, 0, 0, 255);
  inA.texture.setTextureSize(40, 40);
  inA.texture.setTextureMode(ZV_TEXTURE_REPLACE);
  ASSERT_TRUE(b.show());
  ASSERT_TRUE(a.show());
  EXPECT_TRUE(a.centreIsRed());
  const GLuint name = inA.name();
  ASSERT_NE(name, 0u);
  EXPECT_TRUE(b.holds(name));  // shared

  ASSERT_TRUE(a.reshow());
  EXPECT_EQ(inA.name(), name);
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 16384);
  EXPECT_TRUE(a.centreIsRed());

  // Released with b's context current: a shares the name, but it waits
  // for a's own context all the same.
  b.view.make_current();
  inA.image.releaseBuffer();
  EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 0);
  EXPECT_TRUE(b.holds(name));
  ASSERT_TRUE(a.nextFrame());
  EXPECT_FALSE(b.holds(name));
}

// One image drawn by two views. b draws its own green image first, so in a
// context that does not share names with a's that number is b's: the red
// image must not be bound there under a's name, and is uploaded wherever
// its name is not the view's. Where the contexts share names, both views
// draw it under the one name it got first, uploaded once.
TEST(ViewContext, TwoViewsDrawOneImage) {
  ASSERT_TRUE(zvtest::hasDisplay());
  for (bool unshared : {false, true}) {
    ViewWindow a(1000, 600);
    ViewWindow b(1000, 800);
    // Every frame in the view's own projection, so that each shows the
    // picture.
    a.view.standIn = b.view.standIn = false;
    Textured red(a.scene, 0);
    red.image.fillColor(255, 0, 0, 255);
    red.texture.setTextureSize(40, 40);
    red.texture.setTextureMode(ZV_TEXTURE_REPLACE);
    Textured green(b.scene, -60);
    green.image.fillColor(0, 255, 0, 255);
    ASSERT_TRUE(a.show());
    ASSERT_TRUE(b.show(unshared));
    const GLuint first = red.name();
    const GLuint greenName = green.name();
    ASSERT_NE(first, 0u);
    ASSERT_NE(greenName, 0u);
    EXPECT_EQ(first == greenName, unshared);

    // The same image on a second texture in b's scene.
    zv_RectTexture again(&red.image);
    again.setTextureSize(40, 40);
    again.setTextureMode(ZV_TEXTURE_REPLACE);
    zv_Model model(&again);
    b.scene.addModel(&model);
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(b.nextFrame());
      EXPECT_TRUE(b.centreIsRed()) << unshared << " " << frame;
      ASSERT_TRUE(a.nextFrame());
      EXPECT_TRUE(a.centreIsRed()) << unshared << " " << frame;
      EXPECT_EQ(green.name(), greenName) << unshared << " " << frame;
      if (!unshared) {
        EXPECT_EQ(red.name(), first) << frame;
      }
      EXPECT_EQ(zv_TextureDraw::getTextureMemory(), 32768) << unshared << " " << frame;
    }
    b.scene.removeModel(&model);
  }
}
