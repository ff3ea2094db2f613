/*
 * VeriBits keeps a four-state vector in two parallel arrays of 64-bit words, one for values and
 * one for unknown flags. Mask keeps the bits above the width at zero in both arrays. Literal text
 * is first checked by check_number. A VeriConst then stores only its compact text, and
 * number_value works out the bits the first time Bits() is called, caching them in m_bits. Folded
 * values skip the text and hold their VeriBits or double directly. Printing prefers the text as
 * written, then a decimal image, then the binary image.
 */
#include "verific/verilog/VeriConst.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "verific/util/Strings.h"

namespace Verific {

namespace {

// Count of 64-bit words for a width: 0 gives 0, 64 gives 1, 65 gives 2.
size_t words_for(unsigned width) { return (size_t(width) + 63) / 64; }

// What each character of a literal is: its digit value (0 to 15), an
// unknown digit (x, z, ?), a character its compact text leaves out (blanks,
// underscores), or something else. Literals are checked a character at a time
// by the many thousand, so this is one look-up rather than a chain of tests.
constexpr uint8_t kUnknownDigit = 16;
constexpr uint8_t kLeftOut = 17;
constexpr uint8_t kOther = 18;
// Every byte not set below stays kOther, including letters g to w (other than x and z) and all
// bytes above 0x7F.
constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> table{};
  table.fill(kOther);
  for (int c = 0; c < 10; ++c) table['0' + c] = uint8_t(c);
  for (int c = 0; c < 6; ++c) table['a' + c] = table['A' + c] = uint8_t(10 + c);
  for (unsigned char c : {'x', 'X', 'z', 'Z', '?'}) table[c] = kUnknownDigit;
  for (unsigned char c : {'_', ' ', '\t', '\r', '\n'}) table[c] = kLeftOut;
  return table;
}();

uint8_t char_class(char c) { return kCharClass[static_cast<unsigned char>(c)]; }

// Lets compact copy the usual literal, which has no blanks or underscores, whole instead of
// rebuilding it character by character.
bool has_left_out(std::string_view text) {
  for (char c : text)
    if (char_class(c) == kLeftOut) return true;
  return false;
}

std::string compact(std::string_view text) {
  if (!has_left_out(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (char_class(c) != kLeftOut) out += c;
  return out;
}

// Gives 0 to 15 for any hex digit whatever the base, so callers compare the value against their
// own radix; -1 for anything else.
int digit_value(char c) {
  const uint8_t value = char_class(c);
  return value < kUnknownDigit ? value : -1;
}

// Folds x and X to 'x', and z, Z and ? to 'z'; the 0 returned for other characters is the false
// value callers test.
char unknown_kind(char c) {
  if (c == 'x' || c == 'X') return 'x';
  if (c == 'z' || c == 'Z' || c == '?') return 'z';
  return 0;
}

// Multiplies the vector by 10 and adds digit; false when it overflows width.
bool mul10_add(VeriBits& bits, unsigned digit) {
  // Each word times 10 plus the carry fits in 128 bits, and the high half carries into the next
  // word. A carry left after the top word means the product did not fit in the words.
  auto& v = bits.Values();
  unsigned __int128 carry = digit;
  for (uint64_t& w : v) {
    const unsigned __int128 r = (unsigned __int128)w * 10 + carry;
    w = uint64_t(r);
    carry = r >> 64;
  }
  return carry == 0;
}

// Scans from the top bit down and answers the highest non-zero bit's index plus one; x and z bits
// count as non-zero. For example 5 in 32 bits gives 3, and all zeros give 0.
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
  // Literals are a few characters long: a loop beats a call to memchr.
  size_t apostrophe = 0;
  while (apostrophe < text.size() && text[apostrophe] != '\'') ++apostrophe;
  if (apostrophe == text.size()) return false;
  if (apostrophe > 0) {
    // At most nine characters before the apostrophe, so the size read below is at most 999,999,999
    // and fits an unsigned.
    if (apostrophe > 9) return false;
    out.sized = true;
    // The size's leading digits, as the number before the apostrophe reads.
    out.size = 0;
    // Reading stops at the first non-digit before the apostrophe.
    for (size_t i = 0; i < apostrophe && text[i] >= '0' && text[i] <= '9'; ++i)
      out.size = out.size * 10 + unsigned(text[i] - '0');
  }
  size_t at = apostrophe + 1;
  if (at < text.size() && (text[at] == 's' || text[at] == 'S')) {
    out.is_signed = true;
    ++at;
  }
  if (at >= text.size()) return false;
  // OR with 0x20 lowers an ASCII letter, so 'H' and 'h' both give 'h'; whether the letter is a
  // valid base is left to the caller.
  out.base = char(text[at] | 0x20);
  // Example: "8'shFF" gives sized, size 8, signed, base 'h', digits "FF".
  out.digits = text.substr(at + 1);
  // Text that ends at the apostrophe, the 's' or the base letter ("4'b") is refused.
  return !out.digits.empty();
}

// Fills bits (wide enough) from digits of base 2, 8 or 16, least significant
// last; answers the first digit that does not fit, or 0.
char fill_power_of_two(std::string_view digits, unsigned shift, VeriBits& bits) {
  // The radix: 2, 8 or 16 for shifts 1, 3 or 4.
  const unsigned limit = 1u << shift;
  unsigned pos = 0;
  // Walks from the last, least significant digit, and places each digit shift bits higher than the
  // one before. Bits past the vector's width are dropped by the inner loop's bound.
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

// Both word arrays start at zero, so every bit is 0 and known.
VeriBits::VeriBits(unsigned width, bool is_signed)
    : m_width(width), m_signed(is_signed), m_value(words_for(width), 0), m_unknown(words_for(width), 0) {}

VeriBits VeriBits::FromUnsigned(uint64_t value, unsigned width, bool is_signed) {
  VeriBits bits(width, is_signed);
  // Only the first word is written; Mask then clears what lies above a width under 64, so 0x1FF at
  // width 8 keeps 0xFF.
  if (!bits.m_value.empty()) bits.m_value[0] = value;
  bits.Mask();
  return bits;
}

void VeriBits::Mask() {
  // Keeping the bits above the width at zero lets HasUnknown, IsZero and the word-wise comparisons
  // read whole words.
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
  // An unknown bit with value 0 is x and with value 1 is z. Known bits come back as the numbers 0
  // and 1, not as the characters '0' and '1'.
  if ((m_unknown[i / 64] >> (i % 64)) & 1) return v ? 'z' : 'x';
  return v ? 1 : 0;
}

void VeriBits::SetBit(unsigned i, char bit) {
  if (i >= m_width) return;
  const uint64_t mask = uint64_t(1) << (i % 64);
  // Takes both the numbers 0 and 1 and the characters '0' and '1'. Any other character besides 'x'
  // and 'z' writes a known 0. Indexes past the width are ignored.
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
  // Only the low word is read, and unknown bits read as 0.
  uint64_t low = m_value.empty() ? 0 : m_value[0] & ~m_unknown[0];
  // Sign-extends above a width under 64: a 4-bit signed 1010 sets every bit from 4 up and gives
  // -6.
  if (m_signed && m_width > 0 && m_width < 64 && ((low >> (m_width - 1)) & 1)) low |= ~uint64_t(0) << m_width;
  return static_cast<long long>(low);
}

// Word by word: a constant function's loop resizes every value it computes.
VeriBits VeriBits::Resized(unsigned width) const {
  VeriBits out(width, m_signed);
  // Whole words holding the kept bits are copied. The partial top word is then cut to the kept
  // bits with the fill above, and any further words are filled whole; Mask finally clears what
  // lies above the new width.
  const unsigned kept = std::min(width, m_width);
  const size_t kept_words = words_for(kept);
  std::copy_n(m_value.begin(), kept_words, out.m_value.begin());
  std::copy_n(m_unknown.begin(), kept_words, out.m_unknown.begin());
  // Only a signed source extends by its top bit, which may be x or z; an unsigned one fills with
  // 0. For example, 4-bit signed 1010 resized to 8 gives 11111010.
  const char fill = m_signed && m_width ? Bit(m_width - 1) : 0;
  const uint64_t fill_value = fill == 1 || fill == 'z' ? ~uint64_t(0) : 0;
  const uint64_t fill_unknown = fill == 'x' || fill == 'z' ? ~uint64_t(0) : 0;
  // Example: kept 70 copies two words, then keeps the low 6 bits of word 1 and fills bits 6 to 63
  // of it.
  if (const unsigned rest = kept % 64) {
    const uint64_t low = (uint64_t(1) << rest) - 1;
    out.m_value[kept / 64] = (out.m_value[kept / 64] & low) | (fill_value & ~low);
    out.m_unknown[kept / 64] = (out.m_unknown[kept / 64] & low) | (fill_unknown & ~low);
  }
  std::fill(out.m_value.begin() + kept_words, out.m_value.end(), fill_value);
  std::fill(out.m_unknown.begin() + kept_words, out.m_unknown.end(), fill_unknown);
  out.Mask();
  return out;
}

std::string VeriBits::BinaryImage() const {
  // Example: 4-bit signed -3 gives "4'sb1101".
  std::string out = std::to_string(m_width) + (m_signed ? "'sb" : "'b");
  // Zero width prints as "0'b0".
  if (m_width == 0) return out + "0";
  for (unsigned i = m_width; i-- > 0;) {
    const char b = Bit(i);
    // x and z bits print as their letters.
    out += b == 0 ? '0' : b == 1 ? '1' : b;
  }
  return out;
}

// Used by the text factories; m_bits stays null so that Bits() works the value out from m_text on
// first use.
VeriConst::VeriConst(linefile_type lf, veri_const_kind kind) : VeriExpression(lf), m_kind(kind) {}

// The bits are cached at once, so Evaluate is never reached for a folded integer, and m_text stays
// empty.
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
    // One more bit for the sign. "2147483647" needs 31+1 bits and stays 32 bits wide; "2147483648"
    // needs 33 and becomes 64; a value needing 70 bits keeps 70.
    const unsigned need = bits_needed(wide) + 1;
    return wide.Resized(need <= 32 ? 32 : need <= 64 ? 64 : need);
  }
  const unsigned shift = based.base == 'b' ? 1 : based.base == 'o' ? 3 : based.base == 'h' ? 4 : 0;
  // Decimal digits are also given 4 bits each, which always holds their value.
  const size_t raw_width = shift ? based.digits.size() * shift : based.digits.size() * 4;
  // Built unsigned: a literal's digits fill its width with zeros (or its
  // top x or z digit), whatever its signedness.
  VeriBits bits(unsigned(std::max<size_t>(raw_width, 1)), false);
  if (shift) {
    fill_power_of_two(based.digits, shift, bits);
  } else if (based.digits.size() == 1 && unknown_kind(based.digits[0])) {
    for (unsigned i = 0; i < bits.Width(); ++i) bits.SetBit(i, unknown_kind(based.digits[0]));
  } else {
    // Here check_number has let through only 0 to 9, so d - '0' is a digit value.
    for (char d : based.digits) mul10_add(bits, unsigned(d - '0'));
  }
  // The most significant digit's x or z fills the extension.
  const char top = bits.Bit(bits.Width() - 1);
  // Unsized based literals take at least 32 bits: 'hFF is 32 bits wide, and a value needing 40
  // bits gets 40. Unknown bits count toward the width.
  const unsigned width = based.sized ? based.size : std::max(32u, bits_needed(bits));
  VeriBits sized = bits.Resized(width);
  if (width > bits.Width() && (top == 'x' || top == 'z'))
    for (unsigned i = bits.Width(); i < width; ++i) sized.SetBit(i, top);
  // Signedness is applied only after resizing, so no extension above used the sign bit.
  sized.SetSigned(based.is_signed);
  return sized;
}

// Checks a literal without working out its value: digits that fit the base
// and a width within the limit. Sets sized.
bool check_number(std::string_view c, bool& sized, char* invalid, char* base) {
  BASED based;
  if (!split_based(c, based)) {
    sized = false;
    // Each decimal digit is charged 4 bits against kMaxWidth, the width number_value allocates for
    // it.
    if (c.empty() || c.size() * 4 > VeriConst::kMaxWidth) return false;
    for (char d : c)
      if (d < '0' || d > '9') return false;
    return true;
  }
  sized = based.sized;
  // A zero size or one above kMaxWidth is refused, leaving *invalid and *base as the caller
  // cleared them.
  if (based.sized && (based.size == 0 || based.size > VeriConst::kMaxWidth)) return false;
  const unsigned shift = based.base == 'b' ? 1 : based.base == 'o' ? 3 : based.base == 'h' ? 4 : 0;
  // Only the base letters b, o, h and d are accepted.
  if (!shift && based.base != 'd') return false;
  // The digits are charged the same width number_value gives them, which keeps its vector within
  // kMaxWidth.
  if (based.digits.size() * (shift ? shift : 4) > VeriConst::kMaxWidth) return false;
  const bool single_unknown = based.base == 'd' && based.digits.size() == 1 && unknown_kind(based.digits[0]);
  const unsigned radix = shift ? 1u << shift : 10u;
  for (char d : based.digits) {
    const uint8_t value = char_class(d);
    // x, z and ? fit any power-of-two base, but in decimal only as the sole digit. So "4'd1x"
    // fails with *invalid 'x' and *base 'd', and '9' in octal fails with *base 'o'.
    const bool fits = value == kUnknownDigit ? (shift || single_unknown) : value < radix;
    if (fits) continue;
    if (invalid) *invalid = d;
    if (base) *base = based.base;
    return false;
  }
  return true;
}

// One pass tells plain decimal digits (most numbers of a source) and texts
// with blanks or underscores (rare: the rest are checked where they stand).
struct LITERAL_SHAPE {
  bool plain_decimal;  // digits only, a valid literal of a width in range
  bool left_out;       // has characters its compact text leaves out
};

LITERAL_SHAPE literal_shape(std::string_view text) {
  // A single character is settled without the loop; one digit is always within kMaxWidth.
  if (text.size() == 1) return {char_class(text[0]) < 10, char_class(text[0]) == kLeftOut};  // 0 and 1 mostly
  bool decimal = !text.empty(), left_out = false;
  for (char c : text) {
    const uint8_t value = char_class(c);
    decimal = decimal && value < 10;
    left_out = left_out || value == kLeftOut;
  }
  // The same test check_number applies to an unsplit decimal, so a true plain_decimal lets callers
  // skip check_number.
  return {decimal && text.size() * 4 <= VeriConst::kMaxWidth, left_out};
}

}  // namespace

