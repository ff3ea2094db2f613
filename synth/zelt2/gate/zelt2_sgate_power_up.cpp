// Power-up values: after the connections, each register takes the power-up
// level its net asks for. A state flip-flop that powers up to 1 makes its
// state the machine's reset state when nothing else can reset the machine.
#include "gate/zelt2_sgate_power_up.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_string.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/TypeRange.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Net;

namespace {

bool enum_init_verbose() {
  static const bool on = cfg_is_on("zelt2_enum_init_state_verbose", false);
  return on;
}

// Both cases of x are accepted; z and every other character make the parse fail.
bool is_bit_character(char c) { return c == '0' || c == '1' || c == 'x' || c == 'X'; }

// A null node or a null name gives "", so the result can always be passed to a %s.
const char* name_of(const CDB_SGATE_NODE* node) { return node && node->get_string_name() ? node->get_string_name() : ""; }

// The first literal value of the enumeration that parses and has no x bits.
bool first_usable_value(const Verific::TypeRange* range, const char* bus, std::vector<char>* bits) {
  // Literals are tried in table order, and null or empty values are skipped. A value that fails to
  // parse or holds an x bit is logged and the next one is tried, so only a fully 0/1 value is
  // returned.
  for (const auto& literal : range->LiteralTable()) {
    const char* value = literal.value;
    if (!value || !*value) continue;
    if (!parse_bit_string_value(value, bits)) {
      zelt2_debug_print(2, "PARSE_ERROR: failed to parse value %s in enum for netbus %s: %s", value, bus,
                        range->Description());
    } else if (std::find_if(bits->begin(), bits->end(), [](char c) { return c == 'x' || c == 'X'; }) != bits->end()) {
      zelt2_debug_print(2, "PARSE_WARNING: value %s in enum for netbus %s contains x's: %s", value, bus,
                        range->Description());
    } else {
      return true;
    }
  }
  // No literal qualified; the caller then gives the net 'x'.
  zelt2_debug_print(2, "PARSE_ERROR: enum for netbus %s doesn't have any valid values: %s", bus, range->Description());
  return false;
}

// The range of a bus named after a part of a declared object ("r.st",
// "m[2].st"): the object's registered range, walked field by field and
// element by element, so an enumeration inside a record keeps its type.
const Verific::TypeRange* part_range(const Verific::Netlist* netlist, const std::string& name) {
  // A name registered with its own range is used as is, before any splitting.
  if (const Verific::TypeRange* whole = netlist->FindTypeRange(name.c_str())) return whole;
  // The object's name ends at the first '.' or '['. A cut at 0 leaves no object name to look up.
  const size_t cut = name.find_first_of(".[");
  if (cut == std::string::npos || cut == 0) return nullptr;
  const Verific::TypeRange* range = netlist->FindTypeRange(name.substr(0, cut).c_str());
  // Worked example for "m[2].st": the object is "m". The '[' at 1 closes at 3, so the element type
  // is taken and at becomes 4. The '.' at 4 reads field "st" up to the end, 7, and that field's
  // range is returned.
  for (size_t at = cut; range && at < name.size();) {
    if (name[at] == '[') {
      const size_t close = name.find(']', at);
      // An unclosed bracket, or indexing into something that is not an array, fails. The index
      // value itself is never checked, since all elements share one element type.
      if (close == std::string::npos || !range->IsArray()) return nullptr;
      range = range->ElementType();
      at = close + 1;
    } else if (name[at] == '.' && range->IsRecord()) {
      const size_t end = std::min(name.find_first_of(".[", at + 1), name.size());
      auto* const* field = range->RecordFields().Find(name.substr(at + 1, end - at - 1).c_str());
      // An unknown field name sets range to null, which ends the loop, and null is returned.
      range = field ? *field : nullptr;
      at = end;
    } else {
      // A '.' on a non-record, or any other character after a ']' such as in "m[2]x", gives no
      // range.
      return nullptr;
    }
  }
  return range;
}

}  // namespace

