#include "host/gen/gen_string.h"

namespace {
constexpr const char* kWhiteSpace = " \t\n\v\f\r";
}

std::string gen_ascii_toupper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string gen_remove_leading_and_trailing_white_spaces(const std::string& text) {
  const size_t begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}
