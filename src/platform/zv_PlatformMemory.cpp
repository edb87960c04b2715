#include "platform/zv_PlatformMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    if (FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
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
  // No system has huge pages below 1 MiB: a smaller block holds none, and
  // need not pay for finding out their size (a file read, the first time).
  constexpr std::size_t kLeastHugePage = std::size_t{1} << 20;
  if (!start || bytes < kLeastHugePage) return;
  const std::size_t huge = zv_HugePageSize();
  if (huge <= pageSize() || !zv_HugePagesWanted()) return;
  const std::uintptr_t first = roundUp(reinterpret_cast<std::uintptr_t>(start), huge);
  const std::uintptr_t last = roundDown(reinterpret_cast<std::uintptr_t>(start) + bytes, huge);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void zv_PopulateMemory(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
  constexpr int kPopulateWrite = 23;  // the value since Linux 5.14
#endif
  if (!start || bytes == 0) return;
  const std::uintptr_t first = roundDown(reinterpret_cast<std::uintptr_t>(start), pageSize());
  const std::uintptr_t last = roundUp(reinterpret_cast<std::uintptr_t>(start) + bytes, pageSize());
  // An older kernel refuses the advice (EINVAL); the pages then come as
  // they are touched.
  madvise(reinterpret_cast<void*>(first), last - first, kPopulateWrite);
}

#ifdef ZV_ADDRESS_CHECKER
void zv_PoisonMemory(const void* start, std::size_t bytes) {
  ASAN_POISON_MEMORY_REGION(start, bytes);
}

void zv_UnpoisonMemory(const void* start, std::size_t bytes) {
  ASAN_UNPOISON_MEMORY_REGION(start, bytes);
}
#endif
