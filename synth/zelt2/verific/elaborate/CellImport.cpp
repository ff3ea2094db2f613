#include "verific/elaborate/CellImport.h"

#include <algorithm>
#include <string_view>

#include "verific/containers/Array.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Primitives.h"
#include "verific/elaborate/GhdlOneHotCase.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/SelectOverlap.h"

namespace Verific {

namespace {

// Operand and result helpers. The engine's operands are extended (by their
// own signedness, or by both operands' for arithmetic) to the operation's
// width, as its cells define.
struct OPERANDS {
  MODULE_IMPORT& m;
  const CELL& c;

  NETS A(unsigned width, bool is_signed) { return m.Extend(m.Bits(c.Connection("A")), width, is_signed); }
  NETS B(unsigned width, bool is_signed) { return m.Extend(m.Bits(c.Connection("B")), width, is_signed); }
  NETS Y() { return m.Bits(c.Connection("Y")); }
  unsigned AWidth() const { return unsigned(c.Connection("A").size()); }
  unsigned BWidth() const { return unsigned(c.Connection("B").size()); }
  unsigned YWidth() const { return unsigned(c.Connection("Y").size()); }
  bool ASigned() const { return c.Flag("A_SIGNED"); }
  bool BSigned() const { return c.Flag("B_SIGNED"); }
  bool BothSigned() const { return ASigned() && BSigned(); }
  // The net of a one-bit result, Y[0]; the other bits of Y are 0.
  Net* Result() {
    const NETS y = Y();
    if (y.empty()) return m.NewNet();
    for (size_t k = 1; k < y.size(); ++k) m.Drive({y[k]}, {m.Constant(BIT_0)}, c);
    return y[0];
  }
  // Clock, enable and similar pins, with the cell's polarity applied.
  Net* Pin(const char* port, const char* polarity) {
    const NETS nets = m.Bits(c.Connection(port));
    if (nets.empty()) return m.Constant(BIT_0);
    return !polarity || c.Flag(polarity) ? nets[0] : m.Gate(PRIM_INV, {nets[0]}, c);
  }
};

Instance* binary(MODULE_IMPORT& m, const CELL& c, unsigned kind, const NETS& a, const NETS& b, const NETS& o,
                 bool is_signed) {
  Instance* instance = m.Oper(Oper::Binary(kind, unsigned(a.size()), unsigned(b.size()), unsigned(o.size()), is_signed), c);
  m.ConnectBus(instance, "a", a);
  m.ConnectBus(instance, kind >= OPER_SHIFT_LEFT && kind <= OPER_ROTATE_RIGHT ? "amount" : "b", b);
  if (kind == OPER_ADDER) m.ConnectPin(instance, "cin", m.Constant(BIT_0));
  m.ConnectBus(instance, "o", o);
  return instance;
}

void adder(MODULE_IMPORT& m, const CELL& c, const NETS& a, const NETS& b, Net* carry_in, const NETS& o) {
  Instance* instance = binary(m, c, OPER_ADDER, a, b, o, false);
  m.ConnectPin(instance, "cin", carry_in);
}

Net* less_than(MODULE_IMPORT& m, const CELL& c, const NETS& a, const NETS& b, bool is_signed, Net* out) {
  Instance* instance = m.Oper(Oper::Binary(OPER_LESSTHAN, unsigned(a.size()), unsigned(b.size()), 1, is_signed), c);
  m.ConnectBus(instance, "a", a);
  m.ConnectBus(instance, "b", b);
  m.ConnectPin(instance, "o", out);
  return out;
}

Net* wide_mux(MODULE_IMPORT& m, const CELL& c, const NETS& select, const NETS& data, Net* out) {
  Instance* instance = m.Oper(Oper::WideMux(unsigned(select.size())), c);
  m.ConnectBus(instance, "sel", select);
  m.ConnectBus(instance, "data", data);
  m.ConnectPin(instance, "o", out);
  return out;
}

unsigned index_bits(unsigned count) {
  unsigned bits = 1;
  while ((1u << bits) < count && bits < 31) ++bits;
  return bits;
}

// Cell families.

bool bitwise(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const NETS y = o.Y();
  const unsigned w = unsigned(y.size());
  const NETS a = o.A(w, o.ASigned());
  if (kind == PRIM_INV || kind == PRIM_BUF) {
    for (unsigned j = 0; j < w; ++j) m.Gate(kind, {a[j]}, c, y[j]);
    return true;
  }
  const NETS b = o.B(w, o.BSigned());
  for (unsigned j = 0; j < w; ++j) m.Gate(kind, {a[j], b[j]}, c, y[j]);
  return true;
}

bool add_sub(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const NETS y = o.Y();
  const unsigned w = unsigned(y.size());
  const bool s = o.BothSigned();
  // Operands that make nets (constants, inverters) are made one by one, last
  // first: the nets are numbered as made, and the order in which a call's
  // arguments are worked out is the compiler's choice.
  Net* const carry = m.Constant(kind == 0 ? BIT_0 : BIT_1);
  if (kind == 2) {  // $neg
    const NETS inverted = m.Invert(o.A(w, o.ASigned()), c);
    adder(m, c, NETS(w, m.Constant(BIT_0)), inverted, carry, y);
    return true;
  }
  const NETS b = kind == 0 ? o.B(w, s) : m.Invert(o.B(w, s), c);  // $add, $sub
  adder(m, c, o.A(w, s), b, carry, y);
  return true;
}

bool multiply(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const NETS y = o.Y();
  const unsigned w = unsigned(y.size());
  const bool s = o.BothSigned();
  const NETS b = kind == OPER_POW ? o.B(o.BWidth(), o.BSigned()) : o.B(w, s);  // made first, as in add_sub
  binary(m, c, kind, o.A(w, kind == OPER_POW ? o.ASigned() : s), b, y, s);
  return true;
}

bool divide(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const bool s = o.BothSigned();
  const unsigned w = std::max({o.AWidth(), o.BWidth(), 1u});
  NETS out;
  for (unsigned k = 0; k < w; ++k) out.push_back(m.NewNet());
  const NETS b = o.B(w, s);  // made first, as in add_sub
  binary(m, c, kind, o.A(w, s), b, out, s);
  const NETS y = o.Y();
  m.Drive(y, m.Extend(out, unsigned(y.size()), s), c);
  return true;
}

// Shifts: kind 0 left, 1 logical right, 2 arithmetic right, 3 right by a
// signed amount (left when negative).
bool shift(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const NETS y = o.Y();
  const NETS amount = m.Bits(c.Connection("B"));
  if (kind == 0) {
    binary(m, c, OPER_SHIFT_LEFT, o.A(unsigned(y.size()), o.ASigned()), amount, y, false);
    return true;
  }
  const unsigned w = std::max(o.AWidth(), unsigned(y.size()));
  const NETS a = o.A(w, o.ASigned());
  NETS right;
  for (unsigned k = 0; k < w; ++k) right.push_back(m.NewNet());
  binary(m, c, OPER_SHIFT_RIGHT, a, amount, right, kind == 2 && o.ASigned());
  if (kind != 3 || !o.BSigned() || amount.empty()) {
    m.Drive(y, right, c);
    return true;
  }
  NETS negated, left;
  for (size_t k = 0; k < amount.size(); ++k) negated.push_back(m.NewNet());
  Net* const carry = m.Constant(BIT_1);  // made in the order add_sub makes them
  const NETS inverted = m.Invert(amount, c);
  adder(m, c, NETS(amount.size(), m.Constant(BIT_0)), inverted, carry, negated);
  for (unsigned k = 0; k < w; ++k) left.push_back(m.NewNet());
  binary(m, c, OPER_SHIFT_LEFT, a, negated, left, false);
  for (size_t j = 0; j < y.size(); ++j) m.Prim(PRIM_MUX, {y[j], right[j], left[j], amount.back()}, c);
  return true;
}

// A variable select of a vector: out[j] = A[s + j], s the value of the
// select's bits plus an offset, x outside A.
struct VECTOR_SELECT {
  MODULE_IMPORT& m;
  const CELL& c;
  const NETS& a;
  long long offset = 0;

