// zv_SMFParser: reads an SMF text mesh (vertex "v" and face "f" lines, with
// the counts announced in "#$vertices" and "#$faces" comment lines) into its
// target as one mesh with the solid flag set.
//
// The target's Init runs before the file is opened, so a failed read leaves
// the target as Init left it (a face set keeps its old mesh, a solid is
// empty). The read fails, reporting nothing, when no target is set, the file
// cannot be opened, either count line is missing, the counts are never both
// positive on one line or end negative, fewer "v" lines than announced or
// fewer face lines than announced are found, a face id (after the shift of
// files that count from 0) names no vertex, or MakeMesh refuses the mesh.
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

private:
  bool CheckHeader(FILE* file);
};

#endif
