#include "verific/elaborate/VhdlSide.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "verific/elaborate/VhdlBinding.h"
#include "verific/elaborate/VhdlModule.h"
#include "verific/elaborate/VhdlText.h"
#include "verific/elaborate/VerilogEntityStub.h"
#include "verific/util/KitReporter.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/VhdlTypeDef.h"
#include "verific/vhdl/vhdl_file.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

constexpr const char* kWrapperPrefix = "kovane_wrapper_";

// The object a name denotes a part of (s of s(3), s.f or s(1 downto 0)).
const VhdlIdDef* named_object(const VhdlExpression* name) {
  while (name && (name->KindCode() == VhdlKind::INDEXED_NAME || name->KindCode() == VhdlKind::SELECTED_NAME) &&
         !name->ResolvedId())
    name = name->KindCode() == VhdlKind::INDEXED_NAME ? static_cast<const VhdlIndexedName*>(name)->Prefix()
                                                        : static_cast<const VhdlSelectedName*>(name)->Prefix();
  return name ? name->ResolvedId() : nullptr;
}

// The label of the wrapper's instance: one no generic or port of the entity
// has, as they share the architecture's region.
std::string wrapper_instance_label(const VhdlEntityDecl& entity) {
  std::set<std::string> taken;
  for (const Array<VhdlIdDef*>& ids : {entity.Generics(), entity.Ports()})
    for (const VhdlIdDef* id : ids) taken.insert(Strings::ToLower(id->IdName()));
  std::string label = "u";
  for (unsigned k = 0; taken.count(label); ++k) label = "u" + std::to_string(k);
  return label;
}

// A function of a signal or port standing on either side of a port map, a
// conversion function ("a => to_stdulogic(s)", "to_bit(y) => s"): the engine
// connects the port to the signal as if the function were not there, a wrong
// netlist, so such a map is refused. A type conversion converts no bit, and a
// function of constants is a value the engine computes: both stay.
bool is_conversion_function(const VhdlExpression* side) {
  if (!side || side->KindCode() != VhdlKind::INDEXED_NAME) return false;
  const auto* call = static_cast<const VhdlIndexedName*>(side);
  const VhdlIdDef* id = call->Prefix() ? call->Prefix()->ResolvedId() : nullptr;
  if (!id || id->IdKind() != VhdlIdKind::FUNCTION || call->Arguments().Size() != 1) return false;
  const VhdlIdDef* object = named_object(call->Arguments()[0]);
  return object && (object->IdKind() == VhdlIdKind::SIGNAL || object->IdKind() == VhdlIdKind::PORT);
}

bool refuse_conversion_functions(const VhdlComponentInstantiationStatement& instance) {
  if (!instance.PortMap()) return false;
  for (const VhdlExpression* element : *instance.PortMap()) {
    const VhdlExpression* actual = element;
    const VhdlExpression* formal = nullptr;
    if (element && element->KindCode() == VhdlKind::ASSOCIATION) {
      const auto* association = static_cast<const VhdlAssociation*>(element);
      actual = association->Actual();
      if (association->Choices().Size() == 1) formal = association->Choices()[0];
    }
    if (!is_conversion_function(actual) && !is_conversion_function(formal)) continue;
    MessageHandler::Error("VHDL-9213", element->Linefile(), "a conversion function in a port map");
    return true;
  }
  return false;
}

// An actual that is an expression rather than a name or a literal: an
// operation, an aggregate, a call or a type conversion.
bool is_expression(const VhdlExpression* actual) {
  switch (actual->KindCode()) {
    case VhdlKind::OPERATION:
    case VhdlKind::AGGREGATE: return true;
    case VhdlKind::INDEXED_NAME: {
      const VhdlExpression* prefix = static_cast<const VhdlIndexedName*>(actual)->Prefix();
      const VhdlIdDef* id = prefix ? prefix->ResolvedId() : nullptr;
      return id && (id->IdKind() == VhdlIdKind::FUNCTION || id->IdKind() == VhdlIdKind::TYPE ||
                    id->IdKind() == VhdlIdKind::SUBTYPE);
    }
    default: return false;
  }
}

