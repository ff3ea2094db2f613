#include "verific/elaborate/NetlistImport.h"
#include "verific/elaborate/QuotedText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/database/Bus.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/NetNaming.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/elaborate/VhdlUnits.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

// The engine names a module for a parameter set "$paramod...\NAME" and
// keeps the kit's name in "hdlname".
std::string base_name(const std::string& engine_name, const ENGINE_MODULE& body) {
  const ENGINE_VALUE* hdlname = body.attributes.Find("hdlname");
  std::string name = hdlname && hdlname->kind == ENGINE_VALUE::TEXT
                         ? std::string(hdlname->text)
                         : engine_name.substr(engine_name.find_last_of('\\') == std::string::npos
                                                  ? 0
                                                  : engine_name.find_last_of('\\') + 1);
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  return name;
}

bool is_bits(std::string_view text) { return text.find_first_not_of("01xz") == std::string_view::npos; }

std::string two_complement_decimal(std::string_view bits) {
  unsigned long long value = 0;
  for (char c : bits) value = (value << 1) | (c == '1');
  if (!bits.empty() && bits[0] == '1' && bits.size() < 64) value |= ~0ull << bits.size();
  return std::to_string((long long)value);
}

std::string unsigned_decimal(std::string_view bits) {
  unsigned long long value = 0;
  for (char c : bits) value = (value << 1) | (c == '1');
  return std::to_string(value);
}

// A type bound to a type parameter, for a cell name: the instance's values
// written in, bounds folded where constant, blanks only between words.
std::string type_display(const std::string& type, const PARAMETER_VALUES& values, unsigned dialect) {
  const ELAB_TOKENS tokens = ReadTextTokens(type, dialect, 0);
  auto word = [](const std::string& text) {
    return !text.empty() && (std::isalnum(static_cast<unsigned char>(text.back())) || text.back() == '_' ||
                             text.back() == '$' || text.back() == '\'');
  };
  std::string out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    std::string piece = tokens[k].text;
    if (tokens[k].Is(VT_LBRACKET)) {  // a dimension: its bounds folded
      const size_t close = SkipGroup(tokens, k) - 1;
      const size_t colon = FindRangeColon(tokens, k + 1);
      std::string bounds;
      for (auto [from, to] : {std::pair{k + 1, std::min(colon, close)}, std::pair{colon + 1, close}}) {
        if (from > close || from >= to) continue;
        long long value = 0;
        std::string text = JoinText(tokens, from, to);
        if (EvaluateInteger(text, &values, value)) text = std::to_string(value);
        bounds += (bounds.empty() ? "" : ":") + text;
      }
      piece = "[" + bounds + "]";
      k = close;
    } else {
      auto value = values.find(piece);
      if (value != values.end()) piece = value->second;
    }
    const char first = piece.empty() ? ' ' : piece[0];
    const bool name = std::isalnum(static_cast<unsigned char>(first)) || first == '_';
    if ((word(out) && (name || first == '[' || first == '{')) || (!out.empty() && out.back() == ']' && name)) out += ' ';
    out += piece;
  }
  return out;
}

// Whether a parameter holds signed values: an integer type does; one
// without a type takes its value's, judged by its default (32'h80000000 is
// unsigned, 5 and -1 are signed; a default that is not constant here counts
// as signed).
bool SignedDefault(const VeriIdDef& declaration) {
  const VeriDataType* type = declaration.DeclaredDataType();
  if (type && type->Type() != VERI_TYPE_IMPLICIT) return true;
  // A literal's sign without a copy of its value.
  if (const VeriExpression* initial = declaration.InitialValue(); initial && initial->Kind() == VERI_EXPR_CONST) {
    const auto& literal = static_cast<const VeriConst&>(*initial);
    return literal.IsReal() || literal.IsQuotedText() || literal.Bits().IsSigned();
  }
  const CONST_VALUE value = EvaluateExpression(declaration.InitialValue());
  return value.kind != CONST_VALUE::BITS || value.bits.IsSigned();
}

