// RAM inference: every RAM net of the netlist becomes one synchronous RAM
// node, whose port instances are then connected to the node, or is
// bit-blasted into ordinary logic inside the kit netlist. The rules are
// tried in a fixed order; the first that fits blasts the RAM.
#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/dev/sutil_ram_legality.h"
#include "host/msg/msg_base.h"
#include "ram/zelt2_ram_rules.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/RamNet.h"
#include "verific/database/TypeRange.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Net;
using Verific::PortRef;

namespace {

bool bit_blast_all_rams() {
  static const bool on = cfg_is_on("zelt2_bit_blast_all_verific_rams", false);
  return on;
}

// The checker of the device selected now: a later conversion may target
// another device.
SUTIL_RAM_LEGALITY_CHECKER current_ram_checker() {
  return SUTIL_RAM_LEGALITY_CHECKER(KCU_FACADE_UTIL::get_instance()->get_facade());
}

bool any_group_has_several_ports(const ZELT2_PORT_GROUPS& groups) {
  for (const auto& group : groups)
    if (group.size() > 1) return true;
  return false;
}

}  // namespace

void ZELT2_SGATE_CONVERTER::infer_rams() {
  m_node_by_name = std::make_unique<ZELT2_SGATE_NODE_MAP>(m_netlist->InstanceCount());
  m_ram_port_to_connect_info.clear();
  // Blasting deletes RAM nets and adds others: take the RAM nets first.
  std::vector<Net*> rams;
  for (Net* net : m_netlist->Nets())
    if (net->IsRamNet()) rams.push_back(net);
  for (Net* ram : rams) {
    auto info = std::make_unique<ZELT2_RAM_INFO>();
    switch (decide_ram(ram, info.get())) {
      case RAM_KEEP:
        create_ram_node(ram, info.get());
        m_ram_infos.push_back(std::move(info));
        break;
      case RAM_BLAST:
        // A RAM the kit cannot replace stays; the kit reported why.
        static_cast<Verific::RamNet*>(ram)->BlastRamNet();
        break;
      case RAM_LEAVE:
        break;
    }
  }
}

ZELT2_SGATE_CONVERTER::RAM_DECISION ZELT2_SGATE_CONVERTER::decide_ram(Net* ram, ZELT2_RAM_INFO* info) {
  zelt2_debug_print(2, "Found ram_net %s, make this a cdb_sgate ram.", ram->Name());
  const auto blast = [](const char* why) {
    zelt2_debug_print(2, "%s", why);
    return RAM_BLAST;
  };
  const unsigned dimensions = ram_dimension_count(ram);
  if (dimensions > 3) return blast("Ram array has more than 3 dimensions, need to bit blast!");
  ZELT2_PORT_GROUPS groups;
  group_write_ports_by_address(ram, &groups, m_ram_verbose);
  if (groups.size() > 2) return blast("Too many write ports, need to bit blast!");
  if (!cfg_is_on("zelt2_infer_small_rams", false) && ram_is_small_without_style(ram))
    return blast("Ram size is below 32 and does not have ramstyle. Need to bit blast!");
  if (dimensions == 3 && ram_word_is_single_bit(ram) && any_group_has_several_ports(groups))
    return blast("Byte-enable RAM with 1-bit bytes, need to bit blast!");
  ZELT2_PORT_GROUPS ordered;
  order_groups_by_lane(groups, &ordered, m_ram_verbose);
  // Ports that spelled the same lane make groups of their own.
  if (ordered.size() > 2) return blast("Too many write ports, need to bit blast!");
  for (const auto& group : ordered) make_write_group(group, ram->RamTypeRange(), info);
  if (info->m_write_groups.size() == 2 && write_groups_share_clock_and_process(*info)) {
    int lines[2] = {0, 0};
    for (size_t at = 0; at < 2; ++at) {
      const Instance* first = info->m_write_groups[at]->m_instances.front();
      if (first) lines[at] = int(Verific::SourceFileTable::LineNumber(first->Linefile()));
      else zelt2_debug_print(2, "Found and skipped over a null write port");
    }
    const std::string reason = "The variable is written twice at lines " + std::to_string(lines[0]) + " and " +
                               std::to_string(lines[1]) + " in the same process";
    zelt2_post_at(m_info,
                  make_WZELT2_VERI_NO_RAM_INFERRED(ram->Name(), reason, zelt2_linefile_base_name(ram->Linefile())),
                  ram->Linefile());
    return RAM_BLAST;
  }
  for (PortRef* pin : ram->PortRefs()) {
    if (m_ram_verbose)
      zelt2_debug_print(2, "We have port %s, with instance %s, (connected to this ram_net %s)", pin->GetPort()->Name(),
                        pin->GetInst()->Name(), ram->Name());
    if (pin->GetPort()->GetDir() == Verific::DIR_IN) make_read_port(pin->GetInst(), ram->RamTypeRange(), info);
  }
  if (ram->PortRefCount() == 0) {
    if (m_ram_verbose) zelt2_debug_print(2, "This ram has no read ports, silently ignoring");
    return RAM_LEAVE;
  }
  if (info->m_read_ports.size() > 2) return blast("Too many read ports, need to bit blast!");
  if (info->ram_is_mixed_width_byte_enabled(m_ram_verbose))
    return blast("Mixed width byte enabled RAM are not allowed, need to bit blast!");
  if (ram_has_illegal_mixed_width(*info)) return blast("Illegal mixed-width RAM, need to bit blast.");
  if (bit_blast_all_rams()) return blast("INI zelt2_bit_blast_all_verific_rams is on, bit blasting this Verific ram.");
  if (ram_has_async_read_with_byte_enable(*info, ram))
    return blast("Bit blasting this Verific ram due to an asynchronous read with byte enable write and no given ram style.");
  if (dimensions == 3 && ram_has_non_default_initial_value(ram) && !ram_initial_value_is_zero(ram) &&
      !info->ram_has_mixed_data_widths(m_ram_verbose) && !info->ram_has_byte_enabled_write())
    return blast("Generation of mif from 3D to 2D RAM is not supported for non mixed width or non be RAMs");
  return RAM_KEEP;
}