// The formal of each element of a port map, positional or named; null where
// the formal is not a plain name of the list.
std::vector<const VhdlIdDef*> formals_of(const VhdlExpressionList& map, const VhdlInterfaceList& ports) {
  std::vector<const VhdlIdDef*> ids;
  std::unordered_map<std::string_view, const VhdlIdDef*> by_name;  // the last of each name
  for (const VhdlInterfaceDecl* decl : ports)
    for (const VhdlIdDef* id : *decl->IdList()) {
      ids.push_back(id);
      by_name[id->IdName()] = id;
    }
  std::vector<const VhdlIdDef*> formals;
  for (size_t k = 0; k < map.Size(); ++k) {
    const VhdlIdDef* formal = nullptr;
    if (map[k]->KindCode() != VhdlKind::ASSOCIATION) {
      formal = k < ids.size() ? ids[k] : nullptr;
    } else if (const VhdlExpressionList& choices = static_cast<const VhdlAssociation*>(map[k])->Choices();
               choices.Size() == 1 && choices[0]->KindCode() == VhdlKind::SIMPLE_NAME) {
      auto found = by_name.find(choices[0]->Designator());
      if (found != by_name.end()) formal = found->second;
    }
    formals.push_back(formal);
  }
  return formals;
}

// An expression mapped to a port whose range only its actual gives (an
// unconstrained port): the engine stops on an internal error.
bool refuse_expressions_for_unconstrained_ports(const VhdlComponentInstantiationStatement& instance,
                                                const VHDL_BINDING& binding) {
  const VhdlInterfaceList* ports = binding.component ? binding.component->PortClause()
                                   : binding.choice.entity ? binding.choice.entity->PortClause()
                                                           : nullptr;
  if (!instance.PortMap() || !ports) return false;
  const VhdlExpressionList& map = *instance.PortMap();
  const std::vector<const VhdlIdDef*> formals = formals_of(map, *ports);
  for (size_t k = 0; k < map.Size(); ++k) {
    const VhdlExpression* actual = map[k]->KindCode() == VhdlKind::ASSOCIATION
                                       ? static_cast<const VhdlAssociation*>(map[k])->Actual()
                                       : map[k];
    const VhdlIdDef* formal = formals[k];
    if (!formal || !actual || !formal->IsArrayTyped() || formal->IndexRangeAt(0) || !is_expression(actual)) continue;
    const std::string what = std::string("an expression as the actual of port '") + formal->IdName() +
                             "', whose range only its actual gives,";
    MessageHandler::Error("VHDL-9213", map[k]->Linefile(), what.c_str());
    return true;
  }
  return false;
}

// An enumeration literal among the type's: identifiers in either letter
// case, character literals only as written ('Z' is a value, 'z' is not).
std::vector<std::string>::const_iterator find_literal(const std::vector<std::string>& literals,
                                                     const std::string& literal) {
  if (literal.empty() || literal[0] == '\'') return std::find(literals.begin(), literals.end(), literal);
  return std::find(literals.begin(), literals.end(), Strings::ToLower(literal));
}

// Whether the engine reads an array's characters on its command line as a
// hexadecimal bit string (x"..."), not as themselves.
bool reads_as_hex_string(const std::string& chars) {
  return chars.size() >= 3 && (chars[0] == 'x' || chars[0] == 'X') && chars[1] == '"' && chars.back() == '"';
}

// How the engine takes a generic value on its command line, or false when
// it cannot (the kit's wrapper passes it then).
bool engine_option_value(const VHDL_VALUE& value, const VHDL_SUBTYPE& subtype, std::string& text) {
  switch (value.kind) {
    case VHDL_VALUE::INTEGER: text = std::to_string(value.integer); return true;
    case VHDL_VALUE::ENUM: text = value.literal; return true;
    case VHDL_VALUE::ARRAY: {
      // Strings and vectors of bits: the characters themselves.
      if (!subtype.element || !subtype.element->IsEnum() || subtype.index.size() != 1) return false;
      return value.AsChars(text) && !reads_as_hex_string(text);
    }
    default: return false;
  }
}

