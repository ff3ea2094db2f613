// kovane_meminit_order: a pass of the Verilog elaboration engine (Yosys),
// loaded as a plugin and run right after hierarchy.
//
// Yosys 0.23 builds the words a $readmem call reads into a memory before
// any initial statement's words, whatever the order of the source, so the
// statements always win: a loop that clears a memory before a $readmem
// loads it leaves the memory clear. The kit writes an anchor in front of
// each $readmem call of an initial block: an initial statement setting the
// memory's word at the address of all ones to unknown bits, written under
// the call's own source file name (its words carry that name too, without a
// line). The anchor's place among the memory's initial values is where the
// call ran, so this pass gives the call's words that place and removes the
// anchor. Calls without an anchor keep the engine's order.
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

// "FILE:LINE.COL-LINE.COL": the file and the first line (0 without one).
std::pair<std::string, int> src_place(const std::string& src) {
  const size_t colon = src.rfind(':');
  if (colon == std::string::npos) return {src, 0};
  return {src.substr(0, colon), atoi(src.c_str() + colon + 1)};
}

bool is_init(const RTLIL::Cell* cell) { return cell->type.in(ID($meminit), ID($meminit_v2)); }

bool is_anchor(const RTLIL::Cell* cell, int line) {
  const RTLIL::SigSpec address = cell->getPort(ID::ADDR), data = cell->getPort(ID::DATA);
  if (line == 0 || !address.is_fully_const() || !address.is_fully_ones() || data.empty()) return false;
  for (const RTLIL::SigBit& bit : data)
    if (bit.wire || bit.data != RTLIL::State::Sx) return false;
  return true;
}

struct INIT {
  RTLIL::Cell* cell;
  int priority;
  std::string file;
  int line;
  bool anchor;
};

struct MEMORY_INITS {
  RTLIL::Module* module;
  std::vector<INIT> inits;  // by priority

  // An anchor shares its file with its calls alone: a statement of the
  // source that looks like one stays what it is.
  void KeepStatements() {
    pool<std::string> statements;
    for (const INIT& init : inits)
      if (init.line != 0 && !init.anchor) statements.insert(init.file);
    for (INIT& init : inits) init.anchor = init.anchor && !statements.count(init.file);
  }

  // The files of the calls that have anchors.
  pool<std::string> AnchoredFiles() const {
    pool<std::string> calls, anchored;
    for (const INIT& init : inits)
      if (init.line == 0) calls.insert(init.file);
    for (const INIT& init : inits)
      if (init.anchor && calls.count(init.file)) anchored.insert(init.file);
    return anchored;
  }

  // A call that ran several times (in a loop, or an initial block of a
  // generate loop) takes the place of its first run only when nothing
  // else set the memory between its runs.
  void CheckRuns(const std::string& file) const {
    int first = -1, last = -1;
    for (int k = 0; k < GetSize(inits); ++k)
      if (inits[k].anchor && inits[k].file == file) {
        if (first < 0) first = k;
        last = k;
      }
    for (int k = first; k <= last; ++k)
      if (inits[k].file != file)
        log_file_error(file, inits[first].line,
                       "a $readmem call run more than once between other initial values of its memory\n");
  }

  // The cells in the order their words are set: a call's words where its
  // first anchor stood, the anchors gone.
  std::vector<RTLIL::Cell*> Order(const pool<std::string>& anchored) const {
    std::vector<RTLIL::Cell*> order;
    pool<std::string> placed;
    for (const INIT& init : inits) {
      const bool moves = anchored.count(init.file) > 0;
      if (init.anchor) {
        if (moves && placed.insert(init.file).second)
          for (const INIT& call : inits)
            if (call.line == 0 && call.file == init.file) order.push_back(call.cell);
      } else if (!moves || init.line != 0) {
        order.push_back(init.cell);
      }
    }
    return order;
  }

  int Run() {
    std::sort(inits.begin(), inits.end(), [](const INIT& a, const INIT& b) { return a.priority < b.priority; });
    const pool<std::string> anchored = AnchoredFiles();
    for (const std::string& file : anchored) CheckRuns(file);
    // (the words keep the priorities the engine numbered them with, in the
    // new order)
    std::vector<int> priorities;
    for (const INIT& init : inits)
      if (!init.anchor) priorities.push_back(init.priority);
    const std::vector<RTLIL::Cell*> order = Order(anchored);
    log_assert(GetSize(order) == GetSize(priorities));
    for (int k = 0; k < GetSize(order); ++k) order[k]->setParam(ID::PRIORITY, RTLIL::Const(priorities[k]));
    for (const INIT& init : inits)
      if (init.anchor) module->remove(init.cell);
    return GetSize(anchored);
  }
};

struct KovaneMeminitOrderPass : public Pass {
  KovaneMeminitOrderPass()
      : Pass("kovane_meminit_order", "places $readmem words where their anchors stand among initial values") {}
  void help() override {
    log("\n");
    log("    kovane_meminit_order [selection]\n");
    log("\n");
    log("Gives the initial words of a $readmem call the place, among the initial values\n");
    log("of their memory, of the anchor written in front of the call (an initial value\n");
    log("at the address of all ones of unknown bits, of the same source file), then\n");
    log("removes the anchors. Run before the memory passes.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_MEMINIT_ORDER pass ($readmem words in source order).\n");
    extra_args(args, 1, design);
    int calls = 0;
    for (RTLIL::Module* module : design->selected_modules()) {
      dict<std::string, MEMORY_INITS> memories;
      for (RTLIL::Cell* cell : module->selected_cells()) {
        if (!is_init(cell)) continue;
        const std::string memory = cell->getParam(ID::MEMID).decode_string();
        const auto place = src_place(cell->get_src_attribute());
        MEMORY_INITS& inits = memories[memory];
        inits.module = module;
        inits.inits.push_back(
            {cell, cell->getParam(ID::PRIORITY).as_int(), place.first, place.second, is_anchor(cell, place.second)});
      }
      for (auto& it : memories) {
        it.second.KeepStatements();
        calls += it.second.Run();
      }
    }
    log("Placed the words of %d $readmem calls.\n", calls);
  }
} KovaneMeminitOrderPass;

PRIVATE_NAMESPACE_END
