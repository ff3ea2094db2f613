/*
 * Replaces a RAM net with ordinary logic in two phases that must run in order. First, Check walks
 * the type range into m_dims and each connected port into m_ports, counting the write ports and
 * their common clock. Then Build uses that state to make one net per memory bit, flip-flops or
 * latches fed by muxes for the writes, and selectors for each read port. Each port's address goes
 * through its own decoder, whose outputs are matched to memory elements by AddressOf. BlastRamNet
 * ties the phases together and, on success, deletes the port instances and the RAM net itself.
 */
#include "verific/database/RamNet.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"

namespace Verific {

RamNet::RamNet(const char* name, TypeRange* type_range, unsigned width, const char* initial_value,
               linefile_type linefile)
    : Net(name, linefile), m_type_range(type_range), m_width(width), m_initial_value(Strings::Duplicate(initial_value)) {
  m_flags |= kIsRam;
}

RamNet::~RamNet() {
  // Deleting the owned type range also deletes its inner dimensions.
  delete m_type_range;
  Strings::Release(m_initial_value);
}

namespace {

// One memory dimension, outermost first in m_dims: its bounds, its entry count |right-left|+1, and
// the bits an index into it needs.
struct DIMENSION {
  int left;
  int right;
  unsigned size;
  unsigned index_width;
};

// A read or write port instance and how its address selects memory elements.
struct RAM_PORT {
  Instance* instance;
  bool is_write;
  unsigned address_width;
  // Bits per access, which must equal the bits of one element of the covered dimensions.
  unsigned data_width;
  unsigned fields;  // dimensions the address covers
};

// Everything one blasting needs; built by check(), used by build().
class RAM_BLASTER {
 public:
  RAM_BLASTER(RamNet* ram) : m_ram(ram), m_netlist(ram->Owner()), m_linefile(ram->Linefile()) {}

  // Empty when the memory can be replaced, else the reason.
  std::string Check();
  void Build();

 private:
  std::string CheckDimensions();
  std::string CheckPort(Instance* instance, const Port* pin);
  unsigned ElementCount(const RAM_PORT& port) const;
  unsigned Stride(unsigned from) const;
  // The address value and first memory bit of element e of the port.
  uint64_t AddressOf(const RAM_PORT& port, unsigned element) const;
  unsigned FirstBitOf(const RAM_PORT& port, unsigned element) const;
  std::string BitName(unsigned bit) const;

  Net* NewNet(const char* name = nullptr) { return m_netlist->AddNet(new Net(name, m_linefile)); }
  Net* Constant(unsigned type);
  Net* PinNet(Instance* instance, const Port* port) {
    Net* net = instance->NetAtPort(port);
    return net ? net : Constant(PRIM_GND);
  }
  Instance* Gate(unsigned type, std::initializer_list<Net*> inputs, Net* output);
  // Decoder outputs of the port's address, one net per memory element.
  std::vector<Net*> Selects(const RAM_PORT& port);
  void BuildBits();
  void BuildWrites();
  void BuildReads();

