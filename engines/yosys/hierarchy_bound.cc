// kovane_hierarchy: the engine's hierarchy pass with an end to recursive
// instantiation, loaded as a plugin and run in place of `hierarchy`.
//
// Yosys 0.23 derives one more level of a recursive module per round of its
// hierarchy pass: a recursion whose parameter grows runs until it is
// stopped, and one that meets its own values again leaves a module that
// instantiates itself, on which the pass then crashes. This pass first
// derives the modules of a design read with `read_verilog -defer' from the
// top down, as the hierarchy pass would, and stops with an error at the
// instance where a module instantiates itself (directly or through others)
// or where one module's variants nest deeper than a bound on one path;
// then it runs the hierarchy pass, which finds those modules derived.
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

// The unit a module was derived from: the name the source gives it.
std::string unit_of(const RTLIL::Module* module) {
  const std::string hdlname = module->get_string_attribute(ID::hdlname);
  return RTLIL::unescape_id(hdlname.empty() ? module->name.str() : hdlname);
}

// "k3:12.5-12.30" (or several joined by '|'): the file and the line.
bool source_place(const RTLIL::Cell* cell, std::string& file, int& line) {
  std::string src = cell->get_src_attribute();
  src = src.substr(0, src.find('|'));
  const size_t colon = src.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  file = src.substr(0, colon);
  line = atoi(src.c_str() + colon + 1);
  return line > 0;
}

