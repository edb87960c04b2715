// zv_Palette: the ordered materials of a shape and the id of the one used
// when the whole shape has a single material.
#ifndef ZV_PALETTE_H
#define ZV_PALETTE_H

#include <string>
#include <vector>

#include "base/zv_BaseObject.h"
#include "base/zv_Material.h"

// What a palette answers for an index it does not hold. Never changed.
extern const zv_Material zv_PaletteDefaultMaterial;

class zv_Palette : public zv_BaseObject {
public:
  zv_Palette();  // empty, colour id -1
  virtual ~zv_Palette();

  // Any value is accepted.
  void setColorID(int id) { m_colorID = id; }
  int getColorID() const { return m_colorID; }

  int getSize() const { return static_cast<int>(m_materials.size()); }
  // Material index, or zv_PaletteDefaultMaterial when the index is outside
  // [0, size).
  const zv_Material* getMaterial(int index) const;
  // The entries, for callers that read or fill them directly.
  std::vector<zv_Material>* getMaterialVector() { return &m_materials; }
  const std::vector<zv_Material>* getMaterialVector() const { return &m_materials; }

  void pushPalette(const zv_Material& material);
  // Replaces entry index, or appends default materials up to index and then
  // the material; a negative index changes nothing.
  void setPalette(const zv_Material& material, int index);
  // Truncates to count entries or appends default materials up to count; a
  // negative count changes nothing.
  void resizePalette(int count);
  // Removes every material; the colour id becomes -1.
  void clearMaterial();

  // Writes the palette as plain report messages, each line prefixed with
  // indent tabs; the tag, when not empty, names the block.
  void Print(int indent, const std::string& tag) const;

private:
  int m_colorID = -1;
  std::vector<zv_Material> m_materials;
};

#endif
