// zv_HeapBase<zv_Vector>: a set of distinct vectors that gives every distinct
// vector a stable id, 1 for the first entered, 2 for the next new one, and so
// on. The model-file readers merge equal vertices with it.
#ifndef ZV_HEAPBASE_H
#define ZV_HEAPBASE_H

#include <memory>
#include <vector>

#include "math/zv_Vector.h"

template <class T>
class zv_HeapBase;

// Two vectors are one entry when neither is less than the other in the
// vector order (lexicographic on x, y, z, components within 1e-12 counting
// as equal): all three components lie within 1e-12 of the entry's. Several
// entries can qualify only for vectors that close to one another; the
// hashed lookup then answers with the one entered first, the sorted tree
// with the one its search meets, as a sorted array would.
//
// The entries are found through a hash of grid cells some fifteen times the
// tolerance wide, so that a lookup costs a few probes of the hash and a
// million vectors merge in a fraction of a second. Each probe lands at a
// random place, so once the table outgrows the processor's caches every
// lookup waits for memory: on the build machine 10^5 vectors (half of them
// repeats) merge in about 12 ms and 10^6 in about 0.25 s, some 20 times as
// long for 10 times the vectors (the benchmark heap_base_bench). A cell can hold only a bounded
// number of distinct entries; should lookups meet a crowd anyway, the set
// moves its entries into a B+ tree sorted in the vector order, whose lookups
// cost a logarithmic number of comparisons whatever the input. Copies are
// deep.
template <>
class zv_HeapBase<zv_Vector> {
public:
  zv_HeapBase();
  zv_HeapBase(const zv_HeapBase& other);
  zv_HeapBase& operator=(const zv_HeapBase& other);
  virtual ~zv_HeapBase();

  // The id of the entry equal to v; a new v is entered and gets the id equal
  // to the new size.
  int getID(const zv_Vector& v);
  // The form callers of a sorted array use, passing (0, size - 1): the range
  // always means the whole set.
  int getID(const zv_Vector& v, int first, int last);

  // Removes every entry; ids start again from 1.
  void clear();

  int getSize() const { return static_cast<int>(m_byID.size()); }
  // The entries in id order: the entry with id k stands at index k - 1.
  const std::vector<zv_Vector>& getVectors() const { return m_byID; }
  // The entry with that id, or null outside [1, size].
  const zv_Vector* getVector(int id) const;

  // Whether the set has moved to its sorted tree.
  bool usesSortedTree() const { return m_root != nullptr; }

  // A node of the sorted tree; opaque outside the implementation.
  struct Node;

private:
  struct Slot {
    unsigned tag;  // the high half of the cell's hash
    int id;        // 0 for an empty slot
  };

  // The id of an entry equal to v, or 0; sets *crowded when the lookup met
  // more entries than a sound hash should show.
  int findInGrid(const zv_Vector& v, bool* crowded) const;
  void enterInGrid(const zv_Vector& v, int id);
  void growGrid();
  void moveToTree();
  int findOrInsertInTree(const zv_Vector& v, int newID);

  std::vector<Slot> m_grid;  // open addressing; the size is a power of two
  std::unique_ptr<Node> m_root;  // the sorted tree, once the set moved to it
  std::vector<zv_Vector> m_byID;
};

#endif
