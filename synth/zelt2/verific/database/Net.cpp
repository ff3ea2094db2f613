#include "verific/database/Net.h"

#include <bit>
#include <cstring>
#include <vector>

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
// connections' places are indexed at the first detach: most large nets
// (constants, the inputs of wide comparisons) are only ever attached to, and a
// place per connection would hold more than the connections themselves.
constexpr uint32_t kIndexThreshold = 64;

struct EntryHash {
  size_t operator()(uintptr_t entry) const noexcept { return PointerHash()(reinterpret_cast<const void*>(entry)); }
};

}  // namespace

// Once placed, a connection's place is where[entry] + shift: putting
// connections first moves the others without visiting them. The driver and
// the first netlist port of each direction are kept while no port changes
// direction (facts_at: Port::DirectionChanges() + 1 when found, 0 before),
// so asking for them does not walk a net of many loads each time.
struct NET_INDEX {
  Map<uintptr_t, uint32_t, EntryHash> where;
  bool placed = false;  // where holds every connection
  uint32_t holes = 0;
  uint32_t shift = 0;
  uint64_t facts_at = 0;
  uintptr_t driver = 0;
  uintptr_t first_port[DIR_NONE + 1] = {};
  // Once connections are put first, the entries live in a block of `slots`
  // with `front` free slots before them (slots 0: the plain layout), so that
  // joining small nets one by one into this one moves its entries seldom.
  uint32_t front = 0;
  uint32_t slots = 0;
};

