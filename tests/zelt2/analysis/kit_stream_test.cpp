#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_dir.h"
#include "analysis/zelt2_kit_hooks.h"

using Verific::verific_ifstream;
using Verific::verific_ostream;
using Verific::verific_stream;

namespace {

// Records the size of every non-empty write it receives.
class WRITE_LOG : public std::streambuf {
 public:
  std::vector<size_t> writes;
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n > 0) writes.push_back(size_t(n));
    text.append(s, size_t(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) xsputn(reinterpret_cast<const char*>(&c), 1);
    return c;
  }
};

std::string read_all(verific_stream& stream) {
  std::string text;
  char buffer[1000];
  while (!stream.eof()) {
    if (!stream.read(buffer, sizeof buffer)) break;
    text.append(buffer, size_t(stream.gcount()));
  }
  return text;
}

std::string bytes(size_t n) {
  std::string text(n, 'x');
  for (size_t i = 0; i < n; ++i) text[i] = char('a' + i % 26);
  return text;
}

// Both input streams, made for one path.
using MAKE_STREAM = std::unique_ptr<verific_stream> (*)(const std::string&);
std::unique_ptr<verific_stream> make_zelt2(const std::string& path) {
  return std::unique_ptr<verific_stream>(zelt2_open_kit_stream(path.c_str()));
}
std::unique_ptr<verific_stream> make_kit(const std::string& path) {
  return std::make_unique<verific_ifstream>(path.c_str());
}

class KitInputStreams : public ::testing::TestWithParam<MAKE_STREAM> {
 protected:
  TEMP_DIR m_dir;
};

TEST_P(KitInputStreams, CopyToWritesBlocksOf4095Bytes) {
  struct CASE {
    size_t size;
    std::vector<size_t> writes;
  };
  const CASE cases[] = {
      {0, {}},
      {1, {1}},
      {4094, {4094}},
      {4095, {4095}},
      {4096, {4095, 1}},
      {8190, {4095, 4095}},
      {8191, {4095, 4095, 1}},
  };
  for (const CASE& c : cases) {
    const std::string content = bytes(c.size);
    auto stream = GetParam()(m_dir.write("f.v", content));
    WRITE_LOG log;
    std::ostream out(&log);
    EXPECT_TRUE(stream->copy_to(out)) << c.size;
    EXPECT_EQ(log.writes, c.writes) << c.size;
    EXPECT_EQ(log.text, content) << c.size;
    EXPECT_TRUE(stream->eof());
  }
}

TEST_P(KitInputStreams, CopyToWritesEachBlockAsTextUpToItsFirstZeroByte) {
  std::string content = bytes(4096);
  content[1] = '\0';
  auto stream = GetParam()(m_dir.write("nul.v", content));
  std::ostringstream out;
  EXPECT_TRUE(stream->copy_to(out));
  EXPECT_EQ(out.str(), std::string("a") + content.substr(4095));
}

TEST_P(KitInputStreams, MissingFileFailsEverywhere) {
  auto stream = GetParam()(m_dir / "missing.v");
  char buffer[4] = {'z', 'z', 'z', 'z'};
  EXPECT_TRUE(stream->fail());
  EXPECT_TRUE(stream->bad() || stream->fail());
  EXPECT_FALSE(stream->is_open());
  stream->read(buffer, 4);  // the caller tests fail() first; a read gives nothing
  EXPECT_EQ(stream->gcount(), 0);
  std::ostringstream out;
  EXPECT_FALSE(stream->copy_to(out));
  std::string line;
  EXPECT_FALSE(stream->getline(line));
}

