#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host/fio/fio_path.h"
#include "host/hdb/hdb_namespace.h"
#include "support/counted_elaborator.h"
#include "support/temp_dir.h"

namespace {

TEST(HdbSourceFile, TypesByExtensionAndTheirFileLayerTypes) {
  const std::pair<const char*, HDB_SOURCE_FILE::TYPE> cases[] = {
      {"a.v", HDB_SOURCE_FILE::VERILOG_FILE},         {"inc/defs.VH", HDB_SOURCE_FILE::VERILOG_FILE},
      {"p.sv", HDB_SOURCE_FILE::SYSTEMVERILOG_FILE},  {"e.vhdl", HDB_SOURCE_FILE::VHDL_FILE},
      {"rom.hex", HDB_SOURCE_FILE::MEMORY_INIT_FILE}, {"notes.txt", HDB_SOURCE_FILE::OTHER_FILE},
      {"Makefile", HDB_SOURCE_FILE::OTHER_FILE},
      // The extension is the file name's: dots in directories, a leading dot
      // and a drive letter do not make one.
      {"rtl.v/Makefile", HDB_SOURCE_FILE::OTHER_FILE},  {"lib\\core.VHD", HDB_SOURCE_FILE::VHDL_FILE},
      {"src/.v", HDB_SOURCE_FILE::OTHER_FILE},          {"C:.v", HDB_SOURCE_FILE::OTHER_FILE},
      {"C:top.sv", HDB_SOURCE_FILE::SYSTEMVERILOG_FILE}, {"a.v.bak", HDB_SOURCE_FILE::OTHER_FILE},
      {"a.vhdx", HDB_SOURCE_FILE::OTHER_FILE},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(HDB_SOURCE_FILE::path_to_file_type(path), type) << path;
  EXPECT_EQ(HDB_SOURCE_FILE::hdb_type_to_fio_type(HDB_SOURCE_FILE::VHDL_FILE), HDB_SOURCE_FILE::FIO_VHDL);
  EXPECT_EQ(HDB_SOURCE_FILE::hdb_type_to_fio_type(HDB_SOURCE_FILE::OTHER_FILE), HDB_SOURCE_FILE::FIO_OTHER);
}

// A relative record means the file below the working directory of the
// lookup, so moving to another directory moves it; the first of two records
// of one path wins.
TEST(HdbNamespace, RelativeRecordsFollowTheWorkingDirectory) {
  TEMP_DIR one, two;
  HDB_NAMESPACE ns;
  HDB_SOURCE_FILE* relative = nullptr;
  HDB_SOURCE_FILE* absolute = ns.create_source_file(one / "a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  {
    WORKING_DIR_SCOPE in(one.path());
    relative = ns.create_source_file("a.v", HDB_SOURCE_FILE::VERILOG_FILE);
    EXPECT_EQ(ns.find_source_file("a.v", nullptr), absolute);
  }
  WORKING_DIR_SCOPE in(two.path());
  EXPECT_EQ(ns.find_source_file(two / "a.v", nullptr), relative);
  EXPECT_EQ(ns.find_source_file("a.v", nullptr), relative);
  EXPECT_EQ(ns.find_source_file(one / "a.v", nullptr), absolute);
}

TEST(HdbNamespace, FindsSourceFilesByAbsolutePathAndOptionalLibrary) {
  TEMP_DIR dir;
  WORKING_DIR_SCOPE in(dir.path());
  HDB_NAMESPACE ns;
  HDB_SOURCE_FILE* plain = ns.create_source_file("rtl/top.v", HDB_SOURCE_FILE::VERILOG_FILE);
  HDB_SOURCE_FILE* in_lib = ns.create_source_file(dir / "rtl/alu.v", HDB_SOURCE_FILE::VERILOG_FILE);
  in_lib->set_library("core");
  in_lib->set_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, "VERILOG_1995");

  EXPECT_EQ(plain->get_fullpath(), dir / "rtl/top.v");
  EXPECT_EQ(plain->get_unmodified_filename(), "rtl/top.v");
  EXPECT_EQ(plain->get_library(), nullptr);
  EXPECT_EQ(ns.find_source_file(dir / "rtl/./top.v", nullptr), plain);
  EXPECT_EQ(ns.find_source_file("rtl/top.v", "work"), nullptr);
  EXPECT_EQ(ns.find_source_file("rtl/alu.v", "core"), in_lib);
  EXPECT_EQ(ns.find_source_file("rtl/alu.v", nullptr), in_lib);
  EXPECT_EQ(ns.find_source_file("rtl/alu.v", "Core"), nullptr);

  std::string version = "unchanged";
  EXPECT_FALSE(plain->get_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, &version));
  EXPECT_EQ(version, "unchanged");
  EXPECT_TRUE(in_lib->get_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, &version));
  EXPECT_EQ(version, "VERILOG_1995");
}

