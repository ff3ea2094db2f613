/*
 * Implements the gate node base and its fixed-pin kinds. Every node keeps its input and output
 * terms in one slot array: outputs from the front, inputs from the back, so `input_slot` maps
 * input position p to slot capacity-1-p. The array is inline while it has at most three slots, and
 * pool-allocated once it grows past that. Pin positions and port types come from the constant
 * tables below, looked up linearly by kind. The setters grow the array through `open_slots` before
 * storing a term, and the destructor deletes every term present before returning the pooled array.
 */
#include "host/cdb/cdb_sgate_node.h"

#include <algorithm>
#include <bit>
#include "host/cdb/cdb_dsym.h"
#include "host/gen/gen_small_pool.h"
#include "host/cdb/cdb_text.h"
#include "host/msg/msg_internal_error.h"

namespace {

// One fixed input pin: the kind it belongs to, its port type, and its position in the input
// vector.
struct FIXED_PIN {
  CDB_SGATE_TYPE kind;
  uint16_t port_type;
  uint8_t position;
};

// Kinds absent here (comb, tri_bus, components, ...) have no fixed inputs, so their port lookups
// fall through to the defaults.
constexpr FIXED_PIN kFixedPins[] = {
    {CDB_SGATE_BUFFER_ENUM, DB_DATAIN, 0},
    {CDB_SGATE_DFF_ENUM, DB_DATAIN, 0},     {CDB_SGATE_DFF_ENUM, DB_CLK, 1},
    {CDB_SGATE_DFF_ENUM, DB_ACLR, 2},       {CDB_SGATE_DFF_ENUM, DB_APRE, 3},
    {CDB_SGATE_IO_ENUM, DB_DATAIN, 0},
    {CDB_SGATE_IO_BUF_ENUM, DB_DATAIN, 0},  {CDB_SGATE_IO_BUF_ENUM, DB_OE, 1},
    {CDB_SGATE_STATE_ENUM, DB_DATAIN, 0},
    {CDB_SGATE_MUX_ENUM, DB_DATAA, 0},      {CDB_SGATE_MUX_ENUM, DB_DATAB, 1},
    {CDB_SGATE_MUX_ENUM, DB_SELECT, 2},
    {CDB_SGATE_LATCH_ENUM, DB_DATAIN, 0},   {CDB_SGATE_LATCH_ENUM, DB_LATCH_ENABLE, 1},
    {CDB_SGATE_LATCH_ENUM, DB_APRE, 2},     {CDB_SGATE_LATCH_ENUM, DB_ACLR, 3},
};

// Kinds whose one output is fixed at position 0.
constexpr CDB_SGATE_TYPE kSingleOutputKinds[] = {
    CDB_SGATE_BUFFER_ENUM, CDB_SGATE_COMB_ENUM,  CDB_SGATE_DFF_ENUM,     CDB_SGATE_IO_ENUM,    CDB_SGATE_IO_BUF_ENUM,
    CDB_SGATE_STATE_ENUM,  CDB_SGATE_MUX_ENUM,   CDB_SGATE_TRI_BUS_ENUM, CDB_SGATE_LATCH_ENUM,
};

struct KIND_NAME {
  CDB_SGATE_TYPE kind;
  const char* name;
};

// Searched linearly by `get_string_type_name`; a kind missing from it yields "unknown".
constexpr KIND_NAME kKindNames[] = {
    {CDB_SGATE_BUFFER_ENUM, "buffer"},
    {CDB_SGATE_COMB_ENUM, "comb"},
    {CDB_SGATE_DFF_ENUM, "dff"},
    {CDB_SGATE_IO_ENUM, "io"},
    {CDB_SGATE_IO_BUF_ENUM, "io_buf"},
    {CDB_SGATE_STATE_ENUM, "state"},
    {CDB_SGATE_MUX_ENUM, "mux"},
    {CDB_SGATE_CARRY_SUM_ENUM, "carry_sum"},
    {CDB_SGATE_TRI_BUS_ENUM, "tri_bus"},
    {CDB_SGATE_LATCH_ENUM, "latch"},
    {CDB_SGATE_COMPONENT_ENUM, "component"},
    {CDB_SGATE_OPERATOR_ENUM, "operator"},
    {CDB_SGATE_ASYNCHRONOUS_RAM_ENUM, "asynchronous_ram"},
    {CDB_SGATE_SYNCHRONOUS_RAM_ENUM, "synchronous_ram"},
};


}  // namespace

