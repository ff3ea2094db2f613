/*
 * Simulates a netlist in two-valued logic. Net values live in a map, and a net never written reads
 * 0; each instance's primitive or operator drives its output pins, and Settle sweeps all instances
 * until nothing changes. Flip-flop and latch states are kept per instance, seeded from the output
 * net's initial value. RAM words are kept per RAM net and decoded from its initial value on first
 * use. ClockEdge settles, samples every flip-flop and enabled write port, commits them together
 * and settles again; multi-bit pins are named "<bus>[k]", with k = 0 the least significant bit.
 */
#include "kit/support/netlist_evaluator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

using namespace Verific;

// Only DFF, DFFRS and DLATCHRS instances get a state here: 1 when the Q net exists and its initial
// value is '1', else 0.
NetlistEvaluator::NetlistEvaluator(Netlist* netlist) : m_netlist(netlist) {
  for (Instance* instance : netlist->Instances()) {
    const unsigned type = instance->View()->Type();
    if (type == PRIM_DFF || type == PRIM_DFFRS || type == PRIM_DLATCHRS) {
      const Net* q = instance->OutputPortNet();
      m_states[instance] = q && q->InitialValueChar() == '1';
    }
  }
}

// A value set here stays until something overwrites it, either another Set or an instance driving
// that net during Settle.
void NetlistEvaluator::Set(const char* net, int value) { m_values[m_netlist->FindNet(net)] = value; }

void NetlistEvaluator::SetBus(const char* bus, unsigned width, unsigned value) {
  // Bit k of value goes to "<bus>[k]"; for example, SetBus("a", 2, 2) sets a[0] = 0 and a[1] = 1.
  for (unsigned k = 0; k < width; ++k) Set((std::string(bus) + "[" + std::to_string(k) + "]").c_str(), (value >> k) & 1);
}

int NetlistEvaluator::Get(const char* net) const { return Value(m_netlist->FindNet(net)); }

unsigned NetlistEvaluator::GetBus(const char* bus, unsigned width) const {
  unsigned value = 0;
  // Reassembles the bits least significant first, so a[0] = 1 and a[1] = 1 give 3.
  for (unsigned k = 0; k < width; ++k) value |= unsigned(Get((std::string(bus) + "[" + std::to_string(k) + "]").c_str())) << k;
  return value;
}

int NetlistEvaluator::Value(const Net* net) const {
  auto found = m_values.find(net);
  return found == m_values.end() ? 0 : found->second;
}

int NetlistEvaluator::Pin(const Instance* instance, const std::string& port) const {
  return Value(instance->NetAtPort(instance->View()->FindPort(port.c_str())));
}

unsigned NetlistEvaluator::PinBus(const Instance* instance, const std::string& bus, unsigned width) const {
  unsigned value = 0;
  for (unsigned k = 0; k < width; ++k) value |= unsigned(Pin(instance, bus + "[" + std::to_string(k) + "]")) << k;
  return value;
}

// Reports true only when the net's value actually changes, which is how Settle detects that the
// logic has settled; a port with no net counts as no change.
bool NetlistEvaluator::Drive(const Instance* instance, const std::string& port, int value) {
  const Net* net = instance->NetAtPort(instance->View()->FindPort(port.c_str()));
  if (!net || Value(net) == value) return false;
  m_values[net] = value;
  return true;
}

// The RAM's words, from its initial value ("<n>'b" and the bits of
// {mem[left], ..., mem[right]}) the first time.
std::vector<uint64_t>& NetlistEvaluator::Words(const Instance* ram_port) {
  // Words are cached by the net on the port named "ram", so every read and write port of one RAM
  // shares one vector. Because count is at least 1, the vector is never empty after the first
  // call, and the load happens once.
  const Net* ram = ram_port->NetAtPort(ram_port->View()->FindPort("ram"));
  std::vector<uint64_t>& words = m_rams[ram];
  if (words.empty()) {
    const TypeRange* range = ram->RamTypeRange();
    // For example, bounds [7:0] give 8 words, and so do bounds [0:7].
    const size_t count = size_t(std::abs(range->LeftBound() - range->RightBound()) + 1);
    words.assign(count, 0);
    const char* init = ram->InitialValue();
    const char* bits = init ? std::strchr(init, 'b') : nullptr;
    const size_t width = ram->Width() / count;
    // The initial bits are used only when their count is exactly count * width; otherwise every
    // word stays 0.
    if (bits && std::strlen(bits + 1) == count * width) {
      const bool up = range->LeftBound() <= range->RightBound();
      for (size_t k = 0; k < count; ++k) {
        uint64_t word = 0;
        // Within a group the first character is the word's most significant bit.
        for (size_t b = 0; b < width; ++b) word = (word << 1) | uint64_t(bits[1 + k * width + b] == '1');
        // With descending bounds the first group goes to the last slot, so a word's slot is always
        // its address minus the lower bound.
        words[up ? k : count - 1 - k] = word;
      }
    }
  }
  return words;
}