namespace {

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

// A netlist port that is an input or inout, or an instance pin whose port is
// an output or inout.
bool entry_drives(uintptr_t entry) {
  if (entry & 1) {
    const unsigned direction = as_port(entry)->GetDir();
    return direction == DIR_IN || direction == DIR_INOUT;
  }
  const Port* port = as_pin(entry)->GetPort();
  return port && (port->GetDir() == DIR_OUT || port->GetDir() == DIR_INOUT);
}

// Takes entry into the facts: as the first of its kind when it comes before
// the connections already noted (ahead), else only where none was noted.
void note_entry(NET_INDEX& index, uintptr_t entry, bool ahead) {
  if (entry_drives(entry) && (ahead || !index.driver)) index.driver = entry;
  if (!(entry & 1)) return;
  const unsigned direction = as_port(entry)->GetDir();
  if (direction <= DIR_NONE && (ahead || !index.first_port[direction])) index.first_port[direction] = entry;
}

bool is_noted(const NET_INDEX& index, uintptr_t entry) {
  if (entry == index.driver) return true;
  for (uintptr_t port : index.first_port)
    if (entry == port) return true;
  return false;
}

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
  LeaveBus();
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

void Net::MoveToBlock(NET_INDEX& index, size_t used, size_t front) {
  const size_t slots = std::bit_ceil(front + used);
  uintptr_t* block = static_cast<uintptr_t*>(ObjectPool::Allocate(slots * sizeof(uintptr_t)));
  std::memcpy(block + front, m_entries, (used < m_used ? used : m_used) * sizeof(uintptr_t));
  ReleaseEntries(&index);
  index.front = uint32_t(front);
  index.slots = uint32_t(slots);
  m_entries = block + front;
}

void Net::ReleaseEntries(const NET_INDEX* index) {
  if (index && index->slots) ObjectPool::Release(m_entries - index->front, index->slots * sizeof(uintptr_t));
  else release_entries(m_entries, m_used);
}

void Net::Resize(size_t used) {
  NET_INDEX* index = (m_flags & kIndexed) ? *indexes().Find(this) : nullptr;
  if (index && index->slots) {
    if (index->front + used > index->slots) MoveToBlock(*index, used, index->front);
    m_used = uint32_t(used);
    return;
  }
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
  if (!(m_flags & kIndexed)) return;
  NET_INDEX* index = *indexes().Find(this);
  if (index->placed) index->where.Insert(entry, m_used - 1 - index->shift);
  note_entry(*index, entry, false);
}

NET_INDEX* Net::Index() {
  if (m_flags & kIndexed) return *indexes().Find(this);
  if (m_used <= kIndexThreshold) return nullptr;
  NET_INDEX* index = new NET_INDEX;
  indexes().Insert(this, index);
  m_flags |= kIndexed;
  return index;
}

void Net::Place(NET_INDEX& index) const {
  if (index.placed) return;
  index.holes = 0;
  index.shift = 0;
  for (uint32_t i = 0; i < m_used; ++i) {
    if (m_entries[i]) index.where.Insert(m_entries[i], i);
    else ++index.holes;
  }
  index.placed = true;
}

bool Net::Remove(uintptr_t entry) {
  NET_INDEX* index = Index();
  size_t at = m_used;
  if (index) {
    Place(*index);
    const uint32_t* found = index->where.Find(entry);
    if (!found) return false;
    at = uint32_t(*found + index->shift);
    index->where.Remove(entry);
    if (is_noted(*index, entry)) index->facts_at = 0;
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
  if (m_used > kIndexThreshold) {  // placed again at the next detach
    index->where.Reset();
    index->placed = false;
    return;
  }
  if (index->slots) {  // back to the plain layout
    uintptr_t* entries = allocate_entries(m_used);
    std::memcpy(entries, m_entries, m_used * sizeof(uintptr_t));
    ReleaseEntries(index);
    m_entries = entries;
  }
  delete index;
  indexes().Remove(this);
  m_flags &= uint8_t(~kIndexed);
}

void Net::EndWalk() {
  if (--m_walkers == 0 && (m_flags & kHasHoles)) Compact();
}

void Net::ForgetConnections() {
  NET_INDEX* index = (m_flags & kIndexed) ? *indexes().Find(this) : nullptr;
  ReleaseEntries(index);
  m_entries = nullptr;
  m_used = 0;
  m_flags &= uint8_t(~kHasHoles);
  if (index) {
    delete index;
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

bool Net::HasPort() const {
  if (const NET_INDEX* index = Facts()) {
    for (uintptr_t port : index->first_port)
      if (port) return true;
    return false;
  }
  for (size_t i = 0; i < m_used; ++i)
    if (m_entries[i] & kPortTag) return true;
  return false;
}

Port* Net::PortWithDirection(unsigned direction) const {
  if (direction <= DIR_NONE)
    if (const NET_INDEX* index = Facts()) return index->first_port[direction] ? as_port(index->first_port[direction]) : nullptr;
  for (size_t i = 0; i < m_used; ++i)
    if ((m_entries[i] & kPortTag) && as_port(m_entries[i])->GetDir() == direction) return as_port(m_entries[i]);
  return nullptr;
}

bool Net::Drives(uintptr_t entry) const { return entry_drives(entry); }

NET_INDEX* Net::Facts() const {
  // The index only caches what the connections say: asking does not change
  // the net.
  NET_INDEX* index = const_cast<Net*>(this)->Index();
  if (!index) return nullptr;
  const uint64_t now = Port::DirectionChanges() + 1;
  if (index->facts_at == now) return index;
  index->driver = 0;
  for (uintptr_t& port : index->first_port) port = 0;
  for (size_t i = 0; i < m_used; ++i)
    if (m_entries[i]) note_entry(*index, m_entries[i], false);
  index->facts_at = now;
  return index;
}

uintptr_t Net::Driver() const {
  if (const NET_INDEX* index = Facts()) return index->driver;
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

void Net::LeaveBus() {
  if (!(m_flags & kInBus)) return;
  NET_BUS_LINK* link = bus_links().Find(this);
  link->bus->m_elements[link->position] = nullptr;
  bus_links().Remove(this);
  m_flags &= uint8_t(~kInBus);
}

void Net::PutFirst(const uintptr_t* entries, size_t count) {
  NET_INDEX* index = Index();
  if (!index) {
    const size_t used = m_used;
    Resize(used + count);
    std::memmove(m_entries + count, m_entries, used * sizeof(uintptr_t));
    std::memcpy(m_entries, entries, count * sizeof(uintptr_t));
    return;
  }
  // Room before the entries for as many again: moved seldom, as they double.
  if (!index->slots || index->front < count) MoveToBlock(*index, m_used, m_used + count);
  index->front -= uint32_t(count);
  m_entries -= count;
  m_used += uint32_t(count);
  std::memcpy(m_entries, entries, count * sizeof(uintptr_t));
  if (index->placed) {
    index->shift += uint32_t(count);
    for (uint32_t i = 0; i < count; ++i) index->where.Insert(entries[i], i - index->shift);
  }
  for (size_t i = count; i-- > 0;) note_entry(*index, entries[i], true);
}

// This net, of many connections, can take small's place: both plain nets of
// one netlist, small named, neither walked nor waiting for aliases.
bool Net::TakesPlaceOf(const Net* small) const {
  return m_used > kIndexThreshold && m_used > 4 * small->m_used && m_owner && small->m_owner == m_owner &&
         small->Name() && !IsRamNet() && !small->IsRamNet() && !((m_flags | small->m_flags) & kHasAliases) &&
         !m_walkers && !small->m_walkers;
}

Net* Net::Absorb(Net* other) {
  if (!other || other == this || !other->TakesPlaceOf(this)) {
    AliasWith(other);
    CollapseAliases();
    return this;
  }
  Netlist* owner = m_owner;
  owner->Forget(other);
  other->LeaveBus();
  std::vector<uintptr_t> mine;
  for (size_t i = 0; i < m_used; ++i) {
    const uintptr_t entry = m_entries[i];
    if (!entry) continue;
    if (entry & kPortTag) as_port(entry)->m_net = other;
    else as_pin(entry)->m_net = other;
    mine.push_back(entry);
  }
  ForgetConnections();
  other->PutFirst(mine.data(), mine.size());
  other->TakeIdentity(*this);
  if (m_initial) other->m_initial = m_initial;
  if (m_flags & kInBus) {
    const NET_BUS_LINK link = *bus_links().Find(this);
    bus_links().Remove(this);
    link.bus->m_elements[link.position] = other;
    bus_links().Insert(other, link);
    other->m_flags |= kInBus;
    m_flags &= uint8_t(~kInBus);
  }
  owner->ReplaceNet(this, other);
  delete this;
  return other;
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
  if (m_elements.Empty()) m_elements.Reserve(Width());  // a bus is filled whole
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
