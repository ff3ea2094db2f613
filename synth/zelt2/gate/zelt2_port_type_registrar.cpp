/*
 * Builds host port types for Verilog units. The Verilog registrar reads each port's kit type range
 * and turns it into a chain of host types, which it adds to the settings namespace's type
 * database. It then creates a port of that type on the unit's entity. The base registrar only
 * makes sure the database exists. The converter sets a registrar up only when the setting, the
 * host's switch and the netlist's language allow it, and zelt2_dump_port_types writes out what was
 * registered.
 */
#include "gate/zelt2_port_type_registrar.h"

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/fio/fio_path.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/hdb_type.h"
#include "host/osi/osi_output_file.h"
#include "verific/database/DesignObj.h"
#include "verific/database/TypeRange.h"
#include "verific/util/SourceFileTable.h"

using Verific::TypeRange;

namespace {

// Null when the elaboration has no settings namespace.
HDB_TYPE_DB* type_database(const BASEX_ELABORATE_INFO* info) {
  const HDB_NAMESPACE* settings = info->get_settings_namespace();
  return settings ? settings->get_type_db() : nullptr;
}

// 0 input, 1 output, 2 inout; -1 for a range without direction.
int port_direction(const TypeRange* range) {
  // Inout is tested before input, so a range that answers true to both counts as inout (2).
  if (range->IsInoutPort()) return 2;
  if (range->IsInputPort()) return 0;
  return range->IsOutputPort() ? 1 : -1;
}

const char* skip_white_space(const char* text) {
  while (*text == ' ' || (*text >= 9 && *text <= 13)) ++text;
  return text;
}

// A dump file's name in the dump directory; the unit's name (an escaped
// Verilog name may hold any character) cannot lead it out of there.
// A debug dump of one unit, in the dump directory.
template <typename DUMPED>
void write_dump(const std::string& unit, const char* extension, const DUMPED& dumped) {
  // The file name is the unit's name plus the extension, passed through osi_file_name_part; a
  // failed commit is only reported through the debug print at level 1.
  OSI_OUTPUT_FILE out(FIO_PATH(sutil_get_synth_dump_path(), osi_file_name_part(unit + extension)).fullpath());
  dumped.dump_debug_file(out);
  if (!out.commit()) zelt2_debug_print(1, "%s", out.error().c_str());
}

}  // namespace

ZELT_HDB_PORT_TYPE_REGISTRAR::~ZELT_HDB_PORT_TYPE_REGISTRAR() = default;

void ZELT_HDB_PORT_TYPE_REGISTRAR::prepare_type_db(BASEX_ELABORATE_INFO* info) {
  HDB_NAMESPACE* settings = info->get_settings_namespace();
  // The database is created only when absent, so an existing one and the types it holds are left
  // as they are.
  if (settings && !settings->get_type_db()) settings->create_type_db();
}

void ZELT_HDB_PORT_TYPE_REGISTRAR::register_port(const char*, const TypeRange*, BASEX_ELABORATE_INFO*,
                                                 const Verific::DesignObj*) {}

ZELT_VERILOG_PORT_REGISTRAR::~ZELT_VERILOG_PORT_REGISTRAR() = default;

const HDB_TYPE* ZELT_VERILOG_PORT_REGISTRAR::build_type(const TypeRange* range, unsigned line, HDB_TYPE_DB* types) {
  // A range that is not an array is named by its trimmed description: bounds that differ give a
  // scalar type, equal bounds a single logic bit.
  if (!range->IsArray()) {
    const HDB_TYPE_BASIC_INFO info(skip_white_space(range->Description()));
    if (range->LeftBound() != range->RightBound())
      return types->add_type(new HDB_SCALAR_TYPE(info, HDB_RANGE(0, 0, true), true));
    return types->add_type(new HDB_LOGIC_TYPE(info, false));
  }
  // The dimensions of one packedness make one array type. The kit ends a
  // vector's chain at its bits, which have no range of their own: they are
  // logic bits.
  const bool packed = range->IsPacked();
  std::vector<HDB_RANGE> ranges;
  const TypeRange* at = range;
  const TypeRange* last = range;
  // The loop takes dimensions while they share the outermost one's packedness. For example, an
  // unpacked [0:3] of packed [7:0] takes (0,3) and stops at the packed range, which the recursion
  // below builds first; element types thus enter the database before the arrays holding them.
  for (; at && at->IsArray() && at->IsPacked() == packed; at = at->ElementType()) {
    ranges.emplace_back(at->LeftBound(), at->RightBound(), false);
    last = at;
  }
  // at is null only when the chain ran out at the bits, which become a logic type named after the
  // last dimension's type name, or "logic" when that name is empty.
  const HDB_TYPE* element =
      at ? build_type(at, line, types)
         : types->add_type(new HDB_LOGIC_TYPE(HDB_TYPE_BASIC_INFO(*last->TypeName() ? last->TypeName() : "logic"), false));
  char text[100];
  std::snprintf(text, sizeof text, " %spacked array(line %u)%s", packed ? "" : "un", line,
                ranges.size() > 1 ? "(0)" : "");
  auto* array = new HDB_ARRAY_TYPE(HDB_TYPE_BASIC_INFO(text), std::move(ranges), !packed);
  array->set_element(element);
  return types->add_type(array);
}

void ZELT_VERILOG_PORT_REGISTRAR::register_port(const char* name, const TypeRange* range, BASEX_ELABORATE_INFO* info,
                                                const Verific::DesignObj* object) {
  auto* entity = dynamic_cast<HDB_ENTITY*>(info->get_entity());
  HDB_TYPE_DB* types = type_database(info);
  if (!range->IsPort()) zelt2_report_broken("tr->IsPort()", __LINE__);
  if (!types) zelt2_report_broken("type_database", __LINE__);
  if (!entity) zelt2_report_broken("entity", __LINE__);
  const int direction = port_direction(range);
  zelt2_debug_print(3, "Port %s is being registered", name);
  // A range without a direction is traced at level 3 but gets no port on the entity.
  if (direction < 0) return;
  const unsigned line = object ? Verific::SourceFileTable::LineNumber(object->Linefile()) : 0;
  entity->create_port(name, direction, build_type(range, line, types));
}

void ZELT2_SGATE_CONVERTER::setup_port_type_registrar() {
  // The setting is read once per process; the host's switch and the netlist's language are checked
  // for every converter.
  static const bool wanted = cfg_is_on("zelt_register_port_types", false);
  if (!wanted || !m_info->port_type_registration_enabled() || !zelt2_netlist_is_verilog(m_netlist)) return;
  m_port_registrar = std::make_unique<ZELT_VERILOG_PORT_REGISTRAR>();
  // The database is made now, so that type_database finds it when ports are registered later.
  m_port_registrar->prepare_type_db(m_info);
}

void zelt2_dump_port_types(BASEX_ELABORATE_INFO* info) {
  // The setting is read on each call. The type dump is written only when the database holds a
  // type; the port dump is always written.
  if (!cfg_is_on("zelt_print_port_types", false)) return;
  const HDB_TYPE_DB* types = type_database(info);
  const auto* entity = dynamic_cast<const HDB_ENTITY*>(info->get_entity());
  if (!types) zelt2_report_broken("type_database", __LINE__);
  if (!entity) zelt2_report_broken("entity", __LINE__);
  if (types->db_size()) write_dump(entity->get_name(), ".hdb_type", *types);
  write_dump(entity->get_name(), ".hdb_port", *entity);
}
