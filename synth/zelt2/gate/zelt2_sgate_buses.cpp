// Bus grouping and name registration: the gate netlist has single-bit nodes
// only, so after the hand-over the host is told which HDL vectors, arrays and
// records they came from (each vector element with its dimensions and source
// location), where named instances and state machines were written, and,
// when asked, the type of each port.
#include "gate/zelt2_sgate_buses.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_port_type_registrar.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/cfg/cfg.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "verific/util/SourceFileTable.h"

using Verific::TypeRange;

// Steps the indices like an odometer: this level counts up to m_maximum, then wraps to m_minimum
// and carries into its parent array. It returns false only when the outermost level wraps, which
// leaves every level at its minimum. For an outer 0..1 and inner 0..2 starting at (0,0), calls on
// the inner level give (0,1),(0,2),(1,0),(1,1),(1,2), and the sixth call returns false.
bool RECURSIVE_GROUPING_RECORD_ARRAY::advance() {
  if (m_current < m_maximum) {
    ++m_current;
    return true;
  }
  m_current = m_minimum;
  return parent_array() && parent_array()->advance();
}

// The context owns every record, and the returned pointer is meant for pop_from. A record keeps
// the array that was innermost when it was pushed, and an array record becomes the new innermost.
RECURSIVE_GROUPING_RECORD* RECURSIVE_GROUPING_CONTEXT::push(std::unique_ptr<RECURSIVE_GROUPING_RECORD> record) {
  record->m_parent_array = m_innermost_array;
  if (record->kind() == RECURSIVE_GROUPING_RECORD::ARRAY) m_innermost_array = record.get();
  m_records.push_back(std::move(record));
  return m_records.back().get();
}

// Drops record and everything pushed after it, and restores the innermost array that was current
// when record was pushed. An unknown record changes nothing. An internal error is reported when
// the first record claims a parent array.
void RECURSIVE_GROUPING_CONTEXT::pop_from(RECURSIVE_GROUPING_RECORD* record) {
  const auto at = std::find_if(m_records.begin(), m_records.end(),
                               [record](const std::unique_ptr<RECURSIVE_GROUPING_RECORD>& known) {
                                 return known.get() == record;
                               });
  if (at == m_records.end()) return;
  if (at == m_records.begin() && record->parent_array())
    MSG_INTERNAL_ERROR::report("tail_array_record == nullptr", "ZELT2", __FILE__, __LINE__);
  m_innermost_array = record->parent_array();
  m_records.erase(at, m_records.end());
}

// Base name followed by each open record's suffix, in push order.
std::string RECURSIVE_GROUPING_CONTEXT::element_name() const {
  std::string name = m_base_name;
  for (const std::unique_ptr<RECURSIVE_GROUPING_RECORD>& record : m_records) name += record->name_suffix();
  return name;
}

namespace {

// The kit object found for an element's name; single: found as a plain net
// or port (no bus to register).
struct BUS_LOOKUP_RESULT {
  const Verific::DesignObj* object = nullptr;
  bool single = false;
};

// Scalars, enumerations and unions are grouped like arrays, not field by field.
bool is_vector_like(const TypeRange* range) {
  return range->IsArray() || range->IsScalar() || range->IsEnum() || range->IsUnion();
}

// The type ranges of the chain, outermost first.
std::vector<const TypeRange*> element_chain(const TypeRange* range) {
  std::vector<const TypeRange*> chain;
  for (const TypeRange* at = range; at; at = at->ElementType()) chain.push_back(at);
  return chain;
}

// A level's bounds as the bus's bits run: a union or an enumeration is one
// packed range of its bits (an enumeration's own bounds count its literals).
std::pair<int, int> level_bounds(const TypeRange* level) {
  // An enumeration of 3 bits gives {2, 0}, whatever its literal-count bounds are.
  if (level->IsUnion() || level->IsEnum()) return {int(level->BitCount()) - 1, 0};
  return {level->LeftBound(), level->RightBound()};
}

// Locations of many names in few files: the text of a file is made once and
// shared by the locations in it.
class LOCATIONS {
 public:
  // The file name is compared by pointer, so the shared text is rebuilt only when the table
  // returns a different pointer. Consecutive names in one file reuse one string. A missing file
  // becomes empty text, and the column is -1.
  MSG_TEXT_LOCATION_SCHEMA* make(Verific::linefile_type at) {
    const char* file = Verific::SourceFileTable::AbsoluteFileName(at);
    if (!m_file || file != m_file_name) {
      m_file_name = file;
      m_file = std::make_shared<const std::string>(file ? file : "");
    }
    return new MSG_TEXT_LOCATION_SCHEMA(m_file, int(Verific::SourceFileTable::LineNumber(at)), -1);
  }

