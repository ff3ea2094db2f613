// The order of an elaboration request: reuse of a stored netlist, the kit's
// set-up, the choice of elaboration, the KSF check, $readmem registration,
// escaped names, quick elaboration and the conversions. The kit's
// elaboration is played by the test: it makes small netlists for the tops
// it is given and records what it received.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "elaboration/zelt2_entity_existence_checker.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/udm/udm_design.h"
#include "host/msg/msg_internal_error.h"
#include "support/death_test_exit.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// What the played kit received and does.
struct PLAYED_KIT {
  // Names of the kit entry points the request called, in order: "hier_tree" or "verilog_top".
  std::vector<std::string> calls;
  // Every override key and value the kit was handed, gathered across calls.
  std::map<std::string, std::string> overrides;
  std::vector<std::string> search_libraries;  // the Verilog list when it was called
  // A deque keeps references to its elements valid on push_back, so the c_str pointers inserted
  // into readmem stay valid.
  std::deque<std::string> readmem_names;      // keep the set's keys alive
  CaseInsensitiveStringSet readmem;
  // Files that record_call adds to readmem on each call, as if the elaboration had read them
  // through $readmem.
  std::vector<std::string> files_read;  // $readmem files the elaboration reads
  // When set, the played kit reports one error during the call, so the request sees an error
  // raised inside its own elaboration.
  bool report_error = false;
  // Names of the neighbour, design-model and quick passes in the order they ran, some with the
  // netlist's cell name.
  std::vector<std::string> passes;
  bool secondary_tops_pass = true;
  bool design_model_conversion = true;
  bool entities_known = true;
  // Name given to the leaf instance in each unit netlist. A test sets an illegal name to make the
  // request fail.
  const char* instance_name = "u_leaf";
};

// A function-local static shared by the played functions, which are plain function pointers with
// no other context. The fixture resets it in SetUp and TearDown.
PLAYED_KIT& kit() {
  static PLAYED_KIT played;
  return played;
}

// A netlist as the kit makes it for a unit: one buffer, and an instance of a
// leaf netlist named after the played kit's instance name.
Netlist* unit_netlist(const char* name, const char* language) {
  // The leaf's name is the unit's name plus "_leaf", which the verbose trace test expects to see
  // as "top_leaf".
  NetlistBuilder leaf((std::string(name) + "_leaf").c_str(), "vauldry_work");
  leaf.netlist()->PutAttribute(" language", language);
  leaf.Input("i").Output("o").Gate(PRIM_BUF, "b", "o", {"i"});
  NetlistBuilder builder(name, "vauldry_work");
  builder.netlist()->PutAttribute(" language", language);
  builder.netlist()->PutAttribute(" cell_name", name);
  // The leaf's i is wired to clk and its o to q, so the unit has two ports and exactly one
  // instance, named from the kit.
  builder.Input("clk").Output("q").Add(kit().instance_name, leaf.netlist(), {{"i", "clk"}, {"o", "q"}});
  return builder.netlist();
}

// Shared by both played elaboration entry points, so each one records the same things.
void record_call(const char* call, const ZELT2_OVERRIDES* overrides) {
  kit().calls.push_back(call);
  if (overrides)
    for (const auto& entry : *overrides) kit().overrides[entry.key] = entry.value;
  // Copies the Verilog search library list as it stands during the call; the request clears it
  // afterwards, so it can only be seen from here.
  for (unsigned i = 0; i < veri_file::NumSearchLibraries(); ++i)
    kit().search_libraries.push_back(veri_file::SearchLibraryAt(i));
  // Each call adds the files again; the tests make one call per kit reset.
  for (const std::string& file : kit().files_read) {
    kit().readmem_names.push_back(file);
    kit().readmem.Insert(kit().readmem_names.back().c_str());
  }
  if (kit().report_error) MessageHandler::Error("VERI-1186", 0, "x", "p");
}

