// State machines: the engine recognised them, recoded them one-hot and built
// the one-hot register; each becomes an Fsm over that register's flip-flops,
// one per state, with the state's name (from the register's enumeration, or
// from the unit's localparams of the state's encoding), its original
// encoding, the clock, and the asynchronous reset with the state it enters.
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

const ENGINE_MODULE* module_of(const ENGINE_NETLIST* design, const std::string& name) {
  return design ? design->Find(name) : nullptr;
}

std::string parameter_text(const ENGINE_CELL& cell, const char* key) { return std::string(cell.parameters.Text(key)); }

unsigned parameter_value(const ENGINE_CELL& cell, const char* key) {
  unsigned value = 0;
  for (char c : parameter_text(cell, key)) value = (value << 1) | (c == '1');
  return value;
}

// The code of state k in a state table (most significant state first).
std::string state_code(const std::string& table, unsigned bits, unsigned states, unsigned k) {
  const size_t at = size_t(states - 1 - k) * bits;
  return at + bits <= table.size() ? table.substr(at, bits) : std::string();
}

// The value of a binary code, false when it has don't-care bits.
bool code_value(const std::string& code, unsigned long long& value) {
  value = 0;
  for (char c : code) {
    if (c != '0' && c != '1') return false;
    value = value * 2 + (c == '1');
  }
  return true;
}

// The final netlist's bit for a bit of the machines' netlist: the engine
// numbers the bits of each netlist it writes apart, so the bit is found by
// the name and place of the first wire that carries it (BIT_X when none
// does). The wires are indexed by bit once per module: a walk per machine
// made a module of many machines quadratic.
class FINAL_BITS {
 public:
  FINAL_BITS(const ENGINE_MODULE& machines, const ENGINE_MODULE& body) : m_body(body) {
    for (const ENGINE_WIRE& wire : machines.netnames)
      for (size_t k = 0; k < wire.bits.size(); ++k) m_carriers.try_emplace(wire.bits[k], &wire, k);
  }

  int Of(int bit) const {
    if (bit < 2) return bit;
    const auto found = m_carriers.find(bit);
    if (found == m_carriers.end()) return BIT_X;
    const auto& [wire, k] = found->second;
    const ENGINE_WIRE* same = m_body.Netname(wire->name);
    return same && k < same->bits.size() ? same->bits[k] : BIT_X;
  }

 private:
  const ENGINE_MODULE& m_body;
  std::unordered_map<int, std::pair<const ENGINE_WIRE*, size_t>> m_carriers;
};

using NAMES_BY_VALUE = std::unordered_map<unsigned long long, std::string>;

// The first name of each value.
void add_name_by_value(NAMES_BY_VALUE& names, const std::string& text, const std::string& name) {
  long long value = 0;
  if (EvaluateInteger(text, nullptr, value)) names.emplace((unsigned long long)value, name);
}

// The unit's localparams and parameters by value, worked out once per module
// (once per machine made a module of many machines quadratic).
NAMES_BY_VALUE parameter_names(const IMPORTED_MODULE& module) {
  NAMES_BY_VALUE names;
  if (!module.unit) return names;
  for (const VeriIdDef* parameter : module.unit->module->AllParameters()) {
    auto found = module.parameters.find(parameter->Name());
    if (found != module.parameters.end()) add_name_by_value(names, found->second, parameter->Name());
  }
  return names;
}

// The names of a state register's states by value, found once per machine
// (a search per state made a machine of many states quadratic): the
// register's enumeration literal of that value, else the first localparam
// (or parameter) of that value, else the register's name with the code.
class STATE_NAMES {
 public:
  STATE_NAMES(const IMPORTED_MODULE& module, const std::string& reg, const NAMES_BY_VALUE& parameters)
      : m_reg(reg), m_parameters(parameters) {
    if (module.source) m_foreign = module.source->StateNames(reg);
    if (!module.unit) return;
    const UNIT_FACTS& facts = module.unit->facts;
    auto variable = facts.enum_variables.find(reg);
    if (variable != facts.enum_variables.end())
      for (const auto& [literal, text] : EnumLiteralValues(facts.enums[variable->second], &module.parameters))
        add_name_by_value(m_literals, text, literal);
  }

