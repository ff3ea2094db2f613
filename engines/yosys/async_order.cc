// kovane_async_order: a pass of the Verilog elaboration engine (Yosys), loaded
// as a plugin and run between proc_dlatch and proc_dff.
//
// proc_arst leaves a process's asynchronous controls as level-sensitive sync
// rules in the order of the source's if/else chain, the first one winning.
// Yosys 0.23's proc_dff then groups the rules of a register by the values
// they load and gives the later group the last word, so a register that two
// held controls load with different values takes whichever value sorts
// last, not the source's. This pass builds those registers itself, a
// $dffsr whose set and clear come from a chain of multiplexers in source
// priority, and takes their bits out of the process; proc_dff builds the
// rest as before.
#include "kernel/sigtools.h"
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

bool is_level(const RTLIL::SyncRule* rule) {
  return rule->type == RTLIL::SyncType::ST0 || rule->type == RTLIL::SyncType::ST1;
}

// What one register bit loads: per level rule (by its index in priority
// order) the value bit, and its value at the clock edge when it has one.
struct BIT_LOADS {
  std::vector<std::pair<int, RTLIL::SigBit>> levels;
  bool clocked = false;
  RTLIL::SigBit clocked_value;
};

// The bits sharing their rules, built as one register.
struct GROUP {
  std::vector<int> rules;
  bool clocked = false;
  RTLIL::SigSpec q, d;
  std::vector<RTLIL::SigSpec> values;  // per rule of `rules`
};

struct PROCESS_ORDER {
  RTLIL::Module* module;
  RTLIL::Process* process;
  SigMap& sigmap;
  std::vector<RTLIL::SyncRule*> levels;
  RTLIL::SyncRule* edge = nullptr;
  std::string src;

  PROCESS_ORDER(RTLIL::Module* m, RTLIL::Process* p, SigMap& map)
      : module(m), process(p), sigmap(map), src(p->get_src_attribute()) {}

  // Only processes of level rules and at most one clock edge: others are
  // proc_dff's to report.
  bool Usable() {
    for (RTLIL::SyncRule* rule : process->syncs) {
      if (is_level(rule)) {
        if (GetSize(rule->signal) != 1) return false;
        levels.push_back(rule);
      } else if (rule->type == RTLIL::SyncType::STp || rule->type == RTLIL::SyncType::STn) {
        if (edge) return false;
        edge = rule;
      } else {
        return false;
      }
    }
    return levels.size() >= 2;
  }

  // The bits the level rules load, in the order the rules name them.
  std::vector<std::pair<RTLIL::SigBit, BIT_LOADS>> Loads() const {
    std::vector<std::pair<RTLIL::SigBit, BIT_LOADS>> loads;
    dict<RTLIL::SigBit, size_t> index;
    auto at = [&](const RTLIL::SigBit& bit) -> BIT_LOADS& {
      auto found = index.find(bit);
      if (found == index.end()) {
        found = index.emplace(bit, loads.size()).first;
        loads.emplace_back(bit, BIT_LOADS());
      }
      return loads[found->second].second;
    };
    for (int r = 0; r < GetSize(levels); ++r)
      for (const RTLIL::SigSig& action : levels[r]->actions)
        for (int i = 0; i < GetSize(action.first); ++i) at(action.first[i]).levels.emplace_back(r, action.second[i]);
    if (edge)
      for (const RTLIL::SigSig& action : edge->actions)
        for (int i = 0; i < GetSize(action.first); ++i) {
          auto found = index.find(action.first[i]);
          if (found == index.end()) continue;
          loads[found->second].second.clocked = true;
          loads[found->second].second.clocked_value = action.second[i];
        }
    return loads;
  }

  // A bit proc_dff gets wrong: two or more rules load it, not all alike.
  bool Contested(const BIT_LOADS& loads) const {
    if (loads.levels.size() < 2) return false;
    for (const auto& level : loads.levels)
      if (sigmap(level.second) != sigmap(loads.levels.front().second)) return true;
    return false;
  }

  std::vector<GROUP> Groups() const {
    std::vector<GROUP> groups;
    std::map<std::pair<std::vector<int>, bool>, size_t> index;
    for (const auto& it : Loads()) {
      const BIT_LOADS& loads = it.second;
      if (!Contested(loads)) continue;
      std::vector<int> rules;
      for (const auto& level : loads.levels) rules.push_back(level.first);
      const auto key = std::make_pair(rules, loads.clocked);
      auto found = index.find(key);
      if (found == index.end()) {
        found = index.emplace(key, groups.size()).first;
        groups.emplace_back();
        groups.back().rules = rules;
        groups.back().clocked = loads.clocked;
        groups.back().values.resize(rules.size());
      }
      GROUP& group = groups[found->second];
      group.q.append(it.first);
      // Without a clock edge the bit changes only while a control is held.
      group.d.append(loads.clocked ? loads.clocked_value : it.first);
      for (size_t k = 0; k < loads.levels.size(); ++k) group.values[k].append(loads.levels[k].second);
    }
    return groups;
  }

