// The engine's netlist is untrusted input: the reader turns any fault into
// "line L column C: what", and the import of a read netlist never crashes;
// faults reach the user as the kit's VERI-9205.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/engine_netlist_replay.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "verific/elaborate/EngineNetlist.h"
#include "verific/util/RuntimeVariables.h"

using namespace Verific;

namespace {

// Reads the text into a fresh netlist and returns the fault it gives, which is empty when the read
// succeeds.
std::string read_fault(const std::string& text) {
  ENGINE_NETLIST netlist;
  std::string fault;
  const bool read = netlist.Read(text, fault);
  // Read must return true exactly when it leaves the fault empty. A failure without words, or a
  // success that still sets a fault, fails here.
  EXPECT_EQ(read, fault.empty()) << text;
  return fault;
}

// Reads the corpus file byte for byte; binary mode keeps its line ends as written. A file that
// cannot be opened yields an empty string, which the import test asserts against for design.json.
std::string corpus_file(const char* name) {
  std::ifstream in(std::string(ZELT2_SOURCE_DIR) + "/tests/fuzz/corpus/engine_netlist/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A netlist of one module, its body given.
std::string module_text(const std::string& body) { return R"({"modules": {"m": {)" + body + "}}}"; }

}  // namespace

// Each case gives only the distinctive part of its expected fault, matched as a substring. Every
// fault, whether or not the case spells out its place, must still begin with "line ".
TEST(EngineNetlistReader, FaultsAreLocatedAndNamed) {
  // Two hundred open brackets after the {"x": prefix go well past the nesting limit of 64 before
  // any other fault can show.
  const std::string deep(200, '[');
  const struct {
    std::string text;
    const char* fault;
  } cases[] = {
      {"", "line 1 column 1: the text ends where the netlist (a JSON object) should follow"},
      {"[]", "line 1 column 1: expected the netlist (a JSON object)"},
      {R"({"modules": {"m": {"cells": {)", "line 1 column 30: the text ends where a member name should follow"},
      {R"({"modules": []})", "line 1 column 13: expected the modules (a JSON object)"},
      {"{\"modules\": {\n  \"m\": {\"ports\": {\"a\": {\"bits\": \"2\"}}}}}",
       "line 2 column 33: expected bits (a JSON array)"},
      {module_text(R"("cells": {"c": {"connections": {}}})"), "a cell without a type"},
      {module_text(R"("cells": {"c": {"type": 7}})"), "expected a string"},
      {module_text(R"("netnames": {"n": {"bits": [2, 1000000000]}})"), "column 51: bit 1000000000 beyond what"},
      {module_text(R"("netnames": {"n": {"bits": [99999999999]}})"), "a bit number out of range"},
      {module_text(R"("netnames": {"n": {"bits": [-3]}})"), "a bit number out of range"},
      {module_text(R"("netnames": {"n": {"bits": ["q"]}})"), "a bit that is neither"},
      {module_text(R"("netnames": {"n": {"bits": [2], "offset": 4000000000}})"), "an offset out of range"},
      {module_text(R"("netnames": {"n": {"bits": [2], "offset": -2147483649}})"), "an offset out of range"},
      {module_text(R"("netnames": {"n": {"bits": [2, 3], "offset": 2147483647}})"),
       "a vector whose last index is past the range of an integer"},
      {module_text(R"("memories": {"ram": {"width": 8, "size": 9, "start_offset": 2147483640}})"),
       "a memory whose last word's index is past the range of an integer"},
      {module_text(R"("memories": {"ram": {"width": 65536, "size": 4294967295}})"), "a memory of more than 2^32 bits"},
      {module_text(R"("memories": {"ram": {"width": 1e9}})"), "expected a memory width"},
      // Memories claim bits the text does not hold: the budget grows with the text only.
      {module_text(R"("memories": {"ram": {"width": 16777216, "size": 255}})"),
       "a memory of 16777216 x 255 bits, more than a netlist of this size can hold"},
      {module_text(R"("memories": {"a": {"width": 65536, "size": 1024}, "b": {"width": 65536, "size": 1024}, )"
                   R"("c": {"width": 65536, "size": 1024}})"),
       "a memory of 65536 x 1024 bits, more than"},
      // Widths the parameters give must be the widths connected.
      {module_text(R"("cells": {"c": {"type": "$add", "parameters": {"A_WIDTH": 1073741824, "B_WIDTH": 1, )"
                   R"("Y_WIDTH": 1073741824}, "connections": {}}})"),
       "cell 'c' ($add): port A connects 0 bits where A_WIDTH gives 1073741824"},
      {module_text(R"("cells": {"c": {"type": "$not", "parameters": {"A_WIDTH": "11111111111111111111111111111111111111111111111111111111111"}, )"
                   R"("connections": {"A": [2]}}})"),
       "port A connects 1 bits where A_WIDTH gives more"},
      {module_text(R"("cells": {"c": {"type": "$pmux", "parameters": {"WIDTH": 2, "S_WIDTH": 2}, )"
                   R"("connections": {"A": [2, 3], "B": [4, 5, 6], "S": [7, 8], "Y": [9, 10]}}})"),
       "port B connects 3 bits where WIDTH*S_WIDTH gives 4"},
      {module_text(R"("cells": {"c": {"type": "$memwr_v2", "parameters": {"ABITS": 2, "WIDTH": 4}, )"
                   R"("connections": {"ADDR": [2, 3], "DATA": [4, 5, 6, 7], "EN": [8]}}})"),
       "port EN connects 1 bits where WIDTH gives 4"},
      {module_text(R"("cells": {"c": {"type": "$dff", "parameters": {"WIDTH": -1}, "connections": {"D": [2], "Q": [3]}}})"),
       "port D connects 1 bits where WIDTH gives more"},
      {module_text(R"("ports": {"p": {"direction": "sideways", "bits": [2]}})"), "a direction that is not"},
      {"{\"modules\": {\"m\xe9\": {}}}", "line 1 column 16: a string that is not UTF-8"},
      {R"({"modules": {"m\ud800": {}}})", "a lone surrogate"},
      {R"({"modules": {"m\q": {}}})", "an unknown escape"},
      {"{\"modules\": {\"m\n\": {}}}", "a control character"},
      {"{\"x\": " + deep, "values nested deeper than 64"},
      {R"({"modules": {"m": {}, "m": {}}})", "a module given twice: 'm'"},
      {module_text(R"("cells": {"c": {"type": "$and"}, "c": {"type": "$or"}})"), "a name given twice in the cells"},
      {R"({"modules": {"a": {"cells": {"x": {"type": "b"}}}, "b": {"cells": {"y": {"type": "a"}}}}})",
       "contains itself"},
      {R"({"modules": {}} x)", "more text after the netlist"},
      {R"({"modules": {"m": {"attributes": {"n": 01}}}})", "expected a number"},
      {R"({"modules": {"m": {"attributes": {"n": [1]}}}})", "expected a string or a number"},
  };
  for (const auto& c : cases) {
    // Only the first 80 characters are traced, so the deep-nesting case stays readable.
    SCOPED_TRACE(c.text.substr(0, 80));
    const std::string fault = read_fault(c.text);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    // rfind with start 0 is a prefix test: the fault must begin with "line ", so an empty fault
    // fails too.
    EXPECT_EQ(fault.rfind("line ", 0), 0u) << fault;
  }
}

// The one well-formed netlist here exercises each record kind and the edge values the reader must
// accept.
TEST(EngineNetlistReader, ReadsTheEnginesFormsIntoRecords) {
  ENGINE_NETLIST netlist;
  std::string fault;
  // Module "z" is empty and written first, so the order check below shows that modules are sorted
  // rather than kept in text order.
  ASSERT_TRUE(netlist.Read(R"({"creator": "x", "modules": {"z": {}, "m": {
      "attributes": {"src": "k1:2.3-4.5", "n": 7},
      "ports": {"a": {"direction": "input", "bits": [2, "0", "1", "x", "z"], "offset": -2, "upto": 1}},
      "cells": {"\\c\u00e9\ud83d\ude00": {"hide_name": 1, "type": "$and", "port_directions": {"Y": "output"},
                "connections": {"Y": [3], "A": [2]}, "parameters": {"W": "0101", "N": 12, "R": 1.5,
                "S": "a\uFFFFFFC3\uffffffa9\n\uFFFF\u0041"}}},
      "memories": {"ram": {"width": 8, "size": 16, "start_offset": 4},
                   "top": {"width": 8, "size": 8, "start_offset": 2147483640},
                   "bottom": {"width": 8, "size": 8, "start_offset": -2147483648}},
      "netnames": {"w": {"bits": [2], "offset": 2147483647}}}}})",
                           fault))
      << fault;
  // Both modules are read, the empty one included.
  ASSERT_EQ(netlist.Modules().size(), 2u);
  EXPECT_EQ(netlist.Modules()[0].name, "m");  // by name, as the importer's order is
  const ENGINE_MODULE& m = *netlist.Find("m");
  EXPECT_EQ(m.attributes.Text("src"), "k1:2.3-4.5");
  EXPECT_EQ(EngineValueNumber(m.attributes.Find("n")), 7u);
  const ENGINE_WIRE& a = *m.Port("a");
  // Numeric bits are kept as they are, while the strings "0", "1", "x" and "z" become the BIT_
  // constants in place.
  EXPECT_EQ(std::vector<int>(a.bits.begin(), a.bits.end()), (std::vector<int>{2, BIT_0, BIT_1, BIT_X, BIT_Z}));
  EXPECT_EQ(a.offset, -2);
  EXPECT_TRUE(a.upto);
  EXPECT_EQ(a.direction, ENGINE_INPUT);
  const ENGINE_CELL& c = m.cells.at(0);
  EXPECT_EQ(c.name, "\\c\xc3\xa9\xf0\x9f\x98\x80");
  // The name's buffer holds a terminating NUL, so its data can be passed on as a C string.
  EXPECT_EQ(c.name.data()[c.name.size()], '\0');
  EXPECT_TRUE(c.hide_name);
  // A comes first here although Y is first in the text, and Y takes its direction from
  // port_directions.
  EXPECT_EQ(c.connections[0].port, "A");
  EXPECT_EQ(c.Connection("Y")[0], 3);
  EXPECT_EQ(c.connections[1].direction, ENGINE_OUTPUT);
  // The string "0101" is read as a binary number, which is 5.
  EXPECT_EQ(EngineValueNumber(c.parameters.Find("W")), 5u);
  // A fractional number such as 1.5 is still a NUMBER value and is not refused.
  EXPECT_EQ(c.parameters.Find("R")->kind, ENGINE_VALUE::NUMBER);
  // A byte past 0x7F comes as its char sign-extended.
  EXPECT_EQ(std::string(c.parameters.Find("S")->text), "a\xc3\xa9\n\xef\xbf\xbf" "A");
  EXPECT_EQ(m.Memory("ram")->size, 16u);
  EXPECT_EQ(m.Memory("ram")->start_offset, 4);
  // Indexes are the language's integers, at both ends of their range.
  EXPECT_EQ(m.Memory("top")->start_offset, 2147483640);
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int before negation.
  EXPECT_EQ(m.Memory("bottom")->start_offset, -2147483647 - 1);
  // One bit at offset 2147483647 ends exactly at the integer maximum, so it is accepted. Two bits
  // there are refused in the fault table.
  EXPECT_EQ(m.Netname("w")->offset, 2147483647);
}

