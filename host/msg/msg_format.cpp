/*
 * Formats in three passes: it finds every well-formed placeholder and the first letter used for
 * each number, renders the arguments in number order, then copies the format with each placeholder
 * replaced by its rendered argument.
 */
#include "host/msg/msg_format.h"

#include <cstdio>
#include <map>

namespace {

struct PLACEHOLDER {
  size_t begin;
  size_t end;  // one past the closing '!'
  unsigned number;
  char letter;
};

bool is_letter(char c) { return c == 's' || c == 'd' || c == 'c' || c == 'x' || c == 'u'; }

// Parses a placeholder at position i ("%N!L!"); false when it is not one.
bool parse_placeholder(const std::string& f, size_t i, PLACEHOLDER& out) {
  constexpr size_t max_digits = 6;
  size_t j = i + 1;
  unsigned number = 0;
  // Takes at most six digits; a seventh leaves j on a digit, so the '!' check fails and the '%' is
  // kept as text.
  while (j < f.size() && f[j] >= '0' && f[j] <= '9' && j - i <= max_digits) {
    number = number * 10 + unsigned(f[j] - '0');
    ++j;
  }
  // Rejects "%!" and "%0!s!", and requires the '!', the letter and the closing '!' all to lie
  // inside the string.
  if (j == i + 1 || number == 0 || j + 2 >= f.size()) return false;
  if (f[j] != '!' || !is_letter(f[j + 1]) || f[j + 2] != '!') return false;
  out = {i, j + 3, number, f[j + 1]};
  return true;
}

std::string render(char letter, va_list& args) {
  char buffer[32];
  switch (letter) {
    case 's': {
      const char* s = va_arg(args, const char*);
      return s ? std::string(s) : std::string();
    }
    case 'd':
      std::snprintf(buffer, sizeof buffer, "%d", va_arg(args, int));
      return buffer;
    case 'c':
      return std::string(1, char(va_arg(args, int)));
    case 'x':
      std::snprintf(buffer, sizeof buffer, "%x", va_arg(args, unsigned));
      return buffer;
    default:
      std::snprintf(buffer, sizeof buffer, "%u", va_arg(args, unsigned));
      return buffer;
  }
}

}  // namespace

MSG_FORMATTED msg_format_placeholders(const char* format, va_list args) {
  MSG_FORMATTED result;
  if (!format) return result;
  const std::string f(format);

  std::vector<PLACEHOLDER> found;
  std::map<unsigned, char> letters;  // the first letter seen for each number
  for (size_t i = 0; i < f.size(); ++i) {
    PLACEHOLDER p;
    if (f[i] == '%' && parse_placeholder(f, i, p)) {
      found.push_back(p);
      // emplace keeps the first letter seen: in "%1!d! %1!s!", argument 1 is read as an int.
      letters.emplace(p.number, p.letter);
      i = p.end - 1;
    }
  }

  va_list copy;
  va_copy(copy, args);
  // For "%1!s! %3!d!", only argument 1 is read, since number 2 is unused; %3 then renders as
  // nothing.
  for (unsigned n = 1; letters.count(n); ++n) result.args.push_back(render(letters[n], copy));
  va_end(copy);

  size_t at = 0;
  for (const PLACEHOLDER& p : found) {
    result.text.append(f, at, p.begin - at);
    if (p.number <= result.args.size()) result.text += result.args[p.number - 1];
    at = p.end;
  }
  result.text.append(f, at, std::string::npos);
  return result;
}
