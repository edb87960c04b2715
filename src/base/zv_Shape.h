// zv_Shape: the base of everything a model can draw: user attributes, an
// object type, the shape's palette (not owned) and its material mode.
#ifndef ZV_SHAPE_H
#define ZV_SHAPE_H

#include <vector>

#include "base/zv_Attribute.h"
#include "base/zv_BaseObject.h"
#include "base/zv_Palette.h"

// Material modes of a shape.
enum zv_ShapeMaterialMode {
  ZV_SHAPE_MATERIAL_NONE = 0,     // no shape material
  ZV_SHAPE_MATERIAL_ONE = 1,      // one palette material for the whole shape
  ZV_SHAPE_MATERIAL_ELEMENT = 2,  // each element its own material mode and id
};

// A concrete shape embeds its palette and points the base at it in its
// constructor. Until then the palette operations report
// ("zv_Shape", <operation>, 1, "Palette Error.") and change nothing; the
// queries answer -1, 0, zv_PaletteDefaultMaterial or null.
class zv_Shape : public zv_Attribute, public zv_BaseObject {
public:
  explicit zv_Shape(int objectType);
  // A copy takes the attributes, object type and material mode but no
  // palette: the palette belongs to the source, and the copying class points
  // the copy at its own. Assignment keeps the target's palette.
  zv_Shape(const zv_Shape& other);
  zv_Shape& operator=(const zv_Shape& other);
  virtual ~zv_Shape();

  void setPaletteData(zv_Palette* palette) { m_palette = palette; }
  zv_Palette* getPaletteData() const { return m_palette; }

  void setMaterialMode(unsigned char mode) { m_materialMode = mode; }
  unsigned char getMaterialMode() const { return m_materialMode; }

  // The palette's colour id, then material mode 1.
  void setColorID(int id);
  // Appends to the palette, then material mode 2.
  void pushPalette(const zv_Material& material);
  // The palette's setPalette, then material mode 2 (also for a negative id).
  void setPalette(const zv_Material& material, int id);
  // Empties the palette; the material mode stays.
  void clearMaterial();

  int getColorID() const;
  int getPaletteSize() const;
  const zv_Material* getMaterial(int id) const;
  std::vector<zv_Material>* getMaterialVector();

private:
  // The palette, or null after reporting that there is none.
  zv_Palette* palette(const char* operation) const;

  zv_Palette* m_palette = nullptr;
  unsigned char m_materialMode = ZV_SHAPE_MATERIAL_NONE;
};

#endif
