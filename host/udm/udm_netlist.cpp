/*
 * Implements the netlist objects and keeps every link between them two-way. Ports, nets and
 * instances live in the database's pool: they are placement-constructed, then destroyed explicitly
 * and released with the same size. Buses and modules use new and delete. Port and net, pin and
 * net, bus element and bus, and instance and master's m_instances_of are each linked on both
 * sides, so each deallocate first undoes the links that point at the object and forgets it in the
 * database's cache, if there is one. keep_name copies names into the database's blocks, where they
 * stay until the database is destroyed.
 */
#include "host/udm/udm_netlist.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "host/udm/udm_constraint.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_library.h"

namespace {

// Searched from the back: a module and the database take their lists apart
// from the last one made.
template <class LIST, class T>
void erase_one(LIST& list, const T* object) {
  // std::next(found).base() turns the reverse iterator into the forward iterator of the same
  // element; only the last match is erased.
  const auto found = std::find(list.rbegin(), list.rend(), object);
  if (found != list.rend()) list.erase(std::next(found).base());
}

// A null name is stored as an empty one.
const char* or_empty(const char* text) { return text ? text : ""; }

template <class T>
void forget_in_cache(const UDM_DB* db, const T* object) {
  if (db->cache()) db->cache()->forget(object);
}

}  // namespace

// The pool hands out 8-byte aligned blocks.
static_assert(alignof(UDM_PORT) <= UDM_OBJECT_POOL::kAlignment && alignof(UDM_NET) <= UDM_OBJECT_POOL::kAlignment &&
                  alignof(UDM_INSTANCE) <= UDM_OBJECT_POOL::kAlignment &&
                  alignof(UDM_INST_PORT) <= UDM_OBJECT_POOL::kAlignment,
              "the pool's blocks are 8-byte aligned");

// ---- Ports ----

UDM_PORT* UDM_PORT::allocate(UDM_MODULE* module, const char* name, unsigned index, UDM_NET* net) {
  // index must be below the port count given when the module was allocated, and its slot must be
  // free; an existing port is never replaced.
  if (index >= module->m_ports.size()) throw std::out_of_range("UDM_PORT::allocate: index beyond the port count");
  if (module->m_ports[index]) throw std::invalid_argument("UDM_PORT::allocate: index already taken");
  UDM_DB* db = module->m_db;
  UDM_PORT* port = new (db->pool().allocate(sizeof(UDM_PORT))) UDM_PORT(module, db->keep_name(or_empty(name)), index);
  module->m_ports[index] = port;
  if (net) port->connect(net);
  return port;
}

// Unlinks from the net, from every instance's pin at this index, from the bus and from the cache
// before destroying. The slot is left null, and the module's port count does not change.
void UDM_PORT::deallocate() {
  connect(nullptr);
  for (UDM_INSTANCE* instance : m_module->m_instances_of) instance->drop_pin(m_index);
  if (m_bus) m_bus->remove_port(this);
  UDM_DB* db = m_module->m_db;
  forget_in_cache(db, this);
  m_module->m_ports[m_index] = nullptr;
  this->~UDM_PORT();
  db->pool().release(this, sizeof(UDM_PORT));
}

// One field holds the direction, so switching one on replaces any other; switching off clears only
// when it is the current direction, so turning INPUT off leaves OUTPUT as it is.
void UDM_PORT::set_direction(DIRECTION direction, bool on) {
  if (on)
    m_direction = direction;
  else if (m_direction == direction)
    m_direction = NONE;
}

void UDM_PORT::connect(UDM_NET* net) {
  // Reconnecting to the same net returns early, so the port is never listed twice on a net.
  if (m_net == net) return;
  if (m_net) m_net->m_ports.remove(this);
  m_net = net;
  if (net) net->m_ports.push_back(this);
}

// The old name stays in the name blocks.
void UDM_PORT::set_name(const char* name) { m_name = m_module->m_db->keep_name(or_empty(name)); }

// ---- Buses ----

