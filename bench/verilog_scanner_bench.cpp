// Speed of the Verilog scanner alone: one generated file of 300k lines read
// token by token, as the parser's read-ahead takes them. Reports tokens and
// lines per second; instructions per token (callgrind with
// --toggle-collect='*scan()*', divided by the tokens counter) are the
// steadier figure on a busy machine.
#include <benchmark/benchmark.h>

#include <string>

#include "generated_sources.h"
#include "verific/util/KitReporter.h"
#include "verific/verilog/VeriLexer.h"

using namespace Verific;

namespace {

// A block of the kinds of text real designs are made of: declarations,
// sized numbers, operators, comments, a macro use and a false conditional.
void append_block(std::string& out, size_t n, size_t& lines) {
  const std::string id = std::to_string(n);
  out += "// block " + id + ": a register stage\n";
  out += "module stage_" + id + " #(parameter WIDTH = 16) (input wire clk, input wire [WIDTH-1:0] a, b,\n";
  out += "    output reg [WIDTH-1:0] y);\n";
  out += "  wire [WIDTH-1:0] sum = a + b; /* carry dropped */\n";
  out += "  localparam [7:0] K = 8'h1f, L = `STAGE_GAIN;\n";
  out += "`ifdef STAGE_TRACE\n  initial $display(\"stage %d\", " + id + ");\n`endif\n";
  out += "  always @(posedge clk) begin\n";
  out += "    if (a[WIDTH-1] && !b[0]) y <= (sum >> 1) ^ {WIDTH{1'b0}};\n";
  out += "    else y <= a - b + K * L;\n  end\nendmodule\n\n";
  lines += 14;
}

GENERATED_SOURCES& design() {
  static GENERATED_SOURCES d = [] {
    GENERATED_SOURCES g;
    g.Generate(300000, 300000, ".v", append_block);
    return g;
  }();
  return d;
}

verific_stream* open_generated(const char* path) { return design().Open(path); }

// Scans the file to its end; the number of tokens.
size_t scan() {
  VeriMacroTable macros;
  macros.DefineUser("STAGE_GAIN", "3", nullptr);
  VeriDirectiveState directives;
  VeriLexOptions options;
  options.dialect = VERI_DIALECT_SV2012;
  options.stream_factory = open_generated;
  options.macros = &macros;
  options.directives = &directives;
  KitReporter reporter(true);
  VeriLexer lexer(options, reporter);
  if (!lexer.PushFile(design().files.begin()->first.c_str())) return 0;
  VeriToken token;
  size_t tokens = 0;
  for (lexer.Next(token); token.kind != VT_EOF; lexer.Next(token)) ++tokens;
  return tokens;
}

void report(benchmark::State& state, size_t tokens) {
  state.counters["tokens"] = double(tokens);
  state.counters["tokens_per_second"] =
      benchmark::Counter(double(tokens) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lines_per_second"] =
      benchmark::Counter(double(design().lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScanVerilog(benchmark::State& state) {
  design();  // generated outside the timing
  size_t tokens = 0;
  for (auto _ : state) tokens = scan();
  if (!tokens) state.SkipWithError("the file was not read");
  report(state, tokens);
}

}  // namespace

BENCHMARK(BM_ScanVerilog)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
