/*
 * Holds the three maps from kit id to host message and the three kit-id ignore lists, fills them,
 * and tells the kit to ignore ids by message level. Each map keeps one sorted vector of rows that
 * is searched by binary search. Copied id texts live in a deque, whose elements stay put as it
 * grows, so the rows' string views stay valid. The maps and lists stay empty until
 * init_kit_msg_tables fills them, and ignore_kit_messages_by_level reads the lists it fills.
 */
#include "messages/zelt2_kit_msg_tables.h"

#include <algorithm>
#include <array>

#include "host/cfg/cfg.h"
#include "host/msg/msg_internal_error.h"
#include "verific/util/MessageHandler.h"
#include "messages/zelt2_msg_directives.h"
#include "analysis/zelt2_utility.h"

ZELT2_KIT_ID_MAP kit_error_id_map;
ZELT2_KIT_ID_MAP kit_warning_id_map;
ZELT2_KIT_ID_MAP kit_info_id_map;
bool use_linefile_entity = false;

std::vector<std::string> level2_kit_ids;
std::vector<std::string> level3_kit_ids;
std::vector<std::string> debug_only_kit_ids;

namespace {

constexpr std::array<const char*, 6> kLevel2KitIds = {"VERI-1017", "VERI-1166", "VERI-1173",
                                                      "VERI-1174", "VERI-1209", "VHDL-1050"};
constexpr std::array<const char*, 6> kLevel3KitIds = {"VDB-1013",  "VERI-1220", "VERI-1817",
                                                      "VERI-1927", "VERI-2118", "VHDL-1303"};
// Progress notes of the kit.
constexpr std::array<const char*, 12> kDebugOnlyKitIds = {"VERI-1073", "VERI-1108", "VERI-1109", "VHDL-1010",
                                                          "VHDL-1011", "VHDL-1012", "VHDL-1013", "VHDL-1014",
                                                          "VHDL-1066", "VHDL-1068", "VDB-1006",  "VHDL-1205"};

template <size_t N>
void fill_list(std::vector<std::string>& list, const std::array<const char*, N>& ids) {
  list.assign(ids.begin(), ids.end());
}

void ignore_kit_ids(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) Verific::MessageHandler::SetIdType(id.c_str(), Verific::VERIFIC_IGNORE);
}

}  // namespace

std::vector<ZELT2_KIT_ID_MAP::ROW>::const_iterator ZELT2_KIT_ID_MAP::lower_bound(std::string_view kit_id) const {
  return std::lower_bound(m_rows.begin(), m_rows.end(), kit_id,
                          [](const ROW& row, std::string_view id) { return row.kit_id < id; });
}

const int* ZELT2_KIT_ID_MAP::find(const char* kit_id) const {
  if (!kit_id) return nullptr;
  const auto found = lower_bound(kit_id);
  // lower_bound lands on the first row not less than the id, and only an equal id there is a hit.
  // So "VERI-10" against a row "VERI-1017" finds nothing.
  return found == m_rows.end() || found->kit_id != kit_id ? nullptr : &found->value;
}

void ZELT2_KIT_ID_MAP::set(const char* kit_id, int value) {
  if (kit_id) place(kit_id, value, true);
}

void ZELT2_KIT_ID_MAP::set_lasting(const char* kit_id, int value) {
  if (kit_id) place(kit_id, value, false);
}

void ZELT2_KIT_ID_MAP::place(std::string_view kit_id, int value, bool copy) {
  // An empty map, or an id above the last row, is appended without a search, which keeps filling a
  // table in sorted order linear.
  const bool last = m_rows.empty() || m_rows.back().kit_id < kit_id;
  const auto at = last ? m_rows.end() : lower_bound(kit_id);
  if (at != m_rows.end() && at->kit_id == kit_id) {
    // at is a const_iterator, so the value is written through the index it stands at.
    m_rows[size_t(at - m_rows.begin())].value = value;
    return;
  }
  if (copy) kit_id = m_copies.emplace_back(kit_id);
  // Inserting before at keeps the order: with rows "A" and "C", setting "B" finds "C" and goes in
  // front of it.
  m_rows.insert(at, ROW{kit_id, value});
}

void fill_kit_id_lists() {
  fill_list(level2_kit_ids, kLevel2KitIds);
  fill_list(level3_kit_ids, kLevel3KitIds);
  fill_list(debug_only_kit_ids, kDebugOnlyKitIds);
}

void init_kit_msg_tables() {
  fill_kit_id_lists();
  fill_kit_error_id_map();
  fill_kit_warning_id_map();
  fill_kit_info_id_map();
  use_linefile_entity = cfg_is_on("zelt2_use_linefile_entity", false);
}

void ignore_kit_messages_by_level(const ZELT2_MSG_DIRECTIVES* directives, bool keep_debug_ids) {
  if (!directives) MSG_INTERNAL_ERROR::report("directives", "ZELT2", __FILE__, __LINE__);
  if (!keep_debug_ids) ignore_kit_ids(debug_only_kit_ids);
  // Level 0 ignores both lists, level 1 only the level-3 ids, and level 2 neither.
  if (directives->level == 0 || directives->level == 1) {
    zelt2_debug_print(3, "Ignore Verific Level 3 Message");
    ignore_kit_ids(level3_kit_ids);
  }
  if (directives->level == 0) {
    zelt2_debug_print(3, "Ignore Verific Level 2 Message");
    ignore_kit_ids(level2_kit_ids);
  }
}
