#include "host/cdb/cdb_sgate_component.h"

namespace {
unsigned next_debug_number = 1;
}

CDB_SGATE_COMPONENT::CDB_SGATE_COMPONENT(bool port_prototype_known)
    : m_port_prototype_known(port_prototype_known), m_debug_number(next_debug_number++) {}