bool holds_control_character(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The value an override text gives a generic of the subtype; NONE when the
// text is no literal of its type.
VHDL_VALUE override_value(const std::string& text, const VHDL_SUBTYPE& subtype, const VHDL_DECLARED_VALUES& declared) {
  // A text that is no expression is reported once, by the caller, at the
  // override's place: the reader's own errors would have none.
  MessageHandler::Mute();
  VhdlExpression* expression = vhdl_file::AnalyzeExpressionText(text.c_str(), 3, nullptr);
  MessageHandler::Unmute();
  if (!expression) return {};
  const VHDL_ENV none;
  VHDL_EVALUATOR evaluator(declared, none);
  VHDL_VALUE value = evaluator.Value(expression, &subtype);
  vhdl_file::ReleaseExpression(expression);
  // An integer generic takes a real written without fraction, and nothing
  // else of another kind.
  if (subtype.IsInteger() && value.kind != VHDL_VALUE::INTEGER) return {};
  if (subtype.IsReal() && value.kind == VHDL_VALUE::INTEGER) value = VHDL_VALUE::Real(double(value.integer));
  if (subtype.IsReal() && value.kind != VHDL_VALUE::REAL) return {};
  if (subtype.IsEnum() && (value.kind != VHDL_VALUE::ENUM || value.integer < 0)) return {};
  if (subtype.IsPhysical() && value.kind != VHDL_VALUE::PHYSICAL) return {};
  if (subtype.IsArray() && value.kind != VHDL_VALUE::ARRAY) return {};
  if (subtype.IsRecord() && value.kind != VHDL_VALUE::RECORD) return {};
  // The elements of a vector must be literals of its element type.
  if (subtype.IsArray() && subtype.element && subtype.element->IsEnum()) {
    const std::vector<std::string> literals = subtype.element->Literals();
    value.Unpack();
    for (VHDL_VALUE& element : value.elements) {
      auto found = element.kind == VHDL_VALUE::ENUM ? find_literal(literals, element.literal) : literals.end();
      if (found == literals.end()) return {};
      element.literal = *found;
      element.integer = found - literals.begin();
    }
  }
  return value;
}

// The length a one-dimensional array generic's subtype fixes, or -1 when its
// range is left to the value.
int64_t fixed_length(const VHDL_SUBTYPE& subtype) {
  return subtype.IsArray() && subtype.index.size() == 1 && subtype.index[0].known ? subtype.index[0].Length() : -1;
}

// A value of the Verilog engine (bits, most significant first, or text) as
// a VHDL literal of the generic's type.
std::string from_engine_value(std::string value, const VHDL_SUBTYPE& subtype) {
  const bool bits = !value.empty() && value.find_first_not_of("01xz") == std::string::npos;
  if (!bits) {
    // A text that looks like bits carries a space to tell it apart.
    if (!value.empty() && value.back() == ' ') value.pop_back();
    const bool is_text = subtype.IsArray() || (subtype.IsEnum() && value.find_first_of(" \"") != std::string::npos);
    return is_text ? "\"" + value + "\"" : value;
  }
  if (subtype.IsArray()) {
    const int64_t length = subtype.index.size() == 1 ? subtype.index[0].Length() : 0;
    if (length > 0 && int64_t(value.size()) > length) value = value.substr(value.size() - size_t(length));
    if (length > int64_t(value.size())) value.insert(0, size_t(length) - value.size(), '0');
    for (char& c : value) c = char(std::toupper(static_cast<unsigned char>(c)));
    return "\"" + value + "\"";
  }
  if (value.find_first_of("xz") != std::string::npos) {
    if (subtype.IsEnum() && value.size() == 1) return std::string("'") + char(std::toupper(value[0])) + "'";
    return value;
  }
  // Integers are signed when they fill the engine's 32 bits.
  int64_t number = 0;
  for (char c : value) number = number * 2 + (c == '1');
  if (value.size() == 32 && value[0] == '1') number -= int64_t(1) << 32;
  if (subtype.IsEnum()) {
    const std::vector<std::string> literals = subtype.Literals();
    const bool characters = std::find(literals.begin(), literals.end(), "'1'") != literals.end();
    if (characters) return number ? "'1'" : "'0'";
    return number >= 0 && size_t(number) < literals.size() ? literals[size_t(number)] : std::to_string(number);
  }
  return std::to_string(number);
}

bool in_range(const VHDL_VALUE& value, const VHDL_SUBTYPE& subtype) {
  if (!subtype.range.known) return true;
  if (value.kind == VHDL_VALUE::INTEGER || value.kind == VHDL_VALUE::PHYSICAL || value.kind == VHDL_VALUE::ENUM)
    return value.integer >= subtype.range.Low() && value.integer <= subtype.range.High();
  return true;
}

std::string range_text(const VHDL_SUBTYPE& subtype) {
  return std::to_string(subtype.range.left) + (subtype.range.ascending ? " to " : " downto ") +
         std::to_string(subtype.range.right);
}

// The generic-clause and port-clause texts of an entity, as written.
void header_clauses(const VhdlEntityDecl& entity, std::string& context, std::string& generics, std::string& ports,
                    const std::map<std::string, std::string>& defaults = {}) {
  UNIT_TEXT_CLAUSES clauses;
  if (!EntityHeaderClauses(entity, clauses, defaults)) return;
  context = clauses.context;
  generics = clauses.generics;
  ports = clauses.ports;
}

}  // namespace

