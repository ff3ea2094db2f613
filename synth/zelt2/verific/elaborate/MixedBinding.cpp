#include "verific/elaborate/MixedBinding.h"


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <unordered_set>

#include "verific/elaborate/QuotedText.h"
#include "verific/containers/Map.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlElaborate.h"
#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/InstanceRecursion.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/elaborate/VhdlUnits.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/StackReserve.h"
#include "verific/util/Strings.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/VeriTokenClasses.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

// One (cell type, parameter values) the engine's netlist instantiates.
struct INSTANCE_SET {
  std::string type;
  std::string key;  // the parameters as the engine wrote them
  std::vector<std::pair<std::string, std::string>> parameters;
  linefile_type location = 0;  // of the first instance
  std::string instance;        // its name, without the generate blocks around it
};

std::vector<INSTANCE_SET> instance_sets(const ENGINE_NETLIST& netlist,
                                        const std::function<bool(const std::string&)>& wanted) {
  std::vector<INSTANCE_SET> sets;
  std::unordered_set<std::string> seen;
  for (const ENGINE_MODULE& body : netlist.Modules())
    for (const ENGINE_CELL& cell : body.cells) {
      const std::string type(cell.type);
      if (type.empty() || type[0] == '$' || !wanted(type)) continue;
      const std::string name(cell.name);
      INSTANCE_SET set{type, cell.ParameterKey(), {}, EngineSourcePosition(cell.attributes.Text("src")),
                       name.substr(name.rfind('.') + 1)};
      if (!seen.insert(type + '\n' + set.key).second) continue;
      for (const ENGINE_NAMED_VALUE& entry : cell.parameters)
        set.parameters.emplace_back(entry.name, entry.value.kind == ENGINE_VALUE::INTEGER
                                                    ? std::to_string(entry.value.integer)
                                                    : std::string(entry.value.text));
      sets.push_back(std::move(set));
    }
  return sets;
}

// A value of the VHDL engine's netlist (bits, most significant first, or
// text) as a Verilog literal: integers of up to 32 bits in decimal (signed
// when they fill 32 bits, as VHDL integers do), other bits sized.
std::string verilog_literal(std::string value) {
  const bool bits = !value.empty() && value.find_first_not_of("01xz") == std::string::npos;
  if (!bits) {
    if (!value.empty() && value.back() == ' ') value.pop_back();
    return QuotedAttributeText(value);
  }
  if (value.size() > 32 || value.find_first_of("xz") != std::string::npos)
    return std::to_string(value.size()) + "'b" + value;
  int64_t number = 0;
  for (char c : value) number = number * 2 + (c == '1');
  if (value.size() == 32 && value[0] == '1') number -= int64_t(1) << 32;
  return std::to_string(number);
}

// What a parameter holds, a real or a text: declared so, or by its default.
bool takes(const VeriIdDef& parameter, CONST_VALUE::Kind kind) {
  constexpr unsigned kRealTypes[] = {VK_REAL, VK_SHORTREAL, VK_REALTIME};
  if (const VeriDataType* type = parameter.DeclaredDataType()) {
    const bool real = std::find(std::begin(kRealTypes), std::end(kRealTypes), type->Type()) != std::end(kRealTypes);
    if ((kind == CONST_VALUE::REAL && real) || (kind == CONST_VALUE::TEXT && type->Type() == VK_STRING)) return true;
  }
  std::string initial;
  if (parameter.InitialValue()) parameter.InitialValue()->Print(initial);
  return !initial.empty() && EvaluateConstant(initial).kind == kind;
}

// The VHDL engine writes a string as its characters' bits, eight each, the
// first character most significant.
std::string text_literal(const std::string& bits) {
  std::string out = "\"";
  for (size_t at = 0; at + 8 <= bits.size(); at += 8) {
    unsigned code = 0;
    for (size_t k = at; k < at + 8; ++k) code = code << 1 | unsigned(bits[k] == '1');
    if (code == '"' || code == '\\') {
      out += '\\';
      out += char(code);
    } else if (code >= 0x20 && code < 0x7f) {
      out += char(code);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", code);
      out += octal;
    }
  }
  return out + '"';
}

