/*
 * Records everything an elaboration front end hands to its context, and answers the front end's
 * queries from settings its owner set beforehand. Made and registered names are copied into
 * NAME_BLOCKS, a bump allocator whose blocks belong to the record, so the recorded entries hold
 * plain pointers and views into it. Option and parameter queries look in the record's own maps
 * first and then fall back, to the namespace's section or to a positional value. Assignment texts
 * are parsed and either returned to the caller or recorded as assignments, with parse failures
 * posted through post_message, which owns and counts each message. write_json serializes the whole
 * record with keys in name order, and to_json parses that text back.
 */
#include "host/basex/basex_elaborate_record.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "host/cdb/cdb_sgate_json.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/hdb/hdb_assignment_text.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/hdb_type.h"
#include "host/msg/msg_base.h"
#include "host/osi/osi_json_writer.h"
#include "host/udm/udm_design.h"

using nlohmann::json;


namespace {

// A design of thousands of small netlists keeps a record of each, most naming
// a few nodes: the first blocks hold a few hundred bytes, not a page.
size_t name_block_bytes(size_t n) { return n < 8 ? size_t(256) << n : osi_pool_chunk_bytes(n - 8); }

}  // namespace

// Appends text, then the suffix, then a terminating zero, at the cursor of the current block. For
// example, "ab" with suffix "/" needs 4 bytes. When the block lacks room, its rest is abandoned
// and a new block is taken, sized by the count of blocks so far: 256 bytes for the first, 512 for
// the second, and so on up to 32768 for the eighth, then the pool's chunk sizes. A text larger
// than that size gets a block of exactly its size.
const char* BASEX_ELABORATE_RECORD::NAME_BLOCKS::copy(const char* text, const char* suffix) {
  const size_t length = std::strlen(text);
  const size_t suffix_length = suffix ? std::strlen(suffix) : 0;
  const size_t size = length + suffix_length + 1;
  // m_left starts at 0, so the first copy always takes a block.
  if (size > m_left) {
    const size_t block = std::max(size, name_block_bytes(m_blocks.size()));
    m_cursor = m_blocks.emplace_back(block).data();
    m_left = block;
  }
  char* made = m_cursor;
  std::memcpy(made, text, length);
  if (suffix_length) std::memcpy(made + length, suffix, suffix_length);
  made[length + suffix_length] = 0;
  m_cursor += size;
  m_left -= size;
  return made;
}

BASEX_ELABORATE_RECORD::BASEX_ELABORATE_RECORD() = default;

BASEX_ELABORATE_RECORD::~BASEX_ELABORATE_RECORD() = default;

// A null option is ignored. A second option with the same section type and id replaces the first,
// and resetting the pointer deletes the earlier option.
void BASEX_ELABORATE_RECORD::add_option(int section_type, HDB_OPTION* option) {
  if (option) m_options[{section_type, option->get_id()}].reset(option);
}

void BASEX_ELABORATE_RECORD::set_parameter_value(const char* name, int position, const char* value, unsigned kind) {
  // Named values are keyed (name, -1) and positional ones ("", position), which is how the name
  // wins over the position. A null value is stored as "".
  m_parameter_values[{name ? name : "", name ? -1 : position}] = {value ? value : "", kind};
}

// The record's own options come first. Otherwise the last option with the id is taken from the
// section of that type named "" in get_namespace(). Null is returned when there is no namespace,
// no section or no such option.
HDB_OPTION* BASEX_ELABORATE_RECORD::get_option(int section_type, int option_id) const {
  const auto found = m_options.find({section_type, option_id});
  if (found != m_options.end()) return found->second.get();
  const HDB_NAMESPACE* ns = get_namespace();
  const HDB_SECTION* section = ns ? ns->find_section(section_type, "") : nullptr;
  const std::vector<HDB_OPTION*> options = section ? section->options_of(option_id) : std::vector<HDB_OPTION*>();
  return options.empty() ? nullptr : options.back();
}

