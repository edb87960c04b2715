// zv_DXFParser: reads the 3DFACE entities of a text DXF file into its target
// as one mesh; everything else in the file is ignored. Each 3DFACE becomes a
// triangle, or a quad when it gives a fourth corner distinct from its third.
// With the solid flag equal corners (within the vector tolerance 1e-12)
// become one vertex and the flag goes on to MakeMesh.
//
// Corners persist between faces: a coordinate that a face does not give
// keeps the value of the face before (all start at 0). A face whose entity
// is not followed by a group code "0" before the end of the file is not made.
//
// The whole file is parsed before the target's Init and MakeMesh, so a
// failed read leaves the target unchanged. A failed read reports
// ("zv_DXFParser", "ReadDXFFile", code, message) with the codes of
// format/zv_ReadReport.h:
//   101 no target;  102 the file cannot be opened;  103 the file is empty;
//   104 the file is not text (and holds no 3DFACE that the pre-scan takes);
//   106 a corner coordinate whose value line does not begin with a number;
//   109 the first "10" code after the first 3DFACE is not followed by "20"
//   and "30" codes in their places;  110 the file ends before those codes;
//   111 MakeMesh refuses the mesh (the message says why, with the line of the
//   3DFACE at fault, and names a vertex by its place among the corners the
//   file gives, a fourth corner that repeats the third counted);  113 the
//   file holds no 3DFACE (only 3DFACE entities make faces: POLYLINE meshes
//   are not read, and the message says so).
#ifndef ZV_DXFPARSER_H
#define ZV_DXFPARSER_H

#include <cstdio>
#include <string>
#include <vector>

#include "math/zv_HeapBase.h"
#include "format/zv_ParserBase.h"

class zv_DXFParser : public zv_ParserBase {
public:
  zv_DXFParser();
  ~zv_DXFParser() override;

  bool ReadDXFFile(std::string fileName, bool solid);

private:
  struct FaceState {
    zv_Vector corners[4];
    bool fourth = false;
    bool solid = false;
    std::vector<zv_Vector> vertices;
    std::vector<std::vector<int>> faces;
    std::vector<int> faceLines;  // the line of each face's 3DFACE
    int faceLine = 0;            // that of the face being read
    zv_HeapBase<zv_Vector> distinct;
    // The corners the file gave so far, a fourth that repeats the third
    // included, and the place among them (counting from 1; 0 beyond the
    // ints) of each vertex's first corner: reports name a vertex so.
    long long cornersGiven = 0;
    std::vector<int> places;
  };

  // The pre-scan; on failure code and badLine tell the report.
  bool CheckHeader(FILE* file, int* code, int* badLine);
  // The line of a corner value that is not a number, or 0.
  int ReadFaces(FILE* file, FaceState* state);
  static void MakeFace(FaceState* state);
};

#endif