struct VHDL_SIDE::IMPL {
  struct TOP_STATE {
    VHDL_CHOICE choice;
    VHDL_ENV env;
    bool env_is_defaults = false;  // no generic given a value
    std::string unit_name;   // the unit the engine synthesises
    std::string library;
  };

  std::function<bool(const std::string&)> is_verilog_module;
  std::vector<VHDL_SYNTH_JOB> jobs;
  std::vector<TOP_STATE> tops;
  std::vector<VHDL_SOURCE_FILE> wrappers;
  // Units the engine reads, in the order gathered.
  std::vector<const VhdlDesignUnit*> units;
  std::unordered_set<const VhdlDesignUnit*> unit_set;
  std::set<std::pair<const VhdlEntityDecl*, const VhdlArchitectureBody*>> walked;
  // The first entity or Verilog module elaborated of each name (lower
  // case). The engine names its modules after entities alone: later
  // libraries' units of that name get names of their own in its text, by
  // (library, name) and by unit.
  std::map<std::string, std::pair<const void*, std::string>> entity_names;  // and "library.name"
  VHDL_ENGINE_UNIT_NAMES renamed;
  std::map<const void*, std::string> engine_names;
  // Names an engine name given to a twin must not take: the engine names
  // given, and the units of any library whose name holds the mark they all
  // hold (gathered at the first twin).
  std::unordered_set<std::string> names_taken;
  bool units_marked_gathered = false;
  std::vector<VHDL_VERILOG_MODULE> verilog_modules;
  // Entities the engine needs for Verilog modules: (VHDL library, module).
  std::vector<std::pair<std::string, VHDL_VERILOG_MODULE>> verilog_entities;
  VHDL_DECLARED_VALUES declared;
  bool packages_gathered = false;

  static bool IsVerilog(const void* self, const std::string& name) {
    const IMPL* impl = static_cast<const IMPL*>(self);
    return impl->is_verilog_module && impl->is_verilog_module(name);
  }

  void AddUnit(const VhdlDesignUnit* unit);
  bool AddVerilogModule(const VHDL_BINDING& binding, const VhdlComponentInstantiationStatement& instance);
  void GatherPackages();
  bool Walk(const VHDL_CHOICE& choice, const VhdlComponentInstantiationStatement* instance);
  bool KeepNameTwinApart(const void* unit, const std::string& library, const std::string& unit_name,
                         const VhdlComponentInstantiationStatement* instance);
  std::string EngineUnitName(const void* unit, const std::string& unit_name) const;
  void GatherMarkedUnitNames();
  // region is left as it came.
  bool WalkStatements(const VhdlStatementList& statements, VHDL_REGION& region);
  bool TakeOverrides(const VHDL_TOP& top, TOP_STATE& state, VHDL_SYNTH_JOB& job);
  std::string Wrapper(const TOP_STATE& state, const std::vector<std::pair<const VhdlIdDef*, std::string>>& passed,
                      const std::string& name);
};

void VHDL_SIDE::IMPL::AddUnit(const VhdlDesignUnit* unit) {
  if (!unit || IsStandardLibrary(UnitLibrary(unit)) || !unit_set.insert(unit).second) return;
  units.push_back(unit);
  switch (unit->KindCode()) {
    case VhdlKind::ENTITY_DECL: declared.AddDeclarations(static_cast<const VhdlEntityDecl*>(unit)->Declarations()); break;
    case VhdlKind::ARCHITECTURE_BODY:
      declared.AddDeclarations(static_cast<const VhdlArchitectureBody*>(unit)->Declarations());
      break;
    case VhdlKind::PACKAGE_DECL: declared.AddDeclarations(static_cast<const VhdlPackageDecl*>(unit)->Declarations()); break;
    case VhdlKind::PACKAGE_BODY: declared.AddDeclarations(static_cast<const VhdlPackageBody*>(unit)->Declarations()); break;
    default: break;
  }
}

// A Verilog module named by an entity instantiation is known to the engine
// by its entity's library and name: the library named, else the module's.
bool VHDL_SIDE::IMPL::AddVerilogModule(const VHDL_BINDING& binding, const VhdlComponentInstantiationStatement& instance) {
  const VeriModule* found = veri_file::LookupModule(
      binding.verilog.c_str(), binding.verilog_library.empty() ? nullptr : binding.verilog_library.c_str());
  const std::string library = binding.entity_library.empty() ? binding.verilog_library : binding.entity_library;
  if (found && !KeepNameTwinApart(found, library, binding.verilog, &instance)) return false;
  const VHDL_VERILOG_MODULE module{binding.verilog, binding.verilog_library,
                                   Strings::ToLower(EngineUnitName(found, binding.verilog))};
  if (std::find(verilog_modules.begin(), verilog_modules.end(), module) == verilog_modules.end())
    verilog_modules.push_back(module);
  if (binding.entity_library.empty()) return true;
  const std::pair<std::string, VHDL_VERILOG_MODULE> entity{binding.entity_library, module};
  if (std::find(verilog_entities.begin(), verilog_entities.end(), entity) == verilog_entities.end())
    verilog_entities.push_back(entity);
  return true;
}