Array<Netlist*>* played_elaborate_from_tops(const Array<VeriModule*>* verilog, const Array<VhdlPrimaryUnit*>* vhdl,
                                            const ZELT2_OVERRIDES* overrides) {
  // Makes one netlist for each Verilog top and each VHDL top it is given, in that order.
  record_call("hier_tree", overrides);
  auto* netlists = new Array<Netlist*>();
  for (const VeriModule* module : *verilog) netlists->Insert(unit_netlist(module->Name(), "verilog"));
  for (const VhdlPrimaryUnit* unit : *vhdl) netlists->Insert(unit_netlist(unit->UnitName(), "vhdl"));
  return netlists;
}

unsigned played_elaborate_verilog_top(const char* top, const char*, const ZELT2_OVERRIDES* overrides) {
  record_call("verilog_top", overrides);
  // Only the given top gets a netlist, which becomes the current top netlist; secondary tops play
  // no part on this path.
  Netlist::SetCurrentTopNetlist(unit_netlist(top, "verilog"));
  return 1;
}

const CaseInsensitiveStringSet* played_readmem_files() { return &kit().readmem; }

bool played_secondary_tops(Netlist*, std::vector<Netlist*>& secondary, Array<Netlist*>*) {
  // Records how many secondary tops the pass received, so a test can check that the secondary unit
  // reached it.
  kit().passes.push_back("secondary_tops " + std::to_string(secondary.size()));
  return kit().secondary_tops_pass;
}
bool played_cross_module_routing(Array<Netlist*>*, Netlist*) {
  kit().passes.push_back("cross_module_routing");
  return true;
}
bool played_design_model_mode() { return true; }
bool played_design_model_conversion(BASEX_ELABORATE_INFO*, Netlist* netlist) {
  // Records the cell name of the netlist being converted; the result comes from the kit's flag.
  kit().passes.push_back(std::string("design_model ") + netlist->CellName());
  return kit().design_model_conversion;
}
void played_ip_info(BASEX_ELABORATE_INFO*, Netlist* netlist) {
  kit().passes.push_back(std::string("ip_info ") + netlist->CellName());
}
// Stands in for the undefined-entity check; it answers with entities_known and never asks the
// checker it is passed.
bool played_undefined_entities(BASEX_ELABORATE_INFO*, Netlist*, new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER*) {
  kit().passes.push_back("undefined_entities");
  return kit().entities_known;
}

class KnowsEverything : public new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER {
 public:
  // Answers that every entity exists, whatever its name.
  bool entity_exists(const char*, bool) override { return true; }
};

class Request : public ElaborationTest {
 protected:
  // Installs only the elaboration and $readmem steps. The neighbour, quick and design-model steps
  // stay as the base fixture leaves them unless a test plays them.
  void SetUp() override {
    ElaborationTest::SetUp();
    kit() = PLAYED_KIT();
    steps().elaborate_from_tops = played_elaborate_from_tops;
    steps().elaborate_verilog_top = played_elaborate_verilog_top;
    steps().readmem_files = played_readmem_files;
  }
  void TearDown() override {
    kit() = PLAYED_KIT();
    ElaborationTest::TearDown();
  }
  // Played only by the tests that check the passes run around a secondary top.
  void play_neighbour_passes() {
    steps().process_secondary_tops = played_secondary_tops;
    steps().route_cross_module_references = played_cross_module_routing;
  }
  void play_quick_elaboration() {
    steps().extract_ip_info = played_ip_info;
    steps().check_undefined_entities = played_undefined_entities;
  }
  // Sets the entity only when the context has none, so a context made with context_for(unit(...))
  // keeps its own. The language flag follows the unit's type.
  bool request(const char* top, bool quick = false, std::vector<HDB_ENTITY*> secondary = {}) {
    if (!info->get_entity()) info->set_entity(unit(top));
    const bool verilog = info->get_entity()->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE;
    return extractor.extract_hierarchy(top, secondary, info.get(), verilog, true, true, quick);
  }
  // Each call adds one more named option to the same instance and makes that instance the
  // request's instance name.
  void set_ksf_parameter(const char* name) {
    auto assignment = std::make_unique<HDB_ASSIGNMENT>(0, "1");
    assignment->set_info_argument_value(9, "KSF");
    auto option = std::make_unique<HDB_DERIVED_OPTION<2, 0>>(0, "1");
    option->set_name(name);
    instance.add_option(std::move(option), std::move(assignment));
    info->set_instance_name(&instance);
  }
  // A request counts as converted once the context holds an sgate hierarchy.
  bool converted() const { return info->get_sgate_hierarchy() != nullptr; }

