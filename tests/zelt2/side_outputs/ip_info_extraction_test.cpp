#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/basex/basex_elaborate_record.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_internal_error.h"
#include "support/golden.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2/support/analysis_fixture.h"
#include "elaboration/zelt2_entity_existence_checker.h"
#include "side_outputs/zelt2_ip_info_extraction.h"

using namespace Verific;

namespace {

class ELABORATE_CONTEXT : public BASEX_ELABORATE_RECORD {
 public:
  ELABORATE_CONTEXT(HDB_NAMESPACE* ns, CMP_FACADE* facade) {
    set_namespace(ns);
    set_compiler_facade(facade);
  }
};

// A design unit's netlist as the elaboration leaves it: its unit name, its
// language and (when given) the file it was read from.
NetlistBuilder unit(const char* name, const char* language = "verilog", const char* file = nullptr) {
  NetlistBuilder builder(name);
  builder.Attribute(builder.netlist(), " cell_name", name).Attribute(builder.netlist(), " language", language);
  if (file) builder.netlist()->SetLinefile(SourceFileTable::Make(file, 1));
  return builder;
}

void mark(Netlist* netlist, const char* port) { netlist->FindPort(port)->PutAttribute("tile_ip_find_net", nullptr); }

class IpInfoTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Libset::Reset();
    facade.set_output_base_name(dir() / "design");
  }
  void TearDown() override {
    Libset::Reset();
    AnalysisTest::TearDown();
  }

  // A design entity of the project that is a tile IP of that type.
  void tile_assignment(const char* unit_name, const char* tile_type) {
    ns.create_source_component(unit_name)
        ->create_section(HDB_SECTION_ENTITY_ASSIGNMENTS, "")
        ->add_assignment(QUICK_ELAB_TILE_IP, tile_type);
  }
  HDB_SOURCE_FILE* source(const char* path, const char* kip = nullptr, const char* tag = nullptr) {
    HDB_SOURCE_FILE* file = ns.create_source_file(path, HDB_SOURCE_FILE::path_to_file_type(path));
    if (kip) file->set_argument_value(HDB_SOURCE_FILE::KIP_FILE_ARGUMENT, kip);
    if (tag) file->set_argument_value(HDB_SOURCE_FILE::TAG_ARGUMENT, tag);
    return file;
  }

  std::string report(Netlist* top) {
    ELABORATE_CONTEXT context(&ns, &facade);
    zelt2_extract_tile_ip_hip_info(&context, top);
    return read_file(dir() / "design_tile_ip_instances.json");
  }
  std::string report(Netlist* top, const ZELT2_IP_INFO_SETTINGS& settings) {
    ZELT2_IP_INFO_EXTRACTION(&ns, &facade, settings).run(top);
    return read_file(dir() / "design_tile_ip_instances.json");
  }
  static size_t debug_lines_with(const std::string& text) {
    return std::count_if(MSG_DEBUG_CAPTURE::lines().begin(), MSG_DEBUG_CAPTURE::lines().end(),
                         [&](const MSG_DEBUG_LINE& line) { return line.text.find(text) != std::string::npos; });
  }

  CMP_FACADE facade;
};

TEST_F(IpInfoTest, ADesignWithoutTileIpsHasNoInstancesAndNoNets) {
  NetlistBuilder leaf = unit("leaf");
  leaf.Input("a");
  NetlistBuilder top = unit("top");
  top.Input("a");
  top.Add("u1", leaf.netlist(), {{"a", "a"}});
  EXPECT_TRUE(matches_golden(report(top.netlist()), kSideOutputsExpected + "ip_none.json"));
  EXPECT_NE(GEN_PROFILER::find("ZELT2", "zelt2_extract_tile_ip_hip_info"), nullptr);
}

// Paths longer than a short string, in a hierarchy whose walk list grows
// while a parent's path is being extended: every tile IP keeps its full path.
TEST_F(IpInfoTest, LongInstancePathsSurviveAGrowingWalk) {
  tile_assignment("leaf", "tile");
  NetlistBuilder leaf = unit("leaf");
  leaf.Input("a");
  NetlistBuilder mid = unit("mid");
  mid.Input("a");
  for (int i = 0; i < 40; ++i)
    mid.Add(("leaf_instance_with_a_long_name_" + std::to_string(i)).c_str(), leaf.netlist(), {{"a", "a"}});
  NetlistBuilder top = unit("top");
  top.Input("a");
  for (int i = 0; i < 6; ++i)
    top.Add(("middle_instance_with_a_long_name_" + std::to_string(i)).c_str(), mid.netlist(), {{"a", "a"}});

  const nlohmann::json instances = nlohmann::json::parse(report(top.netlist()))["instances"];
  ASSERT_EQ(instances.size(), 240u);
  for (int m = 0; m < 6; ++m)
    for (int l = 0; l < 40; ++l)
      EXPECT_TRUE(instances.contains("middle_instance_with_a_long_name_" + std::to_string(m) +
                                     "|leaf_instance_with_a_long_name_" + std::to_string(l)))
          << instances.dump();
}

