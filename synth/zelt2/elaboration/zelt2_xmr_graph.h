// What the cross-module passes share: the instance graph of an elaborated
// design, the search for the common ancestor of two netlists, the external
// connections of a net, and the marks on the ports and nets the passes make.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/msg/msg_internal_error.h"
#include "verific/containers/Array.h"

namespace Verific {
class Instance;
class Net;
class Netlist;
class Port;
class PortRef;
}  // namespace Verific

struct ZELT2_INST_GRAPH_NODE;

// Broken invariants of the passes, reported under the component's name.
#define ZELT2_XMR_ASSERT_TEXT(condition, text)                                          \
  do {                                                                                  \
    if (!(condition)) MSG_INTERNAL_ERROR::report(text, "ZELT2", "zelt2_xmr", __LINE__); \
  } while (0)
#define ZELT2_XMR_ASSERT(condition) ZELT2_XMR_ASSERT_TEXT(condition, #condition)

// The instance that makes child a part of parent.
struct ZELT2_INST_GRAPH_EDGE {
  ZELT2_INST_GRAPH_NODE* parent;
  ZELT2_INST_GRAPH_NODE* child;
  Verific::Instance* instance;
};

struct ZELT2_INST_GRAPH_NODE {
  Verific::Netlist* netlist;
  std::vector<ZELT2_INST_GRAPH_EDGE*> children;
  std::vector<ZELT2_INST_GRAPH_EDGE*> parents;
};

// The netlists of a design and the instances between them; nodes are kept
// in creation order.
class ZELT2_INST_GRAPH {
 public:
  ZELT2_INST_GRAPH_NODE* get_node_for_netlist(const Verific::Netlist* netlist) const;
  ZELT2_INST_GRAPH_NODE* add_node(Verific::Netlist* netlist);
  ZELT2_INST_GRAPH_EDGE* add_edge(ZELT2_INST_GRAPH_NODE* parent, ZELT2_INST_GRAPH_NODE* child,
                                  Verific::Instance* instance);
  size_t node_count() const { return m_nodes.size(); }
  ZELT2_INST_GRAPH_NODE* node_at(size_t index) const { return m_nodes[index].get(); }

 private:
  std::vector<std::unique_ptr<ZELT2_INST_GRAPH_NODE>> m_nodes;
  std::vector<std::unique_ptr<ZELT2_INST_GRAPH_EDGE>> m_edges;
  std::unordered_map<const Verific::Netlist*, ZELT2_INST_GRAPH_NODE*> m_by_netlist;
};

// Nodes for the netlists (in array order) and for every plain netlist they
// instantiate, directly or below, with their edges; the global nets of each
// netlist are appended once, netlist by netlist in node order.
void build_inst_graph(const Verific::Array<Verific::Netlist*>& netlists, std::vector<Verific::Net*>& global_nets,
                      ZELT2_INST_GRAPH& graph);
void collect_global_nets(Verific::Netlist* netlist, std::vector<Verific::Net*>& global_nets);

// Why the ancestor search found none: the way up from the net's netlist
// ended at this netlist, which has several parents, and a path from the
// connection's netlist passes none of the netlists below it.
struct ZELT2_ANCESTOR_SEARCH {
  Verific::Netlist* shared = nullptr;
};

// The deepest netlist above both: up gets the instances from the net's
// netlist up to it (bottom first), down those from it down to the
// connection's netlist along every path searched (top first). When the way
// up from the net's netlist ends at a netlist with several parents, the
// connection is still routed where a single way leads from the net's
// netlist to where the connection's ways meet; otherwise null, and the
// outcome names that netlist. A path to a top apart from the net in any
// other case is a broken invariant.
ZELT2_INST_GRAPH_NODE* find_common_ancestor(const ZELT2_INST_GRAPH& graph, Verific::Netlist* net_netlist,
                                            Verific::Netlist* connection_netlist, std::vector<Verific::Instance*>& up,
                                            std::vector<Verific::Instance*>& down, ZELT2_ANCESTOR_SEARCH* outcome);

void print_inst_graph_node(const ZELT2_INST_GRAPH_NODE* node);

// ---- External connections of a net ----
// A port owned by another netlist than the net's / a pin of an instance in
// another netlist.
bool zelt2_is_external_port(const Verific::Net* net, const Verific::Port* port);
bool zelt2_is_external_portref(const Verific::Net* net, const Verific::PortRef* portref);
// The external ones in the net's order; has_local tells whether the net
// also has a connection in its own netlist. True when one is external.
bool collect_external_ports(Verific::Net* net, std::vector<Verific::Port*>& ports, bool* has_local);
bool collect_external_portrefs(Verific::Net* net, std::vector<Verific::PortRef*>& portrefs, bool* has_local);
bool has_external_ports(Verific::Net* net);
bool has_external_portrefs(Verific::Net* net);

// ---- Objects the passes make ----
// A port added to the netlist (under the name the kit settles on), marked
// " global_net_port" and given its "unknown_type" range; a net added and
// given its range. Both take the netlist's source position.
Verific::Port* zelt2_xmr_add_port(Verific::Netlist* netlist, const std::string& name, unsigned direction);
Verific::Net* zelt2_xmr_add_net(Verific::Netlist* netlist, const char* name);

// The name of a netlist or object in trace lines ("" for none).
const char* zelt2_xmr_name(const char* name);