bool parse_bit_string_value(const char* text, std::vector<char>* bits) {
  const std::string value = gen_remove_leading_and_trailing_white_spaces(text ? text : "");
  const size_t apostrophe = value.find('\'');
  if (apostrophe == std::string::npos) {
    zelt2_debug_print(2, "PARSE_ERROR: Couldn't find ' in string %s", value.c_str());
    return false;
  }
  errno = 0;
  // strtol reads the leading decimal length, so "4'b0101" gives 4. A text with no leading number
  // gives 0, and a negative or overflowing one becomes -1, which matches no digit count.
  const long parsed = std::strtol(value.c_str(), nullptr, 10);
  const int length = errno == ERANGE || parsed < 0 || parsed > 0x7fffffff ? -1 : int(parsed);
  // The digits start two places past the apostrophe, skipping the radix letter without checking
  // it. In "4'b0101" the apostrophe is at 1, so the digits are "0101". "4'" gives no digits.
  const std::string digits = apostrophe + 2 <= value.size() ? value.substr(apostrophe + 2) : "";
  if (enum_init_verbose())
    zelt2_debug_print(2, "value string %s: length %d, bit string %s", value.c_str(), length, digits.c_str());
  if (length != int(digits.size())) {
    zelt2_debug_print(2, "PARSE_ERROR: Length %d specified by %s is not the same as the actual length %d of the value string %s",
                      length, value.c_str(), int(digits.size()), digits.c_str());
    return false;
  }
  // Reached by texts such as "0'b" or "'b", where both counts are zero.
  if (length == 0) {
    zelt2_debug_print(2, "PARSE_ERROR: length %d of value string %s is zero???", length, value.c_str());
    return false;
  }
  bits->assign(size_t(length), 0);
  for (int i = 0; i < length; ++i) {
    // The digits are stored in reverse: "4'b0011" gives bits {'1','1','0','0'}, so bits[0] is the
    // last digit written.
    const char c = digits[size_t(length - 1 - i)];
    if (!is_bit_character(c)) {
      zelt2_debug_print(2, "PARSE_ERROR: Unexpected bit value '%c' at position %d in %s (original string %s)", c,
                        length - 1 - i, digits.c_str(), value.c_str());
      return false;
    }
    (*bits)[size_t(i)] = c;
  }
  if (enum_init_verbose()) {
    zelt2_debug_print(2, "Parsed value %s (length %d):", value.c_str(), length);
    for (int i = 0; i < length; ++i) zelt2_debug_print(2, "-- index %d value %c", i, (*bits)[size_t(i)]);
  }
  return true;
}

char enum_net_default_initial_value(ZELT2_NETBUS_INIT_VECS* cache, const Verific::Netlist* netlist, const Net* net) {
  const Verific::NetBus* bus = net->Bus();
  // A net outside any bus gets 'x'.
  if (!bus) return 'x';
  // Only successful lookups are cached. A bus with no enumeration range, or with no usable value,
  // is looked up again for each of its nets.
  auto known = cache->find(bus);
  if (known == cache->end()) {
    const Verific::TypeRange* range = part_range(netlist, bus->Name());
    if (!range || !range->IsEnum()) return 'x';
    if (enum_init_verbose()) zelt2_debug_print(2, "Netbus %s has type enum %s", bus->Name(), range->Description());
    std::vector<char> bits;
    if (!first_usable_value(range, bus->Name(), &bits)) return 'x';
    known = cache->emplace(bus, std::move(bits)).first;
  }
  const std::vector<char>& bits = known->second;
  // The index counts from the bus's lower bound whatever the direction: in a bus [7:4], the net at
  // index 5 takes bits[1].
  const long index = long(bus->BusIndexOf(net)) - std::min(bus->LeftIndex(), bus->RightIndex());
  const char* name = net->Name() ? net->Name() : "";
  if (index < 0 || size_t(index) >= bits.size()) {
    zelt2_debug_print(2, "PARSE_ERROR: index %d of net %s in netbus %s is out of range of the value vector of size %d",
                      int(index), name, bus->Name(), int(bits.size()));
    return 'x';
  }
  if (enum_init_verbose()) zelt2_debug_print(2, "Net %s has initial value '%c'", name, bits[size_t(index)]);
  return bits[size_t(index)];
}

void ZELT2_SGATE_CONVERTER::apply_power_up_values() {
  // The cache lives for this one call, so enumeration bits are never shared between conversions.
  ZELT2_NETBUS_INIT_VECS netbus_init_vecs;
  for (Net* net : m_netlist->Nets()) {
    char value = net->InitialValueChar();
    const Verific::Instance* driver = net->DriverInstance();
    // Nets with no driver, or whose driver has no node, get nothing.
    CDB_SGATE_NODE* node = driver ? find_node(driver) : nullptr;
    if (!node) continue;
    const CDB_SGATE_TYPE kind = node->get_sgate_type();
    // Only enumeration registers lacking an explicit 0 or 1 fall back to the enumeration's first
    // usable value.
    if (value != '0' && value != '1' && kind == CDB_SGATE_DFF_ENUM)
      value = enum_net_default_initial_value(&netbus_init_vecs, m_netlist, net);
    // A zero character means the net carries no initial-value marker.
    if (!value) continue;
    if (kind == CDB_SGATE_STATE_ENUM) {
      // For a state flip-flop only a power-up of 1 matters. Any other value is dropped, and the
      // net never reaches the register code below.
      if (value == '1') apply_state_power_up(static_cast<CDB_SGATE_STATE*>(node), net);
      continue;
    }
    const unsigned driver_kind = driver->View()->Type();
    // Only DFF and DFFRS drivers with a definite 0 or 1 get a power-up. An 'x' from the
    // enumeration path stops here.
    if ((driver_kind != Verific::PRIM_DFF && driver_kind != Verific::PRIM_DFFRS) || (value != '0' && value != '1'))
      continue;
    auto* flip_flop = static_cast<CDB_SGATE_DFF*>(node);
    // Setting dc to false and given to true marks the level as an explicit power-up value rather
    // than a don't-care.
    flip_flop->set_power_up_level(value == '1');
    flip_flop->set_power_up_dc(false);
    flip_flop->set_power_up_given(true);
  }
}

