/*
 * Merges write ports of inferred RAMs ahead of RAM inference when their write enables are proven
 * never to be on together. ram_pre_process collects the RAM nets and skips those with more than
 * two dimensions or a write address ending in constant bits. It groups each remaining RAM's write
 * ports with group_write_ports, and for each group of two or more it asks a fresh
 * ZELT2_DISJOINT_CHECKER before calling merge_write_group. The checker rebuilds the enables' logic
 * cones in a scratch gate netlist: enables become outputs, a worklist expands each reached net
 * into a gate or a free input, connect_cone wires the pending input terms, and tables_are_disjoint
 * compares truth tables. reset clears all of this before and after each check.
 */
#include "ram/zelt2_ram_pre_process.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/zelt2_utility.h"
#include "ram/zelt2_ram_info.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/sutil_01tbl.h"
#include "host/cfg/cfg.h"
#include "verific/containers/Array.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::PortRef;

namespace {

// Seen from the RAM net, a pin is a write when its port's direction is out; the callers here treat
// every other pin as a read or some other connection.
bool is_write_pin(const PortRef* pin) { return pin->GetPort()->GetDir() == Verific::DIR_OUT; }

// A missing net counts as tied low, so a port with no enable net is treated as never writing.
bool tied_low(const Net* net) { return !net || net->IsTiedLow(); }

// The write enable is whatever net sits on the view's control port; it may be null, which tied_low
// accepts.
Net* enable_net(const Instance* port) { return port->NetAtPort(port->View()->GetControl()); }

// Counts one level per ElementType step, outermost first: a range with one element type under it
// counts 2. ram_pre_process skips RAMs deeper than 2.
unsigned dimension_count(const Verific::TypeRange* range) {
  unsigned count = 0;
  for (; range; range = range->ElementType()) ++count;
  return count;
}

// How a kit kind becomes a scratch gate for the truth tables.
enum CONE_GATE : uint8_t { GATE_NONE, GATE_COMB, GATE_BUFFER, GATE_MUX, GATE_DECODER };
struct CONE_RULE {
  CONE_GATE gate;
  CDB_COMB_TYPE comb;
  bool inverted;
};

// Inverting kinds reuse the gate of their plain form with inverted set, which build_cone_gate
// applies to the gate's output term; each reduce operator maps to the same gate as its primitive.
// For GATE_MUX, GATE_DECODER and GATE_NONE the comb field is filler; GATE_NONE makes
// build_cone_gate give up, so the net becomes a free input.
constexpr CONE_RULE cone_rule(unsigned kind) {
  switch (kind) {
    case Verific::PRIM_INV: return {GATE_COMB, CDB_COMB_INVERTER, false};
    case Verific::PRIM_BUF: return {GATE_BUFFER, CDB_COMB_BUFFER, false};
    case Verific::PRIM_AND:
    case Verific::OPER_REDUCE_AND: return {GATE_COMB, CDB_COMB_AND, false};
    case Verific::PRIM_NAND:
    case Verific::OPER_REDUCE_NAND: return {GATE_COMB, CDB_COMB_AND, true};
    case Verific::PRIM_OR:
    case Verific::OPER_REDUCE_OR: return {GATE_COMB, CDB_COMB_OR, false};
    case Verific::PRIM_NOR:
    case Verific::OPER_REDUCE_NOR: return {GATE_COMB, CDB_COMB_OR, true};
    case Verific::PRIM_XOR:
    case Verific::OPER_REDUCE_XOR: return {GATE_COMB, CDB_COMB_XOR, false};
    case Verific::PRIM_XNOR:
    case Verific::OPER_REDUCE_XNOR: return {GATE_COMB, CDB_COMB_XOR, true};
    case Verific::PRIM_MUX: return {GATE_MUX, CDB_COMB_AND, false};
    case Verific::OPER_DECODER: return {GATE_DECODER, CDB_COMB_AND, false};
    default: return {GATE_NONE, CDB_COMB_AND, false};
  }
}

// The bit a bus port stands for ("a[3]" -> 3).
unsigned bus_bit(const Verific::Port* port) {
  // Digits after the first '[' are read up to a non-digit such as ']'; a name without '[' gives
  // bit 0, as does a bracket with no digits.
  const char* open = std::strchr(port->Name(), '[');
  return open ? unsigned(std::strtoul(open + 1, nullptr, 10)) : 0;
}

}  // namespace

