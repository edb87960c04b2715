// zv_SMFParser: reads an SMF text mesh (vertex "v" and face "f" lines, with
// the counts announced in "#$vertices" and "#$faces" comment lines) into its
// target as one mesh with the solid flag set.
//
// The three coordinates of a "v" line and the counts must be numbers (the
// coordinates finite decimal ones). A face id runs from its first digit to
// the next blank or comma (anything before it, a minus included, is passed
// over) and is the number of its leading digits: the text after them is
// ignored ("f 1/7 2/8 3/9" is the face 1, 2, 3).
//
// The target's Init runs before the file is opened, so a failed read leaves
// the target as Init left it (a face set keeps its old mesh, a solid is
// empty). A failed read reports ("zv_SMFParser", "ReadSMFFile", code,
// message) with the codes of format/zv_ReadReport.h:
//   101 no target;  102 the file cannot be opened;  103 the file is empty;
//   104 the file is not text (its header is missing);
//   105 a count line is missing (line 1);  106 a coordinate or count that is
//   not a number;  107 the counts are never both positive on one line or end
//   negative, or fewer "v" lines or face lines follow than announced (the
//   line of the count);  108 a face id (after the shift of files that count
//   from 0) names no vertex;  110 the file ends within its first line;
//   111 MakeMesh refuses the mesh (the message says why, with the line of the
//   face at fault).
#ifndef ZV_SMFPARSER_H
#define ZV_SMFPARSER_H

#include <cstdio>
#include <string>

#include "format/zv_ParserBase.h"

class zv_SMFParser : public zv_ParserBase {
public:
  zv_SMFParser();
  ~zv_SMFParser() override;

  bool ReadSMFFile(std::string fileName);
};

#endif