// Packages and contexts of every user library: the engine analyses only
// those the design uses, and a package reached by a selected name is found
// as well as one a use clause names.
void VHDL_SIDE::IMPL::GatherPackages() {
  if (packages_gathered) return;
  packages_gathered = true;
  for (const auto& entry : vhdl_file::LibraryTable()) {
    if (!entry.value || IsStandardLibrary(entry.value->Name())) continue;
    for (const auto& unit : entry.value->PrimaryUnitTable()) {
      const VhdlPrimaryUnit* primary = unit.value;
      if (!primary || (primary->KindCode() != VhdlKind::PACKAGE_DECL && primary->KindCode() != VhdlKind::CONTEXT_DECL &&
                       primary->KindCode() != VhdlKind::PACKAGE_INSTANTIATION))
        continue;
      AddUnit(primary);
      for (const auto& secondary : primary->SecondaryUnitTable()) AddUnit(secondary.value);
    }
  }
  // Constants of the standard packages (integer'high and the like come from
  // the types; a few designs use their constants).
  for (const char* library : {"std", "ieee"}) {
    VhdlLibrary* lib = vhdl_file::LookupLibrary(library);
    if (!lib) continue;
    for (const auto& unit : lib->PrimaryUnitTable())
      if (unit.value && unit.value->KindCode() == VhdlKind::PACKAGE_DECL)
        declared.AddDeclarations(static_cast<const VhdlPackageDecl*>(unit.value)->Declarations());
  }
}

bool VHDL_SIDE::IMPL::WalkStatements(const VhdlStatementList& statements, VHDL_REGION& region) {
  bool ok = true;
  for (const VhdlStatement* statement : statements) {
    switch (statement->KindCode()) {
      case VhdlKind::COMPONENT_INSTANTIATION: {
        const auto& instance = *static_cast<const VhdlComponentInstantiationStatement*>(statement);
        VHDL_BINDING binding;
        if (refuse_conversion_functions(instance) || !BindInstance(instance, region, &IsVerilog, this, binding)) {
          ok = false;
          break;
        }
        if (refuse_expressions_for_unconstrained_ports(instance, binding)) {
          ok = false;
          break;
        }
        if (binding.kind == VHDL_BINDING::ENTITY) ok &= Walk(binding.choice, &instance);
        else if (binding.kind == VHDL_BINDING::VERILOG)
          ok &= AddVerilogModule(binding, instance);
        break;
      }
      case VhdlKind::BLOCK_STATEMENT: {
        const auto* block = static_cast<const VhdlBlockStatement*>(statement);
        VHDL_REGION::SCOPE scope(region, statement);
        region.Enter(block->Declarations());
        declared.AddDeclarations(block->Declarations());
        ok &= WalkStatements(block->Statements(), region);
        break;
      }
      case VhdlKind::GENERATE_STATEMENT: {
        const auto* generate = static_cast<const VhdlGenerateStatement*>(statement);
        for (const VhdlGenerateBody* body : generate->Bodies()) {
          VHDL_REGION::SCOPE scope(region, statement);
          region.Enter(body->Declarations());
          declared.AddDeclarations(body->Declarations());
          ok &= WalkStatements(body->Statements(), region);
        }
        break;
      }
      default: break;
    }
  }
  return ok;
}

namespace {

// Whether an instance names its entity as "entity LIBRARY.NAME", which the
// engine's text can name otherwise.
bool names_entity_with_library(const VhdlComponentInstantiationStatement& instance) {
  const VhdlExpression* name = instance.InstantiatedUnitName();
  return instance.InstantiatedUnitKind() == VT_ENTITY && name && name->KindCode() == VhdlKind::SELECTED_NAME &&
         static_cast<const VhdlSelectedName*>(name)->Prefix() &&
         static_cast<const VhdlSelectedName*>(name)->Prefix()->KindCode() == VhdlKind::SIMPLE_NAME;
}

}  // namespace

