// The heap of a large run. The tool is a batch process that owns its heap,
// which a library loaded into someone else's program does not: it may set the
// heap up for its one job. A large run's heap is grown up front by a reserve
// (address space only: a page takes memory when first written) advised for
// huge pages, so it is faulted in 2 MiB at a time instead of 4 KiB; blocks up
// to 32 MiB come from it, reused once freed rather than mapped and faulted
// afresh. The reserve is advised up to where the run is sure to have filled
// it, then left in small pages for a window where the run likely ends, so
// that its last huge page, filled only in part, is not resident whole; past
// the window, huge pages again. A small run's heap is left as the C library
// sets it up.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Below this many bytes of sources a run is a small one.
constexpr size_t kCliLargeSources = size_t(4) << 20;

// The small pages between the two parts advised: a run ending in them takes
// no more than it writes; one running past them costs a fault per small page
// (a few milliseconds).
constexpr size_t kCliSmallPageWindow = size_t(4) << 20;

// What cli_prepare_heap did.
struct CLI_HEAP {
  bool prepared = false;       // false: a small run, or a system that would not grow the heap
  size_t reserved = 0;         // bytes the heap grew by
  char* huge_pages = nullptr;  // where the first part advised for huge pages starts
  size_t advised = 0;          // its bytes; the small-page window follows
};

// Sets the heap up for a run over source_bytes of sources that fills at least
// filled_bytes of heap; call it once, before the run allocates much.
CLI_HEAP cli_prepare_heap(size_t source_bytes, size_t filled_bytes);

// The heap a run over these sources fills at least: Verilog (and files of
// other types) and VHDL keep different amounts per byte, and each file of
// many small ones costs its own records.
size_t cli_filled_heap_bytes(size_t verilog_bytes, size_t verilog_files, size_t vhdl_bytes);

// The bytes of the plain files at paths (a missing file counts nothing: the
// run reports it); for a long list, an estimate from a sample of its files.
size_t cli_source_bytes(const std::vector<std::string>& paths);
// The same for count files whose paths path_at gives: a list held in other
// records is read in place rather than copied.
size_t cli_source_bytes(size_t count, const std::function<const std::string&(size_t)>& path_at);
