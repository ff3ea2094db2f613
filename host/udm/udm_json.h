// A UDM database as JSON, for the command-line host, dumps and tests,
// written as it is walked. The format is described in the repository's
// README ("UDM database as JSON").
#pragma once

#include <iosfwd>

class OSI_JSON_WRITER;
class UDM_DB;
class UDM_MODULE;

void udm_write_module_json(const UDM_MODULE& module, OSI_JSON_WRITER& out, bool with_properties = true);
// The design's modules, the primitive modules its instances use, and its
// constraint statements.
void udm_write_db_json(const UDM_DB& db, OSI_JSON_WRITER& out);
// The database's document and a line end.
void udm_write_json(const UDM_DB& db, std::ostream& out);
