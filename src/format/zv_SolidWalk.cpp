#include "format/zv_SolidWalk.h"

#include "solid/zv_Half.h"
#include "solid/zv_Loop.h"
#include "solid/zv_Vertex.h"

namespace {

// How far ahead a pass over scattered elements asks for the next ones.
constexpr size_t kAhead = 16;

// The live elements of one kind in id order: slot k holds the element with
// id k + 1; an erased element keeps its slot with id -1.
template <class T>
void gather(const std::vector<T*>& slots, std::vector<T*>* live) {
  for (size_t k = 0; k < slots.size(); ++k) {
    if (k + kAhead < slots.size()) __builtin_prefetch(slots[k + kAhead]);
    T* element = slots[k];
    if (element && element->getID() == static_cast<int>(k) + 1) live->push_back(element);
  }
}

}  // namespace

zv_SolidWalk::zv_SolidWalk(const zv_Solid& solid) {
  const zv_DataBase* store = solid.getDataBase();
  if (!store) return;
  gather(store->getVertexSlots(), &m_vertices);
  gather(store->getLoopSlots(), &m_loops);
  m_numberByID.assign(store->getVertexSlots().size(), -1);
  m_positions.reserve(m_vertices.size());
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    m_numberByID[m_vertices[i]->getID() - 1] = static_cast<int>(i);
    m_positions.push_back(m_vertices[i]->getPosition());
  }

  // The rings as vertex pointers first: this pass only follows halves.
  const size_t halfLimit = store->getHalfSlots().size();
  std::vector<const zv_Vertex*> corners;
  corners.reserve(halfLimit);
  m_ringStart.reserve(m_loops.size() + 1);
  m_broken.assign(m_loops.size(), 0);
  // Loops and halves lie scattered over the heap: a loop object is asked
  // for some loops ahead and its first half when the walk is half-way
  // there, so that the walk seldom waits on memory.
  constexpr size_t kHalfAhead = kAhead / 2, kLoopAhead = kAhead;
  for (size_t l = 0; l < m_loops.size(); ++l) {
    if (l + kLoopAhead < m_loops.size()) __builtin_prefetch(m_loops[l + kLoopAhead]);
    if (l + kHalfAhead < m_loops.size()) __builtin_prefetch(m_loops[l + kHalfAhead]->getOneHalf());
    const size_t start = corners.size();
    m_ringStart.push_back(start);
    // A loop without halves has an empty ring.
    const zv_Half* first = m_loops[l]->getOneHalf();
    const zv_Half* half = first;
    while (half) {
      if (!half->getVertex() || corners.size() - start >= halfLimit) {
        half = nullptr;
        break;
      }
      corners.push_back(half->getVertex());
      half = half->getNext();
      if (half == first) break;
    }
    if (first && !half) {
      m_broken[l] = 1;
      corners.resize(start);
    }
  }
  m_ringStart.push_back(corners.size());

  // Then their numbers: this pass only reads vertex ids.
  m_ringNumbers.resize(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i + kAhead < corners.size()) __builtin_prefetch(corners[i + kAhead]);
    m_ringNumbers[i] = numberOf(corners[i]);
  }
  for (size_t l = 0; l < m_loops.size(); ++l) {
    for (size_t i = m_ringStart[l]; i < m_ringStart[l + 1]; ++i) {
      if (m_ringNumbers[i] < 0) m_broken[l] = 1;
    }
  }
}

int zv_SolidWalk::numberOf(const zv_Vertex* vertex) const {
  if (!vertex) return -1;
  const int id = vertex->getID();
  if (id < 1 || static_cast<size_t>(id) > m_numberByID.size()) return -1;
  const int number = m_numberByID[id - 1];
  return number >= 0 && m_vertices[number] == vertex ? number : -1;
}

bool zv_SolidWalk::ring(size_t l, const int** numbers, size_t* count) const {
  if (l >= m_loops.size() || m_broken[l]) return false;
  *numbers = m_ringNumbers.data() + m_ringStart[l];
  *count = m_ringStart[l + 1] - m_ringStart[l];
  return true;
}
