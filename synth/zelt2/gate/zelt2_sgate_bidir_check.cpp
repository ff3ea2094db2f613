/*
 * Finds loops among a netlist's inout ports that run through buffer primitives.
 * check_bidir_connectivity first calls collect_bidir_reach for each inout port with a net, which
 * maps each port to the inout ports its buffer chains reach. It then walks the ports again and
 * sorts each reached port into a self loop, a mutual pair or a one-way feed.
 */
#include "gate/zelt2_sgate_bidir_check.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_base.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Net;
using Verific::Port;

namespace {

using REACH_MAP = std::map<const Port*, std::vector<const Port*>>;

// Linear search in from's list. A port absent from the map reaches nothing.
bool reaches(const REACH_MAP& reach, const Port* from, const Port* to) {
  const auto found = reach.find(from);
  return found != reach.end() && std::find(found->second.begin(), found->second.end(), to) != found->second.end();
}

MSG_POST* mutual_loop_error(const Port* first, const Port* second) {
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_TWO_BIDIR_PORTS_IN_LOOP), first->Name(), second->Name());
  error->set_id(zelt2_msg_id::EZELT2_TWO_BIDIR_PORTS_IN_LOOP);
  return error;
}

}  // namespace

// Breadth first: queue doubles as the visit list, and visited keeps a net from being queued twice,
// so buffer cycles end. Only buffer input pins are followed, to the buffer's output net. An output
// back onto port's own net records port itself, once per such buffer.
void collect_bidir_reach(const Port* port, std::vector<const Port*>* reach, Net* start) {
  const Net* own = port->GetNet();
  std::vector<Net*> queue = {start};
  std::unordered_set<const Net*> visited = {start};
  for (size_t next = 0; next < queue.size(); ++next) {
    Net* net = queue[next];
    for (Port* other : net->Ports())
      if (other != port && other->GetNet() != own && other->IsInout()) reach->push_back(other);
    for (Verific::PortRef* pin : net->PortRefsReversed()) {
      const Verific::Netlist* view = pin->GetInst()->View();
      if (!pin->GetPort()->IsInput() || view->Type() != Verific::PRIM_BUF) continue;
      Net* out = pin->GetInst()->NetAtPort(view->OutputPort());
      if (out == own) reach->push_back(port);
      if (out && visited.insert(out).second) queue.push_back(out);
    }
  }
}

bool check_bidir_connectivity(Verific::Netlist* netlist, BASEX_ELABORATE_INFO* info) {
  GEN_PROFILER profile("ZELT2", "check_bidir_connectivity", 0x7ffffeff, nullptr, nullptr);
  REACH_MAP reach;
  for (Port* port : netlist->Ports())
    if (port->IsInout() && port->GetNet()) collect_bidir_reach(port, &reach[port], port->GetNet());

  bool failed = false;
  std::unordered_set<const Port*> examined;
  for (Port* port : netlist->Ports()) {
    const auto own = reach.find(port);
    if (!port->IsInout() || own == reach.end()) continue;
    examined.insert(port);
    bool self = false;
    bool mutual = false;
    for (const Port* reached : own->second) {
      if (reached == port) {
        self = true;
      } else if (reaches(reach, reached, port)) {
        mutual = true;
        // examined holds the ports already walked, so each mutual pair is posted once, when the
        // earlier port in Ports() order finds the later one.
        if (!examined.count(reached)) {
          zelt2_post_at(info, mutual_loop_error(reached, port), port->Linefile());
          failed = true;
        }
      } else {
        zelt2_debug_print(2, "Bidir port %s is fed by a unidirectional connection from bidir port %s", reached->Name(),
                          port->Name());
      }
    }
    // A port that is also in a mutual pair gets only the pair's error.
    if (self && !mutual) {
      zelt2_post_at(info, make_EZELT2_BIDIR_HAS_SELF_LOOP(port->Name()), port->Linefile());
      failed = true;
    }
  }
  return !failed;
}
