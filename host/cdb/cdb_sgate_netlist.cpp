/*
 * Gives nodes stable slots in a netlist, copies a gate hierarchy in depth, and frees what a
 * hierarchy owns. add_node appends a node to the next slot and stores that slot and two flags in
 * the node. delete_node nulls the slot, so later nodes keep their slots and slot_of can detect
 * stale ones. A hierarchy owns its netlist and state machines. clone copies the netlist with
 * HIERARCHY_COPIER, then the machines, then points the copied state nodes at the copied machines;
 * each step reads maps filled by the steps before it.
 */
#include "host/cdb/cdb_sgate_netlist.h"

#include <unordered_map>

#include "host/cdb/cdb_sgate_node.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_internal_error.h"

namespace {

// Bits in a node's m_flags: the node is in a netlist, and the netlist deletes it when the netlist
// is destroyed.
constexpr uint8_t kInNetlist = 1;
constexpr uint8_t kOwned = 2;

}  // namespace

CDB_SGATE_NETLIST::~CDB_SGATE_NETLIST() {
  // Null slots left by delete_node and nodes added without take_over are not deleted.
  for (CDB_SGATE_NODE* node : m_nodes)
    if (node && (node->m_flags & kOwned)) delete node;
}

void CDB_SGATE_NETLIST::add_node(CDB_SGATE_NODE* node, bool take_over) {
  // A null node or one already in a netlist is reported as an internal error.
  if (!node || (node->m_flags & kInNetlist))
    MSG_INTERNAL_ERROR::report("node && !node->in_netlist()", "CDB", __FILE__, __LINE__);
  // Both bits are cleared before being set, so take_over false leaves the node unowned and the
  // caller keeps it.
  node->m_flags = uint8_t((node->m_flags & ~(kInNetlist | kOwned)) | kInNetlist | (take_over ? kOwned : 0));
  // The slot is the size before the push, so the first node gets slot 0.
  node->m_slot = uint32_t(m_nodes.size());
  m_nodes.push_back(node);
  ++m_live;
}

size_t CDB_SGATE_NETLIST::slot_of(const CDB_SGATE_NODE* node) const {
  // A slot out of range, or a slot holding another pointer, gives kNoSlot; this catches a node
  // from another netlist whose slot number happens to be valid here.
  if (!node || node->m_slot >= m_nodes.size() || m_nodes[node->m_slot] != node) return kNoSlot;
  return node->m_slot;
}

void CDB_SGATE_NETLIST::delete_node(CDB_SGATE_NODE* node) {
  if (!node || node->m_slot >= m_nodes.size() || m_nodes[node->m_slot] != node)
    MSG_INTERNAL_ERROR::report("node of this netlist", "CDB", __FILE__, __LINE__);
  // The slot stays null and is never reused, so slot numbers of other nodes do not change; m_live
  // then counts only non-null slots.
  m_nodes[node->m_slot] = nullptr;
  --m_live;
  delete node;
}

CDB_HIERARCHY_BASE::~CDB_HIERARCHY_BASE() = default;

void CDB_HIERARCHY_BASE::set_instance_name(const HDB_INSTANCE_NAME* instance) {
  // Both fields are cleared first, so a null instance leaves them empty.
  m_instance_path.clear();
  m_source_component.clear();
  if (!instance) return;
  instance->get_hpath_to_root(&m_instance_path);
  if (const HDB_SOURCE_COMPONENT* component = instance->get_source_component())
    m_source_component = component->get_name();
}

CDB_SGATE_HIERARCHY::~CDB_SGATE_HIERARCHY() {
  for (CDB_STATE_MACHINE* machine : m_machines) delete machine;
  delete m_netlist;
}

void CDB_SGATE_HIERARCHY::set_netlist(CDB_SGATE_NETLIST* netlist) {
  // Setting the same netlist again must not delete the one being kept.
  if (netlist == m_netlist) return;
  delete m_netlist;
  m_netlist = netlist;
}

CDB_SGATE_STATE::CDB_SGATE_STATE(CDB_STATE_MACHINE* machine, const std::vector<int>& user_code, bool reset_state)
    : CDB_SGATE_NODE(CDB_SGATE_STATE_ENUM, 0), m_machine(machine), m_user_code(user_code) {
  // m_extra holds the reset-state flag. A state node always gets exactly one output term.
  m_extra = reset_state;
  add_output();
}

CDB_SGATE_STATE::CDB_SGATE_STATE(const CDB_SGATE_STATE& other)
    : CDB_SGATE_NODE(&other), m_machine(other.m_machine), m_state_name(other.m_state_name),
      m_user_code(other.m_user_code) {}

namespace {

// Copies a netlist node by node and term by term, then hangs the copied
// fan-outs in their original order, and remaps state machines.
class HIERARCHY_COPIER {
 public:
  CDB_SGATE_NETLIST* copy_netlist(const CDB_SGATE_NETLIST& from) {
    auto* to = new CDB_SGATE_NETLIST();
    if (from.is_verification_mode()) to->initialize_verification_mode();
    to->set_keep_orig_reset_position(from.keeps_orig_reset_position());
    // First pass copies every node with its terms and fills the term maps; fan-outs are linked
    // only in the second pass because a fan-out may belong to a node copied later.
    for (CDB_SGATE_NODE* node : from.nodes()) to->add_node(copy_node(*node), true);
    for (CDB_SGATE_NODE* node : from.nodes())
      for (unsigned i = 0; i < node->get_output_count(); ++i) {
        const CDB_SGATE_OTERM* oterm = node->get_output_term(i);
        if (!oterm) continue;
        for (const CDB_SGATE_ITERM* fanout = oterm->get_first_fanout(); fanout; fanout = oterm->get_next_fanout(fanout))
          m_oterms.at(oterm)->insert_fanout(m_iterms.at(fanout));
      }
    return to;
  }