bool NetlistEvaluator::Evaluate(Instance* instance) {
  const Netlist* view = instance->View();
  const unsigned type = view->Type();
  std::vector<int> inputs;
  // Port 0 is skipped; the simple gate cases below treat all the remaining ports as inputs.
  for (unsigned i = 1; i < view->PortCount(); ++i) inputs.push_back(Value(instance->NetAtPort(view->PortAtIndex(i))));
  // For gates with no inputs, all is 1 and any is 0.
  const int all = std::all_of(inputs.begin(), inputs.end(), [](int v) { return v; });
  const int any = std::any_of(inputs.begin(), inputs.end(), [](int v) { return v; });
  const int odd = int(std::count(inputs.begin(), inputs.end(), 1) % 2);
  switch (type) {
    case PRIM_PWR: return Drive(instance, "o", 1);
    case PRIM_GND: return Drive(instance, "o", 0);
    case PRIM_BUF: return Drive(instance, "o", Pin(instance, "i"));
    case PRIM_INV: return Drive(instance, "o", !Pin(instance, "i"));
    case PRIM_AND: return Drive(instance, "o", all);
    case PRIM_NAND: return Drive(instance, "o", !all);
    case PRIM_OR: return Drive(instance, "o", any);
    case PRIM_NOR: return Drive(instance, "o", !any);
    case PRIM_XOR: return Drive(instance, "o", odd);
    case PRIM_XNOR: return Drive(instance, "o", !odd);
    case PRIM_MUX: return Drive(instance, "o", Pin(instance, Pin(instance, "c") ? "i1" : "i0"));
    // With only two values, X and Z read as 0.
    case PRIM_X:
    case PRIM_Z: return Drive(instance, "o", 0);
    case PRIM_TRI:
    // While c is off the output is not driven, so the net keeps whatever value it last had.
    case PRIM_BUFIF1: return Pin(instance, "c") ? Drive(instance, "o", Pin(instance, "i")) : false;
    // A DFF only presents its stored state here; the state changes in ClockEdge.
    case PRIM_DFF: return Drive(instance, "q", m_states[instance]);
    case PRIM_DFFRS: {
      int& state = m_states[instance];
      // Reset is tested first, so r wins over s; both act during settling, not on a clock edge.
      if (Pin(instance, "r")) state = 0;
      else if (Pin(instance, "s")) state = 1;
      return Drive(instance, "q", state);
    }
    case PRIM_DLATCHRS: {
      int& state = m_states[instance];
      if (Pin(instance, "r")) state = 0;
      else if (Pin(instance, "s")) state = 1;
      else if (Pin(instance, "c")) state = Pin(instance, "d");
      return Drive(instance, "q", state);
    }
    case OPER_REDUCE_OR: return Drive(instance, "o", PinBus(instance, "a", view->FindPortBus("a")->Width()) != 0);
    case OPER_SELECTOR: {
      const unsigned count = view->FindPortBus("sel")->Width();
      // The result is the OR of sel[k] & data[k]; for example, sel = 0b10 and data = 0b01 give 0.
      return Drive(instance, "o", (PinBus(instance, "sel", count) & PinBus(instance, "data", count)) != 0);
    }
    case OPER_PRIO_SELECTOR: {
      // The lowest position whose select is on gives its data; none gives 0.
      const unsigned count = view->FindPortBus("sel")->Width();
      for (unsigned k = 0; k < count; ++k)
        if (Pin(instance, "sel[" + std::to_string(k) + "]"))
          return Drive(instance, "o", Pin(instance, "data[" + std::to_string(k) + "]"));
      return Drive(instance, "o", 0);
    }
    case OPER_DECODER: {
      const unsigned address = PinBus(instance, "a", view->FindPortBus("a")->Width());
      bool changed = false;
      for (unsigned k = 0; k < view->FindPortBus("o")->Width(); ++k)
        changed |= Drive(instance, "o[" + std::to_string(k) + "]", k == address);
      return changed;
    }
    case OPER_READ_PORT: {
      const TypeRange* range = view->PortTypeRange();
      const int low = std::min(range->LeftBound(), range->RightBound());
      const int high = std::max(range->LeftBound(), range->RightBound());
      const int address = int(PinBus(instance, "read_address", view->AddressWidth()));
      // An address outside the port's range reads 0. For range [8:15], address 10 reads words[2],
      // matching how Words stores them.
      const uint64_t word = address >= low && address <= high ? Words(instance)[size_t(address - low)] : 0;
      bool changed = false;
      for (unsigned k = 0; k < view->ReadDataWidth(); ++k)
        changed |= Drive(instance, "read_data[" + std::to_string(k) + "]", (word >> k) & 1);
      return changed;
    }
    // Every other type, mainly multi-bit arithmetic, is handled by EvaluateOperator.
    default: return EvaluateOperator(instance);
  }
}

