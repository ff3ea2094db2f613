/*
 * Renders message formats through an error message and checks both the text and the symbolic name
 * that come out. A placeholder is "%N!c!", with a one-based argument number N and a conversion
 * letter. Anything else containing "%" passes through unchanged, and a name is split off only from
 * the format's own trailing "/NAME".
 */
#include <gtest/gtest.h>

#include "host/msg/msg_base.h"

namespace {

struct RENDERED {
  std::string text;
  std::string name;
};

// Collects the variadic arguments into a message and returns both the rendered text and the name
// split from the format.
RENDERED render(const char* format, ...) {
  va_list args;
  va_start(args, format);
  MSG_E message(nullptr);
  message.vfill_args(format, args);
  va_end(args);
  return {message.get_text(), message.get_name()};
}

TEST(MsgFormat, PlaceholdersRepeatReorderAndKeepStrayPercent) {
  EXPECT_EQ(render("%2!s! then %1!d! and %2!s!", 7, "b").text, "b then 7 and b");
  // Only a complete "%N!letter!" with N of at least 1 and a known letter is replaced; every other
  // "%" sequence is copied literally.
  EXPECT_EQ(render("100% of %1!s! %x %1 %1! %1!q! %0!s!", "it").text, "100% of it %x %1 %1! %1!q! %0!s!");
  EXPECT_EQ(render("trailing %").text, "trailing %");
  EXPECT_EQ(render("%1!s!%1!s!", "ab").text, "abab");
}

TEST(MsgFormat, NumbersAndCharactersShowAsTheirLetterSays) {
  EXPECT_EQ(render("char %1!c! hex 0x%2!x! unsigned %3!u! signed %4!d!", 'A', 255u, 4294967295u, -12).text,
            "char A hex 0xff unsigned 4294967295 signed -12");
  // A char above 127 arrives widened with its sign and shows as the same byte.
  const char high = char(0xE9);
  EXPECT_EQ(render("[%1!c!]", high).text, "[\xE9]");
  EXPECT_EQ(render("%1!u!", unsigned(-1)).text, "4294967295");
  // A null string argument renders as nothing.
  EXPECT_EQ(render("%1!s!", static_cast<const char*>(nullptr)).text, "");
}

TEST(MsgFormat, SymbolicNameFollowsTheLastSlashOfTheFormat) {
  struct CASE {
    const char* format;
    const char* arg;
    const char* text;
    const char* name;
  };
  const CASE cases[] = {
      {"Can't open \"%1!s!\"/EZELT2_CANT_OPEN_FILE", "/tmp/a.v", "Can't open \"/tmp/a.v\"", "EZELT2_CANT_OPEN_FILE"},
      // A slash in the text or in an argument is not the name's.
      {"task/function %1!s!/WZELT2_X_1", "a/b", "task/function a/b", "WZELT2_X_1"},
      {"task/function %1!s!", "a/B", "task/function a/B", ""},
      {"no name %1!s!", "x/Y", "no name x/Y", ""},
  };
  for (const CASE& c : cases) {
    const RENDERED r = render(c.format, c.arg);
    EXPECT_EQ(r.text, c.text) << c.format;
    EXPECT_EQ(r.name, c.name) << c.format;
  }
}

}  // namespace
