/*
 * Shows a PNG image as a flat sprite that can be placed in front of the camera and measured in
 * view pixels. The sprite hangs on innerModel, which placeUnderCamera attaches to the camera,
 * moves to a distance d in front of it and scales so that one unit covers one pixel there. The
 * scale comes from the view size and projection at the time of the call, so a change to either
 * needs another call.
 */
#include "app/zvut_SpriteModel.h"

#include <cmath>

#include "scene/zv_DisplayLink.h"
#include "scene/zv_ProjectBase.h"
#include "window/zv_Window.h"

zvut_SpriteModel::zvut_SpriteModel() {
  attachParent(&innerModel, false);
  texture.setTextureMode(ZV_TEXTURE_MODULATE);
  texture.setRenderQuality(ZV_RENDER_LINEAR);
  setShape(&texture);
  // Lit, only the emission remains: white, so the texture's colours pass
  // through the modulation unchanged.
  material.setAmbient(0.0, 0.0, 0.0);
  material.setDiffuse(0.0, 0.0, 0.0);
  material.setEmission(1.0, 1.0, 1.0);
  material.setAlpha(1.0);
  setMaterial(material);
}

zvut_SpriteModel::~zvut_SpriteModel() = default;

bool zvut_SpriteModel::readPNG(const std::string& fileName) {
  if (!texture.loadPNGFile(fileName)) return false;
  // Must follow the load, because negative sizes are replaced by the loaded image's own width and
  // height.
  setSpriteSize(-1, -1);
  return true;
}

void zvut_SpriteModel::setSpriteSize(double width, double height) {
  const zv_ImageSize* size = texture.getImageSize();
  if (width < 0) width = size ? size->w : 0;
  if (height < 0) height = size ? size->h : 0;
  texture.setTextureSize(width, height);
}

void zvut_SpriteModel::placeUnderCamera(zv_Window* view, zv_DisplayLink* scene) {
  if (!view || !scene || !scene->getCamera()) return;
  innerModel.attachParent(scene->getCamera(), false);

  // A view without height or width would make the scale infinite.
  const double w = view->w() > 0 ? view->w() : 1;
  const double h = view->h() > 0 ? view->h() : 1;
  const zv_ProjectBase* projection = scene->getProjection();
  switch (projection->getMode()) {
    case ZV_PROJECT_PERSPECTIVE: {
      const auto* p = static_cast<const zv_Perspective*>(projection);
      const double d = p->getNear() + kNearOffset;
      // The visible height at distance d is 2 * d * tan(fovy / 2), with fovy in radians; dividing
      // by h gives the units per pixel. With a tangent of 1, d = 12 and h = 480, this is 24 / 480
      // = 0.05, used for both directions.
      const double s = std::tan(p->getFovy() / 2) * d * 2 / h;
      innerModel.glMoveTo(0, 0, -d);
      innerModel.setScale(s, s, 1);
      break;
    }
    case ZV_PROJECT_ORTHO: {
      const auto* o = static_cast<const zv_Ortho*>(projection);
      const double d = o->getNear() + kNearOffset;
      innerModel.glMoveTo(0, 0, -d);
      // The visible extent does not depend on distance here, so d affects only the depth.
      innerModel.setScale((o->getRight() - o->getLeft()) / w, (o->getTop() - o->getBottom()) / h,
                          1);
      break;
    }
    case ZV_PROJECT_FRUSTUM: {
      // The frustum's window, scaled out from the near plane to distance d.
      const auto* f = static_cast<const zv_Frustum*>(projection);
      const double d = f->getNear() + kNearOffset;
      const double l = d * f->getLeft() / f->getNear();
      const double r = d * f->getRight() / f->getNear();
      const double b = d * f->getBottom() / f->getNear();
      const double t = d * f->getTop() / f->getNear();
      // An off-centre frustum needs its window's midpoint: with left -1, right 3 and d twice the
      // near distance, l is -2, r is 6 and the centre lies at 2.
      innerModel.glMoveTo((l + r) / 2, (b + t) / 2, -d);
      innerModel.setScale((r - l) / w, (t - b) / h, 1);
      break;
    }
    default:
      break;
  }
  innerModel.glAngle(0, 0, 0);
}
