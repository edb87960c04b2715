// zv_SolidNumbering: the vertex numbers the writers give a solid: its live
// vertices in increasing id order, numbered from 0.
#ifndef ZV_SOLIDNUMBERING_H
#define ZV_SOLIDNUMBERING_H

#include <vector>

#include "zv_Solid.h"

class zv_SolidNumbering {
public:
  explicit zv_SolidNumbering(const zv_Solid& solid);

  // The live vertices in increasing id order.
  const std::vector<zv_Vertex*>& vertices() const { return m_vertices; }
  // The vertex's number; -1 for null or a vertex that is not listed.
  int numberOf(const zv_Vertex* vertex) const;
  // The numbers of the vertices in order; false (numbers incomplete) as soon
  // as one of them has none.
  bool numbersOf(const std::vector<zv_Vertex*>& ring, std::vector<int>* numbers) const;

private:
  std::vector<zv_Vertex*> m_vertices;
  std::vector<int> m_numberByID;  // at id - 1
};

#endif
