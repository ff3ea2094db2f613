#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "verific/util/VerificStream.h"

using Verific::verific_stream;
using Verific::verific_string_stream;

TEST(KitStringStream, ReadsTheTextInBlocksAndReportsEndOfText) {
  const std::string text = "module m; endmodule\n";
  verific_string_stream stream(&text);
  const Verific::KitTextPtr read = Verific::ReadKitStream(&stream);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->view(), text);
  EXPECT_EQ(read->data()[read->size()], 0);
  EXPECT_TRUE(stream.eof());

  verific_string_stream rest(&text);
  char buffer[7];
  ASSERT_TRUE(rest.read(buffer, 7));
  std::ostringstream out;
  EXPECT_TRUE(rest.copy_to(out));
  EXPECT_EQ(out.str(), text.substr(7));
}

TEST(KitStringStream, AMissingTextIsAFailedStream) {
  verific_string_stream stream(nullptr);
  EXPECT_TRUE(stream.fail());
  EXPECT_FALSE(Verific::ReadKitStream(&stream));
}

// A stream that cannot tell its size is read in blocks and joined.
TEST(KitStringStream, AStreamOfUnknownSizeIsReadWholeAcrossBlocks) {
  struct UNSIZED : verific_string_stream {
    using verific_string_stream::verific_string_stream;
    long long remaining() const override { return -1; }
  };
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + "\n";
  UNSIZED stream(&text);
  const Verific::KitTextPtr read = Verific::ReadKitStream(&stream);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->view(), text);
}

// Big texts live in pages of their own, huge ones where the system has them,
// and give back what the reader is done with: the bytes from the offset on,
// and the NUL after the last, read as written, whatever the size.
TEST(KitStringStream, BigTextsKeepWhatIsNotYetReleased) {
  constexpr size_t kMiB = size_t(1) << 20;
  for (const size_t size : {kMiB, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1, 5 * kMiB + 4095, 6 * kMiB}) {
    std::string text(size, 0);
    for (size_t i = 0; i < size; ++i) text[i] = char('a' + (i * 7 + i / 4096) % 26);
    verific_string_stream stream(&text);
    const Verific::KitTextPtr read = Verific::ReadKitStream(&stream);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->view(), text) << size;
    for (const size_t offset : {size_t(5000), kMiB / 2 + 3, 2 * kMiB + 17, 4 * kMiB + 1, size}) {
      if (offset > size) continue;
      read->Release(offset);
      EXPECT_EQ(read->view().substr(offset), std::string_view(text).substr(offset)) << size << " at " << offset;
      EXPECT_EQ(read->data()[size], 0) << size;
    }
  }
}

namespace {

// What a file reads as: every carriage return not before a line feed ends a
// line.
std::string lines_ended(std::string text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
  return text;
}

const std::string* g_file_text = nullptr;
long long g_told_size = -2;  // -2: the stream tells its true size

verific_stream* open_file_text(const char*) {
  struct TOLD : verific_string_stream {
    using verific_string_stream::verific_string_stream;
    long long remaining() const override {
      return g_told_size == -2 || eof() ? verific_string_stream::remaining() : g_told_size;
    }
  };
  return new TOLD(g_file_text);
}

}  // namespace

// Lone carriage returns end lines anywhere in a big file, also where a
// stream that told too small a size goes on; a carriage return before a line
// feed stays, even when the two come from different reads.
TEST(KitStringStream, LoneCarriageReturnsEndLinesWhereverTheFileIsCut) {
  constexpr size_t kMiB = size_t(1) << 20;
  const struct {
    size_t at;                // where the line ends go
    const char* ends;
    long long told;           // the size the stream tells, -2 for its own
  } cases[] = {
      {kMiB - 1, "\r\n", -2}, {kMiB - 1, "\r\r\n", -2}, {kMiB - 1, "\rx", -2}, {kMiB, "\r\n", -2},
      {2 * kMiB - 1, "\r", -2}, {1000, "\r\n", 1001}, {1000, "\r\r", 1001}, {0, "\r", -2},
  };
  for (const auto& c : cases) {
    std::string text(2 * kMiB + 100, 'a');
    for (size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
    text.replace(c.at, std::char_traits<char>::length(c.ends), c.ends);
    text.resize(std::max(text.size(), c.at + std::char_traits<char>::length(c.ends)));
    g_file_text = &text;
    g_told_size = c.told;
    const Verific::KitTextPtr read = Verific::ReadKitFile(open_file_text, "file.v");
    ASSERT_TRUE(read) << c.at;
    EXPECT_TRUE(read->view() == lines_ended(text)) << "at " << c.at << " told " << c.told;
  }
  g_file_text = nullptr;
}
