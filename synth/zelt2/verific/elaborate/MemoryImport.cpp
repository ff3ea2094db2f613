// Memories: each engine memory becomes a RAM net with one port instance per
// read port and per written lane of each write port. The RAM's dimensions
// come from the kit's own reading of the declaration; a memory written in
// lanes (per-bit write enables that switch whole groups of bits together)
// gets a lane dimension, and each lane's write port its lane number in the
// low address bits. A synchronous read port becomes an asynchronous one
// behind a register. The initial contents become the net's initial value;
// a $readmem file that only the instance's parameters name is read by the
// kit itself.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Primitives.h"
#include "verific/database/RamNet.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/CellImport.h"
#include "verific/elaborate/GhdlMemoryOrder.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/elaborate/ReadmemData.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"

namespace Verific {

namespace {

struct MEMORY {
  std::string name;
  const ENGINE_MEMORY* declaration = nullptr;
  unsigned width = 0;
  int offset = 0;
  unsigned size = 0;
  std::vector<const CELL*> reads, writes, inits;
};

std::string memory_name(std::string_view engine_id) {
  return std::string(!engine_id.empty() && engine_id[0] == '\\' ? engine_id.substr(1) : engine_id);
}

// Bounds of the first dimension of a declaration's text.
bool bounds_of(const std::string& dimensions, const PARAMETER_VALUES& parameters, int& left, int& right) {
  std::vector<std::pair<int, int>> bounds;
  if (!EvaluateDimensions(dimensions, &parameters, bounds) || bounds.empty()) return false;
  left = bounds[0].first;
  right = bounds[0].second;
  return true;
}

unsigned span(int left, int right) { return unsigned(std::abs(long(left) - long(right))) + 1; }

// The engine gives each bit of a process's write enable its own multiplexer
// output, even where a whole lane of bits is switched by the same conditions.
// Bits are the same enable when they resolve alike or come from multiplexers
// with one select whose inputs are the same enables in turn.
class ENABLE_BITS {
 public:
  ENABLE_BITS(const MODULE_IMPORT& m, const std::vector<ENGINE_CELL>& cells) : m(m) {
    for (const ENGINE_CELL& cell : cells) {
      if (cell.type != "$mux" || cell.Connection("S").size() != 1) continue;
      const ENGINE_BITS y = cell.Connection("Y");
      for (size_t j = 0; j < y.size(); ++j) m_drivers[y[j]] = {&cell, j};
    }
  }

  bool Same(int a, int b, unsigned depth = kDepth) const {
    a = m.Resolve(a);
    b = m.Resolve(b);
    if (a == b) return true;
    const auto da = m_drivers.find(a), db = m_drivers.find(b);
    if (!depth || da == m_drivers.end() || db == m_drivers.end()) return false;
    const auto pin = [](const DRIVER& d, const char* port, size_t j) {
      const ENGINE_BITS bits = d.cell->Connection(port);
      return j < bits.size() ? bits[j] : BIT_X;
    };
    const DRIVER &x = da->second, &y = db->second;
    return m.Resolve(pin(x, "S", 0)) == m.Resolve(pin(y, "S", 0)) &&
           Same(pin(x, "A", x.position), pin(y, "A", y.position), depth - 1) &&
           Same(pin(x, "B", x.position), pin(y, "B", y.position), depth - 1);
  }

 private:
  // Deep enough for nested conditions, bounded for chains of unrelated logic.
  static constexpr unsigned kDepth = 12;
  struct DRIVER {
    const ENGINE_CELL* cell;
    size_t position;
  };
  const MODULE_IMPORT& m;
  std::unordered_map<int, DRIVER> m_drivers;
};

// What each memory of a module looks up among the module's cells and wires,
// gathered once for all of them.
class MODULE_MEMORIES {
 public:
  MODULE_MEMORIES(const MODULE_IMPORT& m, const ENGINE_MODULE& body) : m_enables(m, body.cells), m_cells(body.cells) {
    for (const ENGINE_WIRE& wire : body.netnames) {
      const std::string_view order = wire.attributes.Text(kMemoryReadOrderAttribute);
      if (!order.empty() && !wire.bits.empty()) m_read_orders.emplace(wire.bits[0], order);
    }
  }

