#include <gtest/gtest.h>

#include "host/msg/msg_base.h"

namespace {

std::string render(const char* format, ...) {
  va_list args;
  va_start(args, format);
  MSG_E message(nullptr);
  message.vfill_args(format, args);
  va_end(args);
  return message.get_text();
}

TEST(MsgFormat, PlaceholdersRepeatReorderAndKeepStrayPercent) {
  EXPECT_EQ(render("%2!s! then %1!d! and %2!s!", 7, "b"), "b then 7 and b");
  EXPECT_EQ(render("100% of %1!s! %x %1 %1! %1!q!", "it"), "100% of it %x %1 %1! %1!q!");
  EXPECT_EQ(render("char %1!c! hex 0x%2!x! unsigned %3!u!", 'A', 255u, 4294967295u),
            "char A hex 0xff unsigned 4294967295");
}

}  // namespace
