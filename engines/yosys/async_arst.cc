// kovane_async_arst: a pass of the Verilog elaboration engine (Yosys), loaded
// as a plugin and run in the place of proc_arst.
//
// proc_arst takes a register's asynchronous controls from a process whose
// root holds one switch testing one edge signal, then the switch its other
// branch holds, and so on. Two legal shapes of the source fall outside that,
// and proc_dff then stops on them with no place: a loop whose every turn tests
// the same control (`for (...) if (rst) q[i] <= 0; else q[i] <= d[i];`, one
// switch per turn) and a condition that joins controls (`if (r1 || r2)`).
// This pass first puts both into proc_arst's form, where that gives the same
// registers: the switches of a loop become one where their tests are equal
// and their branches assign bits of their own; the joined controls become one
// control, their condition, with every event they had. It then runs
// proc_arst, a process with controls at a time with its place at hand, so
// that what proc_arst stops on is placed at the process; and it stops, at the
// process, on one left with two edge events that load one register, which no
// register can be, with the edges named.
#include "kernel/sigtools.h"
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

bool is_edge(const RTLIL::SyncRule* rule) {
  return rule->type == RTLIL::SyncType::STp || rule->type == RTLIL::SyncType::STn;
}

int edge_count(const RTLIL::Process* process) {
  int edges = 0;
  for (const RTLIL::SyncRule* rule : process->syncs) edges += is_edge(rule);
  return edges;
}

// A one-bit test as proc_arst reads it: a signal, high (true) or low.
struct TEST {
  RTLIL::SigBit signal;
  bool high = true;
  bool operator==(const TEST& other) const { return signal == other.signal && high == other.high; }
};

struct PROCESS_SHAPE {
  RTLIL::Module* module;
  RTLIL::Process* process;
  SigMap& sigmap;
  const dict<RTLIL::SigBit, RTLIL::Cell*>& drivers;
  pool<RTLIL::SigBit> assigned;  // every bit the process assigns

  PROCESS_SHAPE(RTLIL::Module* m, RTLIL::Process* p, SigMap& map, const dict<RTLIL::SigBit, RTLIL::Cell*>& d)
      : module(m), process(p), sigmap(map), drivers(d) {
    Assigned(&process->root_case, assigned);
  }

  void Assigned(const RTLIL::CaseRule* rule, pool<RTLIL::SigBit>& bits) const {
    for (const RTLIL::SigSig& action : rule->actions)
      for (const RTLIL::SigBit& bit : sigmap(action.first)) bits.insert(bit);
    for (const RTLIL::SwitchRule* sw : rule->switches)
      for (const RTLIL::CaseRule* branch : sw->cases) Assigned(branch, bits);
  }

  RTLIL::Cell* Driver(const RTLIL::SigBit& bit) const {
    auto found = drivers.find(sigmap(bit));
    return found == drivers.end() ? nullptr : found->second;
  }

  // The signal a one-bit test comes down to through the negations and
  // comparisons with constants proc_arst follows.
  TEST Test(RTLIL::SigBit bit) const {
    TEST test;
    for (RTLIL::Cell* cell; (cell = Driver(bit));) {
      const RTLIL::IdString type = cell->type;
      if (type.in(ID($logic_not), ID($not), ID($reduce_or), ID($reduce_bool))) {
        if (GetSize(cell->getPort(ID::A)) != 1) break;
        if (type.in(ID($logic_not), ID($not))) test.high = !test.high;
        bit = cell->getPort(ID::A)[0];
      } else if (type.in(ID($eq), ID($eqx), ID($ne), ID($nex))) {
        const RTLIL::SigSpec a = cell->getPort(ID::A), b = cell->getPort(ID::B);
        const bool a_const = a.is_fully_const();
        const RTLIL::SigSpec other = a_const ? b : a;
        if ((!a_const && !b.is_fully_const()) || GetSize(other) != 1) break;
        const bool equal = type.in(ID($eq), ID($eqx));
        if ((a_const ? a : b).as_bool() != equal) test.high = !test.high;
        bit = other[0];
      } else {
        break;
      }
    }
    test.signal = sigmap(bit);
    return test;
  }

  // The tests a condition joins with ||, | or a reduction OR; false when it
  // is no such join.
  bool Joined(const RTLIL::SigBit& bit, std::vector<TEST>& tests) const {
    RTLIL::Cell* cell = Driver(bit);
    std::vector<RTLIL::SigBit> parts;
    if (cell && cell->type.in(ID($logic_or), ID($or)) && GetSize(cell->getPort(ID::Y)) == 1) {
      for (const RTLIL::IdString& port : {ID::A, ID::B}) {
        const RTLIL::SigSpec operand = cell->getPort(port);
        // (a bitwise OR of one bit reads one bit of each operand)
        if (cell->type == ID($or) && GetSize(operand) != 1) return false;
        for (const RTLIL::SigBit& part : operand) parts.push_back(part);
      }
    } else if (cell && cell->type.in(ID($reduce_or), ID($reduce_bool)) && GetSize(cell->getPort(ID::A)) > 1) {
      for (const RTLIL::SigBit& part : cell->getPort(ID::A)) parts.push_back(part);
    } else {
      return false;
    }
    for (const RTLIL::SigBit& part : parts)
      if (!Joined(part, tests)) tests.push_back(Test(part));
    return true;
  }

