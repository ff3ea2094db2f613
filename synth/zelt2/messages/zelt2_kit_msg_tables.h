// Kit message tables: for each kit message id, per severity of the kit's
// diagnostic, the host message it becomes; and the kit ids that the library
// silences inside the kit by message level.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ZELT2_MSG_DIRECTIVES;

// Map values other than host message numbers.
constexpr int KIT_MSG_DEBUG_TEXT = -1;     // a debug line with the kit's text
constexpr int KIT_MSG_DEBUG_TEXT_AT = -2;  // the same, then " at " and the location
constexpr int KIT_MSG_DROP = -3;           // nothing at all

// Kit message id (exact, case-sensitive) to a host message number or one of
// the values above. Looking an id up never adds a row. The rows are kept
// sorted by id in one block: thousands of them live through every run.
class ZELT2_KIT_ID_MAP {
 public:
  ZELT2_KIT_ID_MAP() = default;
  ZELT2_KIT_ID_MAP(const ZELT2_KIT_ID_MAP&) = delete;
  ZELT2_KIT_ID_MAP& operator=(const ZELT2_KIT_ID_MAP&) = delete;

  bool contains(const char* kit_id) const { return find(kit_id) != nullptr; }
  // The id's value, or null when the map has no row for the id (or no id).
  const int* find(const char* kit_id) const;
  size_t size() const { return m_rows.size(); }
  // Adds the row, or sets the value of the row the id has. Rows set in the
  // order of their ids are added at the end.
  void set(const char* kit_id, int value);
  // The same for an id that lives as long as the process (a table's
  // literal), which is not copied: the maps are filled at every start.
  void set_lasting(const char* kit_id, int value);
  void reserve(size_t rows) { m_rows.reserve(rows); }

 private:
  struct ROW {
    std::string_view kit_id;  // a literal, or one of m_copies
    int value;
  };
  std::vector<ROW>::const_iterator lower_bound(std::string_view kit_id) const;
  void place(std::string_view kit_id, int value, bool copy);
  std::vector<ROW> m_rows;
  std::deque<std::string> m_copies;  // ids given by set(), which stay where they are
};

// One map per kit message type: errors and program errors, warnings, infos.
extern ZELT2_KIT_ID_MAP kit_error_id_map;
extern ZELT2_KIT_ID_MAP kit_warning_id_map;
extern ZELT2_KIT_ID_MAP kit_info_id_map;

// When set, a diagnostic's entity for per-entity message disabling is named
// after its file; otherwise it is the Verilog unit on top of the kit's design stack.
extern bool use_linefile_entity;

// (Re)fills the ignore lists and the three maps and reads
// zelt2_use_linefile_entity. Repeating it changes nothing but that flag.
void init_kit_msg_tables();

// Each sets every row of its map (generated with the message catalogue).
void fill_kit_error_id_map();
void fill_kit_warning_id_map();
void fill_kit_info_id_map();

// Kit ids shown only from the medium level, only at the high level, and only
// when debug messages are wanted.
extern std::vector<std::string> level2_kit_ids;
extern std::vector<std::string> level3_kit_ids;
extern std::vector<std::string> debug_only_kit_ids;
void fill_kit_id_lists();

// Has the kit ignore the ids that the record's level hides, and the debug-only
// ids unless keep_debug_ids. Never gives an id its type back.
void ignore_kit_messages_by_level(const ZELT2_MSG_DIRECTIVES* directives, bool keep_debug_ids);