// The engine writes one module for each entity name, whatever its library:
// an entity (or a Verilog module's) of the name of one elaborated before
// gets a name of its own in the engine's text, which no unit of any library
// has. An instance reaching it other than by an entity instantiation naming
// its library (a component, a configuration) is refused: the engine would
// bind that by name.
bool VHDL_SIDE::IMPL::KeepNameTwinApart(const void* unit, const std::string& unit_library, const std::string& unit_name,
                                        const VhdlComponentInstantiationStatement* instance) {
  const std::string name = Strings::ToLower(unit_name);
  const std::string shown = unit_library.empty() ? unit_name : unit_library + "." + unit_name;
  const auto [first, added] = entity_names.try_emplace(name, unit, shown);
  if (added || first->second.first == unit) return true;
  const std::string library = Strings::ToLower(unit_library);
  if (instance && !names_entity_with_library(*instance)) {
    MessageHandler::Error("VHDL-9221", instance->Linefile(), shown.c_str(), first->second.second.c_str(), shown.c_str());
    return false;
  }
  if (engine_names.count(unit)) return true;
  GatherMarkedUnitNames();
  auto taken = [&](const std::string& candidate) { return entity_names.count(candidate) || names_taken.count(candidate); };
  const std::string base = name + VHDL_SIDE::kEngineTwinMark + library;
  std::string engine = base;
  for (unsigned k = 2; taken(engine); ++k) engine = base + "_" + std::to_string(k);
  engine_names[unit] = engine;
  names_taken.insert(engine);
  renamed[{library, name}] = engine;
  return true;
}

// Once per run: a scan of every library for each twin made the walk over
// many libraries quadratic.
void VHDL_SIDE::IMPL::GatherMarkedUnitNames() {
  if (units_marked_gathered) return;
  units_marked_gathered = true;
  for (const auto& entry : vhdl_file::LibraryTable()) {
    if (!entry.value) continue;
    for (const auto& unit : entry.value->PrimaryUnitTable()) {
      const std::string unit_name = Strings::ToLower(unit.key);
      if (unit_name.find(VHDL_SIDE::kEngineTwinMark) != std::string::npos) names_taken.insert(unit_name);
    }
  }
}

std::string VHDL_SIDE::IMPL::EngineUnitName(const void* unit, const std::string& unit_name) const {
  auto found = engine_names.find(unit);
  return found != engine_names.end() ? found->second : unit_name;
}

bool VHDL_SIDE::IMPL::Walk(const VHDL_CHOICE& choice, const VhdlComponentInstantiationStatement* instance) {
  if (!KeepNameTwinApart(choice.entity, UnitLibrary(choice.entity), choice.entity->UnitName(), instance)) return false;
  if (!walked.insert({choice.entity, choice.architecture}).second) return true;
  AddUnit(choice.entity);
  AddUnit(choice.architecture);
  AddUnit(choice.configuration_unit);
  VHDL_REGION region;
  region.unit = choice.architecture;
  region.configuration = choice.configuration;
  region.Enter(choice.architecture->Declarations());
  return WalkStatements(choice.architecture->Statements(), region);
}

std::string VHDL_SIDE::IMPL::Wrapper(const TOP_STATE& state,
                                     const std::vector<std::pair<const VhdlIdDef*, std::string>>& passed,
                                     const std::string& name) {
  // The wrapper's own generics default to the values passed, for ports
  // that depend on them and for generics declared without a default.
  std::map<std::string, std::string> defaults;
  for (const auto& [id, literal] : passed) defaults[id->IdName()] = literal;
  std::string context, generics, ports;
  header_clauses(*state.choice.entity, context, generics, ports, defaults);
  std::string text = context + "\nentity " + name + " is\n";
  if (!generics.empty()) text += "  " + generics + "\n";
  if (!ports.empty()) text += "  " + ports + "\n";
  // The wrapper is read into the top's own library: "work" names it. The
  // engine cannot synthesise an instance of a configuration: the wrapper
  // names the architecture the configuration chose.
  text += "end entity;\narchitecture kovane of " + name + " is\nbegin\n  " +
          wrapper_instance_label(*state.choice.entity) + " : ";
  text += "entity work." + EngineUnitName(state.choice.entity, state.choice.entity->UnitName()) + "(" +
          state.choice.architecture->UnitName() + ")";
  const Array<VhdlIdDef*> generic_ids = state.choice.entity->Generics();
  if (!generic_ids.Empty()) {
    text += " generic map (";
    for (unsigned k = 0; k < generic_ids.Size(); ++k) {
      std::string actual = generic_ids[k]->IdName();
      for (const auto& [id, literal] : passed)
        if (id == generic_ids[k]) actual = literal;
      text += (k ? ", " : "") + std::string(generic_ids[k]->IdName()) + " => " + actual;
    }
    text += ")";
  }
  const Array<VhdlIdDef*> port_ids = state.choice.entity->Ports();
  if (!port_ids.Empty()) {
    text += " port map (";
    for (unsigned k = 0; k < port_ids.Size(); ++k)
      text += (k ? ", " : "") + std::string(port_ids[k]->IdName()) + " => " + port_ids[k]->IdName();
    text += ")";
  }
  return text + ";\nend architecture;\n";
}

