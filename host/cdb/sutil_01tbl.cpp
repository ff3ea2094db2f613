/*
 * Truth tables over up to kMaxVariables variables, one bit per row packed 64 to a word, and the
 * evaluation of a gate cone into such a table. sutil_cone_01tbl walks from a root output term back
 * through drivers until it reaches the given variable terms, memoising each term's table. It
 * understands buffers, comb gates, three-input multiplexers and decoder operators; any other node,
 * an input with neither driver nor constant, or a loop makes it return null. The caller owns a
 * returned table.
 */
#include "host/cdb/sutil_01tbl.h"

#include <bit>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "host/cdb/cdb_sgate_node.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/msg/msg_internal_error.h"

SUTIL_01TBL::SUTIL_01TBL(unsigned variables) : m_variables(variables) {
  if (variables > kMaxVariables) MSG_INTERNAL_ERROR::report("variables <= 16", "SUTIL", __FILE__, __LINE__);
  // Example: 3 variables give 8 rows in one word, and 10 give 1024 rows in 16 words; there is
  // always at least one word.
  m_words.assign(((size_t(1) << variables) + 63) / 64, 0);
}

void SUTIL_01TBL::set(uint32_t row, bool value) {
  // Example: row 70 is bit 6 of word 1.
  const uint64_t bit = uint64_t(1) << (row & 63);
  if (value) m_words[row >> 6] |= bit;
  else m_words[row >> 6] &= ~bit;
}

void SUTIL_01TBL::clear_unused_rows() {
  // Below 6 variables only the low rows of word 0 exist; inv would set the bits above them, so
  // they are masked back to 0 and onset_volume counts only real rows. Example: 3 variables keep
  // the mask 0xFF.
  if (m_variables < 6) m_words[0] &= (uint64_t(1) << get_num_rows()) - 1;
}

void SUTIL_01TBL::inv() {
  for (uint64_t& word : m_words) word = ~word;
  clear_unused_rows();
}

uint64_t SUTIL_01TBL::onset_volume() const {
  uint64_t volume = 0;
  for (uint64_t word : m_words) volume += uint64_t(std::popcount(word));
  return volume;
}

void SUTIL_01TBL::or_with(const SUTIL_01TBL& other) {
  // Equal variable counts mean equal word counts, which the loop relies on.
  if (other.m_variables != m_variables) MSG_INTERNAL_ERROR::report("same variables", "SUTIL", __FILE__, __LINE__);
  for (size_t i = 0; i < m_words.size(); ++i) m_words[i] |= other.m_words[i];
}

void SUTIL_01TBL::and_with(const SUTIL_01TBL& other) {
  if (other.m_variables != m_variables) MSG_INTERNAL_ERROR::report("same variables", "SUTIL", __FILE__, __LINE__);
  for (size_t i = 0; i < m_words.size(); ++i) m_words[i] &= other.m_words[i];
}

void SUTIL_01TBL::xor_with(const SUTIL_01TBL& other) {
  if (other.m_variables != m_variables) MSG_INTERNAL_ERROR::report("same variables", "SUTIL", __FILE__, __LINE__);
  for (size_t i = 0; i < m_words.size(); ++i) m_words[i] ^= other.m_words[i];
}

// Row r is 1 when bit k of r is set. Example: 2 variables with k = 1 give rows 2 and 3, word
// 0b1100.
SUTIL_01TBL SUTIL_01TBL::variable(unsigned variables, unsigned k) {
  SUTIL_01TBL table(variables);
  for (uint32_t row = 0; row < table.get_num_rows(); ++row)
    if ((row >> k) & 1) table.set(row, true);
  return table;
}

namespace {

// Evaluates a cone from its variables up, without recursion: cones can be
// long chains.
class CONE_EVALUATOR {
 public:
  CONE_EVALUATOR(const std::vector<CDB_SGATE_OTERM*>& variables) : m_variables(unsigned(variables.size())) {
    for (unsigned k = 0; k < variables.size(); ++k) m_variable_of[variables[k]] = k;
  }

