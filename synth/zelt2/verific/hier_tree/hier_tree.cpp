#include "verific/hier_tree/hier_tree.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlBinding.h"
#include "verific/elaborate/VhdlElaborate.h"
#include "verific/util/MessageHandler.h"
#include "verific/database/Netlist.h"
#include "verific/verilog/VeriModule.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"

namespace Verific {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether an override key names a generic of one of the VHDL tops
// ("$root.TOP.NAME"), which the Verilog side must not see.
bool names_vhdl_top(const char* key, const std::vector<VHDL_TOP>& vhdl) {
  const std::string text = lower(key ? key : "");
  if (text.rfind("$root.", 0) != 0) return false;
  const std::string top = text.substr(6, text.find('.', 6) - 6);
  return std::any_of(vhdl.begin(), vhdl.end(), [&](const VHDL_TOP& t) { return lower(t.unit->UnitName()) == top; });
}

// The entity a VHDL top elaborates (a configuration's own).
const VhdlEntityDecl* entity_of(const VhdlPrimaryUnit* unit) {
  if (unit->KindCode() == VhdlKind::ENTITY_DECL) return static_cast<const VhdlEntityDecl*>(unit);
  if (unit->KindCode() != VhdlKind::CONFIGURATION_DECL) return nullptr;
  const VhdlExpression* name = static_cast<const VhdlConfigurationDecl*>(unit)->EntityName();
  return name ? FindEntity(name->Designator(), UnitLibrary(unit)) : nullptr;
}

bool has_generic(const VhdlPrimaryUnit* unit, const std::string& name) {
  const VhdlEntityDecl* entity = entity_of(unit);
  if (!entity) return false;
  for (const VhdlIdDef* generic : entity->Generics())
    if (lower(generic->IdName()) == lower(name)) return true;
  return false;
}

// Hands the overrides to the VHDL tops: "$root.TOP.NAME" to every top (each
// takes those naming it), a plain name to every top that has a generic of
// that name. A plain name no VHDL top has goes to the first one, which
// reports it, unless the Verilog tops are there to take it. Answers the
// plain names the VHDL tops took.
std::unordered_set<std::string> share_overrides(const StringMap<const char*>& overrides, std::vector<VHDL_TOP>& vhdl,
                                                bool verilog_tops) {
  std::unordered_set<std::string> taken;
  for (const auto& entry : overrides) {
    if (!entry.key) continue;
    const std::string key = entry.key;
    const std::pair<std::string, std::string> override{key, entry.value ? entry.value : ""};
    const bool qualified = key.rfind("$root.", 0) == 0;
    bool given = false;
    for (VHDL_TOP& top : vhdl)
      if (qualified || has_generic(top.unit, key)) {
        top.overrides.push_back(override);
        given = true;
      }
    if (!qualified && given) taken.insert(key);
    if (!given && !verilog_tops && !vhdl.empty()) vhdl.front().overrides.push_back(override);
  }
  return taken;
}

}  // namespace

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
      vhdl.push_back(std::move(top));
    }
  const std::unordered_set<std::string> vhdl_taken =
      overrides ? share_overrides(*overrides, vhdl, !tops.empty()) : std::unordered_set<std::string>{};
  if (tops.empty()) return vhdl.empty() ? nullptr : ElaborateVhdlTops(vhdl);
  if (vhdl.empty()) return ElaborateVerilogTops(tops, overrides);
  // Tops in both languages: each side elaborates its own; the netlists of
  // the Verilog tops come first, then those of the VHDL tops.
  StringMap<const char*> verilog_overrides;
  if (overrides)
    for (const auto& entry : *overrides)
      if (!names_vhdl_top(entry.key, vhdl) &&
          (!entry.key || !vhdl_taken.count(entry.key) || tops.front()->FindParameter(entry.key)))
        verilog_overrides.Insert(entry.key, entry.value);
  std::unique_ptr<Array<Netlist*>> verilog(ElaborateVerilogTops(tops, &verilog_overrides));
  std::vector<Netlist*> vhdl_top_netlists;
  std::unique_ptr<Array<Netlist*>> others(verilog ? ElaborateVhdlTops(vhdl, &vhdl_top_netlists) : nullptr);
  if (!verilog || !others) return nullptr;
  auto* netlists = new Array<Netlist*>();
  std::vector<Netlist*> order(verilog->begin(), verilog->begin() + ptrdiff_t(std::min(tops.size(), verilog->Size())));
  order.insert(order.end(), vhdl_top_netlists.begin(), vhdl_top_netlists.end());
  order.insert(order.end(), verilog->begin(), verilog->end());
  order.insert(order.end(), others->begin(), others->end());
  std::unordered_set<Netlist*> placed{nullptr};
  for (Netlist* netlist : order)
    if (placed.insert(netlist).second) netlists->Insert(netlist);
  if (!netlists->Empty()) Netlist::SetCurrentTopNetlist((*netlists)[0]);
  return netlists;
}

}  // namespace Verific
