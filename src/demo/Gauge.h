// Gauge: the demo's bar gauge, a screen-fixed sprite drawn from "gauge.png".
// The image holds eight horizontal bands of equal height, band 0 at the top;
// the gauge shows a 32-pixel-high strip of band 3 as its background, as wide
// as the image, and over it a bar of one of bands 0 to 2 that grows to the
// right from the sprite's origin, one pixel per unit of value.
//
// The sprite's shape is a mesh texture of four triangles (two for the
// background, two for the bar) that shows the sprite texture's image. Add
// the sprite to a scene's overlay list after placing it under the camera.
//
// Failures: without a readable "gauge.png" the image is 0 pixels wide and
// setValue changes nothing. A value above the image's width or below 0
// moves the bar's end but keeps its previous texture coordinates (the mesh
// texture reports them).
#ifndef GAUGE_H
#define GAUGE_H

#include "image/zv_MeshTexture.h"
#include "app/zvut_SpriteModel.h"

class Gauge {
public:
  static constexpr int kHeight = 32;    // pixels
  static constexpr int kBandCount = 8;  // horizontal bands of the image
  static constexpr int kBackgroundBand = 3;

  // Reads "gauge.png" from the current folder, then shows a full bar of
  // band 0.
  Gauge();
  virtual ~Gauge();
  Gauge(const Gauge&) = delete;
  Gauge& operator=(const Gauge&) = delete;

  // Triangles 0 and 1: the background strip over the full width.
  void makeBackground();
  // Triangles 2 and 3: a bar of the given band, value pixels long.
  void setValue(int band, double value);

  zvut_SpriteModel sprite;
  zv_MeshTexture meshTexture;
  double fullWidth = 0;  // the image's width in pixels
  double value = 0;      // the bar's length in pixels
};

#endif
