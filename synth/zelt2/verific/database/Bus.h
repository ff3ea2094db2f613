// Port buses and net buses: named ranges [left:right] of ports or nets of one
// netlist. Elements are kept from the left index to the right one; an element's
// bus index is its index in the bus's own numbering (element 0 of [8:1] has
// bus index 8).
#pragma once

#include <cstdlib>

#include "verific/containers/Array.h"
#include "verific/database/DesignObj.h"

namespace Verific {

class Netlist;
class Net;
class Port;

template <class T>
class BusOf : public DesignObj {
 public:
  int LeftIndex() const { return m_left; }
  int RightIndex() const { return m_right; }
  unsigned Width() const { return unsigned(std::abs(m_right - m_left)) + 1; }
  Netlist* Owner() const { return m_owner; }
  bool IsFromUserSource() const { return Linefile() != 0; }

  // Elements in order from the left index; the element at a bus index or null.
  const Array<T*>& Elements() const { return m_elements; }
  T* ElementAtIndex(int index) const {
    const long position = m_left <= m_right ? long(index) - m_left : long(m_left) - index;
    return position < 0 || size_t(position) >= m_elements.Size() ? nullptr : m_elements[size_t(position)];
  }
  int IndexAtPosition(size_t position) const {
    return m_left <= m_right ? m_left + int(position) : m_left - int(position);
  }

 protected:
  BusOf(const char* name, int left, int right, linefile_type linefile)
      : DesignObj(name, linefile), m_left(left), m_right(right) {}

  Netlist* m_owner = nullptr;
  int m_left;
  int m_right;
  Array<T*> m_elements;

  friend class Net;
  friend class Netlist;
};

class PortBus : public BusOf<Port> {
 public:
  PortBus(const char* name, int left, int right, linefile_type linefile = 0)
      : BusOf<Port>(name, left, right, linefile) {}
  // Appends the next element (from the left index on); false when the bus is
  // full or the port already has a bus.
  bool AddPort(Port* port);
  // The port's bus index; the left index for a port of another bus.
  int BusIndexOf(const Port* port) const;
  bool Rename(const char* name);
};

class NetBus : public BusOf<Net> {
 public:
  NetBus(const char* name, int left, int right, linefile_type linefile = 0)
      : BusOf<Net>(name, left, right, linefile) {}
  ~NetBus();
  // Fills the next element; a null net, or a net of another bus, leaves it
  // empty (false).
  bool AddNet(Net* net);
  int BusIndexOf(const Net* net) const;
  bool Rename(const char* name);
};

}  // namespace Verific
