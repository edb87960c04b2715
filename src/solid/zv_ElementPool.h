// zv_ElementPool: the memory of one kind of element of a store, taken in
// blocks of many elements instead of one heap block each. An element keeps
// its address until the pool destroys it; destroyed places are reused first,
// and an emptied pool fills its blocks again before it takes new ones.
// The pool only hands out and takes back memory: the store decides which
// element lives where.
#ifndef ZV_ELEMENTPOOL_H
#define ZV_ELEMENTPOOL_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <typename T>
class zv_ElementPool {
public:
  zv_ElementPool() = default;
  ~zv_ElementPool() = default;  // the store destroys its elements first
  zv_ElementPool(const zv_ElementPool&) = delete;
  zv_ElementPool& operator=(const zv_ElementPool&) = delete;

  // A new element built with the arguments.
  template <typename... Args>
  T* make(Args&&... args) {
    void* place;
    if (!m_free.empty()) {
      place = m_free.back();
      m_free.pop_back();
    } else {
      if (m_block == m_blocks.size() || m_used == m_blocks[m_block].size) nextBlock();
      place = m_blocks[m_block].memory.get() + m_used * sizeof(T);
      ++m_used;
    }
    return new (place) T(std::forward<Args>(args)...);
  }
  // Ends the element's life; its place is reused by the next make.
  void destroy(T* element) {
    element->T::~T();  // every element here is exactly a T
    m_free.push_back(element);
  }
  // Every element has been destroyed: the blocks are kept, as a cleared
  // vector keeps its room, and filled again from the first.
  void reuse() {
    m_free.clear();
    m_block = 0;
    m_used = 0;
  }

private:
  // Blocks double up to a limit, so that a small solid stays small and a
  // large one takes few blocks.
  static constexpr size_t kFirstBlock = 64;
  static constexpr size_t kLastBlock = 16384;

  struct Release {
    void operator()(unsigned char* p) const { ::operator delete(p, std::align_val_t(alignof(T))); }
  };
  struct Block {
    std::unique_ptr<unsigned char[], Release> memory;
    size_t size;  // places
  };

  void nextBlock() {
    if (m_block < m_blocks.size()) ++m_block;  // the current one is full
    m_used = 0;
    if (m_block < m_blocks.size()) return;
    const size_t size =
        m_blocks.empty() ? kFirstBlock : std::min(kLastBlock, 2 * m_blocks.back().size);
    auto* p = static_cast<unsigned char*>(
        ::operator new(size * sizeof(T), std::align_val_t(alignof(T))));
    m_blocks.push_back({std::unique_ptr<unsigned char[], Release>(p), size});
  }

  std::vector<Block> m_blocks;
  std::vector<T*> m_free;
  size_t m_block = 0;  // the block being filled
  size_t m_used = 0;   // places taken in it
};

#endif
