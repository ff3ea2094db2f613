// Speed of the kit's VHDL reader on generated designs of 10k, 100k and 1M
// lines (files of about 10k lines each), and of the file sorter on 1,000 to
// 10,000 files and on one file of up to 100,000 units. Goals: at least 500
// thousand VHDL lines per second on one core, flat across the sizes;
// sorting linear in files and units. The reader
// benchmark also reports the memory the analysed units keep, as a multiple
// of the source size.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "generated_sources.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;

namespace {

// Passed to Generate as the line budget of each generated file; the design's total lines come from
// the benchmark's argument.
constexpr size_t kLinesPerFile = 10000;

// Built from __FILE__, so the path is where this source lay when it was compiled, two directories
// up, then host/vhdl_libraries; LoadStandardLibraries reads its packages from there.
std::string StdRoot() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "host" / "vhdl_libraries").string();
}

// One entity and architecture; every block but the first instantiates the
// one before it, directly or through a component.
void AppendBlock(std::string& out, size_t n, size_t& lines) {
  const std::string id = std::to_string(n);
  out += "-- generated block " + id + "\n";
  out += "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nuse work.bench_pkg.all;\n\n";
  out += "entity blk_" + id + " is\n  generic (WIDTH : positive := 16; DEPTH : positive := 4);\n  port (\n";
  out += "    clk   : in  std_logic;\n    rst_n : in  std_logic;\n";
  out += "    a, b  : in  std_logic_vector(WIDTH - 1 downto 0);\n    sel   : in  op_t;\n";
  out += "    y     : out std_logic_vector(WIDTH - 1 downto 0);\n    flag  : out std_logic);\nend entity blk_" + id + ";\n\n";
  out += "architecture rtl of blk_" + id + " is\n";
  out += "  type hist_t is array (0 to DEPTH - 1) of unsigned(WIDTH - 1 downto 0);\n";
  out += "  signal sum, diff, acc : unsigned(WIDTH - 1 downto 0);\n  signal hist : hist_t;\n";
  out += "  signal r : std_logic_vector(WIDTH - 1 downto 0);\n";
  // The line counter is advanced by hand beside the appended text and feeds lines_per_second, so
  // any edit to the strings above needs the count changed with it.
  lines += 23;
  // blk_0 has nothing before it, so only later blocks declare a component for the previous entity.
  if (n > 0) {
    out += "  component blk_" + std::to_string(n - 1) + "\n    generic (WIDTH : positive; DEPTH : positive);\n";
    out += "    port (clk, rst_n : in std_logic; a, b : in std_logic_vector(WIDTH - 1 downto 0); sel : in op_t;\n";
    out += "          y : out std_logic_vector(WIDTH - 1 downto 0); flag : out std_logic);\n  end component;\n";
    lines += 5;
  }
  out += "begin\n  sum  <= unsigned(a) + unsigned(b);\n  diff <= unsigned(a) - unsigned(b);\n";
  out += "  flag <= '1' when acc = 0 else '0';\n  y    <= r;\n";
  out += "  main : process (clk, rst_n)\n  begin\n    if rst_n = '0' then\n";
  out += "      acc <= (others => '0');\n      r   <= (others => '0');\n    elsif rising_edge(clk) then\n";
  out += "      case sel is\n        when OP_ADD => r <= std_logic_vector(sum);\n";
  out += "        when OP_SUB => r <= std_logic_vector(diff);\n        when OP_AND => r <= a and b;\n";
  out += "        when OP_OR  => r <= a or b;\n        when others => r <= a(WIDTH / 2 - 1 downto 0) & b(WIDTH - 1 downto WIDTH / 2);\n";
  out += "      end case;\n      acc <= acc + shift_right(unsigned(r), 1);\n";
  out += "      for i in DEPTH - 1 downto 1 loop\n        hist(i) <= hist(i - 1);\n      end loop;\n";
  out += "      hist(0) <= unsigned(r);\n    end if;\n  end process main;\n";
  lines += 26;
  if (n > 0) {
    const std::string prev = std::to_string(n - 1);
    // Odd blocks instantiate through the component declared above, even blocks name the entity
    // directly, so both forms are analysed: block 3 uses "blk_2", block 4 uses "entity
    // work.blk_3".
    if (n % 2)
      out += "  u_prev : blk_" + prev + " generic map (WIDTH => WIDTH, DEPTH => DEPTH)\n";
    else
      out += "  u_prev : entity work.blk_" + prev + " generic map (WIDTH => WIDTH, DEPTH => DEPTH)\n";
    out += "    port map (clk => clk, rst_n => rst_n, a => std_logic_vector(sum), b => std_logic_vector(diff),\n";
    out += "              sel => sel, y => open, flag => open);\n";
    lines += 3;
  }
  out += "end architecture rtl;\n\n";
  lines += 2;
}