  std::unique_ptr<BASEX_ELABORATE_RECORD> info = context_for(nullptr);
  // One extractor serves every request in a test, including the requests made after info is
  // replaced.
  new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
  HDB_INSTANCE_NAME instance{nullptr, "top"};
};

TEST_F(Request, AHierarchyTreeRequestAppliesTheOverridesAndConvertsTheTop) {
  analyse({"top.v", "counter.v"});
  // The option supplies "mine" as the user's library search order.
  info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<2, 0>(LIBRARY_SEARCH_ORDER, "mine"));
  info->set_parameter_value("WIDTH", -1, "8", ACF_PARAM_UNTYPED);
  // X"0F" gives 0000 for 0 and 1111 for F, so INIT reaches the kit as 8'b00001111.
  info->set_parameter_value("INIT", -1, "X\"0F\"", ACF_PARAM_UNTYPED);
  set_ksf_parameter("WIDTH");
  // top has a WIDTH parameter but no DEPTH, so only DEPTH draws the KSF warning.
  set_ksf_parameter("DEPTH");
  ASSERT_TRUE(request("top"));
  EXPECT_EQ(kit().calls, std::vector<std::string>{"hier_tree"});
  EXPECT_EQ(kit().overrides, (std::map<std::string, std::string>{{"WIDTH", "8"}, {"INIT", "8'b00001111"}}));
  // work first, then the order built from the option and the libraries.
  ASSERT_GE(kit().search_libraries.size(), 2u);
  EXPECT_EQ(kit().search_libraries[0], "work");
  EXPECT_EQ(kit().search_libraries[1], "mine");
  // The kit saw work followed by mine, but the list is empty again once the request returns.
  EXPECT_EQ(veri_file::NumSearchLibraries(), 0u);  // cleared after elaboration
  EXPECT_TRUE(converted());
  // Kit variables set by the request before elaboration; a request that only converts a stored
  // netlist leaves them alone.
  EXPECT_EQ(kit_variable("veri_loop_limit"), 5000u);
  EXPECT_EQ(kit_variable("vhdl_use_search_path_for_file_types"), 1u);
  EXPECT_EQ(message_ids(), (std::vector<unsigned>{zelt2_msg_id::IZELT2_USER_LIBRARY_SEARCH_ORDER,
                                                  zelt2_msg_id::WZELT2_INVALID_PARAMETER_IN_KSF}));
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Library search order is as follows: \"mine\". Kovane will look for undefined design units in your "
            "libraries in that order. To modify the ordering, please specify a semi-colon separated library list "
            "using the assignment LIBRARY_SEARCH_ORDER.");
  EXPECT_NE(msg_get_default_report()->entries()[1].text.find("'DEPTH'"), std::string::npos);
}

