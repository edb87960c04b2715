// zvut_SpriteModel: a model that shows an image pixel for pixel. Its shape is
// a rectangle texture, and it hangs under an inner model that
// placeUnderCamera attaches to a scene's camera, just beyond the near plane,
// scaled so that one unit there covers one pixel of the view. Add the sprite
// to the scene's overlay list (drawn last, without depth test), then place it
// in pixels from the centre of the view with the ordinary placement calls:
// glMoveTo(x, y, 0) puts its origin x pixels right of and y pixels above the
// centre. The material is emission only, so the image shows its own colours
// with lighting on.
//
// The placement is not kept up to date: after the view is resized or the
// projection changes, call placeUnderCamera again.
//
// Failures: readPNG of a file that cannot be read returns false and leaves
// the size as it was; placeUnderCamera without a view, a scene or a camera
// changes nothing. A view 0 pixels high or wide counts as 1 pixel.
#ifndef ZVUT_SPRITEMODEL_H
#define ZVUT_SPRITEMODEL_H

#include <string>

#include "base/zv_Material.h"
#include "scene/zv_Model.h"
#include "image/zv_Texture.h"

class zv_DisplayLink;
class zv_Window;

class zvut_SpriteModel : public zv_Model {
public:
  // The distance in front of the camera is the near plane's plus this.
  static constexpr double kNearOffset = 1.0;

  // The texture (no image yet) as the shape, modulating, linearly filtered;
  // the emission-only material; the sprite a child of the inner model.
  zvut_SpriteModel();
  ~zvut_SpriteModel() override;

  // Loads the PNG file into the texture and sizes the sprite to the image.
  bool readPNG(const std::string& fileName);
  // The rectangle's size in units (pixels once placed); a negative width or
  // height takes the image's (0 without an image).
  void setSpriteSize(double width, double height);
  // Attaches the inner model to the scene's camera at near + 1 in front of
  // it, facing it, scaled to the view's pixels by the scene's projection
  // (perspective, frustum or ortho; any other mode only attaches).
  void placeUnderCamera(zv_Window* view, zv_DisplayLink* scene);

  zv_RectTexture texture;  // the sprite's shape
  zv_Material material;    // as given to the model
  zv_Model innerModel;     // the sprite's parent, under the camera
};

#endif
