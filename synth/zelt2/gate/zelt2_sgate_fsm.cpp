// State machines the kit recognised become host state machines, and their
// state flip-flops state nodes: the machines are made before the nodes, each
// state node is tied to its machine when it is made, and the machine gets its
// states, reset state first, once every node exists.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/msg/msg_base.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Fsm;
using Verific::Instance;

// Returns the converted machine whose state flip-flops include the instance, or null. The
// instance-to-machine table is built on the first call and reused afterwards. It holds only
// machines with a consistent reset. An instance listed by two machines is remembered in
// claimed_twice and reported whenever it is asked about.
Fsm* ZELT2_SGATE_CONVERTER::is_a_state_instance(const Instance* instance) const {
  // An absent or empty map means no machine was converted, so no instance can be a state node, and
  // the table is never built.
  if (!m_fsm_map || m_fsm_map->empty()) return nullptr;
  // Built once; machines added to the netlist after the first call are not seen by later calls.
  if (!m_fsm_states) {
    m_fsm_states = std::make_unique<FSM_STATES>();
    for (Fsm* fsm : m_netlist->Fsms()) {
      // Skipped here just as create_sgate_state_machines skips them, so their flip-flops never
      // count as state instances.
      if (!fsm->HasConsistentReset()) continue;
      // emplace keeps the first machine seen for an instance; a second claim leaves machine_of
      // unchanged and only marks the instance in claimed_twice.
      for (const Instance* state : fsm->StateInstances())
        if (!m_fsm_states->machine_of.emplace(state, fsm).second) m_fsm_states->claimed_twice.insert(state);
    }
  }
  // An instance claimed by two machines is reported before any machine is returned for it.
  if (m_fsm_states->claimed_twice.count(instance)) zelt2_report_broken("my_fsm == 0", __LINE__);
  const auto machine = m_fsm_states->machine_of.find(instance);
  Fsm* const found = machine == m_fsm_states->machine_of.end() ? nullptr : machine->second;
  // Only machines that were converted have state nodes.
  return found && found->Name() && m_fsm_map->count(found->Name()) ? found : nullptr;
}

// For each machine with a consistent reset, makes a CDB_STATE_MACHINE, names it, records its
// source location, and keys it by kit name in m_fsm_map and appends it to m_machines. A machine
// with an unclean reset only gets a message. No states are attached here;
// order_state_machine_states does that once the state nodes exist.
void ZELT2_SGATE_CONVERTER::create_sgate_state_machines() {
  for (Fsm* fsm : m_netlist->Fsms()) {
    if (!fsm) zelt2_report_broken("fsm != 0", __LINE__);
    if (!fsm->NumStates()) zelt2_report_broken("fsm->NumStates() > 0", __LINE__);
    // A nameless machine is keyed under the empty string, the same key order_state_machine_states
    // looks up for it.
    const char* fsm_name = fsm->Name() ? fsm->Name() : "";
    if (!fsm->HasConsistentReset()) {
      m_info->post_message(make_IZELT2_ZELT_FSM_HAS_UNCLEAN_RESET(fsm_name));
      continue;
    }
    // A consistent reset must still supply reset 1, a clock and reset state 1; setup_state_node
    // later compares instances against ResetState(1).
    if (!fsm->Reset(1)) zelt2_report_broken("fsm->Reset(1) != 0", __LINE__);
    if (!fsm->Clock()) zelt2_report_broken("fsm->Clock() != 0", __LINE__);
    if (!fsm->ResetState(1)) zelt2_report_broken("fsm->ResetState(1) != 0", __LINE__);
    auto* machine = new CDB_STATE_MACHINE();
    const char* name = make_node_name(fsm_name, nullptr, nullptr);
    machine->set_string_name(name);
    machine->set_num_user_bits(0);
    // Only the count is set here; set_states later supplies the state nodes themselves.
    machine->set_num_states(fsm->NumStates());
    // The inverted clock enable marks a machine whose reset is not wired yet.
    machine->set_clk_en(nullptr, true);
    // A location is registered only when the kit has one for the machine; a missing absolute file
    // name becomes an empty string, and the column is -1.
    if (const Verific::linefile_type at = fsm->Linefile()) {
      const char* file = Verific::SourceFileTable::AbsoluteFileName(at);
      m_info->register_name_location(
          name, new MSG_TEXT_LOCATION_SCHEMA(file ? file : "", int(Verific::SourceFileTable::LineNumber(at)), -1));
    }
    (*m_fsm_map)[fsm_name] = machine;
    // m_machines holds the created machines in netlist order; the debug count below is its size.
    m_machines->push_back(machine);
  }
  if (zelt2_debug_sgate_conversion() && !m_machines->empty())
    zelt2_debug_print(2, "Created %d SGATE FSMs", int(m_machines->size()));
}

