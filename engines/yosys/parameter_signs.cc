// kovane_parameter_signs: a pass of the Verilog elaboration engine (Yosys),
// loaded as a plugin and run before write_json.
//
// A module's parameter values reach the JSON netlist as their bits only; the
// engine computes with their sign too (an instance given 4'sb1101 computes
// with -3). This pass names the parameters whose values are signed in the
// module's attribute kovane_signed_parameters, so that what the kit computes
// from those values is what the engine computed.
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

struct KovaneParameterSignsPass : public Pass {
  KovaneParameterSignsPass()
      : Pass("kovane_parameter_signs", "names the parameters whose values are signed") {}
  void help() override {
    log("\n");
    log("    kovane_parameter_signs [selection]\n");
    log("\n");
    log("Sets each module's attribute kovane_signed_parameters to the names of its\n");
    log("parameters whose values are signed, separated by blanks.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_PARAMETER_SIGNS pass (signed parameter values).\n");
    extra_args(args, 1, design);
    for (RTLIL::Module* module : design->selected_modules()) {
      std::string names;
      for (const auto& it : module->parameter_default_values)
        if (it.second.flags & RTLIL::CONST_FLAG_SIGNED) names += (names.empty() ? "" : " ") + it.first.str().substr(1);
      if (!names.empty()) module->set_string_attribute(ID(kovane_signed_parameters), names);
    }
  }
} KovaneParameterSignsPass;

PRIVATE_NAMESPACE_END
