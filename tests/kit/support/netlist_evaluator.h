// A two-valued, cycle-based evaluator of kit netlists for tests: the gate,
// flip-flop, latch, tri-state and operator primitives (operands of up to 64
// bits), and RAM nets with their read ports (asynchronous) and clocked write
// ports. Every flip-flop and clocked write port is taken to see one rising
// edge per ClockEdge; set and reset pins act at once, reset winning over set
// as the host's clear wins over its preset.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Verific {
class Instance;
class Net;
class Netlist;
}  // namespace Verific

class NetlistEvaluator {
 public:
  explicit NetlistEvaluator(Verific::Netlist* netlist);

  void Set(const char* net, int value);
  // Sets the nets "<bus>[k]" to the bits of value.
  void SetBus(const char* bus, unsigned width, unsigned value);
  int Get(const char* net) const;
  unsigned GetBus(const char* bus, unsigned width) const;
  // Lets the combinational logic settle.
  void Settle();
  void ClockEdge();

 private:
  int Value(const Verific::Net* net) const;
  int Pin(const Verific::Instance* instance, const std::string& port) const;
  unsigned PinBus(const Verific::Instance* instance, const std::string& bus, unsigned width) const;
  uint64_t Operand(const Verific::Instance* instance, const std::string& bus) const;
  bool DriveBus(const Verific::Instance* instance, const std::string& bus, uint64_t value);
  bool EvaluateOperator(const Verific::Instance* instance);
  bool Drive(const Verific::Instance* instance, const std::string& port, int value);
  bool Evaluate(Verific::Instance* instance);
  std::vector<uint64_t>& Words(const Verific::Instance* ram_port);

  Verific::Netlist* m_netlist;
  std::unordered_map<const Verific::Net*, int> m_values;
  // Flip-flops' and latches' states by instance; RAM words by RAM net.
  std::unordered_map<const Verific::Instance*, int> m_states;
  std::unordered_map<const Verific::Net*, std::vector<uint64_t>> m_rams;
};