// The VHDL engine writes a real as the 64 bits of its IEEE pattern.
std::string real_literal(const std::string& bits) {
  uint64_t pattern = 0;
  for (char c : bits) pattern = pattern << 1 | uint64_t(c == '1');
  double value = 0;
  std::memcpy(&value, &pattern, sizeof value);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  std::string out = text;
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

// A value of the VHDL engine for the Verilog parameter it is given to.
std::string literal_for(const VeriIdDef* target, const std::string& value) {
  const bool bits = !value.empty() && value.find_first_not_of("01") == std::string::npos;
  if (target && bits && value.size() == 64 && takes(*target, CONST_VALUE::REAL)) return real_literal(value);
  if (target && bits && value.size() % 8 == 0 && takes(*target, CONST_VALUE::TEXT)) return text_literal(value);
  return verilog_literal(value);
}

// The netlists made while an elaboration scope lives: by language, unit and
// values as the engine wrote them on the cells (a unit met again deeper
// down binds to the same netlist without another run), and by what they
// are (language, library, unit, view and parameter values), so a unit made
// again as a top or in another run is replaced by the first.
struct MADE_IN_SCOPE {
  unsigned depth = 0;
  std::unordered_map<std::string, Netlist*> netlists;  // by language, unit and engine values
  std::unordered_map<std::string, Netlist*> by_identity;
  // What the runs nested now are making, by the same key, and how many of
  // them make each unit.
  std::unordered_set<std::string> making;
  std::unordered_map<std::string, unsigned> making_unit;
};

MADE_IN_SCOPE& made_for_cells() {
  static MADE_IN_SCOPE made;
  return made;
}

std::string identity_of(Netlist& netlist) {
  const char* language = netlist.AttributeValue(" language");
  const char* unit = netlist.AttributeValue(" cell_name");
  const Library* library = netlist.GetCell() ? netlist.GetCell()->GetLibrary() : nullptr;
  // A VHDL netlist's view is its architecture; a Verilog one's is its cell
  // name, which the database makes unique.
  const char* view = netlist.Name() && std::strcmp(netlist.Name(), netlist.CellName()) != 0 ? netlist.Name() : "";
  std::string key = std::string(language ? language : "") + '\n' + (library ? library->Name() : "") + '\n' +
                    (unit ? unit : netlist.CellName()) + '\n' + view;
  for (unsigned k = 0; k < netlist.ParameterCount(); ++k) {
    const NetlistParameter& parameter = netlist.ParameterAt(k);
    key.append(1, '\n').append(parameter.Name() ? parameter.Name() : "").append(1, '=');
    key.append(parameter.Value() ? parameter.Value() : "");
  }
  return key;
}

// A unit with its values being made by one of the runs nested now, for as
// long as it lives. Each language's engine ends a recursion inside its own
// units; across the two, each level is a run of its own, and the kit ends
// it: a unit met again with the values it is being made with would be made
// without end, and one made by more than kMaxInstanceDepth nested runs at
// once is past the depth every elaboration keeps to (or, on a thread of a
// small stack, past what its stack holds: the depth reached is named).
class MAKING {
 public:
  // Stack a nested run takes, with room to spare (a few KiB are measured).
  static constexpr uintptr_t kNestedRunStack = 64 * 1024;

  MAKING(std::string key, std::string unit) : m_key(std::move(key)), m_unit(std::move(unit)) {}
  MAKING(const MAKING&) = delete;
  MAKING& operator=(const MAKING&) = delete;
  ~MAKING() {
    if (!m_started) return;
    MADE_IN_SCOPE& made = made_for_cells();
    made.making.erase(m_key);
    if (--made.making_unit[m_unit] == 0) made.making_unit.erase(m_unit);
  }
  // False after reporting why the set cannot be made.
  bool Start(const INSTANCE_SET& set) {
    MADE_IN_SCOPE& made = made_for_cells();
    if (made.making.count(m_key)) {
      MessageHandler::Error("VERI-1236", set.location, set.instance.c_str());
      return false;
    }
    const unsigned depth = made.making_unit[m_unit];
    if (depth >= kMaxInstanceDepth || (StackFloor() && BelowStackFloor(StackFloor() + kNestedRunStack))) {
      MessageHandler::Error("VERI-1244", set.location, set.instance.c_str(), int(std::min(depth, kMaxInstanceDepth)));
      return false;
    }
    made.making.insert(m_key);
    ++made.making_unit[m_unit];
    m_started = true;
    return true;
  }

 private:
  std::string m_key, m_unit;
  bool m_started = false;
};

// The netlists of fresh that start reaches through instances, start too.
void reach(Netlist* start, const std::unordered_set<Netlist*>& fresh, std::unordered_set<Netlist*>& reached) {
  if (!start || !fresh.count(start) || !reached.insert(start).second) return;
  for (Instance* instance : start->Instances()) reach(instance->View(), fresh, reached);
}

}  // namespace

