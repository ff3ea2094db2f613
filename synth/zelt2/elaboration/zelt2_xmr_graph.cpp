/*
 * Builds an instance graph over the elaborated netlists and finds, for a global net and one of its
 * external connections, the netlist where their ways up meet and the instances on those ways.
 * build_inst_graph makes a node per netlist, walks each node's instances to add edges and further
 * nodes, and gathers the nets that have ports or instance pins in another netlist.
 * find_common_ancestor first follows the net's netlist upward while it has a single parent, then
 * searches upward from the connection's netlist to that chain. When that fails, find_single_route
 * tries the case where exactly one way leads up from the net's netlist. The graph owns its nodes
 * and edges through unique_ptr, so the node and edge pointers it hands out stay valid while nodes
 * are added.
 */
#include "elaboration/zelt2_xmr_graph.h"

#include <unordered_set>

#include "analysis/zelt2_utility.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::Port;
using Verific::PortRef;

// Null names become "", so trace formatting never receives a null string.
const char* zelt2_xmr_name(const char* name) { return name ? name : ""; }

ZELT2_INST_GRAPH_NODE* ZELT2_INST_GRAPH::get_node_for_netlist(const Netlist* netlist) const {
  const auto found = m_by_netlist.find(netlist);
  return found == m_by_netlist.end() ? nullptr : found->second;
}

// A second node for the same netlist would replace the first in the lookup map while both stay in
// m_nodes; build_inst_graph asserts or looks up first to avoid that.
ZELT2_INST_GRAPH_NODE* ZELT2_INST_GRAPH::add_node(Netlist* netlist) {
  m_nodes.push_back(std::make_unique<ZELT2_INST_GRAPH_NODE>(ZELT2_INST_GRAPH_NODE{netlist, {}, {}}));
  m_by_netlist[netlist] = m_nodes.back().get();
  return m_nodes.back().get();
}

// Each instance gets its own edge, so a netlist instantiated twice in one parent has two parent
// edges, and single_way_up counts those as two ways.
ZELT2_INST_GRAPH_EDGE* ZELT2_INST_GRAPH::add_edge(ZELT2_INST_GRAPH_NODE* parent, ZELT2_INST_GRAPH_NODE* child,
                                                  Instance* instance) {
  m_edges.push_back(std::make_unique<ZELT2_INST_GRAPH_EDGE>(ZELT2_INST_GRAPH_EDGE{parent, child, instance}));
  ZELT2_INST_GRAPH_EDGE* edge = m_edges.back().get();
  parent->children.push_back(edge);
  child->parents.push_back(edge);
  return edge;
}

// ---- External connections ----

bool zelt2_is_external_port(const Net* net, const Port* port) { return port->Owner() != net->Owner(); }

bool zelt2_is_external_portref(const Net* net, const PortRef* portref) {
  return portref->GetInst()->Owner() != net->Owner();
}

// has_local may be null; otherwise it is only ever set to true, never cleared, so callers must
// start it at false.
bool collect_external_ports(Net* net, std::vector<Port*>& ports, bool* has_local) {
  bool external = false;
  for (Port* port : net->Ports()) {
    if (zelt2_is_external_port(net, port)) {
      ports.push_back(port);
      external = true;
    } else if (has_local) {
      *has_local = true;
    }
  }
  return external;
}

bool collect_external_portrefs(Net* net, std::vector<PortRef*>& portrefs, bool* has_local) {
  bool external = false;
  for (PortRef* portref : net->PortRefs()) {
    if (zelt2_is_external_portref(net, portref)) {
      portrefs.push_back(portref);
      external = true;
    } else if (has_local) {
      *has_local = true;
    }
  }
  return external;
}

bool has_external_ports(Net* net) {
  for (Port* port : net->Ports())
    if (zelt2_is_external_port(net, port)) return true;
  return false;
}

bool has_external_portrefs(Net* net) {
  for (PortRef* portref : net->PortRefs())
    if (zelt2_is_external_portref(net, portref)) return true;
  return false;
}

// ---- Made objects ----

Port* zelt2_xmr_add_port(Netlist* netlist, const std::string& name, unsigned direction) {
  Port* port = netlist->AddPort(new Port(name.c_str(), direction, netlist->Linefile()));
  port->PutAttribute(" global_net_port", "1");
  netlist->RegisterTypeRange(port->Name(), new Verific::TypeRangeScalar("unknown_type", direction, 0, 0));
  return port;
}

