// Constant values of the Verilog reader: literals as parsed and the results
// of folding constant expressions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/verilog/VeriExpression.h"

namespace Verific {

// A four-state bit vector. Bit i is 0 or 1 from m_value, or x (value 0) or z
// (value 1) where m_unknown has it set.
class VeriBits {
 public:
  VeriBits() = default;
  VeriBits(unsigned width, bool is_signed);
  static VeriBits FromUnsigned(uint64_t value, unsigned width, bool is_signed);

  unsigned Width() const { return m_width; }
  bool IsSigned() const { return m_signed; }
  void SetSigned(bool is_signed) { m_signed = is_signed; }
  // 0, 1, 'x' or 'z'.
  char Bit(unsigned i) const;
  void SetBit(unsigned i, char bit);
  bool HasUnknown() const;
  bool IsZero() const;  // every bit 0
  uint64_t Word(size_t i) const { return i < m_value.size() ? m_value[i] : 0; }
  // The low 64 bits, sign-extended when signed and narrower than 64.
  long long ToInteger() const;
  // Resized to width: extended with the sign when signed, else with 0.
  VeriBits Resized(unsigned width) const;
  // "<width>'[s]b<bits>", most significant bit first.
  std::string BinaryImage() const;

  std::vector<uint64_t>& Values() { return m_value; }
  const std::vector<uint64_t>& Values() const { return m_value; }
  std::vector<uint64_t>& Unknowns() { return m_unknown; }
  const std::vector<uint64_t>& Unknowns() const { return m_unknown; }

 private:
  void Mask();
  unsigned m_width = 0;
  bool m_signed = false;
  std::vector<uint64_t> m_value;
  std::vector<uint64_t> m_unknown;
};

enum veri_const_kind : unsigned { VERI_CONST_INTEGER, VERI_CONST_REAL, VERI_CONST_STRING };

class VeriConst : public VeriExpression {
 public:
  // Widths above this are refused, so a literal cannot ask for absurd memory.
  static constexpr unsigned kMaxWidthLog2 = 20;
  static constexpr unsigned kMaxWidth = 1u << kMaxWidthLog2;

  // A literal as written; answers null when the text is not a valid literal.
  // For a digit that does not fit the base, *invalid is that digit and *base
  // the base letter; for a width above kMaxWidth both are 0.
  static VeriConst* FromNumberText(linefile_type lf, std::string_view text, char* invalid = nullptr,
                                   char* base = nullptr);
  // Whether FromNumberText would accept the text, with the same *invalid and
  // *base, without making the constant.
  static bool CheckNumberText(std::string_view text, char* invalid = nullptr, char* base = nullptr);
  // The text the constant of a valid literal prints (*out), without making
  // it; false for an invalid literal.
  static bool NumberImage(std::string_view text, std::string* out);
  // Whether the lexer reads the whole text as one number token: digits, or
  // a size, a base and its digits, without blanks.
  static bool IsNumberToken(std::string_view text);
  // The digits of a sized binary literal with as many 0 and 1 digits as its
  // size ("32'b0101...", "5'sb10011"), as the kit writes typed values, and
  // whether it is signed; false for any other text.
  static bool PlainBinary(std::string_view text, std::string_view& digits, bool& is_signed);
  static VeriConst* FromUnbasedText(linefile_type lf, const std::string& text);
  static VeriConst* FromRealText(linefile_type lf, const std::string& text);
  static VeriConst* FromStringText(linefile_type lf, const std::string& text);  // quotes included
  static VeriConst* FromTimeText(linefile_type lf, const std::string& text);
  // A folded value.
  VeriConst(linefile_type lf, VeriBits bits);
  VeriConst(linefile_type lf, double value);

  veri_expr_kind Kind() const override { return VERI_EXPR_CONST; }
  veri_const_kind ConstKind() const { return m_kind; }
  bool HasSign() const { return Bits().IsSigned(); }
  // The width in bits; a real is 64 bits wide, a string 8 per character.
  unsigned BitWidth(unsigned context_width = 0) const;
  bool IsSized() const { return m_sized; }
  bool IsUnbased() const { return m_unbased; }  // '0 '1 'x 'z: fills its context
  bool IsQuotedText() const { return m_kind == VERI_CONST_STRING; }
  bool IsReal() const { return m_kind == VERI_CONST_REAL; }
  // The value's image as a new kit string (release with Strings::Release):
  // "<width>'[s]b<bits>" for integral values such as 4'b0101, the quoted
  // text for strings, the number for reals.
  char* ValueText() const;
  // The integral value (strings too, 8 bits per character); a literal's is
  // worked out on first use.
  const VeriBits& Bits() const;
  double RealValue() const;
  long long IntegerValue() const override;

 protected:
  void PrintHead(std::string& out) const override;
  bool SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const override;

 private:
  VeriConst(linefile_type lf, veri_const_kind kind);
  VeriBits Evaluate() const;

  veri_const_kind m_kind;
  bool m_sized = true;
  bool m_unbased = false;
  double m_real = 0;
  std::string m_text;  // as written; empty for folded values
  mutable std::unique_ptr<VeriBits> m_bits;
};

}  // namespace Verific