// Files read one after another, some refused, some left half read: each
// reads as its own file alone, and what is no regular file reads as
// nothing at all (the caller then reports it as it would a missing file).
TEST(KitStreams, FilesReadOneAfterAnotherEachReadAsThemselves) {
  TEMP_DIR dir;
  std::filesystem::create_directory(dir / "sub.v");
  ASSERT_EQ(mkfifo((dir / "pipe.v").c_str(), 0600), 0);
  struct CASE {
    std::string path;
    const char* text;  // null: no text
    size_t stop_after;  // bytes read before the stream is dropped; 0 for all
  };
  const std::string big = bytes(70000);
  const CASE cases[] = {
      {dir.write("a.v", "module a; endmodule\n"), "module a; endmodule\n", 0},
      {dir / "sub.v", nullptr, 0},
      {dir.write("half.v", big), big.c_str(), 100},
      {dir.write("b.v", "b"), "b", 0},
      {dir / "missing.v", nullptr, 0},
      {dir.write("empty.v", ""), "", 0},
      {dir / "pipe.v", nullptr, 0},
      {dir.write("c.v", "c"), "c", 0},
  };
  for (const CASE& c : cases) {
    for (const MAKE_STREAM make : {&make_zelt2, &make_kit}) {
      auto stream = make(c.path);
      if (c.stop_after) {
        std::vector<char> buffer(c.stop_after);
        ASSERT_TRUE(stream->read(buffer.data(), (long long)c.stop_after)) << c.path;
        EXPECT_EQ(std::string(buffer.data(), c.stop_after), std::string(c.text, c.stop_after)) << c.path;
        continue;
      }
      const Verific::KitTextPtr text = Verific::ReadKitStream(stream.get());
      ASSERT_EQ(bool(text), c.text != nullptr) << c.path;
      if (text) {
        EXPECT_EQ(std::string(text->view()), c.text) << c.path;
      }
    }
  }
}

// A file whose size only a read tells is read a block first, straight into
// its text: one that turns out longer than that block, by a byte, by the
// bytes a read asks beyond it or by blocks, still reads whole and ends in a
// NUL.
TEST(KitStreams, FilesAboutTheFirstBlockReadWhole) {
  TEMP_DIR dir;
  for (const size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(65600),
                            size_t(65601), size_t(131072), size_t(200001)}) {
    const std::string content = bytes(size);
    const std::string path = dir.write("s.v", content);
    for (const MAKE_STREAM make : {&make_zelt2, &make_kit}) {
      auto stream = make(path);
      const Verific::KitTextPtr text = Verific::ReadKitStream(stream.get());
      ASSERT_TRUE(text) << size;
      EXPECT_TRUE(text->view() == content) << size;
      EXPECT_EQ(text->data()[size], 0) << size;
    }
  }
}

TEST_P(KitInputStreams, ShortReadsAnswerTrueAndTheCallerSeesEndOfFile) {
  auto stream = GetParam()(m_dir.write("short.v", "module m;"));
  char buffer[64];
  EXPECT_TRUE(stream->read(buffer, 64));
  EXPECT_EQ(stream->gcount(), 9);
  EXPECT_TRUE(stream->eof());
  EXPECT_EQ(std::string(buffer, 9), "module m;");
  EXPECT_FALSE(stream->read(nullptr, 4));
}

INSTANTIATE_TEST_SUITE_P(Both, KitInputStreams, ::testing::Values(&make_zelt2, &make_kit),
                         [](const auto& info) { return info.index == 0 ? "Zelt2Istream" : "VerificIfstream"; });

TEST(KitStreams, ByteOrderMarkIsSkippedByTheKitStreamAndKeptByTheSourceStream) {
  TEMP_DIR dir;
  const std::string bom = "\xEF\xBB\xBF";
  struct CASE {
    std::string content;
    std::string kit_reads;
  };
  const CASE cases[] = {
      {bom + "module m;", "module m;"},
      {bom, ""},
      {"\xEF\xBBmodule", "\xEF\xBBmodule"},  // not a whole mark: read from the start
      {"ab", "ab"},                        // shorter than a mark
      {"", ""},
  };
  for (const CASE& c : cases) {
    const std::string path = dir.write("bom.v", c.content);
    verific_ifstream kit(path.c_str());
    EXPECT_EQ(read_all(kit), c.kit_reads);
    std::unique_ptr<verific_stream> source(zelt2_open_kit_stream(path.c_str()));
    EXPECT_EQ(read_all(*source), c.content);
  }
}

