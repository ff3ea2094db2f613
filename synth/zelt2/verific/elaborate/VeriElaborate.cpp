#include "verific/elaborate/VeriElaborate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "verific/containers/Set.h"
#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/EngineFlow.h"
#include "verific/elaborate/EngineMessages.h"
#include "verific/elaborate/EngineProcess.h"
#include "verific/elaborate/MixedBinding.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/elaborate/OverrideValues.h"
#include "verific/elaborate/OverrideWidths.h"
#include "verific/elaborate/PackageItems.h"
#include "verific/elaborate/UnusedPackageItems.h"
#include "verific/elaborate/ReadmemData.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/UnitLowering.h"
#include "verific/elaborate/VhdlUnits.h"
#include "verific/util/DataFileHooks.h"
#include "verific/util/KitReporter.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

constexpr const char* kPlaceholderFile = "placeholder.dat";

CaseInsensitiveStringSet& readmem_files() {
  static CaseInsensitiveStringSet files;
  return files;
}
std::deque<std::string>& readmem_storage() {
  static std::deque<std::string> storage;
  return storage;
}

// The engine with its private directory, loading until it gets its script.
struct ENGINE_LOADING {
  VERILOG_ENGINE engine;
  std::unique_ptr<ENGINE_DIRECTORY> directory;
  std::unique_ptr<ENGINE_START> start;  // ended before its directory goes
};

std::unique_ptr<ENGINE_LOADING>& engine_ahead() {
  static std::unique_ptr<ENGINE_LOADING> ahead;
  return ahead;
}

std::unique_ptr<ENGINE_LOADING> start_engine(const VERILOG_ENGINE& engine, bool keep) {
  auto loading = std::make_unique<ENGINE_LOADING>();
  loading->engine = engine;
  loading->directory = std::make_unique<ENGINE_DIRECTORY>(keep);
  if (loading->directory->Made())
    loading->start = std::make_unique<ENGINE_START>(VerilogEngineCommand(engine, "-"), loading->directory->Path());
  return loading;
}

// The engine started ahead when it is the one asked for, else a new one. The
// engine loads while the units are gathered and lowered (its start takes
// about as long) and reads its script once it is written.
std::unique_ptr<ENGINE_LOADING> take_engine(bool keep) {
  const VERILOG_ENGINE engine = VerilogEngine();
  std::unique_ptr<ENGINE_LOADING> taken = std::move(engine_ahead());
  if (!taken || !taken->start || !(taken->engine == engine)) return start_engine(engine, keep);
  if (keep) taken->directory->Keep();
  return taken;
}

class VERI_ELABORATION {
 public:
  VERI_ELABORATION(const StringMap<const char*>* overrides, UNIT_TOKEN_CACHE* tokens) : m_overrides(overrides) {
    if (tokens) m_design.unit_tokens = std::move(*tokens);
  }
  Array<Netlist*>* Run(const std::vector<VeriModule*>& tops);

 private:
  // Units.
  ENGINE_UNIT* Add(VeriModule* module);
  bool Reference(ENGINE_UNIT& from, const std::string& name, std::deque<ENGINE_UNIT*>& queue);
  bool ScopesKnown(ENGINE_UNIT& unit, const ELAB_TOKENS& tokens, std::deque<ENGINE_UNIT*>& queue);
  bool CollectInterfaceNames(const VeriModule& module);
  const ELAB_TOKENS& GatherTokens(const ENGINE_UNIT& unit);
  const ELAB_TOKENS& TokensOf(const ENGINE_UNIT& unit) const;
  static bool RefuseNamesOutsideAscii(const ELAB_TOKENS& tokens);
  bool Gather(const std::vector<VeriModule*>& tops);
  void OrderUnits();
  // Overrides.
  bool TakeOverrides();
  bool AddOverride(const std::string& key, const char* value);
  bool AddOverrideTo(ENGINE_TOP& top, const std::string& name, const char* value);
  CONST_VALUE OverrideValue(const VeriModule& top, const VeriIdDef& parameter, const std::string& text);
  bool WithinWidths(const ENGINE_TOP& top);
  // The engine's input.
  bool WriteInputs(const ENGINE_DIRECTORY& directory, std::string& script);
  bool LowerAll(const ENGINE_DIRECTORY& directory, std::string& sv_text, std::string& verilog_text);
  // Type parameters: the variants of units with type parameters.
  struct TYPE_VARIANT {
    ENGINE_UNIT* unit = nullptr;
    std::string engine_name;
    std::vector<std::pair<std::string, std::string>> types;
    unsigned placeholders = 0;
  };
  bool HasTypeParameters(const VeriModule& module) const;
  const std::vector<std::pair<std::string, bool>>* ParametersOf(const ENGINE_UNIT& from, const std::string& written);
  const UNIT_PORTS* PortsOf(const ENGINE_UNIT& from, const std::string& written);
  const std::vector<PARAMETER_DECLARATION>* ParameterTypesOf(const ENGINE_UNIT& from, const std::string& written);
  std::string TypeVariant(const ENGINE_UNIT& from, const std::string& written,
                          const std::vector<std::pair<std::string, std::string>>& types, unsigned placeholders,
                          std::deque<TYPE_VARIANT*>& pending);
  std::string Wrapper() const;
  void MarkInterfacePorts(const VeriModule& module) const;
  std::string Script(bool has_sv, bool has_verilog) const;
  std::string DataFile(const ENGINE_DIRECTORY& directory, const std::string& name, linefile_type linefile, bool hex);
  bool DataFileWord(linefile_type file, const DATA_WORD_TEST& test, DATA_FILE_PLACE& place) const;
  // The engine's run and output.
  bool RunEngine(ENGINE_START& engine, const ENGINE_DIRECTORY& directory, const std::string& script,
                 std::vector<ENGINE_MESSAGE>& messages, ENGINE_NETLIST& netlist);
  bool ReadJson(const ENGINE_DIRECTORY& directory, const char* file, ENGINE_NETLIST& out, bool required);
  std::unordered_set<uint64_t> SystemVerilogFiles() const;
  linefile_type UndeclaredPort(const std::string& name) const;
  linefile_type InterfaceInstanceAt(const std::string& module, const std::string& object) const;

