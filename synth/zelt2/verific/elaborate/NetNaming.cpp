/*
 * Collects the unnamed nets before renaming any, so renaming never changes the list of nets being
 * walked.
 */
#include "verific/elaborate/NetNaming.h"

#include <string>
#include <vector>

#include "verific/database/Net.h"
#include "verific/database/Netlist.h"

namespace Verific {

namespace {

bool declared(const Netlist& netlist, const char* name) {
  return netlist.FindNet(name) || netlist.FindNetBus(name) || netlist.FindPort(name) || netlist.FindPortBus(name) ||
         netlist.FindInstance(name);
}

}  // namespace

void NameUnnamedNets(Netlist* netlist) {
  if (!netlist) return;
  std::vector<Net*> unnamed;
  for (Net* net : netlist->Nets())
    if (!net->Name()) unnamed.push_back(net);
  unsigned next = 0;
  std::string name;
  for (Net* net : unnamed) {
    // next only grows, so each net gets a distinct name: with nets n0 and n2 already present, two
    // unnamed nets become n1 and n3.
    do name = "n" + std::to_string(next++);
    while (declared(*netlist, name.c_str()));
    net->Rename(name.c_str());
  }
}

}  // namespace Verific