  std::string Name(const std::string& code) const {
    unsigned long long value = 0;
    if (code_value(code, value)) {
      if (value < m_foreign.size() && !m_foreign[value].empty()) return m_foreign[value];
      for (const auto* names : {&m_literals, &m_parameters})
        if (auto found = names->find(value); found != names->end()) return found->second;
    }
    return m_reg + "_" + code;
  }

 private:
  std::string m_reg;
  std::vector<std::string> m_foreign;
  NAMES_BY_VALUE m_literals;
  const NAMES_BY_VALUE& m_parameters;
};

}  // namespace

void MODULE_IMPORT::ImportFsms() {
  const ENGINE_MODULE* codes = module_of(m_context.fsm_codes, m_module.engine_name);
  const ENGINE_MODULE* one_hot = module_of(m_context.fsm_one_hot, m_module.engine_name);
  if (!codes || !one_hot) return;
  std::optional<NAMES_BY_VALUE> parameters;
  std::optional<FINAL_BITS> final_bits;
  for (const ENGINE_CELL& cell : codes->cells) {
    const ENGINE_CELL* found = one_hot->Cell(cell.name);
    if (cell.type != "$fsm" || !found) continue;
    const ENGINE_CELL& recoded = *found;
    std::string reg = parameter_text(cell, "NAME");
    if (!reg.empty() && reg[0] == '\\') reg.erase(0, 1);
    const unsigned bits = parameter_value(cell, "STATE_BITS"), states = parameter_value(cell, "STATE_NUM");
    const std::string table = parameter_text(cell, "STATE_TABLE"), hot = parameter_text(recoded, "STATE_TABLE");
    const ENGINE_WIRE* register_bits = m_body.Netname(reg);
    if (!register_bits || !states) continue;
    const ENGINE_BITS q = register_bits->bits;
    std::vector<Instance*> flops;
    for (unsigned k = 0; k < states; ++k) {
      const std::string code = state_code(hot, states, states, k);
      const size_t one = code.find('1');
      const size_t position = one == std::string::npos ? q.size() : states - 1 - one;
      Net* net = position < q.size() ? BitNet(q[position]) : nullptr;
      Instance* flop = net ? net->DriverInstance() : nullptr;
      if (!flop || (flop->View()->Type() != PRIM_DFF && flop->View()->Type() != PRIM_DFFRS)) break;
      flops.push_back(flop);
    }
    if (flops.size() != states) continue;
    const linefile_type linefile = EngineSourcePosition(register_bits->attributes.Text("src"));
    Fsm* fsm = new Fsm(reg.c_str(), linefile);
    if (!parameters) parameters = parameter_names(m_module);
    if (!final_bits) final_bits.emplace(*codes, m_body);
    const STATE_NAMES names(m_module, reg, *parameters);
    for (unsigned k = 0; k < states; ++k) {
      std::string code = state_code(table, bits, states, k);
      for (char& c : code)
        if (c != '0' && c != '1') c = 'x';
      fsm->AddState(flops[k], names.Name(code).c_str(), code.c_str());
    }
    const ENGINE_BITS clock = cell.Connection("CLK"), reset = cell.Connection("ARST");
    const int clock_bit = clock.empty() ? BIT_X : final_bits->Of(clock[0]);
    if (clock_bit != BIT_X) fsm->SetClock(BitNet(clock_bit));
    const unsigned reset_state = parameter_value(cell, "STATE_RST");
    const int reset_bit = reset.empty() ? BIT_X : Resolve(final_bits->Of(reset[0]));
    if (reset_bit >= 2 && reset_state < states) {
      fsm->SetReset(BitNet(reset_bit), true, flops[reset_state]);
      fsm->SetConsistentReset(true);
    }
    m_netlist->AddFsm(fsm);
  }
}

}  // namespace Verific