void ZELT2_SGATE_CONVERTER::apply_state_power_up(CDB_SGATE_STATE* state, const Net* net) {
  // The state is already the reset state, so there is nothing to move.
  if (state->is_reset_state()) return;
  CDB_STATE_MACHINE* machine = state->get_machine();
  CDB_SGATE_STATE* reset_state = machine->get_reset_state();
  // A reset tied inactive: the machine never enters its reset state, so the
  // power-up state takes its place.
  if (!machine->get_reset() && machine->reset_is_inverted()) {
    if (reset_state == state) zelt2_report_broken("ori_reset_state != new_reset_state", __LINE__);
    if (!reset_state || !reset_state->is_reset_state()) zelt2_report_broken("ori_reset_state->is_reset_state()", __LINE__);
    zelt2_debug_print(2, "Modified reset state of state machine %s from state %s to state %s due to power-up value",
                      machine->get_string_name().c_str(), name_of(reset_state), name_of(state));
    // The old flag is cleared before the new one is set, so only one state carries it;
    // check_state_machines relies on that.
    reset_state->set_reset_state(false);
    state->set_reset_state(true);
    machine->set_reset_state(state);
    // The states are copied, reordered and written back. rotate(begin, at, at + 1) brings the new
    // reset state to the front and shifts the earlier states back one place: [S0,S1,S2] with S2
    // gives [S2,S0,S1].
    std::vector<CDB_SGATE_STATE*> states = machine->get_states();
    const auto at = std::find(states.begin(), states.end(), state);
    if (at == states.begin()) zelt2_report_broken("prev_state != new_reset_state", __LINE__);
    if (at == states.end()) zelt2_report_broken("i < state_vec.size()", __LINE__);
    std::rotate(states.begin(), at, at + 1);
    machine->set_states(states);
    return;
  }
  // The machine can be reset, so the power-up state is ignored and a warning is posted at the
  // net's location.
  zelt2_post_at(m_info,
                make_WZELT2_STATE_MACHINE_INITIAL_STATE_IGNORED(name_of(state), machine->get_string_name(),
                                                                name_of(reset_state)),
                net->Linefile());
}

// For each machine, checks that it has no clock enable, that the enable is not inverted, that the
// state count matches the state list, and that its reset state exists and is flagged. It also
// checks that each state belongs to the machine and that any flagged state is the machine's reset
// state.
void ZELT2_SGATE_CONVERTER::check_state_machines() {
  for (const CDB_STATE_MACHINE* machine : *m_machines) {
    if (!machine) zelt2_report_broken("machine != 0", __LINE__);
    if (zelt2_debug_sgate_conversion())
      zelt2_debug_print(2, "Sanity checking state machine '%s'", machine->get_string_name().c_str());
    if (machine->get_clk_en()) zelt2_report_broken("machine->get_clk_en() == 0", __LINE__);
    if (machine->clk_en_is_inverted()) zelt2_report_broken("! machine->clk_en_is_inverted()", __LINE__);
    if (machine->get_num_states() != machine->get_states().size())
      zelt2_report_broken("machine->get_num_states() == machine->get_states().size()", __LINE__);
    if (!machine->get_reset_state()) zelt2_report_broken("machine->get_reset_state() != 0", __LINE__);
    if (!machine->get_reset_state()->is_reset_state()) zelt2_report_broken("machine->get_reset_state()->is_reset_state()", __LINE__);
    for (const CDB_SGATE_STATE* state : machine->get_states()) {
      if (state->get_machine() != machine) zelt2_report_broken("state->get_machine() == machine", __LINE__);
      if (zelt2_debug_sgate_conversion()) zelt2_debug_print(2, "State: %s", name_of(state));
      if (!state->is_reset_state()) continue;
      if (zelt2_debug_sgate_conversion()) zelt2_debug_print(2, "......is the Reset state");
      if (state != machine->get_reset_state()) zelt2_report_broken("state == machine->get_reset_state()", __LINE__);
    }
  }
}
