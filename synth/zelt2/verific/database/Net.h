// A net: its connections in connection order, instance pins (PortRef) and ports
// of netlists, and a one-byte value marker.
//
// Connection order and the driver: attaching appends, detaching removes. The
// net's driver is its first connection, in connection order, that drives it: an
// instance pin whose port is an output or inout, or a netlist port that is an
// input or inout. So detaching a driver and a constant and attaching the
// constant first makes the constant the driver. The driver is worked out when
// asked, from the port directions of that moment.
//
// Walking a net's connections while the walk detaches the current connection,
// or attaches new ones, is safe: detached connections are skipped, attached ones
// are visited by forward walks (not by reverse ones).
//
// A net usually belongs to the netlist it was added to; it may also carry pins
// of instances and ports of other netlists (a global net).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "verific/database/DesignObj.h"

namespace Verific {

class Instance;
class Netlist;
class NetBus;
class Port;
class PortRef;
class RamNet;
class TypeRange;

class Net : public DesignObj {
 public:
  // The name is copied; null makes an unnamed net.
  explicit Net(const char* name, linefile_type linefile = 0);
  // Detaches every connection and leaves the netlist.
  ~Net();
  static void* operator new(std::size_t size);
  static void operator delete(Net* net, std::destroying_delete_t);
  // Frees the memory when a constructor throws.
  static void operator delete(void* memory, std::size_t size);

  Netlist* Owner() const { return m_owner; }
  bool IsFromUserSource() const { return Linefile() != 0; }
  // Re-keys the owner's net table; false when another net has the name.
  bool Rename(const char* name);

  // Connects the instance's pin of the port (a port of the instance's view) to
  // this net, taking it off the net it was on. False for a port of another view.
  bool AttachInstancePort(Instance* instance, Port* port);
  bool DetachInstancePort(Instance* instance, Port* port);
  // Attaches a netlist port (taking it off its earlier net).
  bool AttachNetlistPort(Port* port);
  bool DetachNetlistPort(Port* port);

  template <class T, bool Reverse>
  class Walk;
  struct WalkEnd {};
  template <class T, bool Reverse>
  struct WalkRange {
    Net* net;
    Walk<T, Reverse> begin() const { return Walk<T, Reverse>(net); }
    WalkEnd end() const { return {}; }
  };
  // Instance pins, in connection order (and reversed).
  WalkRange<PortRef, false> PortRefs() { return {this}; }
  WalkRange<PortRef, true> PortRefsReversed() { return {this}; }
  // Netlist ports, in connection order (and reversed).
  WalkRange<Port, false> Ports() { return {this}; }
  WalkRange<Port, true> PortsReversed() { return {this}; }

  unsigned PortRefCount() const;
  unsigned PortCount() const;
  // The first netlist port on the net with that direction, or null.
  Port* PortWithDirection(unsigned direction) const;

  // The driver when it is an instance pin / a netlist port, else null.
  PortRef* DrivingPortRef() const;
  Port* DrivingPort() const;
  Instance* DriverInstance() const;
  bool HasMultipleDrivers() const;
  // The driver is an instance of a constant-1 / constant-0 / X / Z primitive.
  bool IsTiedHigh() const;
  bool IsTiedLow() const;
  bool IsDrivenByX() const;
  bool IsDrivenByZ() const;
  // Tied high or low; with include_x_z also driven by X or Z.
  bool IsConstantDriven(unsigned include_x_z = 0) const;

  // The value marker: '0', '1', another character, or 0 for none.
  char InitialValueChar() const { return m_initial; }
  void SetInitialValueChar(char value) { m_initial = value; }

  // RAM nets (RamNet): the memory's size in bits (1 for other nets), its
  // dimensions outermost first, and its initial-value text.
  bool IsRamNet() const { return m_flags & kIsRam; }
  unsigned Width() const;
  const TypeRange* RamTypeRange() const;
  const char* InitialValue() const;

  // Joins other into this net at the next CollapseAliases: this net keeps its
  // name and attributes and takes other's value marker when it has none;
  // other's connections move here (after this net's own) and other is deleted.
  void AliasWith(Net* other);
  void CollapseAliases();

  // Copies other's attributes and value marker.
  void CopyAttributesFrom(const Net* other);

  // The net bus this net is an element of, or null.
  NetBus* Bus() const;

 private:
  friend class Instance;
  friend class Netlist;
  friend class NetBus;
  friend class RamNet;

  static constexpr uint8_t kIsRam = 1;
  static constexpr uint8_t kInBus = 2;
  static constexpr uint8_t kHasHoles = 4;
  static constexpr uint8_t kHasAliases = 8;
  static constexpr uint8_t kIndexed = 16;

  // A connection: a PortRef address, or a Port address with the low bit set.
  static constexpr uintptr_t kPortTag = 1;

  void Append(uintptr_t entry);
  bool Remove(uintptr_t entry);
  void MakeIndex();
  void EndWalk();
  void Compact();
  void Resize(size_t used);
  // Drops every connection without telling the pins and ports (teardown).
  void ForgetConnections();
  bool Drives(uintptr_t entry) const;
  uintptr_t Driver() const;
  unsigned DriverType() const;

  Netlist* m_owner = nullptr;
  uintptr_t* m_entries = nullptr;
  uint32_t m_used = 0;
  char m_initial = 0;
  uint8_t m_flags = 0;
  uint16_t m_walkers = 0;
};

template <class T, bool Reverse>
class Net::Walk {
 public:
  explicit Walk(Net* net) : m_net(net), m_at(0), m_start(net->m_used) {
    ++m_net->m_walkers;
    Settle();
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() { m_net->EndWalk(); }
  T* operator*() const { return reinterpret_cast<T*>(Entry() & ~kPortTag); }
  Walk& operator++() {
    ++m_at;
    Settle();
    return *this;
  }
  bool operator!=(WalkEnd) const { return m_at < Limit(); }

 private:
  static constexpr uintptr_t kWanted = std::is_same_v<T, Port> ? kPortTag : 0;
  size_t Limit() const { return Reverse ? m_start : m_net->m_used; }
  uintptr_t Entry() const { return m_net->m_entries[Reverse ? m_start - 1 - m_at : m_at]; }
  void Settle() {
    while (m_at < Limit()) {
      const uintptr_t entry = Entry();
      if (entry && (entry & kPortTag) == kWanted) return;
      ++m_at;
    }
  }
  Net* m_net;
  size_t m_at;
  size_t m_start;
};

}  // namespace Verific
