// The texture registry of zv_TextureDraw.
#include <algorithm>
#include <vector>

#include "render/zv_GL.h"
#include "image/zv_Image.h"
#include "render/zv_TextureDraw.h"

namespace {

struct Registry {
  std::vector<GLuint> names;       // upload order; 0 marks a freed slot
  std::vector<zv_Image*> images;   // not owned; null marks a freed slot
  std::int64_t textureMemory = 0;  // bytes
};

// Made on first use and never destroyed: images with static storage release
// their textures during static destruction, in no fixed order.
Registry& registry() {
  static Registry* r = new Registry();
  return *r;
}

std::int64_t textureBytes(long long w, long long h) { return w * h * 4; }

std::int64_t bufferBytes(const zv_Image* image) {
  return textureBytes(image->getBufferSize()->w, image->getBufferSize()->h);
}

}  // namespace

void zv_TextureDraw::registerTexture(unsigned int name, zv_Image* image) {
  if (!image || name == 0) return;
  Registry& r = registry();
  // An image uploaded again keeps its one slot with the new name; its bytes,
  // counted with the same store size, are not counted twice. The old name
  // goes only while it is a texture that no other slot holds: after a
  // replaced context the new one may have handed it to another image.
  for (std::size_t i = 0; i < r.images.size(); ++i) {
    if (r.images[i] != image) continue;
    const GLuint old = r.names[i];
    r.names[i] = name;
    if (old != name && glIsTexture(old) == GL_TRUE &&
        std::find(r.names.begin(), r.names.end(), old) == r.names.end()) {
      glDeleteTextures(1, &old);
    }
    return;
  }
  r.names.push_back(name);
  r.images.push_back(image);
  r.textureMemory += bufferBytes(image);
}

void zv_TextureDraw::adjustTextureMemory(int oldWidth, int oldHeight, int newWidth,
                                         int newHeight) {
  Registry& r = registry();
  r.textureMemory += textureBytes(newWidth, newHeight) - textureBytes(oldWidth, oldHeight);
}

std::int64_t zv_TextureDraw::getTextureMemory() { return registry().textureMemory; }

void zv_TextureDraw::releaseTexture(zv_Image* image) {
  if (!image) return;
  Registry& r = registry();
  bool found = false;
  for (std::size_t i = 0; i < r.images.size(); ++i) {
    if (r.images[i] != image) continue;
    glDeleteTextures(1, &r.names[i]);
    r.names[i] = 0;
    r.images[i] = nullptr;
    r.textureMemory -= bufferBytes(image);
    found = true;
  }
  if (found) image->setTextureID(0);
}

void zv_TextureDraw::clearTextureMemory() {
  Registry& r = registry();
  if (r.names.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(r.names.size()), r.names.data());
  for (zv_Image* image : r.images) {
    if (image) image->setTextureID(0);
  }
  r.names.clear();
  r.images.clear();
  r.textureMemory = 0;
}