template <class ELEMENT>
UDM_BUS<ELEMENT>::UDM_BUS(UDM_MODULE* module, const char* name, int left, int right)
    : m_module(module),
      m_name(module->get_db()->keep_name(or_empty(name))),
      m_left(left),
      m_right(right),
      m_elements(size_t(left <= right ? long(right) - left : long(left) - right) + 1, nullptr) {}

// A bound element first leaves its old bus through take, and the element it displaces loses its
// bus link; the cast is needed because m_bus is typed as the derived bus.
template <class ELEMENT>
void UDM_BUS<ELEMENT>::place(size_t position, ELEMENT* element) {
  if (element && element->m_bus) static_cast<UDM_BUS*>(element->m_bus)->take(element);
  if (ELEMENT* old = m_elements[position]) old->m_bus = nullptr;
  m_elements[position] = element;
  if (!element) return;
  element->m_bus = static_cast<decltype(element->m_bus)>(this);
  element->m_bus_position = unsigned(position);
}

template <class ELEMENT>
void UDM_BUS<ELEMENT>::take(ELEMENT* element) {
  // Only clears when the element really belongs to this bus, so removing a foreign element does
  // nothing.
  if (!element || static_cast<UDM_BUS*>(element->m_bus) != this) return;
  m_elements[element->m_bus_position] = nullptr;
  element->m_bus = nullptr;
}

// Explicit instantiation makes the members defined here available for both bus kinds.
template class UDM_BUS<UDM_PORT>;
template class UDM_BUS<UDM_NET>;

// Buses are heap objects, not pool blocks; the module owns them through its list.
UDM_PORT_BUS* UDM_PORT_BUS::allocate(UDM_MODULE* module, const char* name, int left, int right) {
  UDM_PORT_BUS* bus = new UDM_PORT_BUS(module, name, left, right);
  module->m_port_buses.push_back(bus);
  return bus;
}

// The ports stay; they only lose their bus link.
void UDM_PORT_BUS::deallocate() {
  for (UDM_PORT* port : m_elements)
    if (port) port->m_bus = nullptr;
  erase_one(m_module->m_port_buses, this);
  delete this;
}

void UDM_PORT_BUS::set_port(int index, UDM_PORT* port) {
  // A negative position means the index lies outside the bus.
  const long position = position_of(index);
  if (position < 0) throw std::out_of_range("UDM_PORT_BUS::set_port: index outside the bus");
  place(size_t(position), port);
}

void UDM_PORT_BUS::remove_port(UDM_PORT* port) { take(port); }

std::vector<UDM_PORT*> UDM_PORT_BUS::iter_ports() const {
  std::vector<UDM_PORT*> ports;
  for (UDM_PORT* port : m_elements)
    if (port) ports.push_back(port);
  return ports;
}

// Each port keeps its bus index, not its position. For old [7:0], position 2 is index 5; with new
// indices [3:0] that port leaves the bus, and with [5:0] it moves to position 0. The old elements
// are copied first because the vector is reassigned.
void UDM_PORT_BUS::set_indices(int left, int right) {
  const std::vector<UDM_PORT*> old = m_elements;
  const int old_left = m_left;
  const bool old_ascending = m_left <= m_right;
  m_left = left;
  m_right = right;
  m_elements.assign(size_t(left <= right ? long(right) - left : long(left) - right) + 1, nullptr);
  for (size_t position = 0; position < old.size(); ++position) {
    UDM_PORT* port = old[position];
    if (!port) continue;
    const int index = old_ascending ? old_left + int(position) : old_left - int(position);
    const long now = position_of(index);
    if (now < 0) {
      port->m_bus = nullptr;
    } else {
      m_elements[size_t(now)] = port;
      port->m_bus_position = unsigned(now);
    }
  }
}

UDM_NET_BUS* UDM_NET_BUS::allocate(UDM_MODULE* module, const char* name, int left, int right) {
  UDM_NET_BUS* bus = new UDM_NET_BUS(module, name, left, right);
  module->m_net_buses.push_back(bus);
  return bus;
}