TEST_F(Request, SecondaryTopsGetQualifiedOverridesAndTheNeighbourPasses) {
  analyse({"top.v", "counter.v", "filt.vhd"});
  play_neighbour_passes();
  info->set_parameter_value("WIDTH", -1, "8", ACF_PARAM_UNSIGNED_INTEGER);
  ASSERT_TRUE(request("top", false, {unit("filt")}));
  // With a secondary top, the override key is qualified with the path of the top it belongs to.
  EXPECT_EQ(kit().overrides, (std::map<std::string, std::string>{{"$root.top.WIDTH", "8"}}));
  EXPECT_EQ(kit().passes, (std::vector<std::string>{"secondary_tops 1", "cross_module_routing"}));

  // Fresh kit and context for the second half; played steps and analysed units stay in place.
  kit() = PLAYED_KIT();
  kit().secondary_tops_pass = false;
  info = context_for(unit("top"));
  // A failing secondary-top pass fails the request: cross-module routing does not run and nothing
  // is converted.
  EXPECT_FALSE(request("top", false, {unit("filt")}));
  EXPECT_FALSE(converted());
  EXPECT_EQ(kit().passes, std::vector<std::string>{"secondary_tops 1"});
}

TEST_F(Request, TheCrossModuleKeyChoosesTheElaborationAndItsPasses) {
  analyse({"top.v", "counter.v", "filt.vhd"});
  play_neighbour_passes();
  // With this key off, the request takes the single Verilog top path, and the secondary top is
  // left out.
  cfg_set_value("zelt2_xmr_processing", "off");
  ASSERT_TRUE(request("top", false, {unit("filt")}));
  EXPECT_EQ(kit().calls, std::vector<std::string>{"verilog_top"});  // the secondary top is not used
  EXPECT_TRUE(kit().passes.empty());
  EXPECT_TRUE(converted());

  kit() = PLAYED_KIT();
  // With hierarchical elaboration on, the tree path is taken again, but the neighbour passes still
  // do not run.
  cfg_set_value("zelt2_verific_hier_elaboration", "on");
  info = context_for(unit("top"));
  ASSERT_TRUE(request("top", false, {unit("filt")}));
  EXPECT_EQ(kit().calls, std::vector<std::string>{"hier_tree"});
  EXPECT_TRUE(kit().passes.empty());
}

TEST_F(Request, AUnitTheKitCannotElaborateFailsWithAMessage) {
  analyse({"filt.vhd"});
  cfg_set_value("zelt2_xmr_processing", "off");
  // No VHDL top step exists, so the VHDL unit cannot be elaborated; the last message says so.
  steps().elaborate_vhdl_top = nullptr;
  info->set_parameter_value("taps", -1, "5", ACF_PARAM_UNTYPED);
  EXPECT_FALSE(request("filt"));
  EXPECT_FALSE(converted());
  ASSERT_FALSE(message_ids().empty());
  EXPECT_EQ(msg_get_default_report()->entries().back().text,
            "Verilog HDL or VHDL error: VHDL unit \"filt\" cannot be elaborated in this build");
}

TEST_F(Request, KitErrorsOfThisRequestFailItButEarlierOnesDoNot) {
  analyse({"top.v", "counter.v"});
  copy_fixture("rom.hex");
  // An error reported before the request leaves the error count above zero, yet the request still
  // succeeds.
  MessageHandler::Error("VERI-1186", 0, "earlier", "request");
  ASSERT_GT(MessageHandler::NumErrorsReported(), 0u);
  EXPECT_TRUE(request("top"));

  // This error is raised during the kit's own call, so it fails the request and no sgate netlist
  // is made.
  kit().report_error = true;
  kit().files_read = {dir() / "rom.hex"};
  info = context_for(unit("top"));
  EXPECT_FALSE(request("top"));
  EXPECT_FALSE(converted());
  EXPECT_TRUE(debug_line("Verific reports 1 errors. Don't create sgate netlist"));
  // The data files are registered all the same.
  EXPECT_NE(ns.find_source_file(dir() / "rom.hex", nullptr), nullptr);
}