// The engine writes a string bare, with one blank added where it reads like
// bits, and a number as its bits: a string's literal, or empty for bits.
std::string engine_string_literal(std::string text) {
  if (!text.empty() && text.back() == ' ' && is_bits(text.substr(0, text.size() - 1))) text.pop_back();
  else if (!text.empty() && is_bits(text)) return {};
  return VerilogStringLiteral(text);
}

// A parameter value as a Verilog literal: integers the way the kit writes
// them (a plain 32-bit integer in decimal, other widths as sized binary),
// strings quoted.
std::string parameter_literal(const ENGINE_VALUE& value, const VeriIdDef& declaration) {
  if (value.kind != ENGINE_VALUE::TEXT)
    return value.kind == ENGINE_VALUE::INTEGER ? std::to_string(value.integer) : std::string();
  const std::string_view text = value.text;
  if (text.empty() || !is_bits(text)) return engine_string_literal(std::string(text));
  const VeriDataType* type = declaration.DeclaredDataType();
  const bool plain = !type || ((type->Type() == VERI_TYPE_IMPLICIT && !type->PackedRange()) ||
                               type->Type() == VK_INTEGER || type->Type() == VK_INT);
  const bool is_signed = !type || type->IsSigned() || type->Type() == VK_INTEGER || type->Type() == VK_INT;
  if (plain && text.size() == 32 && text.find_first_of("xz") == std::string::npos)
    return SignedDefault(declaration) ? two_complement_decimal(text) : unsigned_decimal(text);
  return std::to_string(text.size()) + (is_signed && !plain ? "'sb" : "'b") + std::string(text);
}

std::string constant_literal(const CONST_VALUE& value) { return ConstantLiteral(value); }

// Bit k of the value widened past its width as Resized widens it.
char widened_bit(const VeriBits& bits, unsigned k) {
  if (k < bits.Width()) return bits.Bit(k);
  const char fill = bits.IsSigned() && bits.Width() ? bits.Bit(bits.Width() - 1) : 0;
  return fill == 1 ? 1 : fill == 'x' || fill == 'z' ? fill : 0;
}

// Whether two known values are the same once both are as wide as the wider.
bool same_bits(const VeriBits& x, const VeriBits& y) {
  const unsigned width = std::max(x.Width(), y.Width());
  for (unsigned k = 0; k < width; ++k)
    if (widened_bit(x, k) != widened_bit(y, k)) return false;
  return true;
}

// Whether a plain binary literal (VeriConst::PlainBinary), as the engine's
// values of typed parameters are written, and a known value are the same,
// as their bits compared so would tell; nullopt for any other text.
std::optional<bool> same_as_plain_binary(std::string_view text, const VeriBits& value) {
  std::string_view digits;
  bool is_signed = false;
  if (!VeriConst::PlainBinary(text, digits, is_signed)) return std::nullopt;
  const unsigned size = unsigned(digits.size());
  const unsigned width = std::max(size, value.Width());
  for (unsigned k = 0; k < width; ++k) {
    const char digit = k < size ? digits[size - 1 - k] : is_signed ? digits[0] : '0';
    if (char(digit - '0') != widened_bit(value, k)) return false;
  }
  return true;
}

