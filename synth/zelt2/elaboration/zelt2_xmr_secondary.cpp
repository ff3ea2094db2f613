// Secondary tops: the checks, their instances in the main top, and global
// nets of netlists outside every hierarchy moved to where their connections
// meet.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_xmr.h"
#include "elaboration/zelt2_xmr_graph.h"
#include "host/msg/msg_base.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::Port;
using Verific::PortRef;

namespace {

// Messages name netlists by DesignCellName, "" when it is null.
const char* entity_name(const Netlist* netlist) { return zelt2_xmr_name(netlist->DesignCellName()); }

void post_at(MSG_POST* message, Verific::linefile_type at) {
  zelt2_add_linefile_location(message, &at);
  zelt2_post(message);
}

// Reported at the instantiating instance's position, naming the secondary top and the netlist
// holding that instance.
void report_instantiated(const Netlist* netlist, const Instance* inst) {
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_SECONDARY_TOP_IS_INSTANTIATED), entity_name(netlist),
                   entity_name(inst->Owner()));
  error->set_id(zelt2_msg_id::EZELT2_SECONDARY_TOP_IS_INSTANTIATED);
  post_at(error, inst->Linefile());
}

void report_ports(const Netlist* netlist) {
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_SECONDARY_TOP_HAS_PORTS), entity_name(netlist));
  error->set_id(zelt2_msg_id::EZELT2_SECONDARY_TOP_HAS_PORTS);
  post_at(error, netlist->Linefile());
}

// Both checks run, so a secondary top that is instantiated and has ports gets both errors.
bool check_secondary_top_level(Netlist* netlist) {
  zelt2_debug_print(2, "Secondary top-level netlist %s, number of refs %d, number of ports %d",
                    zelt2_xmr_name(netlist->Name()), int(netlist->NumOfRefs()), int(netlist->PortCount()));
  bool passed = true;
  if (netlist->NumOfRefs()) {
    Instance* inst = nullptr;
    // The first non-null referencing instance is reported; a nonzero NumOfRefs with no such
    // instance is a broken invariant.
    for (Instance* reference : netlist->ReferencingInstances())
      if (reference && !inst) inst = reference;
    ZELT2_XMR_ASSERT(inst);
    report_instantiated(netlist, inst);
    passed = false;
  }
  if (netlist->PortCount()) {
    report_ports(netlist);
    passed = false;
  }
  return passed;
}

// A pin of an instance in this netlist connected to a net that another netlist owns.
bool has_foreign_pin(Netlist* netlist) {
  for (Instance* instance : netlist->Instances())
    for (PortRef* portref : instance->PortRefs())
      if (portref->GetNet() && portref->GetNet()->Owner() != netlist) return true;
  return false;
}

// The netlist takes part when one of its nets has a port or pin elsewhere, or when one of its
// instance pins sits on another netlist's net.
bool takes_part_in_references(Netlist* netlist) {
  for (Net* net : netlist->Nets())
    if (has_external_ports(net) || has_external_portrefs(net)) return true;
  return has_foreign_pin(netlist);
}

// The entity name, else the first "<entity>_<n>" the main netlist does not
// hold yet.
std::string free_instance_name(const Netlist* top, const std::string& entity) {
  std::string name = entity;
  // Example: with "foo" and "foo_1" already in top, the loop tries foo, then foo_1, and returns
  // foo_2.
  for (unsigned number = 1; top->FindInstance(name.c_str()); ++number) name = entity + "_" + std::to_string(number);
  return name;
}

void instantiate_secondary_top_level(Netlist* top, Netlist* netlist) {
  // Secondary tops with no cross-module connection are not instantiated.
  if (!takes_part_in_references(netlist)) {
    zelt2_debug_print(2, "Secondary top-level netlist %s has no global stuff.", zelt2_xmr_name(netlist->Name()));
    return;
  }
  const std::string entity = entity_name(netlist);
  Instance* inst = top->AddInstance(Instance::Create(free_instance_name(top, entity).c_str(), netlist));
  // An informational message records the chosen instance name, which may carry a numeric suffix.
  post_at(make_IZELT2_SECONDARY_TOP_INSTANCE_NAME(entity, zelt2_xmr_name(inst->Name())), netlist->Linefile());
}

// The netlists above the connections, reached through the instances that
// use them.
class FLAGGED_NETLISTS {
 public:
  void flag(Netlist* netlist) {
    // Each netlist enters the queue once, so flag_parents ends even when a netlist is reached by
    // several paths.
    if (m_flagged.insert(netlist).second) m_queue.push_back(netlist);
  }
  void flag_parents() {
    // An index loop because flag appends to m_queue, so every netlist above a flagged one is
    // flagged in turn; netlists flagged after this call are not propagated.
    for (size_t index = 0; index < m_queue.size(); ++index)
      for (Instance* reference : m_queue[index]->ReferencingInstances())
        if (reference) flag(reference->Owner());
  }
  bool exists(Netlist* netlist) const { return m_flagged.count(netlist) != 0; }

 private:
  std::unordered_set<Netlist*> m_flagged;
  std::vector<Netlist*> m_queue;
};