  const StringMap<const char*>* m_overrides;
  const std::string m_done_line = EngineDoneLine();
  ENGINE_DESIGN m_design;
  std::unordered_map<const VeriModule*, ENGINE_UNIT*> m_by_module;
  std::unordered_map<const ENGINE_UNIT*, std::unordered_map<std::string, std::string>> m_renames;
  // A unit's tokens: the cache's own, or its compilation unit's items
  // joined with them.
  std::unordered_map<const ENGINE_UNIT*, const ELAB_TOKENS*> m_tokens;
  std::unordered_map<const ENGINE_UNIT*, ELAB_TOKENS> m_joined_tokens;
  std::unordered_map<const VeriModule*, std::vector<std::pair<std::string, bool>>> m_parameters;
  std::unordered_map<const VeriModule*, UNIT_PORTS> m_ports;
  std::unordered_map<const VeriModule*, std::vector<PARAMETER_DECLARATION>> m_parameter_types;
  std::unordered_map<std::string, std::unique_ptr<TYPE_VARIANT>> m_variants;
  std::string m_engine;
  VERILOG_ENGINE m_engine_command;  // as started
  unsigned m_data_files = 0;
};

ENGINE_UNIT* VERI_ELABORATION::Add(VeriModule* module) {
  auto found = m_by_module.find(module);
  if (found != m_by_module.end()) return found->second;
  auto unit = std::make_unique<ENGINE_UNIT>();
  unit->module = module;
  unit->library = module->GetLibrary() ? module->GetLibrary()->Name() : "work";
  unit->engine_name = module->ModuleName();
  // Two libraries may each hold a unit of one name: the engine needs two.
  if (m_design.by_engine_name.count(unit->engine_name)) unit->engine_name += "$" + unit->library;
  for (unsigned n = 1; m_design.by_engine_name.count(unit->engine_name) || unit->engine_name == kEngineWrapperName; ++n)
    unit->engine_name = std::string(module->ModuleName()) + "$" + std::to_string(n);
  ENGINE_UNIT* added = unit.get();
  m_by_module[module] = added;
  m_design.by_engine_name[added->engine_name] = added;
  m_design.units.push_back(std::move(unit));
  return added;
}


// False when no unit, Verilog or VHDL, has the name.
bool VERI_ELABORATION::Reference(ENGINE_UNIT& from, const std::string& name, std::deque<ENGINE_UNIT*>& queue) {
  VeriModule* module = ResolveVerilogModule(name, *from.module);
  if (!module) {
    std::string library;
    if (!FindVhdlUnit(name, library)) return false;
    m_design.vhdl_units.emplace(name, library);
    return true;
  }
  if (module->IsConfiguration()) return true;
  const bool known = m_by_module.count(module);
  ENGINE_UNIT* unit = Add(module);
  if (!known) queue.push_back(unit);
  if (unit->engine_name != name) m_renames[&from][name] = unit->engine_name;
  return true;
}

// Every "name::" names a unit (a package) or a class (or a typedef or type
// parameter that may name one) the unit declares; a
// package left out of the files is named here rather than left to the
// engine's syntax error.
bool VERI_ELABORATION::ScopesKnown(ENGINE_UNIT& unit, const ELAB_TOKENS& tokens, std::deque<ENGINE_UNIT*>& queue) {
  std::unordered_set<std::string> classes{"std"}, reported;
  for (size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].Is(VK_CLASS) && tokens[i + 1].Is(VT_IDENTIFIER)) classes.insert(tokens[i + 1].text);
  auto add_classes = [&classes](const VeriModule& module) {  // typedefs and type parameters too
    for (const VeriScopeName& scope : module.ScopeNames())
      if (scope.is_class) classes.insert(scope.name);
  };
  add_classes(*unit.module);
  std::unordered_set<std::string_view> looked_up;  // each package's names once, however often it is named
  for (size_t i = 0; i + 1 < tokens.size(); ++i)  // the packages it names or imports
    if (tokens[i].Is(VT_IDENTIFIER) && tokens[i + 1].Is(VT_SCOPE) && !classes.count(tokens[i].text) &&
        looked_up.insert(tokens[i].text).second)
      if (const VeriModule* package = ResolveVerilogModule(tokens[i].text, *unit.module); package && package->IsPackage())
        add_classes(*package);
  bool ok = true;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!tokens[i].Is(VT_IDENTIFIER) || !tokens[i + 1].Is(VT_SCOPE) || classes.count(tokens[i].text)) continue;
    if (Reference(unit, tokens[i].text, queue) || !reported.insert(tokens[i].text).second) continue;
    MessageHandler::Error("VERI-1677", tokens[i].linefile, tokens[i].text.c_str());
    ok = false;
  }
  return ok;
}

// A port of a named type after a directed port ("input logic a, bus_if b")
// reads as a port of a type until the name is known: one that names an
// interface is an interface port.
void VERI_ELABORATION::MarkInterfacePorts(const VeriModule& module) const {
  Array<VeriIdDef*>* ports = const_cast<VeriModule&>(module).PortList();
  if (!ports) return;
  for (VeriIdDef* port : *ports) {
    VeriDataType* type = port->DeclaredDataType();
    const bool named = type && type->Type() == VERI_TYPE_NAMED && type->PackageName().empty() && !type->PackedRange();
    const VeriModule* unit = named ? ResolveVerilogModule(type->TypeName(), module) : nullptr;
    if (unit && unit->IsInterface()) type->SetType(VERI_TYPE_INTERFACE);
    // Also a port that shares the type of the one before it ("bus_if a, b").
    if (port->IsInterfacePort()) port->SetDir(VERI_DIR_NONE);
  }
}

// A unit's tokens, its compilation unit's items first; a unit without
// such items reads the cache's tokens in place (a large unit's copy costs
// as much as its reading).
const ELAB_TOKENS& VERI_ELABORATION::GatherTokens(const ENGINE_UNIT& unit) {
  const VeriModule& module = *unit.module;
  const ELAB_TOKENS* tokens = nullptr;
  if (module.CompilationUnitItems().empty()) {
    tokens = &m_design.unit_tokens.Tokens(*module.ElabText(), module.Dialect());
  } else {
    ELAB_TOKENS& joined = m_joined_tokens[&unit];
    auto append = [&](const VeriUnitText& text) {
      const ELAB_TOKENS& read = m_design.unit_tokens.Tokens(text, module.Dialect());
      joined.insert(joined.end(), read.begin(), read.end());
    };
    for (const auto& item : module.CompilationUnitItems()) append(*item);
    append(*module.ElabText());
    tokens = &joined;
  }
  m_tokens[&unit] = tokens;
  return *tokens;
}

