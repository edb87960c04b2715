// zv_ParserData: the face of a shape that model files are read into and
// written from. A reader holds one of these, calls Init once and then hands
// over its whole mesh in one MakeMesh call; it never learns which kind of
// shape it fills. The face set (zv_IndexFaceSet) has this as its primary
// base; the solid carries it as its second base and converts the pointer back
// in every slot.
//
// The slots below stay in this order: the file operations of both shape
// classes are written against it.
#ifndef ZV_PARSERDATA_H
#define ZV_PARSERDATA_H

#include <string>
#include <vector>

#include "base/zv_Material.h"
#include "base/zv_Shape.h"
#include "math/zv_Vector.h"

class zv_ParserData : public zv_Shape {
public:
  // A zv_Shape of type ZV_OBJ_SHAPE; the implementing class sets its own type.
  zv_ParserData();
  // Destroying through this pointer destroys the whole shape.
  ~zv_ParserData() override;

  // Builds the shape from one mesh.
  //   vertices:    positions; the vertex with 1-based id k is element k - 1.
  //   faces:       one list per face of 1-based vertex ids, counter-clockwise
  //                seen from outside for an outward normal.
  //   materialIDs: one palette material id per face in face order, or null.
  //   solid:       for a solid, share edges between faces and close the open
  //                boundary into rings; a face set ignores it.
  // True on success. What a refused mesh leaves behind is the implementing
  // class's business (a face set stays unchanged, a solid is left empty);
  // getMeshRefusal says why it was refused. When memory runs out the shape
  // is left as a refusal leaves it, the refusal kNoMemory is recorded and
  // std::bad_alloc goes on to the caller (the file entry points catch it).
  virtual bool MakeMesh(const std::vector<zv_Vector>* vertices,
                        const std::vector<std::vector<int>>* faces,
                        const std::vector<int>* materialIDs, bool solid) = 0;
  // Prepares the shape for the MakeMesh that follows (a solid clears itself).
  virtual bool Init() = 0;

  // Why the last MakeMesh refused its mesh, so that a reader can say why
  // its file was refused. Faces count from 0 in the list MakeMesh was given.
  struct MeshRefusal {
    enum Kind {
      kNone,          // the last MakeMesh took its mesh (or none ran yet)
      kNoMesh,        // the vertex or face list is missing, or the store to fill
      kCorners,       // face has value corners, a count the shape takes for no face
      kMixedCorners,  // face has value corners, the first face other
      kFewVertices,   // value vertices, fewer than the shape takes
      kVertexID,      // face names the vertex id value, with other vertices
      kTooLarge,      // more corners than the shape can count
      kSurface,       // the faces do not join into a surface: face (or -1) does not fit
                      // the faces before it, or with value 1 is to blame on its own
      kPosition,      // vertex value (counting from 1) lies beyond the range the shape keeps
      kNoMemory,      // memory ran out while the mesh was read or built
    };
    Kind kind = kNone;
    long long face = -1;
    long long value = 0;
    long long other = 0;
  };
  const MeshRefusal& getMeshRefusal() const { return m_meshRefusal; }

  // The readers. The STL, VRML, RDS and DXF readers make equal positions
  // one vertex with their solid or merge flag (RDS within one vertex
  // group); every reader hands the flag on to MakeMesh (the SMF and HRC
  // readers, which take none, hand on true), where a solid shares edges by
  // it and a face set ignores it. The shape classes' headers say what each
  // flag does for them.
  virtual bool readSMFFile(std::string fileName) = 0;
  virtual bool readVRMLFile(std::string fileName, bool material, bool merge) = 0;
  // The double is accepted for compatibility and ignored by the reader.
  virtual bool readSTLFile(std::string fileName, bool solid, double unused) = 0;
  virtual bool readHRCFile(std::string fileName) = 0;
  virtual bool readRDSFile(std::string fileName, bool solid) = 0;
  virtual bool readDXFFile(std::string fileName, bool merge) = 0;
  // One object of the file, faces of every material.
  virtual bool readMQOFile(std::string fileName, std::string objectName, bool solid,
                           bool textureMode, bool materialMode) = 0;
  // Animated: the shape's positions keyed at the given times.
  virtual bool writeVRMLFile(std::string fileName, const std::vector<double>* keyTimes,
                             const std::vector<zv_Vector>* keyPositions,
                             const zv_Material* material, bool triangle) = 0;
  // Static; material may be null.
  virtual bool writeVRMLFile(std::string fileName, const zv_Material* material,
                             bool triangle) = 0;
  virtual bool writeSTLFile(std::string fileName) = 0;
  virtual bool writeDXFFile(std::string fileName, bool triangle) = 0;

protected:
  // For MakeMesh: records why it refuses and returns false; a MakeMesh that
  // takes its mesh calls takeMesh.
  bool refuseMesh(MeshRefusal::Kind kind, long long face = -1, long long value = 0,
                  long long other = 0);
  void takeMesh() { m_meshRefusal = MeshRefusal(); }

private:
  MeshRefusal m_meshRefusal;
};

#endif
