// zv_IFSTexture: a texture shape whose geometry is an indexed face set it
// owns, with one texture coordinate per vertex of that set. The model readers
// fill the face set and then the coordinates; the texture drawer draws the
// set with them.
//
// Coordinates are kept over the image's store, not the image: a coordinate
// given over the image (0 ... 1) is scaled by image size / buffer size as it
// is stored, so the image must be loaded before the coordinates are set.
// The coordinate array is never shorter than the face set's vertex array
// once the drawer reads it (getTexCoordArray): vertices without a
// coordinate have (0, 0).
//
// A reader that splits vertices by texture coordinate records vertex groups:
// group v lists the copies made of vertex v, in the order they were made.
// Moving a vertex moves its copies, and connectNormals gives a vertex and its
// copies one common normal.
#ifndef ZV_IFSTEXTURE_H
#define ZV_IFSTEXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "shape/zv_IndexFaceSet.h"
#include "image/zv_Texture.h"
#include "math/zv_Vector.h"

class zv_BVHMotion;

class zv_IFSTexture : public zv_Texture {
public:
  // Object type 28, a new empty face set, no coordinates, no groups, connect
  // flag on.
  explicit zv_IFSTexture(zv_Image* image = nullptr);
  ~zv_IFSTexture() override;

  // The texture reset (clearTexture); coordinates and groups emptied. The
  // face set is not touched.
  void init() override;

  // The owned face set; never null.
  zv_IndexFaceSet* getIFS() const { return m_ifs.get(); }

  // Whether a model read ends by connecting the normals of vertex groups.
  void setConnectMode(bool on) { m_connect = on; }
  bool getConnectMode() const { return m_connect; }

  // The coordinate of the vertex at (face, corner); (0, 0) for a vertex
  // without one, and without a report for a face set without faces. A bad
  // face or corner reports ("zv_IFSTexture", "getTextureCoord", 1,
  // "Face ID Error.") and answers (0, 0).
  zv_UVCoord getTextureCoord(int face, int corner) const;
  // Stores uv, scaled from image to store size, as the coordinate of the
  // vertex at (face, corner). Nothing happens, and nothing is reported,
  // without an image whose store is at least 64 x 64 or for a bad face or
  // corner. A later corner naming the same vertex overwrites it.
  void setTextureCoord(int face, int corner, const zv_UVCoord& uv);
  // One coordinate per vertex (at least as many as the face set has
  // vertices: missing ones are added as (0, 0) here), for the drawer.
  const std::vector<zv_UVCoord>* getTexCoordArray();

  // Moves vertex id - base and every copy in its group (face-set
  // moveVertexPos with base 0). False when id - base has no group (only the
  // vertices that existed before a split have one) or as soon as a move
  // fails; the vertices moved before stay moved.
  bool setVertexPos(int id, double x, double y, double z, int base);
  bool setVertexPos(int id, const zv_Vector& position, int base);
  bool setVertexPosGroup(int id, const zv_Vector& position, int base);

  // The groups as the splitting reader sets them, one per vertex that
  // existed before the split.
  void setVertexGroups(const std::vector<std::vector<int>>& groups) { m_groups = groups; }
  const std::vector<std::vector<int>>& getVertexGroups() const { return m_groups; }
  // For every vertex with a non-empty group: the normalised sum of its
  // vertex normal and those of its copies is written to all of them.
  void connectNormals();

  // Model files (zv_TextureFile.cpp), read into the face set with the
  // coordinates stored over the image's store; the image must be loaded
  // first (without one the geometry is read and no coordinate stored). A
  // failed read returns false and what it stored stays; memory running out
  // is caught and reported as the reader's 114 (format/zv_ReadReport.h),
  // and the face set then holds a whole mesh, the old one when the new one
  // was not yet built. MQO: one object of
  // a file or of zero-terminated text (null fails), faces of one material
  // (every one for a negative id); with split, a vertex whose corners carry
  // different coordinates is copied once per further coordinate and the
  // copies become its group. A successful read ends with connectNormals
  // when the connect flag is set.
  bool readMQOFile(std::string fileName, std::string objectName, int materialID, bool split);
  bool readMQOData(const char* text, std::string objectName, int materialID, bool split);
  // One mesh of a DirectX text .x file (by its own or an enclosing frame's
  // name, "" for the first), with its frames and skin in the face set's own
  // animation (a face set cloned from another leaves its source first). A
  // file with an animation set leaves the mesh in its static pose. The
  // connect flag is not used.
  bool readD3DXFile(std::string fileName, std::string meshName, int materialID);

  // Passed to the face set (its setAnimationTime and setBVHMotion).
  void setAnimationTime(double t);
  void setBVHMotion(zv_BVHMotion* motion);

  // The face set becomes a clone of src's; a texture showing its embedded
  // image gets an independent copy of its pixels in this one's embedded
  // image, otherwise this texture links src's image. Coordinates and groups
  // are copied; texture mode, render quality and connect flag are not. A
  // null src or this texture changes nothing.
  void copyFrom(const zv_IFSTexture* src);

private:
  // Adds (0, 0) coordinates up to the face set's vertex count.
  void padCoords();

  std::unique_ptr<zv_IndexFaceSet> m_ifs;
  std::vector<zv_UVCoord> m_coords;
  std::vector<std::vector<int>> m_groups;
  bool m_connect = true;
};

#endif