const ELAB_TOKENS& VERI_ELABORATION::TokensOf(const ENGINE_UNIT& unit) const {
  static const ELAB_TOKENS none;
  const auto found = m_tokens.find(&unit);
  return found == m_tokens.end() ? none : *found->second;
}

bool VERI_ELABORATION::Gather(const std::vector<VeriModule*>& tops) {
  std::deque<ENGINE_UNIT*> queue;
  bool ok = true;
  for (VeriModule* top : tops) {
    MarkInterfacePorts(*top);
    // Nothing outside connects a top's interface ports: the engine would
    // drop them and the logic behind them with no word.
    if (Array<VeriIdDef*>* ports = top->PortList())
      for (const VeriIdDef* port : *ports)
        if (port->IsInterfacePort()) {
          const std::string what = std::string("interface port '") + port->Name() + "' of top-level unit '" +
                                   top->ModuleName() + "'";
          MessageHandler::Error("VERI-9211", port->Linefile(), what.c_str());
          ok = false;
        }
    const bool known = m_by_module.count(top);
    ENGINE_UNIT* unit = Add(top);
    if (!known) queue.push_back(unit);
    m_design.tops.push_back({unit, "u" + std::to_string(m_design.tops.size()), {}});
  }
  while (!queue.empty()) {
    ENGINE_UNIT* unit = queue.front();
    queue.pop_front();
    const VeriModule& module = *unit->module;
    if (!module.ElabText()) {
      MessageHandler::Error("VERI-9214", module.Linefile(), module.ModuleName());
      ok = false;
      continue;
    }
    if (module.IsPrimitive()) {
      const std::string what = std::string("user-defined primitive '") + module.ModuleName() + "'";
      MessageHandler::Error("VERI-9211", module.Linefile(), what.c_str());
      ok = false;
      continue;
    }
    const ELAB_TOKENS& tokens = GatherTokens(*unit);
    if (RefuseNamesOutsideAscii(tokens)) {
      ok = false;
      continue;
    }
    for (const VeriModuleInstantiation* instantiation : module.Instantiations())
      if (!instantiation->IsGatePrimitive()) Reference(*unit, instantiation->ModuleName(), queue);
    for (const VeriUnitReference& reference : module.References()) Reference(*unit, reference.name, queue);
    MarkInterfacePorts(module);
    ok &= CollectInterfaceNames(module);
    ok &= ScopesKnown(*unit, tokens, queue);
  }
  return ok;
}

// A name with a byte outside ASCII is no Verilog name (an escaped one takes
// printable ASCII only): the engine would read it as another or refuse it
// with no place.
bool VERI_ELABORATION::RefuseNamesOutsideAscii(const ELAB_TOKENS& tokens) {
  for (const ELAB_TOKEN& token : tokens) {
    if (token.Is(VT_STRING) || token.Is(ELAB_ATTRIBUTE)) continue;  // texts may hold any byte
    const bool ascii = std::all_of(token.text.begin(), token.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) continue;
    std::string shown;
    for (const char c : token.text) shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    const std::string what = "the name '" + shown + "', which holds a character outside ASCII,";
    MessageHandler::Error("VERI-9211", token.linefile, what.c_str());
    return true;
  }
  return false;
}

// The engine reads an array of interface instances as a wire of that name
// (and crashes where an element is connected): such an array is refused.
bool VERI_ELABORATION::CollectInterfaceNames(const VeriModule& module) {
  if (Array<VeriIdDef*>* ports = const_cast<VeriModule&>(module).PortList())
    for (const VeriIdDef* port : *ports)
      if (port->IsInterfacePort()) m_design.interface_names.insert(port->Name());
  bool ok = true;
  for (const VeriModuleInstantiation* instantiation : module.Instantiations()) {
    const VeriModule* unit =
        instantiation->IsGatePrimitive() ? nullptr : ResolveVerilogModule(instantiation->ModuleName(), module);
    if (!unit || !unit->IsInterface()) continue;
    for (const VeriInstance* instance : instantiation->Instances()) {
      m_design.interface_names.insert(instance->Name());
      if (!instance->InstanceRange()) continue;
      const std::string what = std::string("the array of interface instances '") + instance->Name() + "'";
      MessageHandler::Error("VERI-9211", instance->Linefile(), what.c_str());
      ok = false;
    }
  }
  return ok;
}

// Packages first, each after the packages it uses; then interfaces; then
// everything else in the order found.
void VERI_ELABORATION::OrderUnits() {
  std::vector<ENGINE_UNIT*> order;
  std::unordered_set<ENGINE_UNIT*> done;
  std::function<void(ENGINE_UNIT*)> emit = [&](ENGINE_UNIT* unit) {
    if (!done.insert(unit).second) return;
    const ELAB_TOKENS& tokens = TokensOf(*unit);
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (!tokens[i].Is(VT_IDENTIFIER) || !(tokens[i + 1].Is(VT_SCOPE) || (i > 0 && tokens[i - 1].Is(VK_IMPORT))))
        continue;
      VeriModule* module = ResolveVerilogModule(tokens[i].text, *unit->module);
      auto found = module ? m_by_module.find(module) : m_by_module.end();
      if (found != m_by_module.end() && found->second->module->IsPackage()) emit(found->second);
    }
    order.push_back(unit);
  };
  for (auto& unit : m_design.units)
    if (unit->module->IsPackage()) emit(unit.get());
  for (auto& unit : m_design.units)  // their users select their members
    if (unit->module->IsInterface()) emit(unit.get());
  for (auto& unit : m_design.units) emit(unit.get());
  std::unordered_map<ENGINE_UNIT*, std::unique_ptr<ENGINE_UNIT>> owned;
  for (auto& unit : m_design.units) owned[unit.get()] = std::move(unit);
  m_design.units.clear();
  for (ENGINE_UNIT* unit : order) m_design.units.push_back(std::move(owned[unit]));
}

// "$root.TOP.NAME" goes to TOP only; a plain name to every top that has the
// parameter, and to the first top, which reports it, when none has.
bool VERI_ELABORATION::AddOverride(const std::string& key, const char* value) {
  if (key.rfind("$root.", 0) == 0) {
    const size_t dot = key.find('.', 6);
    const std::string top_name = key.substr(6, dot == std::string::npos ? std::string::npos : dot - 6);
    const std::string name = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    ENGINE_TOP* top = &m_design.tops.front();
    for (ENGINE_TOP& candidate : m_design.tops)
      if (top_name == candidate.unit->module->ModuleName()) top = &candidate;
    return AddOverrideTo(*top, name, value);
  }
  bool given = false;
  bool ok = true;
  for (ENGINE_TOP& top : m_design.tops)
    if (top.unit->module->FindParameter(key.c_str())) {
      given = true;
      ok &= AddOverrideTo(top, key, value);
    }
  return given ? ok : AddOverrideTo(m_design.tops.front(), key, value);
}