  const ENABLE_BITS& Enables() const { return m_enables; }
  bool HasReadOrders() const { return !m_read_orders.empty(); }
  // The order the rewrite of the VHDL engine's output left on the wire that
  // starts at the bit; empty for none.
  std::string_view ReadOrder(int first_bit) const {
    auto found = m_read_orders.find(first_bit);
    return found == m_read_orders.end() ? std::string_view() : found->second;
  }

  // The outputs of the multiplexers that take any of the bits in, in the
  // order of the module's cells.
  std::vector<int> Multiplexed(const std::vector<int>& bits) {
    if (!m_inputs_made) {
      for (size_t c = 0; c < m_cells.size(); ++c) {
        if (m_cells[c].type != "$mux" && m_cells[c].type != "$pmux") continue;
        for (const char* port : {"A", "B"})
          for (const int bit : m_cells[c].Connection(port)) m_takers[bit].push_back(c);
      }
      m_inputs_made = true;
    }
    std::vector<size_t> taking;
    for (const int bit : bits)
      if (auto found = m_takers.find(bit); found != m_takers.end())
        taking.insert(taking.end(), found->second.begin(), found->second.end());
    std::sort(taking.begin(), taking.end());
    taking.erase(std::unique(taking.begin(), taking.end()), taking.end());
    std::vector<int> out;
    for (const size_t c : taking)
      for (const int bit : m_cells[c].Connection("Y")) out.push_back(bit);
    return out;
  }

 private:
  ENABLE_BITS m_enables;
  const std::vector<ENGINE_CELL>& m_cells;
  std::unordered_map<int, std::string_view> m_read_orders;  // by the wire's first bit
  std::unordered_map<int, std::vector<size_t>> m_takers;    // multiplexers by input bit, made when first asked
  bool m_inputs_made = false;
};

class MEMORY_IMPORT {
 public:
  MEMORY_IMPORT(MODULE_IMPORT& m, const IMPORTED_MODULE& module, MEMORY& memory, MODULE_MEMORIES& shared)
      : m(m), m_module(module), m_memory(memory), m_shared(shared) {}
  void Build();

 private:
  std::string Name() const;
  void Dimensions();
  unsigned LaneWidth();
  std::string InitialValue();
  void ApplyInit(const CELL& init, std::vector<char>& words);
  // The fact whose marker the cell is, or null.
  const READMEM_FACT* MarkerFact(const CELL& init) const;
  void ApplyFact(const CELL& marker, const READMEM_FACT& fact, std::vector<char>& words);
  void StoreWords(const std::vector<std::pair<long long, std::string>>& data, std::vector<char>& words) const;
  TypeRange* RamRange() const;
  // The bits a word address takes: what the word dimension's range needs.
  unsigned WordAddressWidth() const { return TypeRangeArray("", m_left, m_right, nullptr).IndexWidth(); }
  NETS Address(const CELL& cell, unsigned lane, unsigned lane_bits);
  void Rebase();
  Net* InBlock(const CELL& cell);
  Net* Clock(const CELL& cell);
  void ReadPort(const CELL& cell);
  void WritePort(const CELL& cell, unsigned lane_width);
  void Tag(Instance* port, const CELL& cell, bool write);
  void ReadOrders();
  void Ports(unsigned lane_width);

  // A port of no place in the VHDL engine's order.
  static constexpr unsigned kUnordered = std::numeric_limits<unsigned>::max();
  // A write's place in its process, kUnordered where the engine gave none.
  static unsigned WritePlace(const CELL& write);
  // The VHDL engine's order of the memory's ports: each read's
  // place, and the write ports (by the engine's number) that a read of
  // their clock follows, which the process wrote before it read.
  std::unordered_map<const CELL*, MEMORY_READ_ORDER> m_read_orders;
  std::vector<unsigned> m_write_groups;
  std::unordered_set<unsigned> m_read_after;

