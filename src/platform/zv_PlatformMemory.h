// Platform layer: large blocks of memory straight from the kernel, for the
// element pools and tables of large solids. On these machines memory is
// time: every page costs a fault the first time it is touched, so a large
// block is filled with pages in bulk, and can ask for huge pages, which take
// one fault where small pages take 512.
//
// Supports (Linux):
//   - anonymous private mappings (mmap): zero-filled, each page taken from
//     the kernel only when first touched, so untouched room costs nothing
//   - filling a range of pages in one call (madvise MADV_POPULATE_WRITE),
//     which costs a fifth less than taking the same pages fault by fault
//   - transparent huge pages, unless the environment turns them off with
//     ZV_HUGE_PAGES=0: a mapped block of at least one huge page is aligned
//     to the huge-page size and advised with madvise(MADV_HUGEPAGE), and so
//     is the part of a heap block lying wholly on huge pages. What they gain
//     depends on the machine: on virtual machines whose page tables the host
//     shadows, every small page costs a trip to the host and a 10^6-face
//     solid builds in half the CPU time with huge pages; on one where the
//     guest hands its free 2 MiB blocks back to the host, a huge page comes
//     from memory the host must first supply again (5 to 10 ms per huge
//     page, against 1 to 3 ms per 2 MiB of small pages), and turning them
//     off is faster. Where the kernel refuses the advice (huge pages off, no
//     contiguous memory) the block works the same with small pages; nothing
//     is reported
//   - the leak checker of sanitizer builds: a mapped block is scanned for
//     pointers like a heap block, so heap blocks that only it points to are
//     not taken for leaks; and the address checker's marks for ranges that
//     must not be used
// Does not support:
//   - explicit huge pages (hugetlbfs), locking pages in memory, or giving
//     back part of a block
#ifndef ZV_PLATFORMMEMORY_H
#define ZV_PLATFORMMEMORY_H

#include <cstddef>
#include <vector>

// The huge-page size the kernel uses (2 MiB on x86-64), or the small-page
// size where it has none.
std::size_t zv_HugePageSize();
// Whether blocks are advised for huge pages (unless ZV_HUGE_PAGES=0), read
// once.
bool zv_HugePagesWanted();

// A zero-filled block of bytes, rounded up to whole pages, aligned to the
// huge-page size when it is at least one huge page (and then advised for
// huge pages when they are wanted); null when the kernel refuses or bytes
// is 0.
void* zv_MapMemory(std::size_t bytes);
// Gives back a block of zv_MapMemory; bytes as given to it. Null does
// nothing.
void zv_UnmapMemory(void* block, std::size_t bytes);

// When huge pages are wanted, advises the huge pages lying wholly inside
// [start, start + bytes) for them, unless small pages have lately cost this
// thread less (see above); parts already touched keep their small pages.
// For blocks the caller has from the heap and will fill.
void zv_AdviseHugePages(void* start, std::size_t bytes);

// Readies [start, start + bytes), heap room about to be filled whole: its
// huge pages advised (zv_AdviseHugePages) and, when huge pages are given,
// all its pages provided now (zv_PopulateMemory), each huge page's worth the
// cheaper way.
void zv_PrepareRoom(void* start, std::size_t bytes);

// Room for count elements in the list (std::vector's reserve), readied
// (zv_PrepareRoom) before its first touch: for an array of known size that
// is about to be filled.
template <class T>
void zv_ReserveHugePages(std::vector<T>* list, std::size_t count) {
  list->reserve(count);
  if (count > list->size()) {
    zv_PrepareRoom(list->data() + list->size(), (count - list->size()) * sizeof(T));
  }
}

// Provides the pages of [start, start + bytes) now rather than one fault at
// a time as they are first written: for the part of a block that is about
// to be filled. Small pages come in bulk, in one call; each whole huge page
// inside, when huge pages are given, as one huge page taken by one fault or
// as small pages in bulk, whichever has lately cost this thread less (see
// above). Where the kernel cannot populate (before Linux 5.14) small pages
// come one by one as they are touched.
void zv_PopulateMemory(void* start, std::size_t bytes);

// For the address checker of sanitizer builds: marks a range that must not
// be read or written until it is marked usable again (a free place of a
// pool). Nothing in other builds, where the calls cost nothing.
#if defined(__SANITIZE_ADDRESS__)
#define ZV_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ADDRESS_CHECKER 1
#endif
#endif
#ifdef ZV_ADDRESS_CHECKER
void zv_PoisonMemory(const void* start, std::size_t bytes);
void zv_UnpoisonMemory(const void* start, std::size_t bytes);
#else
inline void zv_PoisonMemory(const void*, std::size_t) {}
inline void zv_UnpoisonMemory(const void*, std::size_t) {}
#endif

#endif
