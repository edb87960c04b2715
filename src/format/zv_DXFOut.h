// zv_DXFOut: writes one shape, a half-edge solid or an indexed face set, as a
// DXF file holding only an entities section: one 3DFACE on layer "layer1"
// per face, coordinates in "%f". A triangle gets a fourth corner repeating
// its third unless the triangle flag is set; a quad has its four corners.
//
// WriteDXFFile returns false without a source shape, when the file cannot be
// created or written, for a solid loop that is neither a triangle nor a quad,
// its ring broken included (reported as ("zv_DXFOut", "WriteDXFFile", 1,
// "Loop Vertex Number Error.")), and for a shape without any face, which no
// DXF reader would take for a mesh (reported as ("zv_DXFOut",
// "WriteDXFFile", 2, "No Face Error.")), and for a face corner whose
// position is not finite (3, "Vertex Position Error."); a failed write
// leaves any older file of the name as it was and no new one
// (zv_FileWriter.h).
#ifndef ZV_DXFOUT_H
#define ZV_DXFOUT_H

#include <string>

class zv_IndexFaceSet;
class zv_Solid;

class zv_DXFOut {
public:
  explicit zv_DXFOut(zv_Solid* solid);
  explicit zv_DXFOut(zv_IndexFaceSet* set);
  virtual ~zv_DXFOut();

  bool WriteDXFFile(const std::string& fileName, bool triangle);

private:
  zv_Solid* m_solid = nullptr;       // not owned
  zv_IndexFaceSet* m_set = nullptr;  // not owned
};

#endif
