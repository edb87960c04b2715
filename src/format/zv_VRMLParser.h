// zv_VRMLParser: reads the Shape nodes of a VRML 2.0 text file into its
// target as one mesh: for every Shape its Material (appended to the target's
// palette, which the read replaces), its Coordinate points and its
// coordIndex faces, each face tagged with its shape's material id (-1 for a
// shape without Material). It scans the Shape text for these words; it does
// not interpret transforms, DEF/USE, PROTOs or any other node. With the
// solid flag equal points (within the vector tolerance 1e-12) become one
// vertex across all shapes, and the flag goes on to MakeMesh.
//
// A shape's text runs from its word "Shape" to the brace closing the first
// "{" after it, or to the next word "Shape" when that comes first.
//
// Every number must be one: a material value the field's line gives, the
// coordinates of a point (three each; these and the material values finite
// decimal numbers, a material value within the float range) and the
// coordIndex entries (integers). A number ends at a "}" or "]" that touches
// it ("shininess 0.5}"); the bracket then counts as it does after a blank.
// In coordIndex a -1 ends a face, and so does the end of the list: the last
// face may go without its -1.
//
// The palette is replaced once the whole file has been parsed, and the mesh
// through Init and MakeMesh after that; with the material flag and a
// non-empty palette the material mode becomes 2, else 1. A failed read
// reports ("zv_VRMLParser", "ReadVRMLFile", code, message) with the codes of
// format/zv_ReadReport.h:
//   101 no target;  102 the file cannot be opened;  103 the file is empty;
//   104 the file is not text (its header is missing);
//   105 the first line does not begin with "#VRML V2.0";  106 a material value,
//   a point coordinate or a coordIndex entry that is not a number; 108 a
//   coordIndex entry that names no point of its shape (for a shape whose
//   coord is a USE of another node's, the message says that the shape has
//   no points of its own and that USE is not read);  110 the file ends
//   within its first line (in all these the target is unchanged);
//   111 MakeMesh refuses the mesh (the palette has then been replaced; the
//   message says why, with the line where the face at fault begins).
#ifndef ZV_VRMLPARSER_H
#define ZV_VRMLPARSER_H

#include <cstdio>
#include <string>
#include <vector>

#include "math/zv_HeapBase.h"
#include "base/zv_Material.h"
#include "format/zv_ParserBase.h"

class zv_VRMLParser : public zv_ParserBase {
public:
  zv_VRMLParser();
  ~zv_VRMLParser() override;

  bool ReadVRMLFile(std::string fileName, bool material, bool solid);

private:
  struct Mesh {
    bool solid = false;
    std::vector<zv_Vector> vertices;
    std::vector<std::vector<int>> faces;
    std::vector<int> materialIDs;
    std::vector<size_t> faceAt;  // where in the shape text each face begins
    // The points read, and when merging, the place among them (counting
    // from 1) of each vertex's first point.
    int points = 0;
    std::vector<int> places;
    std::vector<zv_Material> materials;
    zv_HeapBase<zv_Vector> distinct;
    // Why and where in the shape text the read failed, and what the report
    // says beside its code, if anything.
    int failCode = 0;
    size_t failAt = 0;
    const char* failDetail = nullptr;
  };
  // Where a file line begins in the shape text.
  struct LineStart {
    size_t offset;
    int line;
  };

  // The lines of every Shape node, comments removed, and where each begins.
  std::string ReadWholeFile(FILE* file, std::vector<LineStart>* starts);
  // The file line of a position in the shape text; 0 before the first.
  static int LineOf(const std::vector<LineStart>& starts, size_t at);
  // The steps below record a failure in the mesh and return false.
  bool ReadShapes(const std::string& text, Mesh* mesh);
  static bool Fail(Mesh* mesh, int code, size_t at);
  // The shape's text is [begin, end) of text. The material id is -1 for a
  // shape without Material.
  static bool ReadMaterial(const std::string& text, size_t begin, size_t end, Mesh* mesh,
                           int* materialID);
  static bool ReadCoordinate(const std::string& text, size_t begin, size_t end, Mesh* mesh,
                             std::vector<int>* pointMap);
  static bool ReadCoordIndex(const std::string& text, size_t begin, size_t end,
                             const std::vector<int>& pointMap, Mesh* mesh);
};

#endif
