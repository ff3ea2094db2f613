// Kit strings: heap C strings made and freed by the kit. Every text the kit is
// given to keep is one of these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Verific {

class Strings {
 public:
  // A copy of text, or null for null.
  static char* Duplicate(const char* text);
  // The texts joined; null arguments count as empty. Never null.
  static char* Concat(const char* a, const char* b, const char* c = nullptr, const char* d = nullptr,
                      const char* e = nullptr);
  static void Release(char* text);
  // Equal contents; two nulls are equal, a null and a text are not.
  static bool Equal(const char* a, const char* b);
  static bool EqualNoCase(const char* a, const char* b);
  static char* FromInteger(long long value);
  // ASCII letters only: HDL names ignore case that way.
  static constexpr char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
  // Whether text spells the lower-case word, whatever the case of its letters.
  static constexpr bool SpellsNoCase(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (LowerCase(text[i]) != lower_word[i]) return false;
    return true;
  }
  static void ToLowerInPlace(char* text);
  static std::string ToLower(std::string text);
  // A character of an HDL word: an ASCII letter, a digit or an underscore.
  static constexpr bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
};

}  // namespace Verific
