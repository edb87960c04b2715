// Which pages of a range the process holds (mincore): for tests of when
// memory is taken from the kernel.
#ifndef ZV_TESTS_RESIDENT_PAGES_H
#define ZV_TESTS_RESIDENT_PAGES_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The whole small pages inside [start, start + bytes), and how many of them
// are resident; -1 resident when the kernel cannot say.
struct zv_TestResidentPages {
  long pages = 0;
  long resident = -1;
};

inline zv_TestResidentPages zv_TestResidentPagesOf(const void* start, std::size_t bytes) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
  zv_TestResidentPages result;
  if (to <= from) {
    result.resident = 0;
    return result;
  }
  result.pages = static_cast<long>((to - from) / page);
  std::vector<unsigned char> marks(static_cast<std::size_t>(result.pages));
  if (mincore(reinterpret_cast<void*>(from), to - from, marks.data()) != 0) return result;
  result.resident = 0;
  for (unsigned char mark : marks) result.resident += mark & 1;
  return result;
}

#endif
