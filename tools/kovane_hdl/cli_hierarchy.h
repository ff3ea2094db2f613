// The host's walk of a converted design: after the top's request, each
// component instance whose netlist the elaboration stored (it carries the
// hidden key) gets a request of its own, with the component's parameters, its
// instance path and its parent, as the host converts a design instance by
// instance. The records of every request, the top's first.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "host/basex/basex_elaborate_record.h"
#include "host/hdb/hdb_instance_name.h"

class CLI_UNITS;
class CMP_FACADE;
class DMS_DESIGN;
class HDB_ENTITY;
class HDB_NAMESPACE;

namespace new_verific {
class ZELT2_EXTRACTOR;
}

// What every request of the walk shares.
struct CLI_CONVERSION_CONTEXT {
  new_verific::ZELT2_EXTRACTOR* extractor;
  HDB_NAMESPACE* ns;
  CMP_FACADE* facade;
  DMS_DESIGN* design;  // null outside design-model mode
  const CLI_UNITS* units;
};

class CLI_GATE_HIERARCHY {
 public:
  // Starts with the top's record, converted already.
  explicit CLI_GATE_HIERARCHY(std::unique_ptr<BASEX_ELABORATE_RECORD> top);

  // Sees each record once its component nodes are named, the top's first:
  // a parent before its components, each component right after its request,
  // so the visit may take a hierarchy without component nodes away at once.
  using VISIT = std::function<void(BASEX_ELABORATE_RECORD&)>;

  // Converts the stored components breadth first, each once per instance.
  // False when a request failed; the walk still converts the others.
  bool convert_components(const CLI_CONVERSION_CONTEXT& context, const VISIT& visit = {});

  // In conversion order: the top's record first.
  const std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>>& records() const { return m_records; }

 private:
  bool convert_component(const CLI_CONVERSION_CONTEXT& context, const BASEX_ELABORATE_RECORD& parent,
                         CDB_SGATE_COMPONENT* component);
  // Names every component node of the record's hierarchy below the record's
  // instance; the ones whose netlist the elaboration stored, to convert.
  std::vector<CDB_SGATE_COMPONENT*> name_components(const BASEX_ELABORATE_RECORD& record);

  std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>> m_records;
  std::vector<std::unique_ptr<HDB_INSTANCE_NAME>> m_instances;  // of the components' records
};
