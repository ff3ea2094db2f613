// The kit netlist database at scale: build, walk and tear down a netlist of a
// million two-input gates, each driving a net of its own read by two later
// gates on average. Goals: under 200 bytes per instance with its net and
// connections, and building plus walking under one microsecond per instance.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <string>
#include <vector>

#include "bench_measures.h"
#include "random_netlist.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"

using namespace Verific;

namespace {

// One million gates, the scale at which the header's goals are stated.
constexpr unsigned kGates = 1000000;
// Input-port nets are created before any gate, so even the first gate has nets to pick from.
constexpr unsigned kInputs = 64;

using bench_measures::allocated_bytes;
using bench_measures::peak_rss_bytes;

Netlist* build(unsigned gates) {
  Netlist* netlist = Libset::Global()->AddLibrary("work")->AddCell(new Cell("bench"))->AddNetlist(new Netlist("bench"));
  Netlist* and2 = Prim::View(PRIM_AND, 2);
  Port* out = and2->PortAtIndex(0);
  Port* in0 = and2->PortAtIndex(1);
  Port* in1 = and2->PortAtIndex(2);
  random_netlist::RECENT_NETS nets(netlist, kInputs, gates);
  char name[16] = {};
  // The digits of each name are written once, from name[1] on, with the last byte kept for the
  // terminator, and only the first letter changes: gate 42 is g42 and its net is n42.
  for (unsigned i = 0; i < gates; ++i) {
    *std::to_chars(name + 1, name + sizeof name - 1, i).ptr = 0;
    name[0] = 'g';
    Instance* gate = netlist->AddInstance(name, and2);
    name[0] = 'n';
    Net* output = netlist->AddNet(new Net(name));
    const uint64_t random = nets.next();
    // Two bit fields of one draw, the 31 bits above bit 32 and the 19 above bit 44, are each
    // reduced modulo the window to one of the last 512 nets.
    gate->ConnectPort(in0, nets.pick(random >> 33));
    gate->ConnectPort(in1, nets.pick(random >> 45));
    gate->ConnectPort(out, output);
    // The output net is added only after the gate's pins are connected, so no gate can pick its
    // own output.
    nets.add(output);
  }
  return netlist;
}

// Every instance's pins, and every net's driver and loads.
size_t walk(Netlist* netlist) {
  // Counts connected pins, nets with a driver and loads that have an instance, so the walk covers
  // both directions of every connection.
  size_t seen = 0;
  for (Instance* instance : netlist->Instances())
    for (PortRef* pin : instance->PortRefs()) seen += pin->GetNet() != nullptr;
  for (Net* net : netlist->Nets()) {
    seen += net->DriverInstance() != nullptr;
    for (PortRef* pin : net->PortRefs()) seen += pin->GetInst() != nullptr;
  }
  return seen;
}

void BM_BuildWalkTearDown(benchmark::State& state) {
  const unsigned gates = unsigned(state.range(0));
  double bytes = 0, build_walk_ns = 0, teardown_ns = 0;
  for (auto _ : state) {
    Libset::Reset();
    // Creates the AND view before the byte count starts, so whatever it allocates is not charged
    // to the gates.
    Prim::View(PRIM_AND, 2);
    const size_t before = allocated_bytes();
    const auto start = std::chrono::steady_clock::now();
    Netlist* netlist = build(gates);
    benchmark::DoNotOptimize(walk(netlist));
    const auto built = std::chrono::steady_clock::now();
    // Taken after the walk and before the delete; each iteration overwrites it, so the counter
    // shows the last build only.
    bytes = double(allocated_bytes() - before);
    delete netlist;
    const auto gone = std::chrono::steady_clock::now();
    build_walk_ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(built - start).count());
    teardown_ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(gone - built).count());
  }
  // Times are summed over iterations and divided by every instance built: 3 iterations of
  // 1,000,000 gates divide by 3,000,000.
  const double instances = double(gates) * double(state.iterations());
  state.counters["bytes_per_instance"] = bytes / gates;
  state.counters["build_walk_ns_per_instance"] = build_walk_ns / instances;
  state.counters["teardown_ns_per_instance"] = teardown_ns / instances;
  state.counters["peak_rss_MB"] = peak_rss_bytes() / (1024.0 * 1024.0);
  Libset::Reset();
}

}  // namespace

BENCHMARK(BM_BuildWalkTearDown)->Arg(kGates)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
