// RAM inference in the UDM netlist: the keep-or-blast decision is the gate
// conversion's (ram/zelt2_ram_decisions.h) with the UDM netlist's rules; a
// kept RAM becomes a RAM module instantiated once in the module being
// filled, and its settings (initial contents, style, depth, read-during-write
// codes) become properties of that RAM module.
#include <memory>
#include <string>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/udm/udm_netlist.h"
#include "ram/zelt2_mif_writer.h"
#include "ram/zelt2_ram_decisions.h"
#include "ram/zelt2_ram_info.h"
#include "ram/zelt2_ram_rules.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/RamNet.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Net;

namespace {

bool infer_small_rams() {
  // The configuration is read once, on the first call, and the result is kept for the rest of the
  // process.
  static const bool on = cfg_is_on("zelt2_infer_small_rams", false);
  return on;
}

bool skip_missing_mif_error() {
  static const bool on = cfg_is_on("zelt2_skip_missing_mif_err", false);
  return on;
}

// The UDM netlist keeps the RAMs the gate netlist has no node for.
const ZELT2_RAM_DECISION_RULES& udm_rules() {
  // Built once, on the first call, with the small-RAM setting read at that moment.
  static const ZELT2_RAM_DECISION_RULES rules{"ram moudle", infer_small_rams(), false, false, false, true};
  return rules;
}

// A pointer membership test over the record's instances, in linear time.
bool holds(const ZELT2_RAM_PORT_GROUP& record, const Instance* port) {
  for (const Instance* member : record.m_instances)
    if (member == port) return true;
  return false;
}

// These entries follow the order of the codes array filled by ram_read_during_write_codes. A
// negative code gives no property.
constexpr const char* kReadDuringWrite[4] = {"GTN:APP:rd_a_during_wr_a", "GTN:APP:rd_b_during_wr_b",
                                             "GTN:APP:rd_a_during_wr_b", "GTN:APP:rd_b_during_wr_a"};

}  // namespace

void ZELT_UDM::infer_rams() {
  // Blasting deletes RAM nets and adds others: take the RAM nets first.
  std::vector<Net*> rams;
  for (Net* net : m_netlist->Nets())
    if (net->IsRamNet()) rams.push_back(net);
  for (Net* ram : rams) {
    // Each RAM gets a fresh info record. decide_ram fills it, and only the keep path passes it on.
    ZELT2_RAM_INFO info;
    switch (decide_ram(ram, &info, udm_rules(), m_info, m_ram_verbose)) {
      case ZELT2_RAM_KEEP:
        keep_ram(ram, &info);
        break;
      case ZELT2_RAM_BLAST:
        // A RAM the kit cannot replace stays; the kit reported why.
        static_cast<Verific::RamNet*>(ram)->BlastRamNet();
        break;
      case ZELT2_RAM_LEAVE:
        break;
    }
  }
}

