#include "cli_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kMiB = size_t(1) << 20;
constexpr uintptr_t kHugePage = 2 * kMiB;
// The reserve per byte of source, within bounds: a design's heap stays within
// a few times its source. Past the reserve the heap grows as usual, by the
// reserve at a time, in small pages.
constexpr size_t kReservePerSourceByte = 8;
constexpr size_t kMinReserve = 64 * kMiB;
constexpr size_t kMaxReserve = 1024 * kMiB;
// What a run keeps at least per byte and per file of source, a little below
// the least measured on generated designs (Verilog in one file and in
// thousands, VHDL of 200k and 2M lines). Too little costs a small page fault
// per 4 KiB past the advice; too much only leaves the last huge page whole.
constexpr double kVerilogHeapPerByte = 2.5;
constexpr size_t kVerilogHeapPerFile = 768;
constexpr double kVhdlHeapPerByte = 3.78;
// The C library's largest: bigger blocks are mapped on their own.
constexpr int kMmapThreshold = 32 * kMiB;

// The C library's own settings, but for the mapping threshold, which it
// would otherwise raise as big blocks are freed.
struct SETTINGS {
  int mmap_threshold;
  int trim_threshold;
  int top_pad;
};
constexpr SETTINGS kDefaults = {128 * 1024, 128 * 1024, 128 * 1024};

bool set_heap(const SETTINGS& settings) {
  return mallopt(M_MMAP_THRESHOLD, settings.mmap_threshold) && mallopt(M_TRIM_THRESHOLD, settings.trim_threshold) &&
         mallopt(M_TOP_PAD, settings.top_pad);
}

char* heap_end() { return static_cast<char*>(sbrk(0)); }

uintptr_t huge_page_up(uintptr_t at) { return (at + kHugePage - 1) / kHugePage * kHugePage; }
uintptr_t huge_page_down(uintptr_t at) { return at / kHugePage * kHugePage; }

// The block that moves the rest of the heap on to its first huge page: held
// for the run and never written, it takes address space only.
void* skipped_small_pages = nullptr;

// Takes the free top of the heap up to the boundary huge, so that what the run
// allocates next lands in huge pages rather than in up to 2 MiB of small ones
// first. The top runs back from the end of the heap by its size; a block of n
// bytes takes n and a size word, in steps of 16. A block that comes from
// anywhere else is given back.
void skip_to_huge_pages(const char* end, uintptr_t huge) {
  constexpr uintptr_t kHeader = 2 * sizeof(size_t);
  const uintptr_t top = uintptr_t(end) - mallinfo2().keepcost;
  if (huge < top + 4 * kHeader) return;
  void* block = std::malloc(size_t(huge - top - kHeader));
  if (uintptr_t(block) == top + kHeader) skipped_small_pages = block;
  else std::free(block);
}

bool advise_huge_pages(uintptr_t from, uintptr_t to) {
  return madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
}

}  // namespace

size_t cli_filled_heap_bytes(size_t verilog_bytes, size_t verilog_files, size_t vhdl_bytes) {
  return size_t(double(verilog_bytes) * kVerilogHeapPerByte + double(vhdl_bytes) * kVhdlHeapPerByte) +
         verilog_files * kVerilogHeapPerFile;
}

namespace {

// The heap grown by a reserve, with blocks up to the threshold from the heap,
// the top never handed back (the run ends soon, and heap grown again would be
// without the advice) and each later growth by the reserve.
struct GROWN_HEAP {
  char* before = nullptr;  // the heap's end before
  char* after = nullptr;   // and after
  char* probe = nullptr;   // the block that grew it, freed: the free top starts there
  size_t probe_bytes = 0;
};

// False, the C library's defaults back, when the system would not grow the
// heap by the reserve (a limit on the data size, strict overcommit): every
// later growth would ask for as much and fail too.
bool grow_heap(size_t reserve, GROWN_HEAP& grown) {
  if (!set_heap({kMmapThreshold, INT_MAX, int(reserve)})) {
    set_heap(kDefaults);
    return false;
  }
  // A request larger than all the heap's free memory grows it now, whatever
  // free blocks it has (volatile: the compiler would drop a block nobody
  // reads).
  grown.before = heap_end();
  grown.probe_bytes = mallinfo2().fordblks + 64;
  void* volatile probe = grown.probe_bytes < size_t(kMmapThreshold) ? std::malloc(grown.probe_bytes) : nullptr;
  std::free(probe);
  grown.after = heap_end();
  grown.probe = static_cast<char*>(probe);
  if (!probe || grown.after <= grown.before) {
    set_heap(kDefaults);
    return false;
  }
  return true;
}

}  // namespace

CLI_HEAP cli_prepare_heap(size_t source_bytes, size_t filled_bytes) {
  CLI_HEAP heap;
  if (source_bytes < kCliLargeSources) return heap;
  GROWN_HEAP grown;
  if (!grow_heap(std::clamp(source_bytes * kReservePerSourceByte, kMinReserve, kMaxReserve), grown)) return heap;
  heap.prepared = true;
  heap.reserved = size_t(grown.after - grown.before);
  // Whole huge pages from the first boundary past the block: the size word of
  // the top that followed it was written before the advice, and a huge page
  // touched before it keeps small pages. They stop where the run is sure to
  // have filled them and start again past the small-page window.
  const uintptr_t from = huge_page_up(uintptr_t(grown.probe) + grown.probe_bytes + 64);
  const uintptr_t end = huge_page_down(uintptr_t(grown.after));
  const uintptr_t sure = std::min(end, from + huge_page_down(filled_bytes));
  if (sure <= from || !advise_huge_pages(from, sure)) return heap;
  heap.huge_pages = reinterpret_cast<char*>(from);
  heap.advised = sure - from;
  if (sure + kCliSmallPageWindow < end) advise_huge_pages(sure + kCliSmallPageWindow, end);
  skip_to_huge_pages(grown.after, from);
  return heap;
}

namespace {

// Files asked for their size at most: past that the sizes of files spread
// evenly over the list stand for the rest. The total only sizes the heap, so
// an estimate does; a status call for each of thousands of files would cost
// as much again as the run's own opening of them.
constexpr size_t kSizedFiles = 256;

size_t file_bytes(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? size_t(status.st_size) : 0;
}

}  // namespace

size_t cli_source_bytes(const std::vector<std::string>& paths) {
  return cli_source_bytes(paths.size(), [&paths](size_t i) -> const std::string& { return paths[i]; });
}

size_t cli_source_bytes(size_t count, const std::function<const std::string&(size_t)>& path_at) {
  const size_t sized = std::min(count, kSizedFiles);
  size_t bytes = 0;
  for (size_t i = 0; i < sized; ++i) bytes += file_bytes(path_at(i * count / sized));
  return sized == count ? bytes : size_t(double(bytes) * double(count) / double(sized));
}
