// zv_MQOParser: reads one object of a Metasequoia text document (MQO), from
// a file or from text in memory, into one of three kinds of target: a shape
// through its data-sink face (a face set or a solid), a mesh texture, or a
// face-set texture (whose own face set receives the mesh).
//
// The document's materials become the shape's palette; only the vertices the
// object's faces use are kept, in file order; every quad becomes two
// triangles; every face's winding is reversed (the file lists faces
// clockwise). With texture mode on, a vertex whose corners carry different
// texture coordinates is copied once per further coordinate, so that each
// vertex has one coordinate.
//
// Nothing is handed to a target before the whole input is parsed, so a read
// that fails while parsing leaves the target as it was. Blank lines and
// closing lines with no open chunk are ignored. The numbers of vertex, face
// and material lines are tested as the format's own rules say (a token of
// digits, signs, points and exponents, an empty one included, converts as
// far as it is a number) and must be finite (a value beyond the range is
// no number); a chunk's declared count must be an integer. The header's six
// words alone decide whether a file is a document: a right header is read
// whatever bytes follow it, and the file's first bytes only choose the
// report of a wrong one.
//
// A failed read reports ("zv_MQOParser", "ReadMQOFile" or "ReadMQOBuffer",
// code, message) with the codes of format/zv_ReadReport.h:
//   101 neither a data-sink nor a mesh texture target;  102 the file cannot
//   be opened;  103 the file is empty (or the text is null);  104 the
//   header is wrong and the file is not text;  105 the first
//   two lines are not "Metasequoia Document" / "Format Text Ver 1.0";
//   106 a declared count, or a value of a vertex, face or material line,
//   that is not a number or is beyond the range;  107 a negative declared count, a vertex chunk
//   whose line count differs from its declared count (the line of the
//   count), or a V, UV, col or value group with fewer values than it needs;
//   108 a face id outside the vertices read;  109 a face of other than 3 or 4
//   corners, a face without exactly one V group, a missing parenthesis;
//   110 the file ends within its first two lines or inside a vertex chunk;
//   111 the target's MakeMesh refuses the mesh (a solid target has then
//   been cleared; a vertex it names is named by its place in the object's
//   vertex list, counting from 1, though the mesh holds only the vertices
//   the faces use) or a mesh texture refuses the triangle count.
#ifndef ZV_MQOPARSER_H
#define ZV_MQOPARSER_H

#include <string>
#include <vector>

#include "base/zv_Material.h"
#include "format/zv_ParserBase.h"
#include "image/zv_Texture.h"
#include "base/zv_Tree.h"
#include "math/zv_Vector.h"

class zv_IFSTexture;
class zv_MeshTexture;

// The head of one chunk: its first word (the key) and its second word with
// every double quote removed (the value).
class _zv_MQOPropertyList : public zv_TreeBaseObject {
public:
  std::string key;
  std::string value;
};

// One texture coordinate a mesh vertex carries, and the vertex (0-based)
// that carries it after the split.
struct zv_MQOVertexKey {
  int id;
  zv_UVCoord uv;
};
bool operator==(const zv_MQOVertexKey& a, const zv_MQOVertexKey& b);

class zv_MQOParser : public zv_ParserBase {
public:
  // No targets, texture mode on, material mode off.
  zv_MQOParser();
  ~zv_MQOParser() override;

  // The mesh texture becomes the target; the data-sink and face-set texture
  // targets are cleared.
  void SetMeshTexture(zv_MeshTexture* texture);
  // The face-set texture and its own face set become the targets; the mesh
  // texture target is cleared.
  void SetIFSTexture(zv_IFSTexture* texture);
  void SetTextureMode(bool on) { m_textureMode = on; }
  void SetMaterialMode(bool on) { m_materialMode = on; }

  // Reads the named object. A negative material id reads every face, any
  // other only the faces of that material number. The solid flag goes to
  // the target's MakeMesh.
  bool ReadMQOFile(const std::string& fileName, const std::string& objectName, int materialID,
                   bool solid);
  // The same from zero-terminated text, without the header check.
  bool ReadMQOBuffer(const char* text, const std::string& objectName, int materialID, bool solid);

  // Whether the file's first two lines hold the six header words.
  bool CheckHeader(const std::string& fileName) const;

private:
  enum ChunkKind { kOther, kObject, kMaterial, kVertex, kFace };
  struct Chunk {
    _zv_MQOPropertyList head;
    ChunkKind kind;
  };

  void clear();
  // CheckHeader, with the code and line of what is wrong.
  bool checkHeader(const std::string& fileName, int* code, int* line) const;
  // Whether the two lines hold the six header words; when not, line is the
  // line of the first wrong word.
  static bool headerWords(const std::string& first, const std::string& second, int* line);
  // Records the failure (a code of zv_ReadReport) and returns false.
  bool fail(int code, int line);
  // Reports the recorded failure and returns false; an open failure names
  // the file, and the mesh failure says why the target refused the mesh.
  bool report(const char* operation, const std::string& fileName = std::string()) const;
  // One line of the document, its terminator included or not.
  bool ReadLine(const std::string& line);
  bool OpenChunk(const std::string& line, size_t brace);
  bool CloseChunk();
  bool ReadVertex(const std::string& line);
  bool ReadFace(const std::string& line);
  bool ReadMaterials(const std::string& line);
  // The end of input: checks, compaction, split, and the targets.
  bool Finish(bool solid);
  bool MakeMeshData();
  void MakeIndexData();
  void SplitVerticesByUV();
  bool FillTargets(bool solid);

  zv_MeshTexture* m_meshTexture = nullptr;  // not owned
  zv_IFSTexture* m_ifsTexture = nullptr;    // not owned

  // The open chunks, outermost first. A stack, not a tree: only the chunk a
  // closing line ends is ever asked for, and a tree would pay for its
  // heights on every deeply nested line.
  std::vector<Chunk> m_chunks;
  std::string m_objectName;
  int m_materialFilter = -1;
  int m_selectedDepth = -1;  // index of the selected object's chunk, -1 outside it
  long long m_declaredVertices = -1;
  int m_vertexLine = 0;  // the line of the declared vertex count
  bool m_vertexChunkOpen = false;
  // The line being read (at the end, the line after the last), and what
  // made the read fail.
  int m_line = 0;
  int m_failCode = 0;
  int m_failLine = 0;

  std::vector<zv_Vector> m_readVertices;
  std::vector<zv_Vector> m_meshVertices;
  // The place in the object's vertex list (counting from 1) of each mesh
  // vertex, which the mesh failure names.
  std::vector<int> m_meshPlaces;
  std::vector<std::vector<int>> m_faces;
  std::vector<std::vector<zv_UVCoord>> m_faceCoords;
  std::vector<zv_Material> m_materials;
  std::vector<int> m_faceMaterials;
  std::vector<int> m_faceLines;  // the line of each triangle's face
  // The copies the split made of each vertex that existed before it.
  std::vector<std::vector<int>> m_groups;

  bool m_textureMode = true;
  bool m_materialMode = false;
};

#endif