uint64_t NetlistEvaluator::Operand(const Instance* instance, const std::string& bus) const {
  const PortBus* ports = instance->View()->FindPortBus(bus.c_str());
  uint64_t value = 0;
  // A bus the view lacks reads 0, and bits past 64 are ignored.
  for (unsigned k = 0; ports && k < ports->Width() && k < 64; ++k)
    value |= uint64_t(Pin(instance, bus + "[" + std::to_string(k) + "]")) << k;
  return value;
}

bool NetlistEvaluator::DriveBus(const Instance* instance, const std::string& bus, uint64_t value) {
  const PortBus* ports = instance->View()->FindPortBus(bus.c_str());
  bool changed = false;
  for (unsigned k = 0; ports && k < ports->Width(); ++k)
    changed |= Drive(instance, bus + "[" + std::to_string(k) + "]", k < 64 ? int((value >> k) & 1) : 0);
  return changed;
}

namespace {

unsigned bus_width(const Netlist* view, const char* bus) {
  const PortBus* ports = view->FindPortBus(bus);
  // 0 for a bus the view lacks, which as_signed treats as not sign-extended.
  return ports ? ports->Width() : 0;
}

int64_t as_signed(uint64_t value, unsigned width) {
  if (width == 0 || width >= 64) return int64_t(value);
  // Sign-extends a width-bit value. For example, width 4 and value 0b1100 (12) have bit 3 set,
  // giving -4.
  return (value >> (width - 1)) & 1 ? int64_t(value | (~uint64_t(0) << width)) : int64_t(value);
}

}  // namespace

bool NetlistEvaluator::EvaluateOperator(const Instance* instance) {
  const Netlist* view = instance->View();
  const bool is_signed = view->IsSignedOperation();
  const unsigned wa = bus_width(view, "a"), wb = bus_width(view, "b");
  const uint64_t a = Operand(instance, "a"), b = Operand(instance, "b");
  // Both the unsigned and the signed readings are computed up front; each case below picks one
  // through is_signed.
  const int64_t sa = as_signed(a, wa), sb = as_signed(b, wb);
  switch (view->Type()) {
    case OPER_ADDER: {
      const unsigned w = bus_width(view, "o");
      const uint64_t sum = a + b + uint64_t(Pin(instance, "cin"));
      // The carry is bit w of the full sum. For w = 2, a = 3, b = 1 and cin = 0, the sum is 4, so
      // o becomes 00 and cout becomes 1; when w is 64 or more, the carry is 0.
      const bool carry = w < 64 && ((sum >> w) & 1);
      const bool sum_changed = DriveBus(instance, "o", sum);
      // The bus result is computed before the ||, so the sum is driven even when cout changes.
      return Drive(instance, "cout", carry) || sum_changed;
    }
    case OPER_MULTIPLIER: return DriveBus(instance, "o", a * b);
    case OPER_DIVIDER:
      // Dividing by zero drives 0 rather than performing the division.
      if (!b) return DriveBus(instance, "o", 0);
      return DriveBus(instance, "o", is_signed ? uint64_t(sa / sb) : a / b);
    case OPER_REMAINDER:
      if (!b) return DriveBus(instance, "o", 0);
      // C++ % gives the remainder the sign of the dividend.
      return DriveBus(instance, "o", is_signed ? uint64_t(sa % sb) : a % b);
    case OPER_MODULO: {
      if (!b) return DriveBus(instance, "o", 0);
      if (!is_signed) return DriveBus(instance, "o", a % b);
      int64_t r = sa % sb;
      // Modulo takes the divisor's sign. For example, -7 mod 3: r = -1, then adding 3 gives 2.
      if (r != 0 && ((r < 0) != (sb < 0))) r += sb;
      return DriveBus(instance, "o", uint64_t(r));
    }
    case OPER_SHIFT_LEFT: {
      const uint64_t amount = Operand(instance, "amount");
      // Shift amounts of 64 or more are mapped to 0, because shifting a 64-bit value that far is
      // undefined in C++.
      return DriveBus(instance, "o", amount >= 64 ? 0 : a << amount);
    }
    case OPER_SHIFT_RIGHT: {
      const uint64_t amount = Operand(instance, "amount");
      // A large signed shift gives all sign bits: -1 for a negative a, 0 otherwise.
      if (is_signed) return DriveBus(instance, "o", uint64_t(amount >= 64 ? (sa < 0 ? -1 : 0) : sa >> amount));
      return DriveBus(instance, "o", amount >= 64 ? 0 : a >> amount);
    }
    case OPER_LESSTHAN: return Drive(instance, "o", is_signed ? sa < sb : a < b);
    // True when all wa low bits are set, for example a == 7 for wa = 3; the wa < 64 guard avoids
    // shifting by 64.
    case OPER_REDUCE_AND: return Drive(instance, "o", wa < 64 ? a == (uint64_t(1) << wa) - 1 : a == ~uint64_t(0));
    case OPER_REDUCE_NAND: return Drive(instance, "o", !(wa < 64 ? a == (uint64_t(1) << wa) - 1 : a == ~uint64_t(0)));
    case OPER_REDUCE_NOR: return Drive(instance, "o", a == 0);
    case OPER_REDUCE_XOR: return Drive(instance, "o", __builtin_popcountll(a) & 1);
    case OPER_REDUCE_XNOR: return Drive(instance, "o", !(__builtin_popcountll(a) & 1));
    case OPER_WIDE_MUX: {
      const uint64_t select = Operand(instance, "sel");
      // The select value picks the pin "data[select]" directly.
      return Drive(instance, "o", Pin(instance, "data[" + std::to_string(select) + "]"));
    }
    case OPER_POW: {
      uint64_t result = 1;
      // a is multiplied in b times, at most 64; b = 0 gives 1, and DriveBus truncates the product
      // to the output width.
      for (uint64_t k = 0; k < b && k < 64; ++k) result *= a;
      return DriveBus(instance, "o", result);
    }
    // Unhandled types drive nothing and report no change.
    default: return false;
  }
}