  // The edge rule a test stands for, else null.
  RTLIL::SyncRule* EdgeOf(const TEST& test) const {
    for (RTLIL::SyncRule* rule : process->syncs)
      if (is_edge(rule) && GetSize(rule->signal) == 1 &&
          sigmap(rule->signal[0]) == test.signal && (rule->type == RTLIL::SyncType::STp) == test.high)
        return rule;
    return nullptr;
  }

  static bool SameCases(const RTLIL::SwitchRule* a, const RTLIL::SwitchRule* b) {
    if (a->cases.size() != b->cases.size()) return false;
    for (size_t k = 0; k < a->cases.size(); ++k)
      if (a->cases[k]->compare != b->cases[k]->compare) return false;
    return true;
  }

  // Switches of one case that make one: each tests what the first tests, on a
  // signal the process leaves alone, with the same branches, and no two
  // assign a bit alike (so their order inside a branch does not matter).
  bool Mergeable(const std::vector<RTLIL::SwitchRule*>& switches) const {
    if (switches.size() < 2) return false;
    const RTLIL::SwitchRule* first = switches.front();
    if (GetSize(first->signal) != 1) return false;
    const TEST test = Test(first->signal[0]);
    if (assigned.count(test.signal)) return false;
    pool<RTLIL::SigBit> taken;
    for (const RTLIL::SwitchRule* sw : switches) {
      if (GetSize(sw->signal) != 1 || !(Test(sw->signal[0]) == test) || !SameCases(first, sw)) return false;
      pool<RTLIL::SigBit> bits;
      for (const RTLIL::CaseRule* branch : sw->cases) Assigned(branch, bits);
      for (const RTLIL::SigBit& bit : bits)
        if (!taken.insert(bit).second) return false;
    }
    return true;
  }

  void Merge(std::vector<RTLIL::SwitchRule*>& switches) {
    RTLIL::SwitchRule* first = switches.front();
    for (size_t s = 1; s < switches.size(); ++s) {
      RTLIL::SwitchRule* other = switches[s];
      for (size_t k = 0; k < other->cases.size(); ++k) {
        RTLIL::CaseRule* into = first->cases[k];
        RTLIL::CaseRule* from = other->cases[k];
        into->actions.insert(into->actions.end(), from->actions.begin(), from->actions.end());
        into->switches.insert(into->switches.end(), from->switches.begin(), from->switches.end());
        from->actions.clear();
        from->switches.clear();
      }
      delete other;
    }
    switches.resize(1);
    log("Merged the switches of one asynchronous test in `%s.%s'.\n", log_id(module), log_id(process));
  }

  // A condition joining edge signals, each tested at its active level,
  // becomes the one control: one edge rule on the condition in place of
  // theirs. A clock must stay.
  void Join(RTLIL::SwitchRule* sw) {
    std::vector<TEST> tests;
    if (GetSize(sw->signal) != 1 || !Joined(sw->signal[0], tests)) return;
    std::set<RTLIL::SyncRule*> rules;
    for (const TEST& test : tests) {
      RTLIL::SyncRule* rule = EdgeOf(test);
      if (!rule || !rules.insert(rule).second) return;
    }
    if (edge_count(process) <= GetSize(rules)) return;
    RTLIL::SyncRule* kept = nullptr;
    std::vector<RTLIL::SyncRule*> syncs;
    for (RTLIL::SyncRule* rule : process->syncs) {
      if (!rules.count(rule)) {
        syncs.push_back(rule);
      } else if (!kept) {
        kept = rule;
        kept->type = RTLIL::SyncType::STp;
        kept->signal = sw->signal;
        syncs.push_back(kept);
      } else {
        delete rule;
      }
    }
    process->syncs = syncs;
    log("Joined %d asynchronous controls into one in `%s.%s'.\n", GetSize(rules), log_id(module), log_id(process));
  }

  // The branch proc_arst goes on with once a switch's control is taken:
  // the one an if's else makes.
  static RTLIL::CaseRule* Otherwise(const RTLIL::SwitchRule* sw) {
    if (sw->cases.size() != 2 || sw->cases[0]->compare.size() != 1 || !sw->cases[1]->compare.empty()) return nullptr;
    return sw->cases[1];
  }

