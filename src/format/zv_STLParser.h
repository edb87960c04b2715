// zv_STLParser: reads an ASCII STL file (facets with outer loops, in any
// letter case) into its target as one mesh. With the solid flag equal
// vertices (within the vector tolerance 1e-12) become one vertex and the
// flag goes on to MakeMesh; facet normals are not used.
//
// The target's Init runs before the file is opened, so a failed read leaves
// the target as Init left it (a face set keeps its old mesh, a solid is
// empty). A failed read reports ("zv_STLParser", "ReadSTLFile", code,
// message) with the codes of format/zv_ReadReport.h:
//   101 no target;  102 the file cannot be opened;  103 the file is empty;
//   104 the file is not text: its first 512 bytes hold a zero byte or mostly
//     bytes that are neither printable ASCII nor white space (a binary STL
//     file, whatever its header says);
//   105 its first line holds no "solid";  106 a vertex line without three
//   numbers (finite decimal ones: no "nan", "inf" or hexadecimal form);
//   109 a loop opens inside a loop, or an "endloop" stands outside one;
//   110 the file ends inside its first line or inside a loop;  111 MakeMesh
//   refuses the mesh (which also decides what corner counts it takes; the
//   message says why, with the line of the "outer" of the facet at fault).
#ifndef ZV_STLPARSER_H
#define ZV_STLPARSER_H

#include <cstdio>
#include <string>

#include "format/zv_ParserBase.h"

class zv_STLParser : public zv_ParserBase {
public:
  zv_STLParser();
  ~zv_STLParser() override;

  // The third parameter is unused: the signature keeps it for the callers
  // that pass one.
  bool ReadSTLFile(std::string fileName, bool solid, double unused);

private:
  // The line of the 0-based facet's "outer", found by walking the file again
  // from its start; 0 when there is none. Only a refused mesh asks, so the
  // read of millions of facets keeps no line per facet.
  static int FacetLine(FILE* file, long long facet);
};

#endif
