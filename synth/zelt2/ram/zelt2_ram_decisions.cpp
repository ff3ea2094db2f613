/*
 * Runs decide_ram's tests on a RAM net in a fixed order, and the first one that fits ends the
 * decision. Before most tests it groups the net's write pins by address, lays each group out by
 * byte lane, and fills the caller's ZELT2_RAM_INFO with write groups and read ports, so the later
 * tests read those records rather than the net. The mixed-width legality test asks a checker built
 * from the currently selected device each time. Read-during-write codes come afterwards from the
 * same records, one code for each read/write pair.
 */
#include "ram/zelt2_ram_decisions.h"

#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/dev/sutil_ram_legality.h"
#include "host/msg/msg_base.h"
#include "ram/zelt2_ram_info.h"
#include "ram/zelt2_ram_rules.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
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

bool bit_blast_all_rams() {
  // The static is set on the first call, so the option is read once per process and later changes
  // to it are not seen.
  static const bool on = cfg_is_on("zelt2_bit_blast_all_verific_rams", false);
  return on;
}

// Used for 3D RAMs with single-bit words, where a group of several ports would mean byte lanes one
// bit wide.
bool any_group_has_several_ports(const ZELT2_PORT_GROUPS& groups) {
  for (const auto& group : groups)
    if (group.size() > 1) return true;
  return false;
}

ZELT2_RAM_DECISION blast(const char* why) {
  zelt2_debug_print(2, "%s", why);
  return ZELT2_RAM_BLAST;
}

// Two write groups on one clock in one process: the variable is written
// twice per cycle, which no RAM port does.
void report_double_write(Net* ram, const ZELT2_RAM_INFO& info, BASEX_ELABORATE_INFO* context) {
  // A line stays 0 when a group's first slot is null: lane ordering can leave holes at the front
  // of a group, so front() may be null.
  int lines[2] = {0, 0};
  for (size_t at = 0; at < 2; ++at) {
    const Instance* first = info.m_write_groups[at]->m_instances.front();
    if (first) lines[at] = int(Verific::SourceFileTable::LineNumber(first->Linefile()));
    else zelt2_debug_print(2, "Found and skipped over a null write port");
  }
  const std::string reason = "The variable is written twice at lines " + std::to_string(lines[0]) + " and " +
                             std::to_string(lines[1]) + " in the same process";
  // The warning is posted through the context at the RAM net's own source position, not at either
  // write port.
  zelt2_post_at(context, make_WZELT2_VERI_NO_RAM_INFERRED(ram->Name(), reason, zelt2_linefile_base_name(ram->Linefile())),
                ram->Linefile());
}

// Gives the same answer as ram_is_mixed_width_byte_enabled; with name_widths it calls
// find_mixed_data_widths itself so that one trace line can carry both widths.
bool mixed_width_byte_enabled(const ZELT2_RAM_INFO& info, bool name_widths, bool verbose) {
  if (!name_widths) return info.ram_is_mixed_width_byte_enabled(verbose);
  int kept = 0;
  int differing = 0;
  if (!info.ram_has_byte_enabled_write() || !info.find_mixed_data_widths(&kept, &differing)) return false;
  if (verbose)
    zelt2_debug_print(2, "We found a mixed width byte-enabled RAM, data widths of %d and %d were found", kept,
                      differing);
  return true;
}

}  // namespace

