// zv_ElementPool: the memory of one kind of element of a store, taken in
// blocks of many elements instead of one heap block each. An element keeps
// its address until the pool destroys it; destroyed places are reused first.
// The pool only hands out and takes back memory: the store decides which
// element lives where.
#ifndef ZV_ELEMENTPOOL_H
#define ZV_ELEMENTPOOL_H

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
      if (m_used == m_blockSize || m_blocks.empty()) grow();
      place = m_blocks.back().get() + m_used * sizeof(T);
      ++m_used;
    }
    return new (place) T(std::forward<Args>(args)...);
  }
  // Ends the element's life; its place is reused by the next make.
  void destroy(T* element) {
    element->~T();
    m_free.push_back(element);
  }
  // Gives all memory back; every element must have been destroyed.
  void release() {
    m_blocks.clear();
    m_free.clear();
    m_used = 0;
    m_blockSize = kFirstBlock;
  }

private:
  // Blocks double up to a limit, so that a small solid stays small and a
  // large one takes few blocks.
  static constexpr size_t kFirstBlock = 64;
  static constexpr size_t kLastBlock = 16384;

  struct Block {
    void operator()(unsigned char* p) const { ::operator delete(p, std::align_val_t(alignof(T))); }
  };

  void grow() {
    if (!m_blocks.empty() && m_blockSize < kLastBlock) m_blockSize *= 2;
    auto* p = static_cast<unsigned char*>(
        ::operator new(m_blockSize * sizeof(T), std::align_val_t(alignof(T))));
    m_blocks.emplace_back(p);
    m_used = 0;
  }

  std::vector<std::unique_ptr<unsigned char[], Block>> m_blocks;
  std::vector<T*> m_free;
  size_t m_used = 0;  // places taken in the last block
  size_t m_blockSize = kFirstBlock;
};

#endif
