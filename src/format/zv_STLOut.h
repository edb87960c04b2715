// zv_STLOut: writes one shape, a half-edge solid or an indexed face set, as an
// ASCII STL solid named "design": one facet per face (a face of more than
// three vertices is one facet holding all of them), numbers in "%e".
//
// A solid's facet normal is its loop's normal; where that is no unit vector
// because the loop's sums overflow (edges beyond about 1e77), the same sums
// over its ring moved and scaled to unit size. A face set's is
// (p1 - p0) x (p2 - p1) of the face's first three positions, normalised (a
// zero vector stays zero); its single-precision positions cannot overflow
// that. WriteSTLFile returns false without a source shape, when the file
// cannot be created or written, or for a solid loop with a broken ring
// (reported as ("zv_STLOut", "WriteSTLFile", 2, "Loop Vertex Error.")), of
// fewer than three vertices (3, "Loop Vertex Number Error.") or without a
// normal, nor one at unit size (1, "Loop Normal Error."), or for a face
// corner whose position is not finite (4, "Vertex Position Error."), which
// no reader would take; a failed write leaves any older file of the name as
// it was and no new one (zv_FileWriter.h).
#ifndef ZV_STLOUT_H
#define ZV_STLOUT_H

#include <string>

class zv_IndexFaceSet;
class zv_Solid;

class zv_STLOut {
public:
  explicit zv_STLOut(zv_Solid* solid);
  explicit zv_STLOut(zv_IndexFaceSet* set);
  virtual ~zv_STLOut();

  bool WriteSTLFile(const std::string& fileName);

private:
  zv_Solid* m_solid = nullptr;       // not owned
  zv_IndexFaceSet* m_set = nullptr;  // not owned
};

#endif
