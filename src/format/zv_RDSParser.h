// zv_RDSParser: reads the vertex chunk ("Vrts", positions on "Posn" lines)
// and the polygon chunk ("Pgns", sizes on "PgSz" lines, indices on "Pgon"
// lines) of an RDS text model into its target as one mesh. With the solid
// flag equal positions within one vertex group (groups begin at "vmda"
// lines) become one vertex and the flag goes on to MakeMesh; merging never
// crosses a group boundary.
//
// The whole file is parsed before the target's Init and MakeMesh, so a
// failed read leaves the target unchanged. The read fails, reporting
// nothing, when no target is set, the file cannot be opened, its first line
// does not begin with "3DC", a polygon index is negative or not below the
// number of "Posn" lines, a polygon's index count differs from the current
// polygon size, or MakeMesh refuses the mesh.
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
  bool CheckHeader(FILE* file);
  // vertexMap: one entry per "Posn" line, the 0-based index of its vertex.
  void ReadVertices(FILE* file, bool solid, std::vector<zv_Vector>* vertices,
                    std::vector<int>* vertexMap);
  bool ReadPolygons(FILE* file, const std::vector<int>& vertexMap,
                    std::vector<std::vector<int>>* faces);
};

#endif