CDB_SGATE_NODE::CDB_SGATE_NODE(CDB_SGATE_TYPE type, unsigned sub_type) : m_type(type), m_sub_type(uint8_t(sub_type)) {}

// Only the indexed-expression bit of `m_flags` is copied; the temporary-name mark and the
// netlist's marks are not. The copy starts with no terms, slot 0, no instance name and a fresh
// debug number.
CDB_SGATE_NODE::CDB_SGATE_NODE(const CDB_SGATE_NODE* other)
    : m_name(cdb_copy_text(other->m_name)), m_type(other->m_type), m_sub_type(other->m_sub_type),
      m_flags(uint8_t(other->m_flags & kIndexedExpression)), m_extra(other->m_extra) {}

static_assert(sizeof(CDB_SGATE_NODE) <= 64, "gate nodes are the bulk of a netlist");

void CDB_SGATE_NODE::set_node_flag(uint32_t flag) {
  // Any flag other than FLAG_INDEXED_EXPRESSION is reported as an internal error. The host's
  // 0x4000 is kept as the byte bit `kIndexedExpression`.
  if (flag != FLAG_INDEXED_EXPRESSION) MSG_INTERNAL_ERROR::report("flag == FLAG_INDEXED_EXPRESSION", "CDB", __FILE__, __LINE__);
  m_flags |= kIndexedExpression;
}

uint32_t CDB_SGATE_NODE::get_node_flags() const { return (m_flags & kIndexedExpression) ? FLAG_INDEXED_EXPRESSION : 0; }

void* CDB_SGATE_NODE::operator new(size_t size) { return GEN_SMALL_POOL::take(size); }

// The sized delete hands the pool back the same size that `operator new` took.
void CDB_SGATE_NODE::operator delete(void* node, size_t size) { GEN_SMALL_POOL::give_back(node, size); }

CDB_SGATE_NODE::~CDB_SGATE_NODE() {
  const unsigned inputs = get_input_count();
  const unsigned outputs = get_output_count();
  for (unsigned i = 0; i < inputs; ++i) delete get_input_term(i);
  for (unsigned i = 0; i < outputs; ++i) delete get_output_term(i);
  // The capacity is recomputed from the counts taken before the terms were deleted, so it matches
  // the block that was taken.
  if (terms_outside()) GEN_SMALL_POOL::give_back(m_outside.slots, capacity_for(outputs + inputs) * sizeof(CDB_SGATE_TERM*));
  cdb_free_text(m_name);
}

// Worked case: 2 outputs and 1 input use capacity 3, with the input in slot 2. Adding one input
// gives a count of 4 and a capacity of 4: the outputs are copied to slots 0-1, slot 2 is nulled,
// and the old input moves to slot 3. The new input 1 then lands in slot 2.
void CDB_SGATE_NODE::open_slots(unsigned count, bool outputs) {
  const unsigned old_outputs = get_output_count();
  const unsigned old_inputs = get_input_count();
  const unsigned old_capacity = capacity_for(old_outputs + old_inputs);
  const unsigned new_capacity = capacity_for(old_outputs + old_inputs + count);
  CDB_SGATE_TERM** from = slots();
  CDB_SGATE_TERM** to = from;
  // When the capacity stays the same, the new slots are already null free slots, so nothing moves.
  if (new_capacity != old_capacity) {
    to = static_cast<CDB_SGATE_TERM**>(GEN_SMALL_POOL::take(new_capacity * sizeof(CDB_SGATE_TERM*)));
    std::copy(from, from + old_outputs, to);
    std::fill(to + old_outputs, to + new_capacity - old_inputs, nullptr);
    std::copy(from + old_capacity - old_inputs, from + old_capacity, to + new_capacity - old_inputs);
    // The inline array is part of the node and is never given back to the pool.
    if (old_capacity > kInlineTerms) GEN_SMALL_POOL::give_back(from, old_capacity * sizeof(CDB_SGATE_TERM*));
  }
  // (The slots between the outputs and the inputs, the free ones, hold null.)
  const unsigned new_outputs = old_outputs + (outputs ? count : 0);
  const unsigned new_inputs = old_inputs + (outputs ? 0 : count);
  // Three inline slots keep each count at 3 or below, which fits the two bits per count. Above
  // three slots, the counts move into the union.
  if (new_capacity > kInlineTerms) {
    // Written after the copy: the union's tail held the inline slots.
    m_outside = {to, new_outputs, new_inputs};
    m_inline_counts = kTermsOutside;
  } else {
    m_inline_counts = uint8_t(new_outputs | new_inputs << 2);
  }
}

