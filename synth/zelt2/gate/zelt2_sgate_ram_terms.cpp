// RAM pins are found by the kit pin's name ("write_data[7]", "read_address[2]")
// and the port the pin's instance stands for. The per-byte write ports of a
// byte-laned group fold into the byte enables of one host RAM port, and an
// address whose inner dimension runs upwards is reversed, by inverting its
// pins or through a small adder.
#include <bit>
#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

using Verific::Instance;
using Verific::PortRef;
using Verific::TypeRange;

namespace {

// Maps a kit pin's base name to its input port type on port A and on port B of the host RAM; 0
// marks a pin that side lacks, so "be_a" exists only on A and "be_b" only on B.
struct RAM_PIN {
  const char* base;
  unsigned port_a;
  unsigned port_b;
};

// Only inputs are listed. "read_data" is absent, so it yields 0 here and is handled by
// get_ram_oterm instead.
constexpr RAM_PIN kRamInputPins[] = {
    {"write_enable", DB_RAM_WE_A, DB_RAM_WE_B},       {"be_a", DB_RAM_BE_A, 0},
    {"be_b", 0, DB_RAM_BE_B},                         {"write_data", DB_DATAIN, DB_RAM_DATAIN_B},
    {"write_address", DB_RAM_WADDR_A, DB_RAM_WADDR_B}, {"read_address", DB_RAM_RADDR_A, DB_RAM_RADDR_B},
    {"clk", DB_RAM_CLK_A, DB_RAM_CLK_B},
};

// The input port type of a pin on port A or B; 0 for a pin the RAM has not.
unsigned input_pin_type(const std::string& base, int port_index) {
  // The first entry whose name equals the base exactly wins; port_index 1 means port B, any other
  // value port A.
  for (const RAM_PIN& pin : kRamInputPins)
    if (base == pin.base) return port_index == 1 ? pin.port_b : pin.port_a;
  return 0;
}

bool is_address_type(unsigned type) {
  return type == DB_RAM_WADDR_A || type == DB_RAM_RADDR_A || type == DB_RAM_WADDR_B || type == DB_RAM_RADDR_B;
}

// A missing range counts as not upwards; [0:7] runs upwards, while [7:0] and a single index [3:3]
// do not.
bool runs_upwards(const TypeRange* range) { return range && range->LeftBound() < range->RightBound(); }

}  // namespace

// Gives the host RAM's data-out term for a "read_data[i]" pin: DATAOUT_B on port B, DB_OUT
// otherwise, with bit i taken as it stands.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::get_ram_oterm(CDB_SGATE_SYNCHRONOUS_RAM* ram, const PortRef* portref) {
  const ZELT2_RAM_CONNECT_INFO* record = ram_connect_info(portref->GetInst());
  if (!record) zelt2_report_broken("connect_info", __LINE__);
  std::string base;
  unsigned index = 0;
  split_bus_port_name(portref->GetPort()->Name(), &base, &index);
  if (base != "read_data") zelt2_report_broken("found", __LINE__);
  CDB_SGATE_OTERM* term = ram->get_oterm_by_type(record->m_port_index == 1 ? DB_RAM_DATAOUT_B : DB_OUT, index);
  if (!term) zelt2_report_broken("oterm != NULL", __LINE__);
  return term;
}

