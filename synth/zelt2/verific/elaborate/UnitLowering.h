// What the kit does to a unit's tokens before the engine sees them, and what
// it learns from them on the way.
//
// Rewrites: the engine's names of units (two libraries may each hold a unit
// of one name), $readmem data files (the engine reads the kit's private
// copies, never user files), state registers marked for the engine's
// state-machine pass, and SystemVerilog that the engine refuses rewritten into
// forms it accepts (imports, end labels, unique/priority if, ...). A construct
// that cannot be handed over is a kit error naming it.
//
// Facts: the processes (always and initial blocks) by source lines, memory
// writes by blocking assignment, $readmem calls whose file the kit must
// resolve per instance, enumeration types and declarations the kit keeps as
// type ranges.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/TypeWidths.h"
#include "verific/elaborate/UnitTokens.h"

namespace Verific {

class VeriIdDef;
class VeriModule;

struct ENUM_FACT {
  std::string name;  // the type's name, or the variable's for an anonymous enum
  unsigned width = 0;
  std::vector<std::pair<std::string, std::string>> literals;  // name, value text ("2'b01")
  // Each literal's value as written (it may name parameters and earlier
  // literals); empty where it is the one before plus one.
  std::vector<std::string> expressions;
  // The base type's packed dimensions as written where they name parameters
  // ("[W-1:0]"); `width` is then 32 until an instance's values give it.
  std::string packed;
  // The package that declares the type, where another unit uses it: its
  // literals are named package::literal there.
  std::string package;
};

// The enumeration's width with these parameter values.
unsigned EnumFactWidth(const ENUM_FACT& fact, const PARAMETER_VALUES* parameters);

// The literals' values (as in ENUM_FACT::literals) with these parameter
// values; a value that is not constant counts on from the one before.
std::vector<std::pair<std::string, std::string>> EnumLiteralValues(const ENUM_FACT& fact,
                                                                   const PARAMETER_VALUES* parameters);

// A declared data object of a unit: a net, variable or port, with its
// dimensions as written.
struct DECLARATION_FACT {
  std::string name;
  std::string type_name;  // a typedef or enum type, or empty
  std::string packed;     // "[7:0][3:0]" as written, or empty
  std::string unpacked;   // "[0:15]" as written, or empty
  linefile_type linefile = 0;
};

// A counted loop of an initial block that fills a memory word by word,
// "for (variable = first; condition; variable = step) memory[variable] = value;",
// with a 32-bit signed variable: the expressions' text, which name only the
// variable, the unit's constants and literals. The engine takes minutes over
// such a loop of many words; the kit runs it per instance instead.
struct INIT_LOOP {
  std::string variable, first, condition, step, value;
};

// Initial contents the kit gives a memory itself, per instance: a $readmem
// of a file the instance's parameters name, or a counted initial loop. The
// engine is given a marker in its place (EngineMarkerDirective, numbered by
// the fact's place in UNIT_FACTS::readmems), whose initialisation cells say
// whether the instance runs it, which memory it fills and when.
struct READMEM_FACT {
  std::string memory;       // the memory's name
  std::string file;         // the file argument's text (an expression), evaluated per instance
  std::string finish;       // a $readmem's end address as written, or empty
  bool finish_known = true;  // false: an end address the kit cannot evaluate
  bool hex = true;
  linefile_type linefile = 0;
  INIT_LOOP loop;           // no variable: a $readmem call
  // The unit's localparams the loop or the end address names, with their
  // values as written, each after the ones its value names.
  std::vector<std::pair<std::string, std::string>> constants;
};

struct UNIT_FACTS {
  // Processes: the line-files of their first and last tokens (one file).
  std::vector<std::pair<linefile_type, linefile_type>> processes;
  // (memory name, line-file) of writes by blocking assignment.
  std::set<std::pair<std::string, linefile_type>> blocking_writes;
  std::vector<READMEM_FACT> readmems;
  std::vector<ENUM_FACT> enums;
  std::unordered_map<std::string, DECLARATION_FACT> declarations;
  // Variables declared with an enumeration type: variable -> enum fact index.
  std::unordered_map<std::string, size_t> enum_variables;

