// zv_SRFParser: reads an SRF text mesh into its target as one mesh with the
// solid flag set. The file holds a header line containing "SURF", vertex
// lines "V x y z", then faces: a line "F" opens one, "V" lines add 0-based
// vertex indices to it (one or more per line), a line "E" closes it. Other
// lines are ignored; a face still open at the end of the file is dropped.
//
// The target's Init runs before the file is opened, so a failed read leaves
// the target empty (a face set keeps its old mesh: its Init does nothing).
// The read fails when no target is set, the file cannot be opened, the header
// holds no "SURF", the vertex list is not followed by an "F" line, an index
// names no vertex, an "F" comes inside a face (reported as the plain message
// "Error Code 1"), or MakeMesh refuses the mesh.
#ifndef ZV_SRFPARSER_H
#define ZV_SRFPARSER_H

#include <cstdio>
#include <string>
#include <vector>

#include "format/zv_ParserBase.h"

class zv_SRFParser : public zv_ParserBase {
public:
  zv_SRFParser();
  ~zv_SRFParser() override;

  bool ReadSRFFile(std::string fileName);

  // The first line (at most 499 characters) contains "SURF".
  bool CheckHeader(FILE* file);
  // The "V" lines that follow; true when the line that ends them begins with
  // the token "F" (it has opened the first face).
  bool ReadVertices(FILE* file, std::vector<zv_Vector>* vertices);
  // The faces from the "F" line that ended the vertices on; indices above
  // largest (or below 0) fail.
  bool ReadFaces(FILE* file, int largest, std::vector<std::vector<int>>* faces);
};

#endif
