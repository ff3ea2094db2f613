// Kit strings: heap C strings made and freed by the kit. Every text the kit is
// given to keep is one of these.
#pragma once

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
  static void ToLowerInPlace(char* text);
};

}  // namespace Verific
