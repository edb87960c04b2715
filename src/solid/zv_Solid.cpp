#include "solid/zv_Solid.h"

zv_Solid::zv_Solid() {
  // The Euler layer's own SetDataBase also empties the draw lists and the
  // history, which are empty still.
  SetDataBase(&m_store);
  setObjectType(ZV_OBJ_SOLID);
  setPaletteData(&m_palette);
}

zv_Solid::~zv_Solid() {
  SetDataBase(nullptr);
}

void zv_Solid::allClear(bool materialFlag) {
  zv_SolidBase::allClear();
  clearAttribute();
  if (materialFlag) clearMaterial();
}

bool zv_Solid::isEmpty() const { return getVertexNum() <= 0; }

void zv_Solid::cloneShape(const zv_Solid* source) {
  if (!source || source == this) return;
  // A copied slot keeps whatever the copy does not carry (tessellation,
  // curve, width, size, flags); fresh objects carry nothing of the old shape.
  m_store.allClear();
  m_store.cloneData(source->m_store);
  clearCache();
  clearHistory();
}

bool zv_Solid::compareShape(const zv_Solid* other) const {
  return other && m_store.compare(other->m_store);
}

bool zv_Solid::checkDB() const { return m_store.checkAll(); }

void zv_Solid::printPalette(const std::string& tag) const { m_palette.Print(0, tag); }
