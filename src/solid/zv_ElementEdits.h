// Changes made to half-edge elements one by one, by whoever makes them:
// every change of what a drawer's copy of a solid reads of its vertices,
// halves and loops (each class's header lists its own). Each is counted by
// the element store that holds the element (zv_DataBase::getEditCount), so
// that together with a solid's own change count (zv_DrawCache) it tells a
// drawer when what it copied out of that solid's elements no longer holds,
// and an edit of one solid leaves the copies of every other solid standing.
// Edges are read by no copy and keep no home.
//
// How an element finds its store's count without a field of its own: a
// store makes every element of its own in the blocks of its pools
// (zv_ElementPool.h), and every block begins with a head naming the store's
// count. The element keeps its place number in its block (zv_ElementHome,
// four bytes in what was padding in the vertex, the half and the loop), and
// its address less that many places leads back to the head: a count costs
// an edit a few instructions and no memory beyond the block's head. No
// operation moves an element object to another store: a clone copies values
// into the store's own objects, and undo and redo bring an element back in
// its own slot, so the block's head always names the store that holds the
// element.
//
// An element made anywhere else (on the stack, with new, or in a block of
// a type that is not exactly its own) has no place: its edits raise the
// process-wide stray count instead, which every copy checks too, so that a
// copy never outlives an edit of an element it may have read.
#ifndef ZV_ELEMENTEDITS_H
#define ZV_ELEMENTEDITS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T>
class zv_ElementPool;

// The head of every pool block, ahead of its first place.
struct zv_ElementBlockHead {
  std::uint64_t* editCount;  // the count of the store the pool belongs to
};

// Bytes from a block's start to its first place, for elements of type T.
template <typename T>
constexpr std::size_t zv_ElementPlacesFrom() {
  return (sizeof(zv_ElementBlockHead) + alignof(T) - 1) / alignof(T) * alignof(T);
}

// Edits of elements in no pool block. Atomic, as stray elements may be
// edited in any thread; it changes only through such edits.
inline std::atomic<std::uint64_t> glStrayElementEdits{0};

inline std::uint64_t zv_GetStrayElementEditCount() {
  return glStrayElementEdits.load(std::memory_order_relaxed);
}

// Whether the pool of T numbers its places in T's home: true for the kinds
// whose edits are counted, each declaring it beside its class.
template <typename T>
struct zv_KeepsElementHome : std::false_type {};

// Where an element's edits are counted: 1 + its place in its pool block,
// set by the pool that made it; 0 for an element made outside any pool.
class zv_ElementHome {
public:
  zv_ElementHome() = default;
  zv_ElementHome(const zv_ElementHome&) = delete;
  zv_ElementHome& operator=(const zv_ElementHome&) = delete;

  // Raises the count of the store whose block holds element (T its own
  // type, as its pool's), else the stray count.
  template <typename T>
  void noteEdit(const T* element) const {
    if (m_place == 0) {
      glStrayElementEdits.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    const unsigned char* at = reinterpret_cast<const unsigned char*>(element);
    const auto* head = reinterpret_cast<const zv_ElementBlockHead*>(
        at - zv_ElementPlacesFrom<T>() - static_cast<std::size_t>(m_place - 1) * sizeof(T));
    ++*head->editCount;
  }

private:
  template <typename>
  friend class zv_ElementPool;

  std::uint32_t m_place = 0;
};

#endif
