// The terms of gate nodes. An input term (ITERM) hangs on at most one output
// term (OTERM), its driver, or is tied to a constant; an output term keeps its
// fan-outs in the order they were hung on.
//
// Terms are the bulk of a gate netlist, so they are small: 32 bytes each, from
// the gate netlist's pool (no allocation header), and the fan-outs of an output term form a
// ring through the input terms themselves.
#pragma once

#include <cstddef>
#include <cstdint>

class CDB_SGATE_NODE;
class CDB_SGATE_OTERM;

class CDB_SGATE_TERM {
 public:
  CDB_SGATE_TERM(const CDB_SGATE_TERM&) = delete;
  CDB_SGATE_TERM& operator=(const CDB_SGATE_TERM&) = delete;

  CDB_SGATE_NODE* get_node() const { return m_node; }
  // Which pin of the node the term is (DB_INPUT_PORT_TYPE / DB_OUTPUT_PORT_TYPE,
  // or CDB_OPER_PORT_TYPE on operators).
  unsigned get_port_type() const { return m_port_type; }
  void set_port_type(unsigned type) { m_port_type = uint16_t(type); }
  // The bit of a multi-bit pin.
  unsigned get_port_index() const { return m_index; }
  void set_port_index(unsigned index) { m_index = index; }
  bool is_inverted() const { return m_flags & kInverted; }
  // Toggles the inversion.
  void invert() { m_flags ^= kInverted; }
  // Takes over the other term's port type, bit, inversion and constant.
  void copy_settings(const CDB_SGATE_TERM& other) {
    m_index = other.m_index;
    m_port_type = other.m_port_type;
    m_flags = other.m_flags;
  }

  // Terms come from the gate netlist's pool.
  static void* operator new(size_t size);
  static void operator delete(void* term, size_t size);

 protected:
  explicit CDB_SGATE_TERM(CDB_SGATE_NODE* node) : m_node(node) {}
  ~CDB_SGATE_TERM() = default;

  static constexpr uint8_t kInverted = 1;
  static constexpr uint8_t kVcc = 2;
  static constexpr uint8_t kGnd = 4;

  CDB_SGATE_NODE* m_node;
  uint32_t m_index = 0;
  uint16_t m_port_type = 0;
  uint8_t m_flags = 0;
};

class CDB_SGATE_ITERM : public CDB_SGATE_TERM {
 public:
  // A term of the node; the node takes it with set_input_term or
  // insert_unordered_fanin_term.
  explicit CDB_SGATE_ITERM(CDB_SGATE_NODE* node) : CDB_SGATE_TERM(node) {}
  // Leaves its driver.
  ~CDB_SGATE_ITERM();

  // Ties the term to a constant: connected, without a driver. A term with a
  // driver cannot be tied (internal error).
  void set_vcc();
  void set_gnd();
  bool is_vcc() const { return m_flags & kVcc; }
  bool is_gnd() const { return m_flags & kGnd; }
  bool is_constant() const { return m_flags & (kVcc | kGnd); }
  // Hung on a driver or tied to a constant.
  bool is_connected() const { return m_driver || is_constant(); }
  CDB_SGATE_OTERM* get_driver() const { return m_driver; }
  // Off its driver and untied.
  void disconnect();

 private:
  friend class CDB_SGATE_OTERM;
  CDB_SGATE_OTERM* m_driver = nullptr;
  CDB_SGATE_ITERM* m_next = nullptr;  // the driver's next fan-out; the last points to the first
};

class CDB_SGATE_OTERM : public CDB_SGATE_TERM {
 public:
  explicit CDB_SGATE_OTERM(CDB_SGATE_NODE* node) : CDB_SGATE_TERM(node) {}
  // Its fan-outs lose their driver.
  ~CDB_SGATE_OTERM();

  // The term becomes the input term's driver; an input term connected already
  // is an internal error.
  void insert_fanout(CDB_SGATE_ITERM* iterm);
  // In the order they were hung on; null after the last.
  CDB_SGATE_ITERM* get_first_fanout() const { return m_last ? m_last->m_next : nullptr; }
  CDB_SGATE_ITERM* get_next_fanout(const CDB_SGATE_ITERM* fanout) const {
    return fanout == m_last ? nullptr : fanout->m_next;
  }
  unsigned get_fanout_count() const;
  // Every fan-out is taken off and tied to the constant this term would give
  // (vcc, or gnd; the other when the term is inverted).
  void set_all_fanouts_constant(bool vcc);
  // An inverted term passes its inversion on to every fan-out and drives
  // plainly.
  void move_invert_to_fanouts();

  // The copy given here, or null.
  const char* get_string_name() const { return m_name; }
  void set_string_name(const char* name);

 private:
  friend class CDB_SGATE_ITERM;
  void remove_fanout(CDB_SGATE_ITERM* iterm);
  CDB_SGATE_ITERM* m_last = nullptr;
  char* m_name = nullptr;
};
