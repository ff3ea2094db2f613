/*
 * Routes cross-module references. Each global net that build_inst_graph reports has connections in
 * other netlists; each connection is detached from the net and attached again through made ports
 * and nets that climb from the net's netlist to the common ancestor in the instance graph and then
 * descend to the connection's netlist. All connections of one global net share one XMR_TABLES, so
 * a port or net made for one connection is reused by the next that passes the same way. The
 * connection's direction selects an XMR_KIND, which supplies the made names and the port
 * directions on either side. A connection without a single route is reported and attached to the
 * global net again, and the pass then returns false.
 */
#include "elaboration/zelt2_xmr.h"

#include <map>
#include <string>
#include <utility>

#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_xmr_graph.h"
#include "host/cfg/cfg.h"
#include "host/gen/sutil_synthesis.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/VeriWrite.h"
#include "verific/database/ViewKinds.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::Port;
using Verific::PortRef;

namespace {

// How a connection uses the global net, the words of the names made for it
// and the directions of the ports on either side of the route.
struct XMR_KIND {
  const char* kind_word;
  const char* net_side_word;
  unsigned net_side_direction;
  const char* connection_side_word;
  unsigned connection_side_direction;
  const char* net_word;
};

// For a driver the value rises from the connection to the ancestor through outputs and falls to
// the net through inputs; a load reverses this; a bidirectional connection uses inout on both
// sides.
constexpr XMR_KIND kDriver = {"driver", "in", Verific::DIR_IN, "out", Verific::DIR_OUT, "dr"};
constexpr XMR_KIND kLoad = {"load", "out", Verific::DIR_OUT, "in", Verific::DIR_IN, "ld"};
constexpr XMR_KIND kBidir = {"bidir", "inout", Verific::DIR_INOUT, "inout", Verific::DIR_INOUT, "bd"};

// By direction code (inout, input, output): an instance pin drives the net
// through an output; a netlist port drives it through an input.
constexpr const XMR_KIND* kPortRefKinds[] = {&kBidir, &kLoad, &kDriver};
constexpr const XMR_KIND* kPortKinds[] = {&kBidir, &kDriver, &kLoad};

using OBJECT_KEY = std::pair<const Netlist*, std::string>;
using PORT_TABLE = std::map<OBJECT_KEY, Port*>;
using NET_TABLE = std::map<OBJECT_KEY, Net*>;

// What the connections of one global net share: the ports and nets made for
// it, by netlist and requested name.
struct XMR_TABLES {
  // Keyed by netlist and made name, so a second connection through the same netlist reuses the
  // port or net and does not add another.
  PORT_TABLE ports;
  NET_TABLE nets;
};

// One external connection: an instance pin (instance and port of its view)
// or a netlist port.
struct XMR_CONNECTION {
  // Null for a netlist port.
  Instance* instance;
  Port* port;
  // For a pin, the netlist that holds the instance; for a netlist port, the netlist that owns it.
  Netlist* netlist() const { return instance ? instance->Owner() : port->Owner(); }
};

const XMR_KIND& connection_kind(const XMR_CONNECTION& connection) {
  const unsigned direction = connection.port->GetDir();
  if (connection.instance) {
    // Keeps the direction within the three entries of the lookup table.
    ZELT2_XMR_ASSERT_TEXT(direction <= Verific::DIR_OUT, "pr_port_dir == DIR_INOUT");
    return *kPortRefKinds[direction];
  }
  ZELT2_XMR_ASSERT_TEXT(direction <= Verific::DIR_OUT, "port_port_dir == DIR_INOUT");
  return *kPortKinds[direction];
}

void detach(const XMR_KIND& kind, const XMR_CONNECTION& connection, Net* net) {
  const char* net_netlist = zelt2_xmr_name(net->Owner()->Name());
  if (connection.instance) {
    zelt2_debug_print(2, "Connecting %s port ref %s inst %s in netlist %s to net %s in netlist %s", kind.kind_word,
                      zelt2_xmr_name(connection.port->Name()), zelt2_xmr_name(connection.instance->Name()),
                      zelt2_xmr_name(connection.netlist()->Name()), zelt2_xmr_name(net->Name()), net_netlist);
    // The connection is freed first so it can later be attached to a made net in its own netlist.
    net->DetachInstancePort(connection.instance, connection.port);
  } else {
    zelt2_debug_print(2, "Connecting %s port %s in netlist %s to net %s in netlist %s", kind.kind_word,
                      zelt2_xmr_name(connection.port->Name()), zelt2_xmr_name(connection.netlist()->Name()),
                      zelt2_xmr_name(net->Name()), net_netlist);
    net->DetachNetlistPort(connection.port);
  }
}

void attach(const XMR_CONNECTION& connection, Net* net) {
  if (connection.instance)
    net->AttachInstancePort(connection.instance, connection.port);
  else
    net->AttachNetlistPort(connection.port);
}

// The parent's net at the one instance of a netlist whose input port stands
// for the net, made when the instance has none there; the net itself when
// the step does not apply.
Net* net_across_input_port(Net* net) {
  Netlist* netlist = net->Owner();
  Port* port = net->Name() ? netlist->FindPort(net->Name()) : nullptr;
  // The step applies only when the net has a name and that name is an input port of its netlist.
  if (!port || !port->IsInput()) return net;
  zelt2_debug_print(2, "Net %s is connected to input port %s in netlist %s", net->Name(), port->Name(),
                    zelt2_xmr_name(netlist->Name()));
  // With more than one instance of the netlist, the parent would be ambiguous, so the net stays
  // where it is.
  if (netlist->NumOfRefs() != 1) {
    zelt2_debug_print(2, "Mmm. Netlist %s has %d != 1 instances", zelt2_xmr_name(netlist->Name()),
                      int(netlist->NumOfRefs()));
    return net;
  }
  Instance* parent_inst = nullptr;
  // The first non-null referencing instance is taken as the single parent instance.
  for (Instance* reference : netlist->ReferencingInstances())
    if (reference && !parent_inst) parent_inst = reference;
  ZELT2_XMR_ASSERT(parent_inst);
  Netlist* parent = parent_inst->Owner();
  Net* parent_net = parent_inst->NetAtPort(port);
  // When nothing is connected at that pin, a net named like the global net is made in the parent
  // and attached there.
  if (!parent_net) {
    parent_net = zelt2_xmr_add_net(parent, net->Name());
    parent_net->AttachInstancePort(parent_inst, port);
    zelt2_debug_print(2, "Created new net %s in parent netlist %s that connects to port ref %s on instance %s",
                      parent_net->Name(), zelt2_xmr_name(parent->Name()), port->Name(),
                      zelt2_xmr_name(parent_inst->Name()));
  }
  // A net found at the pin but owned by another netlist cannot start the route, so the original
  // net is used.
  if (parent_net->Owner() != parent) {
    zelt2_debug_print(2,
                      "Can't use net %s connected to instance port %s on instance %s in netlist %s because it is in a "
                      "different netlist %s",
                      zelt2_xmr_name(parent_net->Name()), port->Name(), zelt2_xmr_name(parent_inst->Name()),
                      zelt2_xmr_name(parent->Name()), zelt2_xmr_name(parent_net->Owner()->Name()));
    return net;
  }
  zelt2_debug_print(2, "Using net %s in parent netlist %s instead of global net %s in netlist %s",
                    zelt2_xmr_name(parent_net->Name()), zelt2_xmr_name(parent->Name()), net->Name(),
                    zelt2_xmr_name(netlist->Name()));
  // Routing then starts one level higher, from the parent's net.
  return parent_net;
}

// "ext_net_<net>_<net word>" for nets, "ext_net_<net>_<kind>_<direction>"
// for ports.
std::string made_name(const char* net, const char* word, const char* direction = nullptr) {
  // For example, net "clk" as a load gives nets "ext_net_clk_ld" and ports "ext_net_clk_load_out"
  // on the net side and "ext_net_clk_load_in" on the connection side.
  std::string name = std::string("ext_net_") + net + "_" + word;
  if (direction) name += std::string("_") + direction;
  return name;
}

Port* route_port(XMR_TABLES& tables, Netlist* netlist, const std::string& name, unsigned direction) {
  // A reference into the map: the first lookup adds a null entry, and the assignment below fills
  // it.
  Port*& port = tables.ports[{netlist, name}];
  if (!port) {
    port = zelt2_xmr_add_port(netlist, name, direction);
  } else {
    const unsigned new_port_dir = direction;
    Port* new_port = port;
    // A reused port must have the direction asked for now; its name already carries the kind, so a
    // mismatch is an internal fault.
    ZELT2_XMR_ASSERT(new_port->GetDir() == new_port_dir);
  }
  return port;
}

Net* route_net(XMR_TABLES& tables, Netlist* netlist, const std::string& name) {
  Net*& net = tables.nets[{netlist, name}];
  // Made once per netlist and name, then shared by every connection of this global net.
  if (!net) net = zelt2_xmr_add_net(netlist, name.c_str());
  return net;
}

// From the net's netlist up to the common ancestor: a port on each view and
// a net in its parent.
void route_up(const std::vector<Instance*>& up, Net* net, const std::string& port_name, unsigned direction,
              const std::string& net_name, XMR_TABLES& tables) {
  // up runs from the net's netlist towards the ancestor; each instance's view must own the current
  // net.
  for (Instance* instance : up) {
    Netlist* child_netlist = instance->View();
    ZELT2_XMR_ASSERT(child_netlist == net->Owner());
    Port* new_port = route_port(tables, child_netlist, port_name, direction);
    // The port is attached to the net only the first time; a reused port must already be on this
    // same net.
    if (!new_port->GetNet())
      net->AttachNetlistPort(new_port);
    else
      ZELT2_XMR_ASSERT(new_port->GetNet() == net);
    Net* new_net = route_net(tables, instance->Owner(), net_name);
    PortRef* pr = instance->PortRefAtPort(new_port);
    // The instance pin is attached only once; a reused pin must already be on the parent's net.
    if (!pr || !pr->GetNet())
      new_net->AttachInstancePort(instance, new_port);
    else
      ZELT2_XMR_ASSERT(pr->GetNet() == new_net);
    // The next level up starts from the net just made in the parent.
    net = new_net;
  }
}

// From the common ancestor down to the connection's netlist: a port on each
// view fed by the parent's net, and a net inside the view.
void route_down(const std::vector<Instance*>& down, const std::string& port_name, unsigned direction,
                const std::string& net_name, XMR_TABLES& tables) {
  for (Instance* instance : down) {
    Netlist* inst_netlist = instance->Owner();
    // The parent's net already exists, made by route_up, seeded for the start netlist, or made by
    // the previous step down.
    const auto net_iter = tables.nets.find({inst_netlist, net_name});
    ZELT2_XMR_ASSERT_TEXT(net_iter != tables.nets.end(), "net_iter != net_hash->end()");
    Net* net = net_iter->second;
    ZELT2_XMR_ASSERT(inst_netlist == net->Owner());
    Port* new_port = route_port(tables, instance->View(), port_name, direction);
    PortRef* pr = instance->PortRefAtPort(new_port);
    if (!pr || !pr->GetNet())
      net->AttachInstancePort(instance, new_port);
    else
      ZELT2_XMR_ASSERT(pr->GetNet() == net);
    // The net inside the view becomes the parent's net for the next instance down.
    Net* new_net = route_net(tables, instance->View(), net_name);
    if (!new_port->GetNet())
      new_net->AttachNetlistPort(new_port);
    else
      ZELT2_XMR_ASSERT(new_port->GetNet() == new_net);
  }
}

// The route cannot be settled when the net's netlist is shared by several
// instances and the connection lies outside it: the connection cannot tell
// which of them it means.
void report_unroutable(Net* net, const XMR_CONNECTION& connection, const ZELT2_ANCESTOR_SEARCH& outcome) {
  const std::string text = "cross-module reference to net '" + std::string(zelt2_xmr_name(net->Name())) + "' of '" +
                           zelt2_xmr_name(net->Owner()->DesignCellName()) + "' from '" +
                           zelt2_xmr_name(connection.netlist()->DesignCellName()) + "' cannot be routed: '" +
                           zelt2_xmr_name(outcome.shared->DesignCellName()) +
                           "' is instantiated more than once on the way";
  MSG_POST* error = make_EZELT2_GENERIC_ERROR(text);
  // The location is the instance's when the connection is a pin, else the global net's.
  const Verific::linefile_type at = connection.instance ? connection.instance->Linefile() : net->Linefile();
  zelt2_add_linefile_location(error, &at);
  zelt2_post(error);
}

// Routes one external connection of the net; false when no single route
// exists (reported).
bool route_global_net_connection(const XMR_CONNECTION& connection, Net* net, const ZELT2_INST_GRAPH& graph,
                                 XMR_TABLES& tables) {
  const XMR_KIND& kind = connection_kind(connection);
  Netlist* connection_netlist = connection.netlist();
  // Detached before routing; on failure it is attached to the original net again.
  detach(kind, connection, net);
  // Kept because net may be replaced by the parent's net below.
  Net* const global_net = net;
  Netlist* net_netlist = net->Owner();
  // A connection inside the net's own netlist needs no route.
  ZELT2_XMR_ASSERT(net_netlist != connection_netlist);

  // Only drivers move across an input port, and only while the key is on, which it is by default.
  if (&kind == &kDriver && cfg_is_on("zelt2_xmr_move_global_net_across_input_port", true)) {
    net = net_across_input_port(net);
    net_netlist = net->Owner();
  }

  std::vector<Instance*> up;
  std::vector<Instance*> down;
  ZELT2_ANCESTOR_SEARCH outcome;
  // Fills up and down with the instances to pass through on each side of the ancestor.
  ZELT2_INST_GRAPH_NODE* ancestor = find_common_ancestor(graph, net_netlist, connection_netlist, up, down, &outcome);
  if (!ancestor) {
    // No ancestor is expected only when the search found a shared netlist on the way.
    ZELT2_XMR_ASSERT_TEXT(outcome.shared, "We should have an ancestor node");
    report_unroutable(net, connection, outcome);
    attach(connection, global_net);
    return false;
  }

  // The made names use the name of the net routing starts from, which may be the parent's net.
  const char* global_name = zelt2_xmr_name(net->Name());
  const std::string net_name = made_name(global_name, kind.net_word);
  // Seeds the start netlist so that, when it is itself the ancestor and up is empty, route_down
  // still finds its first net.
  tables.nets[{net_netlist, net_name}] = net;
  route_up(up, net, made_name(global_name, kind.kind_word, kind.net_side_word), kind.net_side_direction, net_name,
           tables);
  route_down(down, made_name(global_name, kind.kind_word, kind.connection_side_word), kind.connection_side_direction,
             net_name, tables);

  // After the descent the connection's netlist must hold the made net, or, with no descent, the
  // ancestor's net.
  const auto net_iter = tables.nets.find({connection_netlist, net_name});
  ZELT2_XMR_ASSERT_TEXT(net_iter != tables.nets.end(), "net_iter != net_hash->end()");
  ZELT2_XMR_ASSERT_TEXT(connection_netlist == net_iter->second->Owner(), "connection_netlist == net->Owner()");
  attach(connection, net_iter->second);
  return true;
}

bool route_global_net(Net* net, const ZELT2_INST_GRAPH& graph) {
  std::vector<PortRef*> portrefs;
  std::vector<Port*> ports;
  collect_external_portrefs(net, portrefs, nullptr);
  collect_external_ports(net, ports, nullptr);
  zelt2_debug_print(2, "Global net %s netlist %s: Found %d external ports, %d external portrefs",
                    zelt2_xmr_name(net->Name()), zelt2_xmr_name(net->Owner()->Name()), int(ports.size()),
                    int(portrefs.size()));
  // Pins are kept as instance and port: the walk below changes the net.
  std::vector<XMR_CONNECTION> connections;
  for (PortRef* portref : portrefs) connections.push_back({portref->GetInst(), portref->GetPort()});
  for (Port* port : ports) connections.push_back({nullptr, port});
  XMR_TABLES tables;
  bool routed = true;
  for (const XMR_CONNECTION& connection : connections)
    routed &= route_global_net_connection(connection, net, graph, tables);
  return routed;
}

void print_graph(const ZELT2_INST_GRAPH& graph) {
  zelt2_debug_print(2, "===== inst graph === %d nodes ===", int(graph.node_count()));
  for (size_t index = 0; index < graph.node_count(); ++index) print_inst_graph_node(graph.node_at(index));
  zelt2_debug_print(2, "===============================");
}

}  // namespace

