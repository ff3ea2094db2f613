// Kit state machines with a consistent reset become state-machine modules of
// their own; their state flip-flops become instances tied to them by name.
#include <string>

#include "analysis/zelt2_utility.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// Property key on a state-machine module that holds the name of the UDM instance made from the
// machine's reset state; set_state_instance_traits writes it.
constexpr const char* kResetInstance = "GTN:APP:reset_instance";

// Reports the text, which spells out the checked condition, as a ZELT2 internal error when the
// condition is false.
void require(bool condition, const char* text) {
  if (!condition) MSG_INTERNAL_ERROR::report(text, "ZELT2", __FILE__, __LINE__);
}

}  // namespace

// Makes one UDM module per kit state machine with a consistent reset and records it in
// m_fsm_to_module. The module is named after the entity, a dot and the machine's name, made
// unique. It must run before the instances are made, because set_state_instance_traits looks each
// flip-flop's machine up in that map.
void ZELT_UDM::create_udm_state_machines() {
  const std::string prefix = gtn_get_entity_name(m_module) + ".";
  for (Fsm* fsm : m_netlist->Fsms()) {
    require(fsm != nullptr, "fsm != 0");
    require(fsm->NumStates() > 0, "fsm->NumStates() > 0");
    std::string name = prefix + (fsm->Name() ? fsm->Name() : "");
    // A machine without a consistent reset gets a message and no module. convertible_fsm_of then
    // returns null for its flip-flops, so they stay ordinary flip-flops.
    if (!fsm->HasConsistentReset()) {
      m_info->post_message(make_IZELT2_ZELT_FSM_HAS_UNCLEAN_RESET(name));
      continue;
    }
    require(fsm->Reset(1) != nullptr, "fsm->Reset(1) != 0");
    require(fsm->Clock() != nullptr, "fsm->Clock() != 0");
    require(fsm->ResetState(1) != nullptr, "fsm->ResetState(1) != 0");
    // The name is made unique only after the message above, so a refused machine is reported under
    // its plain name.
    name = unique_module_name(name.c_str());
    UDM_MODULE* module = UDM_MODULE::allocate(m_db, name.c_str(), 0, 0, UDM_BOX(), nullptr, 0);
    module->set_property("GTN:APP:is_user_declared", fsm->IsFromUserSource());
    m_fsm_to_module[fsm] = module;
    const Cell* cell = m_netlist->GetCell();
    if (cell && cell->Linefile()) {
      const char* file = SourceFileTable::AbsoluteFileName(cell->Linefile());
      module->set_property("GTN:APP:src", std::string(file ? file : ""));
      module->set_property("GTN:APP:src_lineno", int(SourceFileTable::LineNumber(cell->Linefile())));
    }
    uutil_set_sgate_type(module, 7);
    module->set_value(m_created_by, "VV");
    module->set_property("GTN:APP:num_states", int(fsm->NumStates()));
    module->set_property("GTN:APP:clock_enabled", true);
    module->set_property("GTN:APP:clock_inverted", false);
    // Only machines from user source register a location for messages that cite the module's name.
    if (fsm->IsFromUserSource()) {
      const char* file = SourceFileTable::AbsoluteFileName(fsm->Linefile());
      m_info->register_name_location(
          name.c_str(),
          new MSG_TEXT_LOCATION_SCHEMA(file ? file : "", int(SourceFileTable::LineNumber(fsm->Linefile())), -1));
    }
  }
  if (zelt_udm_debug_conversion() && m_netlist->FsmCount())
    zelt2_debug_print(2, "Created %u DDM FSMs", m_netlist->FsmCount());
}

// Tags a UDM state flip-flop with the name of its machine's module and with its state encoding,
// when there is one. The flip-flop of the machine's reset state also gets is_reset and is recorded
// on the machine module under kResetInstance. Precondition: the instance's machine has a module in
// m_fsm_to_module.
void ZELT_UDM::set_state_instance_traits(const Instance* instance, UDM_INSTANCE* made) {
  const Fsm* fsm = instance->OwningFsm();
  require(fsm != nullptr, "my_fsm != 0");
  const auto found = m_fsm_to_module.find(fsm);
  require(found != m_fsm_to_module.end(), "state_machine");
  const std::string machine = found->second->get_name(zelt_udm_name_style());
  made->set_property("GTN:APP:fsm", machine);
  if (const char* encoding = fsm->StateEncodingText(instance)) made->set_property("GTN:APP:user_encoding", encoding);
  // Flip-flops of states other than the reset state keep the is_reset false that
  // create_udm_instance set.
  if (instance != fsm->ResetState(1)) return;
  made->set_property("GTN:APP:is_reset", true);
  // The module is found again by the name just stored on the instance.
  UDM_MODULE* state_machine = m_db->find_module(machine.c_str(), 0, false);
  require(state_machine != nullptr, "state_machine");
  // The kit gives a machine one reset state: a second claim is its fault.
  const std::string* earlier = state_machine->has_property(kResetInstance)
                                   ? boost::get<std::string>(&state_machine->get_property(kResetInstance))
                                   : nullptr;
  require(!earlier || earlier->empty(),
          "!state_machine->has_property(GTN_TRAIT_RESET_INSTANCE) || "
          "boost::get<std::string>(state_machine->get_property(GTN_TRAIT_RESET_INSTANCE)).empty()");
  state_machine->set_property(kResetInstance, made->get_name(zelt_udm_name_style()));
}

// Empty when the instance has no "GTN:APP:fsm" property or that property does not hold a string.
std::string fsm_module_name_of(const UDM_INSTANCE* instance) {
  if (!instance->has_property("GTN:APP:fsm")) return "";
  const std::string* name = boost::get<std::string>(&instance->get_property("GTN:APP:fsm"));
  return name ? *name : "";
}

// The module a state flip-flop was tied to; null for any instance without a machine name.
UDM_MODULE* ZELT_UDM::find_fsm_module(const UDM_INSTANCE* instance) {
  const std::string name = fsm_module_name_of(instance);
  return name.empty() ? nullptr : m_db->find_module(name.c_str(), 0, false);
}
