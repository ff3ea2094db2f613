// Elaboration requests on an analysed project: the analysis fixture's
// project directory holding files of tests/fixtures/projects/request, the
// units the analyzer registered, a recording elaboration context for one of
// them, and the request's outside steps (the kit's elaboration, the
// neighbouring passes) put back to the build's after each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "elaboration/zelt2_top_down_steps.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/dev/cmp_facade.h"
#include "host/hdb/hdb_acf.h"
#include "zelt2/support/analysis_fixture.h"
#include "verific/util/RuntimeVariables.h"

class ElaborationTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    zelt2_elaboration_steps() = zelt2_default_elaboration_steps();
  }
  void TearDown() override {
    zelt2_elaboration_steps() = zelt2_default_elaboration_steps();
    AnalysisTest::TearDown();
  }

  // Copies a file of the request fixture project into the project directory.
  void copy_fixture(const char* name) {
    std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/projects/request/" + name, dir() / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Copies the named files of the request fixture project into the project
  // directory, analyses them into vauldry_work and asserts that analysis
  // succeeded.
  void analyse(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      copy_fixture(name);
      add_file(name);
    }
    ASSERT_TRUE(AnalysisTest::analyze(analyzer)) << testing::PrintToString(message_lines());
    msg_get_default_report()->reset();
  }

  // A registered unit by name (exact text), or null.
  HDB_ENTITY* unit(const std::string& name) const {
    for (HDB_ENTITY* entity : units)
      if (entity->get_name() == name) return entity;
    return nullptr;
  }

  // A context for elaborating the unit, in the project namespace.
  std::unique_ptr<BASEX_ELABORATE_RECORD> context_for(HDB_ENTITY* entity) {
    auto info = std::make_unique<BASEX_ELABORATE_RECORD>();
    info->set_entity(entity);
    info->set_namespace(&ns);
    info->set_settings_namespace(&ns);
    return info;
  }

  static unsigned long kit_variable(const char* name) { return Verific::RuntimeVariables::GetValue(name); }
  static ZELT2_ELABORATION_STEPS& steps() { return zelt2_elaboration_steps(); }

  new_verific::ZELT2_ANALYZER analyzer{false};
};
