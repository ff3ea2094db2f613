// The quick elaboration's check that the host knows every unit the design
// leaves as a black box.
#include <unordered_set>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_entity_existence_checker.h"
#include "side_outputs/zelt2_ip_info_extraction.h"
#include "side_outputs/zelt2_side_output_messages.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// Reads the same cell-name attribute as the report, but returns an empty string instead of null,
// because the result goes straight into messages and lookups.
const char* cell_name_or_empty(const Netlist* netlist) {
  const char* name = netlist->AttributeValue(" cell_name");
  return name ? name : "";
}

// Fills the undefined-entity message with the parent and child unit names and locates it at the
// instance's line and file, so each report points at an instantiation.
void post_undefined_entity(const char* parent, const char* child, const Instance& instance) {
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_UNDEFINED_ENTITY_IN_QUICK_ELAB), parent, child);
  error->set_id(zelt2_msg_id::EZELT2_UNDEFINED_ENTITY_IN_QUICK_ELAB);
  const linefile_type at = instance.Linefile();
  zelt2_add_linefile_location(error, &at);
  zelt2_post(error);
}

}  // namespace

bool check_undefined_entities(BASEX_ELABORATE_INFO* elaborate_info, Netlist* verific_netlist,
                              new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER* entity_checker) {
  if (!(verific_netlist && elaborate_info))
    MSG_INTERNAL_ERROR::report("verific_netlist && elaborate_info", "ZELT2", __FILE__, __LINE__);
  if (!entity_checker) {
    zelt2_post_side_output_error(
        "Can't check the design for undefined entities: the host gave the elaboration no entity checker");
    return false;
  }
  // Read only once per process, at the first call.
  static const bool verbose = cfg_is_on("zelt2_ip_info_extract_verbose", false);
  if (verbose) zelt2_debug_print(2, "Checking for undefined entities...");
  bool result = true;
  std::vector<Netlist*> work{verific_netlist};
  std::unordered_set<const Netlist*> met;
  // Breadth-first over the hierarchy. The met set considers each user netlist once, so a black-box
  // unit used in many places is asked about and reported only at the first instance met.
  for (size_t at = 0; at < work.size(); ++at) {
    Netlist* parent = work[at];
    if (verbose) zelt2_debug_print(2, "Visiting netlist %s ", cell_name_or_empty(parent));
    for (Instance* instance : parent->Instances()) {
      Netlist* child = instance->View();
      if (child->Type() != NETLIST_USER || !met.insert(child).second) continue;
      if (!zelt2_netlist_is_black_box(child)) {
        work.push_back(child);
        continue;
      }
      if (verbose) zelt2_debug_print(2, " - Visiting blackbox child %s", cell_name_or_empty(child));
      // The language flag comes from the parent netlist, the one instantiating the unit, not from
      // the black box.
      if (entity_checker->entity_exists(cell_name_or_empty(child), zelt2_netlist_is_verilog(parent))) continue;
      // The walk goes on after a miss, so every unknown unit is reported before false is returned.
      result = false;
      post_undefined_entity(cell_name_or_empty(parent), cell_name_or_empty(child), *instance);
    }
  }
  return result;
}