// Each block's "use work.bench_pkg.all" and its op_t ports need this package in the work library.
const char* const kPackage =
    "package bench_pkg is\n  type op_t is (OP_ADD, OP_SUB, OP_AND, OP_OR, OP_PASS);\nend package bench_pkg;\n";

// One design shared by Generate, OpenFile and the benchmark loop; it holds a single size at a
// time.
GENERATED_SOURCES& design() {
  static GENERATED_SOURCES d;
  return d;
}

void Generate(size_t total_lines) {
  // Clears the files of the previous size before the package and the new blocks are added.
  design() = GENERATED_SOURCES();
  design().files["gen_000000.vhd"] = kPackage;
  design().Generate(total_lines, kLinesPerFile, ".vhd", AppendBlock);
}

// Generated files come from memory; everything else from disk.
verific_stream* OpenFile(const char* path) {
  if (verific_stream* generated = design().Open(path)) return generated;
  std::ifstream in(path, std::ios::binary);
  // The stream gets a pointer to the text, so each file's text is kept in this static map for as
  // long as the program runs; a second open of the same path reads the file again into the same
  // string.
  static std::map<std::string, std::string> disk;
  std::string& text = disk[path];
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading through the stream buffer leaves the stream's state alone, so this tests only whether
  // the open succeeded; a missing file gets a null text.
  return new verific_string_stream(in ? &text : nullptr);
}

// Analyses std before ieee and std_logic_1164 before numeric_std, as each later package depends on
// the earlier ones; the 1993 copies are used.
void LoadStandardLibraries() {
  for (const auto& [library, name] : {std::pair{"std", "standard"}, {"std", "textio"}, {"ieee", "std_logic_1164"},
                                      {"ieee", "numeric_std"}})
    vhdl_file::AnalyzeSourceFile((StdRoot() + "/" + library + "/1993/" + name + ".vhd").c_str(), library, 0);
}

