#include "platform/zv_PlatformMemory.h"

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef ZV_ADDRESS_CHECKER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::size_t pageSize() {
  static const std::size_t size = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

std::uintptr_t roundUp(std::uintptr_t value, std::size_t step) {
  return (value + step - 1) / step * step;
}

std::uintptr_t roundDown(std::uintptr_t value, std::size_t step) { return value / step * step; }

// No system has huge pages below 1 MiB: a smaller block holds none, and
// need not pay for finding out their size (a file read, the first time).
constexpr std::size_t kLeastHugePage = std::size_t{1} << 20;

// Whether advised memory gets huge pages: they are wanted, the kernel has a
// size for them and is not set to give none.
bool hugePagesGiven() {
  static const bool given = [] {
    if (zv_HugePageSize() <= pageSize() || !zv_HugePagesWanted()) return false;
    char mode[128] = {0};
    if (FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re")) {
      if (!std::fgets(mode, sizeof mode, f)) mode[0] = '\0';
      std::fclose(f);
    }
    return std::strstr(mode, "[never]") == nullptr;
  }();
  return given;
}

// How whole huge pages are provided (ZV_PAGE_FILL, see the header), read
// once.
enum class PageWay { kCheaper, kBulk, kFault };

PageWay pageWay() {
  static const PageWay way = [] {
    const char* value = std::getenv("ZV_PAGE_FILL");
    if (value && std::strcmp(value, "bulk") == 0) return PageWay::kBulk;
    if (value && std::strcmp(value, "fault") == 0) return PageWay::kFault;
    return PageWay::kCheaper;
  }();
  return way;
}

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // the value since Linux 5.14
#endif

// The pages of [first, last) in one call. An older kernel refuses the
// advice (EINVAL); the pages then come as they are touched.
void populate(std::uintptr_t first, std::uintptr_t last) {
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, kPopulateWrite);
}

// A write that changes nothing: a fault where the page is missing. Not
// checked by the address checker: the page may hold places marked unusable.
__attribute__((no_sanitize_address)) void touch(std::uintptr_t page) {
  __atomic_fetch_add(reinterpret_cast<unsigned char*>(page), 0, __ATOMIC_RELAXED);
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What a huge page's memory has cost this thread lately each way, in
// seconds, smoothed over the last few; negative before the first.
struct PageCosts {
  double asHugePage = -1;    // one fault
  double asSmallPages = -1;  // populated in bulk
  unsigned pages = 0;
};

thread_local PageCosts t_costs;

void noteCost(double* cost, double seconds) {
  *cost = *cost < 0 ? seconds : 0.75 * *cost + 0.25 * seconds;
}

// The thread's costs, measured the first time on a huge page taken each way
// from a mapping of its own, given back at once: so that the first choice
// (heap room advised before any block is filled, say) has figures too.
const PageCosts& knownCosts() {
  PageCosts& c = t_costs;
  if (c.asHugePage >= 0 && c.asSmallPages >= 0) return c;
  const std::size_t huge = zv_HugePageSize();
  void* raw = mmap(nullptr, 3 * huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    // Nothing to measure with: huge pages, as without measuring.
    c.asHugePage = c.asSmallPages = 0;
    return c;
  }
  const std::uintptr_t page = roundUp(reinterpret_cast<std::uintptr_t>(raw), huge);
  double start = now();
  madvise(reinterpret_cast<void*>(page), huge, MADV_HUGEPAGE);
  touch(page);
  noteCost(&c.asHugePage, now() - start);
  start = now();
  madvise(reinterpret_cast<void*>(page + huge), huge, MADV_NOHUGEPAGE);
  populate(page + huge, page + 2 * huge);
  noteCost(&c.asSmallPages, now() - start);
  munmap(raw, 3 * huge);
  return c;
}

// Whether huge pages are to be advised: always, but where the ways are
// chosen by their costs and small pages have lately cost this thread less.
bool adviseHugePages() {
  if (pageWay() != PageWay::kCheaper || !hugePagesGiven()) return true;
  const PageCosts& c = knownCosts();
  return c.asHugePage <= c.asSmallPages;
}

// Every so many huge pages one goes the other way, so that a change in what
// each way costs (the host's stock of memory it still holds running out,
// say) is seen.
constexpr unsigned kOtherWayEvery = 16;

bool asHugePageNext() {
  const PageCosts& c = knownCosts();
  const bool cheaper = c.asHugePage <= c.asSmallPages;
  return ++t_costs.pages % kOtherWayEvery == 0 ? !cheaper : cheaper;
}

// The memory of the whole huge page at page, as one huge page taken by one
// fault or as small pages populated in bulk.
void provideHugePage(std::uintptr_t page) {
  void* at = reinterpret_cast<void*>(page);
  const std::size_t huge = zv_HugePageSize();
  // A page already there (the first of a block, holding what its owner
  // wrote on receiving it) says nothing of what a new one costs.
  unsigned char present = 0;
  if (mincore(at, pageSize(), &present) == 0 && (present & 1) != 0) {
    populate(page, page + huge);
    return;
  }
  switch (pageWay()) {
    case PageWay::kBulk:
      madvise(at, huge, MADV_HUGEPAGE);
      populate(page, page + huge);
      return;
    case PageWay::kFault:
      madvise(at, huge, MADV_HUGEPAGE);
      touch(page);
      return;
    case PageWay::kCheaper:
      break;
  }
  const double start = now();
  if (asHugePageNext()) {
    madvise(at, huge, MADV_HUGEPAGE);
    touch(page);
    noteCost(&t_costs.asHugePage, now() - start);
  } else if (madvise(at, huge, MADV_NOHUGEPAGE) == 0) {
    populate(page, page + huge);
    noteCost(&t_costs.asSmallPages, now() - start);
  } else {
    // Refused (no room for another mapping): whatever the advice was, so
    // is the memory; it says nothing either.
    populate(page, page + huge);
  }
}

// Whether a block of this many bytes is mapped as whole huge pages.
bool inHugePages(std::size_t bytes) {
  return zv_HugePageSize() > pageSize() && bytes >= zv_HugePageSize();
}

std::size_t mappedSize(std::size_t bytes) {
  return roundUp(bytes, inHugePages(bytes) ? zv_HugePageSize() : pageSize());
}

}  // namespace