// One UDM instance of the new RAM module is placed in the module being filled. Every module port
// gets an instance port with no net.
void ZELT_UDM::keep_ram(Net* ram, ZELT2_RAM_INFO* info) {
  UDM_MODULE* module = create_ram_module(ram);
  UDM_INSTANCE* instance = UDM_INSTANCE::allocate(m_module, unique_instance_name(ram->Name()), module,
                                                  UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
  for (UDM_PORT* port : module->iter_ports()) UDM_INST_PORT::allocate(instance, port, nullptr);
  // Each kit port instance on the RAM net maps to this single UDM instance.
  for (Verific::PortRef* pin : ram->PortRefs()) m_ram_port_to_inst[pin->GetInst()] = instance;
  // A RAM with only default contents takes an init file, if one is given. Other contents are
  // written as text unless the RAM is too large to initialize, in which case no contents property
  // is set.
  if (!ram_has_non_default_initial_value(ram))
    apply_ram_init_file(ram, module);
  else if (!ram_too_large_to_initialize(ram, m_info))
    set_ram_initial_value_property(ram, module);
  // The style runs before the read-during-write step because its result selects how the codes are
  // computed.
  const bool mixed_rw_old = apply_ram_style(ram, module);
  apply_max_depth(ram, module);
  set_read_during_write_properties(ram, info, module, mixed_rw_old);
}

// An empty file name sets nothing. The file's existence is checked only while the skip setting is
// off, and a missing file gets no property.
void ZELT_UDM::apply_ram_init_file(Net* ram, UDM_MODULE* module) {
  const std::string file = ram_init_file_value(ram, m_ram_verbose);
  if (file.empty()) return;
  if (skip_missing_mif_error() || !mif_file_is_missing(file, m_info, ram->Linefile()))
    module->set_property("GTN:APP:mif", file);
}

// The contents travel with the module as text: no file is written.
void ZELT_UDM::set_ram_initial_value_property(Net* ram, UDM_MODULE* module) {
  ZELT2_RAM_WORDS words;
  ram_initial_value_words(ram, &words);
  const HDB_DESIGN_UNIT* entity = m_info->get_entity();
  // The unit name is the elaborated entity's name when there is one, and otherwise the netlist's
  // cell name.
  const std::string unit = entity ? entity->get_name() : m_netlist->CellName();
  std::string text;
  write_mif_to_string(&text, words.words, words.width, mif_depth_for_range(words.high, words.low), words.high,
                      words.low, unit);
  module->set_property("GTN:APP:mif", text);
}

// The ROM flag comes from the property that create_ram_module sets. The function returns true only
// when a parsed style asks for mixed_rw_old without no_rw_check. The block, check and zero
// properties are set even when it returns false.
bool ZELT_UDM::apply_ram_style(Net* ram, UDM_MODULE* module) {
  const bool* rom = module->has_property("GTN:APP:is_rom") ? boost::get<bool>(&module->get_property("GTN:APP:is_rom"))
                                                           : nullptr;
  const char* text = choose_ram_style_text(ram, m_netlist, rom && *rom, m_ram_verbose);
  ZELT2_RAM_STYLE style;
  if (!text || !parse_ramstyle_attribute(text, &style)) return false;
  if (style.has_block_kind) module->set_property("GTN:APP:block_type", int(style.block_kind));
  if (style.no_rw_check) module->set_property("GTN:APP:no_rw_check", true);
  if (style.force_to_zero) module->set_property("GTN:APP:force_zero", true);
  if (!style.mixed_rw_old) return false;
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

void ZELT_UDM::apply_max_depth(Net* ram, UDM_MODULE* module) {
  unsigned depth = 0;
  // A depth that fails to parse leaves the module without a max depth.
  if (!parse_max_depth(ram_max_depth_text(ram, m_netlist, m_ram_verbose), &depth)) return;
  module->set_property("GTN:APP:max_depth", int(depth));
  if (m_ram_verbose) zelt2_debug_print(2, "Just set max depth of %d on this ram", int(depth));
}

// Each read or write record that holds a pin's port instance gets that pin's position in the RAM's
// PortRefs walk, so the third pin gives 2. A record holding several pins keeps the last pin's
// position.
void ZELT_UDM::set_read_during_write_properties(Net* ram, ZELT2_RAM_INFO* info, UDM_MODULE* module,
                                                 bool mixed_rw_old) {
  int counter = 0;
  for (Verific::PortRef* pin : ram->PortRefs()) {
    for (const auto* records : {&info->m_read_ports, &info->m_write_groups})
      for (const auto& record : *records)
        if (holds(*record, pin->GetInst())) record->m_position = counter;
    ++counter;
  }
  int codes[4];
  ram_read_during_write_codes(*info, mixed_rw_old, m_info, m_ram_verbose, codes);
  for (int pair = 0; pair < 4; ++pair)
    if (codes[pair] >= 0) module->set_property(kReadDuringWrite[pair], codes[pair]);
}