// Gives the host RAM's input term for a kit pin, or null when the pin has no host counterpart.
// That covers an unlisted name, a pin a later byte lane shares with the first, a byte-select
// address bit, or a mirrored byte enable beyond the host's width. The bit index d from the pin's
// name is remapped on the way.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_ram_iterm(CDB_SGATE_SYNCHRONOUS_RAM* ram, const PortRef* portref) {
  const ZELT2_RAM_CONNECT_INFO* record = ram_connect_info(portref->GetInst());
  if (!record) zelt2_report_broken("connect_info", __LINE__);
  const ZELT2_RAM_PORT_GROUP& group = *record->m_group;
  std::string base;
  unsigned d = 0;
  split_bus_port_name(portref->GetPort()->Name(), &base, &d);
  unsigned type = input_pin_type(base, record->m_port_index);
  if (!type) return nullptr;
  const Instance* first = group.first_instance();
  if (!first) zelt2_report_broken("verific_port", __LINE__);
  // The first instance's port range describes the whole group; its element type is the inner
  // dimension whose direction decides the reversals below.
  const TypeRange* range = first->View()->PortTypeRange();
  const TypeRange* element = range ? range->ElementType() : nullptr;

  if (record->m_is_byte_lane) {
    const unsigned lane = unsigned(record->m_lane);
    const unsigned byte = unsigned(group.m_byte_width);
    const bool first_lane = portref->GetInst() == first;
    if (base == "write_data") {
      if (!byte || group.m_data_width % int(byte)) zelt2_report_broken("Ram word width not divisible by byte width", __LINE__);
      const unsigned lanes = unsigned(group.m_data_width) / byte;
      // Example: data width 32 and byte width 8 give 4 lanes. Bit 3 of lane 1 becomes bit 11, or
      // bit 19 (3 + 8 * 2) when the inner range runs upwards, which reverses the lane order.
      d += runs_upwards(element) ? byte * (lanes - lane - 1) : byte * lane;
    } else if (base == "write_enable") {
      // Each lane's write enable becomes bit lane of the port's byte enable.
      d += lane;
      type = record->m_port_index == 1 ? DB_RAM_BE_B : DB_RAM_BE_A;
    } else if (base == "clk") {
      // The lanes share one clock, wired only from the first lane's instance.
      if (!first_lane) return nullptr;
    } else if (base == "write_address") {
      // The low byte_select_bits address bits choose the lane and have no host pin. With 2 select
      // bits, bit 5 becomes bit 3, and bits 0 and 1 give null.
      if (!first_lane || d < unsigned(group.m_byte_select_bits)) return nullptr;
      d -= unsigned(group.m_byte_select_bits);
    }
    if ((type == DB_RAM_BE_A || type == DB_RAM_BE_B) && runs_upwards(element)) {
      if (m_ram_verbose)
        zelt2_debug_print(2, "Found a byte-enabled RAM with inner range up, we need to invert the byte enable mask.");
      const unsigned width = ram->get_width(type == DB_RAM_BE_A ? CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_A
                                                                : CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_B);
      if (d >= width) return nullptr;
      // With a 4-bit byte enable, bit 1 becomes bit 2.
      d = width - d - 1;
    }
    return ram->get_iterm_by_type(type, d);
  }

  CDB_SGATE_ITERM* term = ram->get_iterm_by_type(type, d);
  const unsigned v = unsigned(group.m_address_width);
  const unsigned u = range ? range->IndexWidth() : v;
  // Non-address pins, an address as wide as the range's own index, or a range without an element
  // type keep the term found above, which may be null.
  if (!is_address_type(type) || u == v || !element) return term;
  // The RAM's own index takes the high address bits; the low v - u bits
  // index the inner dimension.
  if (element->LeftBound() == element->RightBound()) return d ? ram->get_iterm_by_type(type, d - 1) : nullptr;
  // Here the inner dimension has more than one element and runs upwards; only its low v - u bits
  // are reversed.
  if (!runs_upwards(element) || d >= v - u || !term) return term;
  const unsigned size = unsigned(element->RightBound() - element->LeftBound() + 1);
  // For a power-of-two size, size - 1 - i is i with each of its bits inverted: size 4 turns 1 (01)
  // into 2 (10), so inverting the pin is enough.
  if (std::has_single_bit(size)) {
    term->invert();
    return term;
  }
  CDB_SGATE_OPERATOR* adder = nullptr;
  // The first address bit of the port builds the adder, whose sums already feed the address bits
  // below v - u. Later bits therefore find their term connected and reach the same adder through
  // its driver.
  if (term->is_connected()) {
    adder = term->get_driver() ? dynamic_cast<CDB_SGATE_OPERATOR*>(term->get_driver()->get_node()) : nullptr;
    if (!adder) zelt2_report_broken("address_adder", __LINE__);
  } else {
    adder = create_address_adder(ram, type, size, v - u);
  }
  CDB_SGATE_ITERM* input = adder->get_iterm(CDB_OPER_PORT_B, d);
  // The returned term is the adder's B input. Inverting it makes the sum constant + ~address, that
  // is constant - 1 - address modulo 2^width: size 5, width 3 and address 1 give 5 + 6 = 11, which
  // is 3.
  input->invert();
  return input;
}

CDB_SGATE_OPERATOR* ZELT2_SGATE_CONVERTER::create_address_adder(CDB_SGATE_SYNCHRONOUS_RAM* ram, unsigned port_type,
                                                                unsigned constant, unsigned width) {
  auto* adder = new CDB_SGATE_OPERATOR(CDB_OPER_ADDITION);
  CDB_SGATE_OPER_PORT_ENTRY* port_a = adder->get_port(CDB_OPER_PORT_A);
  CDB_SGATE_OPER_PORT_ENTRY* port_b = adder->get_port(CDB_OPER_PORT_B);
  CDB_SGATE_OPER_PORT_ENTRY* port_o = adder->get_port(CDB_OPER_PORT_RESULT);
  if (!port_a || !port_b || !port_o) zelt2_report_broken("port_a && port_b && port_o", __LINE__);
  adder->set_string_name(make_node_name(ram->get_string_name() ? ram->get_string_name() : "", nullptr, nullptr));
  m_sgate_netlist->add_node(adder, true);
  // The constant must fit the width: width 3 allows a constant up to 8.
  if (width >= 32 || (1ull << width) < constant) zelt2_report_broken("(unsigned)(1 << extra_bits) >= small_range_size", __LINE__);
  // The adder gives constant - 1 - address: the address counted from the
  // other end of the inner dimension.
  for (unsigned bit = 0; bit < width; ++bit) {
    auto* operand = new CDB_SGATE_ITERM(adder);
    port_a->set_iterm(bit, operand);
    (constant >> bit) & 1 ? operand->set_vcc() : operand->set_gnd();
    port_b->set_iterm(bit, new CDB_SGATE_ITERM(adder));
    auto* sum = new CDB_SGATE_OTERM(adder);
    port_o->set_oterm(bit, sum);
    if (CDB_SGATE_ITERM* address = ram->get_iterm_by_type(port_type, bit)) sum->insert_fanout(address);
  }
  return adder;
}
