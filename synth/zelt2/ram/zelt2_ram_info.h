// RAM inference records, shared by the gate-netlist and UDM converters: one
// record per write group (one logical write port, possibly several kit write
// ports that each write one byte lane of a wider word) and per read port,
// the grouping and lane ordering that make them, and the record tests the
// keep-or-blast decision uses.
//
// Address bits of a kit RAM port are numbered from the most significant one
// (position 0).
#pragma once

#include <memory>
#include <vector>

class CDB_SGATE_SYNCHRONOUS_RAM;

namespace Verific {
class Instance;
class Net;
class TypeRange;
}  // namespace Verific

// A net tied to a constant level; false for none.
bool zelt2_net_is_tied(const Verific::Net* net);
// A RAM port written by a blocking assignment or through a shared variable.
bool zelt2_ram_port_is_blocking(const Verific::Instance* port);

struct ZELT2_RAM_PORT_GROUP {
  bool m_is_write = false;
  bool m_is_clocked = false;
  int m_address_width = 0;
  int m_data_width = 0;
  int m_word_count = 0;
  int m_max_address = 0;
  int m_byte_select_bits = 0;
  int m_byte_width = 0;
  // Write group: its ports by lane, null where no port writes that lane; read
  // port: the one instance.
  std::vector<Verific::Instance*> m_instances;
  bool m_is_blocking = false;
  // The HDL process of the access (kit text); null when it has none.
  const char* m_process_id = nullptr;
  // The port's place among the RAM net's connections (read-during-write).
  int m_position = 0;

  // The first non-null instance, or null.
  Verific::Instance* first_instance() const;
};

class ZELT2_RAM_INFO {
 public:
  // Port A is element 0, port B element 1.
  std::vector<std::unique_ptr<ZELT2_RAM_PORT_GROUP>> m_read_ports;
  std::vector<std::unique_ptr<ZELT2_RAM_PORT_GROUP>> m_write_groups;

  ZELT2_RAM_PORT_GROUP* read_port(size_t at) const { return at < m_read_ports.size() ? m_read_ports[at].get() : nullptr; }
  ZELT2_RAM_PORT_GROUP* write_group(size_t at) const {
    return at < m_write_groups.size() ? m_write_groups[at].get() : nullptr;
  }

  // Read ports (A first), then write groups: a data width that differs from
  // the first non-zero one.
  bool ram_has_mixed_data_widths(bool verbose) const;
  // The same test, answering the kept width and the first that differs.
  bool find_mixed_data_widths(int* kept, int* differing) const;
  // Write group A or B writes byte lanes.
  bool ram_has_byte_enabled_write() const;
  bool ram_is_mixed_width_byte_enabled(bool verbose) const;

  // The host RAM node for these records, not yet named nor in a netlist; the
  // caller owns it. More than two write groups is an internal error.
  CDB_SGATE_SYNCHRONOUS_RAM* create_synchronous_ram_node() const;
};

// What the connection step knows of one RAM port instance.
struct ZELT2_RAM_CONNECT_INFO {
  ZELT2_RAM_PORT_GROUP* m_group = nullptr;
  int m_port_index = 0;  // 0 port A, 1 port B
  bool m_is_byte_lane = false;
  int m_lane = 0;
};

using ZELT2_PORT_GROUPS = std::vector<std::vector<Verific::Instance*>>;

// Words and highest address the first address_bits bits reach in the RAM's
// dimensions (outermost first).
int type_range_word_count(const Verific::TypeRange* range, int address_bits);
int type_range_max_address(const Verific::TypeRange* range, int address_bits);

// Write ports whose addresses differ only in constant low bits (byte lanes of
// one word) form one group.
void group_write_ports_by_address(Verific::Net* ram, ZELT2_PORT_GROUPS* groups, bool verbose);
bool write_port_joins_group(const Verific::Instance* port, const std::vector<Verific::Instance*>& group);
// Constant low address bits of the group's first port (never its top bit).
unsigned byte_select_bit_count(const std::vector<Verific::Instance*>& group);
// The lane the port's constant low address bits spell.
unsigned byte_lane_position(const Verific::Instance* port, unsigned select_bits);
// Each group as a vector by lane, null where no port writes the lane. A port
// whose lane another member took already starts a group of its own, so no
// port is ever dropped.
void order_groups_by_lane(const ZELT2_PORT_GROUPS& groups, ZELT2_PORT_GROUPS* ordered, bool verbose);
void make_write_group(const std::vector<Verific::Instance*>& ordered, const Verific::TypeRange* ram,
                      ZELT2_RAM_INFO* info);
void make_read_port(Verific::Instance* port, const Verific::TypeRange* ram, ZELT2_RAM_INFO* info);

int port_address_width_for_node(const ZELT2_RAM_PORT_GROUP& record);
bool read_port_shares_write_address(const ZELT2_RAM_PORT_GROUP* read, const ZELT2_RAM_PORT_GROUP* write);
bool write_groups_share_clock_and_process(const ZELT2_RAM_INFO& info);
bool ports_have_asymmetric_addressing(const ZELT2_RAM_PORT_GROUP* p, const ZELT2_RAM_PORT_GROUP* q);

// Two process ids name the same process (both absent counts as the same).
bool same_process(const char* a, const char* b);
// The name of the net at the instance's clock port; empty without one.
const char* clock_net_name(const Verific::Instance* port);
