// A port of a netlist: a name, a direction (DIR_INOUT, DIR_IN, DIR_OUT), the
// one net inside the netlist it is attached to, and the port bus it is an
// element of. A port's index is its position in its netlist's port order; the
// pins of the netlist's instances are numbered by it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "verific/database/DesignObj.h"
#include "verific/database/ViewKinds.h"

namespace Verific {

class Netlist;
class Net;
class PortBus;

class Port : public DesignObj {
 public:
  // The name is copied. A port belongs to the netlist it is added to
  // (Netlist::AddPort), which deletes it.
  Port(const char* name, unsigned direction, linefile_type linefile = 0);
  ~Port();
  // Pooled, without a header each: a port of many bits has one per bit.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);

  unsigned GetDir() const { return m_dir; }
  // Changing a view's port direction changes it for every instance of the view.
  void SetDir(unsigned direction);
  // How many times a port changed direction: what nets remember of their
  // drivers and ports holds while the count stands.
  static uint64_t DirectionChanges();
  bool IsInput() const { return m_dir == DIR_IN; }
  bool IsOutput() const { return m_dir == DIR_OUT; }
  bool IsInout() const { return m_dir == DIR_INOUT; }

  Netlist* Owner() const { return m_owner; }
  Net* GetNet() const { return m_net; }
  PortBus* Bus() const { return m_bus; }
  unsigned Index() const { return m_index; }

  bool IsFromUserSource() const { return Linefile() != 0; }
  // Re-keys the owner's port table; false when another port has the name.
  bool Rename(const char* name);

 private:
  friend class Netlist;
  friend class Net;
  friend class PortBus;

  Netlist* m_owner = nullptr;
  Net* m_net = nullptr;
  PortBus* m_bus = nullptr;
  uint32_t m_index = 0;
  uint32_t m_bus_position = 0;
  uint8_t m_dir;
};

}  // namespace Verific
