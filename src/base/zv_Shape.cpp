/*
 * Forwards material calls to the palette that the shape points at. Each call first fetches the
 * pointer through palette(), which reports a missing one under the caller's operation name.
 * Setters switch the material mode only after the palette call, so without a palette the mode
 * stays too.
 */
#include "base/zv_Shape.h"

#include "base/zv_ErrorQueue.h"

zv_Shape::zv_Shape(int objectType) : zv_BaseObject(objectType) {}

// m_palette is not listed, so it starts null and the copy reports errors until setPaletteData is
// called on it.
zv_Shape::zv_Shape(const zv_Shape& other)
    : zv_Attribute(other), zv_BaseObject(other), m_materialMode(other.m_materialMode) {}

zv_Shape& zv_Shape::operator=(const zv_Shape& other) {
  zv_Attribute::operator=(other);
  zv_BaseObject::operator=(other);
  m_materialMode = other.m_materialMode;
  return *this;
}

zv_Shape::~zv_Shape() = default;

zv_Palette* zv_Shape::palette(const char* operation) const {
  if (!m_palette) zv_ReportError("zv_Shape", operation, 1, "Palette Error.");
  return m_palette;
}

void zv_Shape::setColorID(int id) {
  zv_Palette* p = palette("setColorID");
  if (!p) return;
  p->setColorID(id);
  m_materialMode = ZV_SHAPE_MATERIAL_ONE;
}

void zv_Shape::pushPalette(const zv_Material& material) {
  zv_Palette* p = palette("pushPalette");
  if (!p) return;
  p->pushPalette(material);
  m_materialMode = ZV_SHAPE_MATERIAL_ELEMENT;
}

void zv_Shape::setPalette(const zv_Material& material, int id) {
  zv_Palette* p = palette("setPalette");
  if (!p) return;
  p->setPalette(material, id);
  m_materialMode = ZV_SHAPE_MATERIAL_ELEMENT;
}

void zv_Shape::clearMaterial() {
  // A shape in mode 2 stays in it with an empty palette, where getMaterial answers the default
  // material.
  if (zv_Palette* p = palette("clearMaterial")) p->clearMaterial();
}

int zv_Shape::getColorID() const {
  const zv_Palette* p = palette("getColorID");
  return p ? p->getColorID() : -1;
}

int zv_Shape::getPaletteSize() const {
  const zv_Palette* p = palette("getPaletteSize");
  return p ? p->getSize() : 0;
}

const zv_Material* zv_Shape::getMaterial(int id) const {
  const zv_Palette* p = palette("getMaterial");
  return p ? p->getMaterial(id) : &zv_PaletteDefaultMaterial;
}

std::vector<zv_Material>* zv_Shape::getMaterialVector() {
  zv_Palette* p = palette("getMaterialVector");
  // Entries added through this pointer bypass pushPalette, so the material mode does not change
  // with them.
  return p ? p->getMaterialVector() : nullptr;
}