  // The process that holds a line, as a text naming it; empty outside any.
  std::string ProcessAt(linefile_type linefile) const;
};

// A declared object's data type.
struct OBJECT_TYPE {
  ELAB_TOKENS type;      // the data type with its packed dimensions
  ELAB_TOKENS unpacked;  // the unpacked dimensions after the name
  // The whole object's type: its unpacked dimensions written as the outer
  // packed ones ([n] as [0:n-1]), then the type's own.
  ELAB_TOKENS full;
  bool flat_all = false;  // flattened with its unpacked dimensions
};

// The names a package declares, for units that import them.
struct PACKAGE_SCOPE {
  std::unordered_set<std::string> names;
  std::unordered_set<std::string> types;  // typedef names among them
  TYPEDEFS typedefs;  // their definitions, the package's own names written package::name
  // Objects the package's lowering flattened into vectors, their types
  // written as the typedefs are.
  std::unordered_map<std::string, OBJECT_TYPE> flat;
  // Parameters and enumeration literals: their values as text, for other
  // packages (the engine resolves no package's names inside a package).
  std::unordered_map<std::string, std::string> constants;
  // Functions and tasks: their arguments in order, with default values.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> subroutines;
  // Names the package exports from the packages it imports: the package
  // that declares each.
  std::unordered_map<std::string, std::string> exported;
  // Enumeration typedefs: their literals and values.
  std::unordered_map<std::string, ENUM_FACT> enums;
  // Functions as written (function .. endfunction), for the kit to call
  // where the engine cannot.
  std::unordered_map<std::string, ELAB_TOKENS> functions;
};

// An interface's data objects the engine cannot hold (structs, unpacked
// arrays) become vectors; the units that reach them through an interface
// port or instance select them as the interface's own code does.
struct INTERFACE_SCOPE {
  // Flattened members, their types in terms the users can read (the
  // interface's own constants and types written out).
  std::unordered_map<std::string, OBJECT_TYPE> flat;
  // Members that must be flattened but whose shape depends on a parameter
  // the instance may override: member -> that parameter.
  std::unordered_map<std::string, std::string> refused;
  std::unordered_set<std::string> modports;
};

struct UNIT_PORTS {
  std::vector<std::string> names;  // in order
  // Whether one is an interface port: the engine connects such a unit's
  // ports by position wrongly.
  bool interfaces = false;
};

// A unit's overridable parameter as declared: its data type as text
// (empty: none written; a type parameter has none).
struct PARAMETER_DECLARATION {
  std::string name, type;
};

// What lowering needs from the elaboration around it.
struct LOWERING_CONTEXT {
  unsigned dialect = 0;
  // The engine's names of the units this unit instantiates or imports, where
  // they differ from the names written.
  const std::unordered_map<std::string, std::string>* renames = nullptr;
  // The engine name of this unit.
  std::string engine_name;
  // Names of the interfaces the design holds: their instances are no
  // instances the netlist keeps (the engine turns them into wires).
  const std::unordered_set<std::string>* interfaces = nullptr;
  // Mark state-register candidates for the engine's state-machine pass.
  bool mark_state_registers = false;
  // A literal $readmem file name (without quotes) of the call at linefile
  // (hex: $readmemh) to the name of the kit's private copy for the engine;
  // empty when the file cannot be read (the reader has reported why).
  std::function<std::string(const std::string& name, linefile_type linefile, bool hex)> data_file;
  // The name of a placeholder data file for $readmem calls whose file only
  // the instance's parameters give.
  std::string placeholder_data_file;
  // The engine names the parameters whose values are signed: the kit can
  // run a memory's initial loops itself.
  bool runs_initial_loops = false;
  // The number of the unit's first marker (READMEM_FACT) in this lowering:
  // the facts of the unit's earlier variants come before.
  size_t first_marker = 0;
  // Names declared by packages, by package name: filled as packages are
  // lowered, which come before their users.
  std::unordered_map<std::string, PACKAGE_SCOPE>* packages = nullptr;
  // The interfaces' flattened members, by the interface's engine name:
  // filled as interfaces are lowered, which come before their users.
  std::unordered_map<std::string, INTERFACE_SCOPE>* interfaces_lowered = nullptr;
  // Imports written in the compilation unit before the unit: (package, name
  // or "*").
  std::vector<std::pair<std::string, std::string>> unit_scope_imports;
  // Types declared in the compilation unit (typedefs outside every unit).
  const std::unordered_set<std::string>* unit_scope_types = nullptr;
  // Their definitions, imported names written package::name.
  const TYPEDEFS* unit_scope_typedefs = nullptr;
  // Parameters declared in the compilation unit: their values as written.
  const std::unordered_map<std::string, std::string>* unit_scope_constants = nullptr;
  // Type parameters (the engine has none): each variant of a unit with type
  // parameters is a module of its own. This variant's types, by parameter
  // name, as the instance wrote them (in the instance's scope, its own
  // values written kovane_tp_N: value parameters the variant adds, N below
  // type_placeholders); a type parameter not given keeps its default.
  const std::vector<std::pair<std::string, std::string>>* type_arguments = nullptr;
  unsigned type_placeholders = 0;
  // A unit instantiated by the name written: its overridable parameters in
  // order, each with whether it is a type parameter; null for a unit
  // without type parameters.
  std::function<const std::vector<std::pair<std::string, bool>>*(const std::string& written)> parameters_of;
  // Whether any file defines a unit of the name written (Verilog or VHDL).
  std::function<bool(const std::string& written)> unit_known;
  // The ports of a unit instantiated by the name written (null: no such
  // unit or no port list).
  std::function<const UNIT_PORTS*(const std::string& written)> ports_of;
  // The overridable parameters of a unit instantiated by the name written,
  // in order; null: no such unit.
  std::function<const std::vector<PARAMETER_DECLARATION>*(const std::string& written)> parameter_types_of;
  // The engine's name of the variant of that unit with these types (the
  // elaboration lowers it).
  std::function<std::string(const std::string& written, const std::vector<std::pair<std::string, std::string>>& types,
                            unsigned placeholders)>
      type_variant;
};

// The prefix of the value parameters a variant adds for the values its
// instance's types use.
inline constexpr const char* kTypePlaceholder = "kovane_tp_";
// The attribute of memories a $readmem fills from a file its instance names.
inline constexpr const char* kPlaceholderMemory = "kovane_readmem";
// The module attribute where the engine's plugin names the parameters whose
// values are signed.
inline constexpr const char* kSignedParametersAttribute = "kovane_signed_parameters";

// The module attribute where the kit names, for the engine's plugin, the
// unit's interface ports declared with a modport: the engine connects every
// member of the interface to an instance of the unit, which has ports for
// the modport's members only.
inline constexpr const char* kModportPortsAttribute = "kovane_modport_ports";

// Whether the port is an interface port declared with a modport.
bool NamesModport(const VeriIdDef& port);

// The attribute line naming the unit's ports that name a modport (plain
// names only), empty when there is none.
std::string ModportPortsLine(const VeriModule& unit);

// Lowers one unit's tokens in place and fills its facts; false when the unit
// holds something the engine cannot be given (reported as kit errors).
bool LowerUnit(const VeriModule& unit, ELAB_TOKENS& tokens, const LOWERING_CONTEXT& context, UNIT_FACTS& facts);

// A typedef of the compilation unit before `unit`, lowered in place for the
// engine (imports resolved as the unit's context gives them); its definition
// goes to `typedefs` for the units after it.
void LowerUnitScopeTypedef(const VeriModule& unit, ELAB_TOKENS& tokens, const LOWERING_CONTEXT& context,
                           TYPEDEFS& typedefs);

}  // namespace Verific