 private:
  const char* m_file_name = nullptr;
  std::shared_ptr<const std::string> m_file;
};

class BUS_GROUPER {
 public:
  BUS_GROUPER(Verific::Netlist* netlist, BASEX_ELABORATE_INFO* info, ZELT_HDB_PORT_TYPE_REGISTRAR* registrar,
              LOCATIONS* locations)
      : m_netlist(netlist), m_info(info), m_registrar(registrar), m_locations(locations) {}

  // A null name or range is skipped. Kinds that are neither vector-like nor records are only
  // logged at debug level 3.
  void group_type_range(const char* name, const TypeRange* range) {
    if (!name || !range) return;
    RECURSIVE_GROUPING_CONTEXT context(name);
    if (is_vector_like(range)) {
      group_vector(range, &context);
    } else if (range->IsRecord()) {
      group_record(range, &context);
    } else {
      zelt2_debug_print(3, "Net %s has unnaceptable type %d for grouping - %s", name, int(range->KindCode()),
                        range->Description());
    }
  }

 private:
  // Each field is pushed as a struct record while its type is grouped, so element names carry the
  // field's suffix, and it is popped right after. A union is grouped as a vector even though it
  // reports IsRecord. A field of any other kind registers nothing.
  void group_record(const TypeRange* range, RECURSIVE_GROUPING_CONTEXT* context) {
    for (const auto& field : range->RecordFields()) {
      RECURSIVE_GROUPING_RECORD* record =
          context->push(std::make_unique<RECURSIVE_GROUPING_RECORD_STRUCT>(field.key));
      const TypeRange* type = field.value;
      if (type->IsRecord() && !type->IsUnion()) group_record(type, context);
      else if (is_vector_like(type)) group_vector(type, context);
      context->pop_from(record);
    }
  }

  void group_vector(const TypeRange* range, RECURSIVE_GROUPING_CONTEXT* context) {
    const std::vector<const TypeRange*> chain = element_chain(range);
    int depth = int(chain.size());
    const TypeRange* innermost = chain.back();
    // With this setting on, a chain deeper than two levels is neither registered nor port-typed.
    if (cfg_is_on("zelt2_max_dim_is_2", false) && depth > 2) return;
    // An array whose chain ends in a record becomes an iteration record from the lower to the
    // higher bound, so [3:0] runs 0..3. The leaf vectors below it then register one element per
    // index.
    if (const TypeRange* element = range->ElementType(); element && innermost->IsRecord()) {
      // An array of records: every element, field by field.
      RECURSIVE_GROUPING_RECORD* record = context->push(std::make_unique<RECURSIVE_GROUPING_RECORD_ARRAY>(
          std::min(range->LeftBound(), range->RightBound()), std::max(range->LeftBound(), range->RightBound())));
      if (element->IsRecord() && !element->IsUnion()) group_record(element, context);
      else if (is_vector_like(element)) group_vector(element, context);
      context->pop_from(record);
      return;
    }
    const auto [left, right] = level_bounds(innermost);
    // A one-bit innermost level that is not an array, or is scalar, does not count as a dimension
    // unless range is a union. A two-level chain ending in such a bit gets depth 1, and depth 0
    // registers only a location.
    if ((!innermost->IsArray() || innermost->IsScalar()) && left == right && !range->IsUnion()) --depth;
    // Looked up once, with the name at the current indices, and reused for every element. The loop
    // runs once without an enclosing array; otherwise it runs per index combination until advance
    // wraps them all back to their minimums.
    const BUS_LOOKUP_RESULT found = lookup_bus_object(range, context->element_name());
    do {
      register_bus_element(chain, context->element_name(), found, depth);
    } while (context->innermost_array() && context->innermost_array()->advance());
    // Only ports have port types; nets and record fields are found here too.
    if (m_registrar && range->IsPort() && innermost->HasOrdinaryOrigin() && found.object)
      m_registrar->register_port(context->base_name().c_str(), range, m_info, found.object);
  }

