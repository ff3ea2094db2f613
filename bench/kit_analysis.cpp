// Speed and memory of the kit's Verilog reader on generated designs of 10k,
// 100k and 1M lines (files of about 10k lines each). Reports lines per
// second, the peak memory the analysis adds and the heap the analysed
// libraries keep, both as multiples of the source size. Goals: 1M lines per
// second on one core, memory under 4 times the source, both flat across the
// sizes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "bench_measures.h"
#include "generated_sources.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

constexpr size_t kLinesPerFile = 10000;

// One block module; every block but the first instantiates the one before.
void append_block(std::string& out, size_t n, size_t& lines) {
  const std::string id = std::to_string(n);
  out += "// generated block " + id + "\n";
  out += "module blk_" + id + " #(parameter WIDTH = 16, parameter DEPTH = 4) (\n";
  out += "  input  wire             clk,\n  input  wire             rst_n,\n";
  out += "  input  wire [WIDTH-1:0] a,\n  input  wire [WIDTH-1:0] b,\n";
  out += "  input  wire [3:0]       sel,\n  output reg  [WIDTH-1:0] y,\n  output wire             flag\n);\n";
  out += "  wire [WIDTH-1:0] sum = a + b;\n  wire [WIDTH-1:0] diff = a - b;\n";
  out += "  reg  [WIDTH-1:0] acc;\n  reg  [WIDTH-1:0] hist [0:DEPTH-1];\n  integer i;\n";
  out += "  assign flag = (acc == {WIDTH{1'b0}}) ? 1'b1 : 1'b0;\n";
  out += "  always @(posedge clk or negedge rst_n) begin\n    if (!rst_n) begin\n";
  out += "      acc <= {WIDTH{1'b0}};\n      y <= 0;\n    end else begin\n      case (sel)\n";
  out += "        4'd0: y <= sum;\n        4'd1: y <= diff;\n        4'd2: y <= a & b;\n";
  out += "        4'd3: y <= a | b;\n        4'd4: y <= a ^ b;\n        4'd5: y <= acc + 8'h1f;\n";
  out += "        default: y <= {a[WIDTH/2-1:0], b[WIDTH-1:WIDTH/2]};\n      endcase\n";
  out += "      acc <= acc + (y >> 1);\n      for (i = DEPTH-1; i > 0; i = i - 1)\n";
  out += "        hist[i] <= hist[i-1];\n      hist[0] <= y;\n    end\n  end\n";
  lines += 38;
  if (n > 0) {
    out += "  blk_" + std::to_string(n - 1) + " #(.WIDTH(WIDTH), .DEPTH(DEPTH)) u_prev (\n";
    out += "    .clk(clk), .rst_n(rst_n), .a(sum), .b(diff), .sel(sel), .y(), .flag()\n  );\n";
    lines += 3;
  }
  out += "endmodule\n\n";
  lines += 2;
}

// The design analysed: the one of the benchmark, or a small one that loads
// the reader's code and tables first.
GENERATED_SOURCES*& analysed() {
  static GENERATED_SOURCES* current = nullptr;
  return current;
}

GENERATED_SOURCES& design() {
  static GENERATED_SOURCES d;
  return d;
}

GENERATED_SOURCES& warm_up_design() {
  static GENERATED_SOURCES d;
  return d;
}

void generate(size_t total_lines) {
  design() = GENERATED_SOURCES();
  design().Generate(total_lines, kLinesPerFile, ".v", append_block);
}

verific_stream* open_generated(const char* path) { return analysed()->Open(path); }

using bench_measures::status_kb;

bool analyze(GENERATED_SOURCES& sources) {
  analysed() = &sources;
  bool ok = true;
  for (const auto& file : sources.files)
    ok &= veri_file::AnalyzeSourceFile(file.first.c_str(), veri_file::VERILOG_2K, "work", veri_file::SFCU) != 0;
  return ok;
}

bool analyze_design() { return analyze(design()); }

// A first small analysis loads the reader's code and tables, which belong to
// the program, not to the memory a design costs.
void warm_up() {
  analyze(warm_up_design());
  veri_file::ResetFrontEnd();
}

using bench_measures::allocated_bytes;

constexpr long kSizes[] = {10000, 100000, 1000000};

// Memory of the analysis over the source size: the peak it adds to the
// resident memory, and the heap the libraries hold once it is done.
struct MEMORY_RATIOS {
  double peak = 0;
  double kept = 0;
};

// By size; measured before any benchmark runs, each in a child process whose
// free memory went back to the system first, so reused memory cannot hide a
// peak. A child maps the program's code afresh, so it warms up again before
// the count starts.
std::map<long, MEMORY_RATIOS>& memory_ratios() {
  static std::map<long, MEMORY_RATIOS> ratios;
  return ratios;
}

void measure_memory(long size) {
  generate(size_t(size));
  int channel[2];
  if (pipe(channel) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    warm_up();
    malloc_trim(0);
    const size_t before = status_kb("VmRSS:");
    const size_t heap_before = allocated_bytes();
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak count
    analyze_design();
    MEMORY_RATIOS ratios;
    ratios.peak = double(status_kb("VmHWM:") - before) * 1024 / double(design().bytes);
    ratios.kept = double(allocated_bytes() - heap_before) / double(design().bytes);
    if (write(channel[1], &ratios, sizeof ratios) != sizeof ratios) _exit(1);
    _exit(0);
  }
  MEMORY_RATIOS ratios;
  if (child > 0 && read(channel[0], &ratios, sizeof ratios) == sizeof ratios) memory_ratios()[size] = ratios;
  if (child > 0) waitpid(child, nullptr, 0);
  close(channel[0]);
  close(channel[1]);
}

void BM_AnalyzeGeneratedVerilog(benchmark::State& state) {
  generate(size_t(state.range(0)));
  for (auto _ : state) {
    veri_file::ResetFrontEnd();
    if (!analyze_design()) state.SkipWithError("analysis failed");
  }
  veri_file::ResetFrontEnd();
  state.counters["lines_per_second"] = benchmark::Counter(double(design().lines) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  state.counters["source_MB"] = double(design().bytes) / 1e6;
  state.counters["peak_over_source"] = memory_ratios()[state.range(0)].peak;
  state.counters["kept_over_source"] = memory_ratios()[state.range(0)].kept;
}

}  // namespace

BENCHMARK(BM_AnalyzeGeneratedVerilog)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  MessageHandler::EnableConsoleOutput(0);
  veri_file::SetStreamFactory(open_generated);
  warm_up_design().Generate(100, kLinesPerFile, ".v", append_block);
  warm_up();
  for (long size : kSizes) measure_memory(size);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