// The nets stay; they only lose their bus link.
void UDM_NET_BUS::deallocate() {
  for (UDM_NET* net : m_elements)
    if (net) net->m_bus = nullptr;
  erase_one(m_module->m_net_buses, this);
  delete this;
}

void UDM_NET_BUS::set_net(int index, UDM_NET* net) {
  const long position = position_of(index);
  if (position < 0) throw std::out_of_range("UDM_NET_BUS::set_net: index outside the bus");
  place(size_t(position), net);
}

void UDM_NET_BUS::remove_net(UDM_NET* net) { take(net); }

// ---- Nets ----

UDM_NET* UDM_NET::allocate(UDM_MODULE* module, const char* name) {
  // Nets come from the pool and are listed in the module in the order they are made.
  UDM_DB* db = module->m_db;
  UDM_NET* net = new (db->pool().allocate(sizeof(UDM_NET))) UDM_NET(module, db->keep_name(or_empty(name)));
  module->m_nets.push_back(net);
  return net;
}

// Clears both sides of every port and pin link before destroying, so nothing keeps pointing at the
// net.
void UDM_NET::deallocate() {
  for (UDM_PORT* port : m_ports) port->m_net = nullptr;
  for (UDM_INST_PORT* pin : m_inst_ports) pin->m_net = nullptr;
  m_ports.clear();
  m_inst_ports.clear();
  if (m_bus) m_bus->remove_net(this);
  UDM_DB* db = m_module->m_db;
  forget_in_cache(db, this);
  m_module->m_nets.remove(this);
  this->~UDM_NET();
  db->pool().release(this, sizeof(UDM_NET));
}

// Each connect takes the port or pin off other's list, so the loops end once other is empty. this
// takes over other's bus slot only when it has none of its own, and other is then deallocated,
// which also clears any slot it still holds.
void UDM_NET::merge(UDM_NET* other) {
  if (!other || other == this) return;
  while (!other->m_ports.empty()) other->m_ports.front()->connect(this);
  while (!other->m_inst_ports.empty()) other->m_inst_ports.front()->connect(this);
  if (!m_bus && other->m_bus) other->m_bus->set_net(other->m_bus->index_at(other->m_bus_position), this);
  other->deallocate();
}

// ---- Instance ports ----

UDM_INST_PORT* UDM_INST_PORT::allocate(UDM_INSTANCE* instance, UDM_PORT* master_port, UDM_NET* net) {
  // The port must belong to the instance's master. slot reuses the pin at the port's index, so
  // allocating twice answers the same pin, and a null net leaves its connection as it is.
  if (!master_port || master_port->get_parent() != instance->m_master)
    throw std::invalid_argument("UDM_INST_PORT::allocate: not a port of the instance's master");
  UDM_INST_PORT* pin = instance->slot(master_port->get_index());
  if (net) pin->connect(net);
  return pin;
}

void UDM_INST_PORT::connect(UDM_NET* net) {
  if (m_net == net) return;
  if (m_net) m_net->m_inst_ports.remove(this);
  m_net = net;
  if (net) net->m_inst_ports.push_back(this);
}

// A bidirectional port counts as both an input and an output.
bool UDM_INST_PORT::is_input() const {
  const UDM_PORT* port = get_master_port();
  return port && (port->is_input() || port->is_bidir());
}

bool UDM_INST_PORT::is_output() const {
  const UDM_PORT* port = get_master_port();
  return port && (port->is_output() || port->is_bidir());
}

// ---- Instances ----

UDM_INSTANCE::UDM_INSTANCE(UDM_MODULE* parent, const char* name, UDM_MODULE* master, const UDM_TRANSFORM& transform,
                           unsigned inline_pins)
    : m_parent(parent), m_master(master), m_name(name), m_transform(transform), m_inline_pins(inline_pins) {
  // The inline pins sit right after the object in the same pool block, and their number is fixed
  // at allocation.
  UDM_INST_PORT* pins = inline_pins ? inline_pins_begin() : nullptr;
  for (unsigned k = 0; k < inline_pins; ++k) new (pins + k) UDM_INST_PORT();
}

