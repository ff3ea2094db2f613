#include "verific/verilog/VeriConst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "verific/util/Strings.h"

namespace Verific {

namespace {

size_t words_for(unsigned width) { return (size_t(width) + 63) / 64; }

// Whether a literal's compact text leaves c out.
bool left_out(char c) { return c == '_' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string compact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!left_out(c)) out += c;
  return out;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char unknown_kind(char c) {
  if (c == 'x' || c == 'X') return 'x';
  if (c == 'z' || c == 'Z' || c == '?') return 'z';
  return 0;
}

// Multiplies the vector by 10 and adds digit; false when it overflows width.
bool mul10_add(VeriBits& bits, unsigned digit) {
  auto& v = bits.Values();
  unsigned __int128 carry = digit;
  for (uint64_t& w : v) {
    const unsigned __int128 r = (unsigned __int128)w * 10 + carry;
    w = uint64_t(r);
    carry = r >> 64;
  }
  return carry == 0;
}

unsigned bits_needed(const VeriBits& bits) {
  for (unsigned i = bits.Width(); i > 0; --i)
    if (bits.Bit(i - 1) != 0) return i;
  return 0;
}

struct BASED {
  bool sized = false;
  unsigned size = 0;
  bool is_signed = false;
  char base = 0;
  std::string_view digits;  // in the text split
};

// Splits a compact literal; out's digits point into text.
bool split_based(std::string_view text, BASED& out) {
  const size_t apostrophe = text.find('\'');
  if (apostrophe == std::string_view::npos) return false;
  if (apostrophe > 0) {
    if (apostrophe > 9) return false;
    out.sized = true;
    // The size's leading digits, as the number before the apostrophe reads.
    out.size = 0;
    for (size_t i = 0; i < apostrophe && text[i] >= '0' && text[i] <= '9'; ++i)
      out.size = out.size * 10 + unsigned(text[i] - '0');
  }
  size_t at = apostrophe + 1;
  if (at < text.size() && (text[at] == 's' || text[at] == 'S')) {
    out.is_signed = true;
    ++at;
  }
  if (at >= text.size()) return false;
  out.base = char(text[at] | 0x20);
  out.digits = text.substr(at + 1);
  return !out.digits.empty();
}

// Fills bits (wide enough) from digits of base 2, 8 or 16, least significant
// last; answers the first digit that does not fit, or 0.
char fill_power_of_two(std::string_view digits, unsigned shift, VeriBits& bits) {
  const unsigned limit = 1u << shift;
  unsigned pos = 0;
  for (size_t i = digits.size(); i-- > 0; pos += shift) {
    const char c = digits[i];
    const char unknown = unknown_kind(c);
    const int value = digit_value(c);
    if (!unknown && (value < 0 || unsigned(value) >= limit)) return c;
    for (unsigned b = 0; b < shift && pos + b < bits.Width(); ++b)
      bits.SetBit(pos + b, unknown ? unknown : ((unsigned(value) >> b) & 1) ? '1' : '0');
  }
  return 0;
}

}  // namespace

VeriBits::VeriBits(unsigned width, bool is_signed)
    : m_width(width), m_signed(is_signed), m_value(words_for(width), 0), m_unknown(words_for(width), 0) {}

VeriBits VeriBits::FromUnsigned(uint64_t value, unsigned width, bool is_signed) {
  VeriBits bits(width, is_signed);
  if (!bits.m_value.empty()) bits.m_value[0] = value;
  bits.Mask();
  return bits;
}

void VeriBits::Mask() {
  const unsigned rest = m_width % 64;
  if (rest && !m_value.empty()) {
    const uint64_t mask = (uint64_t(1) << rest) - 1;
    m_value.back() &= mask;
    m_unknown.back() &= mask;
  }
}

char VeriBits::Bit(unsigned i) const {
  if (i >= m_width) return 0;
  const bool v = (m_value[i / 64] >> (i % 64)) & 1;
  if ((m_unknown[i / 64] >> (i % 64)) & 1) return v ? 'z' : 'x';
  return v ? 1 : 0;
}

void VeriBits::SetBit(unsigned i, char bit) {
  if (i >= m_width) return;
  const uint64_t mask = uint64_t(1) << (i % 64);
  const bool v = bit == '1' || bit == 1 || bit == 'z';
  const bool u = bit == 'x' || bit == 'z';
  m_value[i / 64] = v ? (m_value[i / 64] | mask) : (m_value[i / 64] & ~mask);
  m_unknown[i / 64] = u ? (m_unknown[i / 64] | mask) : (m_unknown[i / 64] & ~mask);
}

bool VeriBits::HasUnknown() const {
  for (uint64_t w : m_unknown)
    if (w) return true;
  return false;
}

bool VeriBits::IsZero() const {
  if (HasUnknown()) return false;
  for (uint64_t w : m_value)
    if (w) return false;
  return true;
}

long long VeriBits::ToInteger() const {
  uint64_t low = m_value.empty() ? 0 : m_value[0] & ~m_unknown[0];
  if (m_signed && m_width > 0 && m_width < 64 && ((low >> (m_width - 1)) & 1)) low |= ~uint64_t(0) << m_width;
  return static_cast<long long>(low);
}

VeriBits VeriBits::Resized(unsigned width) const {
  VeriBits out(width, m_signed);
  const char fill = m_signed && m_width ? Bit(m_width - 1) : 0;
  for (unsigned i = 0; i < width; ++i) out.SetBit(i, i < m_width ? Bit(i) : (fill == 1 ? 1 : fill == 'x' || fill == 'z' ? fill : 0));
  return out;
}

std::string VeriBits::BinaryImage() const {
  std::string out = std::to_string(m_width) + (m_signed ? "'sb" : "'b");
  if (m_width == 0) return out + "0";
  for (unsigned i = m_width; i-- > 0;) {
    const char b = Bit(i);
    out += b == 0 ? '0' : b == 1 ? '1' : b;
  }
  return out;
}

VeriConst::VeriConst(linefile_type lf, veri_const_kind kind) : VeriExpression(lf), m_kind(kind) {}

VeriConst::VeriConst(linefile_type lf, VeriBits bits)
    : VeriExpression(lf), m_kind(VERI_CONST_INTEGER), m_bits(std::make_unique<VeriBits>(std::move(bits))) {}

VeriConst::VeriConst(linefile_type lf, double value) : VeriExpression(lf), m_kind(VERI_CONST_REAL), m_real(value) {}

namespace {

// The value of a literal's compact text (no blanks, no underscores) that
// check_number accepted.
VeriBits number_value(const std::string& c) {
  BASED based;
  if (!split_based(c, based)) {
    // Plain decimal: 32-bit signed, wider when the value needs it.
    VeriBits wide(unsigned(c.size() * 4 + 1), true);
    for (char d : c) mul10_add(wide, unsigned(d - '0'));
    const unsigned need = bits_needed(wide) + 1;
    return wide.Resized(need <= 32 ? 32 : need <= 64 ? 64 : need);
  }
  const unsigned shift = based.base == 'b' ? 1 : based.base == 'o' ? 3 : based.base == 'h' ? 4 : 0;
  const size_t raw_width = shift ? based.digits.size() * shift : based.digits.size() * 4;
  VeriBits bits(unsigned(std::max<size_t>(raw_width, 1)), based.is_signed);
  if (shift) {
    fill_power_of_two(based.digits, shift, bits);
  } else if (based.digits.size() == 1 && unknown_kind(based.digits[0])) {
    for (unsigned i = 0; i < bits.Width(); ++i) bits.SetBit(i, unknown_kind(based.digits[0]));
  } else {
    for (char d : based.digits) mul10_add(bits, unsigned(d - '0'));
  }
  // The most significant digit's x or z fills the extension.
  const char top = bits.Bit(bits.Width() - 1);
  const unsigned width = based.sized ? based.size : std::max(32u, bits_needed(bits));
  VeriBits sized = bits.Resized(width);
  if (width > bits.Width() && (top == 'x' || top == 'z'))
    for (unsigned i = bits.Width(); i < width; ++i) sized.SetBit(i, top);
  sized.SetSigned(based.is_signed);
  return sized;
}

// Checks a literal without working out its value: digits that fit the base
// and a width within the limit. Sets sized.
bool check_number(std::string_view c, bool& sized, char* invalid, char* base) {
  BASED based;
  if (!split_based(c, based)) {
    sized = false;
    if (c.empty() || c.size() * 4 > VeriConst::kMaxWidth) return false;
    for (char d : c)
      if (d < '0' || d > '9') return false;
    return true;
  }
  sized = based.sized;
  if (based.sized && (based.size == 0 || based.size > VeriConst::kMaxWidth)) return false;
  const unsigned shift = based.base == 'b' ? 1 : based.base == 'o' ? 3 : based.base == 'h' ? 4 : 0;
  if (!shift && based.base != 'd') return false;
  if (based.digits.size() * (shift ? shift : 4) > VeriConst::kMaxWidth) return false;
  const bool single_unknown = based.base == 'd' && based.digits.size() == 1 && unknown_kind(based.digits[0]);
  for (char d : based.digits) {
    const int value = digit_value(d);
    const bool fits = unknown_kind(d) ? (shift || single_unknown) : value >= 0 && value < (shift ? 1 << shift : 10);
    if (fits) continue;
    if (invalid) *invalid = d;
    if (base) *base = based.base;
    return false;
  }
  return true;
}

}  // namespace

bool VeriConst::CheckNumberText(std::string_view text, char* invalid, char* base) {
  if (invalid) *invalid = 0;
  if (base) *base = 0;
  // Plain decimal digits, most numbers of a source, need no compacting.
  if (!text.empty() && text.size() * 4 <= kMaxWidth &&
      std::all_of(text.begin(), text.end(), [](char d) { return d >= '0' && d <= '9'; }))
    return true;
  bool sized = true;
  // Blanks and underscores are rare: most literals are checked where they stand.
  if (std::none_of(text.begin(), text.end(), left_out)) return check_number(text, sized, invalid, base);
  return check_number(compact(text), sized, invalid, base);
}

VeriConst* VeriConst::FromNumberText(linefile_type lf, std::string_view text, char* invalid, char* base) {
  if (invalid) *invalid = 0;
  if (base) *base = 0;
  std::string c = compact(text);
  bool sized = true;
  if (!check_number(c, sized, invalid, base)) return nullptr;
  auto* result = new VeriConst(lf, VERI_CONST_INTEGER);
  result->m_text = std::move(c);
  result->m_sized = sized;
  return result;
}

bool VeriConst::NumberImage(std::string_view text, std::string* out) {
  *out = compact(text);
  bool sized = true;
  return check_number(*out, sized, nullptr, nullptr);
}

VeriConst* VeriConst::FromUnbasedText(linefile_type lf, const std::string& text) {
  auto* result = new VeriConst(lf, VERI_CONST_INTEGER);
  result->m_text = text;
  result->m_sized = false;
  result->m_unbased = true;
  return result;
}

VeriConst* VeriConst::FromRealText(linefile_type lf, const std::string& text) {
  auto* result = new VeriConst(lf, VERI_CONST_REAL);
  result->m_text = compact(text);
  result->m_real = std::strtod(result->m_text.c_str(), nullptr);
  return result;
}

VeriConst* VeriConst::FromTimeText(linefile_type lf, const std::string& text) {
  VeriConst* result = FromRealText(lf, text);
  result->m_text = text;
  return result;
}

VeriConst* VeriConst::FromStringText(linefile_type lf, const std::string& text) {
  auto* result = new VeriConst(lf, VERI_CONST_STRING);
  result->m_text = text;
  return result;
}

VeriBits VeriConst::Evaluate() const {
  if (m_kind == VERI_CONST_REAL) return VeriBits::FromUnsigned(uint64_t(std::llround(m_real)), 64, true);
  if (m_unbased) {
    VeriBits bits(1, false);
    const char c = m_text.size() > 1 ? m_text[1] : '0';
    bits.SetBit(0, c == '1' ? 1 : unknown_kind(c) ? unknown_kind(c) : 0);
    return bits;
  }
  if (m_kind == VERI_CONST_INTEGER) return number_value(m_text);
  std::string chars;
  for (size_t i = 1; i + 1 < m_text.size(); ++i) {
    char c = m_text[i];
    if (c == '\\' && i + 2 < m_text.size()) {
      const char e = m_text[++i];
      c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    chars += c;
  }
  const unsigned width = unsigned(std::min<size_t>(std::max<size_t>(chars.size(), 1) * 8, kMaxWidth));
  VeriBits bits(width, false);
  for (size_t i = 0; i < chars.size() && (i + 1) * 8 <= kMaxWidth; ++i) {
    const unsigned char ch = static_cast<unsigned char>(chars[chars.size() - 1 - i]);
    for (unsigned b = 0; b < 8; ++b) bits.SetBit(unsigned(i * 8 + b), (ch >> b) & 1);
  }
  return bits;
}

const VeriBits& VeriConst::Bits() const {
  if (!m_bits) m_bits = std::make_unique<VeriBits>(Evaluate());
  return *m_bits;
}

unsigned VeriConst::BitWidth(unsigned) const { return m_kind == VERI_CONST_REAL ? 64 : Bits().Width(); }

char* VeriConst::ValueText() const {
  if (m_kind == VERI_CONST_STRING) return Strings::Duplicate(m_text.c_str());
  if (m_kind == VERI_CONST_REAL) {
    if (!m_text.empty()) return Strings::Duplicate(m_text.c_str());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", m_real);
    return Strings::Duplicate(buffer);
  }
  return Strings::Duplicate(Bits().BinaryImage().c_str());
}

double VeriConst::RealValue() const {
  return m_kind == VERI_CONST_REAL ? m_real : double(Bits().ToInteger());
}

long long VeriConst::IntegerValue() const {
  return m_kind == VERI_CONST_REAL ? static_cast<long long>(std::llround(m_real)) : Bits().ToInteger();
}

void VeriConst::PrintHead(std::string& out) const {
  PrintOpen(out);
  if (!m_text.empty()) {
    out += m_text;
  } else if (m_kind == VERI_CONST_REAL) {
    char* text = ValueText();
    out += text;
    Strings::Release(text);
  } else if (Bits().IsSigned() && Bits().Width() == 32 && !Bits().HasUnknown()) {
    out += std::to_string(Bits().ToInteger());
  } else {
    out += Bits().BinaryImage();
  }
  PrintClose(out);
}

}  // namespace Verific
