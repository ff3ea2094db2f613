/*
 * Builds and queries the per-RAM records that the keep-or-blast decision and the host node rely
 * on. Write pins of a RAM net are grouped by a shared address whose trailing bits are constants.
 * Each group is then laid out in slots by the lane those constants spell, and make_write_group and
 * make_read_port turn groups and read pins into records appended to a ZELT2_RAM_INFO. Word counts
 * and highest addresses come from walking the RAM's type range as far as the address bits reach.
 * The record tests compare widths, processes and clocks, and create_synchronous_ram_node sizes a
 * new host node from the records, tying unused write inputs low.
 */
#include "ram/zelt2_ram_info.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "analysis/zelt2_utility.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::TypeRange;

namespace {

// The net on this instance at the view's address port of that position; positions run from 0 to
// the view's address width minus one.
Net* address_net(const Instance* port, unsigned position) {
  return port->NetAtPort(port->View()->AddressPort(position));
}

// Addresses a dimension's index reaches: 0 to the larger bound; with a
// negative bound the index is two's complement, so its whole width.
long long dimension_reach(const TypeRange* range) {
  const int low = std::min(range->LeftBound(), range->RightBound());
  const int high = std::max(range->LeftBound(), range->RightBound());
  // With a negative bound every index of width w is reachable, hence 2^w; otherwise the index is
  // used as it is, so 7 downto 0 reaches 8 and 5 downto 2 reaches 6.
  if (low < 0) return 1ll << range->IndexWidth();
  return (long long)high + 1;
}

// Multiplies the factor of each dimension the address bits reach.
template <class FACTOR>
long long walk_dimensions(const TypeRange* range, int address_bits, FACTOR factor) {
  long long product = 1;
  int remaining = address_bits;
  // Walks inward through ElementType, each dimension using up its index width of address bits:
  // with dimensions of 16 and 4 (index widths 4 and 2), 4 bits give 16 and 6 bits give 64. A count
  // that never reaches exactly 0 walks to the innermost dimension.
  for (; range && remaining != 0; range = range->ElementType()) {
    product *= factor(range);
    remaining -= int(range->IndexWidth());
  }
  return product;
}

// ceil(log2 value), 0 for 1 or less: 4 gives bit_width(3) = 2, and 5 gives bit_width(4) = 3.
int ceil_log2(int value) { return value <= 1 ? 0 : int(std::bit_width(unsigned(value - 1))); }

}  // namespace

bool zelt2_net_is_tied(const Net* net) { return net && (net->IsTiedLow() || net->IsTiedHigh()); }

bool zelt2_ram_port_is_blocking(const Instance* port) {
  return port->FindAttribute(" BLOCKING") || port->FindAttribute(" SHARED_VARIABLE");
}

// Slots can be null where lane ordering left a hole, so the first non-null slot stands for the
// group; the result is null when every slot is empty.
Instance* ZELT2_RAM_PORT_GROUP::first_instance() const {
  for (Instance* instance : m_instances)
    if (instance) return instance;
  return nullptr;
}