TEST_F(Request, OnlyTheDataFilesOfThisRequestAreRegisteredOnce) {
  analyse({"top.v", "counter.v"});
  const std::string earlier = dir() / "earlier.hex";
  const std::string known = dir() / "known.hex";
  // The sub/.. part of the path is resolved, so the file is registered as dir()/fresh.hex.
  const std::string fresh = dir() / "sub/../fresh.hex";
  // A name already in the set before the request is not registered.
  kit().readmem_names.push_back(earlier);
  kit().readmem.Insert(kit().readmem_names.back().c_str());
  // A file the host already knows is kept, and it appears only once.
  ns.create_source_file(known, HDB_SOURCE_FILE::MEMORY_INIT_FILE);
  kit().files_read = {known, fresh};
  ASSERT_TRUE(request("top"));
  EXPECT_EQ(ns.find_source_file(earlier, nullptr), nullptr);
  std::vector<std::string> registered;
  for (const auto& file : ns.get_source_files())
    if (file->get_type() == HDB_SOURCE_FILE::MEMORY_INIT_FILE) registered.push_back(file->get_unmodified_filename());
  EXPECT_EQ(registered, (std::vector<std::string>{known, dir() / "fresh.hex"}));
  const HDB_SOURCE_FILE* made = ns.find_source_file(dir() / "fresh.hex", nullptr);
  ASSERT_NE(made, nullptr);
  // A file registered by the request is marked as created by the tool and typed as a memory init
  // file.
  EXPECT_TRUE(made->test_flag(HDB_SOURCE_FILE::TOOL_CREATED_FLAG));
  EXPECT_EQ(made->get_fio_user_type(), HDB_SOURCE_FILE::FIO_MEMORY_INIT);
}

// One message says why; the name set in the KSF is the unit's, so the KSF
// check does not call it missing.
TEST_F(Request, ARefusedValueIsReportedAndNothingIsElaborated) {
  analyse({"top.v", "counter.v"});
  info->set_parameter_value("INIT", -1, "B\"\"", ACF_PARAM_UNTYPED);
  set_ksf_parameter("INIT");
  // The refusal stops the request before any kit call. The KSF name matches a unit parameter, so
  // the refusal is the only message.
  EXPECT_FALSE(request("top"));
  EXPECT_TRUE(kit().calls.empty());
  EXPECT_FALSE(converted());
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC});
}

TEST_F(Request, AnIllegalInstanceNameFailsTheRequest) {
  analyse({"top.v", "counter.v"});
  // The '|' in the instance name fails the request with an invalid-name error.
  kit().instance_name = "u|leaf";
  EXPECT_FALSE(request("top"));
  EXPECT_FALSE(converted());
  EXPECT_EQ(message_ids().back(), zelt2_msg_id::EZELT2_INVALID_NAME);
}

TEST_F(Request, AStoredNetlistIsOnlyConverted) {
  Netlist* stored = unit_netlist("child", "verilog");
  auto* entry = new ZELT2_TOPDOWN_ENTRY{stored, nullptr};
  // The key triple matches the inst, arch and lib names set below, so key "0" finds this entry.
  get_topdown_mgr()->insert_netlist({"child", "rtl", "lib"}, entry);
  info->set_parameter_value(" verific_key", -1, "0", ACF_PARAM_STRING);
  info->set_parameter_value(" verific_full_inst_name", -1, "child", ACF_PARAM_STRING);
  info->set_parameter_value(" verific_full_arch_name", -1, "rtl", ACF_PARAM_STRING);
  info->set_parameter_value(" verific_full_lib_name", -1, "lib", ACF_PARAM_STRING);
  std::vector<HDB_ENTITY*> none;
  // Set before the request; it is still 7 afterwards, because a stored netlist skips the kit
  // set-up.
  RuntimeVariables::Assign("veri_loop_limit", 7);
  // Passes the flags directly, because the entity is never set here.
  ASSERT_TRUE(extractor.extract_hierarchy("child", none, info.get(), true, true, true, false));
  EXPECT_TRUE(converted());
  EXPECT_TRUE(kit().calls.empty());
  EXPECT_EQ(kit_variable("veri_loop_limit"), 7u);  // no kit flag was set
  EXPECT_EQ(veri_file::NumSearchLibraries(), 0u);
  EXPECT_TRUE(message_ids().empty());

  // An unknown key converts nothing.
  info = context_for(nullptr);
  // Key 7 was never stored, so the request fails and writes only a debug line.
  info->set_parameter_value(" verific_key", -1, "7", ACF_PARAM_STRING);
  info->set_parameter_value(" verific_full_inst_name", -1, "other", ACF_PARAM_STRING);
  EXPECT_FALSE(extractor.extract_hierarchy("other", none, info.get(), true, true, true, false));
  EXPECT_FALSE(converted());
  EXPECT_TRUE(
      debug_line("Something is wrong, we didn't find a component in the map even though it has a verific key!"));
}