ZELT2_RAM_DECISION decide_ram(Net* ram, ZELT2_RAM_INFO* info, const ZELT2_RAM_DECISION_RULES& rules,
                              BASEX_ELABORATE_INFO* context, bool verbose) {
  zelt2_debug_print(2, "Found ram_net %s, make this a %s.", ram->Name(), rules.made_as);
  const unsigned dimensions = ram_dimension_count(ram);
  // Blasting here happens before any record is made, so info is left untouched.
  if (dimensions > 3) return blast("Ram array has more than 3 dimensions, need to bit blast!");
  ZELT2_PORT_GROUPS groups;
  // Write pins (direction out) are grouped by shared address; more than two groups cannot map onto
  // write sides A and B.
  group_write_ports_by_address(ram, &groups, verbose);
  if (groups.size() > 2) return blast("Too many write ports, need to bit blast!");
  if (!rules.infer_small_rams && ram_is_small_without_style(ram))
    return blast("Ram size is below 32 and does not have ramstyle. Need to bit blast!");
  if (dimensions == 3 && ram_word_is_single_bit(ram) && any_group_has_several_ports(groups))
    return blast("Byte-enable RAM with 1-bit bytes, need to bit blast!");
  ZELT2_PORT_GROUPS ordered;
  order_groups_by_lane(groups, &ordered, verbose);
  // Ports that spelled the same lane make groups of their own.
  if (ordered.size() > 2) return blast("Too many write ports, need to bit blast!");
  // From here on info is filled even if a later test blasts; records follow group order, so the
  // first group becomes write group 0.
  for (const auto& group : ordered) make_write_group(group, ram->RamTypeRange(), info);
  if (info->m_write_groups.size() == 2 && write_groups_share_clock_and_process(*info)) {
    report_double_write(ram, *info, context);
    return ZELT2_RAM_BLAST;
  }
  // Read ports are the pins of direction in, recorded in pin order, so the first becomes read port
  // 0.
  for (PortRef* pin : ram->PortRefs()) {
    if (verbose)
      zelt2_debug_print(2, "We have port %s, with instance %s, (connected to this ram_net %s)", pin->GetPort()->Name(),
                        pin->GetInst()->Name(), ram->Name());
    if (pin->GetPort()->GetDir() == Verific::DIR_IN) make_read_port(pin->GetInst(), ram->RamTypeRange(), info);
  }
  // LEAVE only when the net has no pin at all; a net with write pins but no read pin goes on to
  // the tests below.
  if (ram->PortRefCount() == 0) {
    if (verbose) zelt2_debug_print(2, "This ram has no read ports, silently ignoring");
    return ZELT2_RAM_LEAVE;
  }
  if (info->m_read_ports.size() > 2) return blast("Too many read ports, need to bit blast!");
  if (mixed_width_byte_enabled(*info, rules.name_mixed_widths, verbose))
    return blast("Mixed width byte enabled RAM are not allowed, need to bit blast!");
  if (ram_has_illegal_mixed_width(*info, rules.blast_asymmetric_addressing))
    return blast("Illegal mixed-width RAM, need to bit blast.");
  if (bit_blast_all_rams())
    return blast("INI zelt2_bit_blast_all_verific_rams is on, bit blasting this Verific ram.");
  if (rules.blast_async_read_with_byte_enable && ram_has_async_read_with_byte_enable(*info, ram))
    return blast("Bit blasting this Verific ram due to an asynchronous read with byte enable write and no given ram style.");
  // Blasts only when every part holds: the rule is set, the RAM has 3 dimensions, and it has a
  // non-default initial value that is not all zero, with neither mixed widths nor a byte-enabled
  // write.
  if (rules.blast_3d_initial_value && dimensions == 3 && ram_has_non_default_initial_value(ram) &&
      !ram_initial_value_is_zero(ram) && !info->ram_has_mixed_data_widths(verbose) &&
      !info->ram_has_byte_enabled_write())
    return blast("Generation of mif from 3D to 2D RAM is not supported for non mixed width or non be RAMs");
  // KEEP leaves info holding every write group and read port that the converter needs.
  return ZELT2_RAM_KEEP;
}

