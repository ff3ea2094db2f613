/*
 * Builds operator and synchronous RAM nodes, whose pins are several bits wide and are reached by
 * pin type and bit. An operator takes its pins from kOperatorPins by its type. Each pin entry maps
 * a bit to the position of its term in the owner's input or output vector, and a term is made and
 * appended the first time get_iterm or get_oterm asks for it. A RAM instead reserves a slot for
 * every pin bit at construction, laying pins out in the order of kRamInputs and kRamOutputs with
 * widths from m_widths, so a pin's bit always lands at the same slot. Both copy constructors
 * rebuild what refers back to the node: port owners on operators, reserved slots on RAMs.
 */
#include "host/cdb/cdb_sgate_operator.h"

#include <initializer_list>
#include <span>

#include "host/msg/msg_internal_error.h"

namespace {

// The pin types an operator type gets, in the order the constructor creates its port entries.
struct OPER_PINS {
  CDB_OPER_TYPE type;
  std::initializer_list<CDB_OPER_PORT_TYPE> pins;
};

// A type not listed here gets no ports, so every pin lookup on it returns null.
const OPER_PINS kOperatorPins[] = {
    {CDB_OPER_ADDITION,
     {CDB_OPER_PORT_CARRY_IN, CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT, CDB_OPER_PORT_CARRY_OUT}},
    {CDB_OPER_MULTIPLY, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_DIVIDE, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_MODULO, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_REMAINDER, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_SHIFT_LEFT, {CDB_OPER_PORT_A, CDB_OPER_PORT_AMOUNT, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_SHIFT_RIGHT, {CDB_OPER_PORT_A, CDB_OPER_PORT_AMOUNT, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_ROTATE_LEFT, {CDB_OPER_PORT_A, CDB_OPER_PORT_AMOUNT, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_ROTATE_RIGHT, {CDB_OPER_PORT_A, CDB_OPER_PORT_AMOUNT, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_LESS_THAN, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_MUX, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_SELECTOR, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_PRIORITY_SELECTOR, {CDB_OPER_PORT_A, CDB_OPER_PORT_B, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_DECODER, {CDB_OPER_PORT_A, CDB_OPER_PORT_RESULT}},
    {CDB_OPER_ENABLED_DECODER, {CDB_OPER_PORT_A, CDB_OPER_PORT_ENABLE, CDB_OPER_PORT_RESULT}},
};

// RAM pins in slot order; kOneBit marks single-bit pins.
constexpr unsigned kOneBit = CDB_SGATE_SYNCHRONOUS_RAM::WIDTH_COUNT;

// kOneBit equals WIDTH_COUNT, one past the last WIDTH, so it can never be mistaken for a real
// width index; every reader checks for it before indexing m_widths.
struct RAM_PIN {
  uint16_t port_type;
  unsigned width;  // a WIDTH, or kOneBit
};

// The order here fixes the slot layout: a pin's first slot is the sum of the widths of the pins
// listed before it, so reordering entries moves every later pin's slots.
constexpr RAM_PIN kRamInputs[] = {
    {DB_RAM_WE_A, kOneBit},
    {DB_RAM_BE_A, CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_A},
    {DB_DATAIN, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_A},
    {DB_RAM_WADDR_A, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_ADDRESS_A},
    {DB_RAM_RADDR_A, CDB_SGATE_SYNCHRONOUS_RAM::READ_ADDRESS_A},
    {DB_RAM_CLK_A, kOneBit},
    {DB_RAM_WE_B, kOneBit},
    {DB_RAM_BE_B, CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_B},
    {DB_RAM_DATAIN_B, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_B},
    {DB_RAM_WADDR_B, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_ADDRESS_B},
    {DB_RAM_RADDR_B, CDB_SGATE_SYNCHRONOUS_RAM::READ_ADDRESS_B},
    {DB_RAM_CLK_B, kOneBit},
    {DB_RAM_CLR0_A, kOneBit},
    {DB_RAM_CLR0_B, kOneBit},
    {DB_RAM_CLK1_A, kOneBit},
    {DB_RAM_CLK1_B, kOneBit},
    {DB_RAM_CLK1_ENA_A, kOneBit},
    {DB_RAM_CLK1_ENA_B, kOneBit},
    {DB_RAM_CLR1_A, kOneBit},
    {DB_RAM_CLR1_B, kOneBit},
};

// Example: with byte enable A of 2 and write data A of 8, the first three input entries take 1 + 2
// + 8 = 11 slots.
unsigned pin_slots(std::span<const RAM_PIN> pins, const unsigned* widths) {
  unsigned slots = 0;
  for (const RAM_PIN& pin : pins) slots += pin.width == kOneBit ? 1 : widths[pin.width];
  return slots;
}

constexpr RAM_PIN kRamOutputs[] = {
    {DB_OUT, CDB_SGATE_SYNCHRONOUS_RAM::READ_DATA_A},
    {DB_RAM_DATAOUT_B, CDB_SGATE_SYNCHRONOUS_RAM::READ_DATA_B},
};

// The lookups below search these tables linearly, so a port type is matched only within the
// direction asked for.
std::span<const RAM_PIN> ram_pins(bool output) {
  if (output) return kRamOutputs;
  return kRamInputs;
}

}  // namespace

// Grows the bit map up to the bit, filling new bits with -1. Example: put(3, 7) on an empty map
// gives {-1, -1, -1, 7}.
void CDB_SGATE_OPER_PORT_ENTRY::put(unsigned bit, int position) {
  if (bit >= m_terms.size()) m_terms.resize(bit + 1, -1);
  // A bit maps to exactly one term; a second term would leave the first unreachable through the
  // map.
  if (m_terms[bit] >= 0) MSG_INTERNAL_ERROR::report("operator bit already has a term", "CDB", __FILE__, __LINE__);
  m_terms[bit] = position;
}

void CDB_SGATE_OPER_PORT_ENTRY::set_iterm(unsigned bit, CDB_SGATE_ITERM* term) {
  if (is_output()) MSG_INTERNAL_ERROR::report("!is_output()", "CDB", __FILE__, __LINE__);
  // The recorded position is the owner's input count read before the term goes in, so this must
  // run before insert_unordered_fanin_term, after which the count already includes the new term.
  put(bit, int(m_owner->get_input_count()));
  // The term carries the operator's pin type and bit, so it can be told apart once it sits among
  // the owner's other terms.
  term->set_port_type(m_type);
  term->set_port_index(bit);
  m_owner->insert_unordered_fanin_term(term);
}

void CDB_SGATE_OPER_PORT_ENTRY::set_oterm(unsigned bit, CDB_SGATE_OTERM* term) {
  if (!is_output()) MSG_INTERNAL_ERROR::report("is_output()", "CDB", __FILE__, __LINE__);
  // Same ordering as set_iterm, against the output count.
  put(bit, int(m_owner->get_output_count()));
  term->set_port_type(m_type);
  term->set_port_index(bit);
  m_owner->insert_unordered_fanout_term(term);
}

CDB_SGATE_ITERM* CDB_SGATE_OPER_PORT_ENTRY::get_iterm(unsigned bit) const {
  // -1 marks a bit below the map's size that has no term yet.
  if (is_output() || bit >= m_terms.size() || m_terms[bit] < 0) return nullptr;
  return m_owner->get_input_term(unsigned(m_terms[bit]));
}

CDB_SGATE_OTERM* CDB_SGATE_OPER_PORT_ENTRY::get_oterm(unsigned bit) const {
  if (!is_output() || bit >= m_terms.size() || m_terms[bit] < 0) return nullptr;
  return m_owner->get_output_term(unsigned(m_terms[bit]));
}

// Port entries are created in table order, each with an empty bit map; no term exists until one is
// asked for.
CDB_SGATE_OPERATOR::CDB_SGATE_OPERATOR(CDB_OPER_TYPE type) : CDB_SGATE_NODE(CDB_SGATE_OPERATOR_ENUM, type) {
  for (const OPER_PINS& entry : kOperatorPins)
    if (entry.type == type)
      for (CDB_OPER_PORT_TYPE pin : entry.pins) m_ports.push_back(CDB_SGATE_OPER_PORT_ENTRY(this, pin));
}

CDB_SGATE_OPERATOR::CDB_SGATE_OPERATOR(const CDB_SGATE_OPERATOR& other) : CDB_SGATE_NODE(&other), m_ports(other.m_ports) {
  // The copied entries still name the source operator as owner; without repointing, put and the
  // lookups would read and grow the source's term vectors.
  for (CDB_SGATE_OPER_PORT_ENTRY& port : m_ports) port.m_owner = this;
}

CDB_SGATE_OPER_PORT_ENTRY* CDB_SGATE_OPERATOR::get_port(unsigned port_type) {
  // Linear over at most five ports, the longest table entry.
  for (CDB_SGATE_OPER_PORT_ENTRY& port : m_ports)
    if (port.get_type() == port_type) return &port;
  return nullptr;
}

CDB_SGATE_ITERM* CDB_SGATE_OPERATOR::get_iterm(unsigned port_type, unsigned bit) {
  CDB_SGATE_OPER_PORT_ENTRY* port = get_port(port_type);
  // Checked before the lookup so an output pin never gets an input term.
  if (!port || port->is_output()) return nullptr;
  if (CDB_SGATE_ITERM* term = port->get_iterm(bit)) return term;
  // Example: on a fresh adder, get_iterm(CDB_OPER_PORT_A, 3) makes a term, maps bit 3 to the
  // current input count and leaves bits 0 to 2 at -1.
  auto* term = new CDB_SGATE_ITERM(this);
  port->set_iterm(bit, term);
  return term;
}

CDB_SGATE_OTERM* CDB_SGATE_OPERATOR::get_oterm(unsigned port_type, unsigned bit) {
  CDB_SGATE_OPER_PORT_ENTRY* port = get_port(port_type);
  // Mirror of get_iterm: only output pins qualify.
  if (!port || !port->is_output()) return nullptr;
  if (CDB_SGATE_OTERM* term = port->get_oterm(bit)) return term;
  auto* term = new CDB_SGATE_OTERM(this);
  port->set_oterm(bit, term);
  return term;
}

// The arguments fill m_widths in WIDTH order, which is the order the pin tables index.
CDB_SGATE_SYNCHRONOUS_RAM::CDB_SGATE_SYNCHRONOUS_RAM(unsigned read_address_a, unsigned write_address_a,
                                                     unsigned read_data_a, unsigned write_data_a,
                                                     unsigned read_address_b, unsigned write_address_b,
                                                     unsigned read_data_b, unsigned write_data_b,
                                                     unsigned byte_enable_a, unsigned byte_enable_b)
    : CDB_SGATE_NODE(CDB_SGATE_SYNCHRONOUS_RAM_ENUM, 0),
      m_widths{read_address_a, write_address_a, read_data_a, write_data_a, read_address_b,
               write_address_b, read_data_b,    write_data_b, byte_enable_a, byte_enable_b} {
  // Runs after m_widths is filled, since the slot counts are read from it.
  reserve_slots();
}

// Every pin bit has its slot from the start, so the term counts are the
// node's geometry whichever terms exist.
void CDB_SGATE_SYNCHRONOUS_RAM::reserve_slots() {
  open_term_slots(pin_slots(ram_pins(false), m_widths), pin_slots(ram_pins(true), m_widths));
}

CDB_SGATE_SYNCHRONOUS_RAM::CDB_SGATE_SYNCHRONOUS_RAM(const CDB_SGATE_SYNCHRONOUS_RAM& other)
    : CDB_SGATE_NODE(&other),
      m_read_depth(other.m_read_depth),
      m_write_depth(other.m_write_depth),
      m_mif_file(other.m_mif_file),
      m_block_type(other.m_block_type),
      m_max_depth(other.m_max_depth),
      m_no_rw_check(other.m_no_rw_check),
      m_force_to_zero(other.m_force_to_zero) {
  // Widths are copied before reserve_slots, which reads them, so the copy gets the same slot
  // layout as the source.
  for (unsigned i = 0; i < WIDTH_COUNT; ++i) m_widths[i] = other.m_widths[i];
  for (unsigned i = 0; i < RDW_PAIR_COUNT; ++i) m_rdw[i] = other.m_rdw[i];
  reserve_slots();
}

unsigned CDB_SGATE_SYNCHRONOUS_RAM::get_pin_width(unsigned port_type, bool output) const {
  // One-bit pins report 1; a port type of the other direction is not found and gives 0.
  for (const RAM_PIN& pin : ram_pins(output))
    if (pin.port_type == port_type) return pin.width == kOneBit ? 1 : m_widths[pin.width];
  return 0;
}

// Example: with byte enable A of 2 and write data A of 8, DB_DATAIN starts at slot 3 (write enable
// A takes slot 0, byte enables slots 1 and 2) and DB_RAM_WADDR_A at slot 11.
int CDB_SGATE_SYNCHRONOUS_RAM::first_slot(unsigned port_type, bool output) const {
  unsigned slot = 0;
  for (const RAM_PIN& pin : ram_pins(output)) {
    if (pin.port_type == port_type) return int(slot);
    slot += pin.width == kOneBit ? 1 : m_widths[pin.width];
  }
  return -1;
}

CDB_SGATE_ITERM* CDB_SGATE_SYNCHRONOUS_RAM::get_iterm_by_type(unsigned port_type, unsigned bit) {
  const int first = first_slot(port_type, false);
  // Rejects unknown pins and bits at or past the pin's width, so the slot never strays into a
  // neighbouring pin.
  if (first < 0 || bit >= get_pin_width(port_type, false)) return nullptr;
  const unsigned slot = unsigned(first) + bit;
  // A term already in the slot is returned, so repeated calls give the same term.
  if (slot < get_input_count() && get_input_term(slot)) return get_input_term(slot);
  auto* term = new CDB_SGATE_ITERM(this);
  // The term records the RAM pin type and bit, matching its slot.
  term->set_port_type(port_type);
  term->set_port_index(bit);
  set_input_term(term, slot);
  return term;
}

CDB_SGATE_OTERM* CDB_SGATE_SYNCHRONOUS_RAM::get_oterm_by_type(unsigned port_type, unsigned bit) {
  const int first = first_slot(port_type, true);
  // Same checks as for inputs, against the output pins' layout.
  if (first < 0 || bit >= get_pin_width(port_type, true)) return nullptr;
  const unsigned slot = unsigned(first) + bit;
  if (slot < get_output_count() && get_output_term(slot)) return get_output_term(slot);
  auto* term = new CDB_SGATE_OTERM(this);
  term->set_port_type(port_type);
  term->set_port_index(bit);
  set_output_term(term, slot);
  return term;
}