Net* zelt2_xmr_add_net(Netlist* netlist, const char* name) {
  Net* net = netlist->AddNet(new Net(name, netlist->Linefile()));
  netlist->RegisterTypeRange(net->Name(),
                             new Verific::TypeRangeScalar("unknown_type", Verific::TypeRange::kRoutedNet, 0, 0));
  return net;
}

// ---- The graph ----

void collect_global_nets(Netlist* netlist, std::vector<Net*>& global_nets) {
  // A net is appended once, however many external connections it has: only the first external port
  // or pin is traced, and pins are scanned only when no port was external.
  for (Net* net : netlist->Nets()) {
    bool global = false;
    for (Port* port : net->Ports()) {
      if (!zelt2_is_external_port(net, port)) continue;
      zelt2_debug_print(2, "Found port %s netlist %s connected to net %s in netlist %s", zelt2_xmr_name(port->Name()),
                        zelt2_xmr_name(port->Owner()->Name()), zelt2_xmr_name(net->Name()),
                        zelt2_xmr_name(netlist->Name()));
      global = true;
      break;
    }
    if (!global) {
      for (PortRef* portref : net->PortRefs()) {
        if (!zelt2_is_external_portref(net, portref)) continue;
        const Instance* instance = portref->GetInst();
        zelt2_debug_print(2, "Found port ref %s inst %s netlist %s connected to net %s netlist %s",
                          zelt2_xmr_name(portref->GetPort()->Name()), zelt2_xmr_name(instance->Name()),
                          zelt2_xmr_name(instance->Owner()->Name()), zelt2_xmr_name(net->Name()),
                          zelt2_xmr_name(netlist->Name()));
        global = true;
        break;
      }
    }
    if (global) global_nets.push_back(net);
  }
}

void build_inst_graph(const Verific::Array<Netlist*>& netlists, std::vector<Net*>& global_nets,
                      ZELT2_INST_GRAPH& graph) {
  // First pass: nodes for the given netlists in array order, skipping null entries; a netlist
  // listed twice is a broken invariant.
  for (Netlist* netlist : netlists) {
    if (!netlist) continue;
    ZELT2_XMR_ASSERT_TEXT(graph.get_node_for_netlist(netlist) == nullptr,
                          "inst_graph->get_node_for_netlist(netlist) == nullptr");
    graph.add_node(netlist);
  }
  // An index loop rather than range-for, because add_node appends to m_nodes during the loop;
  // nodes added for views are visited later in the same loop, so each netlist below the given ones
  // is covered once.
  for (size_t index = 0; index < graph.node_count(); ++index) {
    ZELT2_INST_GRAPH_NODE* node = graph.node_at(index);
    for (Instance* instance : node->netlist->Instances()) {
      Netlist* view = instance->View();
      // Instances without a view, or whose view's Type() is not 0, get no node and no edge.
      if (!view || view->Type() != 0) continue;
      ZELT2_INST_GRAPH_NODE* child = graph.get_node_for_netlist(view);
      if (!child) child = graph.add_node(view);
      graph.add_edge(node, child, instance);
    }
    // Global nets come out netlist by netlist in node order.
    collect_global_nets(node->netlist, global_nets);
  }
}

void print_inst_graph_node(const ZELT2_INST_GRAPH_NODE* node) {
  zelt2_debug_print(2, "Node %s, num children %d, num parents %d", zelt2_xmr_name(node->netlist->Name()),
                    int(node->children.size()), int(node->parents.size()));
  const auto print_edge = [](const ZELT2_INST_GRAPH_EDGE* edge) {
    zelt2_debug_print(2, "   - Inst %s, parent netlist %s, child netlist %s", zelt2_xmr_name(edge->instance->Name()),
                      zelt2_xmr_name(edge->parent->netlist->Name()), zelt2_xmr_name(edge->child->netlist->Name()));
  };
  zelt2_debug_print(2, " - Children:");
  for (const ZELT2_INST_GRAPH_EDGE* edge : node->children) print_edge(edge);
  zelt2_debug_print(2, " - Parents:");
  for (const ZELT2_INST_GRAPH_EDGE* edge : node->parents) print_edge(edge);
}

// ---- The common ancestor ----

namespace {

// One search from the connection's netlist upward to the nodes above the
// net's netlist.
class ANCESTOR_SEARCH {
 public:
  // depths holds the chain from the net's netlist upward (0 at the net's netlist, plus 1 per
  // single-parent step); down is the caller's vector that the search appends instances to.
  ANCESTOR_SEARCH(const std::unordered_map<const ZELT2_INST_GRAPH_NODE*, int>& depths, bool chain_ends_shared,
                  std::vector<Instance*>& down)
      : m_depths(depths), m_chain_ends_shared(chain_ends_shared), m_down(down) {}