bool VERI_ELABORATION::AddOverrideTo(ENGINE_TOP& top, const std::string& name, const char* value) {
  const VeriModule& module = *top.unit->module;
  const VeriIdDef* parameter = module.FindParameter(name.c_str());
  if (!parameter) {
    MessageHandler::Error("VERI-1184", module.Linefile(), "module", module.ModuleName(), name.c_str());
    return false;
  }
  if (parameter->IsLocalParam() || parameter->IsTypeParam()) {
    MessageHandler::Error("VERI-9212", module.Linefile(), name.c_str());
    return false;
  }
  const std::string text = value ? value : "";
  const CONST_VALUE constant = OverrideValue(module, *parameter, text);
  if (constant.kind == CONST_VALUE::NONE) return false;
  if (constant.kind == CONST_VALUE::REAL && !std::isfinite(constant.real)) {
    MessageHandler::Error("VERI-9213", module.Linefile(), PrintableName(text).c_str(), name.c_str());
    return false;
  }
  if (constant.kind == CONST_VALUE::REAL && constant.real != 0 && std::fabs(constant.real) < DBL_MIN) {
    MessageHandler::Error("VERI-9238", module.Linefile(), PrintableName(text).c_str(), name.c_str(),
                          module.ModuleName());
    return false;
  }
  // The engine converts the value to the parameter's range or type, as the
  // language does; set bits lost on the way are worth a word.
  unsigned bits = 0;
  if (!FitsParameter(*parameter, constant, bits))
    MessageHandler::Warning("VERI-9216", module.Linefile(), PrintableName(text).c_str(), name.c_str(),
                            int(bits));
  // The engine reads the value the kit parsed, never the text as typed: a
  // comment or a directive in it would change what the engine reads.
  top.overrides.emplace_back(name, ConstantLiteral(constant));
  return true;
}

// A constant as written, a name the top's scope gives a value (an
// enumeration literal, a parameter of the top, of a package it imports or
// names), or a word that names nothing, which is text. A parameter of an
// enumeration type takes only values of its type. NONE after its error.
CONST_VALUE VERI_ELABORATION::OverrideValue(const VeriModule& top, const VeriIdDef& parameter, const std::string& text) {
  OVERRIDE_NAMES names(m_design.unit_tokens, ResolveVerilogModule);
  OVERRIDE_NAME named;
  named.value = EvaluateConstant(text);
  if (named.value.kind == CONST_VALUE::NONE) {
    if (!IsOverrideName(text)) {
      MessageHandler::Error("VERI-9213", top.Linefile(), PrintableName(text).c_str(), parameter.Name());
      return {};
    }
    named = names.Lookup(top, text);
    if (named.value.kind == CONST_VALUE::NONE) {
      named.value.kind = CONST_VALUE::TEXT;
      named.value.text = text;
    }
  }
  ENUM_TYPE type;
  if (names.EnumTypeOf(top, parameter, type) && !IsValueOfType(named, named.value, type)) {
    MessageHandler::Error("VERI-9217", top.Linefile(), PrintableName(text).c_str(), parameter.Name(),
                          type.name.c_str());
    return {};
  }
  return named.value;
}

// A value that makes a range of the top wider than any vector the kit holds
// stops here: the engine would cut its width off or run out of memory. A
// range the defaults make as wide is the design's own.
bool VERI_ELABORATION::WithinWidths(const ENGINE_TOP& top) {
  const VeriModule& module = *top.unit->module;
  if (top.overrides.empty() || !module.ElabText()) return true;
  WALK_UNIT_TEXTS texts(m_design.unit_tokens);
  const linefile_type at = AbsurdWidth(texts, module, top.overrides);
  if (at) MessageHandler::Error("VERI-1169", at, int(VeriConst::kMaxWidthLog2));
  return !at;
}

bool VERI_ELABORATION::TakeOverrides() {
  if (!m_overrides) return true;
  bool ok = true;
  for (const auto& entry : *m_overrides) ok &= AddOverride(entry.key ? entry.key : "", entry.value);
  for (const ENGINE_TOP& top : m_design.tops) ok = ok && WithinWidths(top);
  return ok;
}

std::string VERI_ELABORATION::DataFile(const ENGINE_DIRECTORY& directory, const std::string& name,
                                       linefile_type linefile, bool hex) {
  const std::string path = ResolveDataFile(name, linefile);
  std::string content;
  if (!ReadKitDataFile(path, linefile, content)) return {};
  std::vector<READMEM_WORD> words = ReadmemWords(content);
  if (!CheckReadmemWords(words, hex, linefile, path)) return {};
  const std::string copy = "m" + std::to_string(++m_data_files) + ".dat";
  std::string failure;
  if (!directory.Write(copy, ReadmemText(words), &failure)) {
    MessageHandler::Error("VERI-9208", linefile, failure.c_str());
    return {};
  }
  m_design.data_files[copy] = path;
  m_design.data_file_calls.push_back({linefile, path, hex, std::move(words)});
  return copy;
}

bool VERI_ELABORATION::DataFileWord(linefile_type file, const DATA_WORD_TEST& test, DATA_FILE_PLACE& place) const {
  for (const DATA_FILE_CALL& call : m_design.data_file_calls) {
    if (FileIndexOf(call.linefile) != FileIndexOf(file)) continue;
    for (const READMEM_WORD& word : call.words)
      if (test(word.text, call.hex)) {
        place = {call.linefile, call.path, word.line};
        return true;
      }
  }
  return false;
}

