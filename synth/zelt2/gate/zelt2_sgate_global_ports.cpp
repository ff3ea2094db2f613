/*
 * Gives a netlist its own port for each net of another netlist that its pins or ports touch
 * directly. foreign_nets gathers these nets once each, pins first and then ports.
 * add_global_signal_ports skips nets tied to a constant, X or Z. For each remaining net it adds an
 * inout port named after the net's owner and a local net that copies the net's attributes. It then
 * moves this netlist's connections onto the local net and attaches the new port to it.
 */
#include "gate/zelt2_sgate_global_ports.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::Port;

namespace {

// '\', '|', ':', '[' and ']' cannot stand in a port name.
std::string port_safe(std::string text) {
  // Characters are replaced one for one, so the length stays the same; for example "a[3]" becomes
  // "a_3_".
  for (char& c : text)
    if (c == '\\' || c == '|' || c == ':' || c == '[' || c == ']') c = '_';
  return text;
}

std::string global_port_name(const Net* global) {
  // Example: net "clk" whose owner has library "work" and cell "top" gives
  // "global.bp.work.top.clk"; an absent attribute is left out along with its dot.
  std::string name = "global.bp";
  const Netlist* owner = global->Owner();
  if (const char* library = owner ? owner->AttributeValue(" library_name") : nullptr) name += std::string(".") + library;
  if (const char* cell = owner ? owner->AttributeValue(" cell_name") : nullptr) name += std::string(".") + cell;
  name += std::string(".") + (global->Name() ? global->Name() : "");
  return port_safe(name);
}

// Nets of other netlists on this netlist's pins and ports, first seen first.
std::vector<Net*> foreign_nets(Netlist* netlist) {
  std::vector<Net*> nets;
  std::unordered_set<const Net*> seen;
  const auto note = [&](Net* net) {
    // Null nets, this netlist's own nets and repeats are ignored; the first sighting fixes the
    // order.
    if (net && net->Owner() != netlist && seen.insert(net).second) nets.push_back(net);
  };
  for (Instance* instance : netlist->Instances())
    for (Verific::PortRef* pin : instance->PortRefs()) note(pin->GetNet());
  for (Port* port : netlist->Ports()) note(port->GetNet());
  return nets;
}

// Moves this netlist's ports and pins from the global net to the local one.
void move_netlist_connections(Netlist* netlist, Net* global, Net* local) {
  // Both lists are collected before any detach, so the detach calls do not alter the port lists
  // being walked.
  std::vector<Port*> ports;
  for (Port* port : global->Ports())
    if (port->Owner() == netlist) ports.push_back(port);
  std::vector<std::pair<Instance*, Port*>> pins;
  for (Verific::PortRef* pin : global->PortRefs())
    if (pin->GetInst()->Owner() == netlist) pins.emplace_back(pin->GetInst(), pin->GetPort());
  for (Port* port : ports) {
    global->DetachNetlistPort(port);
    local->AttachNetlistPort(port);
  }
  for (auto [instance, port] : pins) {
    global->DetachInstancePort(instance, port);
    if (!local->AttachInstancePort(instance, port))
      MSG_INTERNAL_ERROR::report("port of the instance's view", "ZELT2", __FILE__, __LINE__);
  }
}

}  // namespace

void add_global_signal_ports(Netlist* netlist, const ZELT2_GLOBAL_PORT_OPTIONS& options) {
  const std::vector<Net*> globals = foreign_nets(netlist);
  // A leftover foreign net is reported when XMR processing is done, yet the loop below still gives
  // it a port.
  if (options.xmr_processing_done && !globals.empty())
    MSG_INTERNAL_ERROR::report("XMR processing should already have taken care of global signals", "ZELT2", __FILE__,
                               __LINE__);
  for (Net* global : globals) {
    // Constant, X or Z drivers need no routing, so those nets stay shared.
    if (global->IsTiedHigh() || global->IsTiedLow() || global->IsDrivenByX() || global->IsDrivenByZ()) continue;
    Port* port = netlist->AddPort(new Port(global_port_name(global).c_str(), Verific::DIR_INOUT));
    auto* local = new Net(port_safe(global->Name() ? global->Name() : "").c_str());
    local->CopyAttributesFrom(global);
    // From here on the code uses the net that AddNet returns, not the one just built.
    local = netlist->AddNet(local);
    if (options.debug_lines)
      zelt2_debug_print(2, "Created new port %s and new net %s for global signal in netlist %s", port->Name(),
                        local->Name(), netlist->Name());
    move_netlist_connections(netlist, global, local);
    // The new port joins the local net after the moved connections, so the signal enters through
    // the interface.
    local->AttachNetlistPort(port);
  }
}
