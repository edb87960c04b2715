// zv_VRMLOut: writes one shape, a half-edge solid or an indexed face set, as
// a VRML 2.0 world: a directional light, a viewer setting and one indexed
// face set, optionally animated by a coordinate interpolator driven by a time
// sensor.
//
// Solids are written with their live vertices in id order (numbered from 0)
// and one face per loop in id order, each from the loop's own half around
// its ring; face sets with their vertices and faces as stored. Numbers use
// "%f". The file operations return false without a source shape, when the
// file cannot be created or written, for a solid loop whose ring is broken
// (reported as ("zv_VRMLOut", "WriteVRMLFile", 1, "Loop Vertex Error.")),
// for a solid loop of fewer than three vertices (reported as ("zv_VRMLOut",
// "WriteVRMLFile", 3, "Loop Vertex Number Error.")), for a point that is not
// finite (4, "Vertex Position Error."), for a material with a colour or
// shininess that is not (5, "Material Value Error."), and, in the animated
// form, for key positions that are not the shape's points once per key
// time (reported as ("zv_VRMLOut", "WriteVRMLFile", 2, "Key Position Count
// Error.")) or a key time or position that is not finite (6, "Key Value
// Error."), and then leave any older file of the name as it was and no new
// one (zv_FileWriter.h).
#ifndef ZV_VRMLOUT_H
#define ZV_VRMLOUT_H

#include <string>
#include <vector>

#include "base/zv_Material.h"
#include "math/zv_Vector.h"

class zv_FileWriter;
class zv_IndexFaceSet;
class zv_Solid;

class zv_VRMLOut {
public:
  explicit zv_VRMLOut(zv_Solid* solid);
  explicit zv_VRMLOut(zv_IndexFaceSet* set);
  virtual ~zv_VRMLOut();

  // The static world; material may be null (no appearance). With the
  // triangle flag a solid's quads are written as two triangles each.
  bool WriteVRMLFile(const std::string& fileName, const zv_Material* material, bool triangle);
  // The animated world: with both key lists given, a coordinate interpolator
  // with keyTimes as its keys and keyPositions (all points of the first key,
  // then those of the next, so key times x points of them) as its values;
  // always a time sensor and the two routes.
  bool WriteVRMLFile(const std::string& fileName, const std::vector<double>* keyTimes,
                     const std::vector<zv_Vector>* keyPositions, const zv_Material* material,
                     bool triangle);

private:
  bool write(const std::string& fileName, const std::vector<double>* keyTimes,
             const std::vector<zv_Vector>* keyPositions, const zv_Material* material,
             bool triangle, bool animated);
  bool writeSolidGeometry(zv_FileWriter* out, bool triangle);
  void writeSetGeometry(zv_FileWriter* out);

  zv_Solid* m_solid = nullptr;         // not owned
  zv_IndexFaceSet* m_set = nullptr;    // not owned
};

#endif
