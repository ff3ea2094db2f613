// The gate hierarchy as JSON, for the command-line host and for tests. The
// format is described in the repository's README.
#pragma once

#include <nlohmann/json_fwd.hpp>

class CDB_SGATE_HIERARCHY;

nlohmann::json cdb_sgate_hierarchy_to_json(const CDB_SGATE_HIERARCHY& hierarchy);