namespace {

bool IsSubroutine(const ELAB_TOKENS& item) {
  size_t k = 0;
  while (k < item.size() && item[k].Is(ELAB_ATTRIBUTE)) ++k;
  return k < item.size() && (item[k].Is(VK_FUNCTION) || item[k].Is(VK_TASK));
}

// Functions and tasks of the compilation unit go into the unit's body, where
// they are lowered as the unit's own (their types and returns rewritten; the
// engine reads none of that outside a module); one the unit declares itself
// hides the compilation unit's.
void InsertSubroutines(const ELAB_TOKENS& subroutines, ELAB_TOKENS& unit) {
  if (subroutines.empty()) return;
  size_t keyword = 0;
  while (keyword < unit.size() && unit[keyword].Is(ELAB_ATTRIBUTE)) ++keyword;
  const size_t header_end = UnitHeaderEnd(unit, keyword);
  if (header_end >= unit.size()) return;
  std::unordered_set<std::string> own;
  for (size_t k = header_end; k < unit.size(); ++k)
    if (unit[k].Is(VK_FUNCTION) || unit[k].Is(VK_TASK)) own.insert(SubroutineName(unit, k));
  ELAB_TOKENS inserted;
  for (size_t k = 0; k < subroutines.size();) {
    size_t keyword_at = k;
    while (keyword_at < subroutines.size() && subroutines[keyword_at].Is(ELAB_ATTRIBUTE)) ++keyword_at;
    const size_t end = std::min(SkipToMatchingEnd(subroutines, keyword_at), subroutines.size());
    if (!own.count(SubroutineName(subroutines, keyword_at)))
      inserted.insert(inserted.end(), subroutines.begin() + long(k), subroutines.begin() + long(end));
    k = end;
  }
  unit.insert(unit.begin() + long(header_end + 1), inserted.begin(), inserted.end());
}

// parameter [type] A = value, B = value;: each name's value as written.
void CollectParameterValues(const ELAB_TOKENS& tokens, std::unordered_map<std::string, std::string>& values) {
  const size_t semi = FindAtDepth0(tokens, 0, VT_SEMI);
  for (size_t k = 1; k < semi && k < tokens.size(); ++k) {
    if (!tokens[k].Is(VT_ASSIGN_OP) || !IsIdentifier(tokens[k - 1])) continue;
    const size_t end = std::min(FindAtDepth0(tokens, k, VT_COMMA, semi), semi);
    values[tokens[k - 1].text] = JoinText(tokens, k + 1, end);
    k = end;
  }
}

}  // namespace