// When the host asks for it, a stored netlist is freed once it was converted
// for every place the hierarchy has it; a request beyond that fails plainly
// rather than convert an emptied netlist. Otherwise every netlist is kept.
TEST_F(Request, AStoredNetlistIsFreedAfterItsLastPlace) {
  struct CASE {
    const char* release;
    bool freed;
  };
  for (const CASE& c : {CASE{"on", true}, CASE{"off", false}}) {
    SCOPED_TRACE(c.release);
    // Each case starts from an empty library set and a new topdown manager, so the first case's
    // netlists do not carry over.
    Libset::Reset();
    delete_topdown_mgr();
    cfg_set_value("zelt2_release_converted_netlists", c.release);
    Netlist* child = unit_netlist("child", "verilog");
    NetlistBuilder top("top", "vauldry_work");
    top.Input("a").Output("y1").Output("y2");
    // child is instanced twice, so the hierarchy has it in two places, and only the second
    // conversion can free it.
    top.Add("u1", child, {{"clk", "a"}, {"q", "y1"}});
    top.Add("u2", child, {{"clk", "a"}, {"q", "y2"}});
    get_topdown_mgr()->insert_netlist({"child", "rtl", "lib"}, new ZELT2_TOPDOWN_ENTRY{child, nullptr});
    auto convert_child = [&] {
      info = context_for(nullptr);
      info->set_parameter_value(" verific_key", -1, "0", ACF_PARAM_STRING);
      info->set_parameter_value(" verific_full_inst_name", -1, "child", ACF_PARAM_STRING);
      info->set_parameter_value(" verific_full_arch_name", -1, "rtl", ACF_PARAM_STRING);
      info->set_parameter_value(" verific_full_lib_name", -1, "lib", ACF_PARAM_STRING);
      std::vector<HDB_ENTITY*> none;
      return extractor.extract_hierarchy("child", none, info.get(), true, false, false, false);
    };
    ASSERT_TRUE(convert_child());
    EXPECT_FALSE(child->IsReleased());  // the second place is still to come
    EXPECT_GT(child->NetCount(), 0u);
    ASSERT_TRUE(convert_child());
    EXPECT_EQ(child->IsReleased(), c.freed);
    // A freed netlist loses its nets but keeps its ports and its leaf instance.
    EXPECT_EQ(child->NetCount() == 0, c.freed);
    EXPECT_EQ(child->PortCount(), 2u);
    EXPECT_NE(child->FindInstance(kit().instance_name), nullptr);

    // With release on, a third conversion fails with a generic error instead of converting the
    // emptied netlist; with release off it succeeds.
    EXPECT_EQ(convert_child(), !c.freed);
    if (c.freed) {
      EXPECT_EQ(message_ids().back(), zelt2_msg_id::EZELT2_GENERIC_ERROR);
    }
  }
  // Turns release off again so later tests keep their netlists.
  cfg_set_value("zelt2_release_converted_netlists", "off");
}

TEST_F(Request, BrokenInvariantsOfTheHostAreInternalErrors) {
  std::vector<HDB_ENTITY*> none;
  // No entity and no stored key is an internal error.
  EXPECT_THROW(extractor.extract_hierarchy("top", none, info.get(), true, false, false, false),
               MSG_INTERNAL_ERROR_EXCEPTION);  // no unit
  info->set_parameter_value(" verific_key", -1, "0", ACF_PARAM_STRING);
  // A stored key together with quick elaboration is also an internal error.
  EXPECT_THROW(extractor.extract_hierarchy("top", none, info.get(), true, false, false, true),
               MSG_INTERNAL_ERROR_EXCEPTION);  // a stored netlist in quick elaboration
}

