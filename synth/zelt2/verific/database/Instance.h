// An instance of a view (a user netlist, a primitive or an operator) inside a
// netlist, and its pins (PortRef), one per port of the view, numbered by the
// port's index.
//
// A pin is an 8-byte slot inside the instance that holds its net; the instance
// and port of a pin are found from the pin's address. Pins for ports that a
// view gains after the instance was made live in blocks beside the instance.
#pragma once

#include <cstddef>
#include <new>

#include "verific/database/DesignObj.h"

namespace Verific {

class Fsm;
class Instance;
class Net;
class Netlist;
class Port;

class PortRef {
 public:
  Net* GetNet() const { return m_net; }
  Instance* GetInst() const;
  Port* GetPort() const;
  // The index of the pin's port in the instance's view.
  unsigned PortIndex() const;

 private:
  friend class Instance;
  friend class Net;
  friend class Netlist;
  void Locate(Instance** instance, unsigned* index) const;
  Net* m_net = nullptr;
};

class Instance : public DesignObj {
 public:
  // A new instance of view, in no netlist yet (Netlist::AddInstance). The name
  // is copied; with null the netlist names it "i" and a number when it is added.
  static Instance* Create(const char* name, Netlist* view, linefile_type linefile = 0);
  // Disconnects every pin and leaves the netlist (and the view's references).
  static void operator delete(Instance* instance, std::destroying_delete_t);
  // Public only because a delete-expression needs it; instances end through
  // delete, which runs the destroying operator above.
  ~Instance();

  Netlist* View() const { return m_view; }
  Netlist* Owner() const { return m_owner; }
  // An instance of a user netlist.
  bool IsFromUserSource() const;
  // Re-keys the owner's instance table; false when another instance has the name.
  bool Rename(const char* name);

  // The net at the pin of a port of the view, or null.
  Net* NetAtPort(const Port* port) const;
  // The pin of the port when it is connected, else null.
  PortRef* PortRefAtPort(const Port* port) const;
  // Connects the pin of the port to net (taking it off its earlier net); a
  // null net disconnects. False for a port of another view.
  bool ConnectPort(Port* port, Net* net);
  bool DisconnectPort(Port* port) { return ConnectPort(port, nullptr); }
  // The nets at the view's output, data input and clock ports.
  Net* OutputPortNet() const;
  Net* InputPortNet() const;
  Net* ClockPortNet() const;
  // Connected pins.
  unsigned PortRefCount() const;

  // The connected pins in port order. Connecting and disconnecting pins, and
  // the view gaining ports, during the walk are safe.
  class PinWalk {
   public:
    PinWalk(const Instance* instance, unsigned at) : m_instance(instance), m_at(at) { Settle(); }
    PortRef* operator*() const { return m_instance->Pin(m_at); }
    PinWalk& operator++() {
      ++m_at;
      Settle();
      return *this;
    }
    bool operator!=(const PinWalk& other) const { return m_at < other.Limit(); }

   private:
    void Settle();
    unsigned Limit() const;
    const Instance* m_instance;
    unsigned m_at;
  };
  struct PinRange {
    const Instance* instance;
    PinWalk begin() const { return PinWalk(instance, 0); }
    PinWalk end() const { return PinWalk(instance, ~0u); }
  };
  PinRange PortRefs() const { return {this}; }

  // The first state machine of the owner that has this instance as a state
  // flip-flop, or null.
  Fsm* OwningFsm() const;

 private:
  friend class Netlist;
  friend class Net;
  friend class PortRef;

  Instance(const char* name, Netlist* view, linefile_type linefile);
  // The pin of the port index, or null when it has none (yet).
  PortRef* Pin(unsigned index) const;
  PortRef* MakePin(unsigned index);
  unsigned InlinePinCount() const;
  PortRef* InlinePins() const { return reinterpret_cast<PortRef*>(const_cast<Instance*>(this) + 1); }
  void DisconnectAll();

  Netlist* m_view;
  Netlist* m_owner = nullptr;
};

}  // namespace Verific