// Lowers every unit and gathers the engine's two source texts; compilation
// unit items are written once, before the first unit that is not a package.
// Units with type parameters come last, one module per variant their
// instances ask for (the variants may ask for more).
bool VERI_ELABORATION::LowerAll(const ENGINE_DIRECTORY& directory, std::string& sv_text, std::string& verilog_text) {
  std::unordered_map<std::string, PACKAGE_SCOPE> packages;
  std::unordered_map<std::string, INTERFACE_SCOPE> interfaces_lowered;
  std::unordered_set<const VeriUnitText*> written_items;
  std::unordered_set<std::string> interfaces, unit_scope_types;
  // The compilation units' typedefs and constants written so far, as
  // lowered: a header included by several files declares them in each
  // compilation unit, and the engine reads all units as one.
  std::unordered_set<std::string> written_declarations;
  TYPEDEFS unit_scope_typedefs;
  std::unordered_map<std::string, std::string> unit_scope_constants;
  for (const auto& unit : m_design.units)
    if (unit->module->IsInterface()) interfaces.insert(unit->engine_name);
  const bool one_hot = RuntimeVariables::GetValue("veri_create_onehot_fsms") != 0;
  bool ok = true;
  TOKEN_WRITER sv_writer(sv_text), verilog_writer(verilog_text);
  std::deque<TYPE_VARIANT*> pending;
  std::unordered_set<const ENGINE_UNIT*> facts_taken;
  PACKAGE_ITEMS package_items;
  UNUSED_PACKAGE_ITEMS unused_items;
  for (auto& unit : m_design.units) {
    const VeriModule& module = *unit->module;
    for (const auto& item : module.CompilationUnitItems())
      unused_items.NoteText(m_design.unit_tokens.Tokens(*item, module.Dialect()));
    const ELAB_TOKENS& tokens = m_design.unit_tokens.Tokens(*module.ElabText(), module.Dialect());
    if (module.IsPackage() && IsSystemVerilog(module.Dialect())) unused_items.NotePackage(&module, tokens);
    else unused_items.NoteText(tokens);
  }
  unused_items.Settle();
  auto context_of = [&](ENGINE_UNIT& unit, const TYPE_VARIANT* variant, unsigned copy) {
    const VeriModule& module = *unit.module;
    LOWERING_CONTEXT context;
    context.dialect = module.Dialect();
    context.renames = &m_renames[&unit];
    context.engine_name = variant ? variant->engine_name
                          : copy  ? m_design.instance_copies.copies[copy - 1].engine_name
                                  : unit.engine_name;
    context.mark_state_registers = one_hot;
    context.placeholder_data_file = kPlaceholderFile;
    context.runs_initial_loops = !m_engine_command.plugin.empty();
    context.packages = &packages;
    context.interfaces = &interfaces;
    context.interfaces_lowered = &interfaces_lowered;
    context.unit_scope_types = &unit_scope_types;
    context.unit_scope_typedefs = &unit_scope_typedefs;
    context.unit_scope_constants = &unit_scope_constants;
    context.data_file = [&](const std::string& name, linefile_type lf, bool hex) {
      return DataFile(directory, name, lf, hex);
    };
    if (variant) {
      context.type_arguments = &variant->types;
      context.type_placeholders = variant->placeholders;
    }
    context.parameters_of = [this, &unit](const std::string& written) { return ParametersOf(unit, written); };
    context.ports_of = [this, &unit](const std::string& written) { return PortsOf(unit, written); };
    context.parameter_types_of = [this, &unit](const std::string& written) { return ParameterTypesOf(unit, written); };
    context.unit_known = [&unit](const std::string& written) {
      std::string library;
      return ResolveVerilogModule(written, *unit.module) != nullptr || FindVhdlUnit(written, library);
    };
    context.type_variant = [this, &unit, &pending](const std::string& written,
                                                   const std::vector<std::pair<std::string, std::string>>& types,
                                                   unsigned placeholders) {
      return TypeVariant(unit, written, types, placeholders, pending);
    };
    return context;
  };
  // Writes the unit's compilation-unit items not written yet; its imports go
  // to `context`, its functions and tasks to `subroutines` (null: left for
  // the unit's own lowering).
  auto write_items = [&](const VeriModule& module, LOWERING_CONTEXT& context, ELAB_TOKENS* subroutines) {
    const bool sv = IsSystemVerilog(module.Dialect());
    TOKEN_WRITER& writer = sv ? sv_writer : verilog_writer;
    for (const auto& item : module.CompilationUnitItems()) {
      ELAB_TOKENS item_tokens = m_design.unit_tokens.Tokens(*item, module.Dialect());
      if (IsSubroutine(item_tokens) && !module.IsPackage()) {
        if (subroutines) subroutines->insert(subroutines->end(), item_tokens.begin(), item_tokens.end());
        continue;
      }
      if (!item_tokens.empty() && item_tokens[0].Is(VK_IMPORT)) {
        for (size_t k = 1; k + 2 < item_tokens.size(); ++k)
          if (item_tokens[k].Is(VT_IDENTIFIER) && item_tokens[k + 1].Is(VT_SCOPE))
            context.unit_scope_imports.emplace_back(item_tokens[k].text, item_tokens[k + 2].text);
        continue;
      }
      if (!written_items.insert(item.get()).second) continue;
      const bool type = !item_tokens.empty() && item_tokens[0].Is(VK_TYPEDEF);
      const bool constant = !item_tokens.empty() && (item_tokens[0].Is(VK_PARAMETER) || item_tokens[0].Is(VK_LOCALPARAM));
      if (type) {
        const size_t semi = FindAtDepth0(item_tokens, 0, VT_SEMI);
        if (semi > 1 && semi < item_tokens.size()) unit_scope_types.insert(item_tokens[semi - 1].text);
        if (sv) LowerUnitScopeTypedef(module, item_tokens, context, unit_scope_typedefs);
      }
      if ((type || constant) && !written_declarations.insert(JoinText(item_tokens, 0, item_tokens.size())).second)
        continue;
      if (constant) CollectParameterValues(item_tokens, unit_scope_constants);
      writer.Write(item_tokens);
      writer.EndLine();
      package_items.NoteUses(item_tokens);
    }
  };
  // The engine reads all units as one text and sees a declaration only after
  // it: every compilation unit's items go before the first unit that is not a
  // package (a guarded header included by several files declares its types
  // in the first file only, yet the others use them).
  bool items_hoisted = false;
  auto hoist_items = [&]() {
    if (items_hoisted) return;
    items_hoisted = true;
    for (auto& unit : m_design.units) {
      LOWERING_CONTEXT context = context_of(*unit, nullptr, 0);
      write_items(*unit->module, context, nullptr);
    }
  };
  auto lower = [&](ENGINE_UNIT& unit, const TYPE_VARIANT* variant, unsigned copy = 0) {
    const VeriModule& module = *unit.module;
    if (!module.IsPackage()) hoist_items();
    LOWERING_CONTEXT context = context_of(unit, variant, copy);
    const bool sv = IsSystemVerilog(module.Dialect());
    TOKEN_WRITER& writer = sv ? sv_writer : verilog_writer;
    std::string& text = sv ? sv_text : verilog_text;
    ELAB_TOKENS subroutines;  // the compilation unit's functions and tasks, lowered with the unit
    write_items(module, context, &subroutines);
    ELAB_TOKENS tokens = unused_items.Kept(&module, m_design.unit_tokens.Tokens(*module.ElabText(), module.Dialect()));
    InsertSubroutines(subroutines, tokens);
    RewriteCrossReferences(m_design, unit, tokens);
    // A unit's facts come from its first variant; the others' are the same,
    // but for the initial values the kit gives: each variant's markers name
    // its own.
    UNIT_FACTS other_facts;
    const bool first = facts_taken.insert(&unit).second;
    context.first_marker = unit.facts.readmems.size();
    ok &= LowerUnit(module, tokens, context, first ? unit.facts : other_facts);
    if (!first)
      std::move(other_facts.readmems.begin(), other_facts.readmems.end(), std::back_inserter(unit.facts.readmems));
    UseInstanceCopies(m_design, unit, copy, tokens);
    const std::string nettype = module.DefaultNettype();
    if (!nettype.empty() && nettype != "wire") writer.WriteLine("`default_nettype " + nettype);
    // (the engine takes the net type that holds at the file's end for all its
    // modules; the plugin gives a marked module its own)
    if (nettype == "none" && !m_engine_command.plugin.empty() && !module.IsPackage())
      writer.WriteLine("(* kovane_nettype_none *)");
    // (the plugin drops the engine's connections of interface members a
    // modport leaves out, which the import leaves unconnected)
    if (const std::string modports = ModportPortsLine(module); !modports.empty() && !m_engine_command.plugin.empty())
      writer.WriteLine(modports);
    if (module.IsPackage() && sv) {
      package_items.WritePackage(tokens, writer, text);
    } else {
      writer.Write(tokens);
      package_items.NoteUses(tokens);
    }
    writer.EndLine();
    if (!nettype.empty() && nettype != "wire") writer.WriteLine("`default_nettype wire");
  };
  for (auto& unit : m_design.units)
    if (!HasTypeParameters(*unit->module)) lower(*unit, nullptr);
  const auto& copies = m_design.instance_copies.copies;
  for (size_t n = 0; n < copies.size(); ++n) lower(*copies[n].unit, nullptr, unsigned(n + 1));
  for (const ENGINE_TOP& top : m_design.tops)
    if (HasTypeParameters(*top.unit->module)) TypeVariant(*top.unit, top.unit->module->ModuleName(), {}, 0, pending);
  while (!pending.empty()) {
    TYPE_VARIANT* variant = pending.front();
    pending.pop_front();
    lower(*variant->unit, variant);
  }
  package_items.LeaveOutUnused(sv_text);
  return ok;
}

bool VERI_ELABORATION::HasTypeParameters(const VeriModule& module) const {
  for (const VeriIdDef* parameter : module.GetParameters())
    if (parameter->IsTypeParam()) return true;
  for (const VeriIdDef* parameter : module.AllParameters())
    if (parameter->IsTypeParam()) return true;
  return false;
}

const std::vector<std::pair<std::string, bool>>* VERI_ELABORATION::ParametersOf(const ENGINE_UNIT& from,
                                                                               const std::string& written) {
  VeriModule* module = ResolveVerilogModule(written, *from.module);
  if (!module || !HasTypeParameters(*module)) return nullptr;
  auto& parameters = m_parameters[module];
  if (parameters.empty())
    for (const VeriIdDef* parameter : module->GetParameters())
      parameters.emplace_back(parameter->Name(), parameter->IsTypeParam());
  return &parameters;
}

const UNIT_PORTS* VERI_ELABORATION::PortsOf(const ENGINE_UNIT& from, const std::string& written) {
  VeriModule* module = ResolveVerilogModule(written, *from.module);
  Array<VeriIdDef*>* ports = module ? module->PortList() : nullptr;
  if (!ports) return nullptr;
  auto [found, added] = m_ports.try_emplace(module);
  if (added)
    for (const VeriIdDef* port : *ports) {
      found->second.names.push_back(port->Name());
      found->second.interfaces |= port->IsInterfacePort();
    }
  return &found->second;
}