// True as soon as one write port qualifies. Per port, ends_in_constants becomes true at the first
// constant address bit and false at any later non-constant one, and a later constant does not set
// it again because in_run stays set. Example, bits from position 0: V V C C gives true, V C V C
// gives false, C C C C gives true, V V V V gives false.
bool write_address_ends_in_constants(Net* ram) {
  for (PortRef* pin : ram->PortRefs()) {
    if (!is_write_pin(pin)) continue;
    const Instance* port = pin->GetInst();
    const Netlist* view = port->View();
    bool in_run = false, ends_in_constants = false;
    for (unsigned position = 0; position < view->AddressWidth(); ++position) {
      const bool constant = zelt2_net_is_tied(port->NetAtPort(view->AddressPort(position)));
      if (constant && !in_run) in_run = ends_in_constants = true;
      if (!constant && in_run) ends_in_constants = false;
    }
    if (ends_in_constants) return true;
  }
  return false;
}

// The group's first port is the one compared against; an empty group or a null first port is
// reported as broken before it is used. Attributes compare by name: the counts must be equal and
// each of the port's values must match the representative's.
bool write_port_matches_group(const Instance* port, const ZELT2_WRITE_GROUP& group) {
  if (group.empty() || !group.front()) zelt2_report_broken("group_rep", __LINE__);
  const Instance* rep = group.front();
  const Netlist* view = port->View();
  const Netlist* rep_view = rep->View();
  if (view->AddressWidth() != rep_view->AddressWidth() || view->DataWidth() != rep_view->DataWidth()) return false;
  if (port->ClockPortNet() != rep->ClockPortNet()) return false;
  if (port->AttributeCount() != rep->AttributeCount()) return false;
  for (const Verific::Attribute* attribute : port->Attributes()) {
    const char* mine = attribute->Value();
    const char* theirs = rep->AttributeValue(attribute->Name());
    // One side has a value and the other has none, which is a mismatch. Both null is a match;
    // strcmp runs only when mine is non-null, and theirs is then non-null too.
    if (!mine != !theirs) return false;
    if (mine && std::strcmp(mine, theirs) != 0) return false;
  }
  return true;
}

// Walks the RAM net's pins in order and only ever compares a port with the last group, so two
// matching ports split by a non-matching one land in different groups. other_connection_seen
// records whether any non-write pin came since the previous write pin. Example: W1, R, W2 with W2
// blocking gives two groups even if W2 matches W1; with W2 non-blocking it can join W1.
void group_write_ports(Net* ram, std::vector<ZELT2_WRITE_GROUP>* groups, bool debug) {
  groups->clear();
  bool other_connection_seen = false;
  for (PortRef* pin : ram->PortRefs()) {
    if (!is_write_pin(pin)) {
      other_connection_seen = true;
      continue;
    }
    Instance* port = pin->GetInst();
    if (groups->empty() || (zelt2_ram_port_is_blocking(port) && other_connection_seen) ||
        !write_port_matches_group(port, groups->back())) {
      if (debug) zelt2_debug_print(2, "Created new group with instance %s", port->Name());
      groups->push_back({port});
    } else {
      if (debug) zelt2_debug_print(2, "Instance %s found match with group %d", port->Name(), int(groups->size() - 1));
      groups->back().push_back(port);
    }
    // Cleared after every write pin, so only non-write pins since the most recent write count for
    // the next blocking port.
    other_connection_seen = false;
  }
}

