#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl/cli_heap.h"
#include "tools/kovane_hdl_tool.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// A field of the mapping that holds at ("" when none does).
std::string mapping_field(uintptr_t at, const std::string& field) {
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t start = 0;
    uintptr_t end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find('-') < line.find(' '))
      inside = start <= at && at < end;
    else if (inside && line.rfind(field + ":", 0) == 0)
      return line;
  }
  return "";
}

long mapping_resident_kb(uintptr_t at) { return std::strtol(mapping_field(at, "Rss").c_str() + 4, nullptr, 10); }

// Blocks of many sizes, their ends written, read back and freed (the middle of
// a big one is left alone: writing it would take the time); the first fault
// found.
std::string allocations_hold(size_t largest = 40 * kMiB) {
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  for (size_t size : {size_t(1), size_t(24), size_t(4096), size_t(300000), 4 * kMiB, 40 * kMiB})
    for (int copy = 0; copy < 3 && size <= largest; ++copy) {
      auto* block = static_cast<unsigned char*>(std::malloc(size));
      if (!block) return "no block of " + std::to_string(size);
      const size_t end = std::min(size, size_t(65536));
      std::memset(block, int(size + copy) & 0xff, end);
      std::memset(block + size - end, int(size + copy) & 0xff, end);
      blocks.emplace_back(block, size);
    }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [block, size] = blocks[i];
    const unsigned char expected = (size + i % 3) & 0xff;
    if (block[0] != expected || block[size - 1] != expected) return "block of " + std::to_string(size) + " overwritten";
  }
  for (const auto& block : blocks) std::free(block.first);
  return "";
}

// Prepares the heap of this process for a large run that fills filled bytes
// and checks what it did; the first fault found. With free blocks, the heap
// first holds free blocks of 2 MiB, larger than its top (as after reading a
// project of many files).
std::string large_run_heap(bool free_blocks, size_t filled) {
  if (free_blocks) {
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i) blocks.push_back(std::malloc(100 * 1024));
    void* volatile guard = std::malloc(64);  // keeps them from the top
    for (void* block : blocks) std::free(block);
    const struct mallinfo2 heap = mallinfo2();
    if (heap.fordblks - heap.keepcost < kMiB || heap.keepcost > kMiB || !guard) return "no free blocks to start from";
  }
  const char* const before = static_cast<char*>(sbrk(0));
  const long small_pages_before = mapping_resident_kb(uintptr_t(before) - 1);
  const size_t in_use_before = mallinfo2().uordblks;
  const size_t free_before = mallinfo2().fordblks;
  const CLI_HEAP heap = cli_prepare_heap(8 * kMiB, filled);
  const char* const after = static_cast<char*>(sbrk(0));
  std::ostringstream fault;
  if (!heap.prepared) return "the heap was not prepared";
  if (heap.reserved < 64 * kMiB || size_t(after - before) != heap.reserved)
    fault << "reserved " << heap.reserved << " but the heap grew by " << (after - before) << "\n";
  // The advice covers the huge pages of the reserve the run fills for sure,
  // and no more: a huge page only partly filled would be resident whole.
  const size_t fillable = size_t(after - before) - 2 * kMiB;
  const size_t expected = std::min(filled, fillable) / (2 * kMiB) * (2 * kMiB);
  if (heap.advised % (2 * kMiB) != 0 || heap.advised > heap.reserved || heap.advised > filled ||
      heap.advised + 2 * kMiB <= expected)
    fault << "advised " << heap.advised << " for " << filled << " filled\n";
  const uintptr_t first_huge = uintptr_t(heap.huge_pages);
  if (first_huge % (2 * kMiB) != 0 || first_huge < uintptr_t(before) || first_huge + heap.advised > uintptr_t(after))
    fault << "huge pages at " << heap.huge_pages << " outside the reserve\n";
  const std::string flags = mapping_field(first_huge, "VmFlags");
  if (flags.find(" hg") == std::string::npos) fault << "the reserve is not advised: " << flags << "\n";
  // Then a window of small pages, then huge pages again to the reserve's end.
  const uintptr_t window = first_huge + heap.advised;
  const uintptr_t beyond = window + kCliSmallPageWindow;
  if (window < uintptr_t(after) && mapping_field(window, "VmFlags").find(" hg") != std::string::npos)
    fault << "advised past what the run fills\n";
  if (beyond + 2 * kMiB <= uintptr_t(after) && mapping_field(beyond, "VmFlags").find(" hg") == std::string::npos)
    fault << "small pages past the window\n";
  if (mapping_field(beyond - 1, "VmFlags").find(" hg") != std::string::npos) fault << "the window is advised\n";
  // Its first huge page is touched only once advised: a huge page, or one
  // small page where the system has none to give. Two small pages mean it
  // was touched before, and all of it will be small pages.
  const long small_kb = mapping_resident_kb(first_huge) -
                        std::strtol(mapping_field(first_huge, "AnonHugePages").c_str() + 14, nullptr, 10);
  if (small_kb > 4) fault << "the first huge page has " << small_kb << " kB of small pages\n";
  // Address space only: of the reserve only the first huge page is written
  // (where the free top now starts), and what the heap holds for it is the
  // block that skips the small pages, past the block that grew the heap.
  if (mapping_resident_kb(first_huge) > 2048) fault << "the reserve was written\n";
  if (mapping_resident_kb(uintptr_t(before) - 1) - small_pages_before > 8) fault << "the skipped small pages were written\n";
  if (mallinfo2().uordblks - in_use_before > free_before + 2 * kMiB + 4096)
    fault << "the heap holds more than the block that grew it and one huge page\n";
  // Blocks up to 32 MiB come from the heap.
  void* volatile big = std::malloc(4 * kMiB);
  if (uintptr_t(big) < uintptr_t(before) || uintptr_t(big) >= uintptr_t(after)) fault << "a 4 MiB block was mapped\n";
  std::free(big);
  fault << allocations_hold();
  // A second call (another run in one process) leaves the heap working.
  cli_prepare_heap(8 * kMiB, filled);
  fault << allocations_hold();
  return fault.str();
}

