/*
 * Gives each vertex with an id of 1 or more the next number as the constructor walks the solid, so
 * that later lookups go by id without a search.
 */
#include "zv_SolidNumbering.h"

#include "zv_Vertex.h"

zv_SolidNumbering::zv_SolidNumbering(const zv_Solid& solid) {
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    const int id = v->getID();
    if (id < 1) continue;
    // Ids may have gaps, which stay -1: ids 2 and 5 give -1, 0, -1, -1, 1.
    if (static_cast<size_t>(id) > m_numberByID.size()) m_numberByID.resize(id, -1);
    m_numberByID[id - 1] = static_cast<int>(m_vertices.size());
    m_vertices.push_back(v);
  }
}

int zv_SolidNumbering::numberOf(const zv_Vertex* vertex) const {
  if (!vertex) return -1;
  const int id = vertex->getID();
  if (id < 1 || static_cast<size_t>(id) > m_numberByID.size()) return -1;
  const int number = m_numberByID[id - 1];
  // The pointer comparison turns away another vertex that has a listed id.
  return number >= 0 && m_vertices[number] == vertex ? number : -1;
}

bool zv_SolidNumbering::numbersOf(const std::vector<zv_Vertex*>& ring,
                                  std::vector<int>* numbers) const {
  numbers->clear();
  for (const zv_Vertex* v : ring) {
    const int number = numberOf(v);
    if (number < 0) return false;
    numbers->push_back(number);
  }
  return true;
}