  Net* At(long long position) const {
    return position >= 0 && position < (long long)a.size() ? a[size_t(position)] : m.Constant(BIT_X);
  }
};

// One wide multiplexer per result bit over the 2^n values of the select.
void select_in_one_stage(const VECTOR_SELECT& v, const NETS& select, const NETS& out) {
  for (size_t j = 0; j < out.size(); ++j) {
    NETS data;
    for (size_t k = 0; k < (size_t(1) << select.size()); ++k) data.push_back(v.At((long long)(k + j) + v.offset));
    if (select.empty()) v.m.Drive({out[j]}, data, v.c);
    else wide_mux(v.m, v.c, select, data, out[j]);
  }
}

// The cost of one stage, and of a window of 2^low + width - 1 positions that
// the select's high bits pick, from which its low bits pick each result bit:
// their multiplexers' data pins, a multiplexer counted as 16 more (about
// what it takes beside its pins, in the kit and in the gate netlist).
constexpr uint64_t kMuxCost = 16;
uint64_t one_stage_cost(unsigned bits, uint64_t width) { return (width << bits) + width * kMuxCost; }
uint64_t window_cost(unsigned bits, unsigned low, uint64_t width) {
  const uint64_t window = (uint64_t(1) << low) + width - 1;
  return (window << (bits - low)) + (width << low) + (window + width) * kMuxCost;
}

constexpr unsigned kMuxSelectLimit = 16;  // the widest select of a wide multiplexer

// The low bits of the cheapest window, or 0 for one stage: a multiplexer
// takes at most 16 select bits, and the bits of a wide result share one
// window where each would otherwise have a multiplexer over every position;
// one stage is kept unless a window at least halves the cost.
unsigned window_low_bits(unsigned bits, uint64_t width) {
  unsigned best = 0;
  for (unsigned low = std::max(1u, bits > kMuxSelectLimit ? bits - kMuxSelectLimit : 1u);
       low < bits && low <= kMuxSelectLimit; ++low)
    if (!best || window_cost(bits, low, width) < window_cost(bits, best, width)) best = low;
  if (!best || bits > kMuxSelectLimit) return best;
  return one_stage_cost(bits, width) >= 2 * window_cost(bits, best, width) ? best : 0;
}

// A[s + j] is window[l + j], where l is the value of the select's low bits
// and window[i] = A[h * 2^low + i] for the value h of its high bits.
void select_through_window(const VECTOR_SELECT& v, const NETS& select, unsigned low, const NETS& out) {
  const NETS low_select(select.begin(), select.begin() + low), high_select(select.begin() + low, select.end());
  NETS window;
  for (size_t i = 0; i < (size_t(1) << low) + out.size() - 1; ++i) {
    NETS data;
    for (size_t h = 0; h < (size_t(1) << high_select.size()); ++h)
      data.push_back(v.At((long long)((h << low) + i) + v.offset));
    window.push_back(wide_mux(v.m, v.c, high_select, data, v.m.NewNet()));
  }
  select_in_one_stage({v.m, v.c, window}, low_select, out);
}

bool select_bits(const VECTOR_SELECT& v, const NETS& select, const NETS& out) {
  if (const unsigned low = window_low_bits(unsigned(select.size()), out.size())) {
    select_through_window(v, select, low, out);
    return true;
  }
  if (select.size() > kMuxSelectLimit) return false;
  select_in_one_stage(v, select, out);
  return true;
}

// Y = A[B +: width], x outside A. The select's low bits that name A's
// positions are enough: a larger value reads x, so any bit will do. A signed
// select below 0 reads x too, except within width - 1 of A's start: a
// result of several bits then takes, where the sign is set, what the low
// bits of such a value pick.
bool shiftx(MODULE_IMPORT& m, const CELL& c, unsigned) {
  OPERANDS o{m, c};
  const NETS a = m.Bits(c.Connection("A")), b = m.Bits(c.Connection("B")), y = o.Y();
  const bool below = o.BSigned() && y.size() > 1 && !b.empty();
  const size_t magnitude = below ? b.size() - 1 : b.size();
  const NETS select(b.begin(), b.begin() + std::min<size_t>(index_bits(unsigned(a.size())), magnitude));
  if (!below) return select_bits({m, c, a}, select, y);
  NETS at_or_above, under;
  for (size_t j = 0; j < y.size(); ++j) {
    at_or_above.push_back(m.NewNet());
    under.push_back(m.NewNet());
  }
  const size_t reach = std::min<size_t>(index_bits(unsigned(y.size() - 1)), magnitude);
  if (!select_bits({m, c, a}, select, at_or_above) ||
      !select_bits({m, c, a, -(1LL << reach)}, NETS(b.begin(), b.begin() + reach), under))
    return false;
  for (size_t j = 0; j < y.size(); ++j) m.Prim(PRIM_MUX, {y[j], at_or_above[j], under[j], b.back()}, c);
  return true;
}

// Y = A[S * width +: width].
bool bmux(MODULE_IMPORT& m, const CELL& c, unsigned) {
  OPERANDS o{m, c};
  const NETS a = m.Bits(c.Connection("A")), s = m.Bits(c.Connection("S")), y = o.Y();
  if (s.empty() || s.size() > 16) return s.empty() ? (m.Drive(y, a, c), true) : false;
  for (size_t j = 0; j < y.size(); ++j) {
    NETS data;
    for (size_t k = 0; k < (size_t(1) << s.size()); ++k) {
      const size_t at = k * y.size() + j;
      data.push_back(at < a.size() ? a[at] : m.Constant(BIT_X));
    }
    wide_mux(m, c, s, data, y[j]);
  }
  return true;
}

// Y = A << (S * width): a decoder of S enables A in one word.
bool demux(MODULE_IMPORT& m, const CELL& c, unsigned) {
  OPERANDS o{m, c};
  const NETS a = m.Bits(c.Connection("A")), s = m.Bits(c.Connection("S")), y = o.Y();
  if (s.empty() || s.size() > 16 || a.empty()) return s.empty() ? (m.Drive(y, a, c), true) : false;
  Instance* decoder = m.Oper(Oper::Decoder(unsigned(s.size()), false), c);
  m.ConnectBus(decoder, "a", s);
  NETS selects;
  for (size_t k = 0; k < (size_t(1) << s.size()); ++k) selects.push_back(m.NewNet());
  m.ConnectBus(decoder, "o", selects);
  for (size_t at = 0; at < y.size(); ++at)
    m.Gate(PRIM_AND, {at / a.size() < selects.size() ? selects[at / a.size()] : m.Constant(BIT_0), a[at % a.size()]}, c,
           y[at]);
  return true;
}

bool mux(MODULE_IMPORT& m, const CELL& c, unsigned) {
  const ENGINE_BITS a = c.Connection("A"), b = c.Connection("B"), y = c.Connection("Y");
  const NETS s = m.Bits(c.Connection("S"));
  if (s.empty()) return true;
  for (size_t j = 0; j < y.size() && j < a.size() && j < b.size(); ++j) {
    const int out = y[j];
    if (m.IsFolded(out)) continue;
    const int ra = m.Resolve(a[j]), rb = m.Resolve(b[j]);
    if (ra == BIT_1 && rb == BIT_0) m.Gate(PRIM_INV, {s[0]}, c, m.BitNet(out));
    else m.Prim(PRIM_MUX, {m.BitNet(out), m.BitNet(ra), m.BitNet(rb), s[0]}, c);
  }
  return true;
}

// One-hot selection. The engine gives a case's first item the highest
// select bit; the nodes take the items in source order (the first at
// position 0, A, when not all x, last). Selects that exclude each other (the
// engine joins only such items, unless the source declared them parallel)
// make a selector per result bit, with "no select bit" choosing A. Selects
// that may overlap (a unique case's items) make a priority selector, so the
// first matching item wins, as in simulation, and A takes what none matches.
// The kit's rewrite of the VHDL engine's one-hot cases makes selects that
// exclude each other by construction.
bool pmux(MODULE_IMPORT& m, const CELL& c, unsigned) {
  const ENGINE_BITS a = c.Connection("A");
  const NETS s = m.Bits(c.Connection("S")), b = m.Bits(c.Connection("B")), y = m.Bits(c.Connection("Y"));
  const size_t width = y.size();
  bool default_used = false;
  for (const int bit : a) default_used |= m.Resolve(bit) != BIT_X;
  const bool built_exclusive = m.FromVhdlEngine() && c.body.attributes.Find(kOneHotCaseAttribute);
  const bool priority = c.body.attributes.Find("parallel_case") && !built_exclusive && !SelectsExclusive(m, c);
  Net* none = !default_used ? nullptr : priority ? m.Constant(BIT_1) : m.Reduce(OPER_REDUCE_NOR, s, c);
  for (size_t j = 0; j < width; ++j) {
    Array<Net*> selects, data;
    for (size_t k = s.size(); k-- > 0;) {
      selects.Insert(s[k]);
      data.Insert(k * width + j < b.size() ? b[k * width + j] : m.Constant(BIT_X));
    }
    if (none) {
      selects.Insert(none);
      data.Insert(j < a.size() ? m.BitNet(a[j]) : m.Constant(BIT_X));
    }
    Netlist* target = m.Target();
    Instance* selector = priority ? target->AddPrioritySelector(selects, data, y[j], c.linefile)
                                  : target->AddSelector(selects, data, y[j], c.linefile);
    m.CopyAttributes(c, selector);
  }
  return true;
}

// Comparisons through less-than: kind 0 <, 1 <=, 2 >, 3 >=.
bool compare(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const unsigned w = std::max({o.AWidth(), o.BWidth(), 1u});
  const bool s = o.BothSigned();
  const NETS a = o.A(w, s), b = o.B(w, s);
  const bool swap = kind == 1 || kind == 2, invert = kind == 1 || kind == 3;
  Net* out = o.Result();
  if (invert) m.Gate(PRIM_INV, {less_than(m, c, swap ? b : a, swap ? a : b, s, m.NewNet())}, c, out);
  else less_than(m, c, swap ? b : a, swap ? a : b, s, out);
  return true;
}

// Equality: xnor per bit and a reduce-and (reduce-nand for inequality).
bool equality(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const unsigned w = std::max({o.AWidth(), o.BWidth(), 1u});
  const bool s = o.BothSigned();
  const NETS a = o.A(w, s), b = o.B(w, s);
  NETS same;
  for (unsigned j = 0; j < w; ++j) same.push_back(m.Gate(PRIM_XNOR, {a[j], b[j]}, c));
  m.Reduce(kind, same, c, o.Result());
  return true;
}

bool reduce(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  const NETS a = m.Bits(c.Connection("A"));
  if (a.empty()) m.Drive({o.Result()}, {m.Constant(kind == OPER_REDUCE_AND ? BIT_1 : BIT_0)}, c);
  else m.Reduce(kind, a, c, o.Result());
  return true;
}

// Logic operators: kind 0 not, 1 and, 2 or.
bool logic(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  NETS a = m.Bits(c.Connection("A"));
  if (kind == 0) {
    m.Reduce(OPER_REDUCE_NOR, a, c, o.Result());
  } else if (kind == 1) {
    Net* left = m.Reduce(OPER_REDUCE_OR, a, c);
    Net* right = m.Reduce(OPER_REDUCE_OR, m.Bits(c.Connection("B")), c);
    m.Gate(PRIM_AND, {left, right}, c, o.Result());
  } else {
    const NETS b = m.Bits(c.Connection("B"));
    a.insert(a.end(), b.begin(), b.end());
    m.Reduce(OPER_REDUCE_OR, a, c, o.Result());
  }
  return true;
}

// Registers. The data input may first go through the enable and synchronous
// reset the cell kind has; asynchronous set and reset use the set/reset
// views.
struct REGISTER {
  MODULE_IMPORT& m;
  const CELL& c;
  OPERANDS o{m, c};
  NETS d = m.Bits(c.Connection("D"));
  NETS q = m.Bits(c.Connection("Q"));

