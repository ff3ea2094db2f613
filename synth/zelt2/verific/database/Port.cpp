/*
 * Port methods: pooled allocation without a per-object header, a file-wide count of real direction
 * changes, and renaming through the owning netlist's port table.
 */
#include "verific/database/Port.h"

#include "verific/database/Bus.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/ObjectPool.h"

namespace Verific {

namespace {
uint64_t direction_changes = 0;
}  // namespace

void Port::SetDir(unsigned direction) {
  // An unchanged direction leaves the count alone, so what nets remember stays valid.
  if (m_dir == direction) return;
  m_dir = uint8_t(direction);
  ++direction_changes;
}

uint64_t Port::DirectionChanges() { return direction_changes; }

Port::Port(const char* name, unsigned direction, linefile_type linefile)
    : DesignObj(name, linefile), m_dir(uint8_t(direction)) {}

Port::~Port() {
  // Detaches from its net so the net keeps no pointer to a deleted port.
  if (m_net) m_net->DetachNetlistPort(this);
}

void* Port::operator new(std::size_t size) { return ObjectPool::Allocate(size); }

void Port::operator delete(void* memory, std::size_t size) { ObjectPool::Release(memory, size); }

bool Port::Rename(const char* name) {
  if (!name) return false;
  return RenameInTable(m_owner ? &m_owner->m_port_table : nullptr, this, name,
                       [this](const char* text) { SetName(text); });
}

}  // namespace Verific
