// Where a Verilog include is found, through the library's own file opener:
// the same file whether or not the request has learnt the directories it
// looks in, and no file opened that a directory already listed lacks.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "analysis/zelt2_kit_hooks.h"
#include "verific/util/SourceCache.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

// Every path the library's opener was asked for.
std::vector<std::string>& opened() {
  static std::vector<std::string> paths;
  return paths;
}

verific_stream* counting_opener(const char* path) {
  opened().push_back(path);
  return zelt2_open_kit_stream(path);
}

// The image of localparam P of module m, or "" when there is none.
std::string value_of_p() {
  VeriModule* unit = veri_file::LookupModule("m", "work");
  VeriIdDef* p = unit ? unit->FindParameter("P") : nullptr;
  if (!p || !p->InitialValue()) return "";
  std::string text;
  p->InitialValue()->Print(text);
  return text;
}

// Headers found only in the last include directory, so that the including
// file's directory and every include directory before the last miss them
// often enough to be listed.
constexpr int kWarmUpHeaders = 12;

struct CASE {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path -> V
  std::string include;                                     // the name in the include (ROOT: the directory)
  std::string found;                                       // V of the file found; "" for none
};

std::string rooted(const std::string& text, const std::string& root) {
  return text.rfind("ROOT", 0) == 0 ? root + text.substr(4) : text;
}

class IncludeSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    veri_file::ResetFrontEnd();
    veri_file::SetStreamFactory(counting_opener);
    SourceCache::SetFileSystemOpener(counting_opener);
  }
  void TearDown() override {
    SourceCache::Clear();
    SourceCache::SetFileSystemOpener(nullptr);
    veri_file::ResetFrontEnd();
    veri_file::SetStreamFactory(nullptr);
  }

  // Analyses src/top.v, which includes the warm-up headers (when asked) and
  // then the case's name; answers V of the file found, or "".
  std::string find(const CASE& c, bool warm_up) {
    std::string top;
    if (warm_up)
      for (int i = 0; i < kWarmUpHeaders; ++i) top += "`include \"warm" + std::to_string(i) + ".vh\"\n";
    top += "`include \"" + rooted(c.include, m_dir.path()) + "\"\nmodule m; localparam P = `V; endmodule\n";
    m_dir.write("src/top.v", top);
    veri_file::ResetFrontEnd();
    for (const char* dir : {"inc1", "none", "inc2"}) veri_file::AppendIncludeDirectory(dir);
    veri_file::AppendIncludeDirectory((m_dir / "inc3").c_str());
    if (veri_file::AnalyzeSourceFile("src/top.v", veri_file::VERILOG_2K, "work", veri_file::SFCU) == 0) return "";
    return value_of_p();
  }

  void write_case(const CASE& c) {
    for (const char* dir : {"src", "inc1", "inc2", "inc3", "other", "inc2/sub", "inc1/h.vh"})
      std::filesystem::create_directories(m_dir / dir);
    for (int i = 0; i < kWarmUpHeaders; ++i) m_dir.write("inc3/warm" + std::to_string(i) + ".vh", "");
    for (const auto& [path, value] : c.files) m_dir.write(path, "`define V " + value + "\n");
  }

  // Removes what a case wrote, keeping the directories.
  void clear_case(const CASE& c) {
    for (const auto& [path, value] : c.files) std::filesystem::remove(m_dir / path);
  }

  TEMP_DIR m_dir;
  WORKING_DIR_SCOPE m_in_dir{m_dir.path()};
};

