// zv_RDSParser: reads the vertex chunk ("Vrts", positions on "Posn" lines)
// and the polygon chunk ("Pgns", sizes on "PgSz" lines, indices on "Pgon"
// lines) of an RDS text model into its target as one mesh. With the solid
// flag equal positions within one vertex group (groups begin at "vmda"
// lines) become one vertex and the flag goes on to MakeMesh; merging never
// crosses a group boundary.
//
// The whole file is parsed before the target's Init and MakeMesh, so a
// failed read leaves the target unchanged. A failed read reports
// ("zv_RDSParser", "ReadRDSFile", code, message) with the codes of
// format/zv_ReadReport.h:
//   101 no target;  102 the file cannot be opened;  103 the file is empty;
//   104 the file is not text (its header is missing);
//   105 the first line does not begin with "3DC";  106 a "Posn" line without
//   three numbers, a "PgSz" that is not a number, a piece of a "Pgon" list
//   that does not begin with a number (an index is the number at the start
//   of its piece, blanks before it skipped, text after its digits ignored);
//   107 a polygon's index count differs from the current polygon size (the
//   line of that size, or of the polygon before any size);
//   108 a polygon index is negative or not below the number of "Posn" lines;
//   110 the file ends within its first line;  111 MakeMesh refuses the mesh
//   (the message says why, with the line of the polygon at fault).
#ifndef ZV_RDSPARSER_H
#define ZV_RDSPARSER_H

#include <cstdio>
#include <string>
#include <vector>

#include "format/zv_ParserBase.h"

class zv_RDSParser : public zv_ParserBase {
public:
  zv_RDSParser();
  ~zv_RDSParser() override;

  bool ReadRDSFile(std::string fileName, bool solid);

private:
  // vertexMap: one entry per "Posn" line, the 0-based index of its vertex.
  // False for a "Posn" line without three numbers, whose line badLine is.
  bool ReadVertices(FILE* file, bool solid, std::vector<zv_Vector>* vertices,
                    std::vector<int>* vertexMap, int* badLine);
  // faceLines: the line of each "Pgon".
  bool ReadPolygons(FILE* file, const std::vector<int>& vertexMap,
                    std::vector<std::vector<int>>* faces, std::vector<int>* faceLines);
};

#endif