TEST(CliHeap, LargeRunGetsAnAdvisedReserveAndAllocationsHold) {
  // There the settings are refused and the tool runs on the sanitizer's heap.
  if (kAddressSanitizerBuild) GTEST_SKIP() << "AddressSanitizer's allocator replaces the heap this sets up";
  // Runs that fill more than the reserve, a part of it, and a part that ends
  // within a huge page.
  const struct {
    bool free_blocks;
    size_t filled;
  } cases[] = {{false, 1024 * kMiB}, {true, 1024 * kMiB}, {false, 24 * kMiB}, {true, 7 * kMiB}};
  // In a child process: the settings hold for the whole process.
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          const std::string fault = large_run_heap(c.free_blocks, c.filled);
          std::fputs(fault.c_str(), stderr);
          std::_Exit(fault.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.free_blocks << " " << c.filled;
}

TEST(CliHeap, SmallRunLeavesTheHeapAlone) {
  EXPECT_EXIT(
      {
        const char* const before = static_cast<char*>(sbrk(0));
        const CLI_HEAP heap = cli_prepare_heap(kCliLargeSources - 1, 64 * kMiB);
        const bool alone = !heap.prepared && heap.reserved == 0 && sbrk(0) == before;
        std::_Exit(alone && allocations_hold().empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// With room for 48 MiB more data, a reserve of 64 MiB cannot be had: the
// heap must still grow as usual afterwards. 0 when it does, 2 when the limit
// cannot be set.
int unreservable_heap_status() {
  std::ifstream status("/proc/self/status");
  long data_kb = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmData:", 0) == 0) data_kb = std::strtol(line.c_str() + 7, nullptr, 10);
  const rlim_t limit = rlim_t(data_kb) * 1024 + 48 * kMiB;
  const rlimit data{limit, limit};
  if (data_kb == 0 || setrlimit(RLIMIT_DATA, &data) != 0) return 2;
  const CLI_HEAP heap = cli_prepare_heap(8 * kMiB, 64 * kMiB);
  // Left with the reserve as its step, every later growth would fail.
  return !heap.prepared && allocations_hold(4 * kMiB).empty() ? 0 : 1;
}

TEST(CliHeap, AHeapThatCannotTakeTheReserveKeepsWorking) {
  EXPECT_EXIT(std::_Exit(unreservable_heap_status()), testing::ExitedWithCode(0), "");
}

TEST(CliHeap, SourceBytesCountPlainFilesOnly) {
  TEMP_DIR dir;
  const std::string three = dir.write("a.v", "abc");
  const std::string five = dir.write("b.sv", "abcde");
  const std::string empty = dir.write("c.v", "");
  ::mkdir((dir / "sub").c_str(), 0755);
  const struct {
    std::vector<std::string> paths;
    size_t bytes;
  } cases[] = {
      {{}, 0},
      {{three, five}, 8},
      {{three, dir / "missing.v", empty}, 3},
      {{dir / "sub", five}, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(cli_source_bytes(c.paths), c.bytes) << c.paths.size();
}

// Thousands of files are sized from a sample: close to their total whatever
// the mix, and exact for files of one size.
TEST(CliHeap, SourceBytesOfManyFilesAreEstimatedClosely) {
  TEMP_DIR dir;
  const struct {
    size_t files;
    size_t (*size_of)(size_t);
    double tolerance;
  } cases[] = {
      {3000, [](size_t) { return size_t(100); }, 0},
      {3000, [](size_t i) { return i % 2 ? size_t(10) : size_t(1000); }, 0.05},
      {2500, [](size_t i) { return i < 1250 ? size_t(2000) : size_t(0); }, 0.05},
  };
  for (const auto& c : cases) {
    std::vector<std::string> paths;
    size_t total = 0;
    for (size_t i = 0; i < c.files; ++i) {
      total += c.size_of(i);
      paths.push_back(dir.write("f" + std::to_string(i) + ".v", std::string(c.size_of(i), 'x')));
    }
    EXPECT_NEAR(double(cli_source_bytes(paths)), double(total), c.tolerance * double(total)) << c.files;
  }
}

TEST(CliHeap, LargeVerilogRunAnalysesEveryUnit) {
  // A large run: it sets its heap up, and still reads every unit.
  TEMP_DIR dir;
  std::string text;
  constexpr int kUnits = 16000;
  for (int i = 0; i < kUnits; ++i) {
    const std::string n = std::to_string(i);
    text += "module add_" + n + " #(parameter W = 8) (input clk, input [W-1:0] a_" + n + ", b_" + n +
            ", output [W:0] s_" + n + ", output reg [W:0] q_" + n + ");\n  wire [W:0] sum_" + n + " = a_" + n +
            " + b_" + n + ";\n  assign s_" + n + " = sum_" + n + ";\n  always @(posedge clk) q_" + n + " <= sum_" + n +
            " ^ {1'b0, a_" + n + "};\nendmodule\n";
  }
  ASSERT_GT(text.size(), kCliLargeSources);
  dir.write("adders.v", text);
  const RUN result = run_command(tool("--top add_15999 adders.v"), dir.path());
  EXPECT_EQ(result.status, 0) << result.output.substr(0, 2000);
  expect_lines(result.output, {"Analysis succeeded: 16000 design units, 0 errors, 0 warnings"});
}

}  // namespace