  // Must run after copy_netlist, whose maps supply the terms and states; a term or state outside
  // that netlist becomes null.
  CDB_STATE_MACHINE* copy_machine(const CDB_STATE_MACHINE& from) {
    auto* to = new CDB_STATE_MACHINE();
    to->set_string_name(from.get_string_name().c_str());
    to->set_num_user_bits(from.get_num_user_bits());
    to->set_num_states(from.get_num_states());
    to->set_clk(term(from.get_clk()), from.clk_is_inverted());
    to->set_clk_en(term(from.get_clk_en()), from.clk_en_is_inverted());
    to->set_reset(term(from.get_reset()), from.reset_is_inverted());
    std::vector<CDB_SGATE_STATE*> states;
    for (CDB_SGATE_STATE* state : from.get_states()) states.push_back(this->state(state));
    to->set_states(states);
    to->set_reset_state(state(from.get_reset_state()));
    to->set_orig_reset_position_in_seq_encoding(from.get_orig_reset_position_in_seq_encoding());
    // Recorded so remap_state_machines can find the copy.
    m_machines[&from] = to;
    return to;
  }

  // State nodes of the copy point at the copied machines.
  void remap_state_machines() {
    // Run after every machine is copied; a state whose machine was not copied is set to null.
    for (auto [from, to] : m_nodes) {
      if (to->get_sgate_type() != CDB_SGATE_STATE_ENUM) continue;
      auto* state = static_cast<CDB_SGATE_STATE*>(to);
      const auto machine = m_machines.find(state->get_machine());
      state->set_machine(machine == m_machines.end() ? nullptr : machine->second);
    }
  }

 private:
  CDB_SGATE_NODE* copy_node(const CDB_SGATE_NODE& from) {
    // clone_shell copies the node without its terms, which are created here at the same vector
    // positions; missing terms leave the same gaps.
    CDB_SGATE_NODE* to = from.clone_shell();
    to->set_instance_name(from.get_instance_name());
    to->set_temporary_name(from.has_temporary_name());
    m_nodes[&from] = to;
    for (unsigned i = 0; i < from.get_input_count(); ++i)
      if (const CDB_SGATE_ITERM* term = from.get_input_term(i)) {
        auto* copy = new CDB_SGATE_ITERM(to);
        copy->copy_settings(*term);
        to->set_input_term(copy, i);
        m_iterms[term] = copy;
      }
    for (unsigned i = 0; i < from.get_output_count(); ++i)
      if (const CDB_SGATE_OTERM* term = from.get_output_term(i)) {
        auto* copy = new CDB_SGATE_OTERM(to);
        copy->copy_settings(*term);
        copy->set_string_name(term->get_string_name());
        to->set_output_term(copy, i);
        m_oterms[term] = copy;
      }
    return to;
  }
  // Null for none, or for an object outside the copied netlist.
  template <class MAP>
  static auto mapped(const MAP& map, typename MAP::key_type from) -> typename MAP::mapped_type {
    const auto found = map.find(from);
    return found == map.end() ? nullptr : found->second;
  }
  CDB_SGATE_OTERM* term(const CDB_SGATE_OTERM* from) const { return mapped(m_oterms, from); }
  CDB_SGATE_STATE* state(const CDB_SGATE_STATE* from) const {
    return static_cast<CDB_SGATE_STATE*>(mapped(m_nodes, from));
  }

  // Originals to copies, filled by copy_node and copy_machine and read by the later steps.
  std::unordered_map<const CDB_SGATE_NODE*, CDB_SGATE_NODE*> m_nodes;
  std::unordered_map<const CDB_SGATE_ITERM*, CDB_SGATE_ITERM*> m_iterms;
  std::unordered_map<const CDB_SGATE_OTERM*, CDB_SGATE_OTERM*> m_oterms;
  std::unordered_map<const CDB_STATE_MACHINE*, CDB_STATE_MACHINE*> m_machines;
};

}  // namespace

CDB_SGATE_HIERARCHY* CDB_SGATE_HIERARCHY::clone() const {
  // The copy takes the instance path and source component name as strings, not the source's
  // objects.
  auto* copy = new CDB_SGATE_HIERARCHY();
  copy->set_instance_path(get_instance_name());
  copy->set_source_component_name(get_source_component_name());
  // The copier is local, so its maps are dropped once the clone is done.
  HIERARCHY_COPIER copier;
  if (m_netlist) copy->set_netlist(copier.copy_netlist(*m_netlist));
  for (const CDB_STATE_MACHINE* machine : m_machines) copy->m_machines.push_back(copier.copy_machine(*machine));
  copier.remap_state_machines();
  return copy;
}
