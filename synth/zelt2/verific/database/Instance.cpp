/*
 * Each instance is one pool allocation whose pins (PortRefs) follow the object, one per view port
 * up to what the largest pool object holds. Pins beyond that, or for ports the view gains later,
 * sit in 64-pin blocks in a side table keyed by instance and are made on demand. A pin finds its
 * instance and port index by asking the pool which object holds its address. Connecting a pin
 * appends its address to the net, and disconnecting removes it.
 */
#include "verific/database/Instance.h"

#include "verific/containers/Map.h"
#include "verific/database/Fsm.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/ObjectPool.h"
#include "verific/database/Port.h"

namespace Verific {

// A million-gate netlist keeps to its memory goal only with instances this
// small (before their pins).
static_assert(sizeof(Instance) <= 32 && sizeof(PortRef) == 8);

namespace {

constexpr unsigned kBlockPins = 64;
// This is the number of PortRefs that fit after an Instance inside the largest pool object.
constexpr unsigned kMaxInlinePins = unsigned((ObjectPool::kLargest - sizeof(Instance)) / sizeof(PortRef));

// Pins of ports a view gained after the instance was made, or beyond what
// fits inside a pooled instance.
struct PinBlock {
  Instance* instance;
  // This is the port index of pins[0]: the inline pin count plus the block number times
  // kBlockPins.
  uint32_t first;
  PortRef pins[kBlockPins];
};

using OVERFLOW_TABLE = Map<const Instance*, Array<PinBlock*>*, PointerHash>;

OVERFLOW_TABLE& overflow_table() {
  static OVERFLOW_TABLE table;
  return table;
}

Array<PinBlock*>* blocks_of(const Instance* instance) {
  OVERFLOW_TABLE& table = overflow_table();
  if (table.Empty()) return nullptr;
  Array<PinBlock*>** found = table.Find(instance);
  return found ? *found : nullptr;
}

}  // namespace

void PortRef::Locate(Instance** instance, unsigned* index) const {
  ObjectPool::Kind kind;
  // A pin lies either inside a pooled instance or inside a PinBlock, and the kind the pool reports
  // says which.
  void* start = ObjectPool::ObjectHolding(this, &kind, nullptr);
  if (kind == ObjectPool::INSTANCE) {
    *instance = static_cast<Instance*>(start);
    *index = unsigned(this - (*instance)->InlinePins());
    return;
  }
  const PinBlock* block = static_cast<PinBlock*>(start);
  *instance = block->instance;
  *index = block->first + unsigned(this - block->pins);
}

Instance* PortRef::GetInst() const {
  Instance* instance;
  unsigned index;
  Locate(&instance, &index);
  return instance;
}

unsigned PortRef::PortIndex() const {
  Instance* instance;
  unsigned index;
  Locate(&instance, &index);
  return index;
}

Port* PortRef::GetPort() const {
  Instance* instance;
  unsigned index;
  Locate(&instance, &index);
  return instance->View()->PortAtIndex(index);
}

Instance::Instance(const char* name, Netlist* view, linefile_type linefile) : DesignObj(name, linefile), m_view(view) {}

Instance* Instance::Create(const char* name, Netlist* view, linefile_type linefile) {
  if (!view) return nullptr;
  // Views with more ports get only kMaxInlinePins inline pins; MakePin places the rest in blocks.
  const unsigned pins = view->PortCount() < kMaxInlinePins ? view->PortCount() : kMaxInlinePins;
  void* memory = ObjectPool::Allocate(sizeof(Instance) + pins * sizeof(PortRef), ObjectPool::INSTANCE);
  Instance* instance = new (memory) Instance(name, view, linefile);
  for (unsigned i = 0; i < pins; ++i) new (instance->InlinePins() + i) PortRef();
  return instance;
}

Instance::~Instance() {
  // Disconnecting comes first because it walks the pin blocks that are released below.
  DisconnectAll();
  if (m_owner) m_owner->Forget(this);
  if (Array<PinBlock*>* blocks = blocks_of(this)) {
    for (PinBlock* block : *blocks)
      if (block) ObjectPool::Release(block, sizeof(PinBlock));
    delete blocks;
    overflow_table().Remove(this);
  }
}

// The size is read from the pool before the destructor runs, and the same size is then handed back
// to ObjectPool::Release.
void Instance::operator delete(Instance* instance, std::destroying_delete_t) {
  size_t size = 0;
  ObjectPool::ObjectHolding(instance, nullptr, &size);
  instance->~Instance();
  ObjectPool::Release(instance, size);
}

unsigned Instance::InlinePinCount() const {
  size_t size = 0;
  ObjectPool::ObjectHolding(this, nullptr, &size);
  // The count is not stored but derived from the allocation size, which keeps Instance within the
  // 32 bytes asserted above. For example, an allocation of sizeof(Instance) + 5 * 8 gives 5.
  return unsigned((size - sizeof(Instance)) / sizeof(PortRef));
}

PortRef* Instance::Pin(unsigned index) const {
  const unsigned inline_pins = InlinePinCount();
  if (index < inline_pins) return InlinePins() + index;
  const Array<PinBlock*>* blocks = blocks_of(this);
  // With 10 inline pins, index 140 gives (140 - 10) / 64 = block 2, offset 2.
  const unsigned block = (index - inline_pins) / kBlockPins;
  // A block that was never made, or a slot holding null, answers null; MakePin tells these cases
  // apart.
  if (!blocks || block >= blocks->Size() || !(*blocks)[block]) return nullptr;
  return (*blocks)[block]->pins + (index - inline_pins) % kBlockPins;
}

PortRef* Instance::MakePin(unsigned index) {
  if (PortRef* pin = Pin(index)) return pin;
  const unsigned inline_pins = InlinePinCount();
  const unsigned block = (index - inline_pins) / kBlockPins;
  Array<PinBlock*>* blocks = blocks_of(this);
  if (!blocks) {
    blocks = new Array<PinBlock*>;
    overflow_table().Insert(this, blocks);
  }
  while (blocks->Size() <= block) blocks->Insert(nullptr);
  PinBlock* made = new (ObjectPool::Allocate(sizeof(PinBlock), ObjectPool::PIN_BLOCK)) PinBlock{this, 0, {}};
  // first is set here from the block number, so Locate can recover port indices for this block.
  made->first = inline_pins + block * kBlockPins;
  (*blocks)[block] = made;
  return made->pins + (index - inline_pins) % kBlockPins;
}

bool Instance::IsFromUserSource() const { return m_view && m_view->Type() == NETLIST_USER; }

bool Instance::Rename(const char* name) {
  if (!name) return false;
  return RenameInTable(m_owner ? &m_owner->m_instances : nullptr, this, name,
                       [this](const char* text) { SetName(text); });
}

Net* Instance::NetAtPort(const Port* port) const {
  // A port of some other view answers null rather than indexing this instance's pins.
  if (!port || port->Owner() != m_view) return nullptr;
  const PortRef* pin = Pin(port->Index());
  return pin ? pin->m_net : nullptr;
}

PortRef* Instance::PortRefAtPort(const Port* port) const {
  if (!port || port->Owner() != m_view) return nullptr;
  PortRef* pin = Pin(port->Index());
  return pin && pin->m_net ? pin : nullptr;
}

bool Instance::ConnectPort(Port* port, Net* net) {
  if (!port || port->Owner() != m_view) return false;
  // Disconnecting never makes a pin; a missing pin is already unconnected, so the call answers
  // true.
  PortRef* pin = net ? MakePin(port->Index()) : Pin(port->Index());
  if (!pin || pin->m_net == net) return true;
  // The pin leaves its old net before it joins the new one, so it is never listed on two nets.
  if (pin->m_net) pin->m_net->Remove(uintptr_t(pin));
  pin->m_net = net;
  if (net) net->Append(uintptr_t(pin));
  return true;
}

Net* Instance::OutputPortNet() const { return NetAtPort(m_view->OutputPort()); }
Net* Instance::InputPortNet() const { return NetAtPort(m_view->DataInputPort()); }
Net* Instance::ClockPortNet() const { return NetAtPort(m_view->ClockPort()); }

unsigned Instance::PortRefCount() const {
  unsigned count = 0;
  for (PortRef* pin : PortRefs()) count += pin != nullptr;
  return count;
}

// Ports with no pin or no net are skipped, so the walk visits connected pins only.
void Instance::PinWalk::Settle() {
  const unsigned limit = Limit();
  while (m_at < limit) {
    const PortRef* pin = m_instance->Pin(m_at);
    if (pin && pin->m_net) return;
    ++m_at;
  }
}

// The limit is the view's current port count, so ports the view gained after the instance was made
// are walked too.
unsigned Instance::PinWalk::Limit() const { return m_instance->m_view->PortCount(); }

void Instance::DisconnectAll() {
  const unsigned inline_pins = InlinePinCount();
  for (unsigned i = 0; i < inline_pins; ++i) {
    PortRef& pin = InlinePins()[i];
    if (pin.m_net) pin.m_net->Remove(uintptr_t(&pin));
    pin.m_net = nullptr;
  }
  // Null entries in the block list are blocks never made and are skipped.
  if (Array<PinBlock*>* blocks = blocks_of(this))
    for (PinBlock* block : *blocks)
      for (unsigned i = 0; block && i < kBlockPins; ++i) {
        PortRef& pin = block->pins[i];
        if (pin.m_net) pin.m_net->Remove(uintptr_t(&pin));
        pin.m_net = nullptr;
      }
}

Fsm* Instance::OwningFsm() const {
  if (!m_owner) return nullptr;
  // The owner's machines are searched in order, and the first one holding this instance as a state
  // flip-flop is answered.
  for (Fsm* fsm : m_owner->Fsms())
    if (fsm->ContainsStateInstance(this)) return fsm;
  return nullptr;
}

}  // namespace Verific
