// Tool directives written in HDL comments, read alike by the Verilog and VHDL
// readers: a trigger word ("synthesis", "pragma", ...) followed by
// translate_off / translate_on (or synthesis_off / synthesis_on), or the
// trigger "vauldry" followed by message_off / message_on and the message ids
// they apply to. Words are runs of letters, digits and underscores after
// blanks; the ids are the blank-separated items after the directive's word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Verific {

enum class CommentDirectiveKind : unsigned char { NONE, TRANSLATE_OFF, TRANSLATE_ON, MESSAGE_OFF, MESSAGE_ON };

struct CommentDirective {
  CommentDirectiveKind kind = CommentDirectiveKind::NONE;
  std::vector<std::string> items;  // message directives only
};

// The directive of a comment's text (without its delimiters). VHDL matches the
// words whatever their case (ignore_case); Verilog as they are written.
CommentDirective ReadCommentDirective(std::string_view body, bool ignore_case);

}  // namespace Verific