// Down from the main netlist while exactly one instance leads towards the
// connections; where they part (or one lies) is where they meet.
Netlist* find_flagged_ancestor(Netlist* top_netlist, const std::vector<Port*>& ports,
                               const std::vector<PortRef*>& portrefs) {
  // connections holds only the netlists owning a connection; flagged_netlists adds every netlist
  // above them.
  std::unordered_set<Netlist*> connections;
  FLAGGED_NETLISTS flagged_netlists;
  for (Port* port : ports) connections.insert(port->Owner());
  for (PortRef* portref : portrefs) connections.insert(portref->GetInst()->Owner());
  for (Port* port : ports) flagged_netlists.flag(port->Owner());
  for (PortRef* portref : portrefs) flagged_netlists.flag(portref->GetInst()->Owner());
  flagged_netlists.flag_parents();
  // The main netlist must lie above the connections; instantiating the secondary tops that take
  // part is what puts their connections below it.
  ZELT2_XMR_ASSERT(flagged_netlists.exists(top_netlist));
  Netlist* at = top_netlist;
  // The descent stops at a netlist that owns a connection, since the new net must be reachable
  // there.
  while (!connections.count(at)) {
    Netlist* next = nullptr;
    unsigned toward = 0;
    for (Instance* instance : at->Instances()) {
      if (!instance->View() || !flagged_netlists.exists(instance->View())) continue;
      // Instances are counted, not views: two instances of the same flagged netlist also stop the
      // descent here.
      if (++toward == 2) return at;
      next = instance->View();
    }
    // No instance leads toward a connection, so the current netlist is where they meet.
    if (!next) return at;
    at = next;
  }
  return at;
}

void hoist_global_nets(Netlist* top, Netlist* netlist) {
  for (Net* net : netlist->Nets()) {
    std::vector<Port*> ports;
    std::vector<PortRef*> portrefs;
    bool has_local_ports = false;
    bool has_local_portrefs = false;
    const bool external_ports = collect_external_ports(net, ports, &has_local_ports);
    const bool external_portrefs = collect_external_portrefs(net, portrefs, &has_local_portrefs);
    // Nets with only local connections are left alone.
    if (!external_ports && !external_portrefs) continue;
    zelt2_debug_print(2, "Found global net %s in netlist %s", zelt2_xmr_name(net->Name()),
                      zelt2_xmr_name(netlist->Name()));
    Netlist* ancestor = find_flagged_ancestor(top, ports, portrefs);
    // A hoisted net must have only external connections, because it stays in its netlist while all
    // its connections move away.
    ZELT2_XMR_ASSERT(!has_local_ports && !has_local_portrefs);
    // The new net takes the old net's name in the meeting netlist; the old net stays where it was,
    // without the moved connections.
    Net* new_net = zelt2_xmr_add_net(ancestor, net->Name());
    zelt2_debug_print(2, "Created new net %s in ancestor netlist %s", zelt2_xmr_name(new_net->Name()),
                      zelt2_xmr_name(ancestor->Name()));
    for (Port* port : ports) {
      zelt2_debug_print(2, "Reconnecting port %s netlist %s to new net %s", zelt2_xmr_name(port->Name()),
                        zelt2_xmr_name(port->Owner()->Name()), zelt2_xmr_name(new_net->Name()));
      net->DetachNetlistPort(port);
      new_net->AttachNetlistPort(port);
    }
    for (PortRef* portref : portrefs) {
      Instance* instance = portref->GetInst();
      Port* port = portref->GetPort();
      zelt2_debug_print(2, "Reconnecting portref (%s,%s) netlist %s to new net %s", zelt2_xmr_name(instance->Name()),
                        zelt2_xmr_name(port->Name()), zelt2_xmr_name(instance->Owner()->Name()),
                        zelt2_xmr_name(new_net->Name()));
      net->DetachInstancePort(instance, port);
      new_net->AttachInstancePort(instance, port);
    }
  }
}

}  // namespace

bool process_secondary_top_levels(Netlist* top, std::vector<Netlist*>& secondary, Verific::Array<Netlist*>* netlists) {
  dump_xmr_netlist(top, "before_secondary_top_level_processing");
  for (Netlist* netlist : secondary) dump_xmr_netlist(netlist, "before_secondary_top_level_processing");
  bool passed = true;
  for (Netlist* netlist : secondary) {
    // The main top, if it appears in the list, is skipped rather than checked.
    if (netlist == top) continue;
    // Checking goes on after a failure so that every error is reported; only netlists passing both
    // checks are instantiated.
    if (check_secondary_top_level(netlist))
      instantiate_secondary_top_level(top, netlist);
    else
      passed = false;
  }
  // Any failed check returns false before hoisting; without a netlist array there is nothing to
  // hoist.
  if (!passed || !netlists) return passed;
  // The kit's array holds every netlist of the hierarchies; those that are
  // instantiated are part of one, and the routing takes their global nets.
  for (Netlist* netlist : *netlists) {
    // Skips null entries, the main top, instantiated netlists and the secondary tops;
    // instantiation runs first, so find_flagged_ancestor, walking down from top, can reach
    // connections inside instantiated secondary tops.
    if (!netlist || netlist == top || netlist->NumOfRefs() ||
        std::find(secondary.begin(), secondary.end(), netlist) != secondary.end())
      continue;
    hoist_global_nets(top, netlist);
  }
  return true;
}