TEST(KitStreams, KitInputStreamReadsLinesSeeksAndReopens) {
  TEMP_DIR dir;
  const std::string path = dir.write("lines.v", "first\r\nsecond\nlast");
  verific_ifstream stream(path.c_str());
  EXPECT_TRUE(stream.is_open());
  std::string line;
  EXPECT_TRUE(stream.getline(line));
  EXPECT_EQ(line, "first\r");
  EXPECT_TRUE(stream.getline(line));
  EXPECT_EQ(line, "second");
  EXPECT_TRUE(stream.getline(line));  // a last line without a line feed counts
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(stream.getline(line));
  EXPECT_TRUE(stream.eof());

  stream.clear();
  stream.seek(-4, 2);
  char buffer[8] = {};
  EXPECT_TRUE(stream.read(buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "last");
  stream.clear();
  stream.seek(6, 0);
  stream.seek(1, 1);
  stream.seek(0, 7);  // not a direction: nothing moves
  EXPECT_TRUE(stream.read(buffer, 3));
  EXPECT_EQ(std::string(buffer, 3), "sec");
  EXPECT_EQ(&stream.write("ignored"), &stream);
  EXPECT_EQ(stream.reserved(), 0);

  stream.close();
  EXPECT_FALSE(stream.is_open());
}

TEST(KitStreams, SourceStreamIgnoresWhatOnlyTheKitStreamDoes) {
  TEMP_DIR dir;
  ZELT2_ISTREAM stream(dir.write("s.v", "abc\ndef").c_str());
  std::string line;
  EXPECT_FALSE(stream.is_open());
  EXPECT_FALSE(stream.getline(line));
  stream.seek(2, 0);
  stream.open("elsewhere.v");
  stream.close();
  EXPECT_EQ(&stream.write("x"), &stream);
  EXPECT_EQ(read_all(stream), "abc\ndef");
}

// The size is learned once, by the first read; a file that grows after that
// is still read to its new end. A small file is taken whole by that read, so
// only a file larger than it can be seen to grow.
TEST(KitStreams, SourceStreamTellsWhatRemainsAndNoticesAFileThatGrew) {
  TEMP_DIR dir;
  const std::string before = bytes(70000);
  const std::string path = dir.write("g.v", before);
  ZELT2_ISTREAM stream(path.c_str());
  EXPECT_EQ(stream.remaining(), 70000);
  std::ofstream(path, std::ios::app | std::ios::binary) << "gh";
  std::vector<char> buffer(70000);
  ASSERT_TRUE(stream.read(buffer.data(), 69998));
  EXPECT_EQ(stream.remaining(), 2);
  ASSERT_TRUE(stream.read(buffer.data(), 2));
  EXPECT_EQ(stream.remaining(), 2);
  ASSERT_TRUE(stream.read(buffer.data(), 2));
  EXPECT_EQ(std::string(buffer.data(), 2), "gh");
  EXPECT_EQ(stream.remaining(), 0);
  EXPECT_FALSE(stream.fail());
}

// Whatever happens to a file between its opening (which takes its size) and
// its reading, the kit reads the file as it is then, whole: the size is only
// a hint for the first read. Sizes about the stream's own buffer and the
// bytes a read asks beyond the caller's.
// Texts read ahead go out once, in the order read, to the same factory and
// path only; any other read reads the file as it is now. A file rewritten
// after its read ahead shows which text a read got.
TEST(KitStreams, TextsReadAheadGoOutInOrderToTheirOwnReadsOnly) {
  TEMP_DIR dir;
  const std::string a = dir.write("a.v", "a1");
  const std::string b = dir.write("b.v", "b1");
  const std::string missing = dir / "missing.v";
  const Verific::verific_stream_factory kit = [](const char* path) -> verific_stream* { return new verific_ifstream(path); };
  auto read = [](Verific::verific_stream_factory factory, const std::string& path) {
    const Verific::KitTextPtr text = Verific::ReadKitFile(factory, path.c_str());
    return text ? std::string(text->view()) : std::string("(none)");
  };
  struct CASE {
    const char* name;
    std::vector<std::string> ahead;
    // Reads in turn: the source stream unless kit, and the text expected.
    std::vector<std::tuple<std::string, bool, std::string>> reads;
  };
  const CASE cases[] = {
      {"in order", {a, b}, {{a, false, "a1"}, {b, false, "b1"}, {a, false, "a2"}}},
      {"out of order", {a, b}, {{b, false, "b2"}, {a, false, "a1"}, {b, false, "b1"}}},
      {"another factory", {a}, {{a, true, "a2"}, {a, false, "a1"}}},
      {"unreadable", {missing, a}, {{missing, false, "(none)"}, {a, false, "a1"}}},
  };
  for (const CASE& c : cases) {
    dir.write("a.v", "a1");
    dir.write("b.v", "b1");
    size_t bytes_ahead = 0;
    for (const std::string& path : c.ahead) {
      Verific::ReadAhead(&zelt2_open_kit_stream, path.c_str());
      bytes_ahead += path == missing ? 0 : 2;
    }
    EXPECT_EQ(Verific::ReadAheadBytes(), bytes_ahead) << c.name;
    dir.write("a.v", "a2");
    dir.write("b.v", "b2");
    for (const auto& [path, by_kit, expected] : c.reads)
      EXPECT_EQ(read(by_kit ? kit : &zelt2_open_kit_stream, path), expected) << c.name << " " << path;
    Verific::DropReadAhead();
    EXPECT_EQ(Verific::ReadAheadBytes(), 0u) << c.name;
  }
}

TEST(KitStreams, SourceFileChangedAfterOpeningIsReadWhole) {
  struct CHANGE {
    const char* name;
    std::string (*apply)(const std::string& before);
  };
  const CHANGE changes[] = {
      {"unchanged", [](const std::string& b) { return b; }},
      {"one byte more", [](const std::string& b) { return b + "!"; }},
      {"a spill's worth more", [](const std::string& b) { return b + bytes(65); }},
      {"much more", [](const std::string& b) { return b + bytes(30000); }},
      {"half as long", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
      {"emptied", [](const std::string&) { return std::string(); }},
  };
  TEMP_DIR dir;
  for (const size_t size : {size_t(0), size_t(1), size_t(100), size_t(8191), size_t(8192), size_t(8193),
                            size_t(20000), size_t(65536), size_t(70000)}) {
    for (const CHANGE& change : changes) {
      const std::string before = bytes(size);
      const std::string path = dir.write("c.v", before);
      ZELT2_ISTREAM stream(path.c_str());
      const std::string after = change.apply(before);
      // Rewritten in place, as an editor that keeps the file does.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << after;
      const Verific::KitTextPtr text = Verific::ReadKitStream(&stream);
      ASSERT_TRUE(text) << size << " " << change.name;
      EXPECT_EQ(std::string(text->view()), after) << size << " " << change.name;
    }
  }
}

TEST(KitStreams, OutputStreamWritesToTheTargetItOwns) {
  auto* target = new std::ostringstream;
  verific_ostream stream(target);
  EXPECT_TRUE(stream.is_open());
  stream.write("module ").write("m;");
  stream.write(nullptr);
  EXPECT_EQ(target->str(), "module m;");
  char buffer[4];
  EXPECT_FALSE(stream.read(buffer, 4));
  EXPECT_EQ(stream.gcount(), 0);
  EXPECT_FALSE(stream.fail());
  std::string line;
  EXPECT_FALSE(stream.getline(line));
  std::ostringstream out;
  EXPECT_FALSE(stream.copy_to(out));  // nothing to read from
  target->setstate(std::ios::badbit);
  EXPECT_TRUE(stream.bad());
  stream.clear();
  EXPECT_FALSE(stream.bad());

  verific_ostream none(nullptr);
  EXPECT_FALSE(none.is_open());
  EXPECT_TRUE(none.eof() && none.fail() && none.bad());
  none.write("nowhere");
}

}  // namespace
