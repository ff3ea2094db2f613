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
// Real parameter values reach the modules derived exactly (below).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "frontends/ast/ast.h"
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
// "%f" text (six decimals: 2.5e-7 became 0, 0.123456789 0.123457). Before
// anything is derived, each value an instance is given (by name, by position
// or by defparam) is also written as the parts of its double, by expressions
// the engine folds exactly from the same value: the sign, a binary exponent
// and the mantissa scaled by it to an integer of up to 55 bits, in two parts
// that fit its 32-bit $rtoi. These are parameters kovane_real_PART:NAME of
// the instance (attributes would not see the names of generate blocks),
// taken off it whenever its module is derived (by this pass or by the
// engine's) and rebuilt into each parameter the engine flags as real.
const char* const kRealParts[] = {"neg", "exp", "high", "low"};
constexpr double kLowPart = 268435456.0;  // 2**28: the mantissa's low part

std::string real_part_name(const char* part, const std::string& parameter) {
  return stringf("\\kovane_real_%s:%s", part, parameter.c_str());
}

// Builds the part expressions of one value, placed where the value is.
class REAL_PARTS {
 public:
  explicit REAL_PARTS(const AST::AstNode* value) : m_value(value) {}

  // The expression of one of kRealParts.
  AST::AstNode* Part(const std::string& part) const {
    if (part == "neg") return Node(AST::AST_LT, Value(), Real(0));
    if (part == "exp") return Call("\\$rtoi", Exponent());
    AST::AstNode* high = Call("\\$floor", Node(AST::AST_DIV, Mantissa(), Real(kLowPart)));
    if (part == "high") return Call("\\$rtoi", high);
    return Call("\\$rtoi", Node(AST::AST_SUB, Mantissa(), Node(AST::AST_MUL, high, Real(kLowPart))));
  }

 private:
  AST::AstNode* Node(AST::AstNodeType type, AST::AstNode* a = nullptr, AST::AstNode* b = nullptr,
                     AST::AstNode* c = nullptr) const {
    auto* node = new AST::AstNode(type, a, b, c);
    node->filename = m_value->filename;
    node->location = m_value->location;
    return node;
  }
  AST::AstNode* Real(double value) const {
    AST::AstNode* node = Node(AST::AST_REALVALUE);
    node->realvalue = value;
    return node;
  }
  AST::AstNode* Call(const char* name, AST::AstNode* argument) const {
    AST::AstNode* node = Node(AST::AST_FCALL, argument);
    node->str = name;
    return node;
  }
  AST::AstNode* Value() const { return m_value->clone(); }
  AST::AstNode* Magnitude() const {
    return Node(AST::AST_TERNARY, Node(AST::AST_LT, Value(), Real(0)), Node(AST::AST_NEG, Value()), Value());
  }
  // floor(log2 |value|) to within one (0 for 0): the scale 2**(53 - exponent)
  // then makes every double an integer below 2**55, subnormals too.
  AST::AstNode* Exponent() const {
    AST::AstNode* log2 = Node(AST::AST_DIV, Call("\\$ln", Magnitude()), Real(M_LN2));
    return Node(AST::AST_TERNARY, Node(AST::AST_EQ, Value(), Real(0)), Real(0), Call("\\$floor", log2));
  }
  // |value| * 2**(53 - exponent), in two steps that neither overflow nor
  // round (2**1127 is past the doubles).
  AST::AstNode* Mantissa() const {
    AST::AstNode* half = Call("\\$floor", Node(AST::AST_DIV, Scale(), Real(2)));
    AST::AstNode* rest = Node(AST::AST_SUB, Scale(), half->clone());
    return Node(AST::AST_MUL, Node(AST::AST_MUL, Magnitude(), Node(AST::AST_POW, Real(2), half)),
                Node(AST::AST_POW, Real(2), rest));
  }
  AST::AstNode* Scale() const { return Node(AST::AST_SUB, Real(53), Exponent()); }

  const AST::AstNode* m_value;
};

bool is_real_part(const AST::AstNode* node) {
  return node->type == AST::AST_PARASET && node->str.compare(0, 13, "\\kovane_real_") == 0;
}

void write_real_parts(AST::AstNode* cell, const std::string& parameter, const AST::AstNode* value) {
  if (value->type == AST::AST_CONSTANT) return;  // no real
  const REAL_PARTS parts(value);
  for (const char* part : kRealParts) {
    const std::string name = real_part_name(part, parameter);
    for (auto it = cell->children.begin(); it != cell->children.end(); ++it)
      if ((*it)->type == AST::AST_PARASET && (*it)->str == name) {
        delete *it;
        cell->children.erase(it);
        break;
      }
    AST::AstNode* given = new AST::AstNode(AST::AST_PARASET, parts.Part(part));
    given->str = name;
    given->filename = value->filename;
    given->location = value->location;
    cell->children.push_back(given);
  }
}

