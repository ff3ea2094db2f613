#include "cli_udm_from_gates.h"

#include <fstream>

#include "host/basex/basex_elaborate_record.h"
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

}  // namespace

bool write_udm_from_gates(const std::string& path, BASEX_ELABORATE_RECORD& elaborated, HDB_DESIGN_UNIT* unit,
                          std::vector<std::string>* lines) {
  if (!elaborated.get_sgate_hierarchy()) {
    lines->push_back("UDM netlist: the elaboration built no gate hierarchy to convert");
    return false;
  }
  DMS_DESIGN design;
  BASEX_ELABORATE_RECORD record;
  record.set_entity(unit);
  record.set_design(&design);
  record.set_sgate_hierarchy(elaborated.release_sgate_hierarchy());
  CACHE_SCOPE cache;
  zelt_udm_convert_sgate_netlist(&record, nullptr, nullptr);
  zelt_udm_register_component(DMS_DESIGN_HANDLE(&design), nullptr, record.get_sgate_hierarchy());

  std::ofstream out(path, std::ios::binary);
  if (out) udm_write_json(*design.get_udm_db(), out);
  out.close();
  if (!out) {
    lines->push_back("UDM netlist: cannot write " + path);
    return false;
  }
  const UDM_MODULE* top = record.udm_module();
  lines->push_back("UDM netlist " + std::string(top ? top->name() : "") + ": " +
                   std::to_string(design.get_udm_db()->modules().size()) + " modules written to " + path);
  return true;
}
