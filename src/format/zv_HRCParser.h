// zv_HRCParser: reads the first vertex block and the first polygon block of
// an HRC text scene into its target as one mesh with the solid flag set.
// The file counts vertices from 0; the mesh's face ids count from 1.
//
// The whole file is parsed before the target's Init and MakeMesh, so a
// failed read leaves the target unchanged. The read fails, reporting
// nothing, when no target is set, the file cannot be opened, its first line
// does not begin with the header text, a block is missing or holds another
// number of vertices or polygons than it announces, a polygon's "vertex"
// lines do not match its corner count or name no vertex, the file ends
// inside a polygon, or MakeMesh refuses the mesh.
#ifndef ZV_HRCPARSER_H
#define ZV_HRCPARSER_H

#include <cstdio>
#include <string>
#include <vector>

#include "format/zv_ParserBase.h"

class zv_HRCParser : public zv_ParserBase {
public:
  zv_HRCParser();
  ~zv_HRCParser() override;

  bool ReadHRCFile(std::string fileName);

private:
  bool CheckHeader(FILE* file);
  int OpenBlock(FILE* file, const char* word, size_t skip);
  bool ReadVertices(FILE* file, std::vector<zv_Vector>* vertices);
  bool ReadPolygons(FILE* file, int vertexCount, std::vector<std::vector<int>>* faces);
};

#endif
