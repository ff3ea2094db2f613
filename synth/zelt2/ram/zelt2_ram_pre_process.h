// RAM write-group pre-processing, run by both converters before RAM
// inference: the write ports of each RAM net are sorted into write groups,
// and a group of several ports whose write enables provably never fire in
// the same cycle is merged into one write port (address and data chosen by
// the enables, the enable the OR of all). RAM inference, which takes at most
// two write ports per RAM, then sees fewer of them.
//
// The proof works on truth tables of the enables' logic cones, built in a
// scratch gate netlist that is thrown away; at most 16 free variables.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BASEX_ELABORATE_INFO;
class CDB_SGATE_ITERM;
class CDB_SGATE_NETLIST;
class CDB_SGATE_NODE;
class CDB_SGATE_OTERM;

namespace Verific {
class Instance;
class Net;
class Netlist;
}  // namespace Verific

// Write ports of one RAM net; the first is the group's representative.
using ZELT2_WRITE_GROUP = std::vector<Verific::Instance*>;

// The whole pass over the netlist's RAM nets; changes the netlist in place.
void ram_pre_process(Verific::Netlist* netlist, BASEX_ELABORATE_INFO* info);

// Some write port's address ends in a run of constant bits (the byte-lane
// pattern RAM inference handles itself).
bool write_address_ends_in_constants(Verific::Net* ram);
// Consecutive write ports that match form a group; a blocking write after a
// read starts a new one.
void group_write_ports(Verific::Net* ram, std::vector<ZELT2_WRITE_GROUP>* groups, bool debug);
// Same address and data widths, clock net and attributes as the group's
// representative.
bool write_port_matches_group(const Verific::Instance* port, const ZELT2_WRITE_GROUP& group);
// Replaces the group by its first port, fed through selectors; the other
// ports are removed from the netlist and freed.
void merge_write_group(const ZELT2_WRITE_GROUP& group, Verific::Netlist* netlist);

// The proof that a group's write enables are disjoint; one per group.
class ZELT2_DISJOINT_CHECKER {
 public:
  static constexpr unsigned kMaxVariables = 16;
  ZELT2_DISJOINT_CHECKER() = default;
  ~ZELT2_DISJOINT_CHECKER();
  ZELT2_DISJOINT_CHECKER(const ZELT2_DISJOINT_CHECKER&) = delete;
  ZELT2_DISJOINT_CHECKER& operator=(const ZELT2_DISJOINT_CHECKER&) = delete;

  // Null enable nets count as tied to 0.
  bool check_write_enables_disjoint(const std::vector<Verific::Net*>& enables);

  // The steps, public for tests.
  void add_enable_output(Verific::Net* net);
  void add_pseudo_input(Verific::Net* net);
  // The scratch gate standing for the instance that drives net, or null when
  // the instance is of another kind or has more new inputs than budget.
  CDB_SGATE_NODE* build_cone_gate(Verific::Instance* driver, Verific::Net* net, unsigned budget);
  void add_gate_input(CDB_SGATE_NODE* gate, unsigned index, Verific::Net* net);
  void connect_cone();

 private:
  void expand(Verific::Net* net);
  void mark_visited(Verific::Net* net);
  bool tables_are_disjoint() const;
  void reset();

  CDB_SGATE_NETLIST* m_netlist = nullptr;
  std::unordered_set<const Verific::Net*> m_visited;
  std::unordered_map<const Verific::Net*, CDB_SGATE_OTERM*> m_driver;
  // Ordered by creation, so the cone is connected the same way every run.
  std::vector<std::pair<CDB_SGATE_ITERM*, Verific::Net*>> m_pending;
  std::vector<CDB_SGATE_OTERM*> m_pseudo_inputs;
  std::vector<CDB_SGATE_ITERM*> m_enable_terms;
  std::vector<Verific::Net*> m_work;
  size_t m_work_at = 0;
};
