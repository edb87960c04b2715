// zv_Line: a line set (object type 7), a solid made of isolated edges. Line k
// (from 0) lies on the vertices 2k + 1 and 2k + 2 as long as lines are only
// appended, and its edge's left half runs from its start to its end. Every
// move goes through moveVertex, so it is recorded while recording is on.
#ifndef ZV_LINE_H
#define ZV_LINE_H

#include <vector>

#include "solid/zv_Solid.h"

class zv_Line : public zv_Solid {
public:
  // One line per consecutive pair of the positions (a last odd one is
  // ignored); empty for null.
  explicit zv_Line(const std::vector<zv_Vector>* positions = nullptr);
  ~zv_Line() override;

  using zv_Solid::pushLine;
  // Appends the line from line[0] to line[1].
  zv_Edge* pushLine(const zv_Vector line[2]);
  // Replaces all lines by this one.
  void setLine(const zv_Vector line[2]);
  // Replaces all lines by one per consecutive pair; nothing for null.
  void setLines(const std::vector<zv_Vector>* positions);
  // Moves end 0 or 1 of the first line, first appending a line from the
  // origin to the origin when the set is empty; false for another end.
  bool setVertex(int end, const zv_Vector& position);
  // Moves end 0 or 1 of line k; false for another end or a missing vertex.
  bool setVertex(int line, int end, const zv_Vector& position);
};

#endif