void CDB_SGATE_NODE::open_term_slots(unsigned inputs, unsigned outputs) {
  // Only grows the array; counts already at or above the requested ones are left as they are.
  if (outputs > get_output_count()) open_slots(outputs - get_output_count(), true);
  if (inputs > get_input_count()) open_slots(inputs - get_input_count(), false);
}

const char* CDB_SGATE_NODE::get_string_type_name() const {
  for (const KIND_NAME& entry : kKindNames)
    if (entry.kind == m_type) return entry.name;
  return "unknown";
}

void CDB_SGATE_NODE::set_string_name(const char* name) {
  char* old = m_name;
  // The new text is copied before the old one is freed, so passing the node's own name works.
  m_name = cdb_copy_text(name);
  cdb_free_text(old);
}

unsigned CDB_SGATE_NODE::next_debug_number() {
  // Numbers start at 1 and rise by one per node made, copies included.
  static unsigned next = 1;
  return next++;
}

// Example: a dff asked for position 1 yields DB_CLK; a comb asked for any position yields
// `dsym_get_max_enum()`.
unsigned CDB_SGATE_NODE::get_input_port_enum(unsigned position) const {
  for (const FIXED_PIN& pin : kFixedPins)
    if (pin.kind == m_type && pin.position == position) return pin.port_type;
  return dsym_get_max_enum();
}

unsigned CDB_SGATE_NODE::get_output_port_enum(unsigned position) const {
  // Only position 0 of a single-output kind has a fixed pin, DB_OUT; carry_sum, for one, has none.
  if (position != 0) return dsym_get_max_enum();
  for (CDB_SGATE_TYPE kind : kSingleOutputKinds)
    if (kind == m_type) return DB_OUT;
  return dsym_get_max_enum();
}

int CDB_SGATE_NODE::get_input_port_number(unsigned port_type) const {
  for (const FIXED_PIN& pin : kFixedPins)
    if (pin.kind == m_type && pin.port_type == port_type) return pin.position;
  return -1;
}

int CDB_SGATE_NODE::get_output_port_number(unsigned port_type) const {
  if (port_type != DB_OUT) return -1;
  for (CDB_SGATE_TYPE kind : kSingleOutputKinds)
    if (kind == m_type) return 0;
  return -1;
}

void CDB_SGATE_NODE::set_input_term(CDB_SGATE_ITERM* term, unsigned position) {
  if (!term || term->get_node() != this)
    MSG_INTERNAL_ERROR::report("term && term->get_node() == this", "CDB", __FILE__, __LINE__);
  const unsigned inputs = get_input_count();
  // A null slot inside the current count is free, so a fixed pin may be filled after later ones.
  if (position < inputs && get_input_term(position))
    MSG_INTERNAL_ERROR::report("input slot already taken", "CDB", __FILE__, __LINE__);
  // Example: a latch with no inputs given position 3 (DB_ACLR) opens four input slots, leaving 0-2
  // null. Together with its output that is 5 terms, so the capacity becomes 8.
  if (position >= inputs) open_slots(position + 1 - inputs, false);
  slots()[input_slot(position)] = term;
}

void CDB_SGATE_NODE::set_output_term(CDB_SGATE_OTERM* term, unsigned position) {
  if (!term || term->get_node() != this)
    MSG_INTERNAL_ERROR::report("term && term->get_node() == this", "CDB", __FILE__, __LINE__);
  const unsigned outputs = get_output_count();
  if (position < outputs && get_output_term(position))
    MSG_INTERNAL_ERROR::report("output slot already taken", "CDB", __FILE__, __LINE__);
  if (position >= outputs) open_slots(position + 1 - outputs, true);
  // Outputs sit at the front, so position and slot are the same.
  slots()[position] = term;
}

void CDB_SGATE_NODE::insert_unordered_fanin_term(CDB_SGATE_ITERM* term) {
  if (!term || term->get_node() != this)
    MSG_INTERNAL_ERROR::report("term && term->get_node() == this", "CDB", __FILE__, __LINE__);
  // The position equals the count, so `set_input_term` always opens exactly one slot.
  set_input_term(term, get_input_count());
}