// Marked ports' nets are followed up and down the hierarchy and through
// buffers, never through other primitives; a tile IP used twice is listed
// twice and looked up once; a port reached by an earlier trace starts none.
TEST_F(IpInfoTest, NetsOfMarkedPortsReachTileIpAndTopLevelPorts) {
  tile_assignment("tx", "transmitter");
  tile_assignment("rx", "receiver");
  NetlistBuilder tx = unit("tx");
  tx.Input("clk").Input("i").Output("o");
  for (const char* port : {"clk", "i", "o"}) mark(tx.netlist(), port);
  NetlistBuilder rx = unit("rx");
  rx.Input("i").Output("o");
  NetlistBuilder wrap = unit("wrap");
  wrap.Input("w_in");
  wrap.Add("u_rx", rx.netlist(), {{"i", "w_in"}, {"o", ""}});

  NetlistBuilder top = unit("top");
  top.Input("clk").Output("out");
  top.Add("u_tx", tx.netlist(), {{"clk", "clk"}, {"o", "n1"}, {"i", "n5"}});
  top.Gate(PRIM_BUF, "b1", "n2", {"n1"});
  top.Add("u_rx1", rx.netlist(), {{"i", "n2"}, {"o", "n5"}});
  top.Gate(PRIM_BUF, "b2", "out", {"n2"});
  top.Add("u_w", wrap.netlist(), {{"w_in", "n2"}});
  top.Add("u_tx2", tx.netlist(), {{"clk", "clk"}, {"o", "n2"}, {"i", ""}});
  top.Gate(PRIM_AND, "g1", "n3", {"n1", "clk"});
  top.Add("u_rx2", rx.netlist(), {{"i", "n3"}, {"o", ""}});

  EXPECT_TRUE(matches_golden(report(top.netlist()), kSideOutputsExpected + "ip_nets.json"));
  EXPECT_EQ(debug_lines_with("Found QUICK_ELAB_TILE_IP assignment on entity rx"), 1u);
  EXPECT_TRUE(debug_line("Port u_tx2|o was already visited"));
}

// A tile IP at the top: its key is "" and its marked ports are recorded
// without a trace. Its files come from its KIP file, without the files
// tagged as generated; its parameters are listed.
TEST_F(IpInfoTest, ATopTileIpWithItsKipFilesAndParameters) {
  source("rtl/top.v", "ip/top.kip");
  source("rtl/core.v", "ip/top.kip");
  source("rtl/generated.v", "ip/top.kip", "KOVANE_TLG");
  source("rtl/other.v", "ip/other.kip");
  tile_assignment("top", "fabric");
  NetlistBuilder top = unit("top", "verilog", "rtl/top.v");
  top.netlist()->AddParameter("WIDTH", "8");
  top.netlist()->AddParameter("MODE", "\"fast\"");
  top.Input("clk").Output("o");
  mark(top.netlist(), "clk");
  mark(top.netlist(), "o");
  EXPECT_TRUE(matches_golden(report(top.netlist()), kSideOutputsExpected + "ip_top.json"));
}

// A VHDL unit the project keeps in lower case is found under the upper-case
// name of its netlist; a Verilog unit is looked up only as written.
TEST_F(IpInfoTest, VhdlUnitsAreRetriedInLowerCase) {
  tile_assignment("alu", "dsp");
  tile_assignment("core", "cpu");
  source("rtl/alu.vhd");
  NetlistBuilder alu = unit("ALU", "vhdl", "rtl/alu.vhd");
  NetlistBuilder core = unit("CORE", "verilog");
  NetlistBuilder top = unit("top");
  top.Add("u_alu", alu.netlist(), {});
  top.Add("u_core", core.netlist(), {});
  EXPECT_TRUE(matches_golden(report(top.netlist()), kSideOutputsExpected + "ip_vhdl_case.json"));
}

