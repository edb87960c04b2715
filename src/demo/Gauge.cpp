/*
 * Builds a bar gauge from four triangles in one mesh texture that shows the sprite's image. The
 * constructor loads the image, takes the full width from it, then lays the background and a full
 * bar of band 0. Later setValue calls rewrite only triangles 2 and 3, so the background is laid
 * once. The width must be known first, because both steps measure against it.
 */
#include "demo/Gauge.h"

namespace {

// The texture's t at the top of band k (band 0 at the image's top).
double bandTop(int band) { return 1.0 - band * (1.0 / Gauge::kBandCount); }

}  // namespace

Gauge::Gauge() {
  // A missing image leaves the width 0, which setValue then refuses.
  sprite.readPNG("gauge.png");
  meshTexture.setImage(sprite.texture.getImage());
  sprite.setShape(&meshTexture);
  const zv_ImageSize* size = sprite.texture.getImageSize();
  fullWidth = value = size ? size->w : 0;
  makeBackground();
  setValue(0, fullWidth);
}

Gauge::~Gauge() = default;

void Gauge::makeBackground() {
  const double w = fullWidth;
  const double h = kHeight;
  // t falls as the band number rises: band 3 runs from 0.625 at its top to 0.5 at its bottom.
  const double top = bandTop(kBackgroundBand);
  const double bottom = bandTop(kBackgroundBand + 1);
  meshTexture.setVertexPos(0, 0, 0, 0, 0);
  meshTexture.setTextureCoord(0, 0, 0, top);
  meshTexture.setVertexPos(0, 1, 0, -h, 0);
  meshTexture.setTextureCoord(0, 1, 0, bottom);
  meshTexture.setVertexPos(0, 2, w, -h, 0);
  meshTexture.setTextureCoord(0, 2, 1, bottom);
  meshTexture.setVertexPos(1, 0, 0, 0, 0);
  meshTexture.setTextureCoord(1, 0, 0, top);
  meshTexture.setVertexPos(1, 1, w, -h, 0);
  meshTexture.setTextureCoord(1, 1, 1, bottom);
  meshTexture.setVertexPos(1, 2, w, 0, 0);
  meshTexture.setTextureCoord(1, 2, 1, top);
}

void Gauge::setValue(int band, double v) {
  // Without an image there is no width to measure the bar against.
  if (!(fullWidth > 0)) return;
  value = v;
  const double h = kHeight;
  const double top = bandTop(band);
  const double bottom = bandTop(band + 1);
  // The bar uncovers its band rather than stretching it: with an image 512 wide, a value of 128
  // gives c = 0.25.
  const double c = v / fullWidth;
  meshTexture.setVertexPos(2, 0, 0, 0, 0);
  meshTexture.setTextureCoord(2, 0, 0, top);
  meshTexture.setVertexPos(2, 1, 0, -h, 0);
  meshTexture.setTextureCoord(2, 1, 0, bottom);
  meshTexture.setVertexPos(2, 2, v, -h, 0);
  meshTexture.setTextureCoord(2, 2, c, bottom);
  meshTexture.setVertexPos(3, 0, 0, 0, 0);
  meshTexture.setTextureCoord(3, 0, 0, top);
  meshTexture.setVertexPos(3, 1, v, -h, 0);
  meshTexture.setTextureCoord(3, 1, c, bottom);
  meshTexture.setVertexPos(3, 2, v, 0, 0);
  meshTexture.setTextureCoord(3, 2, c, top);
}