bool VeriConst::CheckNumberText(std::string_view text, char* invalid, char* base) {
  if (invalid) *invalid = 0;
  if (base) *base = 0;
  const LITERAL_SHAPE shape = literal_shape(text);
  if (shape.plain_decimal) return true;
  bool sized = true;
  // Without blanks or underscores the view is checked in place, with no copy.
  if (!shape.left_out) return check_number(text, sized, invalid, base);
  return check_number(compact(text), sized, invalid, base);
}

// Always stores the compact text, which is the form number_value later parses. Answers null when
// check_number refuses the text, with *invalid and *base as it set them.
VeriConst* VeriConst::FromNumberText(linefile_type lf, std::string_view text, char* invalid, char* base) {
  if (invalid) *invalid = 0;
  if (base) *base = 0;
  std::string c = compact(text);
  bool sized = true;
  if (!check_number(c, sized, invalid, base)) return nullptr;
  auto* result = new VeriConst(lf, VERI_CONST_INTEGER);
  result->m_text = std::move(c);
  // False for plain decimals and for based literals without a size.
  result->m_sized = sized;
  return result;
}

// Example: "5'sb10011" gives digits "10011" and signed, since "5" matches the digit count.
// "05'b10011" fails, because "05" differs from "5".
bool VeriConst::PlainBinary(std::string_view text, std::string_view& digits, bool& is_signed) {
  const size_t tick = text.find('\'');
  if (tick == 0 || tick == std::string_view::npos) return false;
  // tick is below the size, so substr from tick + 1 gives a shorter view at the end instead of
  // throwing.
  is_signed = text.substr(tick + 1, 2) == "sb";
  if (!is_signed && text.substr(tick + 1, 1) != "b") return false;
  digits = text.substr(tick + (is_signed ? 3 : 2));
  return !digits.empty() && digits.size() <= kMaxWidth && digits.find_first_not_of("01") == std::string_view::npos &&
         text.substr(0, tick) == std::to_string(digits.size());
}

