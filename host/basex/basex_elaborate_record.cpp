#include "host/basex/basex_elaborate_record.h"

#include "host/msg/msg_base.h"
#include "host/udm/udm_design.h"

BASEX_ELABORATE_RECORD::BASEX_ELABORATE_RECORD() = default;
BASEX_ELABORATE_RECORD::~BASEX_ELABORATE_RECORD() = default;

void BASEX_ELABORATE_RECORD::add_option(int section_type, HDB_OPTION* option) {
  m_options[{section_type, option->get_id()}].reset(option);
}

HDB_OPTION* BASEX_ELABORATE_RECORD::get_option(int section_type, int option_id) const {
  const auto found = m_options.find({section_type, option_id});
  return found == m_options.end() ? nullptr : found->second.get();
}

const char* BASEX_ELABORATE_RECORD::make_name(const char* name, const char*, const char* separator, int, int, int) {
  ++m_make_name_calls;
  if (!name) return nullptr;
  if (!separator) return m_names.intern(name);
  return m_names.intern(std::string(name) + separator);
}

void BASEX_ELABORATE_RECORD::post_message(MSG_POST* message) {
  if (!message) return;
  ++m_posted;
  if (!message->is_null() && message->get_type() == MSG_POST_TYPE_ERROR) ++m_posted_errors;
  message->post();
  delete message;
}

void BASEX_ELABORATE_RECORD::register_name_location(const char* name, MSG_TEXT_LOCATION_SCHEMA* location) {
  std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> owned(location);
  NAME_LOCATION entry{name ? name : "", "", 0, 0};
  if (owned) {
    entry.file = owned->get_file();
    entry.line = owned->get_line();
    entry.column = owned->get_column();
  }
  m_name_locations.push_back(entry);
}

void BASEX_ELABORATE_RECORD::get_design_handle(DMS_DESIGN_HANDLE* handle) const {
  *handle = DMS_DESIGN_HANDLE(m_design);
}
