// zv_MeshTexture: a texture shape of free triangles. Each triangle has its
// own three corner positions and three texture coordinates; no vertex is
// shared. Corner v (0, 1, 2) of triangle i is element 3i + v of both arrays,
// which the texture drawer reads in place.
//
// Invariant: both arrays hold exactly 3 x the triangle count elements, and
// 3 x the count fits an int. A setter naming a triangle at or beyond the
// count first grows the mesh to that triangle with zero positions and
// coordinates, then stores. A refused call (reported under the class name
// "zv_MeshTexture") returns false and changes nothing, the count included;
// a getter with a bad id reports and returns zeros.
#ifndef ZV_MESHTEXTURE_H
#define ZV_MESHTEXTURE_H

#include <climits>
#include <string>
#include <vector>

#include "image/zv_Texture.h"
#include "math/zv_Vector.h"

class zv_IndexFaceSet;

class zv_MeshTexture : public zv_Texture {
public:
  // The most triangles a mesh can hold: 3 x count must fit an int.
  static constexpr int kMaxTriangles = INT_MAX / 3;

  explicit zv_MeshTexture(zv_Image* image = nullptr);  // object type 27, no triangles
  ~zv_MeshTexture() override;

  // The texture reset (clearTexture), then no triangles.
  void init() override;

  // n < 0 or n > kMaxTriangles: ("setTriNum", 1, "Triangle Number Error.").
  // Otherwise both arrays take 3n elements, the existing ones kept.
  bool setTriNum(int n);
  int getTriNum() const { return m_triNum; }
  const std::vector<zv_Vector>* getPositionArray() const { return &m_positions; }
  const std::vector<zv_UVCoord>* getTexCoordArray() const { return &m_coords; }

  // A triangle id is bad when negative, a corner id unless 0, 1 or 2.
  // Texture coordinates must lie in [-1e-8, 1.00000001] unless the operation
  // says otherwise. Reports (operation, code, message):
  //   setVertexPos        bad id: 1 (xyz form) or 2 (vector form) "ID Error."
  //   setTriPos           tri < 0: 1 "ID Error."; not exactly 3 positions
  //                       (or no vector): 2 "Vertex Number Error."
  //                       array form: tri < 0: 3 "Triangle ID Error."; a
  //                       null array is refused without a report
  //   setTextureCoord     bad id: 1 "Triangle ID Error."; bad value: 2
  //                       "Texture Coord Error."; zv_UVCoord form 3 and 4
  //   setTriTextureCoord  tri < 0: 1 "Triangle ID Error."; not exactly 3
  //                       coordinates (or no vector): 2 "Vertex Number
  //                       Error."; array form: tri < 0: 3 "Triangle ID
  //                       Error.", a null array refused without a report.
  //                       No range test on the values.
  // Growing past kMaxTriangles is refused as setTriNum refuses it.
  bool setVertexPos(int tri, int v, double x, double y, double z);
  bool setVertexPos(int tri, int v, const zv_Vector& position);
  bool setTriPos(int tri, const std::vector<zv_Vector>* positions);
  bool setTriPos(int tri, const zv_Vector positions[3]);
  bool setTextureCoord(int tri, int v, double s, double t);
  bool setTextureCoord(int tri, int v, const zv_UVCoord& uv);
  bool setTriTextureCoord(int tri, const std::vector<zv_UVCoord>* coords);
  bool setTriTextureCoord(int tri, const zv_UVCoord coords[3]);

  // A triangle outside [0, count) or a bad corner reports (operation, 1,
  // "Triangle ID Error.") and answers zeros.
  zv_Vector getVertexPos(int tri, int v) const;
  zv_UVCoord getTextureCoord(int tri, int v) const;

  // One object of an MQO file, faces of every material, as this mesh's
  // triangles with their coordinates (zv_TextureFile.cpp). split is the
  // reader's texture split, which changes nothing here: every triangle has
  // corners of its own. A failed read returns false; what it stored stays.
  // Memory running out is caught and reported as the reader's 114 (format/
  // zv_ReadReport.h); the mesh is then whole, old or new.
  bool readMQOFile(std::string fileName, std::string objectName, bool split);

  // Gives the set the triangles as plain faces: 3n vertices (the
  // positions), triangle i on vertices 3i, 3i + 1, 3i + 2. Texture
  // coordinates are not passed. A null set or an empty mesh changes
  // nothing.
  void putIndexFaceSet(zv_IndexFaceSet* set) const;

private:
  static bool isCorner(int v) { return v >= 0 && v <= 2; }
  // Grows the mesh so that it holds triangle tri (tri >= 0).
  bool growTo(int tri);
  bool isStored(int tri, int v) const { return tri >= 0 && tri < m_triNum && isCorner(v); }

  int m_triNum = 0;
  std::vector<zv_Vector> m_positions;
  std::vector<zv_UVCoord> m_coords;
};

#endif
