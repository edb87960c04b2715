// The texture shapes: drawable shapes that show an image. zv_Texture holds
// the image to show, the way it combines with the lighting colour, the
// filtering and a palette of its own; zv_RectTexture is an upright rectangle
// centred on the model's origin, zv_TriTexture a single triangle. The shapes
// only store data: the texture drawer uploads the image, stores its GL name
// in the image and clears the image's update flag.
//
// Failures: a setter that meets a bad id or a texture coordinate outside
// [-1e-8, 1.00000001] reports ("<class>", "<operation>", code, message) and
// keeps its previous values; a getter with a bad id reports and returns
// zeros. Image operations on a texture without an image do nothing and
// answer null, 0 or false.
#ifndef ZV_TEXTURE_H
#define ZV_TEXTURE_H

#include <cstddef>
#include <string>
#include <utility>

#include "base/zv_Color.h"
#include "image/zv_Image.h"
#include "base/zv_Palette.h"
#include "base/zv_Shape.h"
#include "math/zv_Vector.h"

// A texture coordinate. Two packed floats, so that an array of them is a
// GL texture-coordinate array.
class zv_UVCoord {
public:
  zv_UVCoord(double s = 0, double t = 0) : s(static_cast<float>(s)), t(static_cast<float>(t)) {}
  void set(double ns, double nt) {
    s = static_cast<float>(ns);
    t = static_cast<float>(nt);
  }

  float s;
  float t;
};

static_assert(sizeof(zv_UVCoord) == 2 * sizeof(float), "texture-coordinate arrays need packed floats");

// Equal when the squared differences, each taken in float, add up to less
// than 1e-12.
bool operator==(const zv_UVCoord& a, const zv_UVCoord& b);
bool operator!=(const zv_UVCoord& a, const zv_UVCoord& b);

// How the image combines with the lighting colour; any other value modulates.
enum zv_TextureMode {
  ZV_TEXTURE_MODULATE = 0,
  ZV_TEXTURE_REPLACE = 1,
  ZV_TEXTURE_DECAL = 2,
};

// Filtering of the drawn image.
enum zv_RenderQuality {
  ZV_RENDER_NEAREST = 0,
  ZV_RENDER_LINEAR = 1,
};

// The image shown is either the texture's own embedded image, which every
// load fills, or an image the caller owns and links with setImage; that one
// must outlive the texture or be unlinked first. The texture never owns an
// image through its image pointer.
class zv_Texture : public zv_Shape {
public:
  // Object type 24, an empty embedded image, the reset below, then the given
  // image (null for none) linked.
  explicit zv_Texture(zv_Image* image = nullptr);
  // Unlinks the image (a linked one is not touched); the embedded image
  // gives its GL texture back as it goes.
  ~zv_Texture() override;
  // The image pointer and the palette reference point into the object.
  zv_Texture(const zv_Texture&) = delete;
  zv_Texture& operator=(const zv_Texture&) = delete;

  // Resets the shape: each concrete class does exactly what clearTexture does
  // and then empties its own geometry where it says so.
  virtual void init() = 0;
  // Unlinks the image, clears the attributes and the palette's materials,
  // texture mode 0, render quality 0, material mode 2 (drawn with the
  // model's effective material). The embedded image keeps its pixels.
  void clearTexture();

  // ---- image ----
  void setImage(zv_Image* image) { m_image = image; }  // null unlinks
  zv_Image* getImage() const { return m_image; }
  void useOwnImage() { m_image = &m_ownImage; }
  bool usesOwnImage() const { return m_image == &m_ownImage; }
  // Make the embedded image current, then load into it; the load's result.
  // A failed load leaves the embedded image current, as the load left it.
  bool loadBMPFile(const std::string& name);
  bool loadPNGFile(const std::string& name);
  bool loadJPEGFile(const std::string& name);
  // The forms without a size trust the block to hold the whole file; the
  // sized forms never read past size bytes.
  bool loadBMPMemory(const unsigned char* data);
  bool loadBMPMemory(const unsigned char* data, std::size_t size);
  bool loadPNGMemory(const unsigned char* data);
  bool loadPNGMemory(const unsigned char* data, std::size_t size);

  // The current image's store, size and buffer size; null without an image.
  unsigned char* getImageBuffer() const;
  const zv_ImageSize* getImageSize() const;
  const zv_ImageSize* getBufferSize() const;
  // The current image's update flag (false without an image) and setUpdate.
  bool getImageUpdate() const;
  void setImageUpdate(bool on);
  // The current image's GL texture name (0 without an image).
  int getTextureID() const;
  void setTextureID(int id);
  // For a non-null image: update flag off, rectangle zeros, texture name 0.
  static void resetImageTexture(zv_Image* image);
  // The current image's fillColor.
  void fillImage(const zv_Color& color);
  void fillImage(int r, int g, int b, int a);