// The values of one cell's parameter list, named or by position ("$1").
void mark_cell_reals(AST::AstNode* cell) {
  int position = 0;
  const std::vector<AST::AstNode*> written = cell->children;  // the parts are added to them
  for (AST::AstNode* child : written) {
    if (child->type != AST::AST_PARASET || child->children.empty() || is_real_part(child)) continue;
    const std::string parameter = child->str.empty() ? stringf("$%d", ++position) : child->str.substr(1);
    write_real_parts(cell, parameter, child->children[0]);
  }
}

// "defparam u.P = value": the cell u beside it takes the parts of P.
void mark_defparam_reals(AST::AstNode* defparam, const std::vector<AST::AstNode*>& siblings) {
  if (defparam->children.size() < 2) return;
  const std::string& path = defparam->children[0]->str;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('.') != dot) return;
  for (AST::AstNode* sibling : siblings)
    if (sibling->type == AST::AST_CELL && sibling->str == path.substr(0, dot))
      write_real_parts(sibling, path.substr(dot + 1), defparam->children[1]);
}

void mark_reals(AST::AstNode* node) {
  for (AST::AstNode* child : node->children) {
    if (child->type == AST::AST_CELL) mark_cell_reals(child);
    if (child->type == AST::AST_DEFPARAM) mark_defparam_reals(child, node->children);
    mark_reals(child);
  }
}

// The name of parameter `given' of a module: one given by position ("$2") is
// named by the module's parameters in the order of its source, as the engine
// derives it; else, or if that order is unknown, the name as given.
std::string parameter_name(const RTLIL::Module* module, const std::string& given) {
  const auto* source = dynamic_cast<const AST::AstModule*>(module);
  if (given.compare(0, 1, "$") != 0 || !source || !source->ast) return given;
  int position = atoi(given.c_str() + 1);
  for (const AST::AstNode* child : source->ast->children)
    if (child->type == AST::AST_PARAMETER && --position == 0) return RTLIL::unescape_id(child->str);
  return given;
}

// The real parameters of a cell of `module' rebuilt from their parts, which
// leave the parameters; the refusal of a subnormal one (of the cell
// `where'), which the engine cannot pass on, else nothing.
std::string take_exact_reals(dict<RTLIL::IdString, RTLIL::Const>& parameters, const std::string& where,
                             const RTLIL::Module* module) {
  std::string refusal;
  for (auto& given : parameters) {
    if (!(given.second.flags & RTLIL::CONST_FLAG_REAL)) continue;
    const std::string parameter = given.first.begins_with("\\") ? given.first.str().substr(1) : given.first.str();
    dict<std::string, int> part;
    for (const char* kind : kRealParts) {
      auto found = parameters.find(real_part_name(kind, parameter));
      if (found == parameters.end()) break;
      part[kind] = found->second.as_int(true);
    }
    if (part.size() != sizeof kRealParts / sizeof *kRealParts) continue;
    const double mantissa = double(part.at("high")) * kLowPart + double(part.at("low"));
    const double exact = std::ldexp(part.at("neg") ? -mantissa : mantissa, part.at("exp") - 53);
    // Infinities have no such parts; and parts that are not the value the
    // six decimals show are not taken.
    const double shown = std::atof(given.second.decode_string().c_str());
    if (!std::isfinite(shown) || std::fabs(exact - shown) > 1e-6) continue;
    // The engine reads the value it derives with as text by std::stod,
    // which refuses a subnormal one.
    if (exact != 0 && std::fabs(exact) < DBL_MIN)
      refusal = stringf("Real value %.17g of parameter `%s' of cell `%s' is below the normal reals.", exact,
                        parameter_name(module, parameter).c_str(), where.c_str());
    RTLIL::Const text(stringf("%.17g", exact));
    text.flags |= RTLIL::CONST_FLAG_REAL;
    given.second = text;
  }
  std::vector<RTLIL::IdString> parts;
  for (const auto& given : parameters)
    if (given.first.begins_with("\\kovane_real_")) parts.push_back(given.first);
  for (const RTLIL::IdString& name : parts) parameters.erase(name);
  return refusal;
}

