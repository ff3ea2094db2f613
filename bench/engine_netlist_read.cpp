// Reading the engine's netlist: a generated module of the engine's form (cells
// with parameters, attributes and connections, named wires; pretty-printed
// as the engine writes it) read into the importer's records, beside parsing
// it into a JSON tree as the importer once did. Counters: text bytes per
// second, heap bytes held per text byte once read.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench_measures.h"
#include "verific/elaborate/EngineNetlist.h"

using namespace Verific;

namespace {

// Size of the generated module; each cell takes 96 bit numbers (A, B and Y of 32 bits each), so
// the text grows linearly with this count.
constexpr unsigned kCells = 100000;

// Writes width consecutive numbers starting at next and advances the caller's counter; with next =
// 2 and width 3 it gives "[ 2, 3, 4 ]" and leaves next at 5.
std::string bits(unsigned& next, unsigned width) {
  std::string out = "[ ";
  for (unsigned k = 0; k < width; ++k) out += (k ? ", " : "") + std::to_string(next++);
  return out + " ]";
}

// One module of cells, each a 32-bit adder of the engine's form.
std::string engine_text(unsigned cells) {
  // Bit numbering starts at 2, so cell c gets A at 2+96c, B at 34+96c and Y at 66+96c, because
  // each cell's three bits() calls share this counter.
  unsigned next = 2;
  std::string text = "{\n  \"creator\": \"bench\",\n  \"modules\": {\n    \"top\": {\n      \"attributes\": {\n"
                     "        \"src\": \"k1:1.1-9.10\"\n      },\n      \"cells\": {\n";
  for (unsigned c = 0; c < cells; ++c) {
    // Every cell but the first is preceded by ",\n", so the object stays valid JSON with no
    // trailing comma.
    text += (c ? ",\n" : "") + std::string("        \"$add$k1:") + std::to_string(c) +
            "\": {\n          \"hide_name\": 1,\n          \"type\": \"$add\",\n          \"parameters\": {\n"
            "            \"A_SIGNED\": \"00000000000000000000000000000000\",\n"
            "            \"A_WIDTH\": \"00000000000000000000000000100000\",\n"
            "            \"Y_WIDTH\": \"00000000000000000000000000100000\"\n          },\n"
            "          \"attributes\": {\n            \"src\": \"k1:" +
            std::to_string(c + 2) + ".5-" + std::to_string(c + 2) +
            ".20\"\n          },\n          \"port_directions\": {\n            \"A\": \"input\",\n"
            "            \"B\": \"input\",\n            \"Y\": \"output\"\n          },\n"
            "          \"connections\": {\n            \"A\": " +
            bits(next, 32) + ",\n            \"B\": " + bits(next, 32) + ",\n            \"Y\": " + bits(next, 32) +
            "\n          }\n        }";
  }
  text += "\n      },\n      \"netnames\": {\n";
  for (unsigned c = 0; c < cells; ++c) {
    // Recomputes cell c's Y bits (2 + 96c + 64) so that netname sum<c> names that adder's output;
    // for c = 1 it lists 162 to 193.
    unsigned first = 2 + c * 96 + 64;
    text += (c ? ",\n" : "") + std::string("        \"sum") + std::to_string(c) +
            "\": {\n          \"hide_name\": 0,\n          \"bits\": " + bits(first, 32) +
            ",\n          \"attributes\": {\n            \"src\": \"k1:3.8-3.11\"\n          }\n        }";
  }
  return text + "\n      }\n    }\n  }\n}\n";
}

// Built once on first use and shared by both benchmarks, so each iteration reads the same bytes.
const std::string& text() {
  static const std::string generated = engine_text(kCells);
  return generated;
}

void report(benchmark::State& state, size_t held) {
  // Throughput counts the whole text once per iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
  // held comes from the last iteration only, as each loop overwrites it.
  state.counters["held_bytes_per_text_byte"] = double(held) / double(text().size());
}

void BM_ReadIntoRecords(benchmark::State& state) {
  size_t held = 0;
  for (auto _ : state) {
    // The heap is sampled before the netlist exists; the previous iteration's netlist has already
    // been destroyed at the end of its scope, so it is not in the difference.
    const size_t before = bench_measures::allocated_bytes();
    ENGINE_NETLIST netlist;
    std::string fault;
    // SkipWithError reports the reader's fault text and stops the run after this iteration.
    if (!netlist.Read(text(), fault)) state.SkipWithError(fault.c_str());
    // Taken while the netlist is still alive, so the difference is what the records hold.
    held = bench_measures::allocated_bytes() - before;
    // Keeps the read from being optimised away.
    benchmark::DoNotOptimize(netlist.Modules().data());
  }
  report(state, held);
}
BENCHMARK(BM_ReadIntoRecords)->Unit(benchmark::kMillisecond);

void BM_ParseIntoJsonTree(benchmark::State& state) {
  size_t held = 0;
  for (auto _ : state) {
    const size_t before = bench_measures::allocated_bytes();
    const nlohmann::json tree = nlohmann::json::parse(text());
    // Measured while the tree is alive, mirroring the records benchmark.
    held = bench_measures::allocated_bytes() - before;
    benchmark::DoNotOptimize(tree.size());
  }
  report(state, held);
}
BENCHMARK(BM_ParseIntoJsonTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