  RamNet* m_ram;
  Netlist* m_netlist;
  linefile_type m_linefile;
  std::vector<DIMENSION> m_dims;
  std::vector<RAM_PORT> m_ports;
  // The clock shared by all clocked write ports, taken from the first one checked.
  Net* m_clock = nullptr;
  // Counts of clocked write ports and of all write ports; Check rejects a mix of the two.
  unsigned m_clocked = 0;
  unsigned m_writes = 0;
  // One net per memory bit, in the header's layout order.
  std::vector<Net*> m_bits;
  // Constant nets made on demand and indexed by kind minus PRIM_PWR, so only pwr and the next two
  // kinds fit.
  Net* m_constants[3] = {};
};

std::string RAM_BLASTER::CheckDimensions() {
  uint64_t bits = 1;
  for (const TypeRange* range = m_ram->RamTypeRange(); range; range = range->ElementType()) {
    // Example: mem [0:3] of [7:0] gives sizes 4 and 8, a product of 32 bits, which must equal the
    // net's width.
    const unsigned size = unsigned(std::abs((long long)range->RightBound() - range->LeftBound())) + 1;
    m_dims.push_back({range->LeftBound(), range->RightBound(), size, range->IndexWidth()});
    bits *= size;
  }
  if (m_dims.empty()) return "it has no dimensions";
  if (bits != m_ram->Width()) return "its dimensions do not make up its width";
  return {};
}

std::string RAM_BLASTER::CheckPort(Instance* instance, const Port* pin) {
  const Netlist* view = instance->View();
  const unsigned type = view->Type();
  const bool is_write = type == OPER_WRITE_PORT || type == OPER_CLOCKED_WRITE_PORT;
  // Only the "ram" pin may be on the memory: another pin there would make the
  // instance count as a port twice.
  if (!(is_write || type == OPER_READ_PORT) || pin != view->FindPort("ram"))
    return std::string("instance '") + instance->Name() + "' is no port of it";
  RAM_PORT port{instance, is_write, view->AddressWidth(), is_write ? view->DataWidth() : view->ReadDataWidth(), 0};
  unsigned covered = 0;
  while (covered < port.address_width && port.fields < m_dims.size()) covered += m_dims[port.fields++].index_width;
  // The 16-bit limit matches Oper::Decoder, which makes no view above it.
  if (covered != port.address_width || port.address_width > 16)
    return std::string("the address of '") + instance->Name() + "' does not fit its dimensions";
  // The data must be exactly one element wide: in the example above, 8 bits for a 2-bit address, 1
  // for a 5-bit address, and 32 for an address of width 0.
  if (port.data_width != Stride(port.fields))
    return std::string("the data of '") + instance->Name() + "' does not fit its dimensions";
  if (is_write) {
    ++m_writes;
    if (type == OPER_CLOCKED_WRITE_PORT) {
      Net* clock = instance->ClockPortNet();
      // m_clocked is 0 for the first clocked port, so only later ones are compared against the
      // clock it stored.
      if (m_clocked++ && clock != m_clock) return "its write ports use different clocks";
      m_clock = clock;
    }
  }
  m_ports.push_back(port);
  return {};
}

std::string RAM_BLASTER::Check() {
  if (!m_netlist) return "it is in no netlist";
  std::string problem = CheckDimensions();
  for (PortRef* pin : m_ram->PortRefs())
    if (problem.empty()) problem = CheckPort(pin->GetInst(), pin->GetPort());
  if (problem.empty() && m_clocked && m_clocked != m_writes) return "it has clocked and unclocked write ports";
  if (problem.empty() && m_clocked && !m_clock) return "a write port has no clock";
  return problem;
}

// Bits in one entry of dimension from-1: the product of the sizes from dimension from inward, and
// 1 when from equals the dimension count.
unsigned RAM_BLASTER::Stride(unsigned from) const {
  unsigned stride = 1;
  for (size_t d = from; d < m_dims.size(); ++d) stride *= m_dims[d].size;
  return stride;
}

// The number of elements a port can address: the product of the sizes of its covered dimensions.
unsigned RAM_BLASTER::ElementCount(const RAM_PORT& port) const {
  unsigned count = 1;
  for (unsigned d = 0; d < port.fields; ++d) count *= m_dims[d].size;
  return count;
}

uint64_t RAM_BLASTER::AddressOf(const RAM_PORT& port, unsigned element) const {
  uint64_t address = 0;
  unsigned shift = 0;
  // Splits element row-major over the covered dimensions, innermost fastest. Each position becomes
  // an index stepping from the left bound toward the right, and each index is masked to its index
  // width and packed with the innermost field lowest. For [3:0], element 0 has index 3; for
  // [-2:1], with index width 2, it has index -2, which packs as 2.
  for (unsigned d = port.fields; d-- > 0;) {
    const DIMENSION& dim = m_dims[d];
    const unsigned position = element % dim.size;
    element /= dim.size;
    const long long value = dim.left <= dim.right ? (long long)dim.left + position : (long long)dim.left - position;
    address |= (uint64_t(value) & ((uint64_t(1) << dim.index_width) - 1)) << shift;
    shift += dim.index_width;
  }
  return address;
}

unsigned RAM_BLASTER::FirstBitOf(const RAM_PORT& port, unsigned element) const {
  // Element 2 of a port covering [0:3] of [7:0] starts at bit 2 × 8 = 16.
  return element * Stride(port.fields);
}

std::string RAM_BLASTER::BitName(unsigned bit) const {
  std::string suffix;
  // Decomposes bit over all dimensions as AddressOf does: with [0:3] and [7:0], bit 16 becomes
  // "[2][7]", so a net named mem yields "mem[2][7]".
  for (size_t d = m_dims.size(); d-- > 0;) {
    const DIMENSION& dim = m_dims[d];
    const unsigned position = bit % dim.size;
    bit /= dim.size;
    const long long value = dim.left <= dim.right ? (long long)dim.left + position : (long long)dim.left - position;
    suffix = "[" + std::to_string(value) + "]" + suffix;
  }
  return std::string(m_ram->Name() ? m_ram->Name() : "ram") + suffix;
}

Net* RAM_BLASTER::Constant(unsigned type) {
  // One net per constant kind per blasting, driven by a zero-input view of that kind.
  Net*& net = m_constants[type - PRIM_PWR];
  if (!net) {
    net = NewNet();
    Gate(type, {}, net);
  }
  return net;
}

Instance* RAM_BLASTER::Gate(unsigned type, std::initializer_list<Net*> inputs, Net* output) {
  // Input order follows the view's pin order: mux takes i0, i1, c, and dff takes d, clk.
  Netlist* view = Prim::View(type, unsigned(inputs.size()));
  Instance* gate = m_netlist->AddInstance(nullptr, view, m_linefile);
  unsigned at = 1;  // the output is the first port of every gate view
  for (Net* input : inputs) gate->ConnectPort(view->PortAtIndex(at++), input);
  gate->ConnectPort(view->PortAtIndex(0), output);
  return gate;
}

std::vector<Net*> RAM_BLASTER::Selects(const RAM_PORT& port) {
  // Without address bits the port always covers the whole memory.
  if (!port.address_width) return {Constant(PRIM_PWR)};
  Netlist* view = Oper::Decoder(port.address_width, false);
  Instance* decoder = m_netlist->AddInstance(nullptr, view, m_linefile);
  const Netlist* port_view = port.instance->View();
  // Address position 0 is the most significant bit, so it drives decoder input a[w-1].
  for (unsigned position = 0; position < port.address_width; ++position)
    decoder->ConnectPort(view->FindPort(("a[" + std::to_string(port.address_width - 1 - position) + "]").c_str()),
                         PinNet(port.instance, port_view->AddressPort(position)));
  std::vector<Net*> selects;
  for (unsigned element = 0; element < ElementCount(port); ++element) {
    Net* select = NewNet();
    // Decoder outputs whose number is no element's address stay unconnected, so such an address
    // selects nothing.
    decoder->ConnectPort(view->FindPort(("o[" + std::to_string(AddressOf(port, element)) + "]").c_str()), select);
    selects.push_back(select);
  }
  return selects;
}

void RAM_BLASTER::BuildBits() {
  std::string initial;
  if (const char* text = m_ram->InitialValue()) {
    const std::string value = text;
    // The bits start after the first b or B, otherwise after the opening parenthesis, and only 0,
    // 1, x and z characters are kept. For example, "4'b10x0" yields "10x0", so bit 0 starts as 1.
    const size_t b = value.find_first_of("bB");
    const size_t start = b != std::string::npos ? b + 1 : value.find('(');
    for (size_t i = start == std::string::npos ? value.size() : start; i < value.size(); ++i)
      if (std::string("01xXzZ").find(value[i]) != std::string::npos) initial += value[i];
  }
  // An initial text of any other length is ignored, and every bit starts without a value.
  const bool has_initial = initial.size() == m_ram->Width();
  for (unsigned bit = 0; bit < m_ram->Width(); ++bit) {
    const char value = has_initial ? initial[bit] : 0;
    // With no write port the memory never changes, so each bit is a shared constant: 1 is pwr, 0
    // is gnd, and anything else, including z or no value, is x.
    if (!m_writes) {
      m_bits.push_back(Constant(value == '1' ? PRIM_PWR : value == '0' ? PRIM_GND : PRIM_X));
      continue;
    }
    // Writable bits get named nets for the flip-flops or latches built next to drive.
    m_bits.push_back(NewNet(BitName(bit).c_str()));
    m_bits.back()->SetInitialValueChar(value);
  }
}

void RAM_BLASTER::BuildWrites() {
  // Per memory bit: the value it takes, later write ports winning, and (for
  // latches) whether any port writes it.
  std::vector<Net*> next(m_bits.size(), nullptr);
  std::vector<std::vector<Net*>> enables(m_bits.size());
  for (const RAM_PORT& port : m_ports) {
    if (!port.is_write) continue;
    const Netlist* view = port.instance->View();
    Net* write_enable = PinNet(port.instance, view->GetControl());
    const std::vector<Net*> selects = Selects(port);
    for (unsigned element = 0; element < selects.size(); ++element) {
      Net* select = NewNet();
      // A port writes an element only while both its write enable and that element's decoder
      // output are high.
      Gate(PRIM_AND, {write_enable, selects[element]}, select);
      for (unsigned offset = 0; offset < port.data_width; ++offset) {
        const unsigned bit = FirstBitOf(port, element) + offset;
        Net* data = PinNet(port.instance, view->DataPort(offset));
        enables[bit].push_back(select);
        // For latches, the first writer's data goes straight through, since the latch loads only
        // while some enable is high.
        if (!next[bit] && !m_clocked) {
          next[bit] = data;
          continue;
        }
        Net* chosen = NewNet();
        // Each further writer wraps the value so far in a mux that picks its own data when
        // selected, so a later port in m_ports wins. With flip-flops even the first writer muxes
        // against the bit's own value, so the bit holds on cycles without a write.
        Gate(PRIM_MUX, {next[bit] ? next[bit] : m_bits[bit], data, select}, chosen);
        next[bit] = chosen;
      }
    }
  }
  for (size_t bit = 0; bit < m_bits.size(); ++bit) {
    if (m_clocked) {
      // A bit that no port writes feeds its own value back and keeps its initial state.
      Gate(PRIM_DFF, {next[bit] ? next[bit] : m_bits[bit], m_clock}, m_bits[bit]);
      continue;
    }
    // A latch's enable is the OR of every select that writes its bit, or gnd when there is none.
    Net* enable = enables[bit].empty() ? Constant(PRIM_GND) : enables[bit].front();
    if (enables[bit].size() > 1) {
      enable = NewNet();
      // The OR is wired by hand because its input count varies: port 0 is the output and ports 1
      // onward are the inputs.
      Instance* any = m_netlist->AddInstance(nullptr, Prim::View(PRIM_OR, unsigned(enables[bit].size())), m_linefile);
      for (size_t k = 0; k < enables[bit].size(); ++k)
        any->ConnectPort(any->View()->PortAtIndex(unsigned(k + 1)), enables[bit][k]);
      any->ConnectPort(any->View()->OutputPort(), enable);
    }
    // Set and reset are tied to gnd.
    Gate(PRIM_DLATCHRS, {next[bit] ? next[bit] : m_bits[bit], enable, Constant(PRIM_GND), Constant(PRIM_GND)},
         m_bits[bit]);
  }
}

void RAM_BLASTER::BuildReads() {
  for (const RAM_PORT& port : m_ports) {
    if (port.is_write) continue;
    const Netlist* view = port.instance->View();
    Array<Net*> selects;
    for (Net* select : Selects(port)) selects.Insert(select);
    for (unsigned offset = 0; offset < port.data_width; ++offset) {
      Net* output = port.instance->NetAtPort(view->ReadDataPort(offset));
      // Read data bits with no net need no logic.
      if (!output) continue;
      // The read port lets go of its output first: the selector drives it now.
      port.instance->DisconnectPort(view->ReadDataPort(offset));
      Array<Net*> data;
      // data lists this offset's bit in each element, in the same order as the selects, so the
      // selector gives the addressed element's bit, or 0 when no select is high.
      for (unsigned element = 0; element < selects.Size(); ++element)
        data.Insert(m_bits[FirstBitOf(port, element) + offset]);
      m_netlist->AddSelector(selects, data, output, m_linefile);
    }
  }
}

void RAM_BLASTER::Build() {
  // Bits come first because both writes and reads refer to m_bits, and write logic is built only
  // when some port writes.
  BuildBits();
  if (m_writes) BuildWrites();
  BuildReads();
}

}  // namespace

bool RamNet::BlastRamNet() {
  RAM_BLASTER blaster(this);
  // Nothing is built or deleted unless every check passes.
  const std::string problem = blaster.Check();
  if (!problem.empty()) {
    MessageHandler::Error("VDB-1101", Linefile(), Name() ? Name() : "", problem.c_str());
    return false;
  }
  blaster.Build();
  // The port instances are gathered first, so that none is deleted while the net's PortRefs are
  // being walked.
  Array<Instance*> ports;
  for (PortRef* pin : PortRefs()) ports.Insert(pin->GetInst());
  for (Instance* port : ports) delete port;
  // The object deletes itself, so the caller must not touch this RAM net after a true result.
  delete this;
  return true;
}

}  // namespace Verific