// Project data the report cannot use become warnings, never the end of the
// process: a tile IP whose file the project does not list, and one whose
// KIP file lists only files tagged as generated.
TEST_F(IpInfoTest, UnusableProjectDataAreWarnings) {
  tile_assignment("lost", "a");
  tile_assignment("tagged", "b");
  source("rtl/tagged.v", "ip/tagged.kip", "kovane_tlg");
  NetlistBuilder lost = unit("lost", "verilog", "elsewhere/lost.v");
  NetlistBuilder tagged = unit("tagged", "verilog", "rtl/tagged.v");
  NetlistBuilder top = unit("top");
  top.Add("u_lost", lost.netlist(), {});
  top.Add("u_tagged", tagged.netlist(), {});
  EXPECT_TRUE(matches_golden(report(top.netlist()), kSideOutputsExpected + "ip_unusable.json"));
  EXPECT_EQ(message_lines(),
            (std::vector<std::string>{
                "Warning 13227: Verilog HDL or VHDL warning: IP instance report: the source file "
                "\"elsewhere/lost.v\" of tile IP \"u_lost\" is not a source file of the project",
                "Warning 13227: Verilog HDL or VHDL warning: IP instance report: no project source file is listed "
                "for the KIP file \"ip/tagged.kip\" of tile IP \"u_tagged\"; only the tile IP's own file is "
                "reported"}));
}

// With hard-IP file names the tile IP's files are those of the netlists
// below it, hard IPs not looked into, sorted and each once; HDL attributes
// mark tile IPs when the project's assignments are not used.
TEST_F(IpInfoTest, HardIpFileNamesAndAttributeMode) {
  NetlistBuilder hip = unit("hip", "verilog", "rtl/hip.v");
  hip.Attribute(hip.netlist(), "tile_ip_hip", nullptr);
  NetlistBuilder inner = unit("inner", "verilog", "rtl/inner.v");
  inner.Add("u_hidden", unit("hidden", "verilog", "rtl/hidden.v").netlist(), {});
  hip.Add("u_inner", inner.netlist(), {});
  NetlistBuilder helper = unit("helper", "verilog", "rtl/b_helper.v");
  NetlistBuilder tile = unit("tile", "verilog", "rtl/tile.v");
  tile.Attribute(tile.netlist(), "TILE_IP", nullptr).Attribute(tile.netlist(), "tile_type", "  \"io bank\" ");
  tile.Add("h1", hip.netlist(), {});
  tile.Add("h2", hip.netlist(), {});
  tile.Add("x1", helper.netlist(), {});
  tile.Add("x2", helper.netlist(), {});
  NetlistBuilder top = unit("top");
  top.Add("u_tile", tile.netlist(), {});
  ZELT2_IP_INFO_SETTINGS settings;
  settings.kip_file_names = false;
  settings.hip_file_names = true;
  settings.use_ksf = false;
  EXPECT_TRUE(matches_golden(report(top.netlist(), settings), kSideOutputsExpected + "ip_hard_ips.json"));
}

// Picking at random (a test mode of the host) makes at most the asked
// number of netlists from KIP files into tile IPs, the same in every run.
TEST_F(IpInfoTest, RandomPicksAreBoundedAndRepeatable) {
  source("rtl/leaf.v", "ip/leaf.kip");
  NetlistBuilder leaf = unit("leaf", "verilog", "rtl/leaf.v");
  leaf.Input("a");
  NetlistBuilder top = unit("top");
  for (int k = 0; k < 400; ++k) top.Add(("u" + std::to_string(k)).c_str(), leaf.netlist(), {});
  ZELT2_IP_INFO_SETTINGS settings;
  settings.random_count = 2;
  const nlohmann::json first = nlohmann::json::parse(report(top.netlist(), settings));
  ASSERT_TRUE(first["instances"].is_object()) << first.dump();
  EXPECT_EQ(first["instances"].size(), 2u);
  for (const auto& [path, entry] : first["instances"].items()) EXPECT_EQ(entry["tile_type"], "rand_pick") << path;
  EXPECT_EQ(nlohmann::json::parse(report(top.netlist(), settings)), first);
}

// A trace along a long buffer chain needs no deep call stack.
TEST_F(IpInfoTest, LongBufferChainsAreFollowed) {
  tile_assignment("tx", "transmitter");
  NetlistBuilder tx = unit("tx");
  tx.Output("o");
  mark(tx.netlist(), "o");
  NetlistBuilder top = unit("top");
  top.Output("out");
  top.Add("u_tx", tx.netlist(), {{"o", "n0"}});
  constexpr int kBuffers = 100000;
  for (int k = 0; k < kBuffers; ++k) {
    const std::string from = "n" + std::to_string(k);
    const std::string to = k + 1 == kBuffers ? "out" : "n" + std::to_string(k + 1);
    top.Gate(PRIM_BUF, nullptr, to.c_str(), {from.c_str()});
  }
  const std::string text = report(top.netlist());
  EXPECT_NE(text.find("\"nets\": [\n        [\n            \"u_tx|o\",\n            \"out\"\n        ]\n    ]"),
            std::string::npos)
      << text;
}