const char* BASEX_ELABORATE_RECORD::make_name(const char* name, const char* second, const char* separator, int, int,
                                              int) {
  // Counts every call, including calls with a null name.
  ++m_make_name_calls;
  // A null name returns null and leaves m_last_made_name as it was.
  if (!name) return nullptr;
  if (!second) return m_last_made_name = m_names.copy(name, separator);
  // For example, second "cell", name "u1" and separator "." give the text "cell:u1.".
  const std::string full = std::string(second) + ":" + name;
  const char* made = m_names.copy(full.c_str(), separator);
  // Keyed by the made text (separator included), not by the pointer. A later name with the same
  // text overwrites the second text.
  m_second_texts[made] = second;
  return m_last_made_name = made;
}

const char* BASEX_ELABORATE_RECORD::second_text_of(const char* made_name) const {
  // The lookup goes by text content. A null name, or a name not made with a second text, gives
  // null.
  const auto found = made_name ? m_second_texts.find(made_name) : m_second_texts.end();
  return found == m_second_texts.end() ? nullptr : found->second.c_str();
}

void BASEX_ELABORATE_RECORD::post_message(MSG_POST* message) {
  if (!message) return;
  // The message is owned from here on and is deleted when post() returns. A null message is
  // neither posted nor counted.
  const std::unique_ptr<MSG_POST> owned(message);
  ++m_posted;
  // Every message is counted, but errors only when the message is not null and its type is error.
  if (!owned->is_null() && owned->get_type() == MSG_POST_TYPE_ERROR) ++m_posted_errors;
  owned->post();
}

void BASEX_ELABORATE_RECORD::register_parameter(const char* name, const char* value, unsigned kind, bool, bool) {
  // Both texts are copied into the blocks, so the string_views in PARAMETER stay as long-lived as
  // the made names. Null texts become "".
  m_parameters.push_back({m_names.copy(name ? name : "", nullptr), m_names.copy(value ? value : "", nullptr), kind});
}

void BASEX_ELABORATE_RECORD::register_io_node(CDB_SGATE_NETLIST*, CDB_SGATE_IO* node, int default_code, bool) {
  const char* name = node && node->get_string_name() ? node->get_string_name() : "";
  // Compared by content. When the node carries the name just made (as when make_name named it),
  // that copy is reused instead of a new one. A null node, or a node without a name, is recorded
  // as "".
  const bool made = m_last_made_name && std::strcmp(name, m_last_made_name) == 0;
  m_io_nodes.push_back({made ? m_last_made_name : m_names.copy(name, nullptr), default_code});
}

void BASEX_ELABORATE_RECORD::register_name_location(const char* name, MSG_TEXT_LOCATION_SCHEMA* location) {
  // The location is owned and is deleted on return. Without one, the entry has an empty file and
  // line and column 0.
  const std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> owned(location);
  NAME_LOCATION entry{m_names.copy(name ? name : "", nullptr), "", 0, 0};
  if (owned) {
    // Locations come file by file: the last file's text is usually the one.
    if (owned->get_file() != m_last_location_file)
      m_last_location_file = *m_location_files.insert(owned->get_file()).first;
    entry.file = m_last_location_file;
    entry.line = owned->get_line();
    entry.column = owned->get_column();
  }
  // The deque is made on the first location only.
  if (!m_name_locations) m_name_locations = std::make_unique<NAME_LOCATIONS>();
  m_name_locations->push_back(entry);
}

const BASEX_ELABORATE_RECORD::NAME_LOCATIONS& BASEX_ELABORATE_RECORD::name_locations() const {
  // Returns a shared empty deque before any location, so callers always get a reference.
  static const NAME_LOCATIONS kNone;
  return m_name_locations ? *m_name_locations : kNone;
}

void BASEX_ELABORATE_RECORD::register_bus(const char* name, unsigned depth,
                                          const std::vector<std::pair<int, int>>& ranges) {
  // Null names become "", and the ranges are copied.
  m_buses.push_back({name ? name : "", depth, ranges});
}

void BASEX_ELABORATE_RECORD::set_instance_assignment(const char* name, int id, const char* value) {
  // A null name gives an empty target, which is the entity-assignment marker, so such a record
  // reads as an entity assignment.
  m_assignments.push_back({name ? name : "", id, value ? value : ""});
}

void BASEX_ELABORATE_RECORD::set_entity_assignment(int id, const char* value) {
  m_assignments.push_back({"", id, value ? value : ""});
}

