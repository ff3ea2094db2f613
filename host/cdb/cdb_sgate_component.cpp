/*
 * Keeps a component's ports and parameters in vectors, in declaration order. Each vector is
 * searched in order until it holds more than kScanned entries; after that it is searched through
 * an index: an open-addressing table of entry positions for ports, and an ordered map for
 * parameters. Each retrieve_* call builds a prototype entry. find_or_add matches it or appends it,
 * add_terms gives the entry the terms it lacks, and answer reports them. Entries store term
 * positions rather than pointers, so the node's term vectors decide which term an entry answers.
 */
#include "host/cdb/cdb_sgate_component.h"

#include <algorithm>
#include <functional>
#include <string>

CDB_SGATE_COMPONENT::CDB_SGATE_COMPONENT(bool port_prototype_known) : CDB_SGATE_NODE(CDB_SGATE_COMPONENT_ENUM, 0) {
  set_flag(kPrototypeKnown, port_prototype_known);
}

// Copies the entries with their term positions and both indexes unchanged; the port index holds
// positions in m_ports, so it stays valid for the copied vector.
CDB_SGATE_COMPONENT::CDB_SGATE_COMPONENT(const CDB_SGATE_COMPONENT& other)
    : CDB_SGATE_NODE(&other),
      m_ports(other.m_ports),
      m_port_index(other.m_port_index),
      m_parameters(other.m_parameters),
      m_parameter_index(other.m_parameter_index),
      m_library(other.m_library) {}

// Adds only the terms the entry lacks, so asking again for an existing port creates nothing. Each
// new term takes the entry's bit as its port index, and the entry records the node's term count
// taken just before the insert.
void CDB_SGATE_COMPONENT::add_terms(PORT_ENTRY& entry, bool input, bool output) {
  if (input && entry.iterm < 0) {
    auto* term = new CDB_SGATE_ITERM(this);
    term->set_port_type(DB_DATAIN);
    term->set_port_index(entry.bit);
    entry.iterm = int(get_input_count());
    insert_unordered_fanin_term(term);
  }
  if (output && entry.oterm < 0) {
    auto* term = new CDB_SGATE_OTERM(this);
    term->set_port_type(DB_OUT);
    term->set_port_index(entry.bit);
    entry.oterm = int(get_output_count());
    insert_unordered_fanout_term(term);
  }
}

namespace {

// Entries of one kind never match entries of another: a known port by name, a
// port made on demand by name and bit, a nameless one by position and bit.
bool same_port(const CDB_SGATE_COMPONENT::PORT_ENTRY& a, const CDB_SGATE_COMPONENT::PORT_ENTRY& b) {
  // Known ports and ports made on demand both have position -1, so this test separates nameless
  // ports from the other two kinds.
  if (a.known != b.known || a.position != b.position) return false;
  // A known port ignores its bit, giving one entry per name.
  if (a.known) return a.name == b.name;
  // Made on demand, name and bit must both match, so "d" bit 3 and "d" bit 4 are separate entries;
  // a nameless port matches on position and bit only.
  return a.bit == b.bit && (a.position >= 0 || a.name == b.name);
}

// Hashes exactly the fields same_port compares, so equal entries always start from the same cell.
// A known port mixes a constant with its name, the others mix in the bit, and a nameless port's
// position takes the place of the name.
size_t port_hash(const CDB_SGATE_COMPONENT::PORT_ENTRY& entry) {
  size_t hash = entry.known ? 0x9e3779b97f4a7c15ull : size_t(entry.bit) * 0xff51afd7ed558ccdull;
  if (entry.position >= 0) return hash ^ (size_t(entry.position) * 0xc4ceb9fe1a85ec53ull);
  return hash ^ std::hash<std::string>()(entry.name);
}

}  // namespace

// Linear probing with wraparound; the mask works only because the table size is a power of two,
// and a table at most half full always has a free cell.
void CDB_SGATE_COMPONENT::index_port(unsigned at) {
  const size_t mask = m_port_index.size() - 1;
  size_t cell = port_hash(m_ports[at]) & mask;
  while (m_port_index[cell]) cell = (cell + 1) & mask;
  m_port_index[cell] = at + 1;
}

CDB_SGATE_COMPONENT::PORT_ENTRY* CDB_SGATE_COMPONENT::find_or_add(const PORT_ENTRY& prototype, bool create) {
  if (m_port_index.empty()) {
    for (PORT_ENTRY& entry : m_ports)
      if (same_port(entry, prototype)) return &entry;
  } else {
    const size_t mask = m_port_index.size() - 1;
    // Probing stops at the first empty cell; cells hold position plus one so that 0 can mean
    // empty.
    for (size_t cell = port_hash(prototype) & mask; m_port_index[cell]; cell = (cell + 1) & mask)
      if (same_port(m_ports[m_port_index[cell] - 1], prototype)) return &m_ports[m_port_index[cell] - 1];
  }
  if (!create) return nullptr;
  // The returned pointer points into m_ports, so it stays valid only until the next entry is
  // appended.
  m_ports.push_back(prototype);
  if (m_ports.size() <= kScanned) return &m_ports.back();
  // Example: at the 33rd entry the table is empty, cells starts at 64, 64 < 66 so it doubles to
  // 128, and all 33 entries are placed; at 65 entries, 130 > 128 gives 256 cells.
  if (m_ports.size() * 2 > m_port_index.size()) {
    // Kept at most half full; grown by doubling, every entry placed again.
    size_t cells = std::max<size_t>(64, m_port_index.size());
    while (cells < m_ports.size() * 2) cells *= 2;
    m_port_index.assign(cells, 0);
    for (size_t k = 0; k < m_ports.size(); ++k) index_port(unsigned(k));
  } else {
    index_port(unsigned(m_ports.size() - 1));
  }
  return &m_ports.back();
}

