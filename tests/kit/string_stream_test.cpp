#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "verific/util/VerificStream.h"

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