// Whether a value given as a decimal of at most nine digits (negated or
// not) and a 32-bit signed default, or a value given as a plain binary
// literal and a default without unknown bits, are the same, as comparing
// their bits would tell; nullopt for other shapes, which are compared by
// their bits.
std::optional<bool> same_integer(std::string_view given, const CONST_VALUE& default_value) {
  const VeriBits& bits = default_value.bits;
  if (default_value.kind != CONST_VALUE::BITS || bits.HasUnknown()) return std::nullopt;
  if (const std::optional<bool> same = same_as_plain_binary(given, bits)) return same;
  if (bits.Width() != 32 || !bits.IsSigned()) return std::nullopt;
  const bool negated = !given.empty() && given[0] == '-';
  if (negated) given.remove_prefix(1);
  if (given.empty() || given.size() > 9 || given.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  long long value = 0;
  for (char c : given) value = value * 10 + (c - '0');
  return (negated ? -value : value) == bits.ToInteger();
}

bool same_value(const std::string& a, const std::string& b, const CONST_VALUE& b_value) {
  if (a == b) return true;
  const CONST_VALUE x = EvaluateConstant(a);
  const CONST_VALUE y = b_value.kind == CONST_VALUE::BITS ? b_value : EvaluateConstant(b);
  if (x.kind != y.kind || x.kind == CONST_VALUE::NONE) return false;
  if (x.kind == CONST_VALUE::TEXT) return x.text == y.text;
  if (x.kind == CONST_VALUE::REAL) return x.real == y.real;
  if (x.bits.HasUnknown() || y.bits.HasUnknown()) return false;
  return same_bits(x.bits, y.bits);
}

// The words the defaults that are no literals write, where a default
// names the parameters it is worked out from; none (every parameter may be
// named) when one writes an escaped name. Empty when every default is a
// literal.
std::optional<std::unordered_set<std::string>> names_in_defaults(const Array<VeriIdDef*>& parameters) {
  std::unordered_set<std::string> words;
  for (const VeriIdDef* parameter : parameters) {
    const VeriExpression* initial = parameter->InitialValue();
    if (!initial || initial->Kind() == VERI_EXPR_CONST) continue;
    std::string text;
    initial->Print(text);
    if (text.find('\\') != std::string::npos) return std::nullopt;
    for (size_t at = 0; at < text.size();) {
      if (!std::isalpha(static_cast<unsigned char>(text[at])) && text[at] != '_') {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '$'))
        ++end;
      words.emplace(text, at, end - at);
      at = end;
    }
  }
  return words;
}

// A private copy's cell: its unit's cell name where that is free, else the
// database's first free "<name>_<n>" that is no analysed unit's name either
// (in any library, as the host looks units up by name alone), so the copy is
// never taken for that unit. passed counts the numbers known taken (the
// import only adds cells), so N copies of one unit cost N, not N squared.
std::string copy_cell_name(const std::string& name, const std::string& library, unsigned& passed) {
  const Library* cells = Libset::Global()->GetLibrary(library.c_str());
  if (!cells || !cells->GetCell(name.c_str())) return name;
  std::string vhdl_library;
  for (unsigned n = passed + 1;; ++n) {
    std::string candidate = name + "_" + std::to_string(n);
    passed = n;  // free or not, taken from here on
    if (!cells->GetCell(candidate.c_str()) && !veri_file::LookupModule(candidate.c_str()) &&
        !FindVhdlUnit(candidate, vhdl_library))
      return candidate;
  }
}

class DESIGN_IMPORT {
 public:
  DESIGN_IMPORT(ENGINE_DESIGN& design, ENGINE_NETLIST& netlist, const ENGINE_NETLIST* codes,
                const ENGINE_NETLIST* one_hot, const std::string& engine)
      : m_context{design, {}, {}, {}, codes, one_hot, engine}, m_netlist(netlist), m_engine(engine) {}
  Array<Netlist*>* Run();

 private:
  const ENGINE_TOP* TopOf(const std::string& engine_name) const;
  // Each value's literal in the order of the unit's parameters (empty: none).
  std::vector<std::string> Parameters(IMPORTED_MODULE& module, const ENGINE_MODULE& body);
  const ENGINE_CELL* WrapperCell(const std::string& instance) const;
  Netlist* MakeNetlist(const std::string& cell_name, const std::string& library, linefile_type linefile);
  void DeclareModule(IMPORTED_MODULE& module);
  void DeclarePorts(IMPORTED_MODULE& module);
  void DeclareBlackBoxes();
  void DeclarePackages();
  Array<Netlist*>* Netlists();
  unsigned CopyNumber(const IMPORTED_MODULE& module) const {
    return module.unit ? m_context.design.instance_copies.CopyOf(base_name(module.engine_name, *module.body)) : 0;
  }

  IMPORT_CONTEXT m_context;
  ENGINE_NETLIST& m_netlist;
  const std::string& m_engine;
  // Per library and cell name: the copy numbers known taken.
  std::unordered_map<std::string, unsigned> m_copy_numbers;
};

