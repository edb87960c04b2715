// zv_TextureDraw: the texture drawer. Its static part is the process-wide
// texture registry: every GL texture the drawer uploads is entered here with its
// image, so that an image can give its texture back when its store goes, the
// engine can free them all when a GL context goes, and the bytes in use are
// counted. One registry serves every drawer, window and context; it is never
// destroyed, so images that outlive static destruction can still release.
#ifndef ZV_TEXTUREDRAW_H
#define ZV_TEXTUREDRAW_H

#include <cstdint>

class zv_Image;

class zv_TextureDraw {
public:
  // Enters a texture just uploaded for image: name and image take a new
  // slot, and the image's buffer size (width * height * 4 bytes) is added to
  // the count. Ignores a null image or the name 0.
  static void registerTexture(unsigned int name, zv_Image* image);
  // A registered texture was sent again with another size.
  static void adjustTextureMemory(int oldWidth, int oldHeight, int newWidth, int newHeight);
  // Bytes of texture memory in use.
  static std::int64_t getTextureMemory();
  // Deletes every texture registered for image, resets its texture name and
  // takes its buffer size off the count once per texture. Slots are found by
  // image, so a texture name the image lost is still freed. An image with no
  // registered texture is left alone.
  static void releaseTexture(zv_Image* image);
  // Deletes every registered texture, resets the texture names of their
  // images and empties the registry; the count becomes 0.
  static void clearTextureMemory();
};

#endif