// Either out-pointer may be null when the caller wants only one term; a port without that term
// answers null.
void CDB_SGATE_COMPONENT::answer(const PORT_ENTRY& entry, CDB_SGATE_ITERM** iterm, CDB_SGATE_OTERM** oterm) const {
  if (iterm) *iterm = entry.iterm < 0 ? nullptr : get_input_term(unsigned(entry.iterm));
  if (oterm) *oterm = entry.oterm < 0 ? nullptr : get_output_term(unsigned(entry.oterm));
}

bool CDB_SGATE_COMPONENT::retrieve_known_port(const char* name, PORT_DIR direction, CDB_SGATE_ITERM** iterm,
                                              CDB_SGATE_OTERM** oterm, bool create) {
  PORT_ENTRY prototype;
  // A null name becomes the empty name, so null and "" name the same port.
  prototype.name = name ? name : "";
  prototype.direction = direction;
  prototype.known = true;
  PORT_ENTRY* entry = find_or_add(prototype, create);
  if (!entry) return false;
  const bool wants_input = direction != PORT_OUTPUT;
  const bool wants_output = direction != PORT_INPUT;
  // Example: a port first declared as an output has oterm 0 and iterm -1. A later input request
  // finds it, marks it bidirectional, and add_terms then gives it an input term. Otherwise the
  // stored direction stays that of the first request.
  if ((wants_input && entry->iterm < 0 && entry->oterm >= 0) || (wants_output && entry->oterm < 0 && entry->iterm >= 0))
    entry->direction = PORT_BIDIR;
  add_terms(*entry, wants_input, wants_output);
  answer(*entry, iterm, oterm);
  return true;
}

bool CDB_SGATE_COMPONENT::retrieve_unknown_port(const char* name, unsigned bit, CDB_SGATE_ITERM** iterm,
                                                CDB_SGATE_OTERM** oterm, bool create) {
  PORT_ENTRY prototype;
  // Position -1 and known false, so this never matches a known port of the same name.
  prototype.name = name ? name : "";
  prototype.bit = bit;
  prototype.direction = PORT_BIDIR;
  PORT_ENTRY* entry = find_or_add(prototype, create);
  if (!entry) return false;
  add_terms(*entry, true, true);
  answer(*entry, iterm, oterm);
  return true;
}

bool CDB_SGATE_COMPONENT::retrieve_nameless_port(int position, unsigned bit, CDB_SGATE_ITERM** iterm,
                                                 CDB_SGATE_OTERM** oterm, bool create) {
  PORT_ENTRY prototype;
  prototype.position = position;
  prototype.bit = bit;
  prototype.direction = PORT_BIDIR;
  PORT_ENTRY* entry = find_or_add(prototype, create);
  if (!entry) return false;
  add_terms(*entry, true, true);
  answer(*entry, iterm, oterm);
  return true;
}

// Position -1 with a name finds a named parameter; a position with the empty name finds a
// positional one.
size_t CDB_SGATE_COMPONENT::parameter_at(int position, const std::string& name) const {
  if (m_parameter_index.empty()) {
    for (size_t k = 0; k < m_parameters.size(); ++k)
      if (m_parameters[k].position == position && m_parameters[k].name == name) return k;
    return m_parameters.size();
  }
  const auto found = m_parameter_index.find({position, name});
  return found == m_parameter_index.end() ? m_parameters.size() : found->second;
}

void CDB_SGATE_COMPONENT::put_parameter(int position, std::string name, const char* value, unsigned type) {
  // When absent, at equals the old size, which is the index the appended parameter gets.
  const size_t at = parameter_at(position, name);
  if (at == m_parameters.size()) {
    m_parameters.push_back({std::move(name), position, "", 0});
    // The map is first filled with every entry when the 33rd parameter arrives; after that each
    // new parameter is added to it.
    if (!m_parameter_index.empty()) {
      m_parameter_index.emplace(std::pair(position, m_parameters.back().name), unsigned(at));
    } else if (m_parameters.size() > kScanned) {
      for (size_t k = 0; k < m_parameters.size(); ++k)
        m_parameter_index.emplace(std::pair(m_parameters[k].position, m_parameters[k].name), unsigned(k));
    }
  }
  PARAMETER& parameter = m_parameters[at];
  parameter.value = value ? value : "";
  parameter.type = type;
}

void CDB_SGATE_COMPONENT::set_parameter(const char* name, const char* value, unsigned type) {
  put_parameter(-1, name ? name : "", value, type);
}

void CDB_SGATE_COMPONENT::set_parameter_at_pos(int position, const char* value, unsigned type) {
  put_parameter(position, std::string(), value, type);
}

const char* CDB_SGATE_COMPONENT::get_parameter_value(const char* name) const {
  if (!name) return nullptr;
  // Only named parameters are searched. The pointer refers to the stored string, so setting that
  // parameter again changes what it points at.
  const size_t at = parameter_at(-1, name);
  return at == m_parameters.size() ? nullptr : m_parameters[at].value.c_str();
}