TEST_F(Request, QuickElaborationExtractsTheIpInformationAndConvertsNothing) {
  analyse({"top.v", "counter.v"});
  // Without the passes, and without the host's checker, it answers false
  // with a message.
  steps().extract_ip_info = nullptr;
  steps().check_undefined_entities = nullptr;
  EXPECT_FALSE(request("top", true));
  EXPECT_EQ(message_ids().back(), zelt2_msg_id::EZELT2_GENERIC_ERROR);
  play_quick_elaboration();
  info = context_for(unit("top"));
  // Even with the passes in place, no checker means false with a message, and no pass runs.
  EXPECT_FALSE(request("top", true));
  EXPECT_NE(msg_get_default_report()->entries().back().text.find("entity existence checker"), std::string::npos);
  EXPECT_TRUE(kit().passes.empty());

  KnowsEverything checker;
  // With a checker set, the IP information pass runs on the top's netlist, then the
  // undefined-entity check; nothing is converted.
  extractor.set_entity_existence_checker(&checker);
  info = context_for(unit("top"));
  EXPECT_TRUE(request("top", true));
  ASSERT_EQ(kit().passes.size(), 2u);
  EXPECT_EQ(kit().passes[0].rfind("ip_info top", 0), 0u);  // on the top's netlist
  EXPECT_EQ(kit().passes[1], "undefined_entities");
  EXPECT_FALSE(converted());
  // When the check reports unknown entities, the quick request fails.
  kit().entities_known = false;
  info = context_for(unit("top"));
  EXPECT_FALSE(request("top", true));
}

TEST_F(Request, InDesignModelModeAFailedModelConversionSkipsTheGateConversion) {
  analyse({"top.v", "counter.v"});
  // Design-model mode on, with a conversion that records itself and answers from the kit flag.
  steps().design_model_mode = played_design_model_mode;
  steps().convert_design_model = played_design_model_conversion;
  ASSERT_TRUE(request("top"));
  EXPECT_EQ(kit().passes, std::vector<std::string>{"design_model top"});
  EXPECT_TRUE(converted());

  // A failed model conversion fails the request, and the gate conversion is skipped.
  kit().design_model_conversion = false;
  info = context_for(unit("top"));
  EXPECT_FALSE(request("top"));
  EXPECT_FALSE(converted());
}

// The host's mode is read once per process, so the request runs in a fresh one.
TEST_F(Request, InDesignModelModeTheModelIsConvertedBeforeTheGateNetlist) {
  analyse({"top.v", "counter.v"});
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        DCL_STATE_MANAGER::set_dni_mode(true);
        DMS_DESIGN design;
        info->set_design(&design);
        const bool converted_both = request("top") && info->udm_module() && converted();
        end_death_test_child(converted_both ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Request, TheVerboseTraceWalksTheHierarchy) {
  analyse({"top.v", "counter.v"});
  cfg_set_value("zelt2_verbose", "on");
  // A separate extractor, built after the verbose key is set; the fixture's extractor was built
  // before it.
  new_verific::ZELT2_EXTRACTOR verbose(&analyzer);
  info->set_entity(unit("top"));
  std::vector<HDB_ENTITY*> none;
  ASSERT_TRUE(verbose.extract_hierarchy("top", none, info.get(), true, false, false, false));
  // The trace covers top, then its instance u_leaf, then the leaf netlist top_leaf that the
  // instance points to.
  EXPECT_TRUE(debug_line("Starting accumulate on Netlist top"));
  EXPECT_TRUE(debug_line("Inside netlist top, looking at instance u_leaf"));
  EXPECT_TRUE(debug_line("Starting accumulate on Netlist top_leaf"));
}

}  // namespace
