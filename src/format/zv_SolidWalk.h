// zv_SolidWalk: a solid as the writers read it: its live vertices in
// increasing id order, numbered from 0, with their positions; its live loops
// in increasing id order; and each loop's ring, the numbers of its vertices
// from the loop's own half on.
//
// Everything is gathered once, in passes that each do one kind of read over
// all elements (slots, then rings, then vertex numbers), so that the reads
// of many scattered elements overlap instead of waiting on each other. The
// elements and their order are those of the element access walks.
#ifndef ZV_SOLIDWALK_H
#define ZV_SOLIDWALK_H

#include <cstddef>
#include <vector>

#include "solid/zv_Solid.h"

class zv_SolidWalk {
public:
  // Empty lists for a solid without an element store.
  explicit zv_SolidWalk(const zv_Solid& solid);

  const std::vector<zv_Vertex*>& vertices() const { return m_vertices; }
  // The position of vertex number n at n.
  const std::vector<zv_Vector>& positions() const { return m_positions; }
  const std::vector<zv_Loop*>& loops() const { return m_loops; }
  // The vertex's number; -1 for null or a vertex that is not listed.
  int numberOf(const zv_Vertex* vertex) const;
  // The ring of loop l (an index into loops()): its vertex numbers and
  // their count. False for a broken ring: a half without a vertex or a next
  // half, a ring that does not come back within the solid's half count, or a
  // vertex that is not listed.
  bool ring(size_t l, const int** numbers, size_t* count) const;

private:
  std::vector<zv_Vertex*> m_vertices;
  std::vector<zv_Vector> m_positions;
  std::vector<zv_Loop*> m_loops;
  std::vector<int> m_numberByID;  // at id - 1
  std::vector<int> m_ringNumbers;
  std::vector<size_t> m_ringStart;  // loop l's numbers at [start l, start l + 1)
  std::vector<char> m_broken;       // one per loop
};

#endif
