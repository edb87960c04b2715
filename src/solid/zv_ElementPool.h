// zv_ElementPool: the memory of one kind of element of a store, taken in
// blocks of many elements instead of one heap block each. An element keeps
// its address until the pool destroys it; destroyed places are reused first,
// and an emptied pool fills its blocks again before it takes new ones.
// The pool only hands out and takes back memory: the store decides which
// element lives where.
//
// Blocks double from a few dozen elements; a block of at least a megabyte
// and at least one huge page comes straight from the kernel
// (platform/zv_PlatformMemory.h), in whole huge pages, and gets its pages
// just ahead of the elements made in it, each huge page's worth the way that
// costs least.
// A build that knows its size reserves room for it first, so a large solid
// takes one block per kind.
//
// Every block begins with a head naming the edit count the pool was given
// (its store's), and an element of a kind that keeps a home
// (zv_KeepsElementHome, solid/zv_ElementEdits.h) learns its place number
// in its block, by which its edits find that count. A block holds at most
// 2^32 - 1 places, so that the number fits the home.
#ifndef ZV_ELEMENTPOOL_H
#define ZV_ELEMENTPOOL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "platform/zv_PlatformMemory.h"
#include "solid/zv_ElementEdits.h"

template <typename T>
class zv_ElementPool {
public:
  // editCount: what the edits of its elements raise; without one their
  // edits count as those of elements in no pool (stray).
  explicit zv_ElementPool(std::uint64_t* editCount = nullptr) : m_editCount(editCount) {}
  ~zv_ElementPool() {  // the store destroys its elements first
    for (Block& block : m_blocks) release(block);
  }
  zv_ElementPool(const zv_ElementPool&) = delete;
  zv_ElementPool& operator=(const zv_ElementPool&) = delete;

  // A new element built with the arguments.
  template <typename... Args>
  T* make(Args&&... args) {
    void* place;
    std::uint32_t number;
    if (!m_free.empty()) {
      place = m_free.back().place;
      number = m_free.back().number;
      m_free.pop_back();
    } else {
      if (m_block == m_blocks.size() || m_used == m_blocks[m_block].size) nextBlock();
      Block& block = m_blocks[m_block];
      place = block.memory + kPlacesFrom + m_used * sizeof(T);
      ++m_used;
      number = static_cast<std::uint32_t>(m_used);
      if (block.mapped && kPlacesFrom + m_used * sizeof(T) > m_ready) populate(block);
    }
    zv_UnpoisonMemory(place, sizeof(T));
    T* element = new (place) T(std::forward<Args>(args)...);
    if constexpr (zv_KeepsElementHome<T>::value) {
      element->m_home.m_place = m_editCount ? number : 0;
    }
    return element;
  }
  // Ends the element's life; its place is reused by the next make.
  void destroy(T* element) {
    std::uint32_t number = 0;
    if constexpr (zv_KeepsElementHome<T>::value) number = element->m_home.m_place;
    element->T::~T();  // every element here is exactly a T
    zv_PoisonMemory(element, sizeof(T));
    m_free.push_back({element, number});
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
  // the kernel; a mapped block is filled with pages this much ahead of the
  // places being made, and on to the end of a huge page.
  static constexpr size_t kMapBytes = size_t{1} << 20;
  static constexpr size_t kPopulateBytes = size_t{1} << 20;
  // The block's head comes first, its places after it.
  static constexpr size_t kPlacesFrom = zv_ElementPlacesFrom<T>();
  static constexpr size_t kMostPlaces = std::numeric_limits<std::uint32_t>::max();

  struct Block {
    unsigned char* memory;
    size_t size;  // places
    bool mapped;  // from the kernel, else from the heap
  };
  struct FreePlace {
    void* place;
    std::uint32_t number;  // as the element there had it
  };

  static size_t bytesOf(const Block& block) { return kPlacesFrom + block.size * sizeof(T); }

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

  // Appends a block of at least size places (at most kMostPlaces) after
  // the others; for room asked ahead, only a block the kernel maps (or a
  // small one).
  void addBlock(size_t size, bool ahead) {
    // The list's room first: a block made and then not listed would never
    // be given back.
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
    Block block{nullptr, std::min(size, kMostPlaces), false};
    const size_t huge = zv_HugePageSize();
    if (bytesOf(block) >= std::max(huge, kMapBytes)) {
      // The kernel maps whole huge pages; the rest of the last one holds
      // more places.
      const size_t pages = (bytesOf(block) + huge - 1) / huge * huge;
      block.size = std::min((pages - kPlacesFrom) / sizeof(T), kMostPlaces);
      block.memory = static_cast<unsigned char*>(zv_MapMemory(bytesOf(block)));
      block.mapped = block.memory != nullptr;
      if (!block.memory && ahead) return;
    }
    if (!block.memory) {
      block.memory = static_cast<unsigned char*>(::operator new(bytesOf(block), kAlign));
    }
    new (block.memory) zv_ElementBlockHead{m_editCount};
    // The places are free until made.
    zv_PoisonMemory(block.memory + kPlacesFrom, block.size * sizeof(T));
    m_blocks.push_back(block);
    m_largest = std::max(m_largest, block.size);
  }

  // Pages for the next stretch of the block being filled (which already
  // holds the place just taken), in whole huge pages, whose way the platform
  // layer chooses.
  void populate(const Block& block) {
    const size_t huge = zv_HugePageSize();
    const size_t ahead = kPlacesFrom + m_used * sizeof(T) + kPopulateBytes;
    const size_t end = std::min(bytesOf(block), (ahead + huge - 1) / huge * huge);
    zv_PopulateMemory(block.memory + m_ready, end - m_ready);
    m_ready = end;
  }

  static void release(Block& block) {
    zv_UnpoisonMemory(block.memory, bytesOf(block));
    if (block.mapped) {
      zv_UnmapMemory(block.memory, bytesOf(block));
    } else {
      ::operator delete(block.memory, kAlign);
    }
  }

  static constexpr std::align_val_t kAlign{std::max(alignof(T), alignof(zv_ElementBlockHead))};

  std::uint64_t* m_editCount;
  std::vector<Block> m_blocks;
  size_t m_largest = 0;  // places of the largest block
  std::vector<FreePlace> m_free;
  size_t m_block = 0;  // the block being filled
  size_t m_used = 0;   // places taken in it
  size_t m_ready = 0;  // bytes of it whose pages have been asked for
};

#endif