UDM_INSTANCE* UDM_INSTANCE::allocate(UDM_MODULE* parent, const char* name, UDM_MODULE* master,
                                     const UDM_TRANSFORM& transform) {
  if (!parent || !master) throw std::invalid_argument("UDM_INSTANCE::allocate: no parent or master");
  const unsigned pins = master->get_num_ports();
  // One block holds the instance and one pin per port the master has now.
  void* memory = parent->m_db->pool().allocate(sizeof(UDM_INSTANCE) + pins * sizeof(UDM_INST_PORT));
  UDM_INSTANCE* instance =
      new (memory) UDM_INSTANCE(parent, parent->m_db->keep_name(or_empty(name)), master, transform, pins);
  parent->m_instances.push_back(instance);
  master->m_instances_of.push_back(instance);
  return instance;
}

// The size is recomputed from m_inline_pins so the pool gets back exactly the block it gave.
void UDM_INSTANCE::deallocate() {
  drop_pins();
  UDM_DB* db = m_parent->m_db;
  forget_in_cache(db, this);
  m_parent->m_instances.remove(this);
  m_master->m_instances_of.remove(this);
  const size_t size = sizeof(UDM_INSTANCE) + m_inline_pins * sizeof(UDM_INST_PORT);
  this->~UDM_INSTANCE();
  db->pool().release(this, size);
}

unsigned UDM_INSTANCE::pin_limit() const {
  return m_inline_pins + unsigned(m_more_pins ? m_more_pins->size() : 0);
}

UDM_INST_PORT* UDM_INSTANCE::get_inst_port_by_index(unsigned index) const {
  if (index >= pin_limit()) return nullptr;
  // A slot that no pin has claimed, with m_inst null, counts as absent even though its storage
  // exists.
  UDM_INST_PORT* pin = index < m_inline_pins ? inline_pins_begin() + index : &(*m_more_pins)[index - m_inline_pins];
  return pin->m_inst ? pin : nullptr;
}

// Pins beyond the inline ones go in a deque, which keeps existing pins at their addresses when it
// grows at the end, so nets' pointers to them stay valid.
UDM_INST_PORT* UDM_INSTANCE::slot(unsigned index) {
  if (index >= pin_limit()) {
    if (!m_more_pins) m_more_pins = std::make_unique<std::deque<UDM_INST_PORT>>();
    m_more_pins->resize(index + 1 - m_inline_pins);
  }
  UDM_INST_PORT* pin = index < m_inline_pins ? inline_pins_begin() + index : &(*m_more_pins)[index - m_inline_pins];
  pin->m_inst = this;
  pin->m_index = index;
  return pin;
}

std::vector<UDM_INST_PORT*> UDM_INSTANCE::iter_inst_ports() const {
  std::vector<UDM_INST_PORT*> pins;
  for (unsigned index = 0, limit = pin_limit(); index < limit; ++index)
    if (UDM_INST_PORT* pin = get_inst_port_by_index(index)) pins.push_back(pin);
  return pins;
}

// Unclaims the pin but keeps its storage.
void UDM_INSTANCE::drop_pin(unsigned index) {
  UDM_INST_PORT* pin = get_inst_port_by_index(index);
  if (!pin) return;
  pin->connect(nullptr);
  pin->m_inst = nullptr;
  pin->m_inverted = false;
}

// The overflow pins are freed, while the inline storage stays for reuse.
void UDM_INSTANCE::drop_pins() {
  for (unsigned index = 0, limit = pin_limit(); index < limit; ++index)
    if (UDM_INST_PORT* pin = get_inst_port_by_index(index)) {
      pin->connect(nullptr);
      pin->m_inst = nullptr;
      pin->m_inverted = false;
    }
  m_more_pins.reset();
}

