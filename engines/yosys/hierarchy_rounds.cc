// kovane_hierarchy_rounds: a pass of the Verilog elaboration engine (Yosys),
// loaded as a plugin and run just before `hierarchy -top TOP` on a design
// read with `read_verilog -defer`.
//
// hierarchy derives a deferred design one level per round: each round walks
// the whole hierarchy from the top and expands every module it reaches, so a
// hierarchy N deep costs N walks of up to N modules. In a round only the
// modules derived in the round before have anything to do: every derived
// module stays reachable (the cell it was derived for keeps its name as
// type), and a module expanded once leaves no cell to derive. This pass makes
// the same calls in the same order, a round expanding by name the modules the
// round before derived, and reaches each module once; the design it leaves is
// the one hierarchy's own rounds would have left, so hierarchy then finds
// nothing more to derive.
//
// It does only what is sure to match: before any round that holds an
// interface, an interface port, an array of instances or a module to be
// processed again once its instances exist, it stops, and hierarchy carries
// on from that round as it would have.
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

using MODULE_SET = std::set<RTLIL::Module*, RTLIL::IdString::compare_ptr_by_name<RTLIL::Module>>;

bool is_abstract(const RTLIL::Module* module) { return module->name.begins_with("$abstract"); }

// Every module still deferred and none an interface: hierarchy's rounds are
// then plain derivations from the top down.
bool all_deferred(RTLIL::Design* design) {
  for (RTLIL::Module* module : design->modules())
    if (!is_abstract(module) || module->get_bool_attribute(ID::is_interface)) return false;
  return true;
}

// A module whose first expansion is derivation only: what hierarchy does
// beyond that (interfaces, arrays of instances, processing a module again)
// stays hierarchy's.
bool plain(RTLIL::Module* module) {
  for (RTLIL::Wire* wire : module->wires())
    if (wire->get_bool_attribute(ID::is_interface)) return false;
  for (RTLIL::Cell* cell : module->cells())
    if (cell->type.begins_with("$array:") || cell->get_bool_attribute(ID::is_interface) ||
        cell->has_attribute(ID::reprocess_after))
      return false;
  return true;
}

// hierarchy's first expansion of a plain module: a cell of a deferred module
// gets its derivation for the cell's parameters; a cell of a derived module
// with parameters, unless a black box, gets that module's derivation.
void expand(RTLIL::Design* design, RTLIL::Module* module, pool<RTLIL::Module*>& derived) {
  const dict<RTLIL::IdString, RTLIL::Module*> no_interfaces;
  const dict<RTLIL::IdString, RTLIL::IdString> no_modports;
  for (RTLIL::Cell* cell : module->cells()) {
    RTLIL::Module* target = design->module(cell->type);
    if (!target) {
      RTLIL::Module* abstract = design->module("$abstract" + cell->type.str());
      if (!abstract) continue;
      cell->type = abstract->derive(design, cell->parameters);
      cell->parameters.clear();
      derived.insert(design->module(cell->type));
      continue;
    }
    if (target->get_blackbox_attribute() || cell->parameters.empty()) continue;
    cell->type = target->derive(design, cell->parameters, no_interfaces, no_modports);
    cell->parameters.clear();
    derived.insert(design->module(cell->type));
    cell->attributes.erase(ID::module_not_derived);
  }
  module->attributes.erase(ID::cells_not_processed);
}

// The top as `hierarchy -top` makes it from its deferred module, marked as
// hierarchy marks it.
RTLIL::Module* derive_top(RTLIL::Design* design, const std::string& name) {
  const RTLIL::IdString top_name = RTLIL::escape_id(name);
  RTLIL::Module* abstract = design->module("$abstract" + top_name.str());
  if (!abstract) return nullptr;
  RTLIL::Module* top = design->module(abstract->derive(design, dict<RTLIL::IdString, RTLIL::Const>()));
  if (!top || top->name != top_name) return nullptr;
  for (RTLIL::Module* module : design->modules())
    if (module == top)
      module->attributes[ID::initial_top] = RTLIL::Const(1);
    else
      module->attributes.erase(ID::initial_top);
  return top;
}

struct KovaneHierarchyRoundsPass : public Pass {
  KovaneHierarchyRoundsPass()
      : Pass("kovane_hierarchy_rounds", "hierarchy's derivation rounds, each module reached once") {}
  void help() override {
    log("\n");
    log("    kovane_hierarchy_rounds -top <module>\n");
    log("\n");
    log("On a design read with read_verilog -defer, derives the modules from the top\n");
    log("down as the rounds of 'hierarchy -top <module>' do, in the same order, reaching\n");
    log("each module once; stops before a round holding interfaces, arrays of instances\n");
    log("or modules to be processed again. Run 'hierarchy -top <module>' after it.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_HIERARCHY_ROUNDS pass (derivations from the top down).\n");
    std::string top_name;
    size_t argidx = 1;
    for (; argidx < args.size(); ++argidx) {
      if (args[argidx] == "-top" && argidx + 1 < args.size()) {
        top_name = args[++argidx];
        continue;
      }
      break;
    }
    extra_args(args, argidx, design, false);
    if (top_name.empty()) log_cmd_error("Option -top is required.\n");
    if (!all_deferred(design)) return;
    RTLIL::Module* top = derive_top(design, top_name);
    if (!top) return;
    pool<RTLIL::Module*> expanded;
    MODULE_SET round{top};
    int rounds = 0;
    while (!round.empty()) {
      for (RTLIL::Module* module : round)
        if (!plain(module)) {
          log("Derived %d levels; module %s and the rest are left to hierarchy.\n", rounds, log_id(module));
          return;
        }
      pool<RTLIL::Module*> derived;
      for (RTLIL::Module* module : round) {
        expanded.insert(module);
        expand(design, module, derived);
      }
      MODULE_SET next;
      for (RTLIL::Module* module : derived)
        if (!expanded.count(module)) next.insert(module);
      round.swap(next);
      ++rounds;
    }
    log("Derived %d levels.\n", rounds);
  }
} KovaneHierarchyRoundsPass;

PRIVATE_NAMESPACE_END