// Whether the directory of path holds its name, in any ASCII case (a file
// system that ignores case would open it).
bool listed_in_any_case(const std::filesystem::path& path) {
  const auto folded = [](std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
    if (folded(entry.path().filename().string()) == folded(path.filename().string())) return true;
  return false;
}

TEST_F(IncludeSearch, FindsTheSameFileWhateverTheRequestHasListed) {
  // Looked for beside the including file (src/), in inc1, none (missing),
  // inc2, the absolute inc3, then by the name as given (the working
  // directory).
  const CASE cases[] = {
      {"beside the includer first", {{"src/h.vh", "1"}, {"inc1/x.vh", "2"}, {"inc2/h.vh", "3"}}, "h.vh", "1"},
      // inc1/h.vh is a directory
      {"first include directory that has it", {{"inc2/h.vh", "3"}, {"inc3/h.vh", "4"}, {"h.vh", "5"}}, "h.vh", "3"},
      {"absolute include directory", {{"inc3/g.vh", "4"}, {"g.vh", "5"}}, "g.vh", "4"},
      {"the working directory last", {{"g.vh", "5"}}, "g.vh", "5"},
      {"a path below a directory", {{"inc2/sub/g.vh", "6"}, {"inc3/g.vh", "4"}}, "sub/g.vh", "6"},
      {"a path up from the includer", {{"up.vh", "7"}}, "../up.vh", "7"},
      {"an absolute name", {{"other/g.vh", "8"}, {"src/g.vh", "1"}}, "ROOT/other/g.vh", "8"},
      {"another case is another name", {{"inc2/G.vh", "9"}}, "g.vh", ""},
      {"nowhere", {}, "g.vh", ""},
  };
  for (const CASE& c : cases) {
    write_case(c);
    // Plain opens, then with the request's directories learnt.
    EXPECT_EQ(find(c, false), c.found) << c.name;
    SourceCache::Activate();
    opened().clear();
    EXPECT_EQ(find(c, true), c.found) << c.name << ", directories listed";
    // The directories that missed the warm-up headers are listed: none of
    // their missing names is opened.
    for (const std::string& path : opened()) {
      const std::string dir = std::filesystem::path(path).parent_path().string();
      if (path.find("warm") != std::string::npos || (dir != "src" && dir != "inc1" && dir != "none" && dir != "inc2"))
        continue;
      EXPECT_TRUE(listed_in_any_case(path)) << c.name << ": opened " << path << ", which the listing lacks";
    }
    SourceCache::Clear();
    clear_case(c);
  }
}

// Many include directories: past a few misses an include is looked up in
// their listings, and still lands in the first directory that has the name.
TEST_F(IncludeSearch, ManyDirectoriesFindTheFirstThatHoldsTheName) {
  constexpr int kDirs = 24;
  const std::string last = "d" + std::to_string(kDirs - 1);
  const CASE cases[] = {
      {"the first of two", {{"d20/h.vh", "1"}, {last + "/h.vh", "2"}}, "h.vh", "1"},
      {"only in the last", {{last + "/h.vh", "2"}}, "h.vh", "2"},
      {"early, before any listing", {{"d1/h.vh", "3"}, {"d20/h.vh", "1"}}, "h.vh", "3"},
      {"below a directory", {{"d19/sub/h.vh", "4"}, {last + "/sub/h.vh", "5"}}, "sub/h.vh", "4"},
      {"up from a directory", {{"h.vh", "6"}}, "../h.vh", "6"},
      {"the working directory last", {{"h.vh", "6"}}, "h.vh", "6"},
      {"another case is another name", {{"d20/H.vh", "7"}}, "h.vh", ""},
      {"nowhere", {}, "h.vh", ""},
  };
  std::vector<std::string> dirs;
  for (int i = 0; i < kDirs; ++i) {
    dirs.push_back("d" + std::to_string(i));
    // Every fourth directory does not exist.
    if (i % 4 != 2) std::filesystem::create_directories(m_dir / (dirs.back() + "/sub"));
  }
  for (int i = 0; i < kWarmUpHeaders; ++i) m_dir.write(last + "/warm" + std::to_string(i) + ".vh", "");
  std::filesystem::create_directories(m_dir / "src");
  for (const CASE& c : cases) {
    for (const auto& [path, value] : c.files) m_dir.write(path, "`define V " + value + "\n");
    for (bool listed : {false, true}) {
      if (listed) SourceCache::Activate();
      std::string top;
      for (int i = 0; i < kWarmUpHeaders; ++i) top += "`include \"warm" + std::to_string(i) + ".vh\"\n";
      m_dir.write("src/top.v", top + "`include \"" + c.include + "\"\nmodule m; localparam P = `V; endmodule\n");
      veri_file::ResetFrontEnd();
      for (const std::string& dir : dirs) veri_file::AppendIncludeDirectory(dir.c_str());
      const bool analysed = veri_file::AnalyzeSourceFile("src/top.v", veri_file::VERILOG_2K, "work", veri_file::SFCU);
      EXPECT_EQ(analysed ? value_of_p() : "", c.found) << c.name << (listed ? ", directories listed" : "");
      SourceCache::Clear();
    }
    clear_case(c);
  }
}

// Listings last one request: a file that appears after one is found by the
// next request, and one that went is no longer found.
TEST_F(IncludeSearch, ANewRequestSeesFilesThatCameAndWent) {
  const CASE late = {"late", {{"inc2/late.vh", "3"}}, "late.vh", "3"};
  write_case({"none yet", {}, "late.vh", ""});
  SourceCache::Activate();
  EXPECT_EQ(find(late, true), "");
  SourceCache::Clear();
  write_case(late);
  SourceCache::Activate();
  EXPECT_EQ(find(late, true), "3");
  SourceCache::Clear();
  clear_case(late);
  SourceCache::Activate();
  EXPECT_EQ(find(late, true), "");
  SourceCache::Clear();
}

// A file named without a directory looks for its includes beside it under
// plain names, which the working directory's listing settles once they have
// missed often enough: a header there is still found.
TEST_F(IncludeSearch, PlainNamesAreSettledByTheWorkingDirectory) {
  write_case({"warm-up only", {}, "", ""});
  std::string top;
  for (int i = 0; i < kWarmUpHeaders; ++i) top += "`include \"warm" + std::to_string(i) + ".vh\"\n";
  m_dir.write("top.v", top + "`include \"late.vh\"\nmodule m; localparam P = `V; endmodule\n");
  m_dir.write("late.vh", "`define V 11\n");
  SourceCache::Activate();
  veri_file::AppendIncludeDirectory((m_dir / "inc3").c_str());
  ASSERT_NE(veri_file::AnalyzeSourceFile("top.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 0u);
  EXPECT_EQ(value_of_p(), "11");
}

}  // namespace