  // The answer for the node, or null when a path from it leads to a top
  // the net cannot be reached from.
  const ZELT2_INST_GRAPH_NODE* find_ancestor_node(const ZELT2_INST_GRAPH_NODE* node) {
    const auto known = m_answers.find(node);
    if (known != m_answers.end()) return known->second;
    const ZELT2_INST_GRAPH_NODE* answer = nullptr;
    // A node on the chain is its own answer, and the recursion stops there.
    if (m_depths.count(node)) {
      answer = node;
    } else if (node->parents.empty()) {
      // A path that ends in a top apart from the net is a broken invariant,
      // unless the net's own way up was cut by a netlist with several parents.
      if (!m_chain_ends_shared) ZELT2_XMR_ASSERT_TEXT(false, "ancestor_node");
      // Recorded so that find_common_ancestor falls back even when other parents of an inner node
      // did reach the chain.
      m_unreachable = true;
    } else {
      // Of the chain nodes reached through the parents, the one with the greatest depth wins,
      // because every lower chain node lies below it. Example: on chain C(0), B(1), A(2), if one
      // parent path reaches B and another reaches A, the answer is A.
      int best_depth = -1;
      for (const ZELT2_INST_GRAPH_EDGE* edge : node->parents) {
        const ZELT2_INST_GRAPH_NODE* found = find_ancestor_node(edge->parent);
        if (found && m_depths.at(found) > best_depth) {
          best_depth = m_depths.at(found);
          answer = found;
        }
        // Appended after recursing, so instances nearer the top come first; because answers are
        // cached, a node reached by two paths adds its parent edges only once.
        m_down.push_back(edge->instance);
      }
    }
    // Null answers are cached too, so a shared ancestor is searched once.
    m_answers[node] = answer;
    return answer;
  }
  bool unreachable() const { return m_unreachable; }

 private:
  const std::unordered_map<const ZELT2_INST_GRAPH_NODE*, int>& m_depths;
  const bool m_chain_ends_shared;
  std::vector<Instance*>& m_down;
  std::unordered_map<const ZELT2_INST_GRAPH_NODE*, const ZELT2_INST_GRAPH_NODE*> m_answers;
  bool m_unreachable = false;
};

}  // namespace

namespace {

using NODE_SET = std::unordered_set<const ZELT2_INST_GRAPH_NODE*>;

// Stops at a node already in the set, so shared ancestors are walked once; the set includes node
// itself.
void collect_above(const ZELT2_INST_GRAPH_NODE* node, NODE_SET& above) {
  if (!above.insert(node).second) return;
  for (const ZELT2_INST_GRAPH_EDGE* edge : node->parents) collect_above(edge->parent, above);
}

// The netlists of the set that lie on some way up from below to top.
void collect_below_within(const ZELT2_INST_GRAPH_NODE* top, const NODE_SET& within, NODE_SET& below) {
  // With within set to everything above the net's netlist, below becomes the nodes on some way
  // from the meeting netlist down to the net's netlist.
  if (!within.count(top) || !below.insert(top).second) return;
  for (const ZELT2_INST_GRAPH_EDGE* edge : top->children) collect_below_within(edge->child, within, below);
}

// The way up from node to target when it is the only one; false when there
// are several.
bool single_way_up(const ZELT2_INST_GRAPH_NODE* node, const ZELT2_INST_GRAPH_NODE* target, const NODE_SET& on_way,
                   std::vector<Instance*>& up) {
  while (node != target) {
    const ZELT2_INST_GRAPH_EDGE* next = nullptr;
    // Only parents on a way to target count; a second such edge, even from the same parent through
    // another instance, means several ways.
    for (const ZELT2_INST_GRAPH_EDGE* edge : node->parents) {
      if (!on_way.count(edge->parent)) continue;
      if (next) return false;
      next = edge;
    }
    // No parent lies on a way to target, so target cannot be reached from here.
    if (!next) return false;
    up.push_back(next->instance);
    node = next->parent;
  }
  return true;
}

// From the connection's netlist up to the netlists above the net's: the one
// netlist where every way meets, or null when they meet in several or one
// ends in a top apart from the net. Down gets the instances of every way,
// top first.
const ZELT2_INST_GRAPH_NODE* meeting_netlist(const ZELT2_INST_GRAPH_NODE* node, const NODE_SET& above,
                                             NODE_SET& visited, std::vector<Instance*>& down, bool* split) {
  // Checked before visited, so nodes above the net's netlist are never marked and every path that
  // reaches them reports them.
  if (above.count(node)) return node;
  // A top outside the net's ancestry means one of the connection's ways never meets the net.
  if (node->parents.empty()) *split = true;
  // A node visited a second time returns null; its first visit already reported where it meets.
  if (!visited.insert(node).second) return nullptr;
  const ZELT2_INST_GRAPH_NODE* meeting = nullptr;
  for (const ZELT2_INST_GRAPH_EDGE* edge : node->parents) {
    const ZELT2_INST_GRAPH_NODE* found = meeting_netlist(edge->parent, above, visited, down, split);
    if (found && meeting && found != meeting) *split = true;
    if (found) meeting = found;
    down.push_back(edge->instance);
  }
  return meeting;
}

// When the net's netlist is shared, a connection can still be routed when
// exactly one way leads from the net's netlist to where the connection's
// ways meet (a parent reading a net of its own instance of the netlist).
ZELT2_INST_GRAPH_NODE* find_single_route(const ZELT2_INST_GRAPH_NODE* node_a, const ZELT2_INST_GRAPH_NODE* node_b,
                                         std::vector<Instance*>& up, std::vector<Instance*>& down) {
  // Example: net's netlist N is instantiated by i1 in P and by i2 in Q, and the connection is in
  // P. meeting_netlist returns P at once with way_down empty, on_way is {P, N}, and single_way_up
  // sees only the edge from P, so up is [i1] and P is returned.
  NODE_SET above;
  collect_above(node_a, above);
  NODE_SET visited;
  bool split = false;
  std::vector<Instance*> way_down;
  const ZELT2_INST_GRAPH_NODE* meeting = meeting_netlist(node_b, above, visited, way_down, &split);
  if (!meeting || split) return nullptr;
  NODE_SET on_way;
  collect_below_within(meeting, above, on_way);
  std::vector<Instance*> way_up;
  if (!single_way_up(node_a, meeting, on_way, way_up)) return nullptr;
  // up and down are replaced only on success, so a failed attempt leaves the caller's vectors
  // untouched.
  up = std::move(way_up);
  down = std::move(way_down);
  return const_cast<ZELT2_INST_GRAPH_NODE*>(meeting);
}

}  // namespace

