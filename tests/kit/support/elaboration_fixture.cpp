/*
 * Runs the fixture's analysis and elaboration for tests. SetUp and TearDown reset the library set
 * around each test so that netlists from one test never reach the next. Elaborate analyses a text
 * and hands its top to ElaborateTops, which owns the resulting netlist array until the next
 * elaboration or teardown. Reported and ElaboratedCleanly turn the captured messages into
 * "id@line" lists for assertions. EngineEvaluate runs the engine in a temporary directory and
 * parses its log into one map of output values per input vector.
 */
#include "kit/support/elaboration_fixture.h"

#include <cstdio>
#include <regex>

#include "support/temp_dir.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/hier_tree/hier_tree.h"

using namespace Verific;

void ElaborationTest::SetUp() {
  VerilogTest::SetUp();
  Libset::Reset();
}

void ElaborationTest::TearDown() {
  m_netlists.reset();
  Libset::Reset();
  VerilogTest::TearDown();
}

Netlist* ElaborationTest::Elaborate(const std::string& text, const char* top,
                                    const std::map<std::string, std::string>& overrides) {
  Analyze(text);
  return ElaborateTops({{top, "work"}}, overrides);
}

Netlist* ElaborationTest::ElaborateTops(const std::vector<std::pair<const char*, const char*>>& tops,
                                        const std::map<std::string, std::string>& overrides) {
  Array<VeriModule*> modules;
  for (const auto& [name, library] : tops) modules.Insert(veri_file::LookupModule(name, library));
  StringMap<const char*> map;
  // The map gets the overrides' own c_str pointers, which stay valid because the overrides outlive
  // this call.
  for (const auto& [key, value] : overrides) map.Insert(key.c_str(), value.c_str());
  // reset frees the array of any earlier elaboration in this test.
  m_netlists.reset(hier_tree::ElaborateFromTops(&modules, nullptr, &map, nullptr));
  // Null when elaboration gave no array or an empty one, otherwise the array's first netlist.
  return m_netlists && !m_netlists->Empty() ? (*m_netlists)[0] : nullptr;
}

Netlist* ElaborationTest::NetlistNamed(const std::string& cell_name) const {
  // Must be called only after an elaboration has produced an array, since m_netlists is
  // dereferenced without a check.
  for (Netlist* netlist : *m_netlists)
    if (cell_name == netlist->CellName()) return netlist;
  return nullptr;
}

unsigned ElaborationTest::Count(Netlist* netlist, unsigned type) {
  unsigned count = 0;
  // Each instance whose view has the given type adds 1 (the comparison's bool), and every other
  // instance adds 0.
  for (Instance* instance : netlist->Instances()) count += instance->View()->Type() == type;
  return count;
}

std::vector<std::string> ElaborationTest::Reported() const {
  std::vector<std::string> out;
  for (const kit_test::KitMessage& m : messages.All())
    if (m.type == VERIFIC_ERROR || m.type == VERIFIC_WARNING) out.push_back(m.id + "@" + std::to_string(m.line));
  return out;
}

::testing::AssertionResult ElaborationTest::ElaboratedCleanly(const Netlist* netlist) const {
  const std::vector<std::string> reported = Reported();
  if (netlist && reported.empty()) return ::testing::AssertionSuccess();
  // The failure text tells which condition failed: no netlist at all, or a netlist together with
  // messages.
  return ::testing::AssertionFailure() << (netlist ? "elaborated with messages " : "nothing elaborated; messages ")
                                       << ::testing::PrintToString(reported);
}

std::vector<std::map<std::string, uint64_t>> EngineEvaluate(const std::string& text, const std::string& top,
                                                            const std::vector<std::map<std::string, uint64_t>>& vectors,
                                                            const std::vector<std::string>& outputs) {
  TEMP_DIR dir;
  dir.write("design.sv", text);
  std::string script = "read_verilog -sv design.sv\nhierarchy -top " + top + "\nproc\nflatten\nopt_clean\n";
  for (const auto& vector : vectors) {
    script += "eval";
    // One eval line per vector: each input is set with -set and each requested output is printed
    // with -show.
    for (const auto& [name, value] : vector) script += " -set " + name + " " + std::to_string(value);
    for (const std::string& output : outputs) script += " -show " + output;
    script += "\n";
  }
  dir.write("run.ys", script);
  // Errors go into the same log; if the command cannot start, the log stays empty and so does the
  // result.
  const std::string command = "cd '" + dir.path() + "' && yosys -s run.ys 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string log;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
  if (pipe) pclose(pipe);
  std::vector<std::map<std::string, uint64_t>> results;
  // Matches lines such as "Eval result: \y = 4'0101.", capturing the name after the backslash and
  // the bit digits.
  const std::regex result(R"(Eval result: \\(\S+) = \d+'([01xz]+)\.)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), result); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1], bits = (*it)[2];
    // A new map starts when a name repeats, because each eval line reports every output once: with
    // outputs y and z over two vectors, y and z fill map 0 and the second y starts map 1.
    if (results.empty() || results.back().count(name)) results.emplace_back();
    uint64_t value = 0;
    // Bits are shifted in from the most significant end, so "0101" gives 5; x and z bits count as
    // 0, and past 64 bits only the low 64 remain.
    for (char c : bits) value = (value << 1) | uint64_t(c == '1');
    results.back()[name] = value;
  }
  return results;
}