bool VeriConst::IsNumberToken(std::string_view text) {
  // The first position from at holding a character outside allowed, or the size when there is
  // none.
  auto digits_end = [&](size_t at, std::string_view allowed) { return std::min(text.find_first_not_of(allowed, at), text.size()); };
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  size_t at = digits_end(0, "0123456789_");
  if (at == text.size()) return true;
  if (text[at] != '\'') return false;
  // An optional s or S after the apostrophe marks a signed literal.
  if (++at < text.size() && (text[at] == 's' || text[at] == 'S')) ++at;
  if (at >= text.size() || std::string_view("bBoOdDhH").find(text[at]) == std::string_view::npos) return false;
  const size_t first = ++at;
  at = digits_end(at, "0123456789abcdefABCDEFxXzZ?_");
  // At least one digit or underscore must follow the base letter: "8'hFF" passes, "8'h" and "8
  // 'hFF" do not.
  return at == text.size() && at > first;
}

// Text without blanks or underscores is copied as it is, and plain decimals return true at once.
// Anything else is compacted and checked. *out is written even when the answer is false.
bool VeriConst::NumberImage(std::string_view text, std::string* out) {
  const LITERAL_SHAPE shape = literal_shape(text);
  if (!shape.left_out) {
    out->assign(text);
    if (shape.plain_decimal) return true;
  } else {
    *out = compact(text);
  }
  bool sized = true;
  return check_number(*out, sized, nullptr, nullptr);
}

