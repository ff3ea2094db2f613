#include "cli_udm_from_gates.h"

#include <memory>

#include "cli_hierarchy.h"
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

namespace {

// The exports remember components between calls: one run's conversions end
// with the cache emptied, also when a conversion stops.
struct CACHE_SCOPE {
  ~CACHE_SCOPE() { zelt_udm_clear_cache(); }
};

// The database and the records of its conversion that later ones need, the
// records taken apart first (when at all).
struct CONVERTED {
  DMS_DESIGN design;
  std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>> records;
};

// A converted hierarchy without component nodes is no later conversion's
// parent: its record, gate netlist and the module's name tables go at once,
// and the next modules take their memory.
bool holds_components(const CDB_SGATE_HIERARCHY& hierarchy) {
  for (const CDB_SGATE_NODE* node : hierarchy.get_netlist()->nodes())
    if (node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM) return true;
  return false;
}

}  // namespace

bool write_udm_from_gates(const std::string& path, const CLI_GATE_HIERARCHY& hierarchy,
                          std::vector<std::string>* lines, std::shared_ptr<void>* kept) {
  const auto& elaborated = hierarchy.records();
  if (!elaborated.front()->get_sgate_hierarchy()) {
    lines->push_back("UDM netlist: the elaboration built no gate hierarchy to convert");
    return false;
  }
  const auto converted = std::make_shared<CONVERTED>();
  *kept = converted;
  DMS_DESIGN& design = converted->design;
  std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>>& records = converted->records;
  CACHE_SCOPE cache;
  // Parents come before their components in the walk's order.
  for (const auto& from : elaborated) {
    if (!from->get_sgate_hierarchy()) continue;
    records.push_back(std::make_unique<BASEX_ELABORATE_RECORD>());
    BASEX_ELABORATE_RECORD& record = *records.back();
    record.set_entity(from->get_entity());
    record.set_instance_name(from->get_instance_name());
    record.set_design(&design);
    record.set_component(from->get_component(), from->get_parent_component());
    record.set_sgate_hierarchy(from->release_sgate_hierarchy());
    zelt_udm_convert_sgate_netlist(&record, record.get_component(), nullptr);
    zelt_udm_register_component(DMS_DESIGN_HANDLE(&design), record.get_component(), record.get_sgate_hierarchy());
    if (records.size() > 1 && !holds_components(*record.get_sgate_hierarchy())) {
      design.get_udm_db_cache()->forget(record.udm_module());
      records.pop_back();
    }
  }

  // Written whole before it takes the file's place, as the tool's other
  // netlist outputs.
  CLI_OUTPUT output(path);
  {
    OSI_JSON_WRITER out(output);
    udm_write_db_json(*design.get_udm_db(), out);
    out.raw("\n");
  }
  std::string error;
  const std::string target = path == kCliStandardOutput ? "standard output" : path;
  if (!output.commit(&error)) {
    lines->push_back("UDM netlist: cannot write " + target + ": " + error);
    return false;
  }
  const UDM_MODULE* top = records.front()->udm_module();
  lines->push_back("UDM netlist " + std::string(top ? top->name() : "") + ": " +
                   std::to_string(design.get_udm_db()->modules().size()) + " modules written to " + target);
  return true;
}
