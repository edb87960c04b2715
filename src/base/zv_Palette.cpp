/*
 * Holds a growable list of materials beside a colour id that is stored without being checked
 * against the list. Lookups answer with a pointer in every case, falling back to the shared
 * default material, so callers need no null test.
 */
#include "base/zv_Palette.h"

#include "base/zv_ErrorQueue.h"

const zv_Material zv_PaletteDefaultMaterial;

zv_Palette::zv_Palette() : zv_BaseObject(ZV_OBJ_PALETTE) {}

zv_Palette::~zv_Palette() = default;

const zv_Material* zv_Palette::getMaterial(int index) const {
  if (index < 0 || index >= getSize()) return &zv_PaletteDefaultMaterial;
  // Points into the vector, so it lasts only until the entries are reallocated or removed.
  return &m_materials[static_cast<size_t>(index)];
}

void zv_Palette::pushPalette(const zv_Material& material) { m_materials.push_back(material); }

void zv_Palette::setPalette(const zv_Material& material, int index) {
  if (index < 0) return;
  const size_t i = static_cast<size_t>(index);
  if (i < m_materials.size()) {
    m_materials[i] = material;
    return;
  }
  // With 2 entries and index 4, the resize adds defaults at 2 and 3, and the push lands at 4.
  m_materials.resize(i);
  m_materials.push_back(material);
}

void zv_Palette::resizePalette(int count) {
  if (count < 0) return;
  m_materials.resize(static_cast<size_t>(count));
}

void zv_Palette::clearMaterial() {
  m_materials.clear();
  m_colorID = -1;
}

void zv_Palette::Print(int indent, const std::string& tag) const {
  const std::string prefix(indent > 0 ? static_cast<size_t>(indent) : 0, '\t');
  zv_ReportMessage(prefix +
                   (tag.empty() ? std::string("MatAdmin {") : "MatAdmin[" + tag + "] = {"));
  zv_ReportMessage(prefix + zv_StrPrintf("\tthisColorID = %d;", m_colorID));
  // Entries go one tab deeper than the palette's own brace and are tagged PAL0, PAL1 and so on.
  for (size_t i = 0; i < m_materials.size(); ++i)
    m_materials[i].Print(indent + 1, zv_StrPrintf("PAL%d", static_cast<int>(i)));
  zv_ReportMessage(prefix + "\tColID = {");
  zv_ReportMessage(prefix + "\t}");
  zv_ReportMessage(prefix + "}");
}
