// Truth tables of logic cones in a gate netlist: one bit per assignment of
// the variables (variable k is bit k of the row number), at most 16
// variables. The RAM write-group check proves with them that write enables
// never fire together.
#pragma once

#include <cstdint>
#include <vector>

class CDB_SGATE_OTERM;

class SUTIL_01TBL {
 public:
  static constexpr unsigned kMaxVariables = 16;
  // All rows 0; more than kMaxVariables variables is an internal error.
  explicit SUTIL_01TBL(unsigned variables);

  unsigned get_num_vars() const { return m_variables; }
  uint32_t get_num_rows() const { return uint32_t(1) << m_variables; }
  bool get(uint32_t row) const { return (m_words[row >> 6] >> (row & 63)) & 1; }
  void set(uint32_t row, bool value);

  // Every row flipped.
  void inv();
  // Rows that are 1.
  uint64_t onset_volume() const;
  // Row by row OR; a table over another number of variables is an internal
  // error.
  void or_with(const SUTIL_01TBL& other);
  void and_with(const SUTIL_01TBL& other);
  void xor_with(const SUTIL_01TBL& other);
  // The table of variable k alone.
  static SUTIL_01TBL variable(unsigned variables, unsigned k);

 private:
  void clear_unused_rows();
  unsigned m_variables;
  std::vector<uint64_t> m_words;
};

// The truth table of the cone that ends at root, over the output terms given
// as variables (in their order). Terms tied to a constant count as the
// constant; inverted input and output terms invert. The cone may hold
// combinational gates (and, or, xor, inverter, buffer), buffers, two-to-one
// multiplexers and decoders; it ends at the variables. Null when the cone
// reaches anything else (an unconnected input, another kind of node) or has
// more than 16 variables. The third argument is unused (null). The caller
// owns the table.
SUTIL_01TBL* sutil_cone_01tbl(const CDB_SGATE_OTERM* root, const std::vector<CDB_SGATE_OTERM*>& variables,
                              const void* unused);
