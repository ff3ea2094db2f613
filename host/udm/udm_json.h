// A UDM database as JSON, for the command-line host, dumps and tests. The
// format is described in the repository's README ("UDM database as JSON").
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

class UDM_DB;
class UDM_MODULE;

nlohmann::ordered_json udm_module_to_json(const UDM_MODULE& module, bool with_properties = true);
// The design's modules, the primitive modules its instances use, and its
// constraint statements.
nlohmann::ordered_json udm_db_to_json(const UDM_DB& db);
void udm_write_json(const UDM_DB& db, std::ostream& out);