  // Per bit of one rule's value: what it sets, what it clears, and whether
  // it holds the bit (a value that is the register itself: no asynchronous
  // change, and no clock edge loads it either while the rule wins).
  void Split(const RTLIL::SigSpec& value, const RTLIL::SigSpec& q, RTLIL::SigSpec& set, RTLIL::SigSpec& clear,
             RTLIL::SigSpec& hold) {
    RTLIL::SigSpec signals;
    for (int i = 0; i < GetSize(value); ++i)
      if (value[i].wire && sigmap(value[i]) != sigmap(q[i])) signals.append(value[i]);
    const RTLIL::SigSpec inverted = signals.empty() ? signals : module->Not(NEW_ID, signals, false, src);
    int next = 0;
    for (int i = 0; i < GetSize(value); ++i) {
      const RTLIL::SigBit bit = value[i];
      const bool holds = bit.wire && sigmap(bit) == sigmap(q[i]);
      hold.append(holds ? RTLIL::State::S1 : RTLIL::State::S0);
      if (holds) {
        set.append(RTLIL::State::S0);
        clear.append(RTLIL::State::S0);
      } else if (bit.wire) {
        set.append(bit);
        clear.append(inverted[next++]);
      } else {
        set.append(bit);
        clear.append(bit.data == RTLIL::State::S1   ? RTLIL::State::S0
                     : bit.data == RTLIL::State::S0 ? RTLIL::State::S1
                                                    : bit.data);
      }
    }
  }

  // The rule's value where its control is active, else the lower rules'.
  RTLIL::SigSpec Over(const RTLIL::SyncRule* rule, const RTLIL::SigSpec& lower, const RTLIL::SigSpec& value) {
    if (rule->type == RTLIL::SyncType::ST1) return module->Mux(NEW_ID, lower, value, rule->signal, src);
    return module->Mux(NEW_ID, value, lower, rule->signal, src);
  }

  void Build(const GROUP& group) {
    const int width = GetSize(group.q);
    RTLIL::SigSpec set(RTLIL::State::S0, width), clear(RTLIL::State::S0, width), hold(RTLIL::State::S0, width);
    bool holds = false;
    for (int k = GetSize(group.rules) - 1; k >= 0; --k) {
      const RTLIL::SyncRule* rule = levels[group.rules[k]];
      RTLIL::SigSpec rule_set, rule_clear, rule_hold;
      Split(group.values[k], group.q, rule_set, rule_clear, rule_hold);
      set = Over(rule, set, rule_set);
      clear = Over(rule, clear, rule_clear);
      if (rule_hold.is_fully_zero()) {
        if (holds) hold = Over(rule, hold, rule_hold);
      } else {
        hold = Over(rule, hold, rule_hold);
        holds = true;
      }
    }
    RTLIL::SigSpec d = group.d;
    if (holds)
      d = module->Or(NEW_ID, module->And(NEW_ID, d, module->Not(NEW_ID, hold, false, src), false, src),
                     module->And(NEW_ID, group.q, hold, false, src), false, src);
    const bool clocked = group.clocked && edge;
    const RTLIL::SigSpec clock = clocked ? edge->signal : RTLIL::SigSpec(RTLIL::State::S0);
    const bool rising = !clocked || edge->type == RTLIL::SyncType::STp;
    module->addDffsr(NEW_ID, clock, set, clear, d, group.q, rising, true, true, src);
    log("Creating register for %s in `%s.%s' with %d asynchronous controls in source order.\n",
        log_signal(group.q), log_id(module), log_id(process), GetSize(group.rules));
  }

  // The built bits leave every rule, so proc_dff sees only the others.
  void Remove(const pool<RTLIL::SigBit>& built) {
    for (RTLIL::SyncRule* rule : process->syncs) {
      for (RTLIL::SigSig& action : rule->actions) action.first.remove2(built, &action.second);
      rule->actions.erase(std::remove_if(rule->actions.begin(), rule->actions.end(),
                                         [](const RTLIL::SigSig& action) { return action.first.empty(); }),
                          rule->actions.end());
    }
  }

  int Run() {
    if (!Usable()) return 0;
    pool<RTLIL::SigBit> built;
    const std::vector<GROUP> groups = Groups();
    for (const GROUP& group : groups) {
      Build(group);
      for (const RTLIL::SigBit& bit : group.q) built.insert(bit);
    }
    if (!built.empty()) Remove(built);
    return GetSize(groups);
  }
};

struct KovaneAsyncOrderPass : public Pass {
  KovaneAsyncOrderPass()
      : Pass("kovane_async_order", "registers with several asynchronous controls in source priority") {}
  void help() override {
    log("\n");
    log("    kovane_async_order [selection]\n");
    log("\n");
    log("Builds the registers that several level-sensitive sync rules of a process load\n");
    log("with different values, the first rule (the source's first condition) winning\n");
    log("while several controls are held. Run after proc_arst and before proc_dff.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_ASYNC_ORDER pass (asynchronous controls in source priority).\n");
    extra_args(args, 1, design);
    int registers = 0;
    for (RTLIL::Module* module : design->selected_modules()) {
      SigMap sigmap(module);
      for (auto& it : module->processes)
        if (design->selected(module, it.second)) {
          PROCESS_ORDER order(module, it.second, sigmap);
          registers += order.Run();
        }
    }
    log("Built %d registers.\n", registers);
  }
} KovaneAsyncOrderPass;

PRIVATE_NAMESPACE_END