// Ties a state node to its machine and gives it the state's name, its user code when the kit has
// encoding text, and the reset flag. Returns reset state 1 of the machine in every case, whether
// or not this instance is it. The instance must be a state of a converted machine.
Instance* ZELT2_SGATE_CONVERTER::setup_state_node(const Instance* instance, CDB_SGATE_STATE* state) {
  Fsm* fsm = is_a_state_instance(instance);
  if (!fsm) zelt2_report_broken("my_fsm != 0", __LINE__);
  // is_a_state_instance only returns machines whose name is non-null and already in m_fsm_map.
  const auto machine = m_fsm_map->find(std::string_view(fsm->Name()));
  if (machine == m_fsm_map->end()) zelt2_report_broken("cdb_fsm != 0", __LINE__);
  state->set_machine(machine->second);
  state->set_machine_name(fsm->StateNameOf(instance));
  if (const char* encoding = fsm->StateEncodingText(instance)) set_state_user_code(state, encoding);
  Instance* reset_state = fsm->ResetState(1);
  // A pointer comparison; order_state_machine_states requires exactly one node per machine to
  // carry this flag.
  if (reset_state == instance) state->set_reset_state(true);
  return reset_state;
}

// Turns encoding text into bit codes from the last character to the first, so code[0] comes from
// the rightmost character. '0' becomes 0 and '1' becomes 1. Any other character becomes 2, and a
// debug line is printed unless it is x or X. Example: "1x0" gives [0, 2, 1]. An empty text gives
// an empty code.
void ZELT2_SGATE_CONVERTER::set_state_user_code(CDB_SGATE_STATE* state, const char* text) {
  if (!text) zelt2_report_broken("user_encoding_str", __LINE__);
  std::vector<int> code;
  // The test happens before the decrement, so the body sees text[len-1] down to text[0]; for empty
  // text the loop never runs.
  for (const char* at = text + std::strlen(text); at-- != text;) {
    if (*at == '0' || *at == '1') {
      code.push_back(*at - '0');
    } else {
      if (*at != 'x' && *at != 'X') zelt2_debug_print(2, "Bad encoding bit value");
      code.push_back(2);
    }
  }
  state->set_user_code(code);
}

// For each machine with a consistent reset, collects its state nodes in StateInstances order and
// finds the single one flagged as reset. It makes that node the machine's reset state, moves it to
// the front, and hands the list to the machine. It must run after setup_state_node has made every
// state node. Example: states A, B, R, C with R as reset gives reset_position 2 and the final
// order R, B, A, C.
void ZELT2_SGATE_CONVERTER::order_state_machine_states() {
  for (Fsm* fsm : m_netlist->Fsms()) {
    if (!fsm->HasConsistentReset()) continue;
    // Uses the same empty-string key for a nameless machine as create_sgate_state_machines.
    const auto found = m_fsm_map->find(std::string_view(fsm->Name() ? fsm->Name() : ""));
    if (found == m_fsm_map->end()) zelt2_report_broken("cdb_fsm != 0", __LINE__);
    CDB_STATE_MACHINE* machine = found->second;
    std::vector<CDB_SGATE_STATE*> states;
    int reset_position = -1;
    for (Instance* flip_flop : fsm->StateInstances()) {
      if (!flip_flop) zelt2_report_broken("state_dff != 0", __LINE__);
      CDB_SGATE_NODE* node = find_node(flip_flop);
      if (!node) zelt2_report_broken("sgate_state != 0", __LINE__);
      // find_node must yield a state node; the static_cast below depends on this check.
      if (node->get_sgate_type() != CDB_SGATE_STATE_ENUM)
        zelt2_report_broken("sgate_state->get_sgate_type() == CDB_SGATE_STATE_ENUM", __LINE__);
      auto* state = static_cast<CDB_SGATE_STATE*>(node);
      if (state->is_reset_state()) {
        // A second flagged node is reported, since a machine has only one reset state.
        if (reset_position >= 0) zelt2_report_broken("!found_reset_state", __LINE__);
        reset_position = int(states.size());
        machine->set_reset_state(state);
      }
      states.push_back(state);
    }
    if (reset_position < 0) zelt2_report_broken("found_reset_state", __LINE__);
    // The position kept is the one before the swap, in StateInstances order.
    if (m_sgate_netlist->keeps_orig_reset_position()) machine->set_orig_reset_position_in_seq_encoding(reset_position);
    // Only the first and the reset entries trade places; the others keep their positions. The swap
    // changes nothing when the reset state is already first.
    std::swap(states[0], states[size_t(reset_position)]);
    machine->set_states(states);
  }
}

// The state node's data input terminal.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_state_iterm(CDB_SGATE_STATE* state) {
  return get_fixed_iterm(state, DB_DATAIN);
}
