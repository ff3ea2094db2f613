// A project for the analysis road: a copy of a fixture project in a temporary
// directory that serves as the project directory, its namespace with settings
// and files, the host's ordered source list, and the library's state cleaned
// up before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/basex/basex_analyzer.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/gen/gen_project.h"
#include "host/gen/source_file_ordered_list.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_report.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "analysis/zelt2_analyzer.h"

// The golden files of the side-output tests.
inline const std::string kSideOutputsExpected = std::string(ZELT2_FIXTURES_DIR) + "/projects/side_outputs/expected/";

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    new_verific::ZELT2_ANALYZER::delete_all_zelt_static_data();
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    MSG_DEBUG_CAPTURE::clear();
    SOURCE_FILE_ORDERED_LIST::create_instance();
    m_in_project = std::make_unique<WORKING_DIR_SCOPE>(m_dir.path());
  }
  void TearDown() override {
    new_verific::ZELT2_ANALYZER::delete_all_zelt_static_data();
    m_in_project.reset();
    SOURCE_FILE_ORDERED_LIST::release_instance();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    msg_get_default_report()->reset();
    gen_set_project_library_paths("");
    gen_set_user_library_paths("");
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_INVALID);
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_family(DEV_FAMILY_NONE);
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_mode(0);
    cfg_reset();
  }

  // Copies tests/fixtures/projects/<name> into the project directory.
  void use_fixture(const std::string& name) {
    std::filesystem::copy(std::string(ZELT2_FIXTURES_DIR) + "/projects/" + name, m_dir.path(),
                          std::filesystem::copy_options::recursive);
  }
  const TEMP_DIR& dir() const { return m_dir; }

  HDB_SECTION* settings() { return ns.create_section(HDB_SECTION_PROJECT_SETTINGS, ""); }
  void set(int variable, const std::string& value) {
    ASSERT_NE(settings()->create_assignment({variable, value, false}), nullptr) << variable << " " << value;
  }
  HDB_SOURCE_FILE* add_file(const std::string& path, const std::string& library = "") {
    HDB_SOURCE_FILE* file = ns.create_source_file(path, HDB_SOURCE_FILE::path_to_file_type(path));
    if (!library.empty()) file->set_library(library);
    files.push_back(file);
    return file;
  }

  // One analysis request; the units it registers are appended to units.
  bool analyze(new_verific::ZELT2_ANALYZER& analyzer, const char* top = nullptr) {
    BASEX_ANALYZE_INFO info;
    info.m_entities = &units;
    return analyzer.auto_discover_and_analyze_files(&info, &ns, &files, top);
  }

  // "library.name kind file:line" of each unit of the request lists, the
  // file relative to the project.
  std::vector<std::string> unit_lines() const {
    std::vector<std::string> lines;
    for (const HDB_ENTITY* unit : units) {
      const auto* at = dynamic_cast<const MSG_TEXT_LOCATION_SCHEMA*>(unit->get_location());
      lines.push_back(unit->get_library() + "." + unit->get_name() + " " +
                      (unit->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE ? "verilog" : "vhdl") + " " +
                      (at ? gen_get_relative_path_if_starts_with_project_dir(at->get_file()) + ":" +
                                std::to_string(at->get_line())
                          : std::string("?")));
    }
    return lines;
  }
  static std::vector<unsigned> message_ids() {
    std::vector<unsigned> ids;
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) ids.push_back(entry.id);
    return ids;
  }
  static std::vector<std::string> message_lines() {
    std::vector<std::string> lines;
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) lines.push_back(msg_log_line(entry));
    return lines;
  }
  // The ordered list's files relative to the project, with their libraries.
  static std::vector<std::string> ordered_files() {
    std::vector<std::string> lines;
    for (const auto& entry : SOURCE_FILE_ORDERED_LIST::get_instance()->get_files())
      lines.push_back(entry.library + ":" + gen_get_relative_path_if_starts_with_project_dir(entry.path) +
                      (entry.dialect.empty() ? "" : "@" + entry.dialect));
    return lines;
  }
  static bool debug_line(const std::string& text) { return MSG_DEBUG_CAPTURE::contains(text); }

  HDB_NAMESPACE ns;
  std::vector<HDB_SOURCE_FILE*> files;
  std::list<HDB_ENTITY*> units;

 private:
  TEMP_DIR m_dir;
  std::unique_ptr<WORKING_DIR_SCOPE> m_in_project;
};