TEST_F(IpInfoTest, AReportThatCannotBeWrittenIsAnError) {
  facade.set_output_base_name(dir() / "no/such/dir/design");
  NetlistBuilder top = unit("top");
  ELABORATE_CONTEXT context(&ns, &facade);
  zelt2_extract_tile_ip_hip_info(&context, top.netlist());
  ASSERT_EQ(message_lines().size(), 1u);
  EXPECT_EQ(message_lines()[0], "Error 13223: Verilog HDL or VHDL error: Can't write IP instance report \"" +
                                    dir() / "no/such/dir/design_tile_ip_instances.json\": No such file or directory");
}

// --- The undefined-entity check ---

class CHECKER : public new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER {
 public:
  explicit CHECKER(std::vector<std::string> known) : m_known(std::move(known)) {}
  bool entity_exists(const char* name, bool is_verilog) override {
    asked.push_back(std::string(name) + (is_verilog ? " verilog" : " vhdl"));
    return std::find(m_known.begin(), m_known.end(), name) != m_known.end();
  }
  std::vector<std::string> asked;

 private:
  std::vector<std::string> m_known;
};

NetlistBuilder black_box(const char* name, const char* language) {
  NetlistBuilder box = unit(name, language);
  box.Attribute(box.netlist(), " unknown_design", "1");
  return box;
}

TEST_F(IpInfoTest, BlackBoxesAreAskedOnceAndUnknownOnesReportedAtTheirFirstInstance) {
  ELABORATE_CONTEXT context(&ns, &facade);
  NetlistBuilder vhdl_box = black_box("vbox", "vhdl");
  NetlistBuilder known_box = black_box("kbox", "verilog");
  NetlistBuilder lost_box = black_box("lbox", "verilog");
  NetlistBuilder mid = unit("mid", "vhdl");
  mid.Add("m1", lost_box.netlist(), {})->SetLinefile(SourceFileTable::Make("mid.vhd", 12));
  NetlistBuilder top = unit("top", "verilog");
  top.Add("t1", mid.netlist(), {});
  top.Add("t2", mid.netlist(), {});
  top.Add("t3", vhdl_box.netlist(), {})->SetLinefile(SourceFileTable::Make((dir() / "top.v").c_str(), 7));
  top.Add("t4", known_box.netlist(), {});
  top.Add("t5", vhdl_box.netlist(), {});
  top.Add("t6", lost_box.netlist(), {});
  top.Gate(PRIM_AND, "g", "x", {"a", "b"});

  CHECKER checker({"kbox"});
  EXPECT_FALSE(check_undefined_entities(&context, top.netlist(), &checker));
  // Breadth-first: the top's children first; each black box once, with the
  // language of the netlist that instantiates it.
  EXPECT_EQ(checker.asked, (std::vector<std::string>{"vbox verilog", "kbox verilog", "lbox verilog"}));
  EXPECT_EQ(message_lines(),
            (std::vector<std::string>{"Error 21718: Entity \"top\" instantiates undefined entity \"vbox\". This may "
                                      "cause the generated IP info to be incomplete.",
                                      "Error 21718: Entity \"top\" instantiates undefined entity \"lbox\". This may "
                                      "cause the generated IP info to be incomplete."}));
  const MSG_LOG_ENTRY& first = msg_get_default_report()->entries()[0];
  EXPECT_EQ(first.name, "EZELT2_UNDEFINED_ENTITY_IN_QUICK_ELAB");
  EXPECT_EQ(first.file + ":" + std::to_string(first.line), dir() / "top.v:7") << "the instance's position";

  CHECKER knows_all({"vbox", "kbox", "lbox"});
  msg_get_default_report()->clear_log();
  EXPECT_TRUE(check_undefined_entities(&context, top.netlist(), &knows_all));
  EXPECT_TRUE(message_lines().empty());

  NetlistBuilder plain = unit("plain");
  plain.Add("u", unit("leaf").netlist(), {});
  CHECKER unasked({});
  EXPECT_TRUE(check_undefined_entities(&context, plain.netlist(), &unasked));
  EXPECT_TRUE(unasked.asked.empty());
}

TEST_F(IpInfoTest, TheCheckWithoutACheckerFailsWithAMessage) {
  ELABORATE_CONTEXT context(&ns, &facade);
  NetlistBuilder top = unit("top");
  EXPECT_FALSE(check_undefined_entities(&context, top.netlist(), nullptr));
  EXPECT_EQ(message_ids(), (std::vector<unsigned>{13223}));
  CHECKER checker({});
  EXPECT_THROW(check_undefined_entities(nullptr, top.netlist(), &checker), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(check_undefined_entities(&context, nullptr, &checker), MSG_INTERNAL_ERROR_EXCEPTION);
}

}  // namespace
