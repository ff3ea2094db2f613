#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "verific/util/VerificStream.h"

using Verific::verific_string_stream;

TEST(KitStringStream, ReadsTheTextInBlocksAndReportsEndOfText) {
  const std::string text = "module m; endmodule\n";
  verific_string_stream stream(&text);
  std::string read;
  ASSERT_TRUE(Verific::ReadKitStream(&stream, read));
  EXPECT_EQ(read, text);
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
  std::string read;
  EXPECT_TRUE(stream.fail());
  EXPECT_FALSE(Verific::ReadKitStream(&stream, read));
}
