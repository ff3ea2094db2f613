/*
 * Builds the table of elaboration calls made from the kit's front end and the neighbouring
 * components, and keeps one process-wide copy that requests read. Several entries are small
 * wrappers that adapt the kit's calls to the table's signatures, passing null for the trailing
 * arguments the table does not carry. zelt2_elaboration_steps returns a reference, so whatever a
 * test assigns there is what every later request calls.
 */
#include "elaboration/zelt2_top_down_steps.h"

#include "elaboration/zelt2_xmr.h"
#include "host/udm/udm_design.h"
#include "side_outputs/zelt2_ip_info_extraction.h"
#include "udm/zelt2_udm.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"

namespace {

Verific::Array<Verific::Netlist*>* elaborate_from_tops(const Verific::Array<Verific::VeriModule*>* verilog_tops,
                                                       const Verific::Array<Verific::VhdlPrimaryUnit*>* vhdl_tops,
                                                       const ZELT2_OVERRIDES* overrides) {
  // The table carries no fourth argument, so null is passed for it.
  return Verific::hier_tree::ElaborateFromTops(verilog_tops, vhdl_tops, overrides, nullptr);
}

// The entity's default architecture (or what a configuration chooses).
unsigned kit_elaborate_vhdl_top(const char* top, const char* library, const ZELT2_OVERRIDES* overrides) {
  return Verific::vhdl_file::ElaborateUnit(top, library, nullptr, overrides, nullptr);
}

// Gives the address of the kit's own set rather than a copy, so files read later show up through
// the same pointer.
const Verific::CaseInsensitiveStringSet* readmem_files() { return &Verific::veri_file::ReadmemFiles(); }

// The host's mode is read once for the life of the process.
bool host_design_model_mode() {
  static const bool on = DCL_STATE_MANAGER::is_dni_mode();
  return on;
}

bool convert_design_model(BASEX_ELABORATE_INFO* info, Verific::Netlist* netlist) {
  // A new converter for each call; its netlist_conversion result is the pass's result.
  ZELT_UDM converter(info, netlist);
  return converter.netlist_conversion();
}

}  // namespace

ZELT2_ELABORATION_STEPS zelt2_default_elaboration_steps() {
  // Value-initialised, so any pointer not assigned below stays null, which the request treats as a
  // pass absent from the build.
  ZELT2_ELABORATION_STEPS steps{};
  steps.elaborate_verilog_top = &Verific::veri_file::ElaborateTopModule;
  steps.elaborate_vhdl_top = &kit_elaborate_vhdl_top;
  steps.elaborate_from_tops = &elaborate_from_tops;
  steps.readmem_files = &readmem_files;
  steps.process_secondary_tops = &process_secondary_top_levels;
  steps.route_cross_module_references = &route_cross_module_references;
  steps.design_model_mode = &host_design_model_mode;
  steps.convert_design_model = &convert_design_model;
  steps.extract_ip_info = &zelt2_extract_tile_ip_hip_info;
  steps.check_undefined_entities = &check_undefined_entities;
  return steps;
}

ZELT2_ELABORATION_STEPS& zelt2_elaboration_steps() {
  // Built on the first call; assignments to the returned reference persist for the rest of the
  // process.
  static ZELT2_ELABORATION_STEPS steps = zelt2_default_elaboration_steps();
  return steps;
}
