// A scene drawn for real through the engine in a GL window, read back.
#ifndef ZV_TESTS_RENDER_TEST_UTIL_H
#define ZV_TESTS_RENDER_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "fltk_test_util.h"
#include "render/zv_GraphicsEngine.h"
#include "scene/zv_Model.h"
#include "scene/zv_ProjectBase.h"
#include "scene/zv_Scene.h"
#include "render/zv_TextureDraw.h"

namespace zvtest {

// A scene with the camera at (0, 0, 100) looking at the origin and an engine
// bound to it. With pixelOrtho the projection maps one unit to one pixel:
// window column 480 + x, row 272 - y from the top at 960 x 544.
struct RenderScene {
  explicit RenderScene(int w = 960, int h = 544) : width(w), height(h) {
    engine.init(w, h);
    engine.setScene(&scene);
    scene.getCamera()->glMoveTo(0, 0, 100);
  }
  void pixelOrtho() {
    const zv_Ortho ortho(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, 0, 10000);
    scene.setProjection(&ortho);
  }
  // One frame (a new context: the GL state is set first), then inside with
  // the context still current; the back buffer is read after both.
  bool draw(const std::function<void()>& inside = nullptr) {
    return renderOffscreen(
        width, height,
        [&](int, int) {
          zv_GraphicsEngine::initGLState();
          engine.drawMono(false);
          if (inside) inside();
          glFinish();
          // The textures die with the window's context.
          zv_TextureDraw::clearTextureMemory();
        },
        pixels);
  }

  // count frames in one context, as a view draws them: the GL state is set
  // once, then for each frame i before(i) (may be null; it may change the
  // scene), the frame, and its read-back into frames[i]. pixels holds the
  // last frame.
  bool drawFrames(int count, const std::function<void(int)>& before,
                  std::vector<Pixels>* frames) {
    frames->assign(static_cast<std::size_t>(count > 0 ? count : 0), Pixels());
    const bool ok = renderOffscreen(
        width, height,
        [&](int, int) {
          zv_GraphicsEngine::initGLState();
          for (int i = 0; i < count; ++i) {
            if (before) before(i);
            engine.drawMono(false);
            readBackBuffer(width, height, (*frames)[static_cast<std::size_t>(i)]);
          }
          zv_TextureDraw::clearTextureMemory();
        },
        pixels);
    return ok && count > 0;
  }

  // The pixel at window column x, row y counted from the top.
  const unsigned char* at(int x, int y) const { return pixels.at(x, height - 1 - y); }
  const unsigned char* at(const Pixels& frame, int x, int y) const {
    return frame.at(x, height - 1 - y);
  }

  int width;
  int height;
  zv_Scene scene;
  zv_GraphicsEngine engine;
  Pixels pixels;
};

struct RGB {
  int r, g, b;
};

inline testing::AssertionResult colorNear(const unsigned char* p, RGB e, int tol = 1) {
  if (std::abs(p[0] - e.r) <= tol && std::abs(p[1] - e.g) <= tol && std::abs(p[2] - e.b) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
                                     << ") is not (" << e.r << ", " << e.g << ", " << e.b << ")";
}

// The background colour (0.3, 0.6, 0.8) as read back.
constexpr RGB kSky{77, 153, 204};
constexpr RGB kBlack{0, 0, 0};
constexpr RGB kRed{255, 0, 0};
constexpr RGB kGreen{0, 255, 0};
constexpr RGB kBlue{0, 0, 255};
constexpr RGB kWhite{255, 255, 255};

// Unlit drawing shows a material's ambient colour.
inline zv_Material ambientMaterial(float r, float g, float b) {
  zv_Material m;
  m.setAmbient(r, g, b);
  return m;
}

// Only diffuse light: no ambient, no specular part (for surfaces and lights).
inline zv_Material diffuseMaterial(float r, float g, float b) {
  zv_Material m;
  m.setAmbient(0.f, 0.f, 0.f);
  m.setDiffuse(r, g, b);
  m.setSpecular(0.f, 0.f, 0.f);
  return m;
}

}  // namespace zvtest

#endif