void CDB_SGATE_NODE::insert_unordered_fanout_term(CDB_SGATE_OTERM* term) {
  if (!term || term->get_node() != this)
    MSG_INTERNAL_ERROR::report("term && term->get_node() == this", "CDB", __FILE__, __LINE__);
  set_output_term(term, get_output_count());
}

// Null slots of unfilled fixed pins are skipped; a second term found returns null at once.
CDB_SGATE_ITERM* CDB_SGATE_NODE::get_single_iterm() const {
  CDB_SGATE_ITERM* single = nullptr;
  for (unsigned i = 0, inputs = get_input_count(); i < inputs; ++i) {
    if (!get_input_term(i)) continue;
    if (single) return nullptr;
    single = get_input_term(i);
  }
  return single;
}

unsigned CDB_SGATE_NODE::get_number_of_fanin() const {
  unsigned count = 0;
  for (unsigned i = 0, inputs = get_input_count(); i < inputs; ++i) count += get_input_term(i) != nullptr;
  return count;
}

// Called by the constructors of the single-output kinds, so their output is position 0 with port
// type DB_OUT.
void CDB_SGATE_NODE::add_output() {
  auto* term = new CDB_SGATE_OTERM(this);
  term->set_port_type(DB_OUT);
  set_output_term(term, get_output_count());
}

CDB_SGATE_BUFFER::CDB_SGATE_BUFFER(CDB_BUFFER_TYPE type, bool make_output) : CDB_SGATE_NODE(CDB_SGATE_BUFFER_ENUM, type) {
  if (make_output) add_output();
}

CDB_SGATE_COMB::CDB_SGATE_COMB(CDB_COMB_TYPE type, bool make_output) : CDB_SGATE_NODE(CDB_SGATE_COMB_ENUM, type) {
  if (make_output) add_output();
}

CDB_SGATE_DFF::CDB_SGATE_DFF(bool make_output) : CDB_SGATE_NODE(CDB_SGATE_DFF_ENUM, 0) {
  if (make_output) add_output();
}

int CDB_SGATE_DFF::get_power_up_level() const {
  // `kLevelSet` tells an unset level (-1) apart from a level of 0.
  if (!(m_extra & kLevelSet)) return -1;
  return (m_extra & kLevelOne) ? 1 : 0;
}

void CDB_SGATE_DFF::set_power_up_level(int level) {
  // Any nonzero level counts as 1. Since an unset level reads -1, the first call always sets
  // `kChanged`, and nothing here clears it.
  const uint8_t wanted = level ? kLevelOne : 0;
  if (get_power_up_level() != (level ? 1 : 0)) m_extra |= kChanged;
  m_extra = uint8_t((m_extra & ~kLevelOne) | kLevelSet | wanted);
}

void CDB_SGATE_DFF::set_power_up_dc(bool dc) { m_extra = uint8_t(dc ? m_extra | kDontCare : m_extra & ~kDontCare); }

void CDB_SGATE_DFF::set_power_up_given(bool given) { m_extra = uint8_t(given ? m_extra | kGiven : m_extra & ~kGiven); }

CDB_SGATE_IO::CDB_SGATE_IO(CDB_IO_TYPE type) : CDB_SGATE_NODE(CDB_SGATE_IO_ENUM, type) {
  // Output ports get no output term; input and bidirectional ports get theirs now.
  if (type != CDB_IO_OUTPUT) add_output();
}

CDB_SGATE_IO_BUF::CDB_SGATE_IO_BUF(CDB_IO_BUF_TYPE type) : CDB_SGATE_NODE(CDB_SGATE_IO_BUF_ENUM, type) { add_output(); }

CDB_SGATE_MUX::CDB_SGATE_MUX() : CDB_SGATE_NODE(CDB_SGATE_MUX_ENUM, 0) { add_output(); }

CDB_SGATE_LATCH::CDB_SGATE_LATCH() : CDB_SGATE_NODE(CDB_SGATE_LATCH_ENUM, 0) { add_output(); }

CDB_SGATE_TRI_BUS::CDB_SGATE_TRI_BUS() : CDB_SGATE_NODE(CDB_SGATE_TRI_BUS_ENUM, 0) { add_output(); }