// Precondition: the group's enables never fire together, and all ports match the first in widths,
// so each bit position exists on every port. The first port survives and takes over the others'
// work; groups of fewer than two are left alone.
void merge_write_group(const ZELT2_WRITE_GROUP& group, Netlist* netlist) {
  if (group.size() < 2) return;
  Instance* first = group.front();
  Netlist* view = first->View();
  Verific::Array<Net*> enables;
  for (const Instance* port : group) enables.Insert(enable_net(port));
  // Each address and data bit of the first port now comes from the port
  // whose enable is on: the enables never fire together.
  const auto merge_bit = [&](Verific::Port* (Netlist::*bit_port)(unsigned) const, unsigned position) {
    // Data nets are collected in group order, the same order as the enables, so the selector pairs
    // each enable with its own port's bit.
    Verific::Array<Net*> data;
    for (const Instance* port : group) data.Insert(port->NetAtPort((port->View()->*bit_port)(position)));
    // Each bit gets a fresh unnamed net that carries the selector's output and replaces the first
    // port's own connection for that bit.
    Net* merged = netlist->AddNet(new Net(nullptr));
    netlist->AddSelector(enables, data, merged, first->Linefile());
    first->DisconnectPort((view->*bit_port)(position));
    first->ConnectPort((view->*bit_port)(position), merged);
  };
  for (unsigned position = 0; position < view->AddressWidth(); ++position) merge_bit(&Netlist::AddressPort, position);
  for (unsigned position = 0; position < view->DataWidth(); ++position) merge_bit(&Netlist::DataPort, position);
  // The merged port writes whenever any of the old ports would have, because its control becomes
  // the OR of all enables.
  Net* any_enable = netlist->AddNet(new Net(nullptr));
  netlist->AddReduceOr(enables, any_enable, first->Linefile());
  first->DisconnectPort(view->GetControl());
  first->ConnectPort(view->GetControl(), any_enable);
  // The merged ports have no job left; nothing else holds them.
  for (size_t at = 1; at < group.size(); ++at) delete netlist->DetachInstance(group[at]);
}

// ---- The disjoint checker ----

ZELT2_DISJOINT_CHECKER::~ZELT2_DISJOINT_CHECKER() { reset(); }

// Clears every table and deletes the scratch netlist, setting the pointer to null so the
// destructor or a later reset does not delete it again. check_write_enables_disjoint calls this
// before and after each check.
void ZELT2_DISJOINT_CHECKER::reset() {
  m_visited.clear();
  m_driver.clear();
  m_pending.clear();
  m_pseudo_inputs.clear();
  m_enable_terms.clear();
  m_work.clear();
  m_work_at = 0;
  delete m_netlist;
  m_netlist = nullptr;
}

// Only nets not yet visited are queued, so each net is expanded at most once.
void ZELT2_DISJOINT_CHECKER::mark_visited(Net* net) {
  if (m_visited.insert(net).second) m_work.push_back(net);
}

// Each live enable becomes an output node. Its input term waits in m_pending until connect_cone
// links it to the enable net's driver, and m_enable_terms keeps it in order for the truth tables.
void ZELT2_DISJOINT_CHECKER::add_enable_output(Net* net) {
  auto* output = new CDB_SGATE_IO(CDB_IO_OUTPUT);
  m_netlist->add_node(output, true);
  auto* term = new CDB_SGATE_ITERM(output);
  term->set_port_type(DB_DATAIN);
  output->set_input_term(term, 0);
  m_pending.emplace_back(term, net);
  m_enable_terms.push_back(term);
}

// A net the cone stops at becomes a free variable. The new input's output term drives the net for
// connect_cone, and m_pseudo_inputs is the list of variables the truth tables range over.
void ZELT2_DISJOINT_CHECKER::add_pseudo_input(Net* net) {
  auto* input = new CDB_SGATE_IO(CDB_IO_INPUT);
  m_netlist->add_node(input, true);
  m_driver[net] = input->get_preferred_oterm();
  m_pseudo_inputs.push_back(input->get_preferred_oterm());
}

void ZELT2_DISJOINT_CHECKER::add_gate_input(CDB_SGATE_NODE* gate, unsigned index, Net* net) {
  auto* term = new CDB_SGATE_ITERM(gate);
  term->set_port_type(DB_DATAIN);
  gate->set_input_term(term, index);
  m_pending.emplace_back(term, net);
}

