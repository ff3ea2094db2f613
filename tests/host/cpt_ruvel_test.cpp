#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/fio/cpt_ruvel_file.h"
#include "host/fio/cpt_ruvel_ifstream.h"
#include "support/temp_dir.h"

namespace {

TEST(CptRuvelIfstream, OpensRegularFilesForReadingOnly) {
  TEMP_DIR dir;
  const std::string file = dir.write("a.v", "line1\r\nline2");
  std::filesystem::create_directory(dir / "sub");
  struct CASE {
    std::string path;
    int mode;
    bool opens;
  };
  const CASE cases[] = {
      {file, CPT_RUVEL_MODE_IN, true},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_BINARY, true},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_OUT, false},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_APPEND, false},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_TRUNCATE, false},
      {file, CPT_RUVEL_MODE_BINARY, false},
      {dir / "missing.v", CPT_RUVEL_MODE_IN, false},
      {dir / "sub", CPT_RUVEL_MODE_IN, false},
  };
  for (const CASE& c : cases) {
    CPT_RUVEL_IFSTREAM stream(c.path.c_str(), c.mode, 0);
    EXPECT_EQ(stream.is_open(), c.opens) << c.path << " mode " << c.mode;
    EXPECT_EQ(stream.fail(), !c.opens) << c.path << " mode " << c.mode;
  }
  // Nothing was written or truncated by the refused modes.
  CPT_RUVEL_IFSTREAM check;
  check.open(file.c_str(), CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_BINARY);
  std::string text((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "line1\r\nline2");
}

TEST(CptRuvelFile, ReadsDataFilesAndRefusesWriteModes) {
  TEMP_DIR dir;
  const std::string file = dir.write("data.hex", "0123456789");
  std::filesystem::create_directory(dir / "sub");
  for (const char* mode : {"w", "wb", "a", "r+", "rb+", "", "x"}) {
    EXPECT_EQ(cpt_ruvel_f1(file.c_str(), mode), nullptr) << mode;
  }
  EXPECT_EQ(cpt_ruvel_f1(file.c_str(), nullptr), nullptr);
  EXPECT_EQ(cpt_ruvel_f1((dir / "missing").c_str(), "r"), nullptr);
  EXPECT_EQ(cpt_ruvel_f1((dir / "sub").c_str(), "r"), nullptr);
  EXPECT_EQ(cpt_ruvel_f1("", "r"), nullptr);
  EXPECT_EQ(cpt_ruvel_f1(nullptr, "r"), nullptr);

  FILE* handle = cpt_ruvel_f1(file.c_str(), "rb");
  ASSERT_NE(handle, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, handle), 6u);
  EXPECT_EQ(std::string(buffer, 6), "012345");
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, handle), 4u);
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, handle), 0u);
  EXPECT_EQ(cpt_ruvel_fread(nullptr, 1, 6, handle), 0u);
  EXPECT_EQ(cpt_ruvel_f7(handle), 0);
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, nullptr), 0u);
  EXPECT_EQ(cpt_ruvel_f7(nullptr), EOF);
}

}  // namespace
