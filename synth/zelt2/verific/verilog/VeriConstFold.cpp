// Folding of constant expressions: operators, concatenations, casts and the
// few system functions whose value is known at analysis.
#include <algorithm>
#include <cmath>
#include <vector>

#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/VeriTokens.h"

namespace Verific {

namespace {

using Bits = VeriBits;

// Every bit x at the given width and signedness.
Bits all_unknown(unsigned width, bool is_signed) {
  Bits out(width, is_signed);
  for (unsigned i = 0; i < width; ++i) out.SetBit(i, 'x');
  return out;
}

// Takes 0, 1, 'x' or 'z'; a bool argument converts to 0 or 1.
Bits one_bit(char value) {
  Bits out(1, false);
  out.SetBit(0, value);
  return out;
}

// The operand as the operation sees it: an operation is signed only when
// every operand is, and an operand is extended by the operation's
// signedness, not its own.
Bits extended(const Bits& a, unsigned w, bool is_signed) {
  // Resizes by the operation's signedness: a 4-bit signed 1111 in an 8-bit unsigned operation
  // becomes 00001111, not 11111111.
  if (a.IsSigned() == is_signed) return a.Resized(w);
  Bits x = a;
  x.SetSigned(is_signed);
  return x.Resized(w);
}

// Verilog truth value: 1, 0 or 'x'.
char truth(const Bits& b) {
  // Any 1 bit makes the value true at once. Failing that, any x or z makes it 'x'. So 4'b0x10 is
  // 1, 4'b0x00 is 'x' and 4'b0000 is 0.
  bool unknown = false;
  for (unsigned i = 0; i < b.Width(); ++i) {
    const char bit = b.Bit(i);
    if (bit == 1) return 1;
    if (bit) unknown = true;
  }
  return unknown ? 'x' : 0;
}

Bits add(const Bits& a, const Bits& b, unsigned w, bool is_signed, bool subtract) {
  // Any unknown bit in either operand makes every result bit x.
  if (a.HasUnknown() || b.HasUnknown()) return all_unknown(w, is_signed);
  Bits x = extended(a, w, is_signed), y = extended(b, w, is_signed), out(w, is_signed);
  // Subtraction adds y's ones' complement with a carry in of 1, which is adding its two's
  // complement.
  unsigned __int128 carry = subtract ? 1 : 0;
  for (size_t i = 0; i < out.Values().size(); ++i) {
    const uint64_t yi = subtract ? ~y.Values()[i] : y.Values()[i];
    const unsigned __int128 s = (unsigned __int128)x.Values()[i] + yi + carry;
    out.Values()[i] = uint64_t(s);
    carry = s >> 64;
  }
  // Resizing to the same width runs Mask, which clears the carry left above the width: 8-bit 200 +
  // 100 gives 44.
  return out.Resized(w);  // drops the bits above the width
}

Bits multiply(const Bits& a, const Bits& b, unsigned w, bool is_signed) {
  if (a.HasUnknown() || b.HasUnknown()) return all_unknown(w, is_signed);
  Bits x = extended(a, w, is_signed), y = extended(b, w, is_signed), out(w, is_signed);
  auto& o = out.Values();
  const auto& xv = x.Values();
  const auto& yv = y.Values();
  for (size_t i = 0; i < xv.size(); ++i) {
    unsigned __int128 carry = 0;
    // A schoolbook product that forms only the partial products landing in the result's words;
    // Resized then clears the bits above the width.
    for (size_t j = 0; i + j < o.size(); ++j) {
      const unsigned __int128 p = (unsigned __int128)xv[i] * yv[j] + o[i + j] + carry;
      o[i + j] = uint64_t(p);
      carry = p >> 64;
    }
  }
  return out.Resized(w);
}

// Division, modulo and power for operands of up to 64 bits.
bool small_arith(unsigned op, const Bits& a, const Bits& b, unsigned w, bool is_signed, Bits& out) {
  // Widths above 64 are not folded here, and the caller leaves the expression unfolded.
  if (w > 64) return false;
  if (a.HasUnknown() || b.HasUnknown()) {
    out = all_unknown(w, is_signed);
    return true;
  }
  const long long x = extended(a, w, is_signed).ToInteger(), y = extended(b, w, is_signed).ToInteger();
  // The operands cut to w bits as unsigned values: at w = 8, x = -1 gives ux = 255.
  const uint64_t ux = uint64_t(x) & (w == 64 ? ~0ull : ((1ull << w) - 1)), uy = uint64_t(y) & (w == 64 ? ~0ull : ((1ull << w) - 1));
  uint64_t r = 0;
  if (op == VT_SLASH || op == VT_PERCENT) {
    // Division or modulo by zero gives all x.
    if (uy == 0) {
      out = all_unknown(w, is_signed);
      return true;
    }
    if (is_signed) {
      // Dividing by -1 is done as wrapping negation, so the most negative value divided by -1 is
      // never divided in long long; x % -1 is 0.
      if (y == -1) r = op == VT_SLASH ? uint64_t(0) - uint64_t(x) : 0;
      else r = uint64_t(op == VT_SLASH ? x / y : x % y);
    } else {
      r = op == VT_SLASH ? ux / uy : ux % uy;
    }
  } else {  // power
    // The exponent is read from b's own bits, not the extended operand; a negative signed exponent
    // leaves the power unfolded.
    const long long exponent = b.IsSigned() ? b.ToInteger() : (long long)(b.Word(0));
    if (exponent < 0) return false;
    r = 1;
    uint64_t base = is_signed ? uint64_t(x) : ux;
    // Square and multiply in wrapping 64-bit arithmetic, stopping once r is 0. For 3 ** 5: e=5
    // sets r=3 and base 9; e=2 sets base 81; e=1 sets r=243. FromUnsigned then cuts the result to
    // w bits.
    for (long long e = exponent; e > 0 && r; e >>= 1, base *= base)
      if (e & 1) r *= base;
  }
  out = Bits::FromUnsigned(r, w, is_signed);
  return true;
}

char bit_op(unsigned op, char x, char y) {
  const bool xu = x != 0 && x != 1, yu = y != 0 && y != 1;
  switch (op) {
    // A 0 decides AND and a 1 decides OR even against x. XOR and XNOR with any unknown give x. z
    // counts as x throughout.
    case VT_AMP: return (x == 0 || y == 0) ? 0 : (xu || yu) ? 'x' : 1;
    case VT_PIPE: return (x == 1 || y == 1) ? 1 : (xu || yu) ? 'x' : 0;
    case VT_CARET: return (xu || yu) ? 'x' : char(x ^ y);
    default: return (xu || yu) ? 'x' : char(!(x ^ y));  // xnor
  }
}

Bits bitwise(unsigned op, const Bits& a, const Bits& b, unsigned w, bool is_signed) {
  const Bits x = extended(a, w, is_signed), y = extended(b, w, is_signed);
  Bits out(w, is_signed);
  // Works bit by bit, so x and z stay in the bits they reach.
  for (unsigned i = 0; i < w; ++i) out.SetBit(i, bit_op(op, x.Bit(i), y.Bit(i)));
  return out;
}

// -1, 0, 1, or 2 when unknown.
int compare(const Bits& a, const Bits& b, bool is_signed) {
  if (a.HasUnknown() || b.HasUnknown()) return 2;
  const unsigned w = std::max(a.Width(), b.Width());
  const Bits x = extended(a, w, is_signed), y = extended(b, w, is_signed);
  // When signed, differing top bits decide, and the value with the sign bit set is the smaller.
  // Otherwise the words are compared from the top as unsigned numbers, which orders two values of
  // the same sign.
  if (is_signed && w) {
    const char sx = x.Bit(w - 1), sy = y.Bit(w - 1);
    if (sx != sy) return sx ? -1 : 1;
  }
  for (size_t i = x.Values().size(); i-- > 0;) {
    if (x.Values()[i] != y.Values()[i]) return x.Values()[i] < y.Values()[i] ? -1 : 1;
  }
  return 0;
}

bool case_equal(const Bits& a, const Bits& b, bool is_signed) {
  const unsigned w = std::max(a.Width(), b.Width());
  // Compares x and z as states of their own, so 2'bx0 === 2'bx0 holds; no x results.
  const Bits x = extended(a, w, is_signed), y = extended(b, w, is_signed);
  for (unsigned i = 0; i < w; ++i)
    if (x.Bit(i) != y.Bit(i)) return false;
  return true;
}

Bits shift(unsigned op, const Bits& a, const Bits& amount) {
  const unsigned w = a.Width();
  if (amount.HasUnknown()) return all_unknown(w, a.IsSigned());
  // The amount is read from its own bits. Any non-zero word above the first makes the shift larger
  // than any width.
  const uint64_t n = amount.Word(0);
  bool big = false;
  for (size_t i = 1; i < amount.Values().size(); ++i) big |= amount.Values()[i] != 0;
  const bool arithmetic = op == VT_ASHR && a.IsSigned();
  // Only >>> on a signed value fills with its top bit; other right shifts and all left shifts fill
  // with 0.
  const char fill = arithmetic && w ? a.Bit(w - 1) : 0;
  Bits out(w, a.IsSigned());
  for (unsigned i = 0; i < w; ++i) {
    const bool left = op == VT_SHL || op == VT_ASHL;
    // For a left shift with n above i the subtraction wraps, but inside is then false and that
    // index is not read. Example: 8'b00000011 << 2 gives bit 2 from bit 0.
    const uint64_t from = left ? uint64_t(i) - n : uint64_t(i) + n;
    const bool inside = !big && (left ? n <= i : from < w);
    out.SetBit(i, inside ? a.Bit(unsigned(from)) : left ? 0 : fill);
  }
  return out;
}

char reduce(unsigned op, const Bits& a) {
  // A zero-width value reduces to 0.
  if (a.Width() == 0) return 0;
  char r = a.Bit(0);
  unsigned base = op;
  // NAND, NOR and XNOR reduce with AND, OR and XOR, then invert the result at the end; an x result
  // stays x.
  if (op == VT_NAND_OP) base = VT_AMP;
  if (op == VT_NOR_OP) base = VT_PIPE;
  if (op == VT_XNOR_OP || op == VT_XNOR_OP2) base = VT_CARET;
  for (unsigned i = 1; i < a.Width(); ++i) r = bit_op(base, r, a.Bit(i));
  const bool invert = base != op;
  if (!invert) return r;
  return r == 0 ? 1 : r == 1 ? 0 : 'x';
}

VeriConst* from_bits(linefile_type lf, Bits bits) { return new VeriConst(lf, std::move(bits)); }

bool is_real(const VeriConst* c) { return c->IsReal(); }

VeriConst* fold_real_binary(linefile_type lf, unsigned op, double x, double y) {
  switch (op) {
    case VT_PLUS: return new VeriConst(lf, x + y);
    case VT_MINUS: return new VeriConst(lf, x - y);
    case VT_STAR: return new VeriConst(lf, x * y);
    // Real division by zero is not folded.
    case VT_SLASH: return y == 0 ? nullptr : new VeriConst(lf, x / y);
    case VT_POWER: return new VeriConst(lf, std::pow(x, y));
    case VT_LT: return from_bits(lf, one_bit(x < y));
    case VT_LE: return from_bits(lf, one_bit(x <= y));
    case VT_GT: return from_bits(lf, one_bit(x > y));
    case VT_GE: return from_bits(lf, one_bit(x >= y));
    case VT_EQ: return from_bits(lf, one_bit(x == y));
    case VT_NE: return from_bits(lf, one_bit(x != y));
    default: return nullptr;
  }
}

VeriConst* fold_relational(linefile_type lf, unsigned op, const Bits& x, const Bits& y, bool is_signed) {
  // Any unknown operand bit makes the comparison a 1-bit x.
  const int c = compare(x, y, is_signed);
  if (c == 2) return from_bits(lf, one_bit('x'));
  switch (op) {
    case VT_LT: return from_bits(lf, one_bit(c < 0));
    case VT_LE: return from_bits(lf, one_bit(c <= 0));
    case VT_GT: return from_bits(lf, one_bit(c > 0));
    case VT_GE: return from_bits(lf, one_bit(c >= 0));
    case VT_EQ: return from_bits(lf, one_bit(c == 0));
    default: return from_bits(lf, one_bit(c != 0));  // VT_NE
  }
}

}  // namespace

namespace {

// Limit of SizedValue's nesting: deeper operands the context sizes leave
// the expression not constant (the engine works it out).
constexpr unsigned kSizedDepth = 2000;

// Unary +, - and ~ take their width from the context, while !, and the reductions give one bit.
bool sizes_operand(unsigned op) { return op == VT_PLUS || op == VT_MINUS || op == VT_TILDE; }

Bits unary(unsigned op, const Bits& x) {
  if (op == VT_PLUS) return x;
  // Negation is 0 minus x at x's width: 8-bit 1 gives 255.
  if (op == VT_MINUS) return add(Bits(x.Width(), x.IsSigned()), x, x.Width(), x.IsSigned(), true);
  Bits out(x.Width(), x.IsSigned());
  for (unsigned i = 0; i < x.Width(); ++i) {
    const char b = x.Bit(i);
    // ~ turns both x and z into x.
    out.SetBit(i, b == 0 ? 1 : b == 1 ? 0 : 'x');
  }
  return out;
}

}  // namespace

// Answers the constant's bits at a given width and signedness. An exact match is copied as it is.
// Anything else goes to SizeIn, which operators override to work their operands out again at that
// width. Non-constant and real expressions answer false.
bool VeriExpression::SizedValue(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const {
  const VeriConst* self = AsConstantValue();
  if (!self || self->IsReal()) return false;
  if (self->Bits().Width() == width && self->HasSign() == is_signed) {
    out = self->Bits();
    return true;
  }
  // Each nested SizeIn adds one to depth; past kSizedDepth the answer is false and the expression
  // stays unfolded.
  return depth < kSizedDepth && SizeIn(width, is_signed, out, depth + 1);
}

bool VeriExpression::SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned) const {
  // By default the folded value is only extended; this relies on the constant value that
  // SizedValue found.
  out = extended(AsConstantValue()->Bits(), width, is_signed);
  return true;
}

bool VeriConst::SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const {
  if (!IsUnbased()) return VeriExpression::SizeIn(width, is_signed, out, depth);
  // An unbased literal repeats its one bit across the whole context width, so '1 at width 8 is
  // 11111111 rather than 00000001.
  out = VeriBits(width, is_signed);
  const char fill = Bits().Bit(0);
  for (unsigned i = 0; i < width; ++i) out.SetBit(i, fill);
  return true;
}

VeriConst* VeriUnaryOperator::Fold() const {
  const VeriConst* a = m_operand->AsConstantValue();
  // Postfix operators are not folded.
  if (!a || m_postfix) return nullptr;
  const linefile_type lf = Linefile();
  if (is_real(a)) {
    if (m_op == VT_MINUS) return new VeriConst(lf, -a->RealValue());
    if (m_op == VT_PLUS) return new VeriConst(lf, a->RealValue());
    // ! on a real gives 1 when the real is 0; other unary operators on reals are not folded.
    return m_op == VT_BANG ? from_bits(lf, one_bit(a->RealValue() == 0)) : nullptr;
  }
  const Bits& x = a->Bits();
  // Folded at the operand's own width; a wider context works it out again through SizeIn.
  if (sizes_operand(m_op)) return from_bits(lf, unary(m_op, x));
  switch (m_op) {
    case VT_BANG: {
      const char t = truth(x);
      // !x is x when x's truth is unknown.
      return from_bits(lf, one_bit(t == 'x' ? 'x' : t == 1 ? 0 : 1));
    }
    case VT_AMP: case VT_PIPE: case VT_CARET: case VT_NAND_OP: case VT_NOR_OP: case VT_XNOR_OP: case VT_XNOR_OP2:
      return from_bits(lf, one_bit(reduce(m_op, x)));
    default: return nullptr;
  }
}

bool VeriUnaryOperator::SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const {
  if (!sizes_operand(m_op)) return VeriExpression::SizeIn(width, is_signed, out, depth);
  Bits x;
  // The operand is sized to the context first, so -4'd1 in an 8-bit context gives 8'hFF, not
  // 8'h0F.
  if (!m_operand->SizedValue(width, is_signed, x, depth)) return false;
  out = unary(m_op, x);
  return true;
}

namespace {

// Operators whose operands the expression's context sizes: both, or the
// left one only.
bool sizes_both(unsigned op) {
  switch (op) {
    case VT_PLUS: case VT_MINUS: case VT_STAR: case VT_SLASH: case VT_PERCENT:
    case VT_AMP: case VT_PIPE: case VT_CARET: case VT_XNOR_OP: case VT_XNOR_OP2: return true;
    default: return false;
  }
}
bool sizes_left(unsigned op) {
  return op == VT_SHL || op == VT_SHR || op == VT_ASHL || op == VT_ASHR || op == VT_POWER;
}

}  // namespace

VeriConst* VeriBinaryOperator::Fold() const {
  // A long chain (a + b + c ...) is folded from its far end, so that each
  // operation finds its left side folded already.
  std::vector<const VeriBinaryOperator*> unfolded;
  // Walks down the left operands while each is a binary operation not yet folded.
  for (const VeriExpression* e = m_left.get(); e && e->Kind() == VERI_EXPR_BINARY;) {
    const auto* operation = static_cast<const VeriBinaryOperator*>(e);
    if (operation->Folded()) break;
    unfolded.push_back(operation);
    e = operation->Left();
  }
  // The last element is the deepest left operation, so the loop runs from the innermost operation
  // outward.
  for (size_t i = unfolded.size(); i-- > 0;) unfolded[i]->AsConstantValue();
  const VeriConst* a = m_left->AsConstantValue();
  const VeriConst* b = m_right->AsConstantValue();
  if (!a || !b) return nullptr;
  const linefile_type lf = Linefile();
  // Any real operand makes the operation real; an integral operand is read through RealValue.
  if (is_real(a) || is_real(b)) return fold_real_binary(lf, m_op, a->RealValue(), b->RealValue());
  const Bits& x = a->Bits();
  const Bits& y = b->Bits();
  const bool is_signed = x.IsSigned() && y.IsSigned();
  const unsigned w = std::max(x.Width(), y.Width());
  Bits out;
  // Arithmetic and bitwise operators size both operands at the wider width with the joint
  // signedness, so 4'd15 + 8'd1 gives 16, not 0. Shifts and power use the left operand's own width
  // and signedness.
  if (sizes_both(m_op) || sizes_left(m_op))
    return SizeIn(sizes_both(m_op) ? w : x.Width(), sizes_both(m_op) ? is_signed : x.IsSigned(), out, 0)
               ? from_bits(lf, out)
               : nullptr;
  switch (m_op) {
    case VT_LT: case VT_LE: case VT_GT: case VT_GE: case VT_EQ: case VT_NE: case VT_CASE_EQ: case VT_CASE_NE: {
      // Both operands sized to the wider one's width.
      Bits l, r;
      // The result is one bit, but the operands meet at the wider width: 4'sb1111 (-1) against
      // 8'sd0 extends to 8 bits and compares as less.
      if (!m_left->SizedValue(w, is_signed, l) || !m_right->SizedValue(w, is_signed, r)) return nullptr;
      // === and !== compare x and z as states and never give x.
      if (m_op == VT_CASE_EQ || m_op == VT_CASE_NE) return from_bits(lf, one_bit(case_equal(l, r, is_signed) == (m_op == VT_CASE_EQ)));
      return fold_relational(lf, m_op, l, r, is_signed);
    }
    case VT_LOG_AND: case VT_LOG_OR: {
      // Each side's truth is taken at its own width. The bit_op rules make 0 && x equal 0 and 1 ||
      // x equal 1.
      const char l = truth(x), r = truth(y);
      const char v = m_op == VT_LOG_AND ? bit_op(VT_AMP, l, r) : bit_op(VT_PIPE, l, r);
      return from_bits(lf, one_bit(v));
    }
    default: return nullptr;
  }
}

bool VeriBinaryOperator::SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const {
  if (!sizes_both(m_op) && !sizes_left(m_op)) return VeriExpression::SizeIn(width, is_signed, out, depth);
  Bits x, y;
  // The left operand is always sized to the context.
  if (!m_left->SizedValue(width, is_signed, x, depth)) return false;
  if (sizes_both(m_op)) {
    if (!m_right->SizedValue(width, is_signed, y, depth)) return false;
  } else {
    const VeriConst* b = m_right->AsConstantValue();  // the amount or exponent: its own width
    if (!b || is_real(b)) return false;
    y = b->Bits();
  }
  switch (m_op) {
    case VT_PLUS: out = add(x, y, width, is_signed, false); return true;
    case VT_MINUS: out = add(x, y, width, is_signed, true); return true;
    case VT_STAR: out = multiply(x, y, width, is_signed); return true;
    // False above 64 bits, which leaves the expression unfolded.
    case VT_SLASH: case VT_PERCENT: case VT_POWER: return small_arith(m_op, x, y, width, is_signed, out);
    // The result keeps x's width, which here is the context width.
    case VT_SHL: case VT_SHR: case VT_ASHL: case VT_ASHR: out = shift(m_op, x, y); return true;
    default: out = bitwise(m_op, x, y, width, is_signed); return true;
  }
}

VeriConst* VeriQuestionColon::Fold() const {
  const VeriConst* c = m_cond->AsConstantValue();
  const VeriConst* a = m_then->AsConstantValue();
  const VeriConst* b = m_else->AsConstantValue();
  if (!c || !a || !b) return nullptr;
  // A real condition is true when non-zero.
  const char t = is_real(c) ? char(c->RealValue() != 0) : truth(c->Bits());
  if (is_real(a) || is_real(b)) {
    // An unknown condition with a real branch is not folded.
    if (t == 'x') return nullptr;
    return new VeriConst(Linefile(), t ? a->RealValue() : b->RealValue());
  }
  Bits out;
  // The integral result takes the wider branch's width, and is signed only when both branches are.
  return SizeIn(std::max(a->Bits().Width(), b->Bits().Width()), a->HasSign() && b->HasSign(), out, 0)
             ? from_bits(Linefile(), out)
             : nullptr;
}

bool VeriQuestionColon::SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const {
  const VeriConst* c = m_cond->AsConstantValue();
  if (!c) return false;
  const char t = is_real(c) ? char(c->RealValue() != 0) : truth(c->Bits());
  Bits x, y;
  // With a known condition only the chosen branch is sized.
  if (t != 'x') return (t ? m_then : m_else)->SizedValue(width, is_signed, out, depth);
  if (!m_then->SizedValue(width, is_signed, x, depth) || !m_else->SizedValue(width, is_signed, y, depth)) return false;
  out = Bits(width, is_signed);
  // With an unknown condition the branches merge bit by bit: matching bits stay, the rest become
  // x, so 4'b1100 and 4'b1010 give 4'b1xx0.
  for (unsigned i = 0; i < width; ++i) out.SetBit(i, x.Bit(i) == y.Bit(i) ? x.Bit(i) : 'x');
  return true;
}

namespace {

// Concatenated bits of constant items, most significant first; false when an
// item is not an integral constant or the result would be too wide.
bool concat_bits(const VeriExprList& items, unsigned repeat, Bits& out) {
  std::vector<const Bits*> parts;
  size_t width = 0;
  for (const auto& item : items) {
    const VeriConst* c = item ? item->AsConstantValue() : nullptr;
    if (!c || c->IsReal()) return false;
    parts.push_back(&c->Bits());
    width += c->Bits().Width();
  }
  // A zero total width (an empty list or zero-width items) and one above kMaxWidth are refused.
  if (width * repeat > VeriConst::kMaxWidth || width * repeat == 0) return false;
  out = Bits(unsigned(width * repeat), false);
  unsigned at = 0;
  // Fills from bit 0 upward starting with the last item, so {2'b10, 1'b1} is 3'b101; each
  // repetition stacks above the one before.
  for (unsigned r = 0; r < repeat; ++r)
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
      for (unsigned i = 0; i < (*it)->Width(); ++i) out.SetBit(at++, (*it)->Bit(i));
  return true;
}

}  // namespace

VeriConst* VeriConcat::Fold() const {
  Bits out;
  return concat_bits(m_items, 1, out) ? from_bits(Linefile(), out) : nullptr;
}

VeriConst* VeriMultiConcat::Fold() const {
  const VeriConst* count = m_count->AsConstantValue();
  // The count must be integral with no unknown bits.
  if (!count || count->IsReal() || count->Bits().HasUnknown()) return nullptr;
  const long long n = count->IntegerValue();
  // Counts from 1 to kMaxWidth pass here; concat_bits then checks the total width.
  if (n <= 0 || n > (long long)VeriConst::kMaxWidth) return nullptr;
  Bits out;
  return concat_bits(m_items, unsigned(n), out) ? from_bits(Linefile(), out) : nullptr;
}

VeriConst* VeriFunctionCall::Fold() const {
  // Only calls by a plain identifier with exactly one argument are folded.
  if (m_name->Kind() != VERI_EXPR_ID || m_args.size() != 1 || !m_args[0]) return nullptr;
  const std::string& name = static_cast<const VeriIdRef*>(m_name.get())->Name();
  const VeriConst* a = m_args[0]->AsConstantValue();
  if (!a || a->IsReal()) return nullptr;
  Bits x = a->Bits();
  if (name == "$signed" || name == "$unsigned") {
    // $signed and $unsigned change only the signedness; width and bits stay.
    x.SetSigned(name == "$signed");
    return from_bits(Linefile(), x);
  }
  if (name == "$clog2") {
    if (x.HasUnknown()) return nullptr;
    unsigned result = 0;
    // ceil(log2(v)): the index of the highest set bit of v - 1, plus one.
    Bits minus_one = add(x, Bits::FromUnsigned(1, x.Width(), false), x.Width(), false, true);
    // Zero stays 0, skipping the wrapped all-ones value of 0 - 1. Example: $clog2(5) looks at 4 =
    // 100, whose top bit is index 2, so it gives 3. $clog2(4) gives 2 from 011, and $clog2(1)
    // gives 0.
    if (!x.IsZero())
      for (unsigned i = minus_one.Width(); i > 0; --i)
        if (minus_one.Bit(i - 1) == 1) {
          result = i;
          break;
        }
    // The result is a 32-bit signed integer.
    return from_bits(Linefile(), Bits::FromUnsigned(result, 32, true));
  }
  return nullptr;
}

namespace {

// A cast target's type kind with the width and signedness the cast gives.
struct CAST_TYPE {
  unsigned kind;
  unsigned width;
  bool is_signed;
};

// Casts to the integer atom types.
constexpr CAST_TYPE kCastTypes[] = {
    {VK_INT, 32, true}, {VK_INTEGER, 32, true}, {VK_SHORTINT, 16, true}, {VK_LONGINT, 64, true},
    {VK_BYTE, 8, true}, {VK_TIME, 64, false},
};

}  // namespace

// A cast to a size or an integer type gives what a variable of that width
// holds once assigned the operand: the operand is worked out at that width
// where it is narrower.
VeriConst* VeriCast::Fold() const {
  const VeriConst* a = m_operand->AsConstantValue();
  if (!a || a->IsReal()) return nullptr;
  Bits x = a->Bits();
  unsigned width = 0;
  bool is_signed = x.IsSigned();
  if (m_target->Kind() == VERI_EXPR_TYPE) {
    const VeriDataType* type = static_cast<const VeriTypeOperand*>(m_target.get())->DataType();
    // signed'(x) and unsigned'(x) change only the signedness.
    if (type->Type() == VK_SIGNED || type->Type() == VK_UNSIGNED) {
      x.SetSigned(type->Type() == VK_SIGNED);
      return from_bits(Linefile(), x);
    }
    // A type not in the table leaves width at 0, and the cast is not folded.
    for (const CAST_TYPE& t : kCastTypes)
      if (type->Type() == t.kind) width = t.width, is_signed = t.is_signed;
    if (!width) return nullptr;
  } else {
    const VeriConst* size = m_target->AsConstantValue();
    if (!size || size->IsReal() || size->Bits().HasUnknown()) return nullptr;
    const long long n = size->IntegerValue();
    // A size cast needs a count from 1 to kMaxWidth and keeps the operand's signedness.
    if (n <= 0 || n > (long long)VeriConst::kMaxWidth) return nullptr;
    width = unsigned(n);
  }
  // The operand is worked out again at the larger of the target width and its own, so 16'(8'd200 +
  // 8'd100) gives 300 instead of 44. The result is then cut or extended to the target width.
  if (!m_operand->SizedValue(std::max(width, x.Width()), x.IsSigned(), x)) return nullptr;
  Bits out = x.Resized(width);
  // The target's signedness is applied after resizing, so the extension used the operand's
  // signedness.
  out.SetSigned(is_signed);
  return from_bits(Linefile(), out);
}

}  // namespace Verific
