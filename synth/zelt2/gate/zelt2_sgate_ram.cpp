// RAM inference: every RAM net of the netlist becomes one synchronous RAM
// node, whose port instances are then connected to the node, or is
// bit-blasted into ordinary logic inside the kit netlist (the decision is
// shared with the UDM conversion, ram/zelt2_ram_decisions.h).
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
#include "ram/zelt2_ram_decisions.h"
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

// The checker of the device selected now: a later conversion may target
// another device.
SUTIL_RAM_LEGALITY_CHECKER current_ram_checker() {
  return SUTIL_RAM_LEGALITY_CHECKER(KCU_FACADE_UTIL::get_instance()->get_facade());
}

}  // namespace

void ZELT2_SGATE_CONVERTER::infer_rams() {
  m_node_by_name = std::make_unique<ZELT2_INSTANCE_MAP<CDB_SGATE_NODE*>>();
  m_node_by_name->reserve(m_netlist->InstanceCount());
  m_ram_port_to_connect_info.clear();
  // Blasting deletes RAM nets and adds others: take the RAM nets first.
  std::vector<Net*> rams;
  for (Net* net : m_netlist->Nets())
    if (net->IsRamNet()) rams.push_back(net);
  for (Net* ram : rams) {
    auto info = std::make_unique<ZELT2_RAM_INFO>();
    // The key is read for every RAM: a host may change it between them.
    const ZELT2_RAM_DECISION_RULES rules{"cdb_sgate ram", cfg_is_on("zelt2_infer_small_rams", false), true, true,
                                         true, false};
    switch (decide_ram(ram, info.get(), rules, m_info, m_ram_verbose)) {
      case ZELT2_RAM_KEEP:
        create_ram_node(ram, info.get());
        m_ram_infos.push_back(std::move(info));
        break;
      case ZELT2_RAM_BLAST:
        // A RAM the kit cannot replace stays; the kit reported why.
        static_cast<Verific::RamNet*>(ram)->BlastRamNet();
        break;
      case ZELT2_RAM_LEAVE:
        break;
    }
  }
  // A blasted RAM's gates are instances too: room for them at once, not by
  // doubling as their nodes come.
  m_node_by_name->reserve(m_netlist->InstanceCount());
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