  MODULE_IMPORT& m;
  const IMPORTED_MODULE& m_module;
  MEMORY& m_memory;
  MODULE_MEMORIES& m_shared;
  int m_left = 0, m_right = 0;           // the word dimension (its block's, see Rebase)
  long long m_base = 0;                  // the first index of the block the RAM holds
  int m_word_left = 0, m_word_right = 0;  // the word's bits
  unsigned m_lanes = 1;
  RamNet* m_ram = nullptr;
};

void MEMORY_IMPORT::Dimensions() {
  m_left = m_memory.offset;
  m_right = int(m_memory.offset + (long long)m_memory.size - 1);
  m_word_left = int(m_memory.width) - 1;
  m_word_right = 0;
  if (!m_module.unit) return;
  auto found = m_module.unit->facts.declarations.find(m_memory.name);
  if (found == m_module.unit->facts.declarations.end()) return;
  int left = 0, right = 0;
  if (bounds_of(found->second.unpacked, m_module.parameters, left, right) && span(left, right) == m_memory.size &&
      std::min(left, right) == m_memory.offset) {
    m_left = left;
    m_right = right;
  }
  if (bounds_of(found->second.packed, m_module.parameters, left, right) && span(left, right) == m_memory.width) {
    m_word_left = left;
    m_word_right = right;
  }
}

namespace {

// Whether words of width bits hold 2^limit_log2 bits or more.
bool holds_too_much(long long words, unsigned width, unsigned long limit_log2) {
  return limit_log2 < 62 && width && words >= ((1LL << limit_log2) + width - 1) / width;
}

}  // namespace

// A memory whose indexes lie far from 0 ([2147483640:2147483647]): its RAM
// as declared would reach from address 0 up to them (with a negative bound,
// over the whole space of its addresses), a RAM too large to hold, though
// its words are few. It is held in the smallest aligned block of addresses
// around its words instead: the RAM's range is the words' place in the
// block, a port's address the low bits of the index, and a write outside
// the block (where the engine writes no word) writes none.
void MEMORY_IMPORT::Rebase() {
  const long long low = std::min(m_left, m_right), high = std::max(m_left, m_right);
  const unsigned long limit = RuntimeVariables::GetValue("veri_max_array_size");
  const long long reach = low < 0 ? 1LL << WordAddressWidth() : high + 1;
  if (!holds_too_much(reach, m_memory.width, limit) || holds_too_much(m_memory.size, m_memory.width, limit)) return;
  long long block = 1;
  const auto aligned = [&] { return low - (((low % block) + block) % block); };
  while (high - aligned() >= block) block *= 2;
  m_base = aligned();
  m_left = int(m_left - m_base);
  m_right = int(m_right - m_base);
}

// 1 while a write port's address lies in the RAM's block: its bits above
// the block's equal the block's, in the engine's width of addresses.
Net* MEMORY_IMPORT::InBlock(const CELL& cell) {
  const unsigned width = WordAddressWidth();
  const NETS address = m.Bits(cell.Connection("ADDR"));
  NETS same;
  for (size_t k = width; k < address.size(); ++k)
    same.push_back(k < 63 && ((m_base >> k) & 1) ? address[k] : m.Gate(PRIM_INV, {address[k]}, cell));
  if (same.empty()) return m.Constant(BIT_1);
  return same.size() == 1 ? same[0] : m.Reduce(OPER_REDUCE_AND, same, cell);
}

// The widest group of bits that every write port enables together.
unsigned MEMORY_IMPORT::LaneWidth() {
  unsigned lane = m_memory.width;
  for (const CELL* write : m_memory.writes) {
    const ENGINE_BITS enable = write->Connection("EN");
    for (size_t k = 1; k < enable.size() && k < m_memory.width; ++k)
      if (!m_shared.Enables().Same(enable[k], enable[k - 1])) lane = std::gcd(lane, unsigned(k));
  }
  return lane ? lane : m_memory.width;
}

TypeRange* MEMORY_IMPORT::RamRange() const {
  TypeRange* word;
  if (m_lanes > 1) {
    const unsigned lane_width = m_memory.width / m_lanes;
    word = new TypeRangeArray("", int(m_lanes) - 1, 0, new TypeRangeArray("", int(lane_width) - 1, 0, nullptr));
  } else {
    word = new TypeRangeArray("", m_word_left, m_word_right, nullptr);
  }
  return new TypeRangeArray("", m_left, m_right, word, false);
}

void MEMORY_IMPORT::ApplyInit(const CELL& init, std::vector<char>& words) {
  const std::string data = [&] {
    std::string out;
    for (const int b : init.Connection("DATA")) out += b == BIT_1 ? '1' : b == BIT_0 ? '0' : 'x';
    return out;
  }();
  std::string address_bits;
  for (const int bit : init.Connection("ADDR")) address_bits += bit == BIT_1 ? '1' : '0';
  long long address = 0;
  // (an address past any memory's size stays past it, without overflow)
  constexpr long long kBeyond = 1LL << 40;
  for (size_t k = address_bits.size(); k-- > 0;) address = std::min(kBeyond, address * 2 + (address_bits[k] == '1'));
  const ENGINE_BITS enable = init.Connection("EN");
  const unsigned width = m_memory.width;
  for (size_t w = 0; w * width < data.size(); ++w) {
    const long long index = address + (long long)w - m_memory.offset;
    if (index < 0 || index >= (long long)m_memory.size) continue;
    for (unsigned b = 0; b < width && w * width + b < data.size(); ++b)
      if (b >= enable.size() || enable[b] == BIT_1) words[size_t(index) * width + b] = data[w * width + b];
  }
}

const READMEM_FACT* MEMORY_IMPORT::MarkerFact(const CELL& init) const {
  size_t marker = 0;
  if (!m_module.unit || !EngineMarkerOf(init.body.attributes.Text("src"), marker)) return nullptr;
  const std::vector<READMEM_FACT>& facts = m_module.unit->facts.readmems;
  return marker < facts.size() ? &facts[marker] : nullptr;
}

// Where the engine ran a marker of the kit's, the kit gives the memory its
// words: a $readmem's, whose file the instance's parameters name, from the
// address the engine put the marker's word at, or an initial loop's, run
// with the instance's values.
void MEMORY_IMPORT::ApplyFact(const CELL& marker, const READMEM_FACT& fact, std::vector<char>& words) {
  const long long low = m_memory.offset, high = m_memory.offset + (long long)m_memory.size - 1;
  const PARAMETER_VALUES values = EngineParameterValues(*m_module.body);
  std::vector<std::pair<long long, std::string>> data;
  std::string fault;
  if (!fact.loop.variable.empty()) {
    if (!RunInitLoop(fact, values, m_memory.width, low, high, data, fault))
      MessageHandler::Error("VERI-9211", fact.linefile, fault.c_str());
    StoreWords(data, words);
    return;
  }
  const CONST_VALUE file = EvaluateConstant(fact.file, &m_module.parameters);
  if (file.kind != CONST_VALUE::TEXT) {
    MessageHandler::Error("VERI-9211", fact.linefile, "a $readmem file name that is not a constant string");
    return;
  }
  // The engine's int of the start address.
  uint32_t start = 0;
  const ENGINE_BITS address = marker.Connection("ADDR");
  for (size_t b = 0; b < address.size() && b < 32; ++b) start |= uint32_t(address[b] == BIT_1) << b;
  READMEM_SPAN span{int32_t(start), high + 1, low, high};
  if (!fact.finish_known) fault = "a $readmem whose end address the kit cannot tell";
  if (!fault.empty() || (!fact.finish.empty() && !ReadmemFinish(fact, values, span.finish, fault))) {
    MessageHandler::Error("VERI-9211", fact.linefile, fault.c_str());
    return;
  }
  // (an end address below 0 is the engine's default)
  if (span.finish < 0) span.finish = high + 1;
  if (file.text.empty()) {
    MessageHandler::Error("VDB-1027", fact.linefile, "");
    return;
  }
  if (ReadReadmemFile(file.text, fact.linefile, fact.hex, m_memory.width, span, data)) StoreWords(data, words);
}

void MEMORY_IMPORT::StoreWords(const std::vector<std::pair<long long, std::string>>& data, std::vector<char>& words) const {
  for (const auto& [address, bits] : data) {
    const long long index = address - m_memory.offset;
    if (index < 0 || index >= (long long)m_memory.size) continue;
    for (unsigned b = 0; b < m_memory.width && b < bits.size(); ++b) words[size_t(index) * m_memory.width + b] = bits[b];
  }
}

// "<n>'b" and the bits of {mem[left], ..., mem[right]}; null when nothing
// is initialised; "0'b" when the memory is too large to carry its value.
std::string MEMORY_IMPORT::InitialValue() {
  // A memory too large to carry its value is not filled in to learn so.
  const unsigned long limit_log2 = RuntimeVariables::GetValue("veri_max_array_size");
  const size_t bits = size_t(m_memory.size) * m_memory.width;
  if (limit_log2 < 63 && bits >= (size_t(1) << limit_log2)) return m_memory.inits.empty() ? "" : "0'b";
  std::vector<char> words(bits, 'x');
  std::vector<const CELL*> inits = m_memory.inits;
  std::stable_sort(inits.begin(), inits.end(),
                   [](const CELL* a, const CELL* b) { return a->Param("PRIORITY") < b->Param("PRIORITY"); });
  for (const CELL* init : inits) {
    const READMEM_FACT* fact = MarkerFact(*init);
    if (fact) ApplyFact(*init, *fact, words);
    else ApplyInit(*init, words);
  }
  if (std::all_of(words.begin(), words.end(), [](char c) { return c == 'x'; })) return {};
  std::string text = std::to_string(words.size()) + "'b";
  text.reserve(text.size() + words.size());
  const bool up = m_left <= m_right;
  for (unsigned k = 0; k < m_memory.size; ++k) {
    const unsigned index = up ? k : m_memory.size - 1 - k;  // from the left bound
    for (unsigned b = m_memory.width; b-- > 0;) {
      const char bit = words[size_t(index) * m_memory.width + b];
      text += bit == '1' ? '1' : '0';
    }
  }
  return text;
}

// The address as the RAM port takes it: the word address (the width its
// dimension needs), below it the lane number.
NETS MEMORY_IMPORT::Address(const CELL& cell, unsigned lane, unsigned lane_bits) {
  const unsigned width = WordAddressWidth();
  NETS address;
  for (unsigned k = 0; k < lane_bits; ++k) address.push_back(m.Constant((lane >> k) & 1 ? BIT_1 : BIT_0));
  const NETS word = m.Extend(m.Bits(cell.Connection("ADDR")), width, false);
  address.insert(address.end(), word.begin(), word.end());
  return address;
}

// The order the rewrite of the VHDL engine's output left on each clocked
// read's memory wire.
void MEMORY_IMPORT::ReadOrders() {
  if (!m_shared.HasReadOrders()) return;
  for (const CELL* read : m_memory.reads) {
    const ENGINE_BITS data = read->Connection("DATA");
    const std::string_view text = data.empty() ? std::string_view() : m_shared.ReadOrder(data[0]);
    MEMORY_READ_ORDER order;
    if (text.empty() || !ParseMemoryReadOrder(text, order)) continue;
    m_write_groups = order.write_groups;
    m_read_after.insert(order.writes_before.begin(), order.writes_before.end());
    m_read_orders.emplace(read, std::move(order));
  }
}

void MEMORY_IMPORT::Tag(Instance* port, const CELL& cell, bool write) {
  if (!port) return;
  // A port of the VHDL engine's order: a clock's ports form one process,
  // whose writes are blocking where a read follows them.
  const std::string group = m_memory.name + "@";
  if (!write) {
    if (auto order = m_read_orders.find(&cell); order != m_read_orders.end()) {
      port->PutAttribute(" PROCESS_ID", (group + std::to_string(order->second.group)).c_str());
      return;
    }
  } else if (!m_read_orders.empty()) {
    const unsigned id = WritePlace(cell);
    if (id < m_write_groups.size()) port->PutAttribute(" PROCESS_ID", (group + std::to_string(m_write_groups[id])).c_str());
    if (m_read_after.count(id)) port->PutAttribute(" BLOCKING", "1");
    return;
  }
  const std::string process = m_module.unit ? m_module.unit->facts.ProcessAt(cell.linefile) : std::string();
  if (!process.empty()) port->PutAttribute(" PROCESS_ID", process.c_str());
  else if (!write) port->PutAttribute(" is_concurrent", "1");
  if (write && m_module.unit && m_module.unit->facts.blocking_writes.count({m_memory.name, cell.linefile}))
    port->PutAttribute(" BLOCKING", "1");
}

void MEMORY_IMPORT::ReadPort(const CELL& cell) {
  const NETS address = Address(cell, 0, 0);
  const NETS data = m.Bits(cell.Connection("DATA"));
  Instance* port = m.Oper(Oper::ReadPort(RamRange(), unsigned(address.size()), m_memory.width), cell);
  m.ConnectBus(port, "read_address", address);
  m.ConnectPin(port, "ram", m_ram);
  Tag(port, cell, false);
  if (!cell.Flag("CLK_ENABLE")) {
    m.ConnectBus(port, "read_data", data);
    return;
  }
  // A synchronous read: the asynchronous port and a register behind it.
  NETS read;
  for (size_t k = 0; k < data.size(); ++k) read.push_back(m.NewNet());
  m.ConnectBus(port, "read_data", read);
  Net* clock = Clock(cell);
  const NETS enable = m.Bits(cell.Connection("EN"));
  for (size_t k = 0; k < data.size(); ++k) {
    Net* d = read[k];
    if (!enable.empty() && !enable[0]->IsTiedHigh()) {
      d = m.NewNet();
      m.Prim(PRIM_MUX, {d, data[k], read[k], enable[0]}, cell);
    }
    m.Prim(PRIM_DFF, {data[k], d, clock}, cell, m.RegisterName(data[k]));
  }
}

// A port's clock with its polarity applied (a port the engine gave no clock
// reads 0).
Net* MEMORY_IMPORT::Clock(const CELL& cell) {
  const NETS clock = m.Bits(cell.Connection("CLK"));
  Net* net = clock.empty() ? m.Constant(BIT_0) : clock[0];
  return cell.Flag("CLK_POLARITY") ? net : m.Gate(PRIM_INV, {net}, cell);
}

void MEMORY_IMPORT::WritePort(const CELL& cell, unsigned lane_width) {
  const bool clocked = cell.Flag("CLK_ENABLE");
  const ENGINE_BITS enable = cell.Connection("EN");
  const NETS data = m.Bits(cell.Connection("DATA"));
  unsigned lane_bits = 0;
  while ((1u << lane_bits) < m_lanes) ++lane_bits;
  Net* clock = nullptr;
  if (clocked) {
    clock = Clock(cell);
  }
  for (unsigned lane = 0; lane < m_lanes; ++lane) {
    const int enable_bit = lane * lane_width < enable.size() ? m.Resolve(enable[lane * lane_width]) : BIT_0;
    if (enable_bit == BIT_0 || enable_bit == BIT_X) continue;  // this port never writes the lane
    Net* enabled = m.BitNet(enable_bit);
    if (m_base) enabled = m.Gate(PRIM_AND, {enabled, InBlock(cell)}, cell);
    const NETS address = Address(cell, lane, m_lanes > 1 ? lane_bits : 0);
    Instance* port =
        m.Oper(Oper::WritePort(RamRange(), unsigned(address.size()), lane_width, clocked), cell);
    m.ConnectBus(port, "write_address", address);
    NETS lane_data;
    for (size_t k = size_t(lane) * lane_width; k < size_t(lane + 1) * lane_width; ++k)
      lane_data.push_back(k < data.size() ? data[k] : m.Constant(BIT_X));
    m.ConnectBus(port, "write_data", lane_data);
    m.ConnectPin(port, "write_enable", enabled);
    if (clock) m.ConnectPin(port, "clk", clock);
    m.ConnectPin(port, "ram", m_ram);
    Tag(port, cell, true);
  }
}

// A memory the engine made itself (a ROM of a case statement's constant
// choices) has only the engine's internal name: it is named after the signal
// it is read into, also through the multiplexers of the statement's other
// branches.
std::string MEMORY_IMPORT::Name() const {
  if (!m_memory.declaration || !m_memory.declaration->hide_name) return m_memory.name;
  constexpr unsigned kDepth = 4;  // nested conditions around the case statement
  std::vector<int> bits;
  for (const CELL* read : m_memory.reads)
    for (const int bit : read->Connection("DATA")) bits.push_back(bit);
  for (unsigned depth = 0; depth < kDepth && !bits.empty(); ++depth, bits = m_shared.Multiplexed(bits))
    for (int bit : bits) {
      const Net* net = bit > BIT_1 ? m.BitNet(bit) : nullptr;
      if (!net || !net->Name()) continue;
      std::string name = net->Name();
      const size_t index = name.back() == ']' ? name.rfind('[') : std::string::npos;
      if (index != std::string::npos && index > 0) name.erase(index);
      return name + "_rom";
    }
  return "rom";
}

// The ports join the RAM in the order the source runs them: the writes of
// the VHDL engine's order by their place in it (a later write of one
// address wins), each read of that order before the first write it does
// not follow, the other reads last.
unsigned MEMORY_IMPORT::WritePlace(const CELL& write) {
  unsigned place = 0;
  return MemoryWritePlace(write.body.attributes.Text("src"), place) ? place : kUnordered;
}

void MEMORY_IMPORT::Ports(unsigned lane_width) {
  std::vector<std::pair<unsigned, const CELL*>> writes;  // by place
  for (const CELL* write : m_memory.writes) writes.emplace_back(WritePlace(*write), write);
  std::stable_sort(writes.begin(), writes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto slot = [this](const CELL* read) {
    auto order = m_read_orders.find(read);
    if (order == m_read_orders.end()) return kUnordered;
    const std::vector<unsigned>& before = order->second.writes_before;
    return before.empty() ? 0u : *std::max_element(before.begin(), before.end()) + 1;
  };
  std::vector<const CELL*> reads = m_memory.reads;
  std::stable_sort(reads.begin(), reads.end(), [&slot](const CELL* a, const CELL* b) { return slot(a) < slot(b); });
  auto read = reads.begin();
  for (const auto& [place, write] : writes) {
    for (; read != reads.end() && slot(*read) <= place && slot(*read) != kUnordered; ++read) ReadPort(**read);
    WritePort(*write, lane_width);
  }
  for (; read != reads.end(); ++read) ReadPort(**read);
}

void MEMORY_IMPORT::Build() {
  Dimensions();
  Rebase();
  const unsigned lane_width = LaneWidth();
  m_lanes = m_memory.width / lane_width;
  const std::string initial = InitialValue();
  const ENGINE_VALUES attributes = m_memory.declaration ? m_memory.declaration->attributes : ENGINE_VALUES();
  const linefile_type linefile = EngineSourcePosition(attributes.Text("src"));
  m_ram = new RamNet(Name().c_str(), RamRange(), m_memory.size * m_memory.width,
                     initial.empty() ? nullptr : initial.c_str(), linefile);
  m.Target()->AddNet(m_ram);
  PutUserAttributes(*m_ram, attributes);
  ReadOrders();
  Ports(lane_width);
}

}  // namespace

void MODULE_IMPORT::ImportMemories() {
  std::map<std::string, MEMORY> memories;
  for (const ENGINE_MEMORY& entry : m_body.memories) {
    MEMORY& memory = memories[memory_name(entry.name)];
    memory.name = memory_name(entry.name);
    memory.declaration = &entry;
    memory.width = entry.width;
    memory.offset = entry.start_offset;
    memory.size = entry.size;
  }
  std::vector<std::unique_ptr<CELL>> cells;
  for (const ENGINE_CELL& body : m_body.cells) {
    const std::string type(body.type);
    if (!IsMemoryCell(type)) continue;
    cells.push_back(std::make_unique<CELL>(CELL{body, EngineSourcePosition(body.attributes.Text("src")), true}));
    const CELL& cell = *cells.back();
    if (type == "$mem" || type == "$mem_v2") {
      Error("VERI-9211", cell.linefile, "a memory the engine collected into one cell");
      continue;
    }
    const std::string_view id = body.parameters.Text("MEMID");
    auto found = memories.find(memory_name(id));
    if (found == memories.end()) continue;
    if (type.rfind("$memrd", 0) == 0) found->second.reads.push_back(&cell);
    else if (type.rfind("$memwr", 0) == 0) found->second.writes.push_back(&cell);
    else found->second.inits.push_back(&cell);
  }
  std::unique_ptr<MODULE_MEMORIES> shared;
  for (auto& [id, memory] : memories) {
    if (!memory.width || !memory.size) continue;
    if (!shared) shared = std::make_unique<MODULE_MEMORIES>(*this, m_body);
    MEMORY_IMPORT(*this, m_module, memory, *shared).Build();
  }
}

}  // namespace Verific