void BASEX_ELABORATE_RECORD::report_unused_attribute(const char* name, const char* value,
                                                     const MSG_TEXT_LOCATION_SCHEMA*, int outcome, const char* object) {
  m_unused_attributes.push_back({name ? name : "", value ? value : "", outcome, object ? object : ""});
}

void BASEX_ELABORATE_RECORD::set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) {
  // Each call is counted. The record takes the hierarchy over, and resetting deletes any hierarchy
  // set earlier.
  ++m_hierarchies_set;
  m_hierarchy.reset(hierarchy);
}

const char* BASEX_ELABORATE_RECORD::get_parameter_value(const char* name, int position, unsigned* kind) const {
  // The name is looked up first. For example, with only set_parameter_value(nullptr, 2, "8", k), a
  // request for ("WIDTH", 2) misses the name and finds position 2. A negative position never falls
  // back.
  auto found = name ? m_parameter_values.find({name, -1}) : m_parameter_values.end();
  if (found == m_parameter_values.end() && position >= 0) found = m_parameter_values.find({"", position});
  if (found == m_parameter_values.end()) return nullptr;
  // kind is written only when a value is found.
  if (kind) *kind = found->second.second;
  return found->second.first.c_str();
}

bool BASEX_ELABORATE_RECORD::apply_assignment_text(const char* object, const char* text,
                                                   const MSG_TEXT_LOCATION_SCHEMA* location,
                                                   std::vector<HDB_ASSIGNMENT_STATEMENT>* parsed) {
  // Cleared up front, so a failed parse leaves the caller's vector empty.
  if (parsed) parsed->clear();
  std::vector<HDB_ASSIGNMENT_STATEMENT> statements;
  std::string why;
  // The second argument tells the parser whether this is entity text: true only when no object is
  // given.
  if (!hdb_parse_assignment_text(text ? text : "", !object, &statements, &why)) {
    auto* error = new MSG_E(nullptr);
    error->fill_args("Can't apply assignment text \"%1!s!\": %2!s!/EHDB_INVALID_ASSIGNMENT_TEXT", text ? text : "",
                     why.c_str());
    error->set_id(kInvalidAssignmentTextId);
    // The location is attached when given. The error then goes through post_message, which counts
    // it.
    if (location) error->add_location(location->get_file(), location, "", "");
    post_message(error);
    return false;
  }
  // A non-null object, even "", overrides the target of every statement. Targets of "" are later
  // recorded as entity assignments.
  if (object)
    for (HDB_ASSIGNMENT_STATEMENT& statement : statements) statement.target = object;
  // When the caller asks for the statements, they are handed over and nothing is recorded.
  if (parsed) {
    *parsed = std::move(statements);
    return true;
  }
  for (const HDB_ASSIGNMENT_STATEMENT& statement : statements) {
    const std::string& target = statement.target;
    // An empty target is an entity assignment; any other target is an instance assignment.
    if (target.empty()) set_entity_assignment(statement.acf_type, statement.value.c_str());
    else set_instance_assignment(target.c_str(), statement.acf_type, statement.value.c_str());
  }
  return true;
}

bool BASEX_ELABORATE_RECORD::apply_entity_assignment_text(const char* text, const MSG_TEXT_LOCATION_SCHEMA* location,
                                                          std::vector<HDB_ASSIGNMENT_STATEMENT>* statements) {
  return apply_assignment_text(nullptr, text, location, statements);
}

bool BASEX_ELABORATE_RECORD::apply_object_assignment_text(const char* object, const char* text,
                                                          const MSG_TEXT_LOCATION_SCHEMA* location,
                                                          std::vector<HDB_ASSIGNMENT_STATEMENT>* statements) {
  // A null object is turned into "" so the parser still treats the text as object text, not entity
  // text.
  return apply_assignment_text(object ? object : "", text, location, statements);
}

