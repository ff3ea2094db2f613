#include "verific/database/Net.h"

#include <bit>
#include <cstring>

#include "verific/containers/Map.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/database/ObjectPool.h"
#include "verific/database/Port.h"
#include "verific/database/RamNet.h"

namespace Verific {

// A million-gate netlist keeps to its memory goal only with nets this small.
static_assert(sizeof(Net) <= 40);

namespace {

// Nets with more connections than this find a connection to detach through an
// index instead of a scan, so detaching from a clock net stays cheap. The
// index is made at the first detach: most large nets (constants, the inputs
// of wide comparisons) are only ever attached to, and an index per connection
// would hold more than the connections themselves.
constexpr uint32_t kIndexThreshold = 64;

struct EntryHash {
  size_t operator()(uintptr_t entry) const noexcept { return PointerHash()(reinterpret_cast<const void*>(entry)); }
};

struct NET_INDEX {
  Map<uintptr_t, uint32_t, EntryHash> where;
  uint32_t holes = 0;
};

struct NET_BUS_LINK {
  NetBus* bus;
  uint32_t position;
};

template <class V>
using NET_TABLE = Map<const Net*, V, PointerHash>;

NET_TABLE<NET_INDEX*>& indexes() {
  static NET_TABLE<NET_INDEX*> table;
  return table;
}

NET_TABLE<NET_BUS_LINK>& bus_links() {
  static NET_TABLE<NET_BUS_LINK> table;
  return table;
}

// Nets waiting to be collapsed into their key.
NET_TABLE<Array<Net*>*>& aliases() {
  static NET_TABLE<Array<Net*>*> table;
  return table;
}

size_t capacity(size_t used) { return used <= 4 ? used : std::bit_ceil(used); }

uintptr_t* allocate_entries(size_t used) {
  const size_t slots = capacity(used);
  return slots ? static_cast<uintptr_t*>(ObjectPool::Allocate(slots * sizeof(uintptr_t))) : nullptr;
}

void release_entries(uintptr_t* entries, size_t used) {
  if (entries) ObjectPool::Release(entries, capacity(used) * sizeof(uintptr_t));
}

PortRef* as_pin(uintptr_t entry) { return reinterpret_cast<PortRef*>(entry); }
Port* as_port(uintptr_t entry) { return reinterpret_cast<Port*>(entry & ~uintptr_t(1)); }

}  // namespace

Net::Net(const char* name, linefile_type linefile) : DesignObj(name, linefile) {}

Net::~Net() {
  for (size_t i = 0; i < m_used; ++i) {
    const uintptr_t entry = m_entries[i];
    if (!entry) continue;
    if (entry & kPortTag) as_port(entry)->m_net = nullptr;
    else as_pin(entry)->m_net = nullptr;
  }
  ForgetConnections();
  if (m_flags & kInBus) {
    NET_BUS_LINK* link = bus_links().Find(this);
    link->bus->m_elements[link->position] = nullptr;
    bus_links().Remove(this);
  }
  if (m_flags & kHasAliases) {
    if (Array<Net*>** list = aliases().Find(this)) {
      delete *list;
      aliases().Remove(this);
    }
    for (auto& entry : aliases())
      for (size_t i = entry.value->Size(); i-- > 0;)
        if ((*entry.value)[i] == this) entry.value->Remove(i);
  }
  if (m_owner) m_owner->Forget(this);
}

void* Net::operator new(std::size_t size) { return ObjectPool::Allocate(size); }

void Net::operator delete(void* memory, std::size_t size) { ObjectPool::Release(memory, size); }

void Net::operator delete(Net* net, std::destroying_delete_t) {
  if (net->IsRamNet()) {
    RamNet* ram = static_cast<RamNet*>(net);
    ram->~RamNet();
    ObjectPool::Release(ram, sizeof(RamNet));
    return;
  }
  net->~Net();
  ObjectPool::Release(net, sizeof(Net));
}

bool Net::Rename(const char* name) {
  return RenameInTable(m_owner ? &m_owner->m_nets : nullptr, this, name, [this](const char* text) { SetName(text); });
}

void Net::Resize(size_t used) {
  if (capacity(used) != capacity(m_used)) {
    uintptr_t* entries = allocate_entries(used);
    if (entries && m_entries) std::memcpy(entries, m_entries, (used < m_used ? used : m_used) * sizeof(uintptr_t));
    release_entries(m_entries, m_used);
    m_entries = entries;
  }
  m_used = uint32_t(used);
}

void Net::Append(uintptr_t entry) {
  // An indexed net keeps its holes until they are half of it: compacting on
  // every append made a large net that loses and gains loads in turn
  // quadratic.
  if ((m_flags & kHasHoles) && !m_walkers && !(m_flags & kIndexed)) Compact();
  Resize(m_used + 1);
  m_entries[m_used - 1] = entry;
  if (m_flags & kIndexed) (*indexes().Find(this))->where.Insert(entry, m_used - 1);
}

void Net::MakeIndex() {
  NET_INDEX* index = new NET_INDEX;
  for (uint32_t i = 0; i < m_used; ++i) {
    if (m_entries[i]) index->where.Insert(m_entries[i], i);
    else ++index->holes;
  }
  indexes().Insert(this, index);
  m_flags |= kIndexed;
}

bool Net::Remove(uintptr_t entry) {
  if (!(m_flags & kIndexed) && m_used > kIndexThreshold) MakeIndex();
  NET_INDEX* index = (m_flags & kIndexed) ? *indexes().Find(this) : nullptr;
  size_t at = m_used;
  if (index) {
    const uint32_t* found = index->where.Find(entry);
    if (!found) return false;
    at = *found;
    index->where.Remove(entry);
  } else {
    for (size_t i = 0; i < m_used && at == m_used; ++i)
      if (m_entries[i] == entry) at = i;
    if (at == m_used) return false;
  }
  if (m_walkers) {
    m_entries[at] = 0;
    m_flags |= kHasHoles;
    return true;
  }
  if (index) {
    m_entries[at] = 0;
    m_flags |= kHasHoles;
    if (++index->holes * 2 > m_used) Compact();
    return true;
  }
  std::memmove(m_entries + at, m_entries + at + 1, (m_used - at - 1) * sizeof(uintptr_t));
  Resize(m_used - 1);
  return true;
}

void Net::Compact() {
  size_t live = 0;
  for (size_t i = 0; i < m_used; ++i)
    if (m_entries[i]) m_entries[live++] = m_entries[i];
  Resize(live);
  m_flags &= uint8_t(~kHasHoles);
  if (!(m_flags & kIndexed)) return;
  NET_INDEX* index = *indexes().Find(this);
  if (m_used > kIndexThreshold) {
    index->where.Reset();
    index->holes = 0;
    for (uint32_t i = 0; i < m_used; ++i) index->where.Insert(m_entries[i], i);
    return;
  }
  delete index;
  indexes().Remove(this);
  m_flags &= uint8_t(~kIndexed);
}

void Net::EndWalk() {
  if (--m_walkers == 0 && (m_flags & kHasHoles)) Compact();
}

void Net::ForgetConnections() {
  release_entries(m_entries, m_used);
  m_entries = nullptr;
  m_used = 0;
  m_flags &= uint8_t(~kHasHoles);
  if (m_flags & kIndexed) {
    delete *indexes().Find(this);
    indexes().Remove(this);
    m_flags &= uint8_t(~kIndexed);
  }
}

bool Net::AttachInstancePort(Instance* instance, Port* port) {
  return instance && instance->ConnectPort(port, this);
}

bool Net::DetachInstancePort(Instance* instance, Port* port) {
  if (!instance || instance->NetAtPort(port) != this) return false;
  return instance->ConnectPort(port, nullptr);
}

bool Net::AttachNetlistPort(Port* port) {
  if (!port) return false;
  if (port->m_net == this) return true;
  if (port->m_net) port->m_net->DetachNetlistPort(port);
  port->m_net = this;
  Append(uintptr_t(port) | kPortTag);
  return true;
}

bool Net::DetachNetlistPort(Port* port) {
  if (!port || port->m_net != this) return false;
  Remove(uintptr_t(port) | kPortTag);
  port->m_net = nullptr;
  return true;
}

unsigned Net::PortRefCount() const {
  unsigned count = 0;
  for (size_t i = 0; i < m_used; ++i) count += m_entries[i] && !(m_entries[i] & kPortTag);
  return count;
}

unsigned Net::PortCount() const {
  unsigned count = 0;
  for (size_t i = 0; i < m_used; ++i) count += (m_entries[i] & kPortTag) != 0;
  return count;
}

Port* Net::PortWithDirection(unsigned direction) const {
  for (size_t i = 0; i < m_used; ++i)
    if ((m_entries[i] & kPortTag) && as_port(m_entries[i])->GetDir() == direction) return as_port(m_entries[i]);
  return nullptr;
}

bool Net::Drives(uintptr_t entry) const {
  if (entry & kPortTag) {
    const unsigned direction = as_port(entry)->GetDir();
    return direction == DIR_IN || direction == DIR_INOUT;
  }
  const Port* port = as_pin(entry)->GetPort();
  return port && (port->GetDir() == DIR_OUT || port->GetDir() == DIR_INOUT);
}

uintptr_t Net::Driver() const {
  for (size_t i = 0; i < m_used; ++i)
    if (m_entries[i] && Drives(m_entries[i])) return m_entries[i];
  return 0;
}

PortRef* Net::DrivingPortRef() const {
  const uintptr_t driver = Driver();
  return driver && !(driver & kPortTag) ? as_pin(driver) : nullptr;
}

Port* Net::DrivingPort() const {
  const uintptr_t driver = Driver();
  return driver & kPortTag ? as_port(driver) : nullptr;
}

Instance* Net::DriverInstance() const {
  const PortRef* pin = DrivingPortRef();
  return pin ? pin->GetInst() : nullptr;
}

unsigned Net::DriverType() const {
  const Instance* driver = DriverInstance();
  return driver ? driver->View()->Type() : ~0u;
}

bool Net::HasMultipleDrivers() const {
  unsigned drivers = 0;
  for (size_t i = 0; i < m_used && drivers < 2; ++i) drivers += m_entries[i] && Drives(m_entries[i]);
  return drivers >= 2;
}

bool Net::IsTiedHigh() const { return DriverType() == PRIM_PWR; }
bool Net::IsTiedLow() const { return DriverType() == PRIM_GND; }
bool Net::IsDrivenByX() const { return DriverType() == PRIM_X; }
bool Net::IsDrivenByZ() const { return DriverType() == PRIM_Z; }

bool Net::IsConstantDriven(unsigned include_x_z) const {
  const unsigned type = DriverType();
  return type == PRIM_PWR || type == PRIM_GND || (include_x_z && (type == PRIM_X || type == PRIM_Z));
}

unsigned Net::Width() const { return IsRamNet() ? static_cast<const RamNet*>(this)->m_width : 1; }

const TypeRange* Net::RamTypeRange() const {
  return IsRamNet() ? static_cast<const RamNet*>(this)->m_type_range : nullptr;
}

const char* Net::InitialValue() const {
  return IsRamNet() ? static_cast<const RamNet*>(this)->m_initial_value : nullptr;
}

void Net::AliasWith(Net* other) {
  if (!other || other == this) return;
  Array<Net*>** found = aliases().Find(this);
  Array<Net*>* list = found ? *found : nullptr;
  if (!list) {
    list = new Array<Net*>(1);
    aliases().Insert(this, list);
  }
  for (Net* listed : *list)
    if (listed == other) return;
  list->Insert(other);
  m_flags |= kHasAliases;
  other->m_flags |= kHasAliases;
}

void Net::CollapseAliases() {
  if (!(m_flags & kHasAliases)) return;
  for (;;) {
    Array<Net*>** found = aliases().Find(this);
    if (!found) return;
    Array<Net*>* list = *found;
    aliases().Remove(this);
    for (Net* other : *list) {
      // What waited to join other now joins this net.
      if (Array<Net*>** pending = aliases().Find(other)) {
        for (Net* next : **pending) AliasWith(next);
        delete *pending;
        aliases().Remove(other);
      }
      if (!m_initial) m_initial = other->m_initial;
      for (size_t i = 0; i < other->m_used; ++i) {
        const uintptr_t entry = other->m_entries[i];
        if (!entry) continue;
        if (entry & kPortTag) as_port(entry)->m_net = this;
        else as_pin(entry)->m_net = this;
        Append(entry);
      }
      other->ForgetConnections();
      delete other;
    }
    delete list;
  }
}

void Net::CopyAttributesFrom(const Net* other) {
  if (!other) return;
  CopyAttributes(*other);
  m_initial = other->m_initial;
}

NetBus* Net::Bus() const {
  if (!(m_flags & kInBus)) return nullptr;
  return bus_links().Find(this)->bus;
}

NetBus::~NetBus() {
  for (Net* net : m_elements) {
    if (!net) continue;
    bus_links().Remove(net);
    net->m_flags &= uint8_t(~Net::kInBus);
  }
}

bool NetBus::AddNet(Net* net) {
  if (m_elements.Size() >= Width()) return false;
  if (!net || (net->m_flags & Net::kInBus)) {
    m_elements.Insert(nullptr);
    return false;
  }
  bus_links().Insert(net, NET_BUS_LINK{this, uint32_t(m_elements.Size())});
  net->m_flags |= Net::kInBus;
  m_elements.Insert(net);
  return true;
}

int NetBus::BusIndexOf(const Net* net) const {
  if (!net || !(net->m_flags & Net::kInBus)) return m_left;
  const NET_BUS_LINK* link = bus_links().Find(net);
  return link->bus == this ? IndexAtPosition(link->position) : m_left;
}

}  // namespace Verific