bool VHDL_SIDE::IMPL::TakeOverrides(const VHDL_TOP& top, TOP_STATE& state, VHDL_SYNTH_JOB& job) {
  VhdlEntityDecl* entity = state.choice.entity;
  const Array<VhdlIdDef*> generics = entity->Generics();
  VHDL_ENV given;
  std::vector<std::pair<const VhdlIdDef*, std::string>> passed;  // through the wrapper
  const linefile_type at = top.location ? top.location : top.unit->Linefile();
  bool ok = true;
  for (const auto& [key, literal] : top.overrides) {
    std::string name = Strings::ToLower(key);
    // "$root.top.name" names a generic of that top.
    if (name.rfind("$root.", 0) == 0) {
      const size_t dot = name.find('.', 6);
      if (dot == std::string::npos || name.substr(6, dot - 6) != Strings::ToLower(top.unit->UnitName())) continue;
      name = name.substr(dot + 1);
    }
    const VhdlIdDef* generic = nullptr;
    for (const VhdlIdDef* id : generics)
      if (name == id->IdName()) generic = id;
    if (!generic) {
      MessageHandler::Error("VHDL-9210", at, key.c_str(), top.unit->UnitName());
      ok = false;
      continue;
    }
    VHDL_EVALUATOR evaluator(declared, given);
    const VHDL_SUBTYPE subtype = evaluator.SubtypeOf(generic);
    const std::string given_text = top.engine_values ? from_engine_value(literal, subtype) : literal;
    const std::string shown = PrintableName(given_text);
    if (holds_control_character(given_text)) {
      MessageHandler::Error("VHDL-9218", at, shown.c_str(), generic->IdName());
      ok = false;
      continue;
    }
    const VHDL_VALUE value = override_value(given_text, subtype, declared);
    if (!value.Known()) {
      MessageHandler::Error("VHDL-9212", at, shown.c_str(), generic->IdName(), subtype.MarkName().c_str());
      ok = false;
      continue;
    }
    if (const int64_t length = fixed_length(subtype); length >= 0 && int64_t(value.Size()) != length) {
      MessageHandler::Error("VHDL-9219", at, shown.c_str(), generic->IdName(),
                            std::to_string(value.Size()).c_str(), std::to_string(length).c_str());
      ok = false;
      continue;
    }
    if (!in_range(value, subtype)) {
      MessageHandler::Error("VHDL-9211", at, shown.c_str(), generic->IdName(), range_text(subtype).c_str());
      ok = false;
      continue;
    }
    given.Insert(generic, value, true);
    std::string option;
    if (engine_option_value(value, subtype, option)) job.generics.emplace_back(generic->IdName(), option);
    else passed.emplace_back(generic, VhdlValueText(value));
  }
  if (!ok) return false;
  state.env = EntityGenerics(entity->GenericClause(), declared, given);
  state.env_is_defaults = given.Empty();
  if (!passed.empty()) {
    if (state.choice.configuration && !state.choice.configuration->Items().Empty()) {
      MessageHandler::Error("VHDL-9213", top.unit->Linefile(),
                            "a real, time, array or record generic override of a configuration that binds instances");
      return false;
    }
    const std::string name = kWrapperPrefix + std::to_string(jobs.size());
    wrappers.push_back({state.library, name + ".vhd", Wrapper(state, passed, name)});
    job.unit = name;
    job.architecture.clear();
    job.wrapper = true;
  }
  return true;
}

std::string VhdlTopName(const VhdlPrimaryUnit* unit) { return unit && unit->UnitName() ? unit->UnitName() : ""; }

bool VhdlTopHasGeneric(const VhdlPrimaryUnit* unit, const std::string& name) {
  const VhdlEntityDecl* entity = nullptr;
  if (unit && unit->KindCode() == VhdlKind::ENTITY_DECL) entity = static_cast<const VhdlEntityDecl*>(unit);
  if (unit && unit->KindCode() == VhdlKind::CONFIGURATION_DECL) {
    const VhdlExpression* entity_name = static_cast<const VhdlConfigurationDecl*>(unit)->EntityName();
    entity = entity_name ? FindEntity(entity_name->Designator(), UnitLibrary(unit)) : nullptr;
  }
  if (!entity) return false;
  for (const VhdlIdDef* generic : entity->Generics())
    if (Strings::ToLower(generic->IdName()) == Strings::ToLower(name)) return true;
  return false;
}