bool ram_has_illegal_mixed_width(const ZELT2_RAM_INFO& info, bool asymmetric) {
  const ZELT2_RAM_PORT_GROUP* ra = info.read_port(0);
  const ZELT2_RAM_PORT_GROUP* rb = info.read_port(1);
  const ZELT2_RAM_PORT_GROUP* wa = info.write_group(0);
  const ZELT2_RAM_PORT_GROUP* wb = info.write_group(1);
  // A second read port with no second write group compares the two read ports' addressing; a
  // second write group with no second read port compares the two write groups.
  if (asymmetric) {
    if (rb && !wb && ports_have_asymmetric_addressing(ra, rb)) return true;
    if (!rb && wb && ports_have_asymmetric_addressing(wa, wb)) return true;
  }
  const SUTIL_RAM_LEGALITY_CHECKER checker = current_ram_checker();
  // Only a side that has both a reader and a writer with differing data widths goes to the
  // checker; equal widths never count as illegal here.
  const auto illegal = [&checker](const ZELT2_RAM_PORT_GROUP* read, const ZELT2_RAM_PORT_GROUP* write) {
    return read && write && read->m_data_width != write->m_data_width &&
           !checker.mixed_width_ram_is_legal(read->m_word_count, write->m_word_count, read->m_data_width,
                                             write->m_data_width, read->m_address_width, write->m_address_width,
                                             false);
  };
  return illegal(ra, wa) || illegal(rb, wb);
}

bool ram_has_async_read_with_byte_enable(const ZELT2_RAM_INFO& info, const Net* ram) {
  // Either ramstyle attribute exempts the RAM, whatever its ports.
  if (ram->FindAttribute("ramstyle") || ram->FindAttribute("syn_ramstyle")) return false;
  for (size_t port = 0; port < 2; ++port) {
    const ZELT2_RAM_PORT_GROUP* read = info.read_port(port);
    const ZELT2_RAM_PORT_GROUP* write = info.write_group(port);
    // A null process id marks a read outside any process (make_read_port clears it for concurrent
    // reads); a nonzero byte width marks a lane-split write group.
    if (read && write && !read->m_process_id && write->m_byte_width != 0) return true;
  }
  return false;
}

void ram_read_during_write_codes(const ZELT2_RAM_INFO& info, bool mixed_rw_old, BASEX_ELABORATE_INFO* context,
                                 bool verbose, int codes[4]) {
  const ZELT2_RAM_PORT_GROUP* ra = info.read_port(0);
  const ZELT2_RAM_PORT_GROUP* rb = info.read_port(1);
  const ZELT2_RAM_PORT_GROUP* wa = info.write_group(0);
  const ZELT2_RAM_PORT_GROUP* wb = info.write_group(1);
  struct PAIR {
    const ZELT2_RAM_PORT_GROUP* read;
    const ZELT2_RAM_PORT_GROUP* write;
    const char* line;
  };
  const PAIR pairs[4] = {
      {ra, wa, "Setting read_a during write_a behavior"},
      {rb, wb, "Setting read_b during write_b behavior"},
      {ra, wb, "Setting read_a during write_b behavior"},
      {rb, wa, "Setting read_b during write_a behavior"},
  };
  // Each code starts at -1, so a pair with a missing side stays -1 unless the don't-care pass
  // below sets it.
  for (int pair = 0; pair < 4; ++pair) {
    codes[pair] = -1;
    const PAIR& p = pairs[pair];
    if (!p.read || !p.write) continue;
    if (verbose) zelt2_debug_print(2, "%s", p.line);
    codes[pair] = int(read_during_write_behavior(p.read, p.write, mixed_rw_old, context, verbose));
  }
  // A missing reader does not care what a write does.
  if (!ra) {
    if (verbose) zelt2_debug_print(2, "No read_a, setting read_a rdw behaviors to don't care.");
    if (wa) codes[ZELT2_RDW_A_A] = 3;
    if (wb) codes[ZELT2_RDW_A_B] = 3;
  }
  // Example with only read A and write A: A_A gets the computed code, A_B stays -1 because write B
  // is absent, B_A becomes 3 and B_B stays -1.
  if (!rb) {
    if (verbose) zelt2_debug_print(2, "No read_b, setting read_b rdw behaviors to don't care.");
    if (wa) codes[ZELT2_RDW_B_A] = 3;
    if (wb) codes[ZELT2_RDW_B_B] = 3;
  }
}
