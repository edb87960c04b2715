/*
 * Keeps the data of the texture shapes and forwards image work to whichever image is current. The
 * image pointer is the shared state: a load first aims it at the embedded image and then fills
 * that image, and later queries, flag changes and fills follow the pointer, or fall back to null,
 * 0, false or nothing when it is null. The rectangle and triangle constructors run the base
 * constructor first and then replace the object type it set. Their coordinate setters test
 * everything before storing, so a refused call leaves the old values whole.
 */
#include "image/zv_Texture.h"

#include "base/zv_ErrorQueue.h"

// ---- zv_UVCoord ----

bool operator==(const zv_UVCoord& a, const zv_UVCoord& b) {
  // Compares by distance, below 1e-6, so equality does not chain: with t equal, s values 0, 8e-7
  // and 1.6e-6 match their neighbours (6.4e-13), but the first and last differ (2.56e-12). Do not
  // use it where a strict equivalence is needed, such as for sorting or hashing.
  const float ds = a.s - b.s;
  const float dt = a.t - b.t;
  return static_cast<double>(ds) * ds + static_cast<double>(dt) * dt < 1e-12;
}

bool operator!=(const zv_UVCoord& a, const zv_UVCoord& b) { return !(a == b); }

// ---- zv_Texture ----

zv_Texture::zv_Texture(zv_Image* image) : zv_Shape(ZV_OBJ_SHAPE) {
  setObjectType(ZV_OBJ_TEXTURE);
  // Hands the base the address of a member, so the palette is tied to this object's place in
  // memory.
  setPaletteData(&m_palette);
  clearTexture();
  // Stored last because clearTexture() sets the pointer to null; linked any earlier, the caller's
  // image would be lost.
  m_image = image;
}

// The embedded image and the palette still exist here, since members are destroyed after this body
// has run.
zv_Texture::~zv_Texture() { clearTexture(); }

void zv_Texture::clearTexture() {
  m_image = nullptr;
  clearAttribute();
  m_palette.clearMaterial();
  m_textureMode = ZV_TEXTURE_MODULATE;
  setMaterialMode(ZV_SHAPE_MATERIAL_ELEMENT);
  m_renderQuality = ZV_RENDER_NEAREST;
}

bool zv_Texture::loadBMPFile(const std::string& name) {
  // Switching first means an image linked by the caller is unlinked and not overwritten, and it
  // stays unlinked even when the load fails. The other loaders follow the same order.
  useOwnImage();
  return m_ownImage.loadBMPFile(name);
}

bool zv_Texture::loadPNGFile(const std::string& name) {
  useOwnImage();
  return m_ownImage.loadPNGFile(name);
}

bool zv_Texture::loadJPEGFile(const std::string& name) {
  useOwnImage();
  return m_ownImage.loadJPEGFile(name);
}

bool zv_Texture::loadBMPMemory(const unsigned char* data) {
  useOwnImage();
  return m_ownImage.loadBMPMemory(data);
}

bool zv_Texture::loadBMPMemory(const unsigned char* data, std::size_t size) {
  useOwnImage();
  return m_ownImage.loadBMPMemory(data, size);
}

bool zv_Texture::loadPNGMemory(const unsigned char* data) {
  useOwnImage();
  return m_ownImage.loadPNGMemory(data);
}

bool zv_Texture::loadPNGMemory(const unsigned char* data, std::size_t size) {
  useOwnImage();
  return m_ownImage.loadPNGMemory(data, size);
}

unsigned char* zv_Texture::getImageBuffer() const {
  return m_image ? m_image->getBufPointer() : nullptr;
}

const zv_ImageSize* zv_Texture::getImageSize() const {
  return m_image ? m_image->getImageSize() : nullptr;
}

const zv_ImageSize* zv_Texture::getBufferSize() const {
  return m_image ? m_image->getBufferSize() : nullptr;
}

bool zv_Texture::getImageUpdate() const { return m_image && m_image->getUpdate(); }

void zv_Texture::setImageUpdate(bool on) {
  if (m_image) m_image->setUpdate(on);
}

int zv_Texture::getTextureID() const { return m_image ? m_image->getTextureID() : 0; }

void zv_Texture::setTextureID(int id) {
  if (m_image) m_image->setTextureID(id);
}

// Works on the image passed in, not on the current one, so the texture's own link plays no part.
void zv_Texture::resetImageTexture(zv_Image* image) {
  if (!image) return;
  image->clearUpdate();
  image->setTextureID(0);
}

void zv_Texture::fillImage(const zv_Color& color) {
  if (m_image) m_image->fillColor(color);
}

void zv_Texture::fillImage(int r, int g, int b, int a) {
  if (m_image) m_image->fillColor(r, g, b, a);
}