std::size_t zv_HugePageSize() {
  static const std::size_t size = [] {
    // The kernel names the size it uses; without the file there are no
    // transparent huge pages.
    std::size_t bytes = 0;
    if (FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "re")) {
      unsigned long long value = 0;
      if (std::fscanf(f, "%llu", &value) == 1) bytes = static_cast<std::size_t>(value);
      std::fclose(f);
    }
    // A size that is not a multiple of the page size cannot be one.
    return bytes > pageSize() && bytes % pageSize() == 0 ? bytes : pageSize();
  }();
  return size;
}

bool zv_HugePagesWanted() {
  static const bool wanted = [] {
    const char* value = std::getenv("ZV_HUGE_PAGES");
    return !(value && value[0] == '0' && value[1] == '\0');
  }();
  return wanted;
}

void* zv_MapMemory(std::size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
  const std::size_t size = mappedSize(bytes);
  const std::size_t align = inHugePages(bytes) ? zv_HugePageSize() : pageSize();
  // Room for the alignment, then the parts before and after the aligned
  // block go back.
  const std::size_t extra = align > pageSize() ? align : 0;
  void* raw = mmap(nullptr, size + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                   0);
  if (raw == MAP_FAILED) return nullptr;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = roundUp(first, align);
  if (start > first) munmap(raw, start - first);
  const std::uintptr_t end = first + size + extra;
  if (end > start + size) munmap(reinterpret_cast<void*>(start + size), end - (start + size));
  void* block = reinterpret_cast<void*>(start);
  // Refused advice leaves small pages; the block is the same.
  if (extra > 0 && zv_HugePagesWanted()) madvise(block, size, MADV_HUGEPAGE);
#ifdef ZV_ADDRESS_CHECKER
  __lsan_register_root_region(block, size);
#endif
  return block;
}

void zv_UnmapMemory(void* block, std::size_t bytes) {
  if (!block || bytes == 0) return;
  const std::size_t size = mappedSize(bytes);
#ifdef ZV_ADDRESS_CHECKER
  // The next mapping at this address must not inherit the marks.
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  __lsan_unregister_root_region(block, size);
#endif
  munmap(block, size);
}

void zv_AdviseHugePages(void* start, std::size_t bytes) {
  if (!start || bytes < kLeastHugePage) return;
  const std::size_t huge = zv_HugePageSize();
  if (huge <= pageSize() || !zv_HugePagesWanted()) return;
  const std::uintptr_t first = roundUp(reinterpret_cast<std::uintptr_t>(start), huge);
  const std::uintptr_t last = roundDown(reinterpret_cast<std::uintptr_t>(start) + bytes, huge);
  if (last > first && adviseHugePages()) {
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
}

void zv_PopulateMemory(void* start, std::size_t bytes) {
  if (!start || bytes == 0) return;
  std::uintptr_t first = roundDown(reinterpret_cast<std::uintptr_t>(start), pageSize());
  const std::uintptr_t last = roundUp(reinterpret_cast<std::uintptr_t>(start) + bytes, pageSize());
  if (hugePagesGiven()) {
    const std::size_t huge = zv_HugePageSize();
    const std::uintptr_t hugeFirst = roundUp(first, huge);
    const std::uintptr_t hugeLast = roundDown(last, huge);
    if (hugeLast > hugeFirst) {
      populate(first, hugeFirst);
      for (std::uintptr_t page = hugeFirst; page < hugeLast; page += huge) provideHugePage(page);
      first = hugeLast;
    }
  }
  populate(first, last);
}

void zv_PrepareRoom(void* start, std::size_t bytes) {
  zv_AdviseHugePages(start, bytes);
  // Room below a huge page holds none; the ways kept for measuring leave
  // the room to the writes, as they did.
  if (!start || bytes < kLeastHugePage || !hugePagesGiven() || pageWay() != PageWay::kCheaper) {
    return;
  }
  zv_PopulateMemory(start, bytes);
}

#ifdef ZV_ADDRESS_CHECKER
void zv_PoisonMemory(const void* start, std::size_t bytes) {
  ASAN_POISON_MEMORY_REGION(start, bytes);
}

void zv_UnpoisonMemory(const void* start, std::size_t bytes) {
  ASAN_UNPOISON_MEMORY_REGION(start, bytes);
}
#endif