  SUTIL_01TBL* evaluate(const CDB_SGATE_OTERM* root) {
    // Depth-first on an explicit stack: a term stays on it until every driver has a table in
    // m_done, and m_open holds terms waiting on drivers pushed above them.
    std::vector<const CDB_SGATE_OTERM*> stack{root};
    std::vector<const CDB_SGATE_ITERM*> inputs;
    while (!stack.empty()) {
      const CDB_SGATE_OTERM* term = stack.back();
      // A term can be pushed once per input that reads it, so later copies are dropped here.
      if (m_done.count(term)) {
        stack.pop_back();
        continue;
      }
      // Variables are checked before their node, so the cone stops at them even when they have
      // drivers.
      if (const auto variable = m_variable_of.find(term); variable != m_variable_of.end()) {
        m_done.emplace(term, with_inversion(SUTIL_01TBL::variable(m_variables, variable->second), term));
        stack.pop_back();
        continue;
      }
      if (!inputs_of(term, &inputs)) return nullptr;
      bool missing = false;
      for (const CDB_SGATE_ITERM* input : inputs) {
        if (input->is_constant()) continue;
        const CDB_SGATE_OTERM* driver = input->get_driver();
        if (!driver) return nullptr;
        if (m_done.count(driver)) continue;
        if (m_open.count(driver)) return nullptr;  // a combinational loop
        stack.push_back(driver);
        missing = true;
      }
      // The term stays on the stack; once its drivers are done it is reached again and inputs_of
      // runs anew.
      if (missing) {
        m_open.insert(term);
        continue;
      }
      m_done.emplace(term, with_inversion(compute(term, inputs), term));
      m_open.erase(term);
      stack.pop_back();
    }
    // Returns a copy, since m_done is destroyed with the evaluator.
    return new SUTIL_01TBL(m_done.at(root));
  }

 private:
  static SUTIL_01TBL with_inversion(SUTIL_01TBL table, const CDB_SGATE_TERM* term) {
    if (term->is_inverted()) table.inv();
    return table;
  }

  // The inputs the term's value depends on, in the order compute() reads
  // them; false for a node the cone cannot hold.
  static bool inputs_of(const CDB_SGATE_OTERM* term, std::vector<const CDB_SGATE_ITERM*>* inputs) {
    inputs->clear();
    CDB_SGATE_NODE* node = term->get_node();
    switch (node->get_sgate_type()) {
      case CDB_SGATE_COMB_ENUM:
      case CDB_SGATE_BUFFER_ENUM:
      case CDB_SGATE_MUX_ENUM:
        // Inputs are taken in slot order; an empty slot makes the node unusable.
        for (unsigned i = 0; i < node->get_input_count(); ++i) {
          if (!node->get_input_term(i)) return false;
          inputs->push_back(node->get_input_term(i));
        }
        break;
      case CDB_SGATE_OPERATOR_ENUM: {
        auto* op = static_cast<CDB_SGATE_OPERATOR*>(node);
        const CDB_SGATE_OPER_PORT_ENTRY* select = op->get_port(CDB_OPER_PORT_A);
        if (op->get_oper_type() != CDB_OPER_DECODER || !select) return false;
        for (unsigned bit = 0; bit < select->get_width(); ++bit) {
          if (!select->get_iterm(bit)) return false;
          inputs->push_back(select->get_iterm(bit));
        }
        break;
      }
      default:
        return false;
    }
    // Only a comb node may have no inputs. combine then gives all ones for an AND or an inverter
    // and all zeros otherwise.
    return !inputs->empty() || node->get_sgate_type() == CDB_SGATE_COMB_ENUM;
  }