// Pins are matched to the new master's ports by name, not index. Only connected pins need a match,
// and a missing one throws before anything changes; inversion on unconnected pins is lost. A pin
// "d" at index 1 on net n1 lands on the new master's "d" port, say at index 3, still on n1.
void UDM_INSTANCE::change_master(UDM_MODULE* master) {
  if (!master) throw std::invalid_argument("UDM_INSTANCE::change_master: no master");
  struct MOVE {
    UDM_PORT* port;
    UDM_NET* net;
    bool inverted;
  };
  std::vector<MOVE> moves;
  std::unordered_map<std::string_view, UDM_PORT*> ports;
  for (UDM_PORT* port : master->iter_ports()) ports.emplace(port->name(), port);
  for (UDM_INST_PORT* pin : iter_inst_ports()) {
    if (!pin->get_net()) continue;
    const auto found = ports.find(pin->name());
    if (found == ports.end())
      throw std::invalid_argument(std::string("UDM_INSTANCE::change_master: master ") + master->name() +
                                  " has no port " + pin->name());
    moves.push_back({found->second, pin->get_net(), pin->is_inverted()});
  }
  drop_pins();
  m_master->m_instances_of.remove(this);
  m_master = master;
  master->m_instances_of.push_back(this);
  // The inline pins were sized for the old master; the rest go beyond them.
  for (UDM_PORT* port : master->iter_ports()) UDM_INST_PORT::allocate(this, port, nullptr);
  for (const MOVE& move : moves) {
    UDM_INST_PORT* pin = get_inst_port_by_index(move.port->get_index());
    pin->connect(move.net);
    pin->set_inverted(move.inverted);
  }
  forget_in_cache(m_parent->m_db, this);
}

// ---- Modules ----

UDM_MODULE::UDM_MODULE(UDM_DB* db, const char* name, unsigned num_ports, int view, const char* library)
    : m_db(db), m_name(or_empty(name)), m_view(view), m_library(or_empty(library)), m_ports(num_ports, nullptr) {}

// Instances, then nets, then buses, then ports, so each port is unlinked before it is destroyed;
// buses are taken from the back, where erase_one searches first.
UDM_MODULE::~UDM_MODULE() {
  while (!m_instances.empty()) m_instances.front()->deallocate();
  while (!m_nets.empty()) m_nets.front()->deallocate();
  while (!m_net_buses.empty()) m_net_buses.back()->deallocate();
  while (!m_port_buses.empty()) m_port_buses.back()->deallocate();
  for (UDM_PORT* port : m_ports)
    if (port) port->deallocate();
}

// The key combines name and view; a duplicate throws. The box and the last argument are ignored.
UDM_MODULE* UDM_MODULE::allocate(UDM_DB* db, const char* name, unsigned num_ports, int view, const UDM_BOX&,
                                 const char* library, int) {
  if (!db) throw std::invalid_argument("UDM_MODULE::allocate: no database");
  const std::string key = UDM_DB::module_key(or_empty(name), view);
  if (db->m_by_name.count(key)) throw std::invalid_argument(std::string("UDM_MODULE::allocate: module exists: ") + name);
  UDM_MODULE* module = new UDM_MODULE(db, name, num_ports, view, library);
  db->m_modules.push_back(module);
  db->m_by_name.emplace(key, module);
  return module;
}

// Refuses while any instance uses this module as its master, and clears it from every view's
// top-module entry.
void UDM_MODULE::deallocate() {
  if (!m_instances_of.empty()) throw std::logic_error(std::string("UDM_MODULE::deallocate: in use: ") + name());
  if (m_db->cache()) m_db->cache()->forget(this);
  m_db->m_by_name.erase(UDM_DB::module_key(m_name, m_view));
  erase_one(m_db->m_modules, this);
  for (auto& [view, top] : m_db->m_top)
    if (top == this) top = nullptr;
  delete this;
}