// Two null process ids count as the same process; one null and one set do not.
bool same_process(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

// A missing port, clock net or clock name gives "", so two unclocked ports compare as having the
// same clock.
const char* clock_net_name(const Instance* port) {
  const Net* clock = port ? port->ClockPortNet() : nullptr;
  return clock && clock->Name() ? clock->Name() : "";
}

int type_range_word_count(const TypeRange* range, int address_bits) {
  if (!range) return 1;
  // Each reached dimension adds its full index count, |left − right| + 1, whatever its direction;
  // with no range the result is one word.
  return int(walk_dimensions(range, address_bits,
                             [](const TypeRange* r) { return std::llabs((long long)r->LeftBound() - r->RightBound()) + 1; }));
}

int type_range_max_address(const TypeRange* range, int address_bits) {
  if (!range) return 0;
  // Unlike the word count, nonnegative bounds count from 0 here, so the highest address is the
  // product of reaches minus one.
  return int(walk_dimensions(range, address_bits, dimension_reach) - 1);
}

bool write_port_joins_group(const Instance* port, const std::vector<Instance*>& group) {
  // Only the group's first port is compared, so a port joins when it matches that one, whatever
  // the others are.
  const Instance* rep = group.front();
  const unsigned n = port->View()->AddressWidth();
  if (n != rep->View()->AddressWidth() || n == 0) return false;
  // Position 0 must carry the same net; with a one-bit address differ starts at n, so such ports
  // never join.
  if (address_net(port, 0) != address_net(rep, 0)) return false;
  // Example with four positions: port nets [x, y, GND, VCC] and front [x, y, GND, GND] first
  // differ at position 3, both are tied from there on, so the port joins.
  unsigned differ = 1;
  while (differ < n && address_net(port, differ) == address_net(rep, differ)) ++differ;
  if (differ == n) return false;  // the very same address
  // Both addresses end in constants from there on, so each lane is spelled by
  // its own constant bits.
  for (unsigned position = differ; position < n; ++position)
    if (!zelt2_net_is_tied(address_net(port, position)) || !zelt2_net_is_tied(address_net(rep, position))) return false;
  return true;
}

void group_write_ports_by_address(Net* ram, ZELT2_PORT_GROUPS* groups, bool verbose) {
  groups->clear();
  for (Verific::PortRef* pin : ram->PortRefs()) {
    if (pin->GetPort()->GetDir() != Verific::DIR_OUT) continue;
    Instance* port = pin->GetInst();
    bool joined = false;
    // Each port joins the first group that accepts it or else starts a new one, so the grouping
    // depends on pin order.
    for (size_t at = 0; at < groups->size() && !joined; ++at) {
      if (!write_port_joins_group(port, (*groups)[at])) continue;
      if (verbose) zelt2_debug_print(2, "Instance %s found match with group %d", port->Name(), int(at));
      (*groups)[at].push_back(port);
      joined = true;
    }
    if (joined) continue;
    if (verbose) zelt2_debug_print(2, "Created new group with instance %s", port->Name());
    groups->push_back({port});
  }
}

unsigned byte_select_bit_count(const std::vector<Instance*>& group) {
  const Instance* rep = nullptr;
  for (const Instance* port : group)
    if (port && !rep) rep = port;
  if (!rep) zelt2_report_broken("rep", __LINE__);
  const unsigned n = rep->View()->AddressWidth();
  unsigned count = 0;
  // Counts tied positions of the first non-null port from n−1 downward, stopping at the first
  // untied one and never counting position 0: [x, y, GND, VCC] gives 2. A constant shared with
  // other ports still counts.
  for (unsigned position = n; position-- > 1 && zelt2_net_is_tied(address_net(rep, position));) ++count;
  return count;
}

unsigned byte_lane_position(const Instance* port, unsigned select_bits) {
  const unsigned n = port->View()->AddressWidth();
  if (n < select_bits + 1) zelt2_report_broken("msb_index > 0", __LINE__);
  unsigned lane = 0;
  // Position n−1 weighs 1, n−2 weighs 2, and so on; only tied-high positions add their weight, so
  // 2 select bits over [x, y, GND, VCC] give lane 1.
  for (unsigned j = 0; j < select_bits; ++j) {
    const Net* net = address_net(port, n - 1 - j);
    if (net && net->IsTiedHigh()) lane += 1u << j;
  }
  return lane;
}

void order_groups_by_lane(const ZELT2_PORT_GROUPS& groups, ZELT2_PORT_GROUPS* ordered, bool verbose) {
  ordered->clear();
  // Works on a copy so that split-off ports can be appended and handled in later passes of this
  // loop, whose bound is read again on each pass.
  ZELT2_PORT_GROUPS work(groups.begin(), groups.end());
  for (size_t at = 0; at < work.size(); ++at) {
    // Copied, not referenced, because the push_back into work below may reallocate it.
    const std::vector<Instance*> group = work[at];
    const unsigned select_bits = byte_select_bit_count(group);
    if (verbose) zelt2_debug_print(2, "The size of the bit mask for this group is %d", int(select_bits));
    // Starts with one slot per port; two ports at lanes 0 and 3 grow the slots to [p0, null, null,
    // p3].
    std::vector<Instance*> slots(group.size(), nullptr);
    for (Instance* port : group) {
      const unsigned lane = byte_lane_position(port, select_bits);
      if (lane >= slots.size()) {
        zelt2_debug_print(2, "Position is greater than the number of bytes in the group, we have holes, need to "
                             "resize the vector.");
        slots.resize(lane + 1, nullptr);
      }
      if (slots[lane]) {
        // Two ports spelling the same lane cannot share one write port.
        if (verbose) zelt2_debug_print(2, "Instance %s repeats position %d, it makes a group of its own", port->Name(), int(lane));
        // Laid out alone in a later pass, the split-off port may land above slot 0 with nulls
        // before it, which the trim below keeps.
        work.push_back({port});
        continue;
      }
      slots[lane] = port;
      if (verbose) zelt2_debug_print(2, "Instance %s goes in position %d", port->Name(), int(lane));
    }
    // A port that left for a group of its own leaves no slot behind.
    while (slots.size() > 1 && !slots.back()) slots.pop_back();
    ordered->push_back(std::move(slots));
  }
}

// The first non-null slot gives the view, clocking, process and blocking for the whole group.
void make_write_group(const std::vector<Instance*>& ordered, const TypeRange* ram, ZELT2_RAM_INFO* info) {
  auto record = std::make_unique<ZELT2_RAM_PORT_GROUP>();
  record->m_instances = ordered;
  const Instance* first = record->first_instance();
  if (!first) zelt2_report_broken("inst", __LINE__);
  const Netlist* view = first->View();
  record->m_is_write = true;
  record->m_is_clocked = view->Type() == Verific::OPER_CLOCKED_WRITE_PORT;
  record->m_process_id = first->AttributeValue(" PROCESS_ID");
  record->m_is_blocking = zelt2_ram_port_is_blocking(first);
  if (ordered.size() == 1) {
    record->m_address_width = int(view->AddressWidth());
    record->m_data_width = int(view->DataWidth());
  } else {
    // Example: 4 slots of 8-bit ports with 10 address bits and 2 select bits give address width 8,
    // data width 32 and byte width 8; holes still count toward the data width.
    record->m_byte_select_bits = int(byte_select_bit_count(ordered));
    record->m_address_width = int(view->AddressWidth()) - record->m_byte_select_bits;
    record->m_data_width = int(view->DataWidth() * ordered.size());
    record->m_byte_width = int(view->DataWidth());
  }
  // Uses the reduced address width, so select bits do not count as word addressing.
  record->m_word_count = type_range_word_count(ram, record->m_address_width);
  record->m_max_address = type_range_max_address(ram, record->m_address_width);
  info->m_write_groups.push_back(std::move(record));
}

void make_read_port(Instance* port, const TypeRange* ram, ZELT2_RAM_INFO* info) {
  auto record = std::make_unique<ZELT2_RAM_PORT_GROUP>();
  const Netlist* view = port->View();
  record->m_address_width = int(view->AddressWidth());
  record->m_word_count = type_range_word_count(ram, record->m_address_width);
  record->m_max_address = type_range_max_address(ram, record->m_address_width);
  record->m_data_width = int(view->ReadDataWidth());
  // A port marked " is_concurrent" gets no process id, which ram_has_async_read_with_byte_enable
  // takes as a read outside any process.
  record->m_process_id = port->FindAttribute(" is_concurrent") ? nullptr : port->AttributeValue(" PROCESS_ID");
  record->m_is_blocking = zelt2_ram_port_is_blocking(port);
  record->m_instances.push_back(port);
  info->m_read_ports.push_back(std::move(record));
}

int port_address_width_for_node(const ZELT2_RAM_PORT_GROUP& record) {
  const Instance* port = record.first_instance();
  if (!port) zelt2_report_broken("verific_port", __LINE__);
  const TypeRange* range = port->View()->PortTypeRange();
  // The width drops by one only when it differs from the port type's index width and the element
  // type has a single index: width 5 with index width 4 and element 0 to 0 gives 4.
  if (!range || record.m_address_width == int(range->IndexWidth())) return record.m_address_width;
  const TypeRange* element = range->ElementType();
  if (element && element->LeftBound() == element->RightBound()) return record.m_address_width - 1;
  return record.m_address_width;
}

// True when the write port has at least as many address positions as the read port and each read
// position carries the same net as the write port's position of that number.
bool read_port_shares_write_address(const ZELT2_RAM_PORT_GROUP* read, const ZELT2_RAM_PORT_GROUP* write) {
  const Instance* r = read ? read->first_instance() : nullptr;
  const Instance* w = write ? write->first_instance() : nullptr;
  if (!r || !w) return false;
  const unsigned read_width = r->View()->AddressWidth();
  if (w->View()->AddressWidth() < read_width) return false;
  for (unsigned position = 0; position < read_width; ++position)
    if (address_net(r, position) != address_net(w, position)) return false;
  return true;
}

namespace {

const Instance* first_slot(const ZELT2_RAM_PORT_GROUP& group) {
  return group.m_instances.empty() ? nullptr : group.m_instances.front();
}

bool same_clock(const ZELT2_RAM_PORT_GROUP& a, const ZELT2_RAM_PORT_GROUP& b) {
  return std::strcmp(clock_net_name(first_slot(a)), clock_net_name(first_slot(b))) == 0;
}

}  // namespace

bool write_groups_share_clock_and_process(const ZELT2_RAM_INFO& info) {
  const ZELT2_RAM_PORT_GROUP* a = info.write_group(0);
  const ZELT2_RAM_PORT_GROUP* b = info.write_group(1);
  if (!a || !b) return false;
  return same_process(a->m_process_id, b->m_process_id) && same_clock(*a, *b);
}

bool ports_have_asymmetric_addressing(const ZELT2_RAM_PORT_GROUP* p, const ZELT2_RAM_PORT_GROUP* q) {
  // Both records need a process id and the same process; clocked writes must also share a clock.
  if (!p || !q || !p->m_process_id || !q->m_process_id) return false;
  if (!same_process(p->m_process_id, q->m_process_id)) return false;
  const bool clocked_writes = p->m_is_write && q->m_is_write && p->m_is_clocked && q->m_is_clocked;
  if (clocked_writes && !same_clock(*p, *q)) return false;
  if (p->m_address_width == q->m_address_width) return false;
  // The address widths must differ by exactly the difference of their ceil(log2) data widths: 10
  // bits with 8-bit data against 8 bits with 32-bit data gives |10−8| = |3−5| = 2.
  const int d = ceil_log2(p->m_data_width) - ceil_log2(q->m_data_width);
  if (std::abs(p->m_address_width - q->m_address_width) != std::abs(d)) return false;
  const auto full = [](const ZELT2_RAM_PORT_GROUP* r) {
    return r->m_address_width < 31 && (1ll << r->m_address_width) == r->m_word_count;
  };
  // A record is full when 2^address width equals its word count; with word counts 1024 and 256
  // above, both are full and the answer is false, while 1000 instead of 1024 makes it true. The
  // width limit keeps the shift in range.
  if (full(p) && full(q)) return false;
  zelt2_debug_print(2,
                    "We found an asymmetric port RAM with read or write addresses are encoded differently. The "
                    "address widths are %d and %d",
                    p->m_address_width, q->m_address_width);
  return true;
}

// ---- Record tests ----

bool ZELT2_RAM_INFO::find_mixed_data_widths(int* kept, int* differing) const {
  bool first = true;
  // Scans read ports, then write groups: leading zero widths are skipped, the first nonzero width
  // becomes kept, and after it any different width, zero included, is returned as differing.
  for (const auto* records : {&m_read_ports, &m_write_groups})
    for (const auto& record : *records) {
      if (first && record->m_data_width == 0) continue;
      if (first) {
        *kept = record->m_data_width;
        first = false;
      } else if (record->m_data_width != *kept) {
        *differing = record->m_data_width;
        return true;
      }
    }
  return false;
}

bool ZELT2_RAM_INFO::ram_has_mixed_data_widths(bool verbose) const {
  int kept = 0;
  int differing = 0;
  if (!find_mixed_data_widths(&kept, &differing)) return false;
  if (verbose) zelt2_debug_print(2, "We found a mixed width RAM, data widths of %d and %d were found", kept, differing);
  return true;
}

bool ZELT2_RAM_INFO::ram_has_byte_enabled_write() const {
  // Only the first two write groups are asked; a group is byte-enabled when it has select bits.
  for (size_t at = 0; at < 2; ++at)
    if (write_group(at) && write_group(at)->m_byte_select_bits > 0) return true;
  return false;
}

bool ZELT2_RAM_INFO::ram_is_mixed_width_byte_enabled(bool verbose) const {
  if (!ram_has_byte_enabled_write() || !ram_has_mixed_data_widths(verbose)) return false;
  if (verbose) zelt2_debug_print(2, "We found a mixed width byte-enabled RAM");
  return true;
}

// ---- The host node ----

namespace {

unsigned byte_enable_width(const ZELT2_RAM_PORT_GROUP* group) {
  // A byte-enabled group drives one enable per slot, holes included; other groups drive none.
  return group && group->m_byte_select_bits ? unsigned(group->m_instances.size()) : 0;
}

void tie_low(CDB_SGATE_SYNCHRONOUS_RAM* node, unsigned port_type, unsigned width) {
  // Terminals the node lacks are skipped.
  for (unsigned bit = 0; bit < width; ++bit)
    if (CDB_SGATE_ITERM* term = node->get_iterm_by_type(port_type, bit)) term->set_gnd();
}

}  // namespace

CDB_SGATE_SYNCHRONOUS_RAM* ZELT2_RAM_INFO::create_synchronous_ram_node() const {
  if (m_write_groups.size() > 2)
    zelt2_report_broken("Problem with this RAM, it has too many write ports (more than 2)", __LINE__);
  const ZELT2_RAM_PORT_GROUP* ra = read_port(0);
  const ZELT2_RAM_PORT_GROUP* rb = read_port(1);
  const ZELT2_RAM_PORT_GROUP* wa = write_group(0);
  const ZELT2_RAM_PORT_GROUP* wb = write_group(1);
  const auto address = [](const ZELT2_RAM_PORT_GROUP* r) { return r ? unsigned(port_address_width_for_node(*r)) : 0u; };
  const auto data = [](const ZELT2_RAM_PORT_GROUP* r) { return r ? unsigned(r->m_data_width) : 0u; };
  const unsigned read_address_a = address(ra), read_data_a = data(ra);
  const unsigned read_address_b = address(rb), read_data_b = data(rb);
  // Without a writer a port's write side mirrors its read side.
  const unsigned write_address_a = wa ? address(wa) : read_address_a;
  const unsigned write_data_a = wa ? data(wa) : read_data_a;
  const unsigned write_address_b = wb ? address(wb) : read_address_b;
  const unsigned write_data_b = wb ? data(wb) : read_data_b;
  const unsigned byte_enable_a = byte_enable_width(wa), byte_enable_b = byte_enable_width(wb);
  auto* node = new CDB_SGATE_SYNCHRONOUS_RAM(read_address_a, write_address_a, read_data_a, write_data_a,
                                             read_address_b, write_address_b, read_data_b, write_data_b,
                                             byte_enable_a, byte_enable_b);
  // Dual port when either side has two records.
  node->set_dual_port(m_read_ports.size() == 2 || m_write_groups.size() == 2);
  if (ra) node->set_read_depth(unsigned(ra->m_max_address) + 1);
  // Write depth comes from write group A, else from read port A; with neither, no depth is set.
  if (wa || ra) node->set_write_depth(unsigned((wa ? wa : ra)->m_max_address) + 1);
  // Byte enables carry the write enable.
  if (byte_enable_a) node->get_iterm_by_type(DB_RAM_WE_A, 0)->set_vcc();
  if (byte_enable_b) node->get_iterm_by_type(DB_RAM_WE_B, 0)->set_vcc();
  // All of write side A is tied low, sized by the widths that mirror read side A.
  if (!wa && ra) {  // a ROM
    tie_low(node, DB_RAM_WE_A, 1);
    tie_low(node, DB_RAM_CLK_A, 1);
    tie_low(node, DB_RAM_WADDR_A, write_address_a);
    tie_low(node, DB_DATAIN, write_data_a);
  }
  // Port B only reads when there are two read ports but fewer than two write groups; its write
  // inputs are tied low the same way.
  if (m_write_groups.size() < 2 && m_read_ports.size() == 2) {  // port B only reads
    tie_low(node, DB_RAM_WE_B, 1);
    tie_low(node, DB_RAM_CLK_B, 1);
    tie_low(node, DB_RAM_WADDR_B, write_address_b);
    tie_low(node, DB_RAM_DATAIN_B, write_data_b);
  }
  return node;
}