namespace {

// Each range is written as an inner two-element array [left, right].
void write_ranges(const std::vector<std::pair<int, int>>& ranges, OSI_JSON_WRITER& out) {
  out.begin_array();
  for (const auto& [left, right] : ranges) {
    out.begin_array();
    out.value(left);
    out.value(right);
    out.end_array();
  }
  out.end_array();
}

void write_type(const HDB_TYPE* type, OSI_JSON_WRITER& out) {
  // A null type is written as JSON null.
  if (!type) return out.null();
  out.begin_object();
  // The element type is written first and recursively, which keeps the keys in name order:
  // element, flag, kind, ranges, text.
  if (type->get_element()) write_type(type->get_element(), out.key("element"));
  out.member("flag", type->get_flag());
  out.member("kind", type->get_kind_name());
  out.key("ranges").begin_array();
  for (const HDB_RANGE& range : type->get_ranges()) {
    out.begin_array();
    out.value(range.left);
    out.value(range.right);
    out.end_array();
  }
  out.end_array();
  out.member("text", type->get_text());
  out.end_object();
}

void write_port_types(const HDB_DESIGN_UNIT* unit, OSI_JSON_WRITER& out) {
  static constexpr const char* kDirections[] = {"input", "output", "inout"};
  out.begin_array();
  // Only entity units have ports. Any other unit, or a null one, gives an empty array.
  if (const auto* entity = dynamic_cast<const HDB_ENTITY*>(unit))
    for (const HDB_ENTITY::PORT& port : entity->get_ports()) {
      // Directions 0 to 2 index kDirections. Any other value, negative included, is written as
      // "unknown".
      const bool known = port.direction >= 0 && port.direction <= 2;
      out.begin_object();
      out.member("direction", known ? kDirections[port.direction] : "unknown");
      out.member("name", port.name);
      write_type(port.type, out.key("type"));
      out.end_object();
    }
  out.end_array();
}

}  // namespace

// Members in name order.
void BASEX_ELABORATE_RECORD::write_json(OSI_JSON_WRITER& out) const {
  // The keys run alphabetically from assignments to unused_attributes, as do the members inside
  // each object. A new key must be inserted at its place in that order.
  out.begin_object();
  out.object_array("assignments", m_assignments, [&](const ASSIGNMENT& a) {
    out.member("id", a.id);
    // Entity assignments, whose target is empty, have no target member.
    if (!a.target.empty()) out.member("target", a.target);
    out.member("value", a.value);
  });
  out.object_array("buses", m_buses, [&](const BUS& bus) {
    out.member("depth", bus.depth);
    out.member("name", bus.name);
    write_ranges(bus.ranges, out.key("ranges"));
  });
  out.key("hierarchy");
  // The hierarchy is written only while the record still owns it. After release_sgate_hierarchy,
  // or when none was set, it is null.
  if (m_hierarchy) cdb_sgate_write_hierarchy_json(*m_hierarchy, out);
  else out.null();
  out.object_array("io_nodes", m_io_nodes, [&](const IO_NODE& io) {
    out.member("default", io.default_code);
    out.member("name", io.name);
  });
  out.object_array("name_locations", name_locations(), [&](const NAME_LOCATION& l) {
    out.member("column", l.column);
    out.member("file", l.file);
    out.member("line", l.line);
    out.member("name", l.name);
  });
  out.member("netlist_created", m_netlist_created);
  out.object_array("parameters", m_parameters, [&](const PARAMETER& p) {
    out.member("kind", p.kind);
    out.member("name", p.name);
    out.member("value", p.value);
  });
  write_port_types(m_entity, out.key("port_types"));
  out.object_array("unused_attributes", m_unused_attributes, [&](const UNUSED_ATTRIBUTE& u) {
    out.member("name", u.name);
    out.member("object", u.object);
    out.member("outcome", u.outcome);
    out.member("value", u.value);
  });
  out.end_object();
}

json BASEX_ELABORATE_RECORD::to_json() const {
  OSI_STRING_SINK text;
  {
    // The writer's scope ends before the text is read, so anything the writer does on destruction
    // has already happened.
    OSI_JSON_WRITER out(text);
    write_json(out);
  }
  // nlohmann's parse throws if the written text is not valid JSON.
  return json::parse(text.text());
}

void BASEX_ELABORATE_RECORD::get_design_handle(DMS_DESIGN_HANDLE* handle) const {
  *handle = DMS_DESIGN_HANDLE(m_design);
}
