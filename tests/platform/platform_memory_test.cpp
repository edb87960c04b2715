#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/zv_PlatformMemory.h"
#include "resident_pages.h"

namespace {

// This program asks for huge pages, read once at the first use, so that the
// advice is given here.
const bool kHugePagesAsked = setenv("ZV_HUGE_PAGES", "1", 1) == 0;

size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// Whether the kernel gives huge pages to advised memory here.
bool hugePagesGiven() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  return zv_HugePageSize() > pageSize() && std::getline(mode, line) &&
         line.find("[never]") == std::string::npos;
}

bool allZero(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

}  // namespace

TEST(PlatformMemory, HugePagesAreWantedWhenTheEnvironmentAsks) {
  ASSERT_TRUE(kHugePagesAsked);
  EXPECT_TRUE(zv_HugePagesWanted());
}

TEST(PlatformMemory, HugePageSizeIsAWholeNumberOfPages) {
  const size_t huge = zv_HugePageSize();
  EXPECT_GE(huge, pageSize());
  EXPECT_EQ(huge % pageSize(), 0u);
  EXPECT_EQ(huge & (huge - 1), 0u);  // a power of two
}

TEST(PlatformMemory, MappedBlocksAreZeroedWritableAndAligned) {
  EXPECT_EQ(zv_MapMemory(0), nullptr);
  zv_UnmapMemory(nullptr, 100);  // nothing
  const size_t huge = zv_HugePageSize();
  // Below a page, a few pages, and large enough for huge pages (the last
  // not a whole number of them).
  for (const size_t bytes : {size_t{1}, 3 * pageSize() + 5, 2 * huge + pageSize()}) {
    auto* block = static_cast<unsigned char*>(zv_MapMemory(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    EXPECT_EQ(at % pageSize(), 0u) << bytes;
    if (bytes >= huge) {
      EXPECT_EQ(at % huge, 0u) << bytes;
    }
    EXPECT_TRUE(allZero(block, bytes)) << bytes;
    std::memset(block, 0x5a, bytes);
    EXPECT_EQ(block[bytes - 1], 0x5a);
    zv_UnmapMemory(block, bytes);
  }
}

TEST(PlatformMemory, PopulatingAndAdvisingKeepWhatIsWritten) {
  const size_t bytes = 3 * zv_HugePageSize();
  auto* block = static_cast<unsigned char*>(zv_MapMemory(bytes));
  ASSERT_NE(block, nullptr);
  // The first part written, then pages asked for over all of it and huge
  // pages advised over a range that starts inside the written part.
  const size_t written = zv_HugePageSize() + 3 * pageSize() + 17;
  for (size_t i = 0; i < written; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  zv_PopulateMemory(block + 5, bytes - 5);
  zv_AdviseHugePages(block + pageSize() + 1, bytes - pageSize() - 1);
  zv_PopulateMemory(nullptr, 10);
  zv_AdviseHugePages(nullptr, 10);
  bool kept = true;
  for (size_t i = 0; i < written; ++i) kept = kept && block[i] == static_cast<unsigned char>(i * 7 + 1);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(allZero(block + written, bytes - written));
  const zv_TestResidentPages held = zv_TestResidentPagesOf(block, bytes);
  EXPECT_EQ(held.resident, held.pages);
  zv_UnmapMemory(block, bytes);
}

TEST(PlatformMemory, PopulatedRangesHoldEveryPageWhicheverWayTheirHugePagesCome) {
  // Enough huge pages for each way to be taken and compared, and for the
  // dearer one to be taken again later; the range's ends inside pages.
  const size_t huge = zv_HugePageSize();
  const size_t bytes = 24 * huge;
  auto* block = static_cast<unsigned char*>(zv_MapMemory(bytes));
  ASSERT_NE(block, nullptr);
  const size_t from = huge / 2 + 3, to = bytes - huge - pageSize() - 9;
  zv_PopulateMemory(block + from, to - from);
  const size_t firstPage = from / pageSize() * pageSize();
  const size_t endPage = (to + pageSize() - 1) / pageSize() * pageSize();
  const zv_TestResidentPages held = zv_TestResidentPagesOf(block + firstPage, endPage - firstPage);
  EXPECT_GT(held.pages, 0);
  EXPECT_EQ(held.resident, held.pages);
  EXPECT_TRUE(allZero(block, bytes));
  // Again, over pages that are all there: nothing changes.
  std::memset(block + from, 0x3c, to - from);
  zv_PopulateMemory(block + from, to - from);
  bool kept = true;
  for (size_t i = from; i < to; ++i) kept = kept && block[i] == 0x3c;
  EXPECT_TRUE(kept);
  EXPECT_TRUE(allZero(block + to, bytes - to));
  zv_UnmapMemory(block, bytes);
}

TEST(PlatformMemory, ReservedRoomKeepsTheListAndHoldsItsPagesWhereHugePagesAreGiven) {
  const size_t count = 5 * zv_HugePageSize() / sizeof(std::uint32_t) + 11;
  std::vector<std::uint32_t> list{7, 8, 9};
  zv_ReserveHugePages(&list, count);
  ASSERT_GE(list.capacity(), count);
  EXPECT_EQ(list, (std::vector<std::uint32_t>{7, 8, 9}));
  const zv_TestResidentPages held =
      zv_TestResidentPagesOf(list.data() + list.size(), (count - list.size()) * sizeof(std::uint32_t));
  EXPECT_GT(held.pages, 0);
  // Without huge pages the room is left to the writes, as it was.
  if (hugePagesGiven()) {
    EXPECT_EQ(held.resident, held.pages);
  }
  // Room the list has already: nothing.
  zv_ReserveHugePages(&list, 2);
  EXPECT_EQ(list.size(), 3u);
}

TEST(PlatformMemory, HeapBlocksMayBeAdvisedWhateverTheirAlignment) {
  const size_t bytes = 3 * zv_HugePageSize() + 123;
  auto* heap = new unsigned char[bytes];
  std::memset(heap, 1, bytes);
  zv_AdviseHugePages(heap + 1, bytes - 2);
  zv_AdviseHugePages(heap, 10);  // no huge page inside: nothing
  bool kept = true;
  for (size_t i = 0; i < bytes; ++i) kept = kept && heap[i] == 1;
  EXPECT_TRUE(kept);
  delete[] heap;
}
