// The settings of a new RAM node: its initial contents (a file named by an
// attribute, or one written from the RAM's initial value), its style, its
// maximum depth and what its reads see during writes.
#include <memory>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cfg/cfg.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_design.h"
#include "ram/zelt2_mif_writer.h"
#include "ram/zelt2_ram_decisions.h"
#include "ram/zelt2_ram_rules.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Net;

namespace {

// The key is read only once per process.
bool skip_missing_mif_error() {
  static const bool on = cfg_is_on("zelt2_skip_missing_mif_err", false);
  return on;
}

// Numbers the initial-value files of the process.
unsigned next_ram_file_number() {
  // The counter is shared by every conversion in the process: the first file gets 0, and each
  // later file a new number.
  static unsigned counter = 0;
  return counter++;
}

}  // namespace

// Returns true only when the style asks for mixed-port old data without no_rw_check.
// create_ram_node passes that result on to set_read_during_write_behaviors.
bool ZELT2_SGATE_CONVERTER::apply_ram_style(Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node, bool is_rom) {
  const char* text = choose_ram_style_text(ram, m_netlist, is_rom, m_ram_verbose);
  ZELT2_RAM_STYLE style;
  // With no style text, or one that does not parse, the node keeps its defaults.
  if (!text || !parse_ramstyle_attribute(text, &style)) return false;
  if (style.has_block_kind) node->set_block_type(style.block_kind);
  if (style.no_rw_check) node->set_no_rw_check(true);
  if (style.force_to_zero) node->set_force_to_zero(true);
  if (!style.mixed_rw_old) return false;
  // Both settings at once: a warning is posted, no_rw_check stays set on the node, and the
  // old-data request is dropped.
  if (style.no_rw_check) {
    const Verific::linefile_type at = ram->Linefile();
    zelt2_post_at(m_info,
                  make_WZELT2_MIXED_RW_OLD_VS_NO_RW_CHECK_RAMSTYLE_CONFLICT(zelt2_linefile_base_name(at),
                                                                            zelt2_linefile_line_text(at)),
                  at);
    return false;
  }
  return true;
}

void ZELT2_SGATE_CONVERTER::apply_ram_init_file(Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node) {
  const std::string file = ram_init_file_value(ram, m_ram_verbose);
  if (file.empty()) return;
  // The file is attached when the skip key is on or when the missing-file check passes.
  if (skip_missing_mif_error() || !mif_file_is_missing(file, m_info, ram->Linefile())) node->set_mif_file(file.c_str());
}

void ZELT2_SGATE_CONVERTER::write_ram_initial_value_file(Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node) {
  ZELT2_RAM_WORDS words;
  ram_initial_value_words(ram, &words);
  const HDB_DESIGN_UNIT* entity = m_info->get_entity();
  // Files are named after the entity when there is one, otherwise after the netlist's cell name.
  const std::string unit = entity ? entity->get_name() : m_netlist->CellName();
  if (DCL_STATE_MANAGER::is_dni_mode()) {
    // The design model carries the contents itself.
    zelt2_debug_print(2,
                      "Not writing mif file for sgate RAM %s in entity %s in DNI mode. Sgates generated will not be "
                      "functionally correct!",
                      ram->Name(), unit.c_str());
    return;
  }
  const unsigned depth = mif_depth_for_range(words.high, words.low);
  // Each write takes a new number from the process counter, so two RAMs of one unit do not share a
  // file.
  char* path = write_mif_file(words.words, words.width, depth, words.high, words.low, unit.c_str(), unit.c_str(),
                              next_ram_file_number());
  if (!path) {
    // A node must not name a file that holds no contents.
    zelt2_post_at(m_info,
                  make_EZELT2_GENERIC_ERROR("can't write the memory initialization file of RAM '" +
                                            std::string(ram->Name()) + "' in directory \"" +
                                            sutil_get_flat_mif_directory_path() + "\""),
                  ram->Linefile());
    return;
  }
  node->set_mif_file(path);
  // The path text was allocated by the kit and is released after the node has been given it.
  Verific::Strings::Release(path);
}

void ZELT2_SGATE_CONVERTER::apply_max_depth(Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node) {
  unsigned depth = 0;
  // An absent or unparseable maximum depth leaves the node's depth unset.
  if (!parse_max_depth(ram_max_depth_text(ram, m_netlist, m_ram_verbose), &depth)) return;
  node->set_max_depth(depth);
  if (m_ram_verbose) zelt2_debug_print(2, "Just set max depth of %d on this ram", int(depth));
}

void ZELT2_SGATE_CONVERTER::set_read_during_write_behaviors(Net* ram, ZELT2_RAM_INFO* info,
                                                            CDB_SGATE_SYNCHRONOUS_RAM* node, bool mixed_rw_old) {
  int counter = 0;
  // Positions follow the order of the RAM's port references. Lanes of one write group share a
  // group, so the group ends with the position of its last pin.
  for (Verific::PortRef* pin : ram->PortRefs()) {
    const Verific::Instance* port = pin->GetInst();
    ZELT2_RAM_CONNECT_INFO* record = const_cast<ZELT2_RAM_CONNECT_INFO*>(ram_connect_info(port));
    // Each port instance needs the record that register_ram_port_instances made for it.
    if (!record) MSG_INTERNAL_ERROR::report("connect_info", "ZELT2", __FILE__, __LINE__);
    record->m_group->m_position = counter;
    if (m_ram_verbose) zelt2_debug_print(2, "Just set counter for instance %s to %d", port->Name(), counter);
    ++counter;
  }
  int codes[4];
  ram_read_during_write_codes(*info, mixed_rw_old, m_info, m_ram_verbose, codes);
  constexpr CDB_SGATE_SYNCHRONOUS_RAM::RDW_PAIR kPairs[4] = {
      CDB_SGATE_SYNCHRONOUS_RAM::READ_A_WRITE_A, CDB_SGATE_SYNCHRONOUS_RAM::READ_B_WRITE_B,
      CDB_SGATE_SYNCHRONOUS_RAM::READ_A_WRITE_B, CDB_SGATE_SYNCHRONOUS_RAM::READ_B_WRITE_A};
  // There is one code per pair, in the order of kPairs. A negative code leaves that pair's
  // behaviour at the node's default.
  for (int pair = 0; pair < 4; ++pair)
    if (codes[pair] >= 0) node->set_read_during_write(kPairs[pair], unsigned(codes[pair]));
}
