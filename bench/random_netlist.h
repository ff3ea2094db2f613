// The nets of a generated gate-level design: its input ports first, then each
// new gate's output. A gate reads nets drawn from the last few hundred, as in
// synthesised logic, with a fixed-seed generator so every run builds the same
// design.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

namespace random_netlist {

class RECENT_NETS {
 public:
  RECENT_NETS(Verific::Netlist* netlist, unsigned inputs, unsigned gates, Verific::linefile_type source = 0) {
    m_nets.reserve(inputs + gates);
    for (unsigned i = 0; i < inputs; ++i) {
      const std::string name = "in" + std::to_string(i);
      Verific::Net* net = netlist->AddNet(new Verific::Net(name.c_str(), source));
      net->AttachNetlistPort(netlist->AddPort(new Verific::Port(name.c_str(), Verific::DIR_IN, source)));
      m_nets.push_back(net);
    }
  }

  // The next number of the generator; a pick may use any bits above the 33rd.
  uint64_t next() { return m_seed = m_seed * 6364136223846793005ull + 1442695040888963407ull; }
  Verific::Net* pick(uint64_t random) const {
    const size_t window = m_nets.size() < 512 ? m_nets.size() : 512;
    return m_nets[m_nets.size() - 1 - random % window];
  }
  void add(Verific::Net* output) { m_nets.push_back(output); }
  const std::vector<Verific::Net*>& nets() const { return m_nets; }

 private:
  std::vector<Verific::Net*> m_nets;
  uint64_t m_seed = 12345;
};

}  // namespace random_netlist
