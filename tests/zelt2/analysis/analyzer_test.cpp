/*
 * Exercises ZELT2_ANALYZER beyond plain analysis: analyze() is refused, cloning, parameter text
 * conversion, ZELT_ENTITY's ownership of its elaborator, and delete_all_zelt_static_data. Most
 * tests use the AnalysisTest fixture's namespace, file list and message capture, then observe
 * static state such as the registered unit maps, the top-down manager and the Verific module
 * table. delete_all_zelt_static_data must be callable repeatedly. It must also leave no cache that
 * a later namespace could inherit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

#include "host/hdb/hdb_model.h"
#include "host/hdb/khd_root.h"
#include "host/msg/msg_internal_error.h"
#include "zelt2/support/analysis_fixture.h"
#include "support/counted_elaborator.h"
#include "verific/verilog/veri_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "messages/zelt2_msg_directives.h"
#include "elaboration/zelt2_top_down_mgr.h"

namespace {

using new_verific::ZELT2_ANALYZER;

// Sharing one implementation between two analyzers would free it twice.
static_assert(!std::is_copy_constructible_v<ZELT2_ANALYZER> && !std::is_copy_assignable_v<ZELT2_ANALYZER>);

class Analyzer : public AnalysisTest {};

// analyze must throw the internal error rather than return; both the condition text and the
// "ZELT2" tag are checked.
TEST_F(Analyzer, AnalyzeIsNotSupported) {
  ZELT2_ANALYZER analyzer(false);
  try {
    analyzer.analyze(nullptr);
    FAIL() << "analyze returned";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    EXPECT_EQ(error.condition(),
              "Calling ZELT2_ANALYZER::analyze is not supported in the new Verific, you must call "
              "auto_discover_and_analyze_files");
    EXPECT_EQ(error.tag(), "ZELT2");
  }
}

TEST_F(Analyzer, ACloneHasTheModeButNotTheStateOfItsOriginal) {
  // The module exists only when the quick-elab macro is defined, so finding quick at m.v:2 shows
  // the analyzer ran in quick mode.
  dir().write("m.v", "`ifdef VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE\nmodule quick; endmodule\n`endif\n");
  add_file("m.v");
  ZELT2_ANALYZER quick(true);
  std::unique_ptr<BASEX_ANALYZER> clone(quick.clone(nullptr));
  ASSERT_NE(dynamic_cast<ZELT2_ANALYZER*>(clone.get()), nullptr);
  EXPECT_TRUE(
      static_cast<ZELT2_ANALYZER*>(clone.get())->auto_discover_and_analyze_files(nullptr, &ns, &files, nullptr));
  ASSERT_TRUE(analyze(quick));
  EXPECT_EQ(unit_lines(), (std::vector<std::string>{"vauldry_work.quick verilog m.v:2"}));
  size_t constructed = 0;
  for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines())
    constructed += line.text == "Using new verific analyzer";
  // One debug line is posted per construction, so two lines mean the clone was built through the
  // constructor rather than copied.
  EXPECT_EQ(constructed, 2u);
}

TEST_F(Analyzer, ParameterValuesConvertToVerilogAndVhdlOrNameTheFailure) {
  std::string value = "8'hFF";
  std::string error;
  // On success the value is rewritten in place and still holds the 8'h literal, with no spaces
  // left in it.
  EXPECT_TRUE(ZELT2_ANALYZER::convert_kii_parameter_to_verilog(value, error));
  EXPECT_EQ(error, "");
  EXPECT_NE(value.find("8'h"), std::string::npos) << value;
  EXPECT_EQ(value.find(' '), std::string::npos) << value;

  value = "8'h + ";
  // On failure the value is left unchanged and the error quotes the input and names the target
  // language.
  EXPECT_FALSE(ZELT2_ANALYZER::convert_kii_parameter_to_verilog(value, error));
  EXPECT_EQ(value, "8'h + ");
  EXPECT_EQ(error, "failed to translate parameter '8'h + ' to verilog");

  value = "\"0101\"";
  error.clear();
  EXPECT_TRUE(ZELT2_ANALYZER::convert_kii_parameter_to_vhdl(value, error));
  EXPECT_EQ(value, "\"0101\"");
  value = "(3 +";
  EXPECT_FALSE(ZELT2_ANALYZER::convert_kii_parameter_to_vhdl(value, error));
  EXPECT_EQ(value, "(3 +");
  EXPECT_EQ(error, "failed to translate parameter '(3 +' to vhdl");
}

// live counts the COUNTED_ELABORATOR objects still alive, as the checks use it, so it shows when
// the entity deletes its elaborator.
TEST_F(Analyzer, AnEntityOwnsItsElaboratorAndAClonesGetsNone) {
  int live = 0;
  HDB_SOURCE_FILE file("m.v", HDB_SOURCE_FILE::VERILOG_FILE);
  const MSG_TEXT_LOCATION_SCHEMA where("m.v", 2, -1);
  {
    ZELT_ENTITY entity(&file, &where, "m", new COUNTED_ELABORATOR(&live), HDB_DESIGN_UNIT::VERILOG_MODULE, "lib");
    EXPECT_EQ(entity.dynamic_cast_to_ZELT_ENTITY(), &entity);
    // The clone copies file, name and library but gets no elaborator, so only the original owns
    // and deletes it.
    std::unique_ptr<HDB_ENTITY> clone(entity.clone_entity());
    ASSERT_NE(clone->dynamic_cast_to_ZELT_ENTITY(), nullptr);
    EXPECT_EQ(clone->get_elaborator(), nullptr);
    EXPECT_EQ(clone->get_name(), "m");
    EXPECT_EQ(clone->get_library(), "lib");
    EXPECT_EQ(clone->get_file(), &file);
    EXPECT_EQ(live, 1);
    // release_elaborator deletes the elaborator (live drops to 0) and clears the pointer.
    EXPECT_TRUE(entity.release_elaborator());
    EXPECT_EQ(live, 0);
    EXPECT_EQ(entity.get_elaborator(), nullptr);
    entity.set_elaborator(new COUNTED_ELABORATOR(&live));
  }
  // The elaborator set just before the scope ended is deleted by the entity's destructor.
  EXPECT_EQ(live, 0);
}

TEST_F(Analyzer, TheCleanUpEmptiesTheStoreTheUnitMapsAndTheKit) {
  // Creating the manager first makes its reset to null by the clean-up observable.
  get_topdown_mgr();
  dir().write("m.v", "module m; endmodule\n");
  add_file("m.v");
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer));
  EXPECT_FALSE(registered_verilog_units.empty());
  ZELT2_ANALYZER::delete_all_zelt_static_data();
  ZELT2_ANALYZER::delete_all_zelt_static_data();  // twice is harmless
  EXPECT_EQ(topdown_mgr, nullptr);
  EXPECT_TRUE(registered_verilog_units.empty());
  EXPECT_TRUE(registered_vhdl_units.empty());
  // The clean-up also empties Verific's module table, not just this program's unit maps.
  EXPECT_EQ(Verific::veri_file::LookupModule("m"), nullptr);
}

TEST_F(Analyzer, TheCleanUpUndoesTheDirectivesOfAFileThatNeverEnded) {
  active_msg_directives = std::make_unique<ZELT2_MSG_DIRECTIVES>();
  // Turning message 13432 off through the active directives disables it in the default report
  // until the directives are undone.
  on_message_off("13432");
  ASSERT_FALSE(msg_get_default_report()->is_id_enabled(13432));
  ZELT2_ANALYZER::delete_all_zelt_static_data();
  EXPECT_TRUE(msg_get_default_report()->is_id_enabled(13432));
  EXPECT_EQ(active_msg_directives->off_ids.Size(), 0u);
  // Dropping the directives keeps them from reaching later tests.
  active_msg_directives.reset();
}

// The per-entity disabling of the message controls keeps its namespace by
// address: a new namespace where the old one was must not inherit its cache.
TEST_F(Analyzer, AfterTheCleanUpANewNamespaceAtTheSameAddressIsReadAfresh) {
  // The undefined macro makes analysis post message 13432, which the first run disables for
  // component top.
  dir().write("top.v", "module top;\n  localparam P = 1 `NO_SUCH_MACRO;\nendmodule\n");
  constexpr unsigned kUndefinedMacro = 13432;
  std::optional<HDB_NAMESPACE> project;
  KHD_PROJECT* host_project = KHD_ROOT::get()->open_project("cleanup");
  const auto run = [&](bool disable) {
    // emplace destroys the previous namespace and builds the new one in the same optional storage,
    // so its address is reused.
    project.emplace("cleanup");
    if (disable)
      project->create_source_component("top")->create_section(37, "")->create_assignment(
          {DISABLED_MSG_NUMBER, std::to_string(kUndefinedMacro), false});
    host_project->get_snapshot()->get_models()->add_model("names", std::make_unique<HDB_MODEL>(&*project));
    std::vector<HDB_SOURCE_FILE*> given{project->create_source_file("top.v", HDB_SOURCE_FILE::VERILOG_FILE)};
    msg_get_default_report()->clear_log();
    ZELT2_ANALYZER analyzer(false);
    analyzer.auto_discover_and_analyze_files(nullptr, &*project, &given, nullptr);
    return msg_get_default_report()->count_id(kUndefinedMacro);
  };
  // After the clean-up the same address carries no disabling, so the message must appear once.
  EXPECT_EQ(run(true), 0u);
  ZELT2_ANALYZER::delete_all_zelt_static_data();
  EXPECT_EQ(run(false), 1u);
  KHD_ROOT::get()->close_project("cleanup");
}

}  // namespace