// The wrapper's instance of a top, if any.
const ENGINE_CELL* DESIGN_IMPORT::WrapperCell(const std::string& instance) const {
  const ENGINE_MODULE* wrapper = m_netlist.Find(m_context.design.wrapper);
  return wrapper ? wrapper->Cell(instance) : nullptr;
}

// The top whose wrapper instance has this engine module, if any.
const ENGINE_TOP* DESIGN_IMPORT::TopOf(const std::string& engine_name) const {
  for (const ENGINE_TOP& top : m_context.design.tops) {
    const ENGINE_CELL* cell = WrapperCell(top.instance);
    if (cell && cell->type == engine_name) return &top;
  }
  return nullptr;
}

// Overridable parameters with their values; every parameter and localparam
// in the environment the kit's own evaluations use.
std::vector<std::string> DESIGN_IMPORT::Parameters(IMPORTED_MODULE& module, const ENGINE_MODULE& body) {
  const VeriModule& unit = *module.unit->module;
  const ENGINE_VALUES& values = body.parameter_default_values;
  const ENGINE_TOP* top = TopOf(module.engine_name);
  std::vector<std::string> texts;
  texts.reserve(unit.AllParameters().Size());
  module.parameters.reserve(unit.AllParameters().Size());
  for (const VeriIdDef* parameter : unit.AllParameters()) {
    std::string& text = texts.emplace_back();
    if (const ENGINE_VALUE* value = values.Find(parameter->Name())) text = parameter_literal(*value, *parameter);
    if (text.empty() && top)
      for (const auto& [name, value] : top->overrides)
        if (name == parameter->Name()) text = constant_literal(EvaluateConstant(value));
    if (text.empty()) text = constant_literal(EvaluateExpression(parameter->InitialValue(), &module.parameters));
    if (!text.empty()) module.parameters[parameter->Name()] = text;
  }
  return texts;
}

Netlist* DESIGN_IMPORT::MakeNetlist(const std::string& cell_name, const std::string& library, linefile_type linefile) {
  Library* lib = Libset::Global()->AddLibrary(library.c_str());
  Cell* cell = lib->AddCell(new Cell(cell_name.c_str(), linefile));
  Netlist* netlist = new Netlist(cell->Name(), NETLIST_USER, linefile);
  cell->AddNetlist(netlist);
  m_context.order.push_back(netlist);
  return netlist;
}

