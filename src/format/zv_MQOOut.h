// zv_MQOOut: writes one shape, a half-edge solid or an indexed face set, as a
// Metasequoia text document: the shape's palette as materials "mate0",
// "mate1", ... and one object "obj1" with "%.4f" vertices. Faces are written
// with their vertices reversed, so that the MQO reader, which reverses them
// again, reads back the winding they have in the shape. A solid loop of more
// than four vertices is written as the triangles of its tessellation.
//
// The whole document is built in memory before the file is touched.
// WriteMQOFile returns false without a source shape, for a solid without an
// element store, for a loop whose ring is broken (reported as ("zv_MQOOut",
// "WriteMQOFile", 1, "Loop Vertex Error.")), a loop of more than four
// vertices that cannot be tessellated (2, "Loop Tesselation Error."), a
// loop of fewer than three vertices (3, "Loop Vertex Number Error."), a
// vertex position that is not finite (4, "Vertex Position Error.") or a
// palette material with a value that is not (5, "Material Value Error."):
// "inf" or "nan" would make a document no reader takes; for a vertex whose
// line would be longer than the 510 characters, line feed included, that
// the MQO reader takes as one line (4, as above): its three coordinates
// longer than 505 characters together, as three of about 1e162 and more
// are; or when the file cannot be created or written. A failed write
// leaves any older file of the name as it was and no new one
// (zv_FileWriter.h).
#ifndef ZV_MQOOUT_H
#define ZV_MQOOUT_H

#include <string>

class zv_IndexFaceSet;
class zv_Palette;
class zv_Solid;

class zv_MQOOut {
public:
  zv_MQOOut();
  explicit zv_MQOOut(zv_Solid* solid);
  explicit zv_MQOOut(zv_IndexFaceSet* set);
  virtual ~zv_MQOOut();

  // Make one source current and clear the other.
  void SetSolid(zv_Solid* solid);
  void SetIFS(zv_IndexFaceSet* set);

  bool WriteMQOFile(const std::string& fileName);

private:
  void clearLines();
  // False for what cannot be written, reported (but for a solid without an
  // element store).
  bool makeMaterialLines(const zv_Palette* palette);
  bool makeSolidLines();
  bool makeSetLines();

  zv_Solid* m_solid = nullptr;       // not owned
  zv_IndexFaceSet* m_set = nullptr;  // not owned
  // The lines of each block, each ending in a line feed, and their counts.
  std::string m_materialLines;
  std::string m_vertexLines;
  std::string m_faceLines;
  int m_materialCount = 0;
  int m_vertexCount = 0;
  int m_faceCount = 0;
};

#endif
