// zv_ElementPool: the memory of one kind of element of a store, taken in
// blocks of many elements instead of one heap block each. An element keeps
// its address until the pool destroys it; destroyed places are reused first,
// and an emptied pool fills its blocks again before it takes new ones.
// The pool only hands out and takes back memory: the store decides which
// element lives where.
//
// Blocks double from a few dozen elements; a block of at least a megabyte
// and at least one huge page comes straight from the kernel
// (platform/zv_PlatformMemory.h), in whole huge pages, and gets its pages in
// bulk just ahead of the elements made in it.
// A build that knows its size reserves room for it first, so a large solid
// takes one block per kind.
#ifndef ZV_ELEMENTPOOL_H
#define ZV_ELEMENTPOOL_H

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "platform/zv_PlatformMemory.h"

template <typename T>
class zv_ElementPool {
public:
  zv_ElementPool() = default;
  ~zv_ElementPool() {  // the store destroys its elements first
    for (Block& block : m_blocks) release(block);
  }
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
      Block& block = m_blocks[m_block];
      place = block.memory + m_used * sizeof(T);
      ++m_used;
      if (block.mapped && m_used * sizeof(T) > m_ready) populate(block);
    }
    zv_UnpoisonMemory(place, sizeof(T));
    return new (place) T(std::forward<Args>(args)...);
  }
  // Ends the element's life; its place is reused by the next make.
  void destroy(T* element) {
    element->T::~T();  // every element here is exactly a T
    zv_PoisonMemory(element, sizeof(T));
    m_free.push_back(element);
  }
  // Ends the element's life ahead of reuse(), which takes its place back
  // with all the others.
  void discard(T* element) {
    element->T::~T();
    zv_PoisonMemory(element, sizeof(T));
  }
  // Every element has been destroyed or discarded: the blocks are kept, as a
  // cleared vector keeps its room, and filled again from the first.
  void reuse() {
    m_free.clear();
    m_block = 0;
    m_used = 0;
    m_ready = 0;
  }
  // Room for count more elements without a further block: when the places
  // left fall short, one block for the rest.
  void reserve(size_t count) {
    size_t room = m_free.size();
    if (m_block < m_blocks.size()) room += m_blocks[m_block].size - m_used;
    for (size_t b = m_block + 1; b < m_blocks.size(); ++b) room += m_blocks[b].size;
    // A block the kernel refuses is no failure: the elements then take
    // blocks one by one as they come.
    if (room < count) addBlock(count - room, true);
  }

private:
  // Blocks double from the first (from the largest so far, so that a small
  // block reserved for a few places does not start them again); beyond the
  // last size they stay there, so that a solid grown edit by edit wastes at
  // most one such block of room.
  static constexpr size_t kFirstBlock = 64;
  static constexpr size_t kLastBlockBytes = size_t{64} << 20;
  // Blocks of this size or more, and of at least one huge page, come from
  // the kernel; a mapped block is filled with pages this much at a time,
  // just ahead of the places being made.
  static constexpr size_t kMapBytes = size_t{1} << 20;
  static constexpr size_t kPopulateBytes = size_t{1} << 20;

  struct Block {
    unsigned char* memory;
    size_t size;  // places
    bool mapped;  // from the kernel, else from the heap
  };

  // Moves on to the next block, adding one when none is left.
  void nextBlock() {
    if (m_block < m_blocks.size()) ++m_block;  // the current one is full
    m_used = 0;
    m_ready = 0;
    if (m_block < m_blocks.size()) return;
    size_t size = kFirstBlock;
    if (m_largest > 0) {
      size = std::min(2 * m_largest, std::max(kLastBlockBytes / sizeof(T), size_t{1}));
    }
    addBlock(size, false);
  }

  // Appends a block of at least size places after the others; for room
  // asked ahead, only a block the kernel maps (or a small one).
  void addBlock(size_t size, bool ahead) {
    Block block{nullptr, size, false};
    size_t bytes = size * sizeof(T);
    const size_t huge = zv_HugePageSize();
    if (bytes >= std::max(huge, kMapBytes)) {
      // The kernel maps whole huge pages; the rest of the last one holds
      // more places.
      bytes = (bytes + huge - 1) / huge * huge;
      block.size = bytes / sizeof(T);
      bytes = block.size * sizeof(T);
      block.memory = static_cast<unsigned char*>(zv_MapMemory(bytes));
      block.mapped = block.memory != nullptr;
      if (!block.memory && ahead) return;
    }
    if (!block.memory) {
      block.memory =
          static_cast<unsigned char*>(::operator new(bytes, std::align_val_t(alignof(T))));
    }
    // The places are free until made.
    zv_PoisonMemory(block.memory, bytes);
    m_blocks.push_back(block);
    m_largest = std::max(m_largest, block.size);
  }

  // Pages for the next stretch of the block being filled (which already
  // holds the place just taken).
  void populate(const Block& block) {
    const size_t end = std::min(block.size * sizeof(T), m_used * sizeof(T) + kPopulateBytes);
    zv_PopulateMemory(block.memory + m_ready, end - m_ready);
    m_ready = end;
  }

  static void release(Block& block) {
    zv_UnpoisonMemory(block.memory, block.size * sizeof(T));
    if (block.mapped) {
      zv_UnmapMemory(block.memory, block.size * sizeof(T));
    } else {
      ::operator delete(block.memory, std::align_val_t(alignof(T)));
    }
  }

  std::vector<Block> m_blocks;
  size_t m_largest = 0;  // places of the largest block
  std::vector<T*> m_free;
  size_t m_block = 0;  // the block being filled
  size_t m_used = 0;   // places taken in it
  size_t m_ready = 0;  // bytes of it whose pages have been asked for
};

#endif