// Real engine netlists of the replay design import cleanly; cut short or
// with a value changed anywhere they give a located fault or netlists,
// never a crash.
TEST(EngineNetlistImport, MutatedEngineOutputsNeverCrash) {
  const std::string design = corpus_file("design.json");
  const std::string with_fsms = corpus_file("design_and_state_machines");
  // Only design.json is required to be present. An empty second file would still go through the
  // replay below.
  ASSERT_FALSE(design.empty());
  {
    // This capture lives only for the clean imports, so their errors are checked apart from those
    // of the mutated runs.
    kit_test::MessageCapture messages;
    for (const std::string* text : {&design, &with_fsms}) {
      const kit_test::ENGINE_REPLAY replay = kit_test::ReplayEngineNetlist(*text);
      EXPECT_TRUE(replay.fault.empty()) << replay.fault;
      EXPECT_TRUE(replay.imported);
    }
    EXPECT_EQ(messages.Errors(), std::vector<std::string>{});
  }
  // A new capture collects the mutated runs' messages; these are not checked, only the faults and
  // imports are.
  kit_test::MessageCapture messages;
  // Cuts every 101 bytes, from the empty text up to but never including the whole design. Each
  // prefix must fail with a located fault.
  for (size_t cut = 0; cut < design.size(); cut += 101) {
    const kit_test::ENGINE_REPLAY replay = kit_test::ReplayEngineNetlist(design.substr(0, cut));
    EXPECT_EQ(replay.fault.rfind("line ", 0), 0u) << "cut at " << cut;
  }
  // Each value the engine wrote (a number or a string) replaced in turn.
  const char* const replacements[] = {"1000000000", "-1", "\"\\u00e9\"", "\"\xe9\"", "[]", "{}", "\"top\"",
                                      "\"kovane_elaboration_top\"", "65535", "null"};
  size_t changed = 0, imported = 0;
  for (size_t at = 0; at < design.size(); ++at) {
    const char c = design[at];
    // A candidate is a quote or a digit that follows a space, '[' or newline, that is, the start
    // of a string or of a number in the engine's layout.
    const bool starts = (c == '"' || (c >= '0' && c <= '9')) && at > 0 &&
                        (design[at - 1] == ' ' || design[at - 1] == '[' || design[at - 1] == '\n');
    // Only candidates at even offsets are replaced, which roughly halves the number of replays.
    if (!starts || at % 2 != 0) continue;
    // For a string, the span ends one past its closing quote. For a number, it ends at the first
    // non-digit, so the whole token is replaced.
    const size_t end = c == '"' ? design.find('"', at + 1) + 1 : design.find_first_not_of("0123456789", at);
    // Replacements cycle in order over the changes made, so each kind meets many different places
    // in the design.
    const char* replacement = replacements[changed++ % std::size(replacements)];
    SCOPED_TRACE(std::to_string(at) + ": " + replacement);
    const kit_test::ENGINE_REPLAY replay =
        kit_test::ReplayEngineNetlist(design.substr(0, at) + replacement + design.substr(end));
    // A mutated netlist may import or fail, but any fault it gives must carry its line and column.
    EXPECT_TRUE(replay.fault.empty() || replay.fault.rfind("line ", 0) == 0) << replay.fault;
    // A bool adds 1 for each mutated netlist that still imports.
    imported += replay.imported;
  }
  // Guards against the scan finding too few places to change, for example if the corpus layout
  // stopped matching the start test.
  EXPECT_GT(changed, 100u);
  EXPECT_GT(imported, 100u) << "the changes should reach the import";
}

