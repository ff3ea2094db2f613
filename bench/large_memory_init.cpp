// Elaborating initialised memories of 64 Kibit and more through the
// command-line host, each run a child process: a VHDL ROM of 8192 x 8 filled
// by a function, one of 16384 x 1 (words the engine declares without a
// width), a VHDL RAM of 64K x 32 filled by an aggregate, a Verilog
// RAM of 64K x 32 filled by a counted loop of an initial block, and beside
// them the same Verilog RAM filled by $readmemh, the engine's fast road.
// Goal: each elaborates in under a minute of processor time (the engines
// included), and the loop within twice the $readmemh time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_runs.h"

namespace {

namespace fs = std::filesystem;

const char* const kVhdlRam = R"(library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;
entity bigram is
  port (clk, we : in std_logic; a : in unsigned(15 downto 0); d : in std_logic_vector(31 downto 0);
        q : out std_logic_vector(31 downto 0));
end entity;
architecture rtl of bigram is
  type mem_t is array (0 to 65535) of std_logic_vector(31 downto 0);
  signal mem : mem_t := (0 => x"DEADBEEF", 1 => x"00000001", 100 => x"12345678", others => x"A5A5A5A5");
begin
  process (clk) begin
    if rising_edge(clk) then
      if we = '1' then mem(to_integer(a)) <= d; end if;
      q <= mem(to_integer(a));
    end if;
  end process;
end architecture;
)";

std::string verilog_ram(const char* fill) {
  return std::string("module bigram #(parameter DEPTH = 65536) (input clk, input we, input [15:0] a, input [31:0] d,\n"
                     "                                           output reg [31:0] q);\n"
                     "  reg [31:0] mem [0:DEPTH-1];\n  integer i;\n  ") +
         fill + "\n  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end\nendmodule\n";
}

fs::path directory() {
  static const fs::path made = [] {
    const fs::path dir = fs::temp_directory_path() / "kovane_large_memory_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
    fs::copy_file(fs::path(ZELT2_FIXTURES_DIR) / "cosim" / "vbigrom.vhd", dir / "bigrom.vhd");
    fs::copy_file(fs::path(ZELT2_FIXTURES_DIR) / "cosim" / "vbitrom.vhd", dir / "bitrom.vhd");
    write("bigram.vhd", kVhdlRam);
    write("loop.v", verilog_ram("initial for (i = 0; i < DEPTH; i = i + 1) mem[i] = i * 32'h9E3779B9;"));
    write("readmem.v", verilog_ram("initial $readmemh(\"words.hex\", mem);"));
    std::ofstream words(dir / "words.hex");
    char line[16];
    for (unsigned k = 0; k < 65536; ++k) {
      std::snprintf(line, sizeof line, "%08x\n", k * 0x9E3779B9u);
      words << line;
    }
    return dir;
  }();
  return made;
}

void elaborate(benchmark::State& state, const char* top, const char* file) {
  const fs::path dir = directory();
  child_runs::RUN run;
  for (auto _ : state) {
    run = child_runs::run_child(dir, {KOVANE_HDL_PATH, "--top", top, "--elaborate", file});
    if (!run.ok) state.SkipWithError("the elaboration failed");
    state.SetIterationTime(run.seconds);
  }
  state.counters["processor_seconds"] = run.seconds;
  state.counters["wall_seconds"] = run.wall_seconds;
  state.counters["under_a_minute"] = run.seconds < 60;
}

void BM_VhdlRomByFunction(benchmark::State& state) { elaborate(state, "vbigrom", "bigrom.vhd"); }
void BM_VhdlRomOfOneBitWords(benchmark::State& state) { elaborate(state, "vbitrom", "bitrom.vhd"); }
void BM_VhdlRamByAggregate(benchmark::State& state) { elaborate(state, "bigram", "bigram.vhd"); }
void BM_VerilogRamByInitialLoop(benchmark::State& state) { elaborate(state, "bigram", "loop.v"); }
void BM_VerilogRamByReadmemh(benchmark::State& state) { elaborate(state, "bigram", "readmem.v"); }

BENCHMARK(BM_VhdlRomByFunction)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VhdlRomOfOneBitWords)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VhdlRamByAggregate)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VerilogRamByInitialLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VerilogRamByReadmemh)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
