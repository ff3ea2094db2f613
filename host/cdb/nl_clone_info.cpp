/*
 * Owns a converted gate hierarchy and reaches its netlist through it; both give null once
 * released.
 */
#include "host/cdb/nl_clone_info.h"

#include "host/cdb/cdb_sgate_netlist.h"

NL_CLONE_INFO::NL_CLONE_INFO(CDB_SGATE_HIERARCHY* hierarchy) : m_hierarchy(hierarchy) {}

NL_CLONE_INFO::~NL_CLONE_INFO() = default;

CDB_SGATE_NETLIST* NL_CLONE_INFO::get_netlist() const { return m_hierarchy ? m_hierarchy->get_netlist() : nullptr; }
