// zv_SRFParser: reads an SRF text mesh into its target as one mesh with the
// solid flag set. The file holds a header line containing "SURF", vertex
// lines "V x y z", then faces: a line "F" opens one, "V" lines add 0-based
// vertex indices to it (one or more per line), a line "E" closes it. Other
// lines are ignored; a face still open at the end of the file is dropped.
//
// Every number must be one: the three coordinates of a vertex line (finite
// decimal numbers: no "nan", "inf" or hexadecimal form) and each index of a
// face's "V" line.
//
// The target's Init runs before the file is opened, so a failed read leaves
// the target empty (a face set keeps its old mesh: its Init does nothing).
// A failed read reports once: an "F" inside a face as the plain message
// "Error Code 1", every other failure as ("zv_SRFParser", operation, code,
// message) with the codes of format/zv_ReadReport.h, the operation being
// the step that failed:
//   ReadSRFFile:  101 no target;  102 the file cannot be opened;
//                 111 MakeMesh refuses the mesh (the message says why, naming
//                 the face at fault by its number);
//   CheckHeader:  103 the file is empty;  104 it is not text;  105 the first
//                 line holds no "SURF";
//                 110 the file ends within its first line;
//   ReadVertices: 106 a vertex line without three numbers;  109 a line that is
//                 neither a vertex nor "F" ends the vertices;  110 the file
//                 ends with them (no "F" line);
//   ReadFaces:    106 an index that is not a number;  108 an index that names
//                 no vertex.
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
