/*
 * Reads a comment body as a directive. The first word must be a trigger, and the second word picks
 * the kind from the word table. Only message kinds read further: they need the vauldry trigger,
 * and whatever is left of the body is split into blank-separated ids. Every word is compared as
 * written, or without case when the caller asks.
 */
#include "verific/util/CommentDirective.h"

#include "verific/util/Strings.h"

namespace Verific {

namespace {

// The first word of a comment that makes it a directive.
constexpr std::string_view kTriggers[] = {"synthesis", "synopsys", "pragma", "vauldry", "exemplar", "cadence"};
constexpr std::string_view kMessageTrigger = "vauldry";

struct WORD_KIND {
  std::string_view word;
  CommentDirectiveKind kind;
};

// The words are distinct, so at most one entry matches; synthesis_off and synthesis_on give the
// same kinds as translate_off and translate_on.
constexpr WORD_KIND kWords[] = {
    {"translate_off", CommentDirectiveKind::TRANSLATE_OFF}, {"synthesis_off", CommentDirectiveKind::TRANSLATE_OFF},
    {"translate_on", CommentDirectiveKind::TRANSLATE_ON},   {"synthesis_on", CommentDirectiveKind::TRANSLATE_ON},
    {"message_off", CommentDirectiveKind::MESSAGE_OFF},     {"message_on", CommentDirectiveKind::MESSAGE_ON},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool Same(std::string_view text, std::string_view word, bool ignore_case) {
  return ignore_case ? Strings::SpellsNoCase(text, word) : text == word;
}

// The next word of text after blanks; text keeps what follows it.
std::string_view NextWord(std::string_view& text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  size_t end = at;
  while (end < text.size() && Strings::IsWordChar(text[end])) ++end;
  const std::string_view word = text.substr(at, end - at);
  text.remove_prefix(end);
  return word;
}

bool IsTrigger(std::string_view word, bool ignore_case) {
  for (std::string_view trigger : kTriggers)
    if (Same(word, trigger, ignore_case)) return true;
  return false;
}

// Splits on blanks only, so an id keeps any other character, e.g. " E12, W3" gives "E12," and
// "W3".
std::vector<std::string> Items(std::string_view text) {
  std::vector<std::string> items;
  for (size_t at = 0; at < text.size();) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at > start) items.emplace_back(text.substr(start, at - start));
  }
  return items;
}

}  // namespace

CommentDirective ReadCommentDirective(std::string_view body, bool ignore_case) {
  CommentDirective directive;
  const std::string_view trigger = NextWord(body);
  // A first word that is no trigger leaves kind NONE, and the rest of the body is not read.
  if (!IsTrigger(trigger, ignore_case)) return directive;
  const std::string_view word = NextWord(body);
  for (const WORD_KIND& w : kWords)
    if (Same(word, w.word, ignore_case)) directive.kind = w.kind;
  const bool message = directive.kind == CommentDirectiveKind::MESSAGE_OFF ||
                       directive.kind == CommentDirectiveKind::MESSAGE_ON;
  if (!message) return directive;
  if (!Same(trigger, kMessageTrigger, ignore_case)) {
    directive.kind = CommentDirectiveKind::NONE;  // only our own trigger carries message directives
    return directive;
  }
  // The trigger and the directive word are already cut from body, so "vauldry message_off A B"
  // gives the items A and B.
  directive.items = Items(body);
  return directive;
}

}  // namespace Verific
