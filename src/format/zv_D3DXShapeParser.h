// zv_D3DXShapeParser: the one mesh the .x reader chose. It reads the Mesh
// block's vertices and faces, its texture coordinates and its material list,
// keeps the matrix of the enclosing frame, and then builds the shape: the
// faces of the chosen material as triangles (a quad becomes two, kept in
// winding), the vertices those faces use in file order, and for each file
// vertex its index in the shape (-1 when dropped).
//
// A read step that meets malformed input returns false. Counts, indices and
// coordinates must pass ToInteger or ToReal (the characters of a number,
// then read whole, and finite); the material list alone takes any token of
// number characters as the integer it begins with (0 for none), and a list
// that does not match the faces leaves every face in the shape. Only
// ReadMeshData and SetFrameMatrix report (the .x reader then reports the
// Mesh block's failure too, and a face that names no vertex, found when
// the shape is built, on the line of that face). Counts from the file size
// nothing before their entries have been read.
#ifndef ZV_D3DXSHAPEPARSER_H
#define ZV_D3DXSHAPEPARSER_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "math/zv_Matrix.h"
#include "format/zv_ParserBase.h"
#include "image/zv_Texture.h"
#include "base/zv_Tree.h"

class zv_IFSTexture;

class zv_D3DXShapeParser : public zv_ParserBase {
public:
  zv_D3DXShapeParser();
  ~zv_D3DXShapeParser() override;

  // A number field of a .x block: a token of the characters of a number
  // (IsRealString: no sign '+', no letter but an exponent's e) that the
  // conversion of format/zv_ReadReport.h reads whole, with a finite value.
  // False, the value left alone, otherwise.
  static bool ToReal(const std::string& token, double* value);
  // A count or an index: the characters of an integer (IsIntegerString),
  // read whole as format/zv_ReadReport.h reads an integer.
  static bool ToInteger(const std::string& token, int* value);

  // The frame matrix, then the vertex list, then the face list. Reports
  // ("zv_D3DXShapeParser", "ReadMeshData", code) with the code of the step
  // that fails: 1 the frame matrix (after SetFrameMatrix's own report), 2
  // the vertex list, 3 the face list.
  bool ReadMeshData(zv_TreeData* meshNode, FILE* file);
  // Copies the matrix of the node's parent (identity under the root).
  // Reports ("zv_D3DXShapeParser", "SetFrameMatrix", 1) without a parent.
  bool SetFrameMatrix(zv_TreeData* meshNode);
  // A count line "n;" then n entries: kind 0 vectors into the file
  // vertices, kind 1 texture coordinates (u, 1 - v). A negative count fails.
  bool ReadVertices(FILE* file, int kind);
  // From the rest of the line at *at on (the offset form of GetToken).
  bool ReadVector(FILE* file, std::string* line, size_t* at, zv_Vector* v);
  bool ReadTexCoord(FILE* file, std::string* line, size_t* at, zv_UVCoord* uv);
  // A count line, then faces "k;i0,i1,...;" of 3 or 4 indices. Faces that
  // name a vertex the list does not have are noted with their lines.
  bool ReadFaces(FILE* file);
  // Material count n, face count m, then m material indices in 0..n-1.
  bool ReadMaterialList(FILE* file);

  // The shape lists from the file lists: the faces of that material (every
  // face for a negative id or when the list does not cover every face).
  // False when a face names a vertex the file does not have.
  bool MakeMeshData(int materialID);
  // While the file is still open after the read: the lines of the faces
  // ReadFaces noted.
  void ResolveFaceLines(FILE* file);
  // The line of the face that made MakeMeshData fail; 0 when unknown.
  int GetFailedFaceLine() const;
  void AddFace(int fileFace);
  // The target's Init, then its MakeMesh with the shape lists.
  bool MakeTargetMesh(zv_ParserData* target, bool solid);
  // For the report of a refused mesh: the refusal with its face numbered as
  // in the file's face list (counting from 0, as the refusal counts), and
  // the place in the file's vertex list (counting from 1) of each shape
  // vertex.
  zv_ParserData::MeshRefusal GetFileRefusal(const zv_ParserData::MeshRefusal& why) const;
  std::vector<int> GetVertexPlaces() const;
  // Every corner's coordinate into the texture; nothing without coordinates.
  void SetTextureCoords(zv_IFSTexture* texture) const;

  // The shape index of a file vertex; -1 outside the map or when dropped.
  int GetVertexID(int fileVertex) const;
  int GetVertexSize() const { return static_cast<int>(m_shapeVertices.size()); }
  int GetFileVertexSize() const { return static_cast<int>(m_fileVertices.size()); }
  void Clear();
  void Print() const;

  const std::vector<zv_Vector>& getShapeVertices() const { return m_shapeVertices; }
  const std::vector<std::vector<int>>& getShapeFaces() const { return m_shapeFaces; }
  const std::vector<zv_UVCoord>& getShapeTexCoords() const { return m_shapeTexCoords; }
  const zv_GeneralMatrix& getFrameMatrix() const { return m_frameMatrix; }

private:
  // The count at the head of a list: the first token of the next lines,
  // which must be an integer (zv_ReadReport::ToInt) closed by a ";". The
  // rest of its line is left in line with ";," blanked.
  // Each line read adds one to lines when given.
  bool ReadCount(FILE* file, std::string* line, int* count, int* lines = nullptr);

  std::vector<zv_Vector> m_fileVertices;
  std::vector<zv_Vector> m_shapeVertices;
  std::vector<std::vector<int>> m_fileFaces;
  std::vector<std::vector<int>> m_shapeFaces;
  std::vector<int> m_shapeFileFaces;  // the file face each shape face came from
  std::vector<zv_UVCoord> m_fileTexCoords;
  std::vector<zv_UVCoord> m_shapeTexCoords;
  std::vector<int> m_materialIDs;
  std::vector<int> m_vertexMap;
  zv_GeneralMatrix m_frameMatrix;
  // The faces naming a vertex the list lacks, as (file face, line counted
  // from the face list's count line, which is 1), where the face list
  // begins in the file, and the line there once resolved.
  std::vector<std::pair<int, int>> m_badFaces;
  long m_faceListStart = -1;
  int m_faceListLine = 0;
  int m_failedFace = -1;
};

#endif
