#include "verific/hier_tree/hier_tree.h"

#include <vector>

#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlElaborate.h"
#include "verific/util/MessageHandler.h"
#include "verific/vhdl/VhdlDesignUnit.h"

namespace Verific {

Array<Netlist*>* hier_tree::ElaborateFromTops(const Array<VeriModule*>* verilog_tops,
                                              const Array<VhdlPrimaryUnit*>* vhdl_tops,
                                              const StringMap<const char*>* overrides, void*) {
  std::vector<VeriModule*> tops;
  if (verilog_tops)
    for (VeriModule* module : *verilog_tops)
      if (module) tops.push_back(module);
  std::vector<VHDL_TOP> vhdl;
  if (vhdl_tops)
    for (VhdlPrimaryUnit* unit : *vhdl_tops) {
      if (!unit) continue;
      VHDL_TOP top;
      top.unit = unit;
      // The overrides are the first top's (or name their top with $root).
      if (overrides && (vhdl.empty() && tops.empty()))
        for (const auto& entry : *overrides)
          if (entry.key) top.overrides.emplace_back(entry.key, entry.value ? entry.value : "");
      vhdl.push_back(std::move(top));
    }
  if (!vhdl.empty() && !tops.empty()) {
    for (const VHDL_TOP& top : vhdl) MessageHandler::Error("VERI-9209", top.unit->Linefile(), top.unit->UnitName());
    return nullptr;
  }
  if (!vhdl.empty()) return ElaborateVhdlTops(vhdl);
  if (tops.empty()) return nullptr;
  return ElaborateVerilogTops(tops, overrides);
}

}  // namespace Verific
