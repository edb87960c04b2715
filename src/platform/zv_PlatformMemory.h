// Platform layer: large blocks of memory straight from the kernel, for the
// element pools and tables of large solids. On these machines memory is
// time: every page costs a fault the first time it is touched, so a large
// block takes its pages just ahead of their use, in the way that costs
// least, and can ask for huge pages, which take one fault where small pages
// take 512.
//
// Supports (Linux):
//   - anonymous private mappings (mmap): zero-filled, each page taken from
//     the kernel only when first touched, so untouched room costs nothing
//   - filling a range of pages in one call (madvise MADV_POPULATE_WRITE),
//     which costs a fifth less than taking the same pages fault by fault
//   - transparent huge pages, unless the environment turns them off with
//     ZV_HUGE_PAGES=0: a mapped block of at least one huge page is aligned
//     to the huge-page size and advised with madvise(MADV_HUGEPAGE), and so
//     is the part of a heap block lying wholly on huge pages. Where the
//     kernel refuses the advice (huge pages off, no contiguous memory) the
//     block works the same with small pages; nothing is reported
//   - the cheaper of two ways for each huge page's worth of a range being
//     filled (zv_PopulateMemory): one huge page taken by one fault, or 512
//     small pages populated in bulk; never a huge page populated in bulk,
//     which costs more than either. Which is cheaper depends on the machine
//     and on the moment, so each thread times both: first on a huge page's
//     worth taken each way from a mapping of its own, given back at once,
//     then on every huge page's worth it takes, and takes the cheaper, every
//     16th the other so that a change is seen; heap room is advised for huge
//     pages only while they are the cheaper. Where huge pages are not given
//     (ZV_HUGE_PAGES=0, or the kernel set to give none) every page is small
//     and populated in bulk, as it was.
//     On a 15-core AMD EPYC virtual machine that hands the memory its guest
//     has freed back to the host a few seconds later (free page reporting),
//     at load 13 to 20 from other work, 640 MiB took each way:
//       small pages by fault          0.45-0.50 s
//       small pages in bulk           0.30-0.46 s
//       huge pages by fault           0.06-0.14 s from memory the host still
//                                     holds (another process freed it just
//                                     before), 0.37-0.77 s from memory it
//                                     must supply again
//       huge pages in bulk            0.07-0.11 s and 0.68-0.89 s
//     and a fresh 10^6-face solid (MakeMesh of the sphere's face lists;
//     medians and ranges of 10 interleaved processes, started at once or
//     3 s after the last, when the host has taken its memory back; in
//     brackets the median over the rounds of the CPU time over the
//     default's):
//                                    at once                3 s later
//       the cheaper way (default)    865 (566-1254) ms      964 (907-1435) ms
//       huge pages by fault          942 (557-1251) [1.03]  1568 (1174-1818) [1.42]
//       huge pages in bulk (before)  1009 (559-1654) [1.16] 1488 (1178-1829) [1.30]
//       ZV_HUGE_PAGES=0              910 (809-1434) [1.23]  1204 (828-1478) [1.00]
//       the peer half-edge library   275 (250-452)          436 (265-476)
//     The plain read of a 10^6-triangle STL file into a face set took 1.09
//     times the default's CPU time the earlier way at once and 1.20 times
//     3 s later, and 1.15 and 1.23 times with ZV_HUGE_PAGES=0.
//     Elsewhere: on virtual machines whose page tables the host shadows,
//     every small page costs a trip to the host, and the same solid built in
//     half the CPU time with huge pages; on a 15-core Intel Xeon virtual
//     machine it took 1,064 ms with huge pages in bulk (median of 8), 653 ms
//     with small pages in bulk and 624 ms with huge pages by fault.
//   - ZV_PAGE_FILL, for measuring the ways against each other only:
//     "bulk" populates huge pages in bulk too (the earlier way), "fault"
//     takes every huge page by fault; both advise heap room always and leave
//     it to the writes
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
