// State machines of the gate netlist and their state nodes. A machine names
// its clock, clock enable and reset (each an output term or none, with an
// inversion flag), its states with the reset state first, and the reset
// state; a state node stands for one state flip-flop of its machine.
#pragma once

#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_node.h"

class CDB_SGATE_STATE;

class CDB_STATE_MACHINE {
 public:
  CDB_STATE_MACHINE() = default;
  CDB_STATE_MACHINE(const CDB_STATE_MACHINE&) = delete;
  CDB_STATE_MACHINE& operator=(const CDB_STATE_MACHINE&) = delete;

  void set_string_name(const char* name) { m_name = name ? name : ""; }
  const std::string& get_string_name() const { return m_name; }
  void set_num_user_bits(unsigned bits) { m_user_bits = bits; }
  unsigned get_num_user_bits() const { return m_user_bits; }
  void set_num_states(unsigned states) { m_num_states = states; }
  unsigned get_num_states() const { return m_num_states; }

  // A signal: the output term that drives it (null: a constant or none) and
  // whether it is inverted.
  void set_clk(CDB_SGATE_OTERM* term, bool inverted) { m_clk = {term, inverted}; }
  CDB_SGATE_OTERM* get_clk() const { return m_clk.term; }
  bool clk_is_inverted() const { return m_clk.inverted; }
  void set_clk_en(CDB_SGATE_OTERM* term, bool inverted) { m_clk_en = {term, inverted}; }
  CDB_SGATE_OTERM* get_clk_en() const { return m_clk_en.term; }
  bool clk_en_is_inverted() const { return m_clk_en.inverted; }
  void set_reset(CDB_SGATE_OTERM* term, bool inverted) { m_reset = {term, inverted}; }
  CDB_SGATE_OTERM* get_reset() const { return m_reset.term; }
  bool reset_is_inverted() const { return m_reset.inverted; }

  void set_states(const std::vector<CDB_SGATE_STATE*>& states) { m_states = states; }
  const std::vector<CDB_SGATE_STATE*>& get_states() const { return m_states; }
  void set_reset_state(CDB_SGATE_STATE* state) { m_reset_state = state; }
  CDB_SGATE_STATE* get_reset_state() const { return m_reset_state; }
  // Where the reset state stood before it was put first; -1 when not kept.
  void set_orig_reset_position_in_seq_encoding(int position) { m_orig_reset_position = position; }
  int get_orig_reset_position_in_seq_encoding() const { return m_orig_reset_position; }

 private:
  struct SIGNAL {
    CDB_SGATE_OTERM* term = nullptr;
    bool inverted = false;
  };
  std::string m_name;
  unsigned m_user_bits = 0;
  unsigned m_num_states = 0;
  SIGNAL m_clk;
  SIGNAL m_clk_en;
  SIGNAL m_reset;
  std::vector<CDB_SGATE_STATE*> m_states;
  CDB_SGATE_STATE* m_reset_state = nullptr;
  int m_orig_reset_position = -1;
};

class CDB_SGATE_STATE : public CDB_SGATE_NODE {
 public:
  // The user code has one entry per encoding bit, least significant first:
  // 0, 1, or 2 for don't-care.
  CDB_SGATE_STATE(CDB_STATE_MACHINE* machine, const std::vector<int>& user_code, bool reset_state);

  CDB_STATE_MACHINE* get_machine() const { return m_machine; }
  void set_machine(CDB_STATE_MACHINE* machine) { m_machine = machine; }
  // The state's name in its machine.
  void set_machine_name(const char* name) { m_state_name = name ? name : ""; }
  const std::string& get_machine_name() const { return m_state_name; }
  void set_user_code(const std::vector<int>& code) { m_user_code = code; }
  const std::vector<int>& get_user_code() const { return m_user_code; }
  bool is_reset_state() const { return m_extra; }
  void set_reset_state(bool reset_state) { m_extra = reset_state; }

  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_STATE(*this); }

 private:
  CDB_SGATE_STATE(const CDB_SGATE_STATE& other);
  CDB_STATE_MACHINE* m_machine;
  std::string m_state_name;
  std::vector<int> m_user_code;
};