void DESIGN_IMPORT::DeclareModule(IMPORTED_MODULE& module) {
  const ENGINE_MODULE& body = *module.body;
  const VeriModule& unit = *module.unit->module;
  const std::vector<std::string> texts = Parameters(module, body);
  // A unit elaborated with other parameter values than its defaults is a
  // cell of its own, named after the values that differ.
  std::string cell_name = unit.ModuleName();
  if (module.engine_name.rfind("$paramod", 0) == 0) {
    std::string list;
    // Defaults that are literals name no parameter: the values are kept for
    // the others only where some default is not one.
    const Array<VeriIdDef*>& parameters = unit.AllParameters();
    const std::optional<std::unordered_set<std::string>> named = names_in_defaults(parameters);
    PARAMETER_VALUES defaults;
    for (size_t k = 0; k < parameters.Size(); ++k) {
      const VeriIdDef* parameter = parameters[k];
      const CONST_VALUE default_value = EvaluateExpression(parameter->InitialValue(), &defaults);
      const std::string& given = texts[k];
      const bool local = parameter->IsLocalParam() || given.empty();
      // An integer given and default are compared without their literals,
      // which only the defaults of named values need.
      const std::optional<bool> same = local ? std::nullopt : same_integer(given, default_value);
      const bool needed = !named || named->count(parameter->Name()) != 0;
      if (same && *same && !needed) continue;
      if (!same || needed) {
        const std::string value = constant_literal(default_value);
        if (needed && !value.empty()) defaults[parameter->Name()] = value;
        if (local || (same ? *same : same_value(given, value, default_value))) continue;
      }
      list += (list.empty() ? "" : ",") + std::string(parameter->Name()) + "=" + given;
    }
    if (!list.empty()) cell_name += "(" + list + ")";
  }
  // A variant of a unit with type parameters: the types bound, its values
  // written in.
  auto variant = m_context.design.type_arguments.find(base_name(module.engine_name, body));
  if (variant != m_context.design.type_arguments.end() && !variant->second.empty()) {
    PARAMETER_VALUES values;
    for (const ENGINE_NAMED_VALUE& entry : body.parameter_default_values) {
      const std::string name(entry.name), value(entry.value.text);
      if (name.rfind(kTypePlaceholder, 0) == 0 && entry.value.kind == ENGINE_VALUE::TEXT)
        values[name] = is_bits(value) ? two_complement_decimal(value) : value;
    }
    std::string list;
    for (const auto& [name, type] : variant->second)
      list += (list.empty() ? "" : ",") + name + "=" + type_display(type, values, unit.Dialect());
    if (cell_name.back() == ')') cell_name.insert(cell_name.size() - 1, "," + list);
    else cell_name += "(" + list + ")";
  }
  if (CopyNumber(module))
    cell_name = copy_cell_name(cell_name, module.unit->library, m_copy_numbers[module.unit->library + '\n' + cell_name]);
  const linefile_type linefile = EngineSourcePosition(body.attributes.Text("src"));
  Netlist* netlist = MakeNetlist(cell_name, module.unit->library, linefile ? linefile : unit.Linefile());
  module.netlist = netlist;
  netlist->PutAttribute(" cell_name", unit.ModuleName());
  netlist->PutAttribute(" language", "verilog");
  // The overridable parameters are those of all, in the same order.
  const Array<VeriIdDef*>& all = unit.AllParameters();
  size_t k = 0;
  for (const VeriIdDef* parameter : unit.GetParameters()) {
    while (k < all.Size() && all[k] != parameter) ++k;
    if (k < all.Size() && !texts[k].empty()) netlist->AddParameter(parameter->Name(), texts[k].c_str());
  }
  PutUserAttributes(*netlist, body.attributes, {"blackbox", "keep_hierarchy"});
}

