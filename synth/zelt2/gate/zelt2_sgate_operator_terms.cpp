// Operator pins are found by the kit pin's name: "a[3]" is bit 3 of the
// first operand, "cin" the carry in.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "gate/zelt2_sgate.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Port.h"

namespace {

// Maps a pin's base name to the operator port it stands for.
struct PIN_TYPE {
  const char* base;
  CDB_OPER_PORT_TYPE type;
};

constexpr PIN_TYPE kOutputPins[] = {{"o", CDB_OPER_PORT_RESULT}, {"cout", CDB_OPER_PORT_CARRY_OUT}};
// Input names are matched in this order, and several share a port: "i", "a" and "sel" are all
// operand A, "b" and "data" operand B.
constexpr PIN_TYPE kInputPins[] = {
    {"cin", CDB_OPER_PORT_CARRY_IN}, {"i", CDB_OPER_PORT_A},         {"a", CDB_OPER_PORT_A},
    {"sel", CDB_OPER_PORT_A},        {"b", CDB_OPER_PORT_B},         {"data", CDB_OPER_PORT_B},
    {"amount", CDB_OPER_PORT_AMOUNT}, {"addnsub", CDB_OPER_PORT_ADD_SUB}, {"en", CDB_OPER_PORT_ENABLE},
};

[[noreturn]] void report(const std::string& condition, int line) {
  MSG_INTERNAL_ERROR::report(condition.c_str(), "ZELT2", __FILE__, line);
}

// The whole text must be an unsigned decimal number. Empty text, other characters or a value too
// large for unsigned are reported as internal errors under the given condition. Example: "3" gives
// 3.
unsigned read_index(std::string_view digits, const char* condition, int line) {
  unsigned index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size()) report(condition, line);
  return index;
}

// A base name in neither table is an internal error that names it, e.g. "wrong oterm type - x".
template <size_t N>
CDB_OPER_PORT_TYPE pin_type(const PIN_TYPE (&pins)[N], const std::string& base) {
  for (const PIN_TYPE& pin : pins)
    if (base == pin.base) return pin.type;
  report("wrong oterm type - " + base, __LINE__);
}

const char* port_name(const Verific::PortRef* portref) {
  const char* name = portref->GetPort()->Name();
  if (!name) report("portref->GetPort()->Name()", __LINE__);
  return name;
}

}  // namespace

// Splits a pin name into base and index: "a[3]" gives a and 3, and a name without a bracket gives
// its whole text and 0. Without a closing bracket, the rest of the text is read as the index.
void ZELT2_SGATE_CONVERTER::split_operator_port_name(const char* name, std::string* base, unsigned* index) {
  const std::string_view text(name);
  const size_t open = text.find('[');
  *base = std::string(text.substr(0, open));
  *index = 0;
  if (open == std::string_view::npos) return;
  const size_t close = text.find(']', open);
  *index = read_index(text.substr(open + 1, close == std::string_view::npos ? close : close - open - 1),
                      "operator pin index", __LINE__);
}

// Stricter than the operator split: a second opening bracket or a missing closing one is an
// internal error, so "d[2][1]" is refused.
void ZELT2_SGATE_CONVERTER::split_bus_port_name(const std::string& name, std::string* base, unsigned* index) {
  const size_t open = name.find('[');
  *base = name.substr(0, open);
  *index = 0;
  if (open == std::string::npos) return;
  if (name.find('[', open + 1) != std::string::npos)
    report("base_name->find('[', left_bracket_pos + 1) == STL_STRING::npos", __LINE__);
  const size_t close = name.find(']', open);
  if (close == std::string::npos) report("right_bracket_pos != STL_STRING::npos", __LINE__);
  *index = read_index(std::string_view(name).substr(open + 1, close - open - 1), "bus pin index", __LINE__);
}

// The output pin's base selects result or carry-out and the index picks the bit, e.g. "o[5]" is
// result bit 5.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::get_operator_oterm(CDB_SGATE_OPERATOR* op, const Verific::PortRef* portref) {
  std::string base;
  unsigned index = 0;
  split_operator_port_name(port_name(portref), &base, &index);
  return op->get_oterm(pin_type(kOutputPins, base), index);
}

CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_operator_iterm(CDB_SGATE_OPERATOR* op, const Verific::PortRef* portref) {
  std::string base;
  unsigned index = 0;
  split_operator_port_name(port_name(portref), &base, &index);
  return op->get_iterm(pin_type(kInputPins, base), index);
}