bool ZELT2_SGATE_CONVERTER::ram_has_illegal_mixed_width(const ZELT2_RAM_INFO& info) const {
  const ZELT2_RAM_PORT_GROUP* ra = info.read_port(0);
  const ZELT2_RAM_PORT_GROUP* rb = info.read_port(1);
  const ZELT2_RAM_PORT_GROUP* wa = info.write_group(0);
  const ZELT2_RAM_PORT_GROUP* wb = info.write_group(1);
  if (rb && !wb && ports_have_asymmetric_addressing(ra, rb)) return true;
  if (!rb && wb && ports_have_asymmetric_addressing(wa, wb)) return true;
  const SUTIL_RAM_LEGALITY_CHECKER checker = current_ram_checker();
  const auto illegal = [&checker](const ZELT2_RAM_PORT_GROUP* read, const ZELT2_RAM_PORT_GROUP* write) {
    return read && write && read->m_data_width != write->m_data_width &&
           !checker.mixed_width_ram_is_legal(read->m_word_count, write->m_word_count, read->m_data_width,
                                             write->m_data_width, read->m_address_width, write->m_address_width,
                                             false);
  };
  return illegal(ra, wa) || illegal(rb, wb);
}

bool ZELT2_SGATE_CONVERTER::ram_has_async_read_with_byte_enable(const ZELT2_RAM_INFO& info, const Net* ram) const {
  if (ram->FindAttribute("ramstyle") || ram->FindAttribute("syn_ramstyle")) return false;
  for (size_t port = 0; port < 2; ++port) {
    const ZELT2_RAM_PORT_GROUP* read = info.read_port(port);
    const ZELT2_RAM_PORT_GROUP* write = info.write_group(port);
    if (read && write && !read->m_process_id && write->m_byte_width != 0) return true;
  }
  return false;
}

void ZELT2_SGATE_CONVERTER::create_ram_node(Net* ram, ZELT2_RAM_INFO* info) {
  CDB_SGATE_SYNCHRONOUS_RAM* node = info->create_synchronous_ram_node();
  if (!ram_has_non_default_initial_value(ram))
    apply_ram_init_file(ram, node);
  else if (!ram_too_large_to_initialize(ram, m_info))
    write_ram_initial_value_file(ram, node);
  const bool mixed_rw_old = apply_ram_style(ram, node, info->m_write_groups.empty());
  apply_max_depth(ram, node);
  node->set_string_name(make_node_name(ram->Name(), nullptr, nullptr));
  m_sgate_netlist->add_node(node, true);
  register_ram_port_instances(ram, info, node);
  set_read_during_write_behaviors(ram, info, node, mixed_rw_old);
  check_byte_enable_width(node, ram);
}

void ZELT2_SGATE_CONVERTER::register_ram_port_instances(Net* ram, ZELT2_RAM_INFO* info,
                                                        CDB_SGATE_SYNCHRONOUS_RAM* node) {
  for (PortRef* pin : ram->PortRefs()) record_node(pin->GetInst(), node);
  for (size_t at = 0; at < info->m_read_ports.size(); ++at) {
    ZELT2_RAM_PORT_GROUP* read = info->m_read_ports[at].get();
    m_ram_port_to_connect_info[read->m_instances.front()] = {read, int(at), false, 0};
  }
  for (size_t at = 0; at < info->m_write_groups.size(); ++at) {
    ZELT2_RAM_PORT_GROUP* write = info->m_write_groups[at].get();
    for (size_t lane = 0; lane < write->m_instances.size(); ++lane)
      if (const Instance* port = write->m_instances[lane])
        m_ram_port_to_connect_info[port] = {write, int(at), write->m_instances.size() > 1, int(lane)};
  }
}

const ZELT2_RAM_CONNECT_INFO* ZELT2_SGATE_CONVERTER::ram_connect_info(const Instance* instance) const {
  const auto found = m_ram_port_to_connect_info.find(instance);
  return found == m_ram_port_to_connect_info.end() ? nullptr : &found->second;
}

void ZELT2_SGATE_CONVERTER::check_byte_enable_width(CDB_SGATE_SYNCHRONOUS_RAM* node, const Net* ram) {
  const unsigned enables_a = node->get_width(CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_A);
  const unsigned enables_b = node->is_dual_port() ? node->get_width(CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_B) : 0;
  const SUTIL_RAM_LEGALITY_CHECKER checker = current_ram_checker();
  int byte_size = 0;
  const char* port = nullptr;
  if (enables_a) {
    byte_size = int(node->get_width(CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_A) / enables_a);
    if (!checker.is_byte_size_legal(byte_size)) port = "A";
  }
  if (!port && enables_b) {
    byte_size = int(node->get_width(CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_B) / enables_b);
    if (!checker.is_byte_size_legal(byte_size)) port = "B";
  }
  if (port) zelt2_post_at(m_info, make_WZELT2_ILLEGAL_BYTE_ENABLE_WIDTH(byte_size, ram->Name(), port), ram->Linefile());
}
