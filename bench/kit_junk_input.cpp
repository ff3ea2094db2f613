// Both readers on junk: 1 MB and 16 MB of random bytes read as a Verilog
// and as a VHDL file. The reading stops at the error limit, so the time and
// the memory it adds stay small and flat across the sizes. Goals: added peak
// memory at most 1.5 times the source (the text read is one), a few
// milliseconds however large the file.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "bench_measures.h"
#include "generated_sources.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;

namespace {

void make_junk(size_t bytes) {
  std::mt19937_64 random(bytes);
  memory_source().resize(bytes);
  for (char& c : memory_source()) c = char(random());
}

using bench_measures::status_kb;

void read_junk(bool vhdl) {
  if (vhdl) {
    vhdl_file::SetStreamFactory(open_memory_source);  // a reset forgets it
    vhdl_file::AnalyzeSourceFile("junk.vhd", "work", 1);
    vhdl_file::ResetFrontEnd();
  } else {
    veri_file::AnalyzeSourceFile("junk.sv", veri_file::SYSTEM_VERILOG, "work", veri_file::SFCU);
    veri_file::ResetFrontEnd();
  }
}

// The peak resident memory one reading adds, over the source size, measured
// in a child whose free memory went back to the system first.
double peak_over_source(bool vhdl) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    read_junk(vhdl);  // loads the reader's code and tables first
    malloc_trim(0);
    const size_t before = status_kb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak count
    read_junk(vhdl);
    const double ratio = double(status_kb("VmHWM:") - before) * 1024 / double(memory_source().size());
    if (write(channel[1], &ratio, sizeof ratio) != sizeof ratio) _exit(1);
    _exit(0);
  }
  double ratio = -1;
  if (child > 0 && read(channel[0], &ratio, sizeof ratio) != sizeof ratio) ratio = -1;
  if (child > 0) waitpid(child, nullptr, 0);
  close(channel[0]);
  close(channel[1]);
  return ratio;
}

void BM_ReadJunk(benchmark::State& state) {
  const bool vhdl = state.range(1) != 0;
  make_junk(size_t(state.range(0)) << 20);
  for (auto _ : state) read_junk(vhdl);
  state.SetLabel(vhdl ? "vhdl" : "verilog");
  state.counters["source_MB"] = double(memory_source().size()) / 1e6;
  state.counters["peak_over_source"] = peak_over_source(vhdl);
}

}  // namespace

BENCHMARK(BM_ReadJunk)->ArgsProduct({{1, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  MessageHandler::EnableConsoleOutput(0);
  veri_file::SetStreamFactory(open_memory_source);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