MIXED_ELABORATION_SCOPE::MIXED_ELABORATION_SCOPE() { ++made_for_cells().depth; }

MIXED_ELABORATION_SCOPE::~MIXED_ELABORATION_SCOPE() {
  if (--made_for_cells().depth != 0) return;
  made_for_cells().netlists.clear();
  made_for_cells().by_identity.clear();
}

void ShareMadeNetlists(std::vector<Netlist*>& roots, std::vector<Netlist*>& fresh) {
  MADE_IN_SCOPE& made = made_for_cells();
  const std::unordered_set<Netlist*> fresh_set(fresh.begin(), fresh.end());
  std::unordered_set<Netlist*> replaced;
  for (Netlist*& root : roots) {
    // (an identity is as long as the netlist's parameters: none is made
    // where no netlist was made before)
    if (!root || !fresh_set.count(root) || made.by_identity.empty()) continue;
    auto earlier = made.by_identity.find(identity_of(*root));
    if (earlier == made.by_identity.end() || earlier->second == root) continue;
    replaced.insert(root);
    root = earlier->second;
  }
  // What only the replaced roots use goes with them.
  std::unordered_set<Netlist*> dropped;
  for (Netlist* root : replaced) reach(root, fresh_set, dropped);
  std::unordered_set<Netlist*> kept;
  for (Netlist* netlist : fresh)
    if (!dropped.count(netlist)) reach(netlist, fresh_set, kept);
  std::vector<Netlist*> remaining;
  for (Netlist* netlist : fresh)
    if (kept.count(netlist)) remaining.push_back(netlist);
  // A netlist a nested run registered may go too: forget it first (the
  // tables hold every netlist made in the scope, so only when one goes).
  if (remaining.size() != fresh.size())
    for (auto* table : {&made.netlists, &made.by_identity})
      std::erase_if(*table, [&](const auto& entry) { return fresh_set.count(entry.second) && !kept.count(entry.second); });
  for (Netlist* netlist : fresh)
    if (!kept.count(netlist)) delete netlist;
  fresh = std::move(remaining);
  if (made.depth == 0) return;
  for (Netlist* netlist : fresh) made.by_identity.emplace(identity_of(*netlist), netlist);
}

bool ElaborateVhdlInstances(const ENGINE_NETLIST& netlist, ENGINE_DESIGN& design, std::vector<Netlist*>& made) {
  const std::vector<INSTANCE_SET> sets =
      instance_sets(netlist, [&](const std::string& type) { return design.vhdl_units.count(type) != 0; });
  if (sets.empty()) return true;
  MIXED_ELABORATION_SCOPE scope;
  std::vector<VHDL_TOP> tops;
  std::vector<const INSTANCE_SET*> elaborated;
  std::deque<MAKING> making;
  for (const INSTANCE_SET& set : sets) {
    const std::string unit = "vhdl\n" + Strings::ToLower(set.type);
    auto known = made_for_cells().netlists.find(unit + "\n" + set.key);
    if (known != made_for_cells().netlists.end()) {
      design.other_language[set.type][set.key] = known->second;
      continue;
    }
    making.emplace_back(unit + "\n" + set.key, unit);
    if (!making.back().Start(set)) return false;
    elaborated.push_back(&set);
    VHDL_TOP top;
    top.unit = LookupVhdlUnit(design.vhdl_units[set.type], set.type);
    if (!top.unit) return false;
    top.overrides = set.parameters;
    top.engine_values = true;
    top.location = set.location;
    tops.push_back(std::move(top));
  }
  if (tops.empty()) return true;
  std::vector<Netlist*> top_netlists;
  Array<Netlist*>* netlists = ElaborateVhdlTops(tops, &top_netlists);
  if (!netlists) return false;
  std::vector<Netlist*> fresh(netlists->begin(), netlists->end());
  delete netlists;
  ShareMadeNetlists(top_netlists, fresh);
  made.insert(made.end(), fresh.begin(), fresh.end());
  for (size_t k = 0; k < elaborated.size() && k < top_netlists.size(); ++k) {
    const INSTANCE_SET& set = *elaborated[k];
    if (!top_netlists[k]) continue;
    design.other_language[set.type][set.key] = top_netlists[k];
    made_for_cells().netlists["vhdl\n" + Strings::ToLower(set.type) + "\n" + set.key] = top_netlists[k];
  }
  return true;
}

