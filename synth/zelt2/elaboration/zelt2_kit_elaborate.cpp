/*
 * Looks up the top module and elaborates it with the parameter overrides through the kit's
 * hierarchy tree. Each netlist returned is then summarised by its port, net and instance counts.
 */
#include "elaboration/zelt2_kit_elaborate.h"

#include <map>
#include <memory>

#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Primitives.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/veri_file.h"

namespace new_verific {

namespace {

ZELT2_NETLIST_SUMMARY summary_of(Verific::Netlist* netlist) {
  ZELT2_NETLIST_SUMMARY summary;
  summary.library = netlist->GetLibrary() ? netlist->GetLibrary()->Name() : "";
  summary.cell = netlist->CellName() ? netlist->CellName() : "";
  summary.ports = netlist->PortCount();
  summary.nets = netlist->NetCount();
  // The map keeps kinds sorted by their word. For example, two and gates and one design-unit
  // instance give ("and", 2) and then ("instance", 1).
  std::map<std::string, unsigned> kinds;
  for (Verific::Instance* instance : netlist->Instances()) {
    const unsigned type = instance->View()->Type();
    ++kinds[type == Verific::NETLIST_USER ? "instance" : Verific::Prim::KindName(type)];
  }
  summary.instances.assign(kinds.begin(), kinds.end());
  return summary;
}

}  // namespace

bool zelt2_kit_elaborate(const std::string& top, const std::vector<std::pair<std::string, std::string>>& overrides,
                         std::vector<ZELT2_NETLIST_SUMMARY>& netlists) {
  Verific::VeriModule* module = Verific::veri_file::LookupModule(top.c_str());
  if (!module) {
    // An unknown top is reported as kit error VERI-1063 with its name, and nothing is elaborated.
    Verific::MessageHandler::Error("VERI-1063", 0, top.c_str());
    return false;
  }
  Verific::Array<Verific::VeriModule*> tops;
  tops.Insert(module);
  Verific::StringMap<const char*> map;
  for (const auto& [name, value] : overrides) map.Insert(name.c_str(), value.c_str(), true);
  // Only errors reported during this elaboration count: the error count is kept before the call
  // and compared after it.
  const unsigned errors = Verific::MessageHandler::NumErrorsReported();
  std::unique_ptr<Verific::Array<Verific::Netlist*>> elaborated(
      Verific::hier_tree::ElaborateFromTops(&tops, nullptr, &map, nullptr));
  // The returned array is deleted when the call leaves, while the netlists in it stay in the kit's
  // database.
  if (elaborated)
    for (Verific::Netlist* netlist : *elaborated) netlists.push_back(summary_of(netlist));
  return elaborated && Verific::MessageHandler::NumErrorsReported() == errors;
}

}  // namespace new_verific
