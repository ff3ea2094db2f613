#include "verific/elaborate/BasedNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Verific {

namespace {

// Doubles end below 2**1024 and above 2**-1075: a number of more bits than
// this is no real, and one this many bits below 1 rounds to zero.
constexpr long kBeyondReals = 1100;
// Bits the quotient of a real keeps beyond a double's 53, so that the bit
// standing for a remainder lies below every rounding position.
constexpr long kQuotientBits = 66;
// The exponent's digits stop counting here: past it every value is out of range.
constexpr long kExponentLimit = 1000000000;

// A natural number of any size, in 32-bit limbs, least significant first.
class BASED_NATURAL {
 public:
  void MultiplyAdd(uint32_t factor, uint32_t add) {
    uint64_t carry = add;
    for (uint32_t& limb : m_limbs) {
      const uint64_t product = uint64_t(limb) * factor + carry;
      limb = uint32_t(product);
      carry = product >> 32;
    }
    if (carry) m_limbs.push_back(uint32_t(carry));
  }
  // Divided by divisor; whether something remained.
  bool Divide(uint32_t divisor) {
    uint64_t rest = 0;
    for (size_t k = m_limbs.size(); k-- > 0;) {
      const uint64_t current = (rest << 32) | m_limbs[k];
      m_limbs[k] = uint32_t(current / divisor);
      rest = current % divisor;
    }
    while (!m_limbs.empty() && m_limbs.back() == 0) m_limbs.pop_back();
    return rest != 0;
  }
  void SetLowestBit() {
    if (m_limbs.empty()) m_limbs.push_back(0);
    m_limbs[0] |= 1;
  }
  long Bits() const {
    return m_limbs.empty() ? 0 : long(m_limbs.size() - 1) * 32 + (32 - __builtin_clz(m_limbs.back()));
  }
  uint64_t Low64() const {
    return (m_limbs.size() > 1 ? uint64_t(m_limbs[1]) << 32 : 0) | (m_limbs.empty() ? 0 : m_limbs[0]);
  }
  // The number times 2**exponent, rounded to the nearest double.
  double Times2ToThe(long exponent) const {
    std::string text = "0x0";
    char digits[9];
    for (size_t k = m_limbs.size(); k-- > 0;) {
      std::snprintf(digits, sizeof digits, "%08x", m_limbs[k]);
      text += digits;
    }
    text += "p" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
  }

 private:
  std::vector<uint32_t> m_limbs;
};

int based_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

bool all_decimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// E[+|-]DIGITS, or nothing.
bool read_exponent(std::string_view text, long& exponent) {
  exponent = 0;
  if (text.empty()) return true;
  if (text[0] != 'e' && text[0] != 'E') return false;
  text.remove_prefix(1);
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (!all_decimal(text)) return false;
  for (const char c : text) exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
  if (negative) exponent = -exponent;
  return true;
}

// number * base**scale, scale < 0: the number widened so that the quotient
// keeps enough bits, divided, and a remainder kept as its lowest bit.
double real_quotient(BASED_NATURAL number, int base, long scale) {
  const double dropped = double(-scale) * std::log2(double(base));
  if (dropped - double(number.Bits()) > double(kBeyondReals)) return 0.0;
  const long shift = std::max(0L, kQuotientBits + long(std::ceil(dropped)) - number.Bits());
  for (long left = shift; left > 0; left -= 16) number.MultiplyAdd(1u << std::min(left, 16L), 0);
  bool remainder = false;
  for (long k = 0; k < -scale; ++k) remainder |= number.Divide(uint32_t(base));
  if (remainder) number.SetLowestBit();
  return number.Times2ToThe(-shift);
}

}  // namespace

bool ReadBasedNumber(std::string_view text, bool& is_real, int64_t& integer, double& real) {
  const size_t open = text.find_first_of("#:");
  if (open == std::string_view::npos || !all_decimal(text.substr(0, open)) || open > 2) return false;
  const int base = std::atoi(std::string(text.substr(0, open)).c_str());
  const size_t close = text.find(text[open], open + 1);
  if (base < 2 || base > 16 || close == std::string_view::npos) return false;
  BASED_NATURAL number;
  long fraction_digits = 0, digits = 0;
  bool point = false;
  for (const char c : text.substr(open + 1, close - open - 1)) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    const int digit = based_digit(c);
    if (digit < 0 || digit >= base) return false;
    number.MultiplyAdd(uint32_t(base), uint32_t(digit));
    ++digits;
    fraction_digits += point;
  }
  long exponent = 0;
  if (!digits || !read_exponent(text.substr(close + 1), exponent)) return false;
  is_real = point;
  const long scale = exponent - fraction_digits;  // the value is number * base**scale
  if (!is_real && scale < 0) return false;
  if (scale < 0) {
    real = real_quotient(number, base, scale);
    return true;
  }
  const long most = is_real ? kBeyondReals : 63;
  for (long k = 0; k < scale && number.Bits() > 0 && number.Bits() <= most; ++k) number.MultiplyAdd(uint32_t(base), 0);
  if (number.Bits() > most) return false;
  if (is_real) real = number.Times2ToThe(0);
  else integer = int64_t(number.Low64());
  return !is_real || std::isfinite(real);
}

}  // namespace Verific