namespace {

// The engine's ports in the module's port order (the engine's output keeps
// no order of its own); ports the module does not list by that name (those
// the kit made from interfaces) follow by name.
std::vector<std::pair<std::string, const ENGINE_WIRE*>> ports_in_module_order(const std::vector<ENGINE_WIRE>& ports,
                                                                             VeriModule* unit) {
  std::unordered_map<std::string, size_t> rank;
  if (Array<VeriIdDef*>* list = unit ? unit->PortList() : nullptr)
    for (const VeriIdDef* port : *list) rank.emplace(port->Name(), rank.size());
  // Each port's rank looked up once, not at every comparison of the sort.
  std::vector<std::pair<size_t, std::pair<std::string, const ENGINE_WIRE*>>> ranked;
  ranked.reserve(ports.size());
  for (const ENGINE_WIRE& entry : ports) {
    std::string name(entry.name);
    const auto found = rank.find(name);
    ranked.push_back({found == rank.end() ? rank.size() : found->second, {std::move(name), &entry}});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, const ENGINE_WIRE*>> ordered;
  ordered.reserve(ranked.size());
  for (auto& entry : ranked) ordered.push_back(std::move(entry.second));
  return ordered;
}

}  // namespace

void DESIGN_IMPORT::DeclarePorts(IMPORTED_MODULE& module) {
  const ENGINE_MODULE& body = *module.body;
  const UNIT_FACTS* facts = module.unit ? &module.unit->facts : nullptr;
  size_t bits = 0;
  for (const ENGINE_WIRE& port : body.ports) bits += std::max<size_t>(port.bits.size(), 1);
  module.netlist->ReservePorts(bits);
  for (const auto& [name, entry_pointer] :
       ports_in_module_order(body.ports, module.unit ? module.unit->module : nullptr)) {
    const ENGINE_WIRE& entry = *entry_pointer;
    const unsigned dir =
        entry.direction == ENGINE_INPUT ? DIR_IN : entry.direction == ENGINE_OUTPUT ? DIR_OUT : DIR_INOUT;
    const int width = int(entry.bits.size());
    const int offset = entry.offset;
    const bool upto = entry.upto;
    auto declaration = facts ? facts->declarations.find(name) : decltype(facts->declarations.end()){};
    const bool vector = width > 1 || (facts && declaration != facts->declarations.end() && !declaration->second.packed.empty());
    const ENGINE_WIRE* wire = body.Netname(name);
    const ENGINE_VALUES attributes = wire ? wire->attributes : ENGINE_VALUES();
    const linefile_type linefile = EngineSourcePosition(attributes.Text("src"));
    auto attribute = [attributes](DesignObj* object) { PutUserAttributes(*object, attributes); };
    if (!vector) {
      attribute(module.netlist->AddPort(new Port(name.c_str(), dir, linefile)));
      continue;
    }
    const int left = upto ? offset : offset + (width - 1), right = upto ? offset + (width - 1) : offset;
    PortBus* bus = module.netlist->AddPortBus(new PortBus(name.c_str(), left, right, linefile));
    attribute(bus);
    for (int position = 0; position < width; ++position) {
      const std::string bit = name + "[" + std::to_string(bus->IndexAtPosition(size_t(position))) + "]";
      Port* port = module.netlist->AddPort(new Port(bit.c_str(), dir, linefile));
      attribute(port);
      bus->AddPort(port);
    }
  }
}

// Units the hierarchy uses but no Verilog library defines: black boxes with
// the ports their instances connect (directions where a declaration gives
// them), reported at each instance.
void DESIGN_IMPORT::DeclareBlackBoxes() {
  struct PORT {
    size_t width = 1;
    unsigned direction = DIR_INOUT;
  };
  std::map<std::string, std::vector<std::pair<std::string, PORT>>> boxes;
  for (const ENGINE_MODULE& body : m_netlist.Modules()) {
    for (const ENGINE_CELL& cell : body.cells) {
      const std::string type(cell.type);
      if (type.empty() || type[0] == '$' || m_context.modules.count(type) || type == m_context.design.wrapper) continue;
      if (m_context.design.other_language.count(type)) continue;  // bound to the other language's netlists
      auto& ports = boxes[type];
      for (const ENGINE_CONNECTION& connection : cell.connections) {
        auto found =
            std::find_if(ports.begin(), ports.end(), [&](const auto& p) { return p.first == connection.port; });
        if (found == ports.end()) found = ports.insert(ports.end(), {std::string(connection.port), PORT{}});
        found->second.width = std::max(found->second.width, connection.bits.size());
        constexpr unsigned kDirections[] = {DIR_INOUT, DIR_IN, DIR_OUT, DIR_INOUT};
        if (connection.direction != ENGINE_NO_DIRECTION) found->second.direction = kDirections[connection.direction];
      }
    }
  }
  for (const auto& [type, ports] : boxes) {
    auto vhdl = m_context.design.vhdl_units.find(type);
    std::unordered_map<std::string, unsigned> directions;
    if (vhdl != m_context.design.vhdl_units.end()) VhdlPortDirections(vhdl->second, type, directions);
    Netlist* netlist = MakeNetlist(type, vhdl != m_context.design.vhdl_units.end() ? vhdl->second : "work", 0);
    netlist->PutAttribute(" unknown_design", "1");
    netlist->PutAttribute(" cell_name", type.c_str());
    netlist->PutAttribute(" language", vhdl != m_context.design.vhdl_units.end() ? "vhdl" : "verilog");
    for (const auto& [name, port] : ports) {
      std::string lower = name;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      auto declared = directions.find(lower);
      const unsigned direction = declared != directions.end() ? declared->second : port.direction;
      if (port.width <= 1) {
        netlist->AddPort(new Port(name.c_str(), direction));
        continue;
      }
      PortBus* bus = netlist->AddPortBus(new PortBus(name.c_str(), int(port.width) - 1, 0));
      for (size_t k = port.width; k-- > 0;)
        bus->AddPort(netlist->AddPort(new Port((name + "[" + std::to_string(k) + "]").c_str(), direction)));
    }
    m_context.black_boxes[type] = netlist;
  }
}

void DESIGN_IMPORT::DeclarePackages() {
  for (const auto& unit : m_context.design.units) {
    if (!unit->module->IsPackage()) continue;
    Netlist* netlist = MakeNetlist(unit->module->ModuleName(), unit->library, unit->module->Linefile());
    netlist->PutAttribute(" package", "1");
    netlist->PutAttribute(" cell_name", unit->module->ModuleName());
    netlist->PutAttribute(" language", "verilog");
  }
}

Array<Netlist*>* DESIGN_IMPORT::Netlists() {
  auto* netlists = new Array<Netlist*>();
  std::unordered_set<Netlist*> placed;
  for (const ENGINE_TOP& top : m_context.design.tops) {
    const ENGINE_CELL* cell = WrapperCell(top.instance);
    const std::string type = cell ? std::string(cell->type) : std::string();
    auto found = m_context.modules.find(type);
    if (found == m_context.modules.end() || !found->second.netlist) continue;
    if (placed.insert(found->second.netlist).second) netlists->Insert(found->second.netlist);
  }
  for (Netlist* netlist : m_context.order)
    if (placed.insert(netlist).second) netlists->Insert(netlist);
  if (!netlists->Empty()) Netlist::SetCurrentTopNetlist((*netlists)[0]);
  return netlists;
}

Array<Netlist*>* DESIGN_IMPORT::Run() {
  if (!m_netlist.Find(m_context.design.wrapper)) {
    MessageHandler::Error("VERI-9205", 0, m_engine.c_str(), "the design's top is missing");
    return nullptr;
  }
  DeclarePackages();
  std::vector<IMPORTED_MODULE*> imported;
  for (ENGINE_MODULE& body : m_netlist.Modules()) {
    const std::string& name = body.name;
    if (name == m_context.design.wrapper) continue;
    auto foreign = m_context.design.foreign.find(name);
    if (foreign != m_context.design.foreign.end()) {
      if (!foreign->second) continue;
      IMPORTED_MODULE& module = m_context.modules[name];
      module.engine_name = name;
      module.body = &body;
      module.source = foreign->second.get();
      imported.push_back(&module);
      continue;
    }
    ENGINE_UNIT* unit = m_context.design.Find(base_name(name, body));
    if (!unit) continue;  // an interface the engine made, or a unit of its own
    IMPORTED_MODULE& module = m_context.modules[name];
    module.engine_name = name;
    module.body = &body;
    module.unit = unit;
    imported.push_back(&module);
  }
  // Copies made for instances take their names after every other module.
  std::stable_sort(imported.begin(), imported.end(), [this](const IMPORTED_MODULE* a, const IMPORTED_MODULE* b) {
    return CopyNumber(*a) < CopyNumber(*b);
  });
  for (IMPORTED_MODULE* module : imported) {
    if (module->source) DeclareForeignModule(m_context, *module);
    else DeclareModule(*module);
  }
  // The netlists hold the parameters now: their records, one per generic
  // of an entity of many, go before the bodies are built.
  for (auto& [name, foreign] : m_context.design.foreign)
    if (foreign) std::vector<MODULE_PARAMETER>().swap(foreign->parameters);
  DeclareBlackBoxes();
  for (IMPORTED_MODULE* module : imported) {
    if (module->source) DeclareForeignPorts(*module);
    else DeclarePorts(*module);
  }
  // A module's body is read by its own build alone: freed once built, the
  // document shrinks while the kit's netlists grow.
  for (IMPORTED_MODULE* module : imported) {
    MODULE_IMPORT(m_context, *module).Build();
    module->body->Release();
    module->body = nullptr;
  }
  if (!BindCrossReferences(m_context)) return nullptr;  // reported at the reference
  for (Netlist* netlist : m_context.order) NameUnnamedNets(netlist);
  return Netlists();
}

}  // namespace

