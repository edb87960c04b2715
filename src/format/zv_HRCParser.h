// zv_HRCParser: reads the first vertex block and the first polygon block of
// an HRC text scene into its target as one mesh with the solid flag set.
// The file counts vertices from 0; the mesh's face ids count from 1.
//
// The whole file is parsed before the target's Init and MakeMesh, so a
// failed read leaves the target unchanged. A failed read reports
// ("zv_HRCParser", "ReadHRCFile", code, message) with the codes of
// format/zv_ReadReport.h:
//   101 no target;  102 the file cannot be opened;  103 the file is empty;
//   104 the file is not text (its header is missing);
//   105 the first line does not begin with the header text;  106 a count, a
//   position coordinate (which must be a finite decimal number) or a vertex
//   id that is not a number;  107 a block holds another number of vertices
//   or polygons than it announces, or a polygon's "vertex" lines do not
//   match its corner count (the line of the count);
//   108 a vertex id names no vertex;  110 the file ends before a block or
//   inside a polygon;  111 MakeMesh refuses the mesh (the message says why,
//   with the line of the "nodes" of the polygon at fault).
#ifndef ZV_HRCPARSER_H
#define ZV_HRCPARSER_H

#include <cstdio>
#include <string>
#include <vector>

#include "format/zv_ParserBase.h"
#include "format/zv_ReadReport.h"

class zv_HRCParser : public zv_ParserBase {
public:
  zv_HRCParser();
  ~zv_HRCParser() override;

  bool ReadHRCFile(std::string fileName);

private:
  // GetLine, counting the lines.
  static bool next(FILE* file, std::string* line, zv_LineCount* lines);
  // Reports the failure (a code of zv_ReadReport) and returns false.
  static bool fail(int code, int line);
  bool OpenBlock(FILE* file, zv_LineCount* lines, const char* word, size_t skip, int* count,
                 int* countLine);
  bool ReadVertices(FILE* file, zv_LineCount* lines, std::vector<zv_Vector>* vertices);
  // faceLines: the line of each polygon's "nodes".
  bool ReadPolygons(FILE* file, zv_LineCount* lines, int vertexCount,
                    std::vector<std::vector<int>>* faces, std::vector<int>* faceLines);
};

#endif