// fresh_inputs counts input nets not yet visited, which are the new variables this gate would
// bring. Going over budget, or meeting an unsupported kind, returns null before any node is added.
// Inputs take indexes in pin order, except on the mux, whose two data inputs take 0 and 1 and
// whose control takes 2.
CDB_SGATE_NODE* ZELT2_DISJOINT_CHECKER::build_cone_gate(Instance* driver, Net* net, unsigned budget) {
  unsigned fresh_inputs = 0;
  for (PortRef* pin : driver->PortRefs())
    if (pin->GetPort()->IsInput() && !m_visited.count(pin->GetNet())) ++fresh_inputs;
  if (fresh_inputs > budget) return nullptr;
  const CONE_RULE rule = cone_rule(driver->View()->Type());
  const Netlist* view = driver->View();
  CDB_SGATE_NODE* gate = nullptr;
  switch (rule.gate) {
    case GATE_NONE:
      return nullptr;
    case GATE_COMB:
      gate = new CDB_SGATE_COMB(rule.comb, true);
      break;
    case GATE_BUFFER:
      gate = new CDB_SGATE_BUFFER(CDB_BUFFER_PLAIN, true);
      break;
    case GATE_MUX:
      gate = new CDB_SGATE_MUX();
      break;
    case GATE_DECODER:
      gate = new CDB_SGATE_OPERATOR(CDB_OPER_DECODER);
      break;
  }
  m_netlist->add_node(gate, true);
  if (rule.inverted) gate->get_preferred_oterm()->invert();
  if (rule.gate == GATE_MUX) {
    add_gate_input(gate, 0, driver->NetAtPort(view->FirstInputPort()));
    add_gate_input(gate, 1, driver->NetAtPort(view->SecondInputPort()));
    add_gate_input(gate, 2, driver->NetAtPort(view->GetControl()));
  } else if (rule.gate == GATE_DECODER) {
    // Select bit k weighs 2^k and output k is on when the select spells k,
    // whatever order the view lists its ports in.
    auto* decoder = static_cast<CDB_SGATE_OPERATOR*>(gate);
    for (PortRef* pin : driver->PortRefs()) {
      if (!pin->GetPort()->IsInput()) continue;
      auto* term = new CDB_SGATE_ITERM(gate);
      decoder->get_port(CDB_OPER_PORT_A)->set_iterm(bus_bit(pin->GetPort()), term);
      m_pending.emplace_back(term, pin->GetNet());
    }
    // Every connected decoder output gets its own driver term and is marked visited, so sibling
    // outputs are not expanded again; this is why the decoder skips the single m_driver entry that
    // other gates get below.
    for (Verific::Port* port : view->Ports()) {
      if (!port->IsOutput()) continue;
      auto* term = new CDB_SGATE_OTERM(gate);
      decoder->get_port(CDB_OPER_PORT_RESULT)->set_oterm(bus_bit(port), term);
      if (Net* output = driver->NetAtPort(port)) {
        m_driver[output] = term;
        m_visited.insert(output);
      }
    }
  } else {
    unsigned index = 0;
    for (PortRef* pin : driver->PortRefs())
      if (pin->GetPort()->IsInput()) add_gate_input(gate, index++, pin->GetNet());
  }
  if (rule.gate != GATE_DECODER) m_driver[net] = gate->get_preferred_oterm();
  return gate;
}

// Tied nets are left to connect_cone, and nets that already have a driver term are done. used
// counts free inputs plus nets still queued, each of which may yet become one. At kMaxVariables or
// more, with no driver, or with no gate that can be built, the net becomes a free input. Example:
// 10 inputs and 2 waiting leave a budget of 4, so a 4-input AND of unseen nets is built and a
// 5-input one is not.
void ZELT2_DISJOINT_CHECKER::expand(Net* net) {
  if (zelt2_net_is_tied(net) || m_driver.count(net)) return;
  const size_t waiting = m_work.size() - m_work_at;
  const size_t used = m_pseudo_inputs.size() + waiting;
  Instance* driver = net->DriverInstance();
  const size_t pending_before = m_pending.size();
  if (used >= kMaxVariables || !driver || !build_cone_gate(driver, net, unsigned(kMaxVariables - used))) {
    add_pseudo_input(net);
    return;
  }
  // Only the terms this gate added are looked at; their nets join the worklist, and null ones are
  // skipped.
  for (size_t at = pending_before; at < m_pending.size(); ++at)
    if (m_pending[at].second) mark_visited(m_pending[at].second);
}

// A pending null or tied-low net reads 0 and a tied-high net reads 1. Any other net must by now
// have a driver term in m_driver, or the state is reported broken.
void ZELT2_DISJOINT_CHECKER::connect_cone() {
  for (auto [term, net] : m_pending) {
    if (!net || net->IsTiedLow()) {
      term->set_gnd();  // an open input reads as 0, as the kit's blasting does
    } else if (net->IsTiedHigh()) {
      term->set_vcc();
    } else {
      const auto driver = m_driver.find(net);
      if (driver == m_driver.end()) zelt2_report_broken("Non-constant oterm is not found in the map", __LINE__);
      driver->second->insert_fanout(term);
    }
  }
  // Inverted outputs are handed on with move_invert_to_fanouts; tables_are_disjoint then reads
  // inversion on each enable term, which is such a fanout.
  for (CDB_SGATE_NODE* node : m_netlist->nodes())
    if (CDB_SGATE_OTERM* output = node->get_preferred_oterm(); output && output->is_inverted())
      output->move_invert_to_fanouts();
}