  SUTIL_01TBL value_of(const CDB_SGATE_ITERM* input) const {
    SUTIL_01TBL table(m_variables);
    if (input->is_constant()) {
      // gnd is the all-zero table and vcc its inverse; the input's own inversion is applied on top
      // of the driver's, which m_done already holds.
      if (input->is_vcc()) table.inv();
    } else {
      table = m_done.at(input->get_driver());
    }
    return with_inversion(std::move(table), input);
  }

  SUTIL_01TBL compute(const CDB_SGATE_OTERM* term, const std::vector<const CDB_SGATE_ITERM*>& inputs) const {
    const CDB_SGATE_NODE* node = term->get_node();
    switch (node->get_sgate_type()) {
      case CDB_SGATE_BUFFER_ENUM:
        return value_of(inputs[0]);
      case CDB_SGATE_MUX_ENUM: {
        // Result = (a & ~s) | (b & s), with a the first input, b the second and s the third.
        if (inputs.size() != 3) break;
        SUTIL_01TBL select = value_of(inputs[2]);
        SUTIL_01TBL chosen_b = value_of(inputs[1]);
        chosen_b.and_with(select);
        select.inv();
        SUTIL_01TBL chosen_a = value_of(inputs[0]);
        chosen_a.and_with(select);
        chosen_a.or_with(chosen_b);
        return chosen_a;
      }
      case CDB_SGATE_OPERATOR_ENUM: {
        // Output k is 1 when the select bits spell k.
        SUTIL_01TBL out(m_variables);
        out.inv();
        for (unsigned bit = 0; bit < inputs.size(); ++bit) {
          SUTIL_01TBL value = value_of(inputs[bit]);
          // The output's port index k picks, per select bit, the bit or its complement. Example: 2
          // select bits and k = 2 give ~s0 & s1.
          if (!((term->get_port_index() >> bit) & 1)) value.inv();
          out.and_with(value);
        }
        // An index with bits above the select width is never spelled, so the output is all zeros;
        // the size check keeps the shift under 32. Example: 2 select bits and k = 5.
        if (inputs.size() < 32 && term->get_port_index() >> inputs.size()) return SUTIL_01TBL(m_variables);
        return out;
      }
      default:
        return combine(static_cast<const CDB_SGATE_COMB*>(node)->get_comb_type(), inputs);
    }
    MSG_INTERNAL_ERROR::report("multiplexer with three inputs", "SUTIL", __FILE__, __LINE__);
  }

  SUTIL_01TBL combine(CDB_COMB_TYPE type, const std::vector<const CDB_SGATE_ITERM*>& inputs) const {
    SUTIL_01TBL out(m_variables);
    // AND starts from all ones, XOR and OR from all zeros. Example: XOR of variables 0 and 1 over
    // 2 variables gives 0b0110.
    if (type == CDB_COMB_AND) out.inv();
    for (const CDB_SGATE_ITERM* input : inputs) {
      const SUTIL_01TBL value = value_of(input);
      if (type == CDB_COMB_AND) out.and_with(value);
      else if (type == CDB_COMB_XOR) out.xor_with(value);
      else out.or_with(value);  // or, buffer and inverter take their one input
    }
    // An inverter ORs its one input into zeros and then inverts the result.
    if (type == CDB_COMB_INVERTER) out.inv();
    return out;
  }

  unsigned m_variables;
  std::unordered_map<const CDB_SGATE_OTERM*, unsigned> m_variable_of;
  std::unordered_map<const CDB_SGATE_OTERM*, SUTIL_01TBL> m_done;
  std::unordered_set<const CDB_SGATE_OTERM*> m_open;
};

}  // namespace

SUTIL_01TBL* sutil_cone_01tbl(const CDB_SGATE_OTERM* root, const std::vector<CDB_SGATE_OTERM*>& variables,
                              const void*) {
  // A fresh evaluator per call, so no memo carries over between cones.
  if (!root || variables.size() > SUTIL_01TBL::kMaxVariables) return nullptr;
  return CONE_EVALUATOR(variables).evaluate(root);
}
