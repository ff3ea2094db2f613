// Device cells placed as the design wrote them (WYSIWYG cells): nodes of a
// kind of the device's own beyond the generic kinds, with a type name, a
// 16-bit subtype and the port types of their pins by position. Output terms
// are made with the node; input terms are set at their positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_node.h"

// Port types of cell pins (beside the generic ones of cdb_sgate_types.h).
enum DB_CELL_PORT_TYPE : uint16_t {
  DB_DATAC = 14,
  DB_DATAD = 15,
  DB_CIN = 16,
  DB_COMBOUT = 40,
  DB_REGOUT = 41,
  DB_COUT = 43,
};

class CDB_SGATE_CELL : public CDB_SGATE_NODE {
 public:
  // kind: the device's node kind; type_name as the host shows it, such as
  // "LCELL (COMB)".
  CDB_SGATE_CELL(unsigned kind, const std::string& type_name, int16_t subtype, std::vector<unsigned> input_ports,
                 std::vector<unsigned> output_ports);

  bool is_wysiwyg() const override { return true; }
  const char* get_string_type_name() const override { return m_type_name.c_str(); }
  int16_t get_cell_subtype() const { return m_subtype; }
  unsigned get_input_port_enum(unsigned position) const override;
  unsigned get_output_port_enum(unsigned position) const override;
  // The input term of the pin at the position, made on first use.
  CDB_SGATE_ITERM* get_or_make_input(unsigned position);

  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_CELL(this); }

 private:
  explicit CDB_SGATE_CELL(const CDB_SGATE_CELL* other);
  std::string m_type_name;
  int16_t m_subtype;
  std::vector<unsigned> m_input_ports;
  std::vector<unsigned> m_output_ports;
};