// A module of the source that takes the parts of the reals it is derived
// with, also where the engine's hierarchy pass derives it (below a module
// with interface ports, which this pass leaves to it).
struct EXACT_REAL_MODULE : AST::AstModule {
  RTLIL::IdString derive(RTLIL::Design* design, const dict<RTLIL::IdString, RTLIL::Const>& parameters,
                         bool mayfail) override {
    return AST::AstModule::derive(design, exact(parameters), mayfail);
  }
  RTLIL::IdString derive(RTLIL::Design* design, const dict<RTLIL::IdString, RTLIL::Const>& parameters,
                         const dict<RTLIL::IdString, RTLIL::Module*>& interfaces,
                         const dict<RTLIL::IdString, RTLIL::IdString>& modports, bool mayfail) override {
    return AST::AstModule::derive(design, exact(parameters), interfaces, modports, mayfail);
  }

 private:
  dict<RTLIL::IdString, RTLIL::Const> exact(dict<RTLIL::IdString, RTLIL::Const> parameters) const {
    const std::string refusal = take_exact_reals(parameters, "of " + unit_of(this), this);
    if (!refusal.empty()) log_error("%s\n", refusal.c_str());
    return parameters;
  }
};

// Each module read from the source, its instances given the parts of their
// values, as such a module.
void take_reals_when_derived(RTLIL::Design* design) {
  std::vector<AST::AstModule*> read;
  for (RTLIL::Module* module : design->modules())
    if (auto* ast_module = dynamic_cast<AST::AstModule*>(module))
      if (ast_module->name.begins_with("$abstract") && ast_module->ast) read.push_back(ast_module);
  for (AST::AstModule* module : read) {
    auto* exact = new EXACT_REAL_MODULE;
    exact->name = module->name;
    module->cloneInto(exact);
    // (in their order: what the engine writes of the module stays the same)
    exact->attributes = module->attributes;
    exact->avail_parameters = module->avail_parameters;
    exact->parameter_default_values = module->parameter_default_values;
    exact->ast = module->ast->clone();
    mark_reals(exact->ast);
    exact->nolatches = module->nolatches;
    exact->nomeminit = module->nomeminit;
    exact->nomem2reg = module->nomem2reg;
    exact->mem2reg = module->mem2reg;
    exact->noblackbox = module->noblackbox;
    exact->lib = module->lib;
    exact->nowb = module->nowb;
    exact->noopt = module->noopt;
    exact->icells = module->icells;
    exact->pwires = module->pwires;
    exact->autowire = module->autowire;
    design->remove(module);
    design->add(exact);
  }
}

// The module a cell makes, derived with the cell's parameters as the
// hierarchy pass derives it ("$array:I:N:TYPE" for an element of an
// instance array); null for a cell of no module, and for one the hierarchy
// pass derives with the interfaces it connects.
RTLIL::Module* derive_cell(RTLIL::Design* design, RTLIL::Cell* cell) {
  std::string prefix, type = cell->type.str();
  bool known = true;
  if (cell->type.begins_with("$array:")) {
    const size_t index_end = type.find(':', 7);
    const size_t count_end = index_end == std::string::npos ? index_end : type.find(':', index_end + 1);
    known = count_end != std::string::npos;
    prefix = type.substr(0, count_end + 1);
    type = type.substr(count_end + 1);
  }
  RTLIL::Module* module = known ? design->module(type) : nullptr;
  RTLIL::Module* source = module ? module : known ? design->module("$abstract" + type) : nullptr;
  const std::string refusal = take_exact_reals(cell->parameters, instance_name(cell), source);
  if (!refusal.empty()) refuse(cell, refusal);
  if (!known) return nullptr;
  if (module && (module->get_blackbox_attribute() || cell->parameters.empty())) return module;
  if (module && has_interface_ports(module)) return nullptr;
  // (as the hierarchy pass does for a cell of a module already derived)
  if (module) cell->attributes.erase(ID::module_not_derived);
  module = source;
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
    take_reals_when_derived(design);
    RTLIL::Module* top_module = design->module(top);
    if (!top_module && design->module("$abstract" + top.str()))
      top_module = design->module(design->module("$abstract" + top.str())->derive(design, {}));
    if (top_module) BOUNDED_DERIVATION(design, bound).Run(top_module);
    std::vector<std::string> hierarchy{"hierarchy"};
    hierarchy.insert(hierarchy.end(), args.begin() + 3, args.end());
    Pass::call(design, hierarchy);
    // Cells of no module derived (black boxes) keep their values, the reals
    // exact.
    for (RTLIL::Module* module : design->modules())
      for (RTLIL::Cell* cell : module->cells())
        take_exact_reals(cell->parameters, instance_name(cell), design->module(cell->type));
  }
} KovaneHierarchyPass;

PRIVATE_NAMESPACE_END