std::string EngineParameterLiteral(const ENGINE_VALUE& value, bool is_signed) {
  if (value.kind != ENGINE_VALUE::TEXT)
    return value.kind == ENGINE_VALUE::INTEGER ? std::to_string(value.integer) : std::string();
  const std::string text(value.text);
  if (std::string string = engine_string_literal(text); !string.empty()) return string;
  return std::to_string(text.size()) + (is_signed ? "'sb" : "'b") + text;
}

// The engine lists the positions an object comes from, '|' between them;
// a generated one reads line 0 ("k3:0.0-0.0|k3:12.5-40.9"): the first real
// one is the object's.
linefile_type EngineSourcePosition(std::string_view src) {
  for (size_t from = 0; from < src.size();) {
    const size_t end = std::min(src.find('|', from), src.size());
    const size_t colon = src.find(':', from);
    unsigned line = 0;
    for (size_t k = colon + 1; colon < end && k < end && src[k] >= '0' && src[k] <= '9'; ++k)
      line = line * 10 + unsigned(src[k] - '0');
    if (line > 0) return KitLinefile(std::string_view(src).substr(from, colon - from), line);
    from = end + 1;
  }
  return 0;
}

// The engine writes a string bare, with one blank added when it reads like
// bits, and a number as its bits, most significant first. Strings get their
// quotes (and escapes) back; a 32-bit number, the HDL's plain integer, reads
// in decimal; other numbers as sized binary literals.
std::string AttributeText(const ENGINE_VALUE& value) {
  if (value.kind == ENGINE_VALUE::INTEGER) return std::to_string(value.integer);
  if (value.kind != ENGINE_VALUE::TEXT) return {};
  std::string text(value.text);
  const size_t bits_end = text.find_first_not_of("01xz");
  if (bits_end == std::string::npos && !text.empty()) {
    if (text.size() == 32 && text.find_first_of("xz") == std::string::npos) return two_complement_decimal(text);
    return std::to_string(text.size()) + "'b" + text;
  }
  if (bits_end != std::string::npos && text.find_first_not_of(' ', bits_end) == std::string::npos) text.pop_back();
  return QuotedAttributeText(text);
}