// The text is kept whole; Evaluate reads its second character as the fill bit, so "'1" gives 1,
// "'x" gives x and anything else 0.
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
  // Underscores are removed first because strtod stops at the first character it cannot read.
  result->m_real = std::strtod(result->m_text.c_str(), nullptr);
  return result;
}

VeriConst* VeriConst::FromTimeText(linefile_type lf, const std::string& text) {
  // The value comes from the compacted text. m_text is then set back to the text as written, so
  // printing shows it unchanged.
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
  // A real gives its rounded value as a 64-bit signed vector.
  if (m_kind == VERI_CONST_REAL) return VeriBits::FromUnsigned(uint64_t(std::llround(m_real)), 64, true);
  if (m_unbased) {
    VeriBits bits(1, false);
    // Unbased literals are one bit wide; SizeIn spreads that bit over the context width.
    const char c = m_text.size() > 1 ? m_text[1] : '0';
    bits.SetBit(0, c == '1' ? 1 : unknown_kind(c) ? unknown_kind(c) : 0);
    return bits;
  }
  if (m_kind == VERI_CONST_INTEGER) return number_value(m_text);
  std::string chars;
  // m_text holds the quotes, so only the characters between the first and last are read. \n and \t
  // are translated, and any other escaped character stands for itself.
  for (size_t i = 1; i + 1 < m_text.size(); ++i) {
    char c = m_text[i];
    // The i + 2 bound leaves a backslash just before the closing quote as a plain backslash.
    if (c == '\\' && i + 2 < m_text.size()) {
      const char e = m_text[++i];
      c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    chars += c;
  }
  // 8 bits per character, 8 for an empty string, capped at kMaxWidth; characters past the cap are
  // left out.
  const unsigned width = unsigned(std::min<size_t>(std::max<size_t>(chars.size(), 1) * 8, kMaxWidth));
  VeriBits bits(width, false);
  for (size_t i = 0; i < chars.size() && (i + 1) * 8 <= kMaxWidth; ++i) {
    // The last character goes in the lowest byte: "AB" puts 'B' in bits 0 to 7 and 'A' in bits 8
    // to 15.
    const unsigned char ch = static_cast<unsigned char>(chars[chars.size() - 1 - i]);
    for (unsigned b = 0; b < 8; ++b) bits.SetBit(unsigned(i * 8 + b), (ch >> b) & 1);
  }
  return bits;
}

const VeriBits& VeriConst::Bits() const {
  // m_bits is mutable so a const call can cache; every later call returns the same object.
  if (!m_bits) m_bits = std::make_unique<VeriBits>(Evaluate());
  return *m_bits;
}

// The context width is ignored; strings are 8 bits per character through Bits().
unsigned VeriConst::BitWidth(unsigned) const { return m_kind == VERI_CONST_REAL ? 64 : Bits().Width(); }

char* VeriConst::ValueText() const {
  // Each call answers a new copy, which the caller releases with Strings::Release.
  if (m_kind == VERI_CONST_STRING) return Strings::Duplicate(m_text.c_str());
  if (m_kind == VERI_CONST_REAL) {
    if (!m_text.empty()) return Strings::Duplicate(m_text.c_str());
    char buffer[64];
    // With no text as written, 17 significant digits are enough to read back the same double.
    std::snprintf(buffer, sizeof buffer, "%.17g", m_real);
    return Strings::Duplicate(buffer);
  }
  return Strings::Duplicate(Bits().BinaryImage().c_str());
}

double VeriConst::RealValue() const {
  // Integral values go through ToInteger, so unknown bits count as 0 and only the low 64 bits
  // matter.
  return m_kind == VERI_CONST_REAL ? m_real : double(Bits().ToInteger());
}

long long VeriConst::IntegerValue() const {
  return m_kind == VERI_CONST_REAL ? static_cast<long long>(std::llround(m_real)) : Bits().ToInteger();
}

void VeriConst::PrintHead(std::string& out) const {
  PrintOpen(out);
  // The text as written wins; a folded 32-bit signed value with no unknown bits prints as a
  // decimal, and any other integral value as its binary image.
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