// Every spelling of one file finds its record, whichever spelling created it;
// lookups one after another (a long path, then a short one) do not mix.
TEST(HdbNamespace, EverySpellingOfAPathFindsItsRecord) {
  TEMP_DIR dir;
  std::filesystem::create_directories(dir / "rtl/deep/er");
  WORKING_DIR_SCOPE in(dir / "rtl");
  HDB_NAMESPACE ns;
  HDB_SOURCE_FILE* relative = ns.create_source_file("deep/er/a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  HDB_SOURCE_FILE* above = ns.create_source_file("../b.v", HDB_SOURCE_FILE::VERILOG_FILE);
  HDB_SOURCE_FILE* absolute = ns.create_source_file(dir / "rtl/./c.v", HDB_SOURCE_FILE::VERILOG_FILE);
  const struct {
    std::string path;
    HDB_SOURCE_FILE* found;
  } cases[] = {
      {dir / "rtl/deep/er/a.v", relative},  {"deep/er/a.v", relative}, {"./deep//er/a.v", relative},
      {"deep\\er\\a.v", relative},         {"../rtl/deep/er/a.v", relative}, {"c.v", absolute},
      {dir / "b.v", above},                 {"../b.v", above},         {"deep/../../b.v", above},
      {dir / "rtl/deep/er/../../c.v", absolute}, {"a.v", nullptr},   {"deep/er", nullptr},
      {"b.v", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(ns.find_source_file(c.path, nullptr), c.found) << c.path;
  EXPECT_EQ(relative->get_fullpath(), dir / "rtl/deep/er/a.v");
  EXPECT_EQ(above->get_fullpath(), dir / "b.v");
}

// The file of the library when one is there, else the path's first file of
// any library; one path may carry records of several libraries.
TEST(HdbNamespace, FindsTheLibrarysSourceFileElseThePathsFirst) {
  TEMP_DIR dir;
  WORKING_DIR_SCOPE in(dir.path());
  HDB_NAMESPACE ns;
  HDB_SOURCE_FILE* plain = ns.create_source_file("a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  HDB_SOURCE_FILE* core = ns.create_source_file(dir / "a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  core->set_library("core");
  HDB_SOURCE_FILE* lone = ns.create_source_file("b.v", HDB_SOURCE_FILE::VERILOG_FILE);
  lone->set_library("alu");
  const struct {
    std::string path;
    const char* library;
    HDB_SOURCE_FILE* found;
  } cases[] = {
      {"a.v", "core", core},     {dir / "a.v", "core", core}, {"a.v", "work", plain}, {"a.v", nullptr, plain},
      {"./a.v", "", plain},      {"b.v", "core", lone},       {"b.v", "alu", lone},   {"c.v", "core", nullptr},
      {"c.v", nullptr, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ns.find_source_file_preferring(c.path, c.library), c.found)
        << c.path << " " << (c.library ? c.library : "(none)");
}

// Thousands of records, some paths given again in other libraries between
// them: every record is found by path and library across the index's growth
// (with and without room reserved) and after a move of the working directory
// builds it again.
TEST(HdbNamespace, ManyRecordsKeepEveryPathsRecordsInOrder) {
  TEMP_DIR one, two;
  for (const bool reserved : {false, true}) {
    WORKING_DIR_SCOPE in(one.path());
    HDB_NAMESPACE ns;
    if (reserved) ns.reserve_source_files(1500);
    std::vector<HDB_SOURCE_FILE*> first, again;
    for (int i = 0; i < 1500; ++i) {
      first.push_back(ns.create_source_file("f" + std::to_string(i) + ".v", HDB_SOURCE_FILE::VERILOG_FILE));
      if (i % 7 != 3) continue;
      // The second record of an earlier path, given absolute.
      const std::string earlier = "f" + std::to_string(i / 2) + ".v";
      again.push_back(ns.create_source_file(one / earlier, HDB_SOURCE_FILE::VERILOG_FILE));
      again.back()->set_library(("lib" + std::to_string(i / 2)).c_str());
    }
    const auto check = [&](const std::string& where) {
      for (int i = 0; i < 1500; ++i) {
        const std::string path = "f" + std::to_string(i) + ".v";
        ASSERT_EQ(ns.find_source_file(path, nullptr), first[i]) << where << path;
        ASSERT_EQ(ns.find_source_file_preferring(path, "lib"), first[i]) << where << path;
      }
      for (HDB_SOURCE_FILE* record : again) {
        const std::string& path = record->get_unmodified_filename();
        ASSERT_EQ(ns.find_source_file(path, record->get_library()), record) << where << path;
        ASSERT_EQ(ns.find_source_file_preferring(path, record->get_library()), record) << where << path;
      }
      EXPECT_EQ(ns.find_source_file("f1500.v", nullptr), nullptr) << where;
    };
    check(reserved ? "reserved, " : "grown, ");
    // In the other directory the relative records name its files, which the
    // absolute records do not share.
    WORKING_DIR_SCOPE moved(two.path());
    EXPECT_EQ(ns.find_source_file("f7.v", nullptr), first[7]);
    EXPECT_EQ(ns.find_source_file(one / "f7.v", nullptr), nullptr);
    EXPECT_EQ(ns.find_source_file_preferring(one / "f5.v", nullptr), again[1]);
    EXPECT_EQ(ns.get_source_files().size(), first.size() + again.size());
  }
}

TEST(HdbNamespace, InsertsEntitiesAndRefusesNullsRepeatsAndUnitsDefinedTwice) {
  HDB_NAMESPACE ns;
  HDB_SOURCE_FILE* a = ns.create_source_file("a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  HDB_SOURCE_FILE* b = ns.create_source_file("b.v", HDB_SOURCE_FILE::VERILOG_FILE);
  const MSG_TEXT_LOCATION_SCHEMA where("a.v", 3, -1);

  auto* first = new HDB_ENTITY(a, &where, "top", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
  EXPECT_TRUE(ns.insert_entity(first));
  EXPECT_FALSE(ns.insert_entity(first));
  EXPECT_FALSE(ns.insert_entity(nullptr));
  std::unique_ptr<HDB_ENTITY> unnamed(new HDB_ENTITY(a, nullptr, "", nullptr, HDB_DESIGN_UNIT::VHDL_UNIT, "work"));
  EXPECT_FALSE(ns.insert_entity(unnamed.get()));
  std::unique_ptr<HDB_ENTITY> twice(
      new HDB_ENTITY(b, nullptr, "top", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "work"));
  EXPECT_FALSE(ns.insert_entity(twice.get()));

  // The same file analysed again, or another library, is a new entity.
  auto* again = new HDB_ENTITY(a, nullptr, "top", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
  EXPECT_TRUE(ns.insert_entity(again));
  EXPECT_TRUE(ns.insert_entity(new HDB_ENTITY(b, nullptr, "top", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "lib2")));
  EXPECT_EQ(ns.get_entities().size(), 3u);
  EXPECT_EQ(ns.find_entity("top", "work"), again);
  EXPECT_EQ(ns.find_entity("top", "none"), nullptr);

  const auto* location = dynamic_cast<const MSG_TEXT_LOCATION_SCHEMA*>(first->get_location());
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->get_file(), "a.v");
  EXPECT_EQ(location->get_line(), 3);
  EXPECT_EQ(location->get_column(), -1);
}

// Lookups compare library and name apart, exactly: a name that spells another
// library's key, case or a prefix finds nothing, and the newest of a name wins.
TEST(HdbNamespace, FindsEntitiesByExactLibraryAndName) {
  HDB_NAMESPACE ns;
  HDB_SOURCE_FILE* a = ns.create_source_file("a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  const auto add = [&](const char* name, const char* library) {
    auto* entity = new HDB_ENTITY(a, nullptr, name, nullptr, HDB_DESIGN_UNIT::VHDL_UNIT, library);
    EXPECT_TRUE(ns.insert_entity(entity)) << library << "." << name;
    return entity;
  };
  HDB_ENTITY* ab_c = add("c", "a\nb");
  HDB_ENTITY* a_bc = add("b\nc", "a");
  HDB_ENTITY* work_top = add("top", "work");
  HDB_ENTITY* work_top_newer = add("top", "work");
  HDB_ENTITY* lib_top = add("top", "");
  struct CASE {
    const char* name;
    const char* library;
    HDB_ENTITY* found;
  };
  const CASE cases[] = {
      {"c", "a\nb", ab_c},   {"b\nc", "a", a_bc},     {"top", "work", work_top_newer},
      {"top", "", lib_top},   {"Top", "work", nullptr}, {"to", "work", nullptr},
      {"top", "Work", nullptr}, {"c", "a", nullptr},    {"", "work", nullptr},
  };
  for (const CASE& c : cases) EXPECT_EQ(ns.find_entity(c.name, c.library), c.found) << c.library << "." << c.name;
  EXPECT_NE(work_top, work_top_newer);
  EXPECT_EQ(ns.get_entities().size(), 5u);
}

// An entity is owned by the namespace that took it over: a second namespace
// refuses it rather than deleting it a second time.
TEST(HdbNamespace, RefusesAnEntityAnotherNamespaceTookOver) {
  HDB_NAMESPACE first, second;
  HDB_SOURCE_FILE* a = first.create_source_file("a.v", HDB_SOURCE_FILE::VERILOG_FILE);
  auto* entity = new HDB_ENTITY(a, nullptr, "top", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
  EXPECT_TRUE(first.insert_entity(entity));
  EXPECT_FALSE(second.insert_entity(entity));
  EXPECT_EQ(second.find_entity("top", "work"), nullptr);
  EXPECT_TRUE(second.get_entities().empty());
}

// Places copied from one another keep the file's text, also after the
// original is gone.
TEST(MsgTextLocation, CopiesKeepTheFileText) {
  std::unique_ptr<MSG_LOCATION_SCHEMA> copy;
  {
    const MSG_TEXT_LOCATION_SCHEMA original(std::string(200, 'd') + "/unit.vhd", 7, 2);
    copy.reset(original.clone());
  }
  const auto* kept = dynamic_cast<const MSG_TEXT_LOCATION_SCHEMA*>(copy.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->get_file(), std::string(200, 'd') + "/unit.vhd");
  EXPECT_EQ(kept->get_line(), 7);
  EXPECT_EQ(kept->get_column(), 2);
}

TEST(HdbEntity, APlainEntityNeitherOwnsNorClonesItsElaborator) {
  int live = 0;
  COUNTED_ELABORATOR elaborator(&live);
  HDB_SOURCE_FILE file("e.vhd", HDB_SOURCE_FILE::VHDL_FILE);
  const MSG_TEXT_LOCATION_SCHEMA where("e.vhd", 7, -1);
  HDB_ENTITY entity(&file, &where, "e", &elaborator, HDB_DESIGN_UNIT::VHDL_UNIT, "lib");
  EXPECT_FALSE(entity.release_elaborator());
  EXPECT_EQ(entity.get_elaborator(), &elaborator);
  EXPECT_EQ(entity.dynamic_cast_to_ZELT_ENTITY(), nullptr);

  std::unique_ptr<HDB_ENTITY> clone(entity.clone_entity());
  EXPECT_EQ(clone->get_file(), &file);
  EXPECT_EQ(clone->get_name(), "e");
  EXPECT_EQ(clone->get_type(), HDB_DESIGN_UNIT::VHDL_UNIT);
  EXPECT_EQ(clone->get_library(), "lib");
  EXPECT_EQ(clone->get_elaborator(), nullptr);
  ASSERT_NE(clone->get_location(), nullptr);
  EXPECT_NE(clone->get_location(), entity.get_location());  // each keeps its own copy
  EXPECT_EQ(live, 1);
}

}  // namespace