ZELT2_INST_GRAPH_NODE* find_common_ancestor(const ZELT2_INST_GRAPH& graph, Netlist* net_netlist,
                                            Netlist* connection_netlist, std::vector<Instance*>& up,
                                            std::vector<Instance*>& down, ZELT2_ANCESTOR_SEARCH* outcome) {
  ZELT2_INST_GRAPH_NODE* node_a = graph.get_node_for_netlist(net_netlist);
  const ZELT2_INST_GRAPH_NODE* node_b = graph.get_node_for_netlist(connection_netlist);
  ZELT2_XMR_ASSERT(node_a && node_b);

  // The walk numbers nodes 0, 1, 2 upward while there is exactly one parent, and stops if it
  // returns to a numbered node; walk ends at a netlist with zero or several parents.
  std::unordered_map<const ZELT2_INST_GRAPH_NODE*, int> depths;
  const ZELT2_INST_GRAPH_NODE* walk = node_a;
  int depth = 0;
  depths[walk] = depth;
  while (walk->parents.size() == 1 && !depths.count(walk->parents[0]->parent)) {
    walk = walk->parents[0]->parent;
    depths[walk] = ++depth;
  }
  // The search writes into its own vector, so a failed search adds nothing to down.
  std::vector<Instance*> searched;
  ANCESTOR_SEARCH search(depths, walk->parents.size() > 1, searched);
  const ZELT2_INST_GRAPH_NODE* ancestor = search.find_ancestor_node(node_b);
  if (search.unreachable() || !ancestor) {
    ZELT2_INST_GRAPH_NODE* meeting = find_single_route(node_a, node_b, up, down);
    // outcome names the netlist the chain ended at.
    if (!meeting && outcome) outcome->shared = walk->netlist;
    return meeting;
  }
  // Example: net in C, chain C, B, A, and the connection in D instantiated in A. The search
  // returns A, down gets D's instance in A, and the loop below puts C's instance in B, then B's
  // instance in A, into up. Here both vectors are appended to; the fallback replaces them.
  down.insert(down.end(), searched.begin(), searched.end());
  // The ancestor lies on the single-parent chain, so this walk reaches it; when the connection's
  // netlist is on the chain itself, nothing is added to down.
  for (const ZELT2_INST_GRAPH_NODE* node = node_a; node != ancestor && node->parents.size() == 1;) {
    up.push_back(node->parents[0]->instance);
    node = node->parents[0]->parent;
  }
  return const_cast<ZELT2_INST_GRAPH_NODE*>(ancestor);
}
