#include "verific/hier_tree/hier_tree.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/elaborate/InstanceRecursion.h"
#include "verific/elaborate/MixedBinding.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlElaborate.h"
#include "verific/util/MessageHandler.h"
#include "verific/database/Netlist.h"
#include "verific/verilog/VeriModule.h"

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
  return std::any_of(vhdl.begin(), vhdl.end(), [&](const VHDL_TOP& t) { return lower(VhdlTopName(t.unit)) == top; });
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
      if (qualified || VhdlTopHasGeneric(top.unit, key)) {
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
  if (tops.empty() && vhdl.empty()) return nullptr;
  // A recursive hierarchy would crash an engine or keep it busy to its time
  // limit: it is refused, in both languages at once, before either runs.
  std::unordered_map<std::string, std::string> overridden;
  if (overrides)
    for (const auto& entry : *overrides)
      if (entry.key) overridden[entry.key] = entry.value ? entry.value : "";
  // The Verilog tops' elaboration reads again what the check read.
  UNIT_TOKEN_CACHE tokens;
  if (!CheckInstanceRecursion(tops, vhdl, overridden, tops.empty() ? nullptr : &tokens)) return nullptr;
  // Each side elaborates its own tops, Verilog first; a (unit, values) that
  // one side made already, as a top or under a unit of the other language,
  // is not made twice. The tops' netlists come first, Verilog ones first.
  MIXED_ELABORATION_SCOPE scope;
  std::vector<Netlist*> verilog_roots, verilog_fresh, vhdl_roots, vhdl_fresh;
  if (!tops.empty()) {
    StringMap<const char*> verilog_overrides;
    if (overrides)
      for (const auto& entry : *overrides)
        if (!names_vhdl_top(entry.key, vhdl) &&
            (!entry.key || !vhdl_taken.count(entry.key) ||
             std::any_of(tops.begin(), tops.end(), [&](VeriModule* top) { return top->FindParameter(entry.key); })))
          verilog_overrides.Insert(entry.key, entry.value);
    std::unique_ptr<Array<Netlist*>> verilog(ElaborateVerilogTops(tops, overrides ? &verilog_overrides : nullptr, &tokens));
    if (!verilog) return nullptr;
    verilog_fresh.assign(verilog->begin(), verilog->end());
    verilog_roots.assign(verilog->begin(), verilog->begin() + ptrdiff_t(std::min(tops.size(), verilog->Size())));
    ShareMadeNetlists(verilog_roots, verilog_fresh);
  }
  if (!vhdl.empty()) {
    std::unique_ptr<Array<Netlist*>> others(ElaborateVhdlTops(vhdl, &vhdl_roots));
    if (!others) return nullptr;
    vhdl_fresh.assign(others->begin(), others->end());
    ShareMadeNetlists(vhdl_roots, vhdl_fresh);
  }
  auto* netlists = new Array<Netlist*>();
  std::unordered_set<Netlist*> placed{nullptr};
  for (const std::vector<Netlist*>* part : {&verilog_roots, &vhdl_roots, &verilog_fresh, &vhdl_fresh})
    for (Netlist* netlist : *part)
      if (placed.insert(netlist).second) netlists->Insert(netlist);
  if (!netlists->Empty()) Netlist::SetCurrentTopNetlist((*netlists)[0]);
  return netlists;
}

}  // namespace Verific
