// The tests on kit netlists of zelt2_utility.h.
#include "host/cfg/cfg.h"
#include "verific/database/Netlist.h"
#include "analysis/zelt2_utility.h"

bool zelt2_netlist_is_black_box_rule(const Verific::Netlist* netlist, bool use_blackbox_attribute) {
  if (!netlist) return false;
  if (use_blackbox_attribute) return netlist->FindAttribute(" unknown_design") != nullptr;
  if (!netlist->IsEmptyNetlist()) return false;
  // An empty module written in the source is a design unit, not a black box.
  return !(zelt2_netlist_is_verilog(netlist) && netlist->Linefile() != 0);
}

bool zelt2_netlist_is_black_box(const Verific::Netlist* netlist) {
  static const bool use_blackbox_attribute = cfg_is_on("zelt2_use_blackbox_attribute", true);
  return zelt2_netlist_is_black_box_rule(netlist, use_blackbox_attribute);
}

bool zelt2_netlist_is_verilog(const Verific::Netlist* netlist) { return netlist && netlist->IsVerilogLanguage(); }

bool zelt2_netlist_is_vhdl(const Verific::Netlist* netlist) { return netlist && netlist->IsVhdlLanguage(); }