VHDL_VALUE VhdlOverrideValue(const VhdlIdDef& generic, const std::string& literal, bool engine_values,
                             const VHDL_DECLARED_VALUES& declared) {
  const VHDL_ENV none;
  VHDL_EVALUATOR evaluator(declared, none);
  const VHDL_SUBTYPE subtype = evaluator.SubtypeOf(&generic);
  const VHDL_VALUE value = override_value(engine_values ? from_engine_value(literal, subtype) : literal, subtype, declared);
  return in_range(value, subtype) ? value : VHDL_VALUE{};
}

VHDL_SIDE::VHDL_SIDE(std::function<bool(const std::string&)> is_verilog_module) : m(std::make_unique<IMPL>()) {
  m->is_verilog_module = std::move(is_verilog_module);
}

VHDL_SIDE::~VHDL_SIDE() = default;

bool VHDL_SIDE::AddTop(const VHDL_TOP& top) {
  if (!top.unit) return false;
  m->GatherPackages();
  IMPL::TOP_STATE state;
  state.library = UnitLibrary(top.unit);
  VHDL_SYNTH_JOB job;
  job.library = state.library;
  job.unit = top.unit->UnitName();
  job.location = top.location ? top.location : top.unit->Linefile();
  switch (top.unit->KindCode()) {
    case VhdlKind::ENTITY_DECL:
      if (!ChooseArchitecture(static_cast<VhdlEntityDecl*>(top.unit), top.architecture.c_str(), top.unit->Linefile(),
                              state.choice))
        return false;
      job.architecture = state.choice.architecture->UnitName();
      break;
    case VhdlKind::CONFIGURATION_DECL:
      if (!ChooseConfiguration(static_cast<const VhdlConfigurationDecl*>(top.unit), state.choice)) return false;
      break;
    default: MessageHandler::Error("VHDL-1057", top.unit->Linefile(), top.unit->UnitName()); return false;
  }
  if (!m->Walk(state.choice, nullptr)) return false;
  if (top.unit->KindCode() == VhdlKind::ENTITY_DECL) job.unit = m->EngineUnitName(state.choice.entity, job.unit);
  if (!m->TakeOverrides(top, state, job)) return false;
  state.unit_name = job.unit;
  m->tops.push_back(std::move(state));
  m->jobs.push_back(std::move(job));
  return true;
}

const std::vector<VHDL_SYNTH_JOB>& VHDL_SIDE::Jobs() const { return m->jobs; }

bool VHDL_SIDE::NeedsVhdl2008() const { return EngineNeedsVhdl2008(m->units); }

const std::vector<VHDL_VERILOG_MODULE>& VHDL_SIDE::VerilogModules() const { return m->verilog_modules; }

const VHDL_ENGINE_UNIT_NAMES& VHDL_SIDE::RenamedEntities() const { return m->renamed; }

bool VHDL_SIDE::SourceFiles(std::vector<VHDL_SOURCE_FILE>& files) const {
  for (const auto& [library, module] : m->verilog_entities) {
    const VeriModule* found =
        veri_file::LookupModule(module.name.c_str(), module.library.empty() ? nullptr : module.library.c_str());
    if (!found) continue;
    const std::string name = "kovane_verilog_" + std::to_string(files.size()) + ".vhd";
    files.push_back({library, name, VerilogEntityStub(*found, module.engine_name)});
  }
  if (!EngineSourceFiles(m->units, m->renamed, files)) return false;
  files.insert(files.end(), m->wrappers.begin(), m->wrappers.end());
  return true;
}

void VHDL_SIDE::Resolve(size_t job, const std::string& top_module, const ENGINE_MODULE_VIEWS& modules,
                        std::unordered_map<std::string, std::unique_ptr<FOREIGN_MODULE>>& out) {
  if (job >= m->tops.size()) return;
  IMPL::TOP_STATE& top = m->tops[job];
  VHDL_RESOLVER resolver(m->declared, modules, out, &IMPL::IsVerilog, m.get(), m->engine_names);
  // Each job is resolved once: its module takes the values over.
  resolver.Module(top_module, top.choice, std::move(top.env), top.env_is_defaults);
}

}  // namespace Verific
