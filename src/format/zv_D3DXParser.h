// zv_D3DXParser: reads one mesh out of a DirectX text .x file ("xof", a
// version with "txt", float size 32 or 64; binary and compressed forms are
// refused) into a face set, a solid or a face-set texture. The reader works
// line by line: a line with "{" opens a block named by the words before it,
// every "}" closes one; each block becomes a node of a named tree. Frame
// matrices, the chosen Mesh (the first whose own or an enclosing block's
// name matches, or the first at all for an empty name), its texture
// coordinates and material list are read; with an animation attached, the
// skin weights, animation keys and frame references too, and the animation
// builds its frames and skin maps from what was read.
//
// Failures of the blocks are reported as ("zv_D3DXParser", "ReadData",
// code) with no message: 1 frame matrix, 2 the chosen Mesh, 3 texture
// coordinates, 4 material list, 5 skin weights, 6 animation key (also for a
// key outside any Animation block), 7 a "}" without an open block, 8 no
// matching mesh, 9 a block the tree cannot take. A failing Mesh block is
// reported twice, in this order: first by the mesh's own step, as
// ("zv_D3DXShapeParser", "ReadMeshData", 1 frame matrix, 2 vertex list or 3
// face list; see format/zv_D3DXShapeParser.h), then with code 2 above. The
// numbers of every block but the material list must be the characters of a
// number read whole and finite (zv_D3DXShapeParser::ToReal, ToInteger).
// Every other failure reports ("zv_D3DXParser", operation, code, message)
// with the codes of format/zv_ReadReport.h:
//   ReadD3DXFile: 101 no target;
//   CheckHeader:  102 the file cannot be opened;  103 it is empty;  104 it is
//                 not text;  105 its first line is not a text .x header;
//                 110 it ends within its first line;
//   ReadData:     102 the file cannot be opened;
//   MakeShape:    108 a face of the chosen material names a vertex the mesh
//                 does not have (the line of that face);  111 MakeMesh
//                 refuses the mesh (a face or vertex it names is named by
//                 its number in the file's lists, counting from 1, though
//                 the mesh holds only the faces chosen, as triangles, and
//                 the vertices they use).
// A read that fails before the shape is built leaves the target and the
// animation as they were; the shape step clears the target first, so a
// failure there leaves it empty.
// The animation receives what was read only when the whole read succeeds
// (it then holds exactly this file's frames and skin).
#ifndef ZV_D3DXPARSER_H
#define ZV_D3DXPARSER_H

#include <cstdio>
#include <memory>
#include <string>

#include "format/zv_D3DXShapeParser.h"
#include "math/zv_Matrix.h"
#include "format/zv_ParserBase.h"
#include "base/zv_Tree.h"

class zv_D3DXAnimation;
class zv_D3DXFrame;
class zv_IFSTexture;

// The payload of a block node.
class zv_D3DXPropertyList : public zv_TreeBaseObject {
public:
  zv_D3DXPropertyList() = default;
  ~zv_D3DXPropertyList() override;

  // Ignored for a row or column outside 0..3.
  void setMatrixElement(int row, int col, double value);
  const zv_GeneralMatrix& getMatrix() const { return m_matrix; }
  void setFrame(zv_D3DXFrame* frame) { m_frame = frame; }
  zv_D3DXFrame* getFrame() const { return m_frame; }
  void setTypeName(const std::string& name) { m_typeName = name; }
  const std::string& getTypeName() const { return m_typeName; }
  void setInstanceName(const std::string& name) { m_instanceName = name; }
  const std::string& getInstanceName() const { return m_instanceName; }

private:
  zv_GeneralMatrix m_matrix;
  std::string m_typeName;
  std::string m_instanceName;
  zv_D3DXFrame* m_frame = nullptr;  // not owned
};

class zv_D3DXParser : public zv_ParserBase {
public:
  zv_D3DXParser();
  ~zv_D3DXParser() override;

  // The animation to fill (not owned); it is given this parser's tree.
  void SetAnimation(zv_D3DXAnimation* animation);
  // The texture target (not owned): its face set becomes the mesh target
  // and that set's own animation the one to fill (a clone is detached from
  // its source first, so the source's animation never changes).
  void SetIFSTexture(zv_IFSTexture* texture);

  // CheckHeader, then ReadData. animationFound (may be null) tells whether
  // the file held an AnimationSet block.
  bool ReadD3DXFile(const std::string& fileName, const std::string& meshName, int materialID,
                    bool solid, bool* animationFound);
  bool CheckHeader(const std::string& fileName);
  bool ReadData(const std::string& fileName, const std::string& meshName, int materialID,
                bool solid, bool* animationFound);
  // A child of the parent named by the trimmed text before the first "{".
  zv_TreeData* AddNode(zv_TreeData* parent, const std::string& line);
  // The node's type name equals the name, both lower-cased.
  bool IsNodeType(const zv_TreeData* node, const std::string& name) const;
  // A "mesh" node that the mesh name (empty: any) names, itself or through
  // an enclosing block.
  bool IsTargetMesh(const zv_TreeData* node, const std::string& meshName) const;
  // 16 numbers, transposed, into the enclosing block's matrix.
  bool ReadFrameMatrix(zv_TreeData* node, FILE* file);
  bool MakeShape(int materialID, bool solid);
  static bool HasBothBraces(const std::string& line);
  void Print() const;

  zv_Tree* getTree() const { return m_tree.get(); }
  const zv_D3DXShapeParser* getShapeParser() const { return m_shape.get(); }

private:
  // The header's three words: "xof", a version with "txt", 32 or 64.
  static bool headerWords(std::string line);
  // ReadData's steps once the file is open; the animation filled is the
  // staging copy.
  bool parse(FILE* file, const std::string& meshName, bool* animationFound, int* code,
             zv_TreeData** meshNode, bool* skinSeen);

  std::unique_ptr<zv_Tree> m_tree;
  std::unique_ptr<zv_D3DXShapeParser> m_shape;
  zv_IFSTexture* m_texture = nullptr;       // not owned
  zv_D3DXAnimation* m_animation = nullptr;  // not owned
  zv_D3DXAnimation* m_filling = nullptr;    // what the read fills: staging
};

#endif
