// The kit-netlist-to-UDM conversion at scale: a kit netlist of a million
// primitives (two-input gates, inverters, multiplexers and flip-flops, each
// driving a net of its own read by later ones) becomes one UDM module. Goals:
// at most 1.5 microseconds per instance; the UDM database's memory per
// instance is reported.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_measures.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_netlist.h"
#include "random_netlist.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"

using namespace Verific;

namespace {

constexpr unsigned kInstances = 1000000;
constexpr unsigned kInputs = 64;

using bench_measures::allocated_bytes;
using bench_measures::peak_rss_bytes;

double cpu_ns() { return bench_measures::cpu_ns(CLOCK_THREAD_CPUTIME_ID); }

// Builds a netlist of count gates, cycling through the five primitive views by i % 5, so i = 7
// gives an inverter named "g7" driving a new net "n7". Port 0 is connected to the gate's own new
// net, and the remaining ports to nets drawn from RECENT_NETS.
Netlist* build(unsigned count) {
  Netlist* netlist = Libset::Global()->AddLibrary("work")->AddCell(new Cell("bench"))->AddNetlist(new Netlist("bench"));
  netlist->PutAttribute(" language", "verilog");
  Netlist* const views[] = {Prim::View(PRIM_AND, 2), Prim::View(PRIM_OR, 2), Prim::View(PRIM_INV),
                            Prim::View(PRIM_MUX), Prim::View(PRIM_DFF)};
  random_netlist::RECENT_NETS nets(netlist, kInputs, count);
  // The buffer holds 'g' or 'n' and then the decimal digits. The digits start at name + 1 and stop
  // one byte short of the end, which leaves room for the terminating zero.
  char name[16] = {};
  for (unsigned i = 0; i < count; ++i) {
    *std::to_chars(name + 1, name + sizeof name - 1, i).ptr = 0;
    name[0] = 'g';
    Netlist* view = views[i % 5];
    Instance* gate = netlist->AddInstance(name, view);
    name[0] = 'n';
    Net* output = netlist->AddNet(new Net(name));
    gate->ConnectPort(view->PortAtIndex(0), output);
    for (unsigned pin = 1; pin < view->PortCount(); ++pin)
      gate->ConnectPort(view->PortAtIndex(pin), nets.pick(nets.next() >> 33));
    // The output is added only after the gate's inputs are connected, so a gate never reads its
    // own net.
    nets.add(output);
  }
  return netlist;
}

// The netlist is built once, outside the timing. Every iteration then converts it into a fresh
// design.
void BM_ConvertToUdm(benchmark::State& state) {
  const unsigned count = unsigned(state.range(0));
  Libset::Reset();
  Netlist* netlist = build(count);
  HDB_DESIGN_UNIT unit(nullptr, nullptr, "bench", HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
  DCL_STATE_MANAGER::set_dni_mode(true);
  GEN_PROFILER::reset();
  double bytes = 0, convert_ns = 0, convert_cpu_ns = 0;
  for (auto _ : state) {
    // Each conversion starts from a cleared cache, so later iterations cost the same as the first.
    zelt_udm_clear_cache();
    auto design = std::make_unique<DMS_DESIGN>();
    auto info = std::make_unique<BASEX_ELABORATE_RECORD>();
    info->set_entity(&unit);
    info->set_design(design.get());
    const size_t before = allocated_bytes();
    const double cpu_start = cpu_ns();
    const auto start = std::chrono::steady_clock::now();
    {
      ZELT_UDM converter(info.get(), netlist);
      benchmark::DoNotOptimize(converter.netlist_conversion());
    }
    const auto done = std::chrono::steady_clock::now();
    convert_cpu_ns += cpu_ns() - cpu_start;
    // This is overwritten each iteration, so it holds the last conversion's growth. The
    // measurement is taken while the design and its UDM database are still alive.
    bytes = double(allocated_bytes() - before);
    convert_ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(done - start).count());
    if (design->get_udm_db()->modules().front()->iter_instances().size() != count) state.SkipWithError("lost instances");
  }
  // The divisor is count times the iteration count: 3 iterations of 1,000,000 give 3,000,000
  // instances.
  const double instances = double(count) * double(state.iterations());
  state.counters["ns_per_instance"] = convert_ns / instances;
  state.counters["cpu_ns_per_instance"] = convert_cpu_ns / instances;
  // Where the time goes: making the instances, and connecting them.
  for (const char* step : {"create_udm_instances", "create_udm_connections"})
    if (const GEN_PROFILER_SECTION* section = GEN_PROFILER::find("ZELT2", std::string("ZELT_UDM::") + step))
      state.counters[std::string(step) + "_ns"] = double(section->total.count()) / instances;
  // The divisor is count alone, because bytes covers a single conversion.
  state.counters["udm_bytes_per_instance"] = bytes / count;
  state.counters["peak_rss_MB"] = peak_rss_bytes() / (1024.0 * 1024.0);
  // This undoes the set_dni_mode(true) made before the loop, and the following calls release what
  // the conversion and build left behind.
  DCL_STATE_MANAGER::set_dni_mode(false);
  zelt_udm_clear_cache();
  delete_topdown_mgr();
  Libset::Reset();
}

}  // namespace

BENCHMARK(BM_ConvertToUdm)->Arg(kInstances)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
