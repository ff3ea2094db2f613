/*
 * Converts the gate hierarchies of elaboration records into one UDM database and writes it as
 * JSON. convert is called once per record, and the first call is the top; if the top has no
 * hierarchy, every later call is ignored. The design and the copied records live together in a
 * shared CONVERTED, and write hands that out so a caller can keep the database alive. The
 * destructor clears the conversion cache.
 */
#include "cli_udm_from_gates.h"

#include "cli_netlists.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/osi/osi_output_file.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_json.h"
#include "host/udm/udm_netlist.h"
#include "udm/zelt2_sgudm.h"

// The database and the records of its conversion that later ones need.
struct CLI_UDM_FROM_GATES::CONVERTED {
  // The records keep the hierarchies taken from the source records, so the database can still
  // refer to them.
  DMS_DESIGN design;
  std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>> records;
};

namespace {

bool holds_components(const CDB_SGATE_HIERARCHY& hierarchy) {
  for (const CDB_SGATE_NODE* node : hierarchy.get_netlist()->nodes())
    if (node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM) return true;
  return false;
}

}  // namespace

CLI_UDM_FROM_GATES::CLI_UDM_FROM_GATES() : m_converted(std::make_shared<CONVERTED>()) {}

CLI_UDM_FROM_GATES::~CLI_UDM_FROM_GATES() { zelt_udm_clear_cache(); }

void CLI_UDM_FROM_GATES::convert(BASEX_ELABORATE_RECORD& from) {
  // A first call without a hierarchy sets m_no_top, which stays set, so the records stay empty and
  // every later call returns.
  const bool top = m_converted->records.empty();
  if (top && !from.get_sgate_hierarchy()) m_no_top = true;
  if (m_no_top || !from.get_sgate_hierarchy()) return;
  // A design-model walk of the same run leaves its registrations behind: this
  // database starts from none.
  if (top) zelt_udm_clear_cache();
  DMS_DESIGN& design = m_converted->design;
  auto& records = m_converted->records;
  // A fresh record is filled from the source rather than reused, and it is pointed at this design.
  records.push_back(std::make_unique<BASEX_ELABORATE_RECORD>());
  BASEX_ELABORATE_RECORD& record = *records.back();
  record.set_entity(from.get_entity());
  record.set_instance_name(from.get_instance_name());
  record.set_design(&design);
  record.set_component(from.get_component(), from.get_parent_component());
  // The source record gives its hierarchy up here, so a record can be converted only once.
  record.set_sgate_hierarchy(from.release_sgate_hierarchy());
  zelt_udm_convert_sgate_netlist(&record, record.get_component(), nullptr);
  zelt_udm_register_component(DMS_DESIGN_HANDLE(&design), record.get_component(), record.get_sgate_hierarchy());
  // A non-top module without components is forgotten and its record dropped; the top is always
  // kept, so front() is the top.
  if (!top && !holds_components(*record.get_sgate_hierarchy())) {
    design.get_udm_db_cache()->forget(record.udm_module());
    records.pop_back();
  }
}

bool CLI_UDM_FROM_GATES::write(const std::string& path, std::vector<std::string>* lines,
                               std::shared_ptr<void>* kept) {
  // Without a top hierarchy nothing is written, and kept is left untouched.
  if (m_no_top || m_converted->records.empty()) {
    lines->push_back("UDM netlist: the elaboration built no gate hierarchy to convert");
    return false;
  }
  *kept = m_converted;
  DMS_DESIGN& design = m_converted->design;
  // Written whole before it takes the file's place, as the tool's other
  // netlist outputs.
  CLI_OUTPUT output(path);
  {
    // The writer is destroyed at the end of the block, before commit runs.
    OSI_JSON_WRITER out(output);
    udm_write_db_json(*design.get_udm_db(), out);
    out.raw("\n");
  }
  std::string error;
  // "-" is reported as standard output in both the failure and the success lines.
  const std::string target = path == kCliStandardOutput ? "standard output" : path;
  if (!output.commit(&error)) {
    lines->push_back("UDM netlist: cannot write " + target + ": " + error);
    return false;
  }
  // The top's name may be empty when its record has no UDM module.
  const UDM_MODULE* top = m_converted->records.front()->udm_module();
  lines->push_back("UDM netlist " + std::string(top ? top->name() : "") + ": " +
                   std::to_string(design.get_udm_db()->modules().size()) + " modules written to " + target);
  return true;
}