void BM_VhdlAnalysis(benchmark::State& state) {
  MessageHandler::EnableConsoleOutput(0);
  Generate(size_t(state.range(0)));
  unsigned errors = 0;
  double memory_ratio = 0;
  for (auto _ : state) {
    // Everything up to ResumeTiming is left out of the time: the front end is emptied, the factory
    // set again and the standard packages analysed anew each iteration.
    state.PauseTiming();
    vhdl_file::ResetFrontEnd();
    SourceFileTable::Clear();
    vhdl_file::SetStreamFactory(OpenFile);
    LoadStandardLibraries();
    // Heap bytes in use after the standard packages are loaded, so only the work library's units
    // count toward the ratio.
    const size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    // Counts failed files over all iterations; any failure marks the whole run as an error below.
    for (const auto& [name, text] : design().files) errors += vhdl_file::AnalyzeSourceFile(name.c_str(), "work", 0) ? 0 : 1;
    state.PauseTiming();
    // Overwritten every iteration, so the last one is reported; for example 120 MB kept for a 40
    // MB source gives 3.0.
    memory_ratio = double(mallinfo2().uordblks - before) / double(design().bytes);
    state.ResumeTiming();
  }
  vhdl_file::ResetFrontEnd();
  if (errors) state.SkipWithError("the generated design did not analyse");
  state.SetItemsProcessed(int64_t(state.iterations() * design().lines));
  // The counter is multiplied by the iterations and divided by the timed seconds: 100000 lines, 10
  // iterations and 0.5 s give 2,000,000.
  state.counters["lines_per_second"] =
      benchmark::Counter(double(design().lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["kept_memory_per_source_byte"] = memory_ratio;
}
BENCHMARK(BM_VhdlAnalysis)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// n files on disk, one entity each: every file uses the package and
// instantiates the entity of the file before it; registered in reverse order.
std::string SortTree(size_t n) {
  // The tree is kept in the temporary directory by size and reused across runs; "done" is written
  // last, so a tree left unfinished is written again.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zelt2_sort_bench_" + std::to_string(n));
  if (std::filesystem::exists(dir / "done")) return dir.string();
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "f_pkg.vhd") << "package sort_pkg is constant c : integer := 1; end package;\n";
  for (size_t i = 0; i < n; ++i) {
    std::ofstream out(dir / ("f_" + std::to_string(i) + ".vhd"));
    out << "use work.sort_pkg.all;\nentity e_" << i << " is end;\narchitecture a of e_" << i << " is\nbegin\n";
    if (i > 0) out << "  u : entity work.e_" << (i - 1) << ";\n";
    // From the third file on, each also instantiates comp_(i-2) by component name.
    if (i > 1) out << "  v : comp_" << (i - 2) << " port map (x => open);\n";
    out << "end;\n";
  }
  std::ofstream(dir / "done") << "";
  return dir.string();
}

void BM_SortFiles(benchmark::State& state) {
  MessageHandler::EnableConsoleOutput(0);
  const size_t n = size_t(state.range(0));
  const std::string dir = SortTree(n);
  for (auto _ : state) {
    hdl_file_sort::ResetAll();
    // Files go in from the last to the first and the package last of all, the reverse of their
    // dependencies, so the sorter must reorder every one.
    for (size_t i = n; i-- > 0;) hdl_file_sort::RegisterFile((dir + "/f_" + std::to_string(i) + ".vhd").c_str(), "work", 9, 2);
    hdl_file_sort::RegisterFile((dir + "/f_pkg.vhd").c_str(), "work", 9, 2);
    hdl_file_sort::SortFiles();
  }
  hdl_file_sort::ResetAll();
  state.SetComplexityN(int64_t(n));
  state.SetItemsProcessed(int64_t(state.iterations() * n));
}
// Runs 100, 1000 and 10000 files, and Complexity fits the times against the n set by
// SetComplexityN.
BENCHMARK(BM_SortFiles)->RangeMultiplier(10)->Range(100, 10000)->Complexity()->Unit(benchmark::kMillisecond);

// The same tree with a tenth of the entities left unregistered: discovery
// finds them in a candidate directory.
void BM_DiscoverFiles(benchmark::State& state) {
  MessageHandler::EnableConsoleOutput(0);
  const size_t n = size_t(state.range(0));
  const std::string dir = SortTree(n);
  for (auto _ : state) {
    hdl_file_sort::ResetAll();
    // Mode 9 is the same number the registered files use.
    hdl_file_sort::MapExtensionToMode(".vhd", 9);
    hdl_file_sort::AddCandidateFile(dir.c_str(), "work");
    for (size_t i = n; i-- > 0;)
      if (i % 10) hdl_file_sort::RegisterFile((dir + "/f_" + std::to_string(i) + ".vhd").c_str(), "work", 9, 2);
    hdl_file_sort::RegisterFile((dir + "/f_pkg.vhd").c_str(), "work", 9, 2);
    hdl_file_sort::DiscoverFiles();
  }
  hdl_file_sort::ResetAll();
  state.SetComplexityN(int64_t(n));
  state.SetItemsProcessed(int64_t(state.iterations() * n));
}
BENCHMARK(BM_DiscoverFiles)->RangeMultiplier(10)->Range(100, 10000)->Complexity()->Unit(benchmark::kMillisecond);

// Two files with n units between them: one defines n Verilog modules, the
// other instantiates each of them. Sorting must stay linear in the units a
// single file holds.
void BM_SortUnitsOfOneFile(benchmark::State& state) {
  MessageHandler::EnableConsoleOutput(0);
  const size_t n = size_t(state.range(0));
  // Unlike SortTree there is no "done" marker, so the two files are written again on every call.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zelt2_sort_units_" + std::to_string(n));
  std::filesystem::create_directories(dir);
  {
    // Both streams close at the end of this block, so the files are complete on disk before the
    // sorter reads them.
    std::ofstream modules(dir / "modules.v");
    std::ofstream top(dir / "top.v");
    top << "module top;\n";
    for (size_t i = 0; i < n; ++i) {
      modules << "module m_" << i << "; endmodule\n";
      top << "  m_" << i << " u_" << i << "();\n";
    }
    top << "endmodule\n";
  }
  for (auto _ : state) {
    hdl_file_sort::ResetAll();
    // top.v is registered before the modules it instantiates, so sorting has to swap the two.
    hdl_file_sort::RegisterFile((dir / "top.v").c_str(), "work", 2, 2);
    hdl_file_sort::RegisterFile((dir / "modules.v").c_str(), "work", 2, 2);
    hdl_file_sort::SortFiles();
  }
  hdl_file_sort::ResetAll();
  state.SetComplexityN(int64_t(n));
  state.SetItemsProcessed(int64_t(state.iterations() * n));
}
// Runs 1000, 10000 and 100000 units.
BENCHMARK(BM_SortUnitsOfOneFile)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

// The library supplies main here; console output is switched off inside each benchmark instead.
BENCHMARK_MAIN();