  void Enable() {
    Net* enable = o.Pin("EN", "EN_POLARITY");
    for (size_t j = 0; j < d.size() && j < q.size(); ++j) d[j] = MuxNet(enable, q[j], d[j]);
  }
  void SyncReset() {
    Net* reset = o.Pin("SRST", "SRST_POLARITY");
    const std::string value = c.ParamBits("SRST_VALUE");
    for (size_t j = 0; j < d.size(); ++j) d[j] = MuxNet(reset, d[j], m.Constant(Bit(value, j)));
  }
  Net* MuxNet(Net* select, Net* zero, Net* one) {
    Net* out = m.NewNet();
    m.Prim(PRIM_MUX, {out, zero, one, select}, c);
    return out;
  }
  static int Bit(const std::string& value, size_t j) {
    const char bit = j < value.size() ? value[j] : 'x';
    return bit == '1' ? BIT_1 : bit == '0' ? BIT_0 : BIT_X;
  }
  // Flip-flops (clocked) or latches, with per-bit set and reset nets (null
  // for none).
  void Build(bool latch, Net* clock, const NETS& set, const NETS& reset) {
    for (size_t j = 0; j < q.size() && j < d.size(); ++j) {
      const char* name = m.RegisterName(q[j]);
      if (latch) {
        m.Prim(PRIM_DLATCHRS, {q[j], d[j], clock, Or0(set, j), Or0(reset, j)}, c, name);
      } else if (set.empty() && reset.empty()) {
        m.Prim(PRIM_DFF, {q[j], d[j], clock}, c, name);
      } else {
        m.Prim(PRIM_DFFRS, {q[j], d[j], clock, Or0(set, j), Or0(reset, j)}, c, name);
      }
    }
  }
  Net* Or0(const NETS& nets, size_t j) { return j < nets.size() && nets[j] ? nets[j] : m.Constant(BIT_0); }
  // The asynchronous reset to ARST_VALUE, per bit a set or a reset.
  void AsyncReset(NETS& set, NETS& reset) {
    Net* arst = o.Pin("ARST", "ARST_POLARITY");
    const std::string value = c.ParamBits("ARST_VALUE");
    for (size_t j = 0; j < q.size(); ++j) {
      const int bit = Bit(value, j);
      set.push_back(bit == BIT_1 ? arst : nullptr);
      reset.push_back(bit == BIT_0 ? arst : nullptr);
    }
  }
  // The cell's clear wins over its set; the set is gated with the inverse
  // of the clear, so the two never act together and the bit keeps that
  // priority whichever one the node it becomes favours.
  void SetReset(NETS& set, NETS& reset) {
    const NETS s = m.Bits(c.Connection("SET")), r = m.Bits(c.Connection("CLR"));
    const bool set_high = c.Flag("SET_POLARITY"), reset_high = c.Flag("CLR_POLARITY");
    for (size_t j = 0; j < q.size(); ++j) {
      Net* on = j < s.size() ? (set_high ? s[j] : m.Gate(PRIM_INV, {s[j]}, c)) : nullptr;
      Net* off = j < r.size() ? (reset_high ? r[j] : m.Gate(PRIM_INV, {r[j]}, c)) : nullptr;
      if (on && off) on = m.Gate(PRIM_AND, {on, m.Gate(PRIM_INV, {off}, c)}, c);
      set.push_back(on);
      reset.push_back(off);
    }
  }
  // Asynchronous load of AD: set where AD is 1, reset where it is 0.
  void AsyncLoad(NETS& set, NETS& reset) {
    Net* load = o.Pin("ALOAD", "ALOAD_POLARITY");
    const NETS ad = m.Bits(c.Connection("AD"));
    for (size_t j = 0; j < q.size() && j < ad.size(); ++j) {
      set.push_back(m.Gate(PRIM_AND, {load, ad[j]}, c));
      reset.push_back(m.Gate(PRIM_AND, {load, m.Gate(PRIM_INV, {ad[j]}, c)}, c));
    }
  }
};

enum REGISTER_FEATURE : unsigned {
  R_ENABLE = 1,
  R_ARST = 2,
  R_SRST = 4,
  R_SRST_OVER_EN = 8,  // $sdffe: the reset wins over the enable
  R_SETRESET = 16,
  R_ALOAD = 32,
  R_LATCH = 64,
};

bool register_cell(MODULE_IMPORT& m, const CELL& c, unsigned features) {
  REGISTER r{m, c};
  NETS set, reset;
  if ((features & R_SRST) && (features & R_SRST_OVER_EN)) {
    r.Enable();
    r.SyncReset();
  } else {
    if (features & R_SRST) r.SyncReset();
    if (features & R_ENABLE) r.Enable();
  }
  if (features & R_ARST) r.AsyncReset(set, reset);
  if (features & R_SETRESET) r.SetReset(set, reset);
  if (features & R_ALOAD) r.AsyncLoad(set, reset);
  if (features & R_LATCH) {
    r.Build(true, r.o.Pin("EN", "EN_POLARITY"), set, reset);
    return true;
  }
  r.Build(false, r.o.Pin("CLK", "CLK_POLARITY"), set, reset);
  return true;
}

bool tribuf(MODULE_IMPORT& m, const CELL& c, unsigned) {
  OPERANDS o{m, c};
  const NETS a = m.Bits(c.Connection("A")), y = o.Y();
  Net* enable = o.Pin("EN", nullptr);
  for (size_t j = 0; j < y.size() && j < a.size(); ++j) m.Prim(PRIM_TRI, {y[j], a[j], enable}, c);
  return true;
}

bool concat(MODULE_IMPORT& m, const CELL& c, unsigned kind) {
  OPERANDS o{m, c};
  NETS in = m.Bits(c.Connection("A"));
  if (kind == 1) {  // $slice
    const unsigned offset = c.Param("OFFSET");
    in.erase(in.begin(), in.begin() + long(std::min<size_t>(offset, in.size())));
  } else {
    const NETS b = m.Bits(c.Connection("B"));
    in.insert(in.end(), b.begin(), b.end());
  }
  m.Drive(o.Y(), in, c);
  return true;
}

// Formal properties and timing checks say nothing about the netlist.
bool ignored(MODULE_IMPORT&, const CELL&, unsigned) { return true; }
bool refused(MODULE_IMPORT&, const CELL&, unsigned) { return false; }

using HANDLER = bool (*)(MODULE_IMPORT&, const CELL&, unsigned);

struct CELL_KIND {
  std::string_view type;
  HANDLER handler;
  unsigned kind;
};

constexpr CELL_KIND kCellKinds[] = {
    {"$not", bitwise, PRIM_INV},
    {"$pos", bitwise, PRIM_BUF},
    {"$and", bitwise, PRIM_AND},
    {"$or", bitwise, PRIM_OR},
    {"$xor", bitwise, PRIM_XOR},
    {"$xnor", bitwise, PRIM_XNOR},
    {"$add", add_sub, 0},
    {"$sub", add_sub, 1},
    {"$neg", add_sub, 2},
    {"$mul", multiply, OPER_MULTIPLIER},
    {"$pow", multiply, OPER_POW},
    {"$div", divide, OPER_DIVIDER},
    {"$mod", divide, OPER_REMAINDER},
    {"$modfloor", divide, OPER_MODULO},
    {"$divfloor", refused, 0},
    {"$shl", shift, 0},
    {"$sshl", shift, 0},
    {"$shr", shift, 1},
    {"$sshr", shift, 2},
    {"$shift", shift, 3},
    {"$shiftx", shiftx, 0},
    {"$bmux", bmux, 0},
    {"$demux", demux, 0},
    {"$mux", mux, 0},
    {"$pmux", pmux, 0},
    {"$lt", compare, 0},
    {"$le", compare, 1},
    {"$gt", compare, 2},
    {"$ge", compare, 3},
    {"$eq", equality, OPER_REDUCE_AND},
    {"$eqx", equality, OPER_REDUCE_AND},
    {"$ne", equality, OPER_REDUCE_NAND},
    {"$nex", equality, OPER_REDUCE_NAND},
    {"$reduce_and", reduce, OPER_REDUCE_AND},
    {"$reduce_or", reduce, OPER_REDUCE_OR},
    {"$reduce_bool", reduce, OPER_REDUCE_OR},
    {"$reduce_xor", reduce, OPER_REDUCE_XOR},
    {"$reduce_xnor", reduce, OPER_REDUCE_XNOR},
    {"$logic_not", logic, 0},
    {"$logic_and", logic, 1},
    {"$logic_or", logic, 2},
    {"$dff", register_cell, 0},
    {"$dffe", register_cell, R_ENABLE},
    {"$adff", register_cell, R_ARST},
    {"$adffe", register_cell, R_ARST | R_ENABLE},
    {"$sdff", register_cell, R_SRST},
    {"$sdffe", register_cell, R_SRST | R_ENABLE | R_SRST_OVER_EN},
    {"$sdffce", register_cell, R_SRST | R_ENABLE},
    {"$dffsr", register_cell, R_SETRESET},
    {"$dffsre", register_cell, R_SETRESET | R_ENABLE},
    {"$aldff", register_cell, R_ALOAD},
    {"$aldffe", register_cell, R_ALOAD | R_ENABLE},
    {"$dlatch", register_cell, R_LATCH},
    {"$adlatch", register_cell, R_LATCH | R_ARST},
    {"$dlatchsr", register_cell, R_LATCH | R_SETRESET},
    {"$tribuf", tribuf, 0},
    {"$concat", concat, 0},
    {"$slice", concat, 1},
    {"$assert", ignored, 0},
    {"$assume", ignored, 0},
    {"$live", ignored, 0},
    {"$fair", ignored, 0},
    {"$cover", ignored, 0},
    {"$equiv", ignored, 0},
    {"$specify2", ignored, 0},
    {"$specify3", ignored, 0},
    {"$specrule", ignored, 0},
};

constexpr std::string_view kMemoryCells[] = {"$mem", "$mem_v2", "$memrd", "$memrd_v2", "$memwr",
                                             "$memwr_v2", "$meminit", "$meminit_v2"};

}  // namespace

bool ImportEngineCell(MODULE_IMPORT& module, const CELL& cell, const std::string& type) {
  for (const CELL_KIND& kind : kCellKinds)
    if (kind.type == type) return kind.handler(module, cell, kind.kind);
  return false;
}

bool IsMemoryCell(const std::string& type) {
  return std::find(std::begin(kMemoryCells), std::end(kMemoryCells), type) != std::end(kMemoryCells);
}

}  // namespace Verific
