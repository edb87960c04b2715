// Helpers for tests that follow GL textures through the texture registry: a
// current GL context with an empty registry, and an upload made the way the
// texture drawer makes it.
#ifndef ZV_TESTS_TEXTURE_REGISTRY_UTIL_H
#define ZV_TESTS_TEXTURE_REGISTRY_UTIL_H

#include <gtest/gtest.h>

#include <functional>

#include "fltk_test_util.h"
#include "render/zv_GL.h"
#include "image/zv_Image.h"
#include "render/zv_TextureDraw.h"

namespace zvtest {

// Uploads the image's whole store, stores the name in the image, clears its
// update flag and enters it in the registry.
inline GLuint uploadTexture(zv_Image& image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getBufferSize()->w, image.getBufferSize()->h, 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.getBufPointer());
  image.setTextureID(static_cast<int>(name));
  image.clearUpdate();
  zv_TextureDraw::registerTexture(name, &image);
  return name;
}

inline bool isTexture(GLuint name) { return glIsTexture(name) == GL_TRUE; }

// Runs body with a current GL context, new to the registry, starting from an
// empty registry.
inline void withTextureContext(const std::function<void()>& body) {
  ASSERT_TRUE(hasDisplay());
  Pixels pixels;
  ASSERT_TRUE(renderOffscreen(16, 16,
                              [&](int, int) {
                                zv_TextureDraw::beginContext(0);
                                zv_TextureDraw::clearTextureMemory();
                                body();
                              },
                              pixels));
}

}  // namespace zvtest

#endif