  void Run() {
    for (const RTLIL::SyncRule* rule : process->syncs)
      if (rule->type == RTLIL::SyncType::ST0 || rule->type == RTLIL::SyncType::ST1) return;  // shaped already
    // Down the if/else chain while a control besides the clock is left
    // (a loop of the clock's branch is proc_dff's, whatever it holds).
    int taken = 0;
    for (RTLIL::CaseRule* level = &process->root_case; level && edge_count(process) - taken >= 2; ++taken) {
      if (Mergeable(level->switches)) Merge(level->switches);
      if (level->switches.size() != 1) return;
      RTLIL::SwitchRule* sw = level->switches.front();
      Join(sw);
      if (GetSize(sw->signal) != 1 || !EdgeOf(Test(sw->signal[0]))) return;
      level = Otherwise(sw);
    }
  }
};

// Whether two edge rules load one bit.
bool contested(const RTLIL::Process* process, SigMap& sigmap) {
  dict<RTLIL::SigBit, const RTLIL::SyncRule*> loaded;
  for (const RTLIL::SyncRule* rule : process->syncs) {
    if (!is_edge(rule)) continue;
    for (const RTLIL::SigSig& action : rule->actions)
      for (const RTLIL::SigBit& bit : sigmap(action.first)) {
        auto found = loaded.find(bit);
        if (found != loaded.end() && found->second != rule) return true;
        loaded[bit] = rule;
      }
  }
  return false;
}

std::string edges_of(const RTLIL::Process* process) {
  std::string edges;
  for (const RTLIL::SyncRule* rule : process->syncs) {
    if (!is_edge(rule) || rule->actions.empty()) continue;
    std::string name = log_signal(rule->signal);
    if (!name.empty() && name[0] == '\\') name = name.substr(1);
    edges += std::string(edges.empty() ? "" : ", ") + (rule->type == RTLIL::SyncType::STp ? "posedge " : "negedge ") + name;
  }
  return edges;
}

// The place of the process proc_arst works on, said after any error it
// stops on, which names none.
std::string& place_in_work() {
  static std::string place;
  return place;
}

void say_place() {
  if (!place_in_work().empty()) fprintf(stderr, "kovane_process_at %s\n", place_in_work().c_str());
  fflush(stderr);
}

struct KovaneAsyncArstPass : public Pass {
  KovaneAsyncArstPass() : Pass("kovane_async_arst", "proc_arst, with loops and joined controls, placed") {}
  void help() override {
    log("\n");
    log("    kovane_async_arst [selection]\n");
    log("\n");
    log("Merges the switches of a process that test one asynchronous control alike\n");
    log("(a loop's turns) where their branches assign bits of their own, makes a\n");
    log("condition that joins edge signals with || one control, then runs proc_arst,\n");
    log("each process with several edge events on its own, its place written to\n");
    log("stderr after any error. Stops at a process two of whose edge events still\n");
    log("load one register. Run in the place of proc_arst.\n");
    log("\n");
  }

  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_ASYNC_ARST pass (asynchronous controls, placed).\n");
    extra_args(args, 1, design);
    for (RTLIL::Module* module : design->selected_modules()) {
      SigMap sigmap(module);
      dict<RTLIL::SigBit, RTLIL::Cell*> drivers;
      for (RTLIL::Cell* cell : module->cells())
        if (cell->hasPort(ID::Y) && cell->type.in(ID($logic_not), ID($not), ID($reduce_or), ID($reduce_bool),
                                                    ID($eq), ID($eqx), ID($ne), ID($nex), ID($logic_or), ID($or)))
          for (const RTLIL::SigBit& bit : sigmap(cell->getPort(ID::Y))) drivers[bit] = cell;
      RTLIL::Selection plain(false);
      std::vector<RTLIL::Process*> controlled;
      for (auto& it : module->processes) {
        if (!design->selected(module, it.second)) continue;
        if (edge_count(it.second) < 2) {
          plain.select(module, it.second);
          continue;
        }
        PROCESS_SHAPE(module, it.second, sigmap, drivers).Run();
        controlled.push_back(it.second);
      }
      // (one call for the processes proc_arst cannot stop on)
      if (!plain.selected_members.empty()) Pass::call_on_selection(design, plain, "proc_arst");
      log_error_atexit = say_place;
      for (RTLIL::Process* process : controlled) {
        place_in_work() = process->get_src_attribute();
        RTLIL::Selection one(false);
        one.select(module, process);
        Pass::call_on_selection(design, one, "proc_arst");
        if (contested(process, sigmap))
          log_error("always block waits on %s: each edge but its clock's must be an asynchronous control, tested in "
                    "turn by the if/else chain that makes up the whole block (alone, or several joined by ||)\n",
                    edges_of(process).c_str());
      }
      log_error_atexit = nullptr;
      place_in_work().clear();
    }
  }
} KovaneAsyncArstPass;

PRIVATE_NAMESPACE_END
