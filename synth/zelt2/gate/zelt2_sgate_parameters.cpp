/*
 * Converts the value text of a netlist parameter into the host's notation and value kind. Verilog
 * values are handled in up to three steps. A short plain decimal is kept as it stands. A literal
 * that VeriConst::PlainBinary recognises gives its digits directly. Anything else is parsed as an
 * expression, and its constant becomes decimal text for signed 32- and 64-bit widths or binary
 * digits otherwise. VHDL values become unsigned binary only as a quoted string of 0s and 1s whose
 * generic is not typed STRING. register_entity_parameters picks the converter by the netlist's
 * language and registers each name with its converted value.
 */
#include "gate/zelt2_sgate_parameters.h"

#include <memory>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Netlist.h"
#include "verific/util/Strings.h"
#include "verific/verilog/VeriConst.h"
#include "verific/verilog/veri_file.h"

using Verific::Strings;

namespace {

// Deleter that hands texts allocated by the kit back through Strings::Release, so KIT_TEXT frees
// them correctly on every return path.
struct KIT_TEXT_RELEASE {
  void operator()(char* text) const { Strings::Release(text); }
};
using KIT_TEXT = std::unique_ptr<char, KIT_TEXT_RELEASE>;

// The key is read only at the first call; later changes to it have no effect in this process.
bool internal_error_on_unexpected_value() {
  static const bool on = cfg_is_on("zelt2_ie_on_unexpected_param", false);
  return on;
}

// The binary digits of a constant's image ("4'b0101" gives "0101"); false
// when the image has neither a 'b' nor an apostrophe.
bool binary_digits(const Verific::VeriConst& constant, std::string* digits) {
  // A null image is treated as empty; it has no 'b' and no apostrophe, so it takes the false path
  // below.
  const KIT_TEXT image(constant.ValueText());
  const std::string text = image ? image.get() : "";
  // The first 'b' wins, and the apostrophe is used only when there is no 'b'. The digits are
  // everything after the one found: for "4'b0101" at is 2 and the digits are "0101".
  size_t at = text.find('b');
  if (at == std::string::npos) at = text.find('\'');
  if (at == std::string::npos) {
    if (internal_error_on_unexpected_value()) {
      const std::string condition =
          "Issue anotating value " + text + " on component, does not follow expected structure";
      MSG_INTERNAL_ERROR::report(condition.c_str(), "ZELT2", __FILE__, __LINE__);
    }
    // The caller then keeps the value as text.
    return false;
  }
  *digits = text.substr(at + 1);
  return true;
}

// A decimal of at most nine digits and no leading zero: a signed 32-bit
// literal whose value is written as it stands, so it needs no parse (the
// kit writes most values so).
bool plain_decimal(const std::string& text) {
  // "42" and "0" pass. "042", "" and "-5" fail, as does the ten-digit "1234567890". Nine digits
  // reach at most 999999999, which fits in a signed 32-bit int.
  return !text.empty() && text.size() <= 9 && (text[0] != '0' || text.size() == 1) &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

ZELT2_CONVERTED_PARAMETER binary_parameter(const std::string& digits, bool is_signed, bool verbose) {
  const ZELT2_CONVERTED_PARAMETER result{digits, is_signed ? ZELT2_PARAMETER_SIGNED_BINARY : ZELT2_PARAMETER_UNSIGNED_BINARY};
  if (verbose)
    zelt2_debug_print(2, "Converted parameter value to %s and set its type to %s binary", result.text.c_str(),
                      is_signed ? "signed" : "unsigned");
  return result;
}

}  // namespace

ZELT2_CONVERTED_PARAMETER convert_verilog_parameter_value(const Verific::Netlist* netlist, const char* text,
                                                          bool verbose) {
  if (!zelt2_netlist_is_verilog(netlist))
    MSG_INTERNAL_ERROR::report("zelt2_netlist_is_verilog(nl)", "ZELT2", __FILE__, __LINE__);
  // A null text becomes empty with kind TEXT. That fails every conversion below and is returned as
  // TEXT.
  ZELT2_CONVERTED_PARAMETER result{text ? text : "", ZELT2_PARAMETER_TEXT};
  if (plain_decimal(result.text)) {
    result.kind = ZELT2_PARAMETER_SIGNED_DECIMAL;
    if (verbose)
      zelt2_debug_print(2, "Converted parameter value to %s and set its type to signed decimal", result.text.c_str());
    return result;
  }
  // The kit writes the values of typed parameters as plain binary literals:
  // their digits are what the parse below gives, without it. (A signed one
  // of 32 or 64 bits becomes a decimal there.)
  std::string_view plain_digits;
  bool plain_signed = false;
  // A signed 32- or 64-bit plain literal is not taken here: it goes on to the parse so that it
  // comes out as decimal, like the other signed constants of those widths.
  if (Verific::VeriConst::PlainBinary(result.text, plain_digits, plain_signed) &&
      !(plain_signed && (plain_digits.size() == 32 || plain_digits.size() == 64)))
    return binary_parameter(std::string(plain_digits), plain_signed, verbose);
  const std::unique_ptr<Verific::VeriExpression> expression(
      Verific::veri_file::AnalyzeExpressionText(result.text.c_str(), Verific::veri_file::VERILOG_2K, 0));
  // The parse failed, so the value is returned unchanged as TEXT. The strict key is read on each
  // call and defaults to on.
  if (!expression) {
    zelt2_debug_print(2, "We got an illegal value from Verific, see case 401650");
    // The kit wrote the value itself: one it cannot read back is its fault.
    if (cfg_is_on("zelt2_strict_param", true))
      MSG_INTERNAL_ERROR::report("Unexpected parameter value", "ZELT2", __FILE__, __LINE__);
    return result;
  }
  // An expression that is not a constant, such as a name, also stays as text.
  const Verific::VeriConst* constant = expression->AsConstantValue();
  // A real is kept as written: as an integer it would lose its fraction.
  if (!constant || constant->IsReal()) return result;
  const unsigned width = constant->BitWidth(0);
  if (constant->HasSign() && (width == 32 || width == 64)) {
    // The text from FromInteger is copied into result.text by the assignment, and KIT_TEXT then
    // releases the kit's copy.
    const KIT_TEXT decimal(Strings::FromInteger(expression->ToInteger()));
    result = {decimal.get(), ZELT2_PARAMETER_SIGNED_DECIMAL};
    if (verbose)
      zelt2_debug_print(2, "Converted parameter value to %s and set its type to signed decimal", result.text.c_str());
    return result;
  }
  std::string digits;
  // Quoted strings stay text. Other constants give the digits after their 'b' or apostrophe,
  // signed or unsigned as the constant is.
  if (!constant->IsQuotedText() && binary_digits(*constant, &digits))
    return binary_parameter(digits, constant->HasSign(), verbose);
  return result;
}

ZELT2_CONVERTED_PARAMETER convert_vhdl_parameter_value(const Verific::Netlist* netlist, const char* text,
                                                       const char* type, bool verbose) {
  if (verbose) zelt2_debug_print(2, "Type of VHDL parameter according to Verific is %s", type ? type : "unknown");
  if (!zelt2_netlist_is_vhdl(netlist))
    MSG_INTERNAL_ERROR::report("zelt2_netlist_is_vhdl(nl)", "ZELT2", __FILE__, __LINE__);
  const std::string value = text ? text : "";
  ZELT2_CONVERTED_PARAMETER result{value, ZELT2_PARAMETER_TEXT};
  // Texts of at most two characters (such as "\"\"") stay text, as do texts not opening with a
  // quote and every STRING generic.
  if (value.size() <= 2 || value.front() != '"' || (type && std::string(type) == "STRING")) return result;
  const std::string inside = value.substr(1, value.size() - 2);
  // With both quotes present, "\"0101\"" yields "0101". "\"01x\"" has a non-binary character
  // inside and stays text.
  if (value.back() != '"' || inside.find_first_not_of("01") != std::string::npos) return result;
  result = {inside, ZELT2_PARAMETER_UNSIGNED_BINARY};
  if (verbose)
    zelt2_debug_print(2, "Converted VHDL parameter value to %s and set its type to unsigned binary",
                      result.text.c_str());
  return result;
}

void ZELT2_SGATE_CONVERTER::register_entity_parameters() {
  const bool verilog = m_netlist->IsVerilogLanguage();
  // Turns a C string into a host name through make_name, with no extra qualifiers.
  const auto made = [this](const char* text) { return m_info->make_name(text, nullptr, nullptr, 0, 0, 0); };
  for (unsigned i = 0; i < m_netlist->ParameterCount(); ++i) {
    const Verific::NetlistParameter& parameter = m_netlist->ParameterAt(i);
    const char* name = parameter.Name();
    if (m_param_verbose)
      zelt2_debug_print(2, "Registering entity param %s - %s", name ? name : "",
                        parameter.Value() ? parameter.Value() : "");
    // Parameters with no value are not registered at all.
    if (!parameter.Value()) continue;
    const ZELT2_CONVERTED_PARAMETER converted =
        verilog ? convert_verilog_parameter_value(m_netlist, parameter.Value(), m_param_verbose)
                : convert_vhdl_parameter_value(m_netlist, parameter.Value(), m_netlist->FindParameterType(name),
                                               m_param_verbose);
    m_info->register_parameter(made(name), made(converted.text.c_str()), converted.kind, false, false);
  }
}