const std::vector<PARAMETER_DECLARATION>* VERI_ELABORATION::ParameterTypesOf(const ENGINE_UNIT& from,
                                                                            const std::string& written) {
  VeriModule* module = ResolveVerilogModule(written, *from.module);
  if (!module) return nullptr;
  auto [found, added] = m_parameter_types.try_emplace(module);
  if (added)
    for (const VeriIdDef* parameter : module->GetParameters()) {
      PARAMETER_DECLARATION& declared = found->second.emplace_back();
      declared.name = parameter->Name();
      if (parameter->IsTypeParam()) continue;
      if (parameter->DeclaredDataType()) parameter->DeclaredDataType()->Print(declared.type);
    }
  return &found->second;
}

// The engine's name of a variant: the unit's own for its defaults, else the
// unit's with $tN; a variant seen first is queued for lowering.
std::string VERI_ELABORATION::TypeVariant(const ENGINE_UNIT& from, const std::string& written,
                                          const std::vector<std::pair<std::string, std::string>>& types,
                                          unsigned placeholders, std::deque<TYPE_VARIANT*>& pending) {
  VeriModule* module = ResolveVerilogModule(written, *from.module);
  auto found = module ? m_by_module.find(module) : m_by_module.end();
  if (found == m_by_module.end()) return {};
  ENGINE_UNIT* unit = found->second;
  std::string key = unit->engine_name + "\n" + std::to_string(placeholders);
  for (const auto& [name, type] : types) key += "\n" + name + "=" + type;
  auto known = m_variants.find(key);
  if (known != m_variants.end()) return known->second->engine_name;
  auto variant = std::make_unique<TYPE_VARIANT>();
  variant->unit = unit;
  variant->types = types;
  variant->placeholders = placeholders;
  variant->engine_name = unit->engine_name;
  if (!types.empty() || placeholders) {
    for (unsigned n = unsigned(m_variants.size()) + 1;; ++n) {
      variant->engine_name = unit->engine_name + "$t" + std::to_string(n);
      if (!m_design.by_engine_name.count(variant->engine_name)) break;
    }
    m_design.by_engine_name[variant->engine_name] = unit;
    m_design.type_arguments[variant->engine_name] = types;
  }
  pending.push_back(variant.get());
  TYPE_VARIANT* added = variant.get();
  m_variants.emplace(key, std::move(variant));
  return added->engine_name;
}

// The kit's top over the tops: one instance of each with its overrides.
std::string VERI_ELABORATION::Wrapper() const {
  std::string text = std::string("module ") + kEngineWrapperName + ";\n";
  for (const ENGINE_TOP& top : m_design.tops) {
    const std::string& name = top.unit->engine_name;
    text += (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$") == std::string::npos
                 ? name
                 : "\\" + name + " ");
    if (!top.overrides.empty()) {
      text += " #(";
      for (size_t k = 0; k < top.overrides.size(); ++k)
        text += (k ? ", ." : ".") + top.overrides[k].first + "(" + top.overrides[k].second + ")";
      text += ")";
    }
    // Nothing reads the tops' outputs here: the engine must keep them all the same.
    text = text.substr(0, text.rfind('\n') + 1) + "(* keep *) " +
           text.substr(text.rfind('\n') + 1);
    text += " " + top.instance + " ();\n";
  }
  return text + "endmodule\n";
}

std::string VERI_ELABORATION::Script(bool has_sv, bool has_verilog) const {
  std::string script;
  if (has_sv) script += "read_verilog -defer -sv units.sv\n";
  if (has_verilog) script += "read_verilog -defer units.v\n";
  script += "read_verilog -defer wrapper.v\n";
  return script + EngineFlowScript(m_engine_command, kEngineWrapperName, kEngineNetlistFile, kEngineFsmCodesFile, kEngineFsmOneHotFile) +
         "log -stderr " + m_done_line + "\n";
}

// The script goes to the engine on its input; a kept directory has it beside
// the inputs too, for a run replayed by hand. Files nothing reads are not
// made: each costs a small run about a tenth of a millisecond.
bool VERI_ELABORATION::WriteInputs(const ENGINE_DIRECTORY& directory, std::string& script) {
  std::string sv_text, verilog_text;
  if (!LowerAll(directory, sv_text, verilog_text)) return false;
  m_design.wrapper = kEngineWrapperName;
  script = Script(!sv_text.empty(), !verilog_text.empty());
  const bool reads_placeholder = std::any_of(m_design.units.begin(), m_design.units.end(),
                                             [](const auto& unit) { return !unit->facts.readmems.empty(); });
  std::string failure;
  const bool written = (sv_text.empty() || directory.Write("units.sv", sv_text, &failure)) &&
                       (verilog_text.empty() || directory.Write("units.v", verilog_text, &failure)) &&
                       directory.Write("wrapper.v", Wrapper(), &failure) &&
                       (!reads_placeholder || directory.Write(kPlaceholderFile, "0\n", &failure)) &&
                       (!directory.Kept() || WriteEngineScript(directory, m_engine_command, script, &failure));
  if (!written) MessageHandler::Error("VERI-9208", 0, failure.c_str());
  return written;
}

// An engine that wrote its done line has done all its script: the netlist
// is read at once, without waiting for the engine to take itself apart. One
// that ended without it is judged by how it ended.
bool VERI_ELABORATION::RunEngine(ENGINE_START& engine, const ENGINE_DIRECTORY& directory, const std::string& script,
                                 std::vector<ENGINE_MESSAGE>& messages, ENGINE_NETLIST& netlist) {
  const ENGINE_RUN run = engine.Finish(script, EngineTimeout(), m_done_line);
  messages = ParseEngineLog(run.output);
  if (!run.work_done) {
    if (!ReportEngineOutcome(run, m_engine.c_str(), kVerilogEngineIds)) return false;
    if (run.status != 0) {
      bool reported = false;
      for (const ENGINE_MESSAGE& message : messages) reported |= message.error;
      if (!reported)
        MessageHandler::Error("VERI-9204", 0, m_engine.c_str(), run.status, EngineFailureReason(run.output).c_str());
      return false;
    }
  }
  return ReadJson(directory, kEngineNetlistFile, netlist, true);
}

bool VERI_ELABORATION::ReadJson(const ENGINE_DIRECTORY& directory, const char* file, ENGINE_NETLIST& out,
                                bool required) {
  return ReadEngineNetlist(directory, file, m_engine, out, required);
}

