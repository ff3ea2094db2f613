/*
 * Defines the facade's part setter, the single static KCU_FACADE_UTIL instance, and SUTIL_DEVICE's
 * resource count, which asks DEV_PART_MANAGER about the facade's current part.
 */
#include "host/dev/cmp_facade.h"

void CMP_FACADE::set_part(DEV_PART_ENUM part) {
  m_part = part;
  if (part != DEV_PART_INVALID) m_family = DEV_PART_MANAGER::get_family_of(part);
}

KCU_FACADE_UTIL* KCU_FACADE_UTIL::get_instance() {
  static KCU_FACADE_UTIL instance;
  return &instance;
}

unsigned SUTIL_DEVICE::get_resource_count(int resource) const {
  return m_facade ? DEV_PART_MANAGER::get_resource_count(m_facade->get_part(), resource) : 0;
}
