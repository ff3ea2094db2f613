/*
 * Applies a project message level to the host's default report. Every non-error catalogue number
 * is enabled first, then fixed lists of numbers are suppressed for the medium and low levels.
 * find_message_level_option locates the level setting in a project's settings section.
 */
#include "messages/zelt2_msg_level.h"

#include <array>
#include <vector>

#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"
#include "zelt2_msg_handler_auto.h"

namespace {

// Hidden at the medium and the low level, in the order they are suppressed.
constexpr std::array<unsigned, 20> kMediumLevelSuppressedIds = {
    13279, 13522, 13506, 13534, 13734, 13947, 13284, 14490, 14491, 18257,
    13512, 13503, 18260, 13509, 17929, 18253, 18254, 13510, 13514, 18261};
// Hidden at the low level too.
constexpr std::array<unsigned, 24> kLowLevelSuppressedIds = {
    13507, 13281, 13289, 13280, 13568, 13579, 13481, 13540, 13538, 13438, 13313, 13477,
    13550, 13469, 13447, 13542, 13541, 13543, 13511, 13516, 13515, 13448, 13937, 13641};

template <size_t N>
void suppress_all(MSG_REPORT* report, const std::array<unsigned, N>& ids) {
  for (unsigned id : ids) report->suppress_msg_id(id);
}

}  // namespace

std::span<const unsigned> level_enabled_ids() {
  // Built once, on the first call, from the generated catalogue. Error rows are left out, so the
  // enabling pass never touches error numbers.
  static const std::vector<unsigned> ids = [] {
    size_t count = 0;
    const ZELT2_MSG_ROW* rows = zelt2_msg_catalogue(&count);
    std::vector<unsigned> found;
    for (const ZELT2_MSG_ROW& row : std::span(rows, count))
      if (row.type != MSG_POST_TYPE_ERROR) found.push_back(row.id);
    return found;
  }();
  return ids;
}

HDB_DERIVED_OPTION<6, 0>* find_message_level_option(HDB_SECTION* root) {
  if (!root) MSG_INTERNAL_ERROR::report("ap_inst", "ZELT2", __FILE__, __LINE__);
  const HDB_SECTION* section = root->find_section(HDB_SECTION_PROJECT_SETTINGS, "");
  if (!section) return nullptr;
  return HDB_DERIVED_OPTION<6, 0>::get_single_option(section, MESSAGE_LEVEL, true);
}

void apply_message_level(int level) {
  MSG_REPORT* report = msg_get_default_report();
  // Enabling first undoes any earlier level, so moving from level 0 to level 2 shows the 44
  // numbers again. It can also undo a file's directives, which reapply_msg_directives puts back.
  for (unsigned id : level_enabled_ids()) report->enable_msg_id(id);
  if (level == 0) suppress_all(report, kLowLevelSuppressedIds);
  if (level == 0 || level == 1) suppress_all(report, kMediumLevelSuppressedIds);
}
