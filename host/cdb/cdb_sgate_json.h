// The gate hierarchy as JSON, for the command-line host and for tests. The
// format is described in the repository's README; members stand in name
// order.
#pragma once

#include <nlohmann/json_fwd.hpp>

class CDB_SGATE_HIERARCHY;
class OSI_JSON_WRITER;

// Writes the hierarchy as one JSON value, as it walks it.
void cdb_sgate_write_hierarchy_json(const CDB_SGATE_HIERARCHY& hierarchy, OSI_JSON_WRITER& out);
// The same document read back, for tests.
nlohmann::json cdb_sgate_hierarchy_to_json(const CDB_SGATE_HIERARCHY& hierarchy);
