/*
 * Heap C strings made with malloc, so that Release's free matches Duplicate, Concat and
 * FromInteger; equality uses the comparers of the ordered table, and lowering changes ASCII
 * letters only.
 */
#include "verific/util/Strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "verific/containers/OrderedTable.h"

namespace Verific {

char* Strings::Duplicate(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  std::memcpy(copy, text, size);
  return copy;
}

char* Strings::Concat(const char* a, const char* b, const char* c, const char* d, const char* e) {
  const char* parts[] = {a, b, c, d, e};
  // Starts at 1 for the closing NUL: for "ab", null and "c" it reaches 1+2+0+1 = 4 bytes.
  size_t size = 1;
  for (const char* p : parts) size += p ? std::strlen(p) : 0;
  char* result = static_cast<char*>(std::malloc(size));
  char* out = result;
  for (const char* p : parts) {
    if (!p) continue;
    const size_t n = std::strlen(p);
    std::memcpy(out, p, n);
    out += n;
  }
  *out = '\0';
  return result;
}

void Strings::Release(char* text) { std::free(text); }

bool Strings::Equal(const char* a, const char* b) { return CStringEqual()(a, b); }

bool Strings::EqualNoCase(const char* a, const char* b) { return CStringCaseEqual()(a, b); }

char* Strings::FromInteger(long long value) {
  // Any long long fits: at most 20 characters with its sign, plus the NUL.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", value);
  return Duplicate(buffer);
}

void Strings::ToLowerInPlace(char* text) {
  // A null text is left as it is.
  for (; text && *text; ++text) *text = LowerCase(*text);
}

std::string Strings::ToLower(std::string text) {
  for (char& c : text) c = LowerCase(c);
  return text;
}

}  // namespace Verific
