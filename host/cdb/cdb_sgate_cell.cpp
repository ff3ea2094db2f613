/*
 * Builds WYSIWYG cell nodes that carry a type name, a subtype, and per-position lists of input and
 * output port types. The main constructor makes one output term per output port type. Input terms
 * are made lazily by get_or_make_input, and both get their port type from the lists.
 */
#include "host/cdb/cdb_sgate_cell.h"

#include "host/cdb/cdb_dsym.h"

CDB_SGATE_CELL::CDB_SGATE_CELL(unsigned kind, const std::string& type_name, int16_t subtype,
                               std::vector<unsigned> input_ports, std::vector<unsigned> output_ports)
    : CDB_SGATE_NODE(CDB_SGATE_TYPE(kind), 0),
      m_type_name(type_name),
      m_subtype(subtype),
      m_input_ports(std::move(input_ports)),
      m_output_ports(std::move(output_ports)) {
  // The output terms follow the order of output_ports, so output term i has the port type at
  // position i.
  for (unsigned port_type : m_output_ports) {
    auto* term = new CDB_SGATE_OTERM(this);
    term->set_port_type(port_type);
    insert_unordered_fanout_term(term);
  }
}

// Used by clone_shell. This constructor copies the type data but makes no terms of its own.
CDB_SGATE_CELL::CDB_SGATE_CELL(const CDB_SGATE_CELL* other)
    : CDB_SGATE_NODE(other),
      m_type_name(other->m_type_name),
      m_subtype(other->m_subtype),
      m_input_ports(other->m_input_ports),
      m_output_ports(other->m_output_ports) {}

unsigned CDB_SGATE_CELL::get_input_port_enum(unsigned position) const {
  // A position past the list gives the end value, meaning no port type.
  return position < m_input_ports.size() ? m_input_ports[position] : dsym_get_max_enum();
}

unsigned CDB_SGATE_CELL::get_output_port_enum(unsigned position) const {
  return position < m_output_ports.size() ? m_output_ports[position] : dsym_get_max_enum();
}

CDB_SGATE_ITERM* CDB_SGATE_CELL::get_or_make_input(unsigned position) {
  // An existing term at the position is returned as is. Otherwise a new term takes the port type
  // of that position, which is the end value beyond the list.
  if (position < get_input_count() && get_input_term(position)) return get_input_term(position);
  auto* term = new CDB_SGATE_ITERM(this);
  term->set_port_type(get_input_port_enum(position));
  set_input_term(term, position);
  return term;
}