// The engine places no member of an interface instance ("link.clk"): the
// member is placed at the instance, in the unit the engine module is.
linefile_type VERI_ELABORATION::InterfaceInstanceAt(const std::string& module, const std::string& object) const {
  const size_t dot = object.find('.');
  auto unit = m_design.by_engine_name.find(module);
  if (dot == std::string::npos || unit == m_design.by_engine_name.end()) return 0;
  const std::string instance = object.substr(0, dot);
  for (const VeriModuleInstantiation* instantiation : unit->second->module->Instantiations())
    for (const VeriInstance* each : instantiation->Instances())
      if (instance == each->Name()) return each->Linefile();
  return 0;
}

// A port of a unit's header that no declaration gives a direction (nor an
// interface type); 0 when no unit handed to the engine has one so named.
linefile_type VERI_ELABORATION::UndeclaredPort(const std::string& name) const {
  for (const auto& unit : m_design.units)
    if (const Array<VeriIdDef*>* ports = unit->module->PortList())
      for (const VeriIdDef* port : *ports)
        if (name == port->Name() && port->Dir() == VERI_DIR_NONE && !port->IsInterfacePort()) return port->Linefile();
  return 0;
}

// The files of the units analysed as SystemVerilog.
std::unordered_set<uint64_t> VERI_ELABORATION::SystemVerilogFiles() const {
  std::unordered_set<uint64_t> files;
  for (const auto& unit : m_design.units)
    if (IsSystemVerilog(unit->module->Dialect())) files.insert(FileIndexOf(unit->module->Linefile()));
  return files;
}

Array<Netlist*>* VERI_ELABORATION::Run(const std::vector<VeriModule*>& tops) {
  if (tops.empty()) return nullptr;
  const std::unique_ptr<ENGINE_LOADING> engine = take_engine(RuntimeVariables::GetValue("veri_elaboration_keep_files") != 0);
  const ENGINE_DIRECTORY& directory = *engine->directory;
  const char* name = RuntimeVariables::GetString("veri_elaboration_engine");
  m_engine = name && *name ? name : "yosys";
  m_engine_command = engine->engine;
  if (!Gather(tops) || !TakeOverrides()) return nullptr;
  OrderUnits();
  if (!FindCrossReferences(m_design, ResolveVerilogModule))
    return nullptr;
  if (!directory.Made()) {
    MessageHandler::Error("VERI-9208", 0, directory.Failure().c_str());
    return nullptr;
  }
  std::string script;
  if (!WriteInputs(directory, script)) return nullptr;
  std::vector<ENGINE_MESSAGE> messages;
  ENGINE_NETLIST netlist, codes, one_hot;
  const bool read = RunEngine(*engine->start, directory, script, messages, netlist);
  ENGINE_OBJECTS objects;
  BLACK_BOX_BITS black_boxes(netlist);
  CROSS_REFERENCE_DRIVES reference_drives(m_design, netlist);
  objects.is_interface = [&](const std::string& name) { return m_design.interface_names.count(name) != 0; };
  const std::unordered_set<uint64_t> sv_files = SystemVerilogFiles();
  objects.is_system_verilog = [&](linefile_type lf) { return sv_files.count(FileIndexOf(lf)) != 0; };
  objects.data_file_word = [this](linefile_type file, const DATA_WORD_TEST& test, DATA_FILE_PLACE& place) {
    return DataFileWord(file, test, place);
  };
  objects.locate_undeclared_port = [this](const std::string& name) { return UndeclaredPort(name); };
  if (read) {
    objects.locate = [&](const std::string& module, const std::string& object) {
      const linefile_type found = LocateEngineObject(netlist, module, object);
      return found ? found : InterfaceInstanceAt(module, object);
    };
    objects.locate_wire = [&](const std::string& wire) { return LocateEngineWire(netlist, wire); };
    objects.touches_black_box = [&](const std::string& module, const std::string& object) {
      return black_boxes.Touches(module, object);
    };
    objects.driven_elsewhere = [&](const std::string& module, const std::string& object) {
      return reference_drives.Driven(module, object);
    };
  }
  ReportEngineMessages(messages, objects);
  if (!read) return nullptr;
  std::vector<Netlist*> bound;
  if (!ElaborateVhdlInstances(netlist, m_design, bound)) return nullptr;
  const bool fsms = RuntimeVariables::GetValue("veri_create_onehot_fsms") &&
                    ReadJson(directory, kEngineFsmCodesFile, codes, false) && ReadJson(directory, kEngineFsmOneHotFile, one_hot, false);
  Array<Netlist*>* netlists =
      ImportEngineNetlist(m_design, netlist, fsms ? &codes : nullptr, fsms ? &one_hot : nullptr, m_engine);
  if (netlists) AppendNetlists(*netlists, bound);
  return netlists;
}

}  // namespace

void StartVerilogEngineAhead() {
  if (!engine_ahead()) engine_ahead() = start_engine(VerilogEngine(), false);
}

void EndVerilogEngineAhead() { engine_ahead().reset(); }

void AddReadmemFile(const char* path) {
  if (!path || readmem_files().Contains(path)) return;
  readmem_storage().emplace_back(path);
  readmem_files().Insert(readmem_storage().back().c_str());
}

void ClearReadmemFiles() {
  readmem_files().Reset();
  readmem_storage().clear();
}

const CaseInsensitiveStringSet& ReadmemFileSet() { return readmem_files(); }

Array<Netlist*>* ElaborateVerilogTops(const std::vector<VeriModule*>& tops, const StringMap<const char*>* overrides,
                                      UNIT_TOKEN_CACHE* tokens) {
  VERI_ELABORATION elaboration(overrides, tokens);
  return elaboration.Run(tops);
}

// A unit's own library first, then the search libraries, then any library.
VeriModule* ResolveVerilogModule(const std::string& name, const VeriModule& from) {
  if (from.GetLibrary())
    if (VeriModule* own = from.GetLibrary()->FindModuleByName(name.c_str())) return own;
  return veri_file::LookupModule(name.c_str());
}

bool VerilogParameterTakesNames(const VeriModule& module, const std::string& parameter) {
  const VeriIdDef* id = module.FindParameter(parameter.c_str());
  if (!id) return false;
  UNIT_TOKEN_CACHE tokens;
  return OVERRIDE_NAMES(tokens, ResolveVerilogModule).TakesEnumLiterals(module, *id);
}

}  // namespace Verific
