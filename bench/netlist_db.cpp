// The kit netlist database at scale: build, walk and tear down a netlist of a
// million two-input gates, each driving a net of its own read by two later
// gates on average. Goals: under 200 bytes per instance with its net and
// connections, and building plus walking under one microsecond per instance.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <string>
#include <vector>

#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"

using namespace Verific;

namespace {

constexpr unsigned kGates = 1000000;
constexpr unsigned kInputs = 64;

size_t allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double peak_rss_bytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0;
}

Netlist* build(unsigned gates) {
  Netlist* netlist = Libset::Global()->AddLibrary("work")->AddCell(new Cell("bench"))->AddNetlist(new Netlist("bench"));
  Netlist* and2 = Prim::View(PRIM_AND, 2);
  Port* out = and2->PortAtIndex(0);
  Port* in0 = and2->PortAtIndex(1);
  Port* in1 = and2->PortAtIndex(2);
  std::vector<Net*> nets;
  nets.reserve(kInputs + gates);
  for (unsigned i = 0; i < kInputs; ++i) {
    const std::string name = "in" + std::to_string(i);
    Net* net = netlist->AddNet(new Net(name.c_str()));
    net->AttachNetlistPort(netlist->AddPort(new Port(name.c_str(), DIR_IN)));
    nets.push_back(net);
  }
  uint64_t seed = 12345;
  char name[16] = {};
  for (unsigned i = 0; i < gates; ++i) {
    *std::to_chars(name + 1, name + sizeof name - 1, i).ptr = 0;
    name[0] = 'g';
    Instance* gate = netlist->AddInstance(name, and2);
    name[0] = 'n';
    Net* output = netlist->AddNet(new Net(name));
    // Inputs from the last few hundred nets, as in synthesised logic.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const size_t window = nets.size() < 512 ? nets.size() : 512;
    gate->ConnectPort(in0, nets[nets.size() - 1 - (seed >> 33) % window]);
    gate->ConnectPort(in1, nets[nets.size() - 1 - (seed >> 45) % window]);
    gate->ConnectPort(out, output);
    nets.push_back(output);
  }
  return netlist;
}

// Every instance's pins, and every net's driver and loads.
size_t walk(Netlist* netlist) {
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
    Prim::View(PRIM_AND, 2);
    const size_t before = allocated_bytes();
    const auto start = std::chrono::steady_clock::now();
    Netlist* netlist = build(gates);
    benchmark::DoNotOptimize(walk(netlist));
    const auto built = std::chrono::steady_clock::now();
    bytes = double(allocated_bytes() - before);
    delete netlist;
    const auto gone = std::chrono::steady_clock::now();
    build_walk_ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(built - start).count());
    teardown_ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(gone - built).count());
  }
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