// Two enables overlap only if some input assignment lies in both onsets, so the onsets are
// disjoint exactly when their volumes sum to the volume of their OR. Example over a and b: a&b and
// a&!b give 1+1 = 2, and the OR a has volume 2, so they are disjoint; a and b give 2+2 = 4 against
// 3, so they are not.
bool ZELT2_DISJOINT_CHECKER::tables_are_disjoint() const {
  // Without a live enable no two ports can write together.
  if (m_enable_terms.empty()) return true;
  std::vector<std::unique_ptr<SUTIL_01TBL>> tables;
  for (const CDB_SGATE_ITERM* term : m_enable_terms) {
    std::unique_ptr<SUTIL_01TBL> table(sutil_cone_01tbl(term->get_driver(), m_pseudo_inputs, nullptr));
    if (!table) return false;  // a cone the tables cannot follow proves nothing
    if (term->is_inverted()) table->inv();
    tables.push_back(std::move(table));
  }
  // The sum must be taken before or_with overwrites the first table in place.
  uint64_t sum = 0;
  for (const auto& table : tables) sum += table->onset_volume();
  for (size_t at = 1; at < tables.size(); ++at) tables.front()->or_with(*tables[at]);
  return sum == tables.front()->onset_volume();
}

// A tied-high enable writes every cycle, so the answer is false at once; tied-low and null enables
// are left out of the cone. More live enables than kMaxVariables is refused before any netlist is
// built. With no live enable the answer is true.
bool ZELT2_DISJOINT_CHECKER::check_write_enables_disjoint(const std::vector<Net*>& enables) {
  unsigned live = 0;
  for (const Net* net : enables) {
    if (net && net->IsTiedHigh()) {
      zelt2_debug_print(2, "we=pwr. Skip disjoint checker");
      return false;
    }
    if (!tied_low(net)) ++live;
  }
  if (live > kMaxVariables) {
    zelt2_debug_print(2, "Too many write ports. Skip disjoint checker");
    return false;
  }
  zelt2_debug_print(2, "Start disjoint checker");
  reset();
  m_netlist = new CDB_SGATE_NETLIST();
  for (Net* net : enables) {
    if (tied_low(net)) continue;
    add_enable_output(net);
    mark_visited(net);
  }
  while (m_work_at < m_work.size()) expand(m_work[m_work_at++]);
  // Connecting waits until the worklist is empty, because drivers for nets reached late are
  // created only then.
  connect_cone();
  const bool disjoint = tables_are_disjoint();
  zelt2_debug_print(2, disjoint ? "Disjoint checker passed" : "Disjoint checker failed");
  reset();
  return disjoint;
}

// ---- The pass ----

void ram_pre_process(Netlist* netlist, BASEX_ELABORATE_INFO*) {
  const bool debug = cfg_is_on("zelt2_ram_pre_process_debug", false);
  // Merging adds nets: take the RAM nets first.
  std::vector<Net*> rams;
  for (Net* net : netlist->Nets())
    if (net->IsRamNet()) rams.push_back(net);
  std::vector<ZELT2_WRITE_GROUP> groups;
  for (Net* ram : rams) {
    // A RAM deeper than two dimensions, or one whose write address ends in constant bits, is left
    // untouched.
    if (dimension_count(ram->RamTypeRange()) > 2 || write_address_ends_in_constants(ram)) continue;
    group_write_ports(ram, &groups, debug);
    if (debug) zelt2_debug_print(2, "Ram: %s. Found %d write groups", ram->Name(), int(groups.size()));
    // More than two groups skips the RAM entirely, so no group of it is merged.
    if (groups.size() > 2) {
      if (debug) zelt2_debug_print(2, "Too many write groups");
      continue;
    }
    for (size_t at = 0; at < groups.size(); ++at) {
      if (debug) zelt2_debug_print(2, "Group %d: %d write ports", int(at), int(groups[at].size()));
      if (groups[at].size() < 2) continue;
      std::vector<Net*> enables;
      for (const Instance* port : groups[at]) enables.push_back(enable_net(port));
      // Each group gets a fresh checker, and its destructor resets it once more.
      ZELT2_DISJOINT_CHECKER checker;
      if (checker.check_write_enables_disjoint(enables)) merge_write_group(groups[at], netlist);
    }
  }
}
