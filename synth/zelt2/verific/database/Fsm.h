// A state machine the kit recognised in a netlist: its clock and reset nets, its
// state flip-flops with their state names and encodings (in state order), the
// state flip-flop its reset enters, and whether that reset is consistent.
#pragma once

#include "verific/containers/Map.h"
#include "verific/database/DesignObj.h"
#include "verific/database/NameTable.h"

namespace Verific {

class Instance;
class Net;
class Netlist;

class Fsm : public DesignObj {
 public:
  explicit Fsm(const char* name, linefile_type linefile = 0);
  ~Fsm();

  Netlist* Owner() const { return m_owner; }
  bool IsFromUserSource() const { return Linefile() != 0; }

  // Adds a state flip-flop (name and encoding text copied; encoding may be null).
  // False when the instance is a state flip-flop already.
  bool AddState(Instance* flip_flop, const char* state_name, const char* encoding = nullptr);
  unsigned NumStates() const { return unsigned(m_states.Size()); }
  bool ContainsStateInstance(const Instance* instance) const;
  const char* StateNameOf(const Instance* instance) const;
  const char* StateEncodingText(const Instance* instance) const;
  // The state flip-flops in state order.
  KeyRange<Instance, Map<Instance*, char*, PointerHash>> StateInstances() {
    return KeyRange<Instance, Map<Instance*, char*, PointerHash>>(&m_states);
  }

  Net* Clock() const { return m_clock; }
  void SetClock(Net* clock) { m_clock = clock; }
  // The machine's reset net. Asked with a non-zero argument it answers the
  // reset whether it is synchronous or asynchronous (the converters take a
  // machine's reset whatever its kind); asked with 0, only a synchronous one.
  Net* Reset(unsigned any_kind = 1) const;
  // The state flip-flop that reset enters, asked the same way.
  Instance* ResetState(unsigned any_kind = 1) const;
  bool ResetIsAsynchronous() const { return m_reset_async; }
  void SetReset(Net* reset, bool asynchronous, Instance* reset_state);
  bool HasConsistentReset() const { return m_consistent_reset; }
  void SetConsistentReset(bool consistent) { m_consistent_reset = consistent; }

 private:
  friend class Netlist;
  // The instance or net is gone: nothing refers to it any more.
  void Forget(const Instance* instance);
  void Forget(const Net* net);
  void Replace(const Net* net, Net* replacement);

  Netlist* m_owner = nullptr;
  Map<Instance*, char*, PointerHash> m_states;
  Map<Instance*, char*, PointerHash> m_encodings;
  Net* m_clock = nullptr;
  Net* m_reset = nullptr;
  Instance* m_reset_state = nullptr;
  bool m_reset_async = true;
  bool m_consistent_reset = false;
};

}  // namespace Verific