  // Stored unchanged; see zv_TextureMode and zv_RenderQuality. The default,
  // ZV_TEXTURE_MODULATE, multiplies the image by the lit colour of the
  // model's material, so the image's own colours show only under a white
  // lit colour: with the default material (ambient 0.3 grey, diffuse black)
  // under a light of ambient and diffuse 1 (the application's), an image
  // pixel (40, 200, 80) shows as (15, 73, 29). ZV_TEXTURE_REPLACE shows the
  // image's colours as they are.
  void setTextureMode(int mode) { m_textureMode = mode; }
  int getTextureMode() const { return m_textureMode; }
  void setRenderQuality(int quality) { m_renderQuality = quality; }
  int getRenderQuality() const { return m_renderQuality; }

protected:
  // True when v lies in the tolerant range of texture coordinates,
  // [-1e-8, 1.00000001]; false for NaN.
  static bool isCoordInRange(double v) { return v >= -1e-8 && v <= 1.00000001; }

private:
  zv_Image* m_image = nullptr;
  zv_Image m_ownImage;
  int m_textureMode = ZV_TEXTURE_MODULATE;
  int m_renderQuality = ZV_RENDER_NEAREST;
  zv_Palette m_palette;
};

// An upright w x h rectangle in the model's XY plane, centred on its origin.
// Its first corner shows the start coordinate, the opposite one the end
// coordinate; in repeat mode the image is tiled repeat s x repeat t times
// instead. Reset keeps the size, repeat settings and coordinates.
class zv_RectTexture : public zv_Texture {
public:
  // Object type 25; size 2 x 2, repeat off with (1, 1), coordinates (0, 0)
  // to (1, 1).
  explicit zv_RectTexture(zv_Image* image = nullptr);
  ~zv_RectTexture() override;

  void init() override { clearTexture(); }

  // False, storing nothing and reporting nothing, when w or h is below -1e-8.
  bool setTextureSize(double w, double h);
  std::pair<float, float> getTextureSize() const { return {m_width, m_height}; }
  void setRepeatMode(bool on) { m_repeatMode = on; }
  bool getRepeatMode() const { return m_repeatMode; }
  // Unchecked.
  void setRepeatParam(double s, double t);
  std::pair<float, float> getRepeatParam() const { return {m_repeatS, m_repeatT}; }

  // Start (sx, sy) and end (ex, ey) when all four lie in range; otherwise
  // nothing is stored and ("zv_RectTexture", "setTextureCoord", 1,
  // "Texture Coord Error.") is reported (code 2 for the zv_UVCoord form).
  void setTextureCoord(double sx, double sy, double ex, double ey);
  void setTextureCoord(const zv_UVCoord& start, const zv_UVCoord& end);
  // 0 the start, 1 the end; any other id reports ("zv_RectTexture",
  // "getTextureCoord", 1, "ID Error") and answers (0, 0).
  zv_UVCoord getTextureCoord(int id) const;

private:
  float m_width = 2;
  float m_height = 2;
  bool m_repeatMode = false;
  float m_repeatS = 1;
  float m_repeatT = 1;
  zv_UVCoord m_start{0, 0};
  zv_UVCoord m_end{1, 1};
};

// One triangle: three positions and three texture coordinates, all zero at
// first. Corner ids are 0, 1 and 2; every other id is refused. Reset keeps
// the positions and coordinates.
class zv_TriTexture : public zv_Texture {
public:
  explicit zv_TriTexture(zv_Image* image = nullptr);  // object type 26
  ~zv_TriTexture() override;

  void init() override { clearTexture(); }

  // Reports, class "zv_TriTexture", all returning false with nothing stored:
  //   setVertexPos     bad id: 1 (xyz form) or 2 (vector form), "ID Error."
  //   setTextureCoord  bad id: 1 "ID Error.", bad value: 2 "Texture Coord
  //                    Error."; the zv_UVCoord form 3 and 4.
  bool setVertexPos(int id, double x, double y, double z);
  bool setVertexPos(int id, const zv_Vector& position);
  bool setTextureCoord(int id, double s, double t);
  bool setTextureCoord(int id, const zv_UVCoord& uv);
  // A bad id reports (<operation>, 1, "ID Error.") and answers zeros.
  zv_Vector getVertexPos(int id) const;
  zv_UVCoord getTextureCoord(int id) const;

  // The three positions and the three coordinates, for the drawer.
  const zv_Vector* getVertexPositions() const { return m_positions; }
  const zv_UVCoord* getTextureCoords() const { return m_coords; }

private:
  static bool isCorner(int id) { return id >= 0 && id <= 2; }

  zv_Vector m_positions[3];
  zv_UVCoord m_coords[3];
};

#endif
