/*
 * Builds VHDL source for an entity that mirrors a Verilog module's interface, with an empty
 * architecture marked as a black box. Non-type parameters become generics, evaluated in
 * declaration order so each default can refer to earlier ones, and each gets a VHDL type (real,
 * string, vector or integer) and literal from its declared type and value. Ports take their mode
 * from the direction and their type from the declared data type.
 */
#include "verific/elaborate/VerilogEntityStub.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "verific/elaborate/ConstEval.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

constexpr unsigned kRealTypes[] = {VK_REAL, VK_SHORTREAL, VK_REALTIME};
// Keyword types of a fixed width and their widths.
constexpr std::pair<unsigned, unsigned> kAtomWidths[] = {{VK_BYTE, 8},     {VK_SHORTINT, 16}, {VK_INT, 32},
                                                         {VK_LONGINT, 64}, {VK_INTEGER, 32},  {VK_TIME, 64}};

// Returns 0 for a null type or one outside the table, so callers read 0 as "no fixed keyword
// width".
unsigned atom_width(const VeriDataType* type) {
  if (!type) return 0;
  for (const auto& [kind, width] : kAtomWidths)
    if (type->Type() == kind) return width;
  return 0;
}

bool is_real(const VeriDataType* type) {
  return type && std::find(std::begin(kRealTypes), std::end(kRealTypes), type->Type()) != std::end(kRealTypes);
}

// The constant bounds of a packed range, flattened into one dimension;
// false when a bound depends on parameters.
bool packed_bounds(const VeriRange* range, int& left, int& right) {
  std::string text;
  range->Print(text);
  std::vector<std::pair<int, int>> bounds;
  if (!EvaluateDimensions(text, nullptr, bounds) || bounds.empty()) return false;
  left = bounds[0].first;
  right = bounds[0].second;
  if (bounds.size() == 1) return true;
  // Several dimensions become one descending vector of the product of their widths: [3:0][7:0]
  // gives 4*8=32 bits, so left=31 and right=0.
  long long width = 1;
  for (const auto& [l, r] : bounds) width *= std::llabs(static_cast<long long>(l) - r) + 1;
  left = int(width - 1);
  right = 0;
  return true;
}

// A left bound at or above the right picks "downto": (7,0) gives std_logic_vector(7 downto 0), and
// (0,7) gives "0 to 7".
std::string vector_type(int left, int right) {
  return "std_logic_vector(" + std::to_string(left) + (left >= right ? " downto " : " to ") + std::to_string(right) +
         ")";
}

// User types (typedefs, structs, unions, enums) whose width the module's
// declaration alone does not give.
constexpr unsigned kUserTypes[] = {VERI_TYPE_NAMED, VERI_TYPE_STRUCT, VERI_TYPE_UNION, VERI_TYPE_ENUM};

bool is_user_type(const VeriDataType* type) {
  return type && std::find(std::begin(kUserTypes), std::end(kUserTypes), type->Type()) != std::end(kUserTypes);
}

std::string port_type(const VeriIdDef& port) {
  const VeriDataType* type = port.DeclaredDataType();
  // Keyword widths come first, so an int port is (31 downto 0) even without a packed range.
  if (const unsigned width = atom_width(type)) return vector_type(int(width) - 1, 0);
  // The instance's actual gives the width; the importer checks it against
  // the module's port after elaboration.
  if (is_user_type(type) && !type->PackedRange()) return "std_logic_vector";
  if (!type || !type->PackedRange()) return "std_logic";
  int left = 0, right = 0;
  // Bounds that depend on parameters leave the vector unconstrained.
  return packed_bounds(type->PackedRange(), left, right) ? vector_type(left, right) : "std_logic_vector";
}

constexpr std::pair<veri_port_dir, const char*> kModes[] = {
    {VERI_DIR_INPUT, "in"}, {VERI_DIR_OUTPUT, "out"}, {VERI_DIR_INOUT, "inout"}};

const char* port_mode(const VeriIdDef& port) {
  for (const auto& [dir, mode] : kModes)
    if (port.Dir() == dir) return mode;
  // Any direction not in the table, such as ref, becomes inout.
  return "inout";
}

std::string real_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  std::string out = text;
  // %.17g prints 2.0 as "2", so ".0" is added to keep a real literal. Text holding a point, an
  // exponent or an 'n' (inf, nan) is left as printed.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

