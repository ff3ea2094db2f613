// A component: an instance of another design unit, kept as a box with a port
// list and parameters. When its port prototype is known the ports are
// declared by name and direction; otherwise ports are made on demand, by base
// name and bit or, for positional connections, by position and bit, each with
// both an input and an output term.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_node.h"

class CDB_SGATE_COMPONENT : public CDB_SGATE_NODE {
 public:
  enum PORT_DIR : uint8_t { PORT_INPUT = 0, PORT_OUTPUT = 1, PORT_BIDIR = 2 };

  // One entry of the port list. Terms are positions in the node's input and
  // output vectors (-1: none).
  struct PORT_ENTRY {
    std::string name;   // empty for a nameless port
    int position = -1;  // a nameless port's position, else -1
    unsigned bit = 0;   // the bit of a port made on demand
    PORT_DIR direction = PORT_INPUT;
    bool known = false;  // declared from the prototype
    int iterm = -1;
    int oterm = -1;
  };

  struct PARAMETER {
    std::string name;   // empty for a positional one
    int position = -1;  // a positional one's position, else -1
    std::string value;
    unsigned type = 0;  // the host's variable type of the value
  };

  explicit CDB_SGATE_COMPONENT(bool port_prototype_known);

  bool is_port_prototype_known() const { return m_extra & kPrototypeKnown; }

  // Declares the port on first use (an input gets an input term, an output an
  // output term, a bidirectional port both) and answers its terms again
  // later; a later call that asks for a direction the port lacks widens it to
  // bidirectional. Without create an undeclared port answers false.
  bool retrieve_known_port(const char* name, PORT_DIR direction, CDB_SGATE_ITERM** iterm, CDB_SGATE_OTERM** oterm,
                           bool create);
  // Ports made on demand, both terms each.
  bool retrieve_unknown_port(const char* name, unsigned bit, CDB_SGATE_ITERM** iterm, CDB_SGATE_OTERM** oterm,
                             bool create);
  bool retrieve_nameless_port(int position, unsigned bit, CDB_SGATE_ITERM** iterm, CDB_SGATE_OTERM** oterm,
                              bool create);
  // In declaration order.
  const std::vector<PORT_ENTRY>& get_port_entries() const { return m_ports; }
  // Room for count more ports, declared next: the entries of a design's many
  // component instances then take what they hold, not a doubled vector's.
  void reserve_port_entries(size_t count) { m_ports.reserve(m_ports.size() + count); }

  // A parameter of the same name (or position) is replaced in its place.
  void set_parameter(const char* name, const char* value, unsigned type);
  void set_parameter_at_pos(int position, const char* value, unsigned type);
  // Null when the component has no parameter of that name.
  const char* get_parameter_value(const char* name) const;
  const std::vector<PARAMETER>& get_parameters() const { return m_parameters; }

  void set_library_name(const char* name) { m_library = name ? name : ""; }
  const std::string& get_library_name() const { return m_library; }
  void set_is_verific_blackbox(bool black_box) { set_flag(kBlackBox, black_box); }
  bool is_verific_blackbox() const { return m_extra & kBlackBox; }
  // Connected by position rather than by name.
  void set_ordered_port_connections(bool ordered) { set_flag(kOrdered, ordered); }
  bool has_ordered_port_connections() const { return m_extra & kOrdered; }

  // The UDM conversion knows a component between calls by its node's debug
  // number (unique in the process; a copy gets its own).
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_COMPONENT(*this); }

 private:
  static constexpr uint8_t kPrototypeKnown = 1, kBlackBox = 2, kOrdered = 4;
  CDB_SGATE_COMPONENT(const CDB_SGATE_COMPONENT& other);
  void set_flag(uint8_t flag, bool on) { m_extra = uint8_t(on ? m_extra | flag : m_extra & ~flag); }
  // The entry like the prototype (same kind, name or position, and bit),
  // added when missing and create is set; null otherwise.
  PORT_ENTRY* find_or_add(const PORT_ENTRY& prototype, bool create);
  void index_port(unsigned at);
  // The parameter's position in the list; the list's size when absent.
  size_t parameter_at(int position, const std::string& name) const;
  void put_parameter(int position, std::string name, const char* value, unsigned type);
  void add_terms(PORT_ENTRY& entry, bool input, bool output);
  void answer(const PORT_ENTRY& entry, CDB_SGATE_ITERM** iterm, CDB_SGATE_OTERM** oterm) const;

  // A design of thousands of instances has a few ports and parameters on
  // each: they are searched in order. An index is made only for a component
  // with more than kScanned of them (an instance may give thousands).
  static constexpr size_t kScanned = 32;
  std::vector<PORT_ENTRY> m_ports;
  // Past kScanned entries: open addressing over the entries' own fields, a
  // cell per entry or two (0 empty, else the entry's position + 1).
  std::vector<unsigned> m_port_index;
  std::vector<PARAMETER> m_parameters;
  std::map<std::pair<int, std::string>, unsigned> m_parameter_index;  // past kScanned entries
  std::string m_library;
};
