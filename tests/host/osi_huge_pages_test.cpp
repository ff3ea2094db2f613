#include "host/osi/osi_huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
