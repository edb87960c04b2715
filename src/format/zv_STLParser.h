// zv_STLParser: reads an ASCII STL file (facets with outer loops, in any
// letter case) into its target as one mesh. With the solid flag equal
// vertices (within the vector tolerance 1e-12) become one vertex and the
// flag goes on to MakeMesh; facet normals are not used.
//
// The target's Init runs before the file is opened, so a failed read leaves
// the target as Init left it (a face set keeps its old mesh, a solid is
// empty). The read fails, reporting nothing, when no target is set, the file
// cannot be opened, its first line holds no "solid", a loop opens inside a
// loop, an "endloop" stands outside one, the file ends inside a loop, or
// MakeMesh refuses the mesh (which also decides what corner counts it takes).
#ifndef ZV_STLPARSER_H
#define ZV_STLPARSER_H

#include <cstdio>
#include <string>

#include "format/zv_ParserBase.h"

class zv_STLParser : public zv_ParserBase {
public:
  zv_STLParser();
  ~zv_STLParser() override;

  // The double is accepted and not used.
  bool ReadSTLFile(std::string fileName, bool solid, double unused);

private:
  bool CheckHeader(FILE* file);
};

#endif
