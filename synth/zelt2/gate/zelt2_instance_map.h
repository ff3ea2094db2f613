// The conversions' map from kit instance to what was made of it (a gate node,
// a UDM instance), kept in one open-addressed array: a lookup in a netlist of
// a million instances costs one memory access where a node-based map costs
// several. Within a page of kit memory the home slot follows the instance's
// address: the kit allocates instances one after another and the conversions
// walk them and their neighbours in that order, so neighbouring lookups share
// cache lines; pages themselves are spread over the table. Entries are only
// added or replaced, never removed. The array is a zeroed block (in huge
// pages when large): it is not written once before its first use, and a
// table of millions of slots is faulted in 2 MiB at a time. Values are plain
// pointers or numbers, zero when absent.
//
// zelt2_walk_nets_prefetched walks a netlist's nets for the connection steps,
// which follow every pin of a net to its instance and to what the map holds
// for it: objects scattered over memory. It asks for those a few nets ahead
// (first the instances and their slots, then what the slots hold), so their
// memory latency overlaps the work on the nets before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "host/osi/osi_huge_pages.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"

template <class VALUE>
class ZELT2_INSTANCE_MAP {
 public:
  using KEY = const Verific::Instance*;

  // Room for count entries without growing.
  void reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > m_capacity) rehash(capacity);
  }
  // The value of key, or null.
  VALUE* find(KEY key) {
    if (!m_capacity) return nullptr;
    for (size_t at = slot_of(key);; at = (at + 1) & mask()) {
      SLOT& slot = m_slots[at];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  // The value of key, default-made when it was absent.
  VALUE& operator[](KEY key) {
    if ((m_size + 1) * 2 > m_capacity) rehash(m_capacity ? m_capacity * 2 : 16);
    for (size_t at = slot_of(key);; at = (at + 1) & mask()) {
      SLOT& slot = m_slots[at];
      if (slot.key == key) return slot.value;
      if (!slot.key) {
        slot.key = key;
        ++m_size;
        return slot.value;
      }
    }
  }
  size_t size() const { return m_size; }
  // Starts fetching the home slot of key.
  void prefetch(KEY key) const {
    if (m_capacity) __builtin_prefetch(m_slots + slot_of(key));
  }

 private:
  struct SLOT {
    KEY key;
    VALUE value;
  };
  static_assert(std::is_trivially_copyable_v<SLOT>);
  size_t mask() const { return m_capacity - 1; }
  // Objects of one 4 KiB page keep their order in a run of 256 slots, one
  // per 16 bytes; the runs of the pages are scattered, so that far-apart
  // objects do not pile up.
  size_t slot_of(KEY key) const {
    const uintptr_t grain = reinterpret_cast<uintptr_t>(key) >> 4;
    const size_t page = size_t(((grain >> 8) * 0x9E3779B97F4A7C15ull) >> 32);
    return ((page << 8) | (grain & 255)) & mask();
  }
  void rehash(size_t capacity) {
    OSI_HUGE_BLOCK old(capacity * sizeof(SLOT));
    std::swap(old, m_block);
    m_slots = reinterpret_cast<SLOT*>(m_block.data());
    std::swap(capacity, m_capacity);
    m_size = 0;
    const SLOT* old_slots = reinterpret_cast<const SLOT*>(old.data());
    for (size_t at = 0; at < capacity; ++at)
      if (old_slots[at].key) (*this)[old_slots[at].key] = old_slots[at].value;
  }

  OSI_HUGE_BLOCK m_block;
  SLOT* m_slots = nullptr;
  size_t m_capacity = 0;
  size_t m_size = 0;
};

namespace zelt2_prefetch {

// How many nets ahead each stage looks: far enough for a fetch to arrive
// before its net's turn, near enough that what came stays in the cache.
constexpr unsigned kInstancesAhead = 16;
constexpr unsigned kValuesAhead = 8;

template <class VALUE>
void instances_of(Verific::Net* net, const ZELT2_INSTANCE_MAP<VALUE>& map) {
  for (Verific::PortRef* pin : net->PortRefs()) {
    const Verific::Instance* instance = pin->GetInst();
    __builtin_prefetch(instance);
    __builtin_prefetch(pin);
    map.prefetch(instance);
  }
}

template <class VALUE>
void values_of(Verific::Net* net, ZELT2_INSTANCE_MAP<VALUE>& map) {
  for (Verific::PortRef* pin : net->PortRefs())
    if (VALUE* value = map.find(pin->GetInst()); value && *value) __builtin_prefetch(*value);
}

// Moves a look-ahead walk to the next live net and hands it to stage; a net
// deleted after its stage ran is only never fetched again.
template <class WALK, class STAGE>
void step(WALK& walk, const WALK& end, STAGE stage) {
  if (!(walk != end)) return;
  ++walk;
  if (walk != end) stage(*walk);
}

}  // namespace zelt2_prefetch

// Calls visit(net) for each net in order until it answers false; false then.
template <class VALUE, class VISIT>
bool zelt2_walk_nets_prefetched(Verific::Netlist* netlist, ZELT2_INSTANCE_MAP<VALUE>& map, VISIT visit) {
  const auto nets = netlist->Nets();
  const auto end = nets.end();
  auto far = nets.begin();
  auto near = nets.begin();
  const auto fetch_instances = [&map](Verific::Net* net) { zelt2_prefetch::instances_of(net, map); };
  const auto fetch_values = [&map](Verific::Net* net) { zelt2_prefetch::values_of(net, map); };
  if (far != end) fetch_instances(*far);
  for (unsigned i = 0; i < zelt2_prefetch::kInstancesAhead; ++i) zelt2_prefetch::step(far, end, fetch_instances);
  if (near != end) fetch_values(*near);
  for (unsigned i = 0; i < zelt2_prefetch::kValuesAhead; ++i) zelt2_prefetch::step(near, end, fetch_values);
  for (Verific::Net* net : nets) {
    if (!visit(net)) return false;
    zelt2_prefetch::step(far, end, fetch_instances);
    zelt2_prefetch::step(near, end, fetch_values);
  }
  return true;
}