bool ElaborateVerilogInstances(const ENGINE_NETLIST& netlist, const std::vector<VHDL_VERILOG_MODULE>& modules,
                               ENGINE_DESIGN& design, std::vector<Netlist*>& made) {
  std::unordered_map<std::string, VHDL_VERILOG_MODULE> by_lower;  // by the engine's name
  for (const VHDL_VERILOG_MODULE& module : modules) by_lower.emplace(module.engine_name, module);
  const std::vector<INSTANCE_SET> sets =
      instance_sets(netlist, [&](const std::string& type) { return by_lower.count(Strings::ToLower(type)) != 0; });
  MIXED_ELABORATION_SCOPE scope;
  for (const INSTANCE_SET& set : sets) {
    const VHDL_VERILOG_MODULE& bound = by_lower[Strings::ToLower(set.type)];
    const std::string unit = "verilog\n" + bound.library + "\n" + bound.name;
    const std::string made_key = unit + "\n" + set.key;
    auto known = made_for_cells().netlists.find(made_key);
    if (known != made_for_cells().netlists.end()) {
      design.other_language[set.type][set.key] = known->second;
      continue;
    }
    MAKING making(made_key, unit);
    if (!making.Start(set)) return false;
    VeriModule* module = veri_file::LookupModule(bound.name.c_str(), bound.library.empty() ? nullptr : bound.library.c_str());
    if (!module) return false;
    std::deque<std::string> texts;  // the map keeps the pointers
    StringMap<const char*> overrides;
    for (const auto& [name, value] : set.parameters) {
      // The VHDL engine writes the names as the component declares them.
      texts.push_back(name);
      const VeriIdDef* target = nullptr;
      for (const VeriIdDef* parameter : module->AllParameters())
        if (Strings::ToLower(parameter->Name()) == Strings::ToLower(name)) target = parameter;
      if (target) texts.back() = target->Name();
      const char* key = texts.back().c_str();
      texts.push_back(literal_for(target, value));
      overrides.Insert(key, texts.back().c_str());
    }
    Array<Netlist*>* netlists = ElaborateVerilogTops({module}, &overrides);
    if (!netlists || netlists->Empty()) {
      delete netlists;
      return false;
    }
    std::vector<Netlist*> roots{(*netlists)[0]};
    std::vector<Netlist*> fresh(netlists->begin(), netlists->end());
    delete netlists;
    ShareMadeNetlists(roots, fresh);
    design.other_language[set.type][set.key] = made_for_cells().netlists[made_key] = roots[0];
    made.insert(made.end(), fresh.begin(), fresh.end());
  }
  return true;
}

Netlist* BoundNetlist(const ENGINE_DESIGN& design, const std::string& type, const ENGINE_CELL& cell) {
  auto by_type = design.other_language.find(type);
  if (by_type == design.other_language.end()) return nullptr;
  auto found = by_type->second.find(cell.ParameterKey());
  return found == by_type->second.end() ? nullptr : found->second;
}

bool FindPortAnyCase(Netlist& view, const std::string& name, PortBus*& bus, Port*& port) {
  const std::string wanted = Strings::ToLower(name);
  for (PortBus* candidate : view.PortBuses())
    if (candidate && Strings::ToLower(candidate->Name()) == wanted) {
      bus = candidate;
      return true;
    }
  for (Port* candidate : view.Ports())
    if (candidate && !candidate->Bus() && Strings::ToLower(candidate->Name()) == wanted) {
      port = candidate;
      return true;
    }
  return false;
}

void AppendNetlists(Array<Netlist*>& netlists, const std::vector<Netlist*>& more) {
  std::unordered_set<Netlist*> placed(netlists.begin(), netlists.end());
  for (Netlist* netlist : more)
    if (placed.insert(netlist).second) netlists.Insert(netlist);
}

}  // namespace Verific