// Gives these tests the elaboration fixture: captured messages, Elaborate and Reported.
class EngineNetlistFaults : public ElaborationTest {};

// An engine that writes a netlist the kit cannot read: the run fails with
// the kit's error saying where and what, never silently.
TEST_F(EngineNetlistFaults, AnUnreadableNetlistIsReportedWithItsPlace) {
  TEMP_DIR dir;
  const struct {
    const char* name;
    std::string netlist;
    const char* text;
  } cases[] = {
      {"latin1", "{\"modules\": {\"kovane_elaboration_top\": {}, \"top\xe9\": {}}}",
       "design.json line 1 column 48: a string that is not UTF-8"},
      {"shape", R"({"modules": [1, 2]})", "design.json line 1 column 13: expected the modules (a JSON object)"},
      {"huge_bit", R"({"modules": {"kovane_elaboration_top": {"netnames": {"n": {"bits": [1000000000]}}}}})",
       "bit 1000000000 beyond what the module's text can number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The netlist to be served is written under the temporary directory. The script then copies it
    // to design.json in whatever directory the engine is run from.
    const std::string json = dir.write(std::string(c.name) + ".json", c.netlist);
    const std::string engine = dir.write(std::string(c.name) + ".sh", "#!/bin/sh\ncp '" + json + "' design.json\n");
    // owner_all makes the script executable, so it can stand in for the engine.
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    // Points the kit's engine at this script for the elaboration that follows.
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    messages.Clear();
    // The fault must make elaboration return no netlist.
    EXPECT_EQ(Elaborate("module top(input a, output y);\n  assign y = a;\nendmodule\n", "top"), nullptr);
    // Exactly one message, the kit's VERI-9205. The expected texts begin with the netlist's file
    // name, then line and column.
    ASSERT_EQ(messages.Ids(), std::vector<std::string>{"VERI-9205"});
    EXPECT_NE(messages.All()[0].text.find(c.text), std::string::npos) << messages.All()[0].text;
  }
}

// An engine that leaves a FIFO, a link or a directory where its netlist
// belongs: the kit refuses it at once rather than wait on it or follow it.
TEST_F(EngineNetlistFaults, ANetlistThatIsNoRegularFileIsRefusedWithoutWaiting) {
  TEMP_DIR dir;
  const struct {
    const char* name;
    const char* make;
  } cases[] = {
      {"fifo", "mkfifo design.json"},
      {"link", "ln -s /dev/zero design.json"},
      {"directory", "mkdir design.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine script only creates the non-regular file and writes no netlist. A FIFO would
    // block any reader that has no writer, and /dev/zero never ends.
    const std::string engine = dir.write(std::string(c.name) + ".sh", std::string("#!/bin/sh\n") + c.make + "\n");
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    messages.Clear();
    EXPECT_EQ(Elaborate("module top(input a, output y);\n  assign y = a;\nendmodule\n", "top"), nullptr);
    ASSERT_EQ(messages.Ids(), std::vector<std::string>{"VERI-9205"});
    EXPECT_NE(messages.All()[0].text.find("the netlist file is not a regular file"), std::string::npos)
        << messages.All()[0].text;
  }
}

// A cell the kit refuses is reported at its line; where the engine gave it
// none, at its module's.
TEST_F(EngineNetlistFaults, ARefusedCellWithoutALineNamesItsModule) {
  TEMP_DIR dir;
  // Cell c of module top carries no src attribute, so no line of its own. The wrapper module
  // instantiates top so that top is imported.
  const std::string json = dir.write("design.json", R"({"modules": {
    "kovane_elaboration_top": {"cells": {"u0": {"type": "top", "connections": {}}}}, "top": {
      "ports": {"a": {"direction": "input", "bits": [2]}, "y": {"direction": "output", "bits": [3]}},
      "cells": {"c": {"type": "$divfloor", "parameters": {"A_WIDTH": 1, "B_WIDTH": 1, "Y_WIDTH": 1},
                      "connections": {"A": [2], "B": [2], "Y": [3]}}}}}})");
  const std::string engine = dir.write("engine.sh", "#!/bin/sh\ncp '" + json + "' design.json\n");
  std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
  RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
  Elaborate("\nmodule top(input a, output y);\n  assign y = a;\nendmodule\n", "top");
  EXPECT_EQ(Reported(), std::vector<std::string>{"VERI-9211@2"});
}

// Cells of a shape no engine writes (an operator of no bits) are reported
// at the cell, not followed into a crash.
TEST(EngineNetlistImport, CellsOfNoShapeTheDatabaseHasAreReported) {
  kit_test::MessageCapture messages;
  const std::string netlist = R"({"modules": {
      "kovane_elaboration_top": {"cells": {"u0": {"type": "top", "connections": {}}}},
      "top": {"cells": {"c": {"type": "$logic_and", "connections": {"A": [], "B": [2], "Y": [3]}},
                        "d": {"type": "$bmux", "connections": {"A": [], "S": [2], "Y": []}}}}}})";
  const kit_test::ENGINE_REPLAY replay = kit_test::ReplayEngineNetlist(netlist);
  // The reader accepts these cells, so the refusal must come from the import, as a reported error.
  EXPECT_TRUE(replay.fault.empty()) << replay.fault;
  const std::vector<std::string> errors = messages.Errors();
  ASSERT_FALSE(errors.empty());
  // The first error names the module, the cell and its type, and says it is an operator of no
  // width.
  EXPECT_NE(errors[0].find("module 'top' cell 'c' ($logic_and): an operator of no width"), std::string::npos)
      << errors[0];
}
