#include "kit/support/netlist_evaluator.h"

#include <algorithm>
#include <cstdlib>

#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

using namespace Verific;

NetlistEvaluator::NetlistEvaluator(Netlist* netlist) : m_netlist(netlist) {
  for (Instance* instance : netlist->Instances()) {
    const unsigned type = instance->View()->Type();
    if (type == PRIM_DFF || type == PRIM_DFFRS || type == PRIM_DLATCHRS) {
      const Net* q = instance->OutputPortNet();
      m_states[instance] = q && q->InitialValueChar() == '1';
    }
  }
}

void NetlistEvaluator::Set(const char* net, int value) { m_values[m_netlist->FindNet(net)] = value; }

void NetlistEvaluator::SetBus(const char* bus, unsigned width, unsigned value) {
  for (unsigned k = 0; k < width; ++k) Set((std::string(bus) + "[" + std::to_string(k) + "]").c_str(), (value >> k) & 1);
}

int NetlistEvaluator::Get(const char* net) const { return Value(m_netlist->FindNet(net)); }

unsigned NetlistEvaluator::GetBus(const char* bus, unsigned width) const {
  unsigned value = 0;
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

bool NetlistEvaluator::Drive(const Instance* instance, const std::string& port, int value) {
  const Net* net = instance->NetAtPort(instance->View()->FindPort(port.c_str()));
  if (!net || Value(net) == value) return false;
  m_values[net] = value;
  return true;
}

std::vector<int>& NetlistEvaluator::Words(const Instance* ram_port) {
  const Net* ram = ram_port->NetAtPort(ram_port->View()->FindPort("ram"));
  std::vector<int>& words = m_rams[ram];
  if (words.empty()) {
    const TypeRange* range = ram->RamTypeRange();
    words.assign(size_t(std::abs(range->LeftBound() - range->RightBound()) + 1), 0);
  }
  return words;
}

bool NetlistEvaluator::Evaluate(Instance* instance) {
  const Netlist* view = instance->View();
  const unsigned type = view->Type();
  std::vector<int> inputs;
  for (unsigned i = 1; i < view->PortCount(); ++i) inputs.push_back(Value(instance->NetAtPort(view->PortAtIndex(i))));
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
    case PRIM_DFF:
    case PRIM_DFFRS: return Drive(instance, "q", m_states[instance]);
    case PRIM_DLATCHRS: {
      int& state = m_states[instance];
      if (Pin(instance, "s")) state = 1;
      else if (Pin(instance, "r")) state = 0;
      else if (Pin(instance, "c")) state = Pin(instance, "d");
      return Drive(instance, "q", state);
    }
    case OPER_REDUCE_OR: return Drive(instance, "o", PinBus(instance, "a", view->FindPortBus("a")->Width()) != 0);
    case OPER_SELECTOR: {
      const unsigned count = view->FindPortBus("sel")->Width();
      return Drive(instance, "o", (PinBus(instance, "sel", count) & PinBus(instance, "data", count)) != 0);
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
      const int word = address >= low && address <= high ? Words(instance)[size_t(address - low)] : 0;
      bool changed = false;
      for (unsigned k = 0; k < view->ReadDataWidth(); ++k)
        changed |= Drive(instance, "read_data[" + std::to_string(k) + "]", (word >> k) & 1);
      return changed;
    }
    default: return false;
  }
}

void NetlistEvaluator::Settle() {
  for (int pass = 0; pass < 10000; ++pass) {
    bool changed = false;
    for (Instance* instance : m_netlist->Instances()) changed |= Evaluate(instance);
    if (!changed) return;
  }
}

void NetlistEvaluator::ClockEdge() {
  Settle();
  std::unordered_map<const Instance*, int> next;
  struct WRITE {
    std::vector<int>* words;
    int index;
    int value;
  };
  std::vector<WRITE> writes;
  for (Instance* instance : m_netlist->Instances()) {
    const Netlist* view = instance->View();
    if (view->Type() == PRIM_DFF || view->Type() == PRIM_DFFRS) next[instance] = Pin(instance, "d");
    if (view->Type() != OPER_CLOCKED_WRITE_PORT || !Pin(instance, "write_enable")) continue;
    const TypeRange* range = view->PortTypeRange();
    const int low = std::min(range->LeftBound(), range->RightBound());
    const int high = std::max(range->LeftBound(), range->RightBound());
    const int address = int(PinBus(instance, "write_address", view->AddressWidth()));
    if (address >= low && address <= high)
      writes.push_back({&Words(instance), address - low, int(PinBus(instance, "write_data", view->DataWidth()))});
  }
  for (const auto& [instance, value] : next) m_states[instance] = value;
  for (const WRITE& write : writes) (*write.words)[size_t(write.index)] = write.value;
  Settle();
}
