// The heap of a large run. The tool is a batch process that owns its heap,
// which a library loaded into someone else's program does not: it may set the
// heap up for its one job. A large run's heap is grown up front by a reserve
// (address space only: a page takes memory when first written) advised for
// huge pages, so it is faulted in 2 MiB at a time instead of 4 KiB; blocks up
// to 32 MiB come from it, reused once freed rather than mapped and faulted
// afresh. A small run's heap is left as the C library sets it up.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Below this many bytes of sources a run is a small one.
constexpr size_t kCliLargeSources = size_t(4) << 20;

// What cli_prepare_heap did.
struct CLI_HEAP {
  bool prepared = false;       // false: a small run, or a system that would not grow the heap
  size_t reserved = 0;         // bytes the heap grew by
  char* huge_pages = nullptr;  // where the part advised for huge pages starts
  size_t advised = 0;          // its bytes
};

// Sets the heap up for a run over source_bytes of sources; call it once, before
// the run allocates much.
CLI_HEAP cli_prepare_heap(size_t source_bytes);

// The bytes of the plain files at paths (a missing file counts nothing: the
// run reports it); for a long list, an estimate from a sample of its files.
size_t cli_source_bytes(const std::vector<std::string>& paths);
// The same for count files whose paths path_at gives: a list held in other
// records is read in place rather than copied.
size_t cli_source_bytes(size_t count, const std::function<const std::string&(size_t)>& path_at);
