// The file sorter's cost per file as projects grow from 1,000 to 16,000
// small Verilog files: registering them, then a whole sort (each file read
// once). Goal: the per-file time (ns_per_file, processor time of the thread)
// stays flat across the sizes; a rise with the size is work done for every
// file over every other.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_measures.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"

using namespace Verific;
namespace fs = std::filesystem;

namespace {

constexpr long kSizes[] = {1000, 4000, 16000};

fs::path bench_dir() { return fs::temp_directory_path() / ("zelt2_sorter_bench_" + std::to_string(getpid())); }

// Files chain_<n>.v, each a module that instantiates the one before, written
// once for the largest size; smaller sizes list a prefix of them.
const std::vector<std::string>& files() {
  static const std::vector<std::string> paths = [] {
    const fs::path dir = bench_dir();
    fs::create_directories(dir);
    std::vector<std::string> out;
    for (long n = 0; n < kSizes[std::size(kSizes) - 1]; ++n) {
      const fs::path path = dir / ("chain_" + std::to_string(n) + ".v");
      std::ofstream file(path);
      file << "module chain_" << n << " (input a, output y);\n"
           << (n ? "  chain_" + std::to_string(n - 1) + " u (.a(a), .y(y));\n" : "  assign y = a;\n")
           << "endmodule\n";
      // Unwritten files would still register and sort (as unreadable ones):
      // figures for nothing, so stop instead.
      if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        std::exit(1);
      }
      out.push_back(path.string());
    }
    return out;
  }();
  return paths;
}

void register_files(long count) {
  for (long n = 0; n < count; ++n) hdl_file_sort::RegisterFile(files()[size_t(n)].c_str(), "work", 2, 2);
}

void report(benchmark::State& state, double cpu_ns, long count) {
  state.counters["files"] = double(count);
  state.counters["ns_per_file"] = cpu_ns / double(state.iterations()) / double(count);
}

void BM_RegisterFiles(benchmark::State& state) {
  const long count = state.range(0);
  files();
  double cpu = 0;
  for (auto _ : state) {
    const double start = bench_measures::cpu_ns(CLOCK_THREAD_CPUTIME_ID);
    register_files(count);
    cpu += bench_measures::cpu_ns(CLOCK_THREAD_CPUTIME_ID) - start;
    hdl_file_sort::ResetAll();
  }
  report(state, cpu, count);
}

void BM_SortFiles(benchmark::State& state) {
  const long count = state.range(0);
  files();
  MessageHandler::EnableConsoleOutput(0);
  double cpu = 0;
  for (auto _ : state) {
    const double start = bench_measures::cpu_ns(CLOCK_THREAD_CPUTIME_ID);
    register_files(count);
    if (!hdl_file_sort::SortFiles()) state.SkipWithError("the sort failed");
    cpu += bench_measures::cpu_ns(CLOCK_THREAD_CPUTIME_ID) - start;
    hdl_file_sort::ResetAll();
  }
  report(state, cpu, count);
}

}  // namespace

BENCHMARK(BM_RegisterFiles)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortFiles)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(bench_dir(), ignored);
  return 0;
}