// Linear search by name over the database's traits; the other arguments are ignored.
UDM_STRING_TRAIT* UDM_MODULE::find_or_create_string_trait(UDM_DB* db, const char* name, const char*, const char*,
                                                          const char*, const char*) {
  for (const auto& trait : db->m_traits)
    if (trait->get_name() == or_empty(name)) return trait.get();
  db->m_traits.push_back(std::make_unique<UDM_STRING_TRAIT>(or_empty(name)));
  return db->m_traits.back().get();
}

// A second set for the same trait overwrites the value.
void UDM_MODULE::set_value(const UDM_STRING_TRAIT* trait, const std::string& value) {
  for (auto& [held, text] : m_trait_values)
    if (held == trait) {
      text = value;
      return;
    }
  m_trait_values.emplace_back(trait, value);
}

// An empty string when there is no value; has_value tells that case apart from an empty value.
std::string UDM_MODULE::get_value(const UDM_STRING_TRAIT* trait) const {
  for (const auto& [held, text] : m_trait_values)
    if (held == trait) return text;
  return {};
}

bool UDM_MODULE::has_value(const UDM_STRING_TRAIT* trait) const {
  for (const auto& entry : m_trait_values)
    if (entry.first == trait) return true;
  return false;
}

// Trims only trailing empty slots: slots p0, null, p2, null leave three.
void UDM_MODULE::update_num_ports() {
  while (!m_ports.empty() && !m_ports.back()) m_ports.pop_back();
}

std::vector<UDM_PORT*> UDM_MODULE::iter_ports() const {
  std::vector<UDM_PORT*> ports;
  ports.reserve(m_ports.size());
  for (UDM_PORT* port : m_ports)
    if (port) ports.push_back(port);
  return ports;
}

// ---- The database ----

UDM_DB::UDM_DB(std::string name) : m_name(std::move(name)) {}

UDM_DB::~UDM_DB() {
  // Instances first: a module may be the master of instances in another one.
  for (UDM_MODULE* module : m_modules)
    while (!module->m_instances.empty()) module->m_instances.front()->deallocate();
  // Modules are deleted directly, not through deallocate, so the name and top maps are not
  // updated.
  for (UDM_MODULE* module : m_modules) delete module;
}

// The '\0' separator keeps name and view apart: "a1" in view 2 and "a" in view 12 give different
// keys.
std::string UDM_DB::module_key(std::string_view name, int view) {
  std::string key(name);
  key += '\0';
  key += std::to_string(view);
  return key;
}

UDM_MODULE* UDM_DB::find_module(const char* name, int view, bool create) {
  if (!name) return nullptr;
  const auto found = m_by_name.find(module_key(name, view));
  if (found != m_by_name.end()) return found->second;
  // A module created here has no ports and no library.
  return create ? UDM_MODULE::allocate(this, name, 0, view, UDM_BOX(), nullptr, 0) : nullptr;
}

UDM_MODULE* UDM_DB::get_top_module(int view) const {
  const auto found = m_top.find(view);
  return found == m_top.end() ? nullptr : found->second;
}

void UDM_DB::set_top_module(UDM_MODULE* module, int view) { m_top[view] = module; }

// Made on first request and owned by the database.
DDM_LIBRARY_MANAGER* UDM_DB::library_manager() {
  if (!m_library) m_library = std::make_unique<DDM_LIBRARY_MANAGER>();
  return m_library.get();
}

// Names are packed into blocks and never freed one by one. If a block has 60 of 64 bytes used, a
// five-character name, which needs 6 bytes, starts a new block at least that large.
const char* UDM_DB::keep_name(std::string_view name) {
  const size_t need = name.size() + 1;
  if (m_block_used + need > m_block_size) {
    // Blocks grow to huge pages: a netlist of a million names fills them 2 MiB at a time.
    m_block_size = std::max<size_t>(need, osi_pool_chunk_bytes(m_name_blocks.size()));
    m_name_blocks.emplace_back(m_block_size, OSI_PAGES::SMALL);
    m_block_used = 0;
  }
  char* kept = m_name_blocks.back().data() + m_block_used;
  std::memcpy(kept, name.data(), name.size());
  kept[name.size()] = '\0';
  m_block_used += need;
  return kept;
}