// ---- zv_RectTexture ----

zv_RectTexture::zv_RectTexture(zv_Image* image) : zv_Texture(image) {
  setObjectType(ZV_OBJ_RECTTEXTURE);
}

zv_RectTexture::~zv_RectTexture() = default;

bool zv_RectTexture::setTextureSize(double w, double h) {
  // The small tolerance lets rounding residue through: -5e-9 is accepted and stored as it is, not
  // raised to 0.
  if (w < -1e-8 || h < -1e-8) return false;
  m_width = static_cast<float>(w);
  m_height = static_cast<float>(h);
  return true;
}

void zv_RectTexture::setRepeatParam(double s, double t) {
  m_repeatS = static_cast<float>(s);
  m_repeatT = static_cast<float>(t);
}

void zv_RectTexture::setTextureCoord(double sx, double sy, double ex, double ey) {
  // All four values are tested before either corner is written, so a bad end coordinate cannot
  // leave a new start paired with the old end.
  if (!isCoordInRange(sx) || !isCoordInRange(sy) || !isCoordInRange(ex) || !isCoordInRange(ey)) {
    zv_ReportError("zv_RectTexture", "setTextureCoord", 1, "Texture Coord Error.");
    return;
  }
  m_start.set(sx, sy);
  m_end.set(ex, ey);
}

void zv_RectTexture::setTextureCoord(const zv_UVCoord& start, const zv_UVCoord& end) {
  // These values are floats already, and the next float above 1 is about 1.00000012, so 1 is in
  // effect the upper limit here. The double form also takes 1.000000005, which becomes 1 when
  // stored.
  if (!isCoordInRange(start.s) || !isCoordInRange(start.t) || !isCoordInRange(end.s) ||
      !isCoordInRange(end.t)) {
    zv_ReportError("zv_RectTexture", "setTextureCoord", 2, "Texture Coord Error.");
    return;
  }
  m_start = start;
  m_end = end;
}

zv_UVCoord zv_RectTexture::getTextureCoord(int id) const {
  if (id == 0) return m_start;
  if (id == 1) return m_end;
  zv_ReportError("zv_RectTexture", "getTextureCoord", 1, "ID Error");
  return zv_UVCoord(0, 0);
}

// ---- zv_TriTexture ----

zv_TriTexture::zv_TriTexture(zv_Image* image) : zv_Texture(image) {
  setObjectType(ZV_OBJ_TRITEXTURE);
}

zv_TriTexture::~zv_TriTexture() = default;

bool zv_TriTexture::setVertexPos(int id, double x, double y, double z) {
  // The id indexes a three-element array directly, so this test has to come before the access.
  if (!isCorner(id)) {
    zv_ReportError("zv_TriTexture", "setVertexPos", 1, "ID Error.");
    return false;
  }
  m_positions[id].set(x, y, z);
  return true;
}

bool zv_TriTexture::setVertexPos(int id, const zv_Vector& position) {
  if (!isCorner(id)) {
    zv_ReportError("zv_TriTexture", "setVertexPos", 2, "ID Error.");
    return false;
  }
  m_positions[id] = position;
  return true;
}

bool zv_TriTexture::setTextureCoord(int id, double s, double t) {
  if (!isCorner(id)) {
    zv_ReportError("zv_TriTexture", "setTextureCoord", 1, "ID Error.");
    return false;
  }
  // Reached only with a good corner id, so a call wrong in both respects reports the id alone.
  if (!isCoordInRange(s) || !isCoordInRange(t)) {
    zv_ReportError("zv_TriTexture", "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  m_coords[id].set(s, t);
  return true;
}

bool zv_TriTexture::setTextureCoord(int id, const zv_UVCoord& uv) {
  if (!isCorner(id)) {
    zv_ReportError("zv_TriTexture", "setTextureCoord", 3, "ID Error.");
    return false;
  }
  if (!isCoordInRange(uv.s) || !isCoordInRange(uv.t)) {
    zv_ReportError("zv_TriTexture", "setTextureCoord", 4, "Texture Coord Error.");
    return false;
  }
  m_coords[id] = uv;
  return true;
}

zv_Vector zv_TriTexture::getVertexPos(int id) const {
  if (!isCorner(id)) {
    zv_ReportError("zv_TriTexture", "getVertexPos", 1, "ID Error.");
    return zv_Vector(0, 0, 0);
  }
  return m_positions[id];
}

zv_UVCoord zv_TriTexture::getTextureCoord(int id) const {
  if (!isCorner(id)) {
    zv_ReportError("zv_TriTexture", "getTextureCoord", 1, "ID Error.");
    return zv_UVCoord(0, 0);
  }
  return m_coords[id];
}