std::string string_text(const std::string& text) {
  std::string out = "\"";
  // Quotes are doubled as VHDL requires, so a"b becomes "a""b".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string bits_text(const VeriBits& bits) {
  std::string out = "\"";
  // Walks from bit Width()-1 down to 0, so the most significant bit comes first. Any bit other
  // than x, z or 1 prints as '0'.
  for (unsigned k = bits.Width(); k-- > 0;) {
    const char bit = bits.Bit(k);
    out += bit == 'x' ? 'X' : bit == 'z' ? 'Z' : bit == 1 ? '1' : '0';
  }
  return out + "\"";
}

// "name : type[ := default]" of a parameter; values holds the defaults of
// the parameters before it (as Verilog literals), and gets this one's.
std::string generic_declaration(const VeriIdDef& parameter, PARAMETER_VALUES& values) {
  const VeriDataType* type = parameter.DeclaredDataType();
  std::string initial;
  if (parameter.InitialValue()) parameter.InitialValue()->Print(initial);
  const CONST_VALUE value = initial.empty() ? CONST_VALUE{} : EvaluateConstant(initial, &values);
  // Only defaults that evaluate are recorded, as their Verilog text, for the expressions of later
  // parameters.
  if (value.kind != CONST_VALUE::NONE) values[parameter.Name()] = initial;
  const std::string name = parameter.Name();
  if (is_real(type) || value.kind == CONST_VALUE::REAL) {
    // An integer default on a real-typed parameter becomes a real. Other kinds give NaN, and the
    // generic gets no default.
    const double real = value.kind == CONST_VALUE::REAL   ? value.real
                        : value.kind == CONST_VALUE::BITS ? double(value.bits.ToInteger())
                                                          : NAN;
    return name + " : real" + (std::isnan(real) ? "" : " := " + real_text(real));
  }
  if (value.kind == CONST_VALUE::TEXT) return name + " : string := " + string_text(value.text);
  int left = 0, right = 0;
  if (type && type->PackedRange() && packed_bounds(type->PackedRange(), left, right)) {
    const unsigned width = unsigned(std::llabs(static_cast<long long>(left) - right) + 1);
    const std::string declared = name + " : " + vector_type(left, right);
    // The default is resized to the declared range's width before printing.
    return value.kind == CONST_VALUE::BITS ? declared + " := " + bits_text(value.bits.Resized(width)) : declared;
  }
  // Without a bit value or a constant packed range, the generic is an integer with no default.
  if (value.kind != CONST_VALUE::BITS) return name + " : integer";
  // VHDL integers hold 32 signed bits: a wider value is a vector.
  const long long integer = value.bits.ToInteger();
  // For example 8'hFF (width 8, value 255) gives "integer := 255", and a 40-bit value gives
  // std_logic_vector(39 downto 0).
  if (value.bits.Width() <= 32 && !value.bits.HasUnknown() && integer >= INT32_MIN && integer <= INT32_MAX)
    return name + " : integer := " + std::to_string(integer);
  return name + " : " + vector_type(int(value.bits.Width()) - 1, 0) + " := " + bits_text(value.bits);
}

}  // namespace

std::string VerilogEntityStub(const VeriModule& module, const std::string& entity) {
  std::string text = "library ieee;\nuse ieee.std_logic_1164.all;\nentity " + entity + " is\n";
  std::vector<std::string> generics;
  PARAMETER_VALUES values;
  for (const VeriIdDef* parameter : module.GetParameters())
    if (!parameter->IsTypeParam()) generics.push_back(generic_declaration(*parameter, values));
  std::vector<std::string> ports;
  // A module without a port list gets no port clause.
  if (const Array<VeriIdDef*>* list = const_cast<VeriModule&>(module).PortList())
    for (const VeriIdDef* port : *list)
      ports.push_back(std::string(port->Name()) + " : " + port_mode(*port) + " " + port_type(*port));
  // An empty list emits no clause at all. Items are joined by ";" with an indented line break.
  const auto clause = [&](const char* keyword, const std::vector<std::string>& items) {
    if (items.empty()) return;
    text += std::string("  ") + keyword + " (";
    for (size_t k = 0; k < items.size(); ++k) text += (k ? ";\n    " : "") + items[k];
    text += ");\n";
  };
  clause("generic", generics);
  clause("port", ports);
  text += "end entity;\narchitecture kovane_verilog of " + entity + " is\n";
  // The architecture is declared empty and flagged with syn_black_box, so only the interface
  // carries meaning.
  text += "  attribute syn_black_box : boolean;\n";
  text += "  attribute syn_black_box of kovane_verilog : architecture is true;\n";
  return text + "begin\nend architecture;\n";
}

}  // namespace Verific
