#include "host/osi/osi_huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Small and large blocks come zeroed and writable; a large one is counted as
// mapped until it goes, also when moved.
TEST(OsiHugePages, BlocksAreZeroedAndLargeOnesAreMappedUntilReleased) {
  const size_t before = osi_huge_pages_mapped();
  for (size_t size : {size_t(16), kOsiHugePage / 2 - 8, kOsiHugePage / 2, kOsiHugePage + 1}) {
    OSI_HUGE_BLOCK block(size);
    ASSERT_NE(block.data(), nullptr);
    EXPECT_EQ(block.data()[0], 0);
    EXPECT_EQ(block.data()[size - 1], 0);
    block.data()[size - 1] = 1;
    const bool mapped = size >= kOsiHugePage / 2;
    EXPECT_EQ(osi_huge_pages_mapped() > before, mapped) << size;
    if (mapped) {
      EXPECT_EQ(uintptr_t(block.data()) % kOsiHugePage, 0u);
    }
    OSI_HUGE_BLOCK moved(std::move(block));
    EXPECT_EQ(block.data(), nullptr);
    EXPECT_EQ(moved.data()[size - 1], 1);
  }
  EXPECT_EQ(osi_huge_pages_mapped(), before);
}

// A mapped block given back is kept for the next one of its size: that one
// comes zeroed all the same, and counts as mapped only while it is held.
TEST(OsiHugePages, AReusedBlockComesZeroed) {
  const size_t before = osi_huge_pages_mapped();
  for (int round = 0; round < 3; ++round) {
    OSI_HUGE_BLOCK block(kOsiHugePage);
    EXPECT_EQ(osi_huge_pages_mapped(), before + kOsiHugePage);
    for (size_t at = 0; at < kOsiHugePage; at += 4096) {
      ASSERT_EQ(block.data()[at], 0) << round << " " << at;
      block.data()[at] = 7;
    }
    EXPECT_EQ(block.data()[kOsiHugePage - 1], 0);
    block.data()[kOsiHugePage - 1] = 7;
  }
  EXPECT_EQ(osi_huge_pages_mapped(), before);
}

// The allocator of large lists: any size, written whole, given back whole.
TEST(OsiHugePages, TheListAllocatorHoldsSmallAndLargeLists) {
  const size_t before = osi_huge_pages_mapped();
  OSI_HUGE_PAGE_ALLOCATOR<uint64_t> allocator;
  for (size_t count : {size_t(1), size_t(1000), kOsiHugePage / 8, kOsiHugePage / 4 + 3}) {
    uint64_t* list = allocator.allocate(count);
    for (size_t i = 0; i < count; ++i) list[i] = i;
    EXPECT_EQ(list[count - 1], count - 1);
    EXPECT_EQ(osi_huge_pages_mapped() > before, count * 8 >= kOsiHugePage / 2) << count;
    allocator.deallocate(list, count);
  }
  EXPECT_EQ(osi_huge_pages_mapped(), before);
}

// The kernel's flags of the mapping that holds the address ("hg": advised
// for huge pages); empty when the system lists none.
std::string mapping_flags(const char* address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = uintptr_t(address) >= from && uintptr_t(address) < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line + " ";
    }
  }
  return {};
}

// A block asks for the pages it was made with, also when it reuses a block
// given back: one of small pages never serves as one of huge pages, or the
// other way round.
TEST(OsiHugePages, BlocksKeepThePagesTheyAskFor) {
  const char* kinds[] = {"huge", "small"};
  for (const OSI_PAGES first : {OSI_PAGES::SMALL, OSI_PAGES::HUGE}) {
    const OSI_PAGES second = first == OSI_PAGES::SMALL ? OSI_PAGES::HUGE : OSI_PAGES::SMALL;
    { OSI_HUGE_BLOCK given_back(kOsiHugePage, first); }
    OSI_HUGE_BLOCK block(kOsiHugePage, second);
    const std::string flags = mapping_flags(block.data());
    if (flags.empty()) GTEST_SKIP() << "no mapping flags listed";
    EXPECT_EQ(flags.find(" hg ") != std::string::npos, second == OSI_PAGES::HUGE)
        << kinds[int(second)] << ": " << flags;
    EXPECT_EQ(block.data()[0], 0);
  }
}

}  // namespace
