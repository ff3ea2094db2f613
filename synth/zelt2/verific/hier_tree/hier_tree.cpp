#include "verific/hier_tree/hier_tree.h"

#include <vector>

#include "verific/elaborate/VeriElaborate.h"
#include "verific/util/MessageHandler.h"
#include "verific/vhdl/VhdlDesignUnit.h"

namespace Verific {

Array<Netlist*>* hier_tree::ElaborateFromTops(const Array<VeriModule*>* verilog_tops,
                                              const Array<VhdlPrimaryUnit*>* vhdl_tops,
                                              const StringMap<const char*>* overrides, void*) {
  bool ok = true;
  if (vhdl_tops)
    for (VhdlPrimaryUnit* unit : *vhdl_tops) {
      if (!unit) continue;
      MessageHandler::Error("VERI-9209", unit->Linefile(), unit->UnitName());
      ok = false;
    }
  std::vector<VeriModule*> tops;
  if (verilog_tops)
    for (VeriModule* module : *verilog_tops)
      if (module) tops.push_back(module);
  if (!ok || tops.empty()) return nullptr;
  return ElaborateVerilogTops(tops, overrides);
}

}  // namespace Verific