bool route_cross_module_references(Verific::Array<Netlist*>* netlists, Netlist* top) {
  dump_xmr_netlist(top, "before_xmr");
  ZELT2_INST_GRAPH graph;
  std::vector<Net*> global_nets;
  Verific::Array<Netlist*> roots;
  // Without a netlist array, the graph is built from the top netlist alone.
  if (!netlists) roots.Insert(top);
  build_inst_graph(netlists ? *netlists : roots, global_nets, graph);
  zelt2_debug_print(2, "Found %d global nets", int(global_nets.size()));
  if (cfg_is_on("zelt2_xmr_dump_graph", false)) print_graph(graph);
  bool routed = true;
  // Every global net is routed even after one fails.
  for (Net* net : global_nets) routed &= route_global_net(net, graph);
  dump_xmr_netlist(top, "after_xmr");
  return routed;
}

std::string zelt2_xmr_dump_path(const std::string& directory, const char* netlist, const char* stage) {
  std::string name = zelt2_xmr_name(netlist);
  for (char& c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
  // An empty name, or one beginning with a dot, gets a leading underscore, so ".x" becomes "_.x".
  if (name.empty() || name.front() == '.') name.insert(0, "_");
  // For example, directory "/d", netlist "top" and stage "before_xmr" give "/d/top_before_xmr.v".
  return directory + "/" + name + "_" + stage + ".v";
}

void dump_xmr_netlist(Netlist* netlist, const char* stage) {
  // Read once per process, like the other keys held in a static.
  static const bool on = cfg_is_on("zelt2_xmr_debug", false);
  // Does nothing when the key is off or there is no netlist.
  if (!on || !netlist) return;
  const std::string path = zelt2_xmr_dump_path(sutil_get_synth_dump_path(), netlist->Name(), stage);
  zelt2_debug_print(2, "Writing verific netlist to file %s", path.c_str());
  Verific::VeriWrite writer;
  writer.WriteNetlistFile(path.c_str(), netlist);
}
