// Gate-netlist conversion at scale: a kit netlist of a million primitive
// instances (gates, inverters, multiplexers and flip-flops on nets written in
// the source) converted into a host gate netlist. Goals: at most one
// microsecond per instance for the conversion, and at most 250 bytes per
// gate node with its terms in the host netlist.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <chrono>
#include <string>
#include <vector>

#include "bench_measures.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/gen/gen_small_pool.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_report.h"
#include "random_netlist.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/util/SourceFileTable.h"

using namespace Verific;

namespace {

// Default size passed as the benchmark argument.
constexpr unsigned kInstances = 1000000;
constexpr unsigned kInputs = 64;
constexpr unsigned kOutputs = 64;

using bench_measures::allocated_bytes;

// Process CPU time counts every thread, so work the converter spreads over threads is included.
double cpu_ns() { return bench_measures::cpu_ns(CLOCK_PROCESS_CPUTIME_ID); }

// A primitive type and its input count; the count matters only for the types that take one.
struct KIND {
  unsigned type;
  unsigned inputs;
};

// The mix of a synthesised design: mostly two-input gates, then inverters,
// flip-flops and multiplexers.
constexpr std::array<KIND, 10> kMix = {{{PRIM_AND, 2},
                                        {PRIM_OR, 2},
                                        {PRIM_XOR, 2},
                                        {PRIM_AND, 2},
                                        {PRIM_NAND, 2},
                                        {PRIM_OR, 3},
                                        {PRIM_INV, 1},
                                        {PRIM_DFF, 2},
                                        {PRIM_DFF, 2},
                                        {PRIM_MUX, 3}}};

Netlist* build(unsigned instances) {
  Netlist* netlist = Libset::Global()->AddLibrary("work")->AddCell(new Cell("bench"))->AddNetlist(new Netlist("bench"));
  netlist->PutAttribute(" language", "verilog");
  const linefile_type source = SourceFileTable::Make("/bench/design.v", 1);
  random_netlist::RECENT_NETS nets(netlist, kInputs, instances, source);
  char name[16] = {};
  for (unsigned i = 0; i < instances; ++i) {
    const KIND& kind = kMix[i % kMix.size()];
    // DFF, MUX and INV use the fixed-arity view; the gates take their input count, so {PRIM_OR, 3}
    // gives a three-input OR.
    Netlist* view = kind.type == PRIM_DFF || kind.type == PRIM_MUX || kind.type == PRIM_INV
                        ? Prim::View(kind.type)
                        : Prim::View(kind.type, kind.inputs);
    *std::to_chars(name + 1, name + sizeof name - 1, i).ptr = 0;
    // The same buffer serves both names: instance g<i>, then net n<i>.
    name[0] = 'g';
    Instance* instance = netlist->AddInstance(name, view, source);
    name[0] = 'n';
    Net* output = netlist->AddNet(new Net(name, source));
    // Port 0 is the output; ports 1 onward take nets chosen through nets.
    instance->ConnectPort(view->PortAtIndex(0), output);
    for (unsigned k = 1; k < view->PortCount(); ++k)
      instance->ConnectPort(view->PortAtIndex(k), nets.pick(nets.next() >> 33));
    // The new output becomes available to later instances.
    nets.add(output);
  }
  for (unsigned i = 0; i < kOutputs; ++i) {
    const std::string port = "out" + std::to_string(i);
    // The last 64 nets added become ports, out0 on the newest, so the latest outputs are
    // observable.
    nets.nets()[nets.nets().size() - 1 - i]->AttachNetlistPort(netlist->AddPort(new Port(port.c_str(), DIR_OUT, source)));
  }
  return netlist;
}

void BM_ConvertNetlist(benchmark::State& state) {
  const unsigned instances = unsigned(state.range(0));
  msg_get_default_report()->set_echo(false);
  HDB_NAMESPACE settings;
  double convert_ns = 0, convert_cpu_ns = 0, bytes_per_node = 0, nodes = 0;
  for (auto _ : state) {
    // Building and resetting are excluded from timing, and each iteration converts a freshly built
    // netlist after clearing the library set and the top-down manager.
    state.PauseTiming();
    Libset::Reset();
    delete_topdown_mgr();
    Netlist* netlist = build(instances);
    BASEX_ELABORATE_RECORD info;
    info.set_settings_namespace(&settings);
    state.ResumeTiming();

    // Separate wall and CPU timers cover only the conversion.
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_ns();
    {
      ZELT2_SGATE_CONVERTER converter(&info, netlist);
      if (!converter.netlist_conversion(nullptr)) state.SkipWithError("conversion failed");
    }
    convert_cpu_ns += cpu_ns() - cpu_start;
    const auto done = std::chrono::steady_clock::now();
    convert_ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(done - start).count());

    state.PauseTiming();
    // The host netlist's memory: what deleting it gives back, and the gate
    // netlist pool's blocks it held.
    CDB_SGATE_HIERARCHY* hierarchy = info.release_sgate_hierarchy();
    // With no hierarchy released, nodes is 0 and bytes_per_node stays 0.
    nodes = hierarchy ? double(hierarchy->get_netlist()->get_node_count()) : 0;
    // Pool bytes are added because the gate netlist's pool blocks are not in the malloc figures.
    const size_t with_netlist = allocated_bytes() + GEN_SMALL_POOL::bytes_in_use();
    delete hierarchy;
    const size_t without_netlist = allocated_bytes() + GEN_SMALL_POOL::bytes_in_use();
    // Bytes freed by deleting the hierarchy per node; for example, 250,000,000 bytes over
    // 1,000,000 nodes gives 250.
    bytes_per_node = nodes ? double(with_netlist - without_netlist) / nodes : 0;
    state.ResumeTiming();
  }
  // Totals are divided by instances times iterations; 2.4e9 ns over 3 iterations of 1,000,000
  // instances gives 800 ns.
  state.counters["convert_ns_per_instance"] = convert_ns / (double(instances) * double(state.iterations()));
  state.counters["convert_cpu_ns_per_instance"] = convert_cpu_ns / (double(instances) * double(state.iterations()));
  // gate_nodes and bytes_per_node report the last iteration's values.
  state.counters["gate_nodes"] = nodes;
  state.counters["bytes_per_node"] = bytes_per_node;
  // Releases the last netlist and manager after the runs.
  Libset::Reset();
  delete_topdown_mgr();
}

}  // namespace

// Fixed at three iterations, as each builds and converts a million instances.
BENCHMARK(BM_ConvertNetlist)->Arg(kInstances)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