// The instance's own name: the last part of a cell name inside generate
// blocks ("g.l[0].u" is "u").
std::string instance_name(const RTLIL::Cell* cell) {
  const std::string name = RTLIL::unescape_id(cell->name);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

[[noreturn]] void refuse(const RTLIL::Cell* cell, const std::string& text) {
  std::string file;
  int line = 0;
  if (source_place(cell, file, line)) log_file_error(file, line, "%s\n", text.c_str());
  log_error("%s\n", text.c_str());
}

bool has_interface_ports(RTLIL::Module* module) {
  for (const RTLIL::Wire* wire : module->wires())
    if ((wire->port_input || wire->port_output) && wire->get_bool_attribute(ID::is_interface)) return true;
  return false;
}

// The engine passes a real parameter value on to the module it derives as
// "%f" (six decimals: 2.5e-7 became 0). The kit gives its tops' real values
// also as text, in the attribute kovane_real:NAME of the instance: that text
// is the value.
void take_exact_reals(RTLIL::Cell* cell) {
  static const std::string kPrefix = "\\kovane_real:";
  std::vector<RTLIL::IdString> taken;
  for (const auto& [name, value] : cell->attributes) {
    if (name.str().compare(0, kPrefix.size(), kPrefix) != 0) continue;
    taken.push_back(name);
    auto given = cell->parameters.find(RTLIL::escape_id(name.str().substr(kPrefix.size())));
    if (given == cell->parameters.end() || !(given->second.flags & RTLIL::CONST_FLAG_REAL)) continue;
    RTLIL::Const exact(value.decode_string());
    exact.flags |= RTLIL::CONST_FLAG_REAL;
    given->second = exact;
  }
  for (const RTLIL::IdString& name : taken) cell->attributes.erase(name);
}

// The module a cell makes, derived with the cell's parameters as the
// hierarchy pass derives it ("$array:I:N:TYPE" for an element of an
// instance array); null for a cell of no module, and for one the hierarchy
// pass derives with the interfaces it connects.
RTLIL::Module* derive_cell(RTLIL::Design* design, RTLIL::Cell* cell) {
  take_exact_reals(cell);
  std::string prefix, type = cell->type.str();
  if (cell->type.begins_with("$array:")) {
    const size_t index_end = type.find(':', 7);
    const size_t count_end = index_end == std::string::npos ? index_end : type.find(':', index_end + 1);
    if (count_end == std::string::npos) return nullptr;
    prefix = type.substr(0, count_end + 1);
    type = type.substr(count_end + 1);
  }
  RTLIL::Module* module = design->module(type);
  if (module && (module->get_blackbox_attribute() || cell->parameters.empty())) return module;
  if (module && has_interface_ports(module)) return nullptr;
  // (as the hierarchy pass does for a cell of a module already derived)
  if (module) cell->attributes.erase(ID::module_not_derived);
  if (!module) module = design->module("$abstract" + type);
  if (!module) return nullptr;
  const RTLIL::IdString derived = module->derive(design, cell->parameters);
  cell->parameters.clear();
  cell->type = prefix + derived.str();
  return design->module(derived);
}

// The walk from the top down, by a stack of its own (a chain of thousands
// of levels would exhaust the process's). Each module is walked once; one
// met again off the path tells by its chain (the most variants of its own
// unit on one path down from it) whether this path takes it past the bound.
class BOUNDED_DERIVATION {
 public:
  BOUNDED_DERIVATION(RTLIL::Design* design, int bound) : m_design(design), m_bound(bound) {}

  void Run(RTLIL::Module* top) {
    Push(top);
    while (!m_path.empty()) {
      FRAME& here = m_path.back();
      if (here.next == here.cells.size()) {
        Pop();
        continue;
      }
      RTLIL::Cell* cell = here.cells[here.next++];
      RTLIL::Module* module = here.module;
      RTLIL::Module* child = derive_cell(m_design, cell);
      if (!child) continue;
      const std::string unit = unit_of(child);
      if (m_open.count(child)) {
        if (child == module)
          refuse(cell, stringf("Module `%s' instantiates itself through cell `%s'.", unit.c_str(),
                               instance_name(cell).c_str()));
        refuse(cell, stringf("Cell `%s' instantiates module `%s' inside its own hierarchy.",
                             instance_name(cell).c_str(), unit.c_str()));
      }
      const int chain = m_chains.count(child) ? m_chains.at(child) : 1;
      if (m_entries[unit] + chain > m_bound)
        refuse(cell, stringf("Recursive instantiation through cell `%s' is deeper than %d levels.",
                             instance_name(cell).c_str(), m_bound));
      if (m_chains.count(child)) {
        if (unit == unit_of(module)) here.chain = std::max(here.chain, chain + 1);
        continue;
      }
      Push(child);
    }
  }

 private:
  struct FRAME {
    RTLIL::Module* module;
    std::vector<RTLIL::Cell*> cells;
    size_t next;
    int chain;
  };

  void Push(RTLIL::Module* module) {
    ++m_entries[unit_of(module)];
    m_open.insert(module);
    m_path.push_back({module, module->cells(), 0, 1});
  }

  void Pop() {
    RTLIL::Module* module = m_path.back().module;
    const int chain = m_path.back().chain;
    m_chains[module] = chain;
    --m_entries[unit_of(module)];
    m_open.erase(module);
    m_path.pop_back();
    if (!m_path.empty() && unit_of(m_path.back().module) == unit_of(module))
      m_path.back().chain = std::max(m_path.back().chain, chain + 1);
  }

  RTLIL::Design* m_design;
  int m_bound;
  std::vector<FRAME> m_path;
  pool<RTLIL::Module*> m_open;
  dict<std::string, int> m_entries;  // unit -> variants on the path
  dict<RTLIL::Module*, int> m_chains;
};

struct KovaneHierarchyPass : public Pass {
  KovaneHierarchyPass() : Pass("kovane_hierarchy", "hierarchy with an end to recursive instantiation") {}
  void help() override {
    log("\n");
    log("    kovane_hierarchy -depth N -top TOP [other hierarchy options]\n");
    log("\n");
    log("Derives the modules of a design read with `read_verilog -defer' from TOP down\n");
    log("and stops with an error at the instance where a module instantiates itself or\n");
    log("where the variants of one module nest more than N deep on one path; then runs\n");
    log("`hierarchy -top TOP' with the other options given.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_HIERARCHY pass (hierarchy with an end to recursion).\n");
    if (args.size() < 5 || args[1] != "-depth" || args[3] != "-top") cmd_error(args, 1, "-depth N -top TOP must come first");
    const int bound = atoi(args[2].c_str());
    if (bound <= 0) cmd_error(args, 2, "the depth must be a positive number");
    const RTLIL::IdString top = RTLIL::escape_id(args[4]);
    RTLIL::Module* top_module = design->module(top);
    if (!top_module && design->module("$abstract" + top.str()))
      top_module = design->module(design->module("$abstract" + top.str())->derive(design, {}));
    if (top_module) BOUNDED_DERIVATION(design, bound).Run(top_module);
    std::vector<std::string> hierarchy{"hierarchy"};
    hierarchy.insert(hierarchy.end(), args.begin() + 3, args.end());
    Pass::call(design, hierarchy);
  }
} KovaneHierarchyPass;

PRIVATE_NAMESPACE_END