void NetlistEvaluator::Settle() {
  // Instances are evaluated in netlist order, so a chain may need several sweeps. A loop that
  // never stops changing ends silently after 10000 sweeps.
  for (int pass = 0; pass < 10000; ++pass) {
    bool changed = false;
    for (Instance* instance : m_netlist->Instances()) changed |= Evaluate(instance);
    if (!changed) return;
  }
}

void NetlistEvaluator::ClockEdge() {
  // Settling first makes d, the enables, the addresses and the data reflect the current inputs.
  Settle();
  std::unordered_map<const Instance*, int> next;
  struct WRITE {
    std::vector<uint64_t>* words;
    int index;
    uint64_t value;
    uint64_t mask;
  };
  std::vector<WRITE> writes;
  for (Instance* instance : m_netlist->Instances()) {
    const Netlist* view = instance->View();
    // Samples go into next rather than m_states, so no flip-flop sees another's new state during
    // this edge.
    if (view->Type() == PRIM_DFF) next[instance] = Pin(instance, "d");
    // A DFFRS whose s or r is on ignores the clock.
    if (view->Type() == PRIM_DFFRS && !Pin(instance, "s") && !Pin(instance, "r")) next[instance] = Pin(instance, "d");
    if (view->Type() != OPER_CLOCKED_WRITE_PORT || !Pin(instance, "write_enable")) continue;
    const TypeRange* range = view->PortTypeRange();
    const int low = std::min(range->LeftBound(), range->RightBound());
    const int high = std::max(range->LeftBound(), range->RightBound());
    // Address bits beyond the word dimension's pick a lane of the word.
    const unsigned lane_bits = view->AddressWidth() - range->IndexWidth();
    const unsigned address = PinBus(instance, "write_address", view->AddressWidth());
    const int word = int(address >> lane_bits);
    const unsigned shift = (address & ((1u << lane_bits) - 1)) * view->DataWidth();
    const uint64_t mask = (view->DataWidth() >= 64 ? ~uint64_t(0) : (uint64_t(1) << view->DataWidth()) - 1) << shift;
    // Writes to words outside the range are dropped.
    if (word >= low && word <= high)
      writes.push_back({&Words(instance), word - low, uint64_t(PinBus(instance, "write_data", view->DataWidth())) << shift, mask});
  }
  // States and RAM words are committed only after everything is sampled; writes apply in instance
  // order, so a later write to the same bits wins.
  for (const auto& [instance, value] : next) m_states[instance] = value;
  for (const WRITE& write : writes)
    (*write.words)[size_t(write.index)] = ((*write.words)[size_t(write.index)] & ~write.mask) | (write.value & write.mask);
  // The second settle carries the new states and words through to the outputs.
  Settle();
}
