// State machines: the engine recognised them, recoded them one-hot and built
// the one-hot register; each becomes an Fsm over that register's flip-flops,
// one per state, with the state's name (from the register's enumeration, or
// from the unit's localparams of the state's encoding), its original
// encoding, the clock, and the asynchronous reset with the state it enters.
#include <string>
#include <unordered_map>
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
// the name and place of a wire that carries it (BIT_X when none does).
int final_bit(const ENGINE_MODULE& machines, const ENGINE_MODULE& body, int bit) {
  if (bit < 2) return bit;
  for (const ENGINE_WIRE& wire : machines.netnames)
    for (size_t k = 0; k < wire.bits.size(); ++k)
      if (wire.bits[k] == bit) {
        const ENGINE_WIRE* same = body.Netname(wire.name);
        return same && k < same->bits.size() ? same->bits[k] : BIT_X;
      }
  return BIT_X;
}

// The names of a state register's states by value, found once per machine
// (a search per state made a machine of many states quadratic): the
// register's enumeration literal of that value, else the first localparam
// (or parameter) of that value, else the register's name with the code.
class STATE_NAMES {
 public:
  STATE_NAMES(const IMPORTED_MODULE& module, const std::string& reg) : m_reg(reg) {
    if (module.source) m_foreign = module.source->StateNames(reg);
    if (!module.unit) return;
    const UNIT_FACTS& facts = module.unit->facts;
    auto variable = facts.enum_variables.find(reg);
    if (variable != facts.enum_variables.end())
      for (const auto& [literal, text] : EnumLiteralValues(facts.enums[variable->second], &module.parameters))
        Add(m_literals, text, literal);
    for (const VeriIdDef* parameter : module.unit->module->AllParameters()) {
      auto found = module.parameters.find(parameter->Name());
      if (found != module.parameters.end()) Add(m_parameters, found->second, parameter->Name());
    }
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
  using BY_VALUE = std::unordered_map<unsigned long long, std::string>;
  // The first name of each value.
  static void Add(BY_VALUE& names, const std::string& text, const std::string& name) {
    long long value = 0;
    if (EvaluateInteger(text, nullptr, value)) names.emplace((unsigned long long)value, name);
  }

  std::string m_reg;
  std::vector<std::string> m_foreign;
  BY_VALUE m_literals, m_parameters;
};

}  // namespace

void MODULE_IMPORT::ImportFsms() {
  const ENGINE_MODULE* codes = module_of(m_context.fsm_codes, m_module.engine_name);
  const ENGINE_MODULE* one_hot = module_of(m_context.fsm_one_hot, m_module.engine_name);
  if (!codes || !one_hot) return;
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
    const STATE_NAMES names(m_module, reg);
    for (unsigned k = 0; k < states; ++k) {
      std::string code = state_code(table, bits, states, k);
      for (char& c : code)
        if (c != '0' && c != '1') c = 'x';
      fsm->AddState(flops[k], names.Name(code).c_str(), code.c_str());
    }
    const ENGINE_BITS clock = cell.Connection("CLK"), reset = cell.Connection("ARST");
    const int clock_bit = clock.empty() ? BIT_X : final_bit(*codes, m_body, clock[0]);
    if (clock_bit != BIT_X) fsm->SetClock(BitNet(clock_bit));
    const unsigned reset_state = parameter_value(cell, "STATE_RST");
    const int reset_bit = reset.empty() ? BIT_X : Resolve(final_bit(*codes, m_body, reset[0]));
    if (reset_bit >= 2 && reset_state < states) {
      fsm->SetReset(BitNet(reset_bit), true, flops[reset_state]);
      fsm->SetConsistentReset(true);
    }
    m_netlist->AddFsm(fsm);
  }
}

}  // namespace Verific