linefile_type LocateEngineObject(const ENGINE_NETLIST& netlist, const std::string& module, const std::string& object) {
  const ENGINE_MODULE* found = netlist.Find(module);
  if (!found) return 0;
  if (const ENGINE_CELL* cell = found->Cell(object)) return EngineSourcePosition(cell->attributes.Text("src"));
  if (const ENGINE_WIRE* wire = found->Netname(object)) return EngineSourcePosition(wire->attributes.Text("src"));
  if (const ENGINE_MEMORY* memory = found->Memory(object)) return EngineSourcePosition(memory->attributes.Text("src"));
  return 0;
}

linefile_type LocateEngineWire(const ENGINE_NETLIST& netlist, const std::string& wire) {
  const ENGINE_WIRE* only = nullptr;
  for (const ENGINE_MODULE& module : netlist.Modules())
    if (const ENGINE_WIRE* named = module.Netname(wire)) {
      if (only) return 0;
      only = named;
    }
  return only ? EngineSourcePosition(only->attributes.Text("src")) : 0;
}

bool BLACK_BOX_BITS::Touches(const std::string& module, const std::string& wire) {
  const ENGINE_MODULE* body = m_netlist.Find(module);
  const ENGINE_WIRE* named = body ? body->Netname(wire) : nullptr;
  if (!named) return false;
  auto [found, added] = m_bits.try_emplace(module);
  std::unordered_set<int>& bits = found->second;
  if (added)
    for (const ENGINE_CELL& cell : body->cells) {
      if (cell.type.empty() || cell.type[0] == '$' || m_netlist.Find(cell.type)) continue;
      for (const ENGINE_CONNECTION& connection : cell.connections)
        for (const int bit : connection.bits)
          if (bit >= 2) bits.insert(bit);
    }
  return std::any_of(named->bits.begin(), named->bits.end(), [&](int bit) { return bit >= 2 && bits.count(bit); });
}

Array<Netlist*>* ImportEngineNetlist(ENGINE_DESIGN& design, ENGINE_NETLIST& netlist, const ENGINE_NETLIST* fsm_codes,
                                     const ENGINE_NETLIST* fsm_one_hot, const std::string& engine) {
  return DESIGN_IMPORT(design, netlist, fsm_codes, fsm_one_hot, engine).Run();
}

}  // namespace Verific