  // The exact name is tried as net, port, net bus and port bus, and only a plain net or port
  // counts as single. After that, name indexed by the left bound is tried, then with the element's
  // left bound appended. For example, d with left 7 and element left 3 tries d[7], then d[7][3].
  // Any match found this way is not single.
  BUS_LOOKUP_RESULT lookup_bus_object(const TypeRange* range, const std::string& name) const {
    BUS_LOOKUP_RESULT result;
    if (name.empty() || !range) return result;
    const auto as_net = [&](const std::string& text) { return m_netlist->FindNet(text.c_str()); };
    const auto as_port = [&](const std::string& text) { return m_netlist->FindPort(text.c_str()); };
    if (const Verific::Net* net = as_net(name)) return {net, true};
    if (const Verific::Port* port = as_port(name)) return {port, true};
    if (const Verific::NetBus* bus = m_netlist->FindNetBus(name.c_str())) return {bus, false};
    if (const Verific::PortBus* bus = m_netlist->FindPortBus(name.c_str())) return {bus, false};
    // Elements of a bus the kit named by their first index.
    std::string indexed = name + "[" + std::to_string(range->LeftBound()) + "]";
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (const Verific::NetBus* bus = m_netlist->FindNetBus(indexed.c_str())) return {bus, false};
      if (const Verific::PortBus* bus = m_netlist->FindPortBus(indexed.c_str())) return {bus, false};
      if (const Verific::Net* net = as_net(indexed)) return {net, false};
      if (const Verific::Port* port = as_port(indexed)) return {port, false};
      if (!range->ElementType()) break;
      indexed += "[" + std::to_string(range->ElementType()->LeftBound()) + "]";
    }
    return result;
  }

  // A bus is registered only for a found, non-single object with depth above zero. Its ranges
  // cover every chain level even when depth was lowered. The last level's bounds feed only the
  // debug text. A location is registered whenever the object has a line-file.
  void register_bus_element(const std::vector<const TypeRange*>& chain, const std::string& name,
                            const BUS_LOOKUP_RESULT& found, int depth) {
    if (!found.object) return;
    std::string bounds;
    if (depth > 0 && !found.single) {
      std::vector<std::pair<int, int>> ranges;
      for (const TypeRange* level : chain) ranges.push_back(level_bounds(level));
      m_info->register_bus(name.c_str(), unsigned(depth), ranges);
      bounds = "[" + std::to_string(ranges.back().first) + ":" + std::to_string(ranges.back().second) + "]";
    }
    const Verific::linefile_type at = found.object->Linefile();
    if (!at) return;
    const char* file = Verific::SourceFileTable::AbsoluteFileName(at);
    zelt2_debug_print(3, "Registered %d-D bus %s%s - %d:%s", depth, name.c_str(), bounds.c_str(),
                      int(Verific::SourceFileTable::LineNumber(at)), file ? file : "");
    m_info->register_name_location(name.c_str(), m_locations->make(at));
  }

  Verific::Netlist* m_netlist;
  BASEX_ELABORATE_INFO* m_info;
  ZELT_HDB_PORT_TYPE_REGISTRAR* m_registrar;
  LOCATIONS* m_locations;
};

}  // namespace

// One LOCATIONS serves every registration, so consecutive names from one file share their file
// text. Type ranges are grouped first, then instances and state machines get locations. Instances
// without a line-file or name, or whose name begins with a space, are skipped.
void ZELT2_SGATE_CONVERTER::register_names_and_buses() {
  LOCATIONS locations;
  BUS_GROUPER grouper(m_netlist, m_info, m_port_registrar.get(), &locations);
  for (const auto& entry : m_netlist->TypeRangeTable()) grouper.group_type_range(entry.key, entry.value);
  for (Verific::Instance* instance : m_netlist->Instances()) {
    const char* name = instance->Name();
    if (!instance->Linefile() || !name || name[0] == ' ') continue;
    // A buffer whose node took its output net's name leaves the name to the net.
    if (instance->View() && instance->View()->Type() == Verific::PRIM_BUF) {
      const CDB_SGATE_NODE* node = find_node(instance);
      const Verific::Net* out = instance->OutputPortNet();
      if (node && out && node->get_string_name() && out->Name() &&
          std::string_view(node->get_string_name()) == out->Name())
        continue;
    }
    m_info->register_name_location(name, locations.make(instance->Linefile()));
  }
  for (const Verific::Fsm* fsm : m_netlist->Fsms())
    if (fsm->Name() && fsm->Linefile()) m_info->register_name_location(fsm->Name(), locations.make(fsm->Linefile()));
}
