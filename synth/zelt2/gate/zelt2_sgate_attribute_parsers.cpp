/*
 * Parses HDL attribute value texts into the forms the gate conversion applies: truth values,
 * multiplier styles, quoted pin lists, state-machine encodings with optional explicit state codes,
 * escaped assignment texts and trailing bus index groups. Shared helpers trim characters chosen by
 * a predicate and strip one pair of enclosing double quotes before any matching. The encoding
 * parser splits the value at commas, takes out "safe" pieces, and maps the remaining keyword
 * through a keyword table to an encoding value and its host text. When it is given a state count
 * and a code vector, it can read explicit state codes instead. Failures come back as a false
 * return together with a formatted reason or an outcome code, and no function keeps state between
 * calls.
 */
#include "gate/zelt2_sgate_attribute_parsers.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "host/gen/stl_sprintf.h"
#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/DesignObj.h"
#include "verific/util/Strings.h"

using Verific::Strings;

namespace {

// The keywords of an encoding, tried in this order; whole keyword, any case.
struct ENCODING_KEYWORDS {
  std::initializer_list<std::string_view> spellings;
  int value;  // 0: "default", which depends on the state count
};

// "user", "original" and "user encoded" give the same value (70) as a list of explicit state
// codes, so a keyword and a code list end in the same host text.
const ENCODING_KEYWORDS kEncodingKeywords[] = {
    {{"default"}, 0},
    {{"user", "original", "user encoded"}, 70},
    {{"auto"}, 47},
    {{"binary", "sequential"}, 73},
    {{"onehot", "one-hot"}, 68},
    {{"compact", "minimal bits"}, 69},
    {{"gray", "grey"}, 71},
    {{"johnson"}, 72},
};

// The C isspace set: space plus the control characters tab through carriage return (9 to 13).
bool is_white_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }
// Only space and tab; used where items are trimmed inside one line.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Strips every leading and trailing character the predicate accepts and copies the rest; a text
// made only of such characters gives an empty string.
template <class PREDICATE>
std::string trimmed(std::string_view text, PREDICATE drop) {
  while (!text.empty() && drop(text.front())) text.remove_prefix(1);
  while (!text.empty() && drop(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Removes one pair of enclosing double quotes.
std::string unquoted(std::string text) {
  // Needs at least two characters, so a lone quote stays as it is; quotes inside the text are
  // kept.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// What the C library's atoi gives is at least 1, without its overflow.
bool leading_integer_is_positive(const char* text) {
  while (is_white_space(*text)) ++text;
  // A minus sign means zero or less, so nothing after it is read.
  if (*text == '-') return false;
  if (*text == '+') ++text;
  // Leading zeros are skipped, and the first nonzero digit proves a value of at least 1 without
  // converting it: "+007" and "12abc" are true, "000" and "abc" false.
  for (; *text >= '0' && *text <= '9'; ++text)
    if (*text != '0') return true;
  return false;
}

// The pieces of an encoding value split at commas: the first runs to the first
// comma; after a comma, further commas are skipped and, unless the text ends
// there, the next piece runs to the next comma.
std::vector<std::string> encoding_pieces(const std::string& value) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (true) {
    const size_t comma = value.find(',', at);
    // When no comma is left, comma - at is huge and substr stops at the end of the text. Example:
    // " safe ,,onehot" gives "safe" and "onehot"; ",gray" gives an empty first piece and "gray";
    // "gray," gives only "gray".
    pieces.push_back(trimmed(std::string_view(value).substr(at, comma - at), is_blank));
    if (comma == std::string::npos) break;
    at = value.find_first_not_of(',', comma);
    if (at == std::string::npos) break;
  }
  return pieces;
}

// The value of a "default" encoding for the state count, 0 for none.
int default_encoding(int state_count) {
  // Examples: 3 states give 73 (binary), 20 give 68 (one-hot), 60 give 71 (Gray); -1, no state
  // machine, gives 0.
  if (state_count == -1) return 0;
  if (state_count <= 4) return 73;
  return state_count <= 50 ? 68 : 71;
}

// Characters allowed in an explicit state code: 0, 1 and x in either case.
bool is_code_character(char c) { return c == '0' || c == '1' || c == 'X' || c == 'x'; }

// Reads explicit state codes; the reason text format on failure, else null.
const char* read_state_codes(const std::string& keyword, int state_count, std::vector<std::string>* codes) {
  // One empty slot per state is prepared up front, so a full read leaves exactly state_count codes
  // in state order.
  codes->assign(size_t(state_count), std::string());
  int count = 0;
  std::string code;
  // Stores the code collected so far; an empty code, left by consecutive spaces, is ignored. The
  // first stored code sets the length that every later code must have.
  const auto finish = [&]() -> const char* {
    if (code.empty()) return nullptr;
    // Each reason format takes the keyword as %s, and some also the state count as %d, matching
    // the two arguments the caller formats them with.
    if (count >= state_count) return "value \"%s\" has more state encodings than the number of states %d in the state machine";
    if (count > 0 && code.size() != (*codes)[0].size()) return "value \"%s\" has state encodings of different length";
    (*codes)[size_t(count++)] = std::move(code);
    // Clearing after the move gives the next code a known empty start.
    code.clear();
    return nullptr;
  };
  for (char c : keyword) {
    // Only a plain space separates codes; a tab or any other character makes the whole value
    // unrecognized.
    if (c == ' ') {
      if (const char* failure = finish()) return failure;
    } else if (is_code_character(c)) {
      code += c;
    } else {
      return "value \"%s\" is not recognized as a valid encoding";
    }
  }
  // Stores the last code, which no space follows.
  if (const char* failure = finish()) return failure;
  // Example with three states: "00 01 10" fills all three slots, "00 01" fails here, and "0 01 10"
  // fails on the length check.
  if (count < state_count)
    return "value \"%s\" has less state encodings than the number of states %d in the state machine";
  return nullptr;
}

}  // namespace

// Both map a host enum value to its text through the host's ACF functions, the second in the
// spelling users write.
std::string zelt2_encoding_value_text(int value) { return acf_enum_type_to_string(value); }

std::string zelt2_mult_style_user_text(int value) { return acf_enum_type_to_user_string(value); }

bool attribute_value_is_true(const char* value) {
  // "true" and "on" are compared without case; any other text is true only if it starts with a
  // positive integer.
  return Strings::EqualNoCase(value, "true") || Strings::EqualNoCase(value, "on") || leading_integer_is_positive(value);
}

bool parse_bool_attribute_value(const char* value, int* outcome) {
  // A null value fails the true test without being read.
  if (value && attribute_value_is_true(value)) return true;
  const bool recognised_false =
      value && (Strings::EqualNoCase(value, "false") || Strings::EqualNoCase(value, "off") || std::strcmp(value, "0") == 0);
  // Only an unrecognized value sets the outcome, and only when an outcome pointer is given; a
  // recognized false leaves it untouched, so a caller's 0 survives.
  if (outcome && !recognised_false) *outcome = ZELT2_ATTRIBUTE_INVALID_VALUE;
  return false;
}

bool parse_multstyle_value(const char* value, char* kind, std::string* style_text) {
  *kind = ZELT2_MULT_STYLE_NONE;
  // Whitespace is trimmed before the quotes are removed, so an outer-spaced "dsp" in quotes
  // matches, but spaces inside the quotes stay and make the match fail.
  const std::string style = unquoted(trimmed(value ? value : "", is_white_space));
  if (Strings::EqualNoCase(style.c_str(), "logic")) {
    *kind = ZELT2_MULT_STYLE_LOGIC;
    *style_text = zelt2_mult_style_user_text(76);
    return true;
  }
  if (Strings::EqualNoCase(style.c_str(), "dsp") || Strings::EqualNoCase(style.c_str(), "lpm_mult")) {
    *kind = ZELT2_MULT_STYLE_DSP;
    *style_text = zelt2_mult_style_user_text(75);
    return true;
  }
  return false;
}

bool parse_chip_pin_list(const char* value, std::vector<std::string>* pins) {
  const std::string list = trimmed(value ? value : "", is_blank);
  if (list.size() < 2 || list.front() != '"' || list.back() != '"') return false;
  // Items are appended after what the vector already holds; only the new ones are prefixed below.
  const size_t first = pins->size();
  std::string item;
  for (char c : std::string_view(list).substr(1, list.size() - 2)) {
    if (c == ',') {
      pins->push_back(trimmed(item, is_blank));
      item.clear();
    } else if (!(item.empty() && is_white_space(c))) {
      item += c;
    }
  }
  // The last item has no comma after it; an empty quoted list yields one empty item.
  pins->push_back(trimmed(item, is_blank));
  for (size_t i = first; i < pins->size(); ++i) {
    std::string& pin = (*pins)[i];
    // Example: "@A1, B2,,C3" gives Pin_A1, Pin_B2, an empty item and Pin_C3.
    if (!pin.empty() && pin.front() == '@') pin.erase(0, 1);
    if (!pin.empty()) pin.insert(0, "Pin_");
  }
  return true;
}

bool parse_fsm_encoding_attribute(const Verific::Attribute* attribute, int state_count, bool* safe,
                                  std::string* encoding, std::vector<std::string>* codes, std::string* fail_reason) {
  if (!fail_reason) MSG_INTERNAL_ERROR::report("fail_reason", "ZELT2", __FILE__, __LINE__);
  fail_reason->clear();
  if (codes) codes->clear();
  const char* raw = attribute ? attribute->Value() : nullptr;
  // Whitespace is trimmed before one pair of quotes is removed.
  const std::string value = unquoted(trimmed(raw ? raw : "", is_white_space));

  *safe = false;
  encoding->clear();
  std::string keyword;
  // Any number of "safe" pieces may appear anywhere, and of the other pieces the last one wins:
  // "safe,onehot" and "onehot, safe" both give safe with one-hot.
  for (std::string& piece : encoding_pieces(value)) {
    if (Strings::EqualNoCase(piece.c_str(), "safe")) *safe = true;
    else keyword = std::move(piece);
  }

  for (const ENCODING_KEYWORDS& entry : kEncodingKeywords)
    for (std::string_view spelling : entry.spellings)
      if (Strings::SpellsNoCase(keyword, spelling)) {
        // A "default" keyword picks the encoding by state count.
        const int chosen = entry.value ? entry.value : default_encoding(state_count);
        *encoding = zelt2_encoding_value_text(chosen);
        return true;
      }
  // Only "safe" pieces, or an empty value: success with an empty encoding.
  if (keyword.empty()) return true;

  const char* failure = nullptr;
  // Explicit codes are read only on a state machine whose caller passes a code vector, and a valid
  // list selects the user-encoded value.
  if (state_count != -1 && codes) {
    failure = read_state_codes(keyword, state_count, codes);
    if (!failure) {
      *encoding = zelt2_encoding_value_text(ZELT2_ENCODING_USER_ENCODED);
      return true;
    }
  } else if (is_code_character(keyword.front())) {
    failure = "explicit user encoding \"%s\" ignored when not set on state machine";
  } else {
    failure = "value \"%s\" is not recognized as a valid encoding";
  }
  // The reason is formatted with the keyword and the state count.
  MEM_DETAIL::stl_raw_sprintf(*fail_reason, failure, keyword.c_str(), state_count);
  encoding->clear();
  if (codes) codes->clear();
  return false;
}

// Example: for the value "A=\"b\"" in outer quotes, the outer pair is removed. The backslash
// before the opening inner quote opens a level {1,1} and is deleted, and the one before the
// closing quote matches that level and is deleted too, which leaves A="b".
char* unquote_attribute_value(const char* value) {
  const std::string text = unquoted(value ? value : "");
  char* s = Strings::Duplicate(text.c_str());
  // Without a backslash there is nothing to resolve.
  if (!std::strchr(s, '\\')) return s;

  struct LEVEL {
    long opened_by;  // backslashes in front of the opening quote; -1 outside
    long deleted;    // of those, the ones deleted
  };
  // The bottom level stands for text outside any quotes; its opener count of -1 means no run can
  // ever close it.
  std::vector<LEVEL> levels = {{-1, -1}};
  size_t length = std::strlen(s);
  const auto erase = [&](size_t at, size_t count) {
    // Moves the tail together with its terminator, so s stays a valid C string.
    std::memmove(s + at, s + at + count, length - at - count + 1);
    length -= count;
  };
  size_t i = 0;
  while (i < length) {
    const LEVEL level = levels.back();
    if (s[i] == '"') {
      // A plain quote opens a level at the outer level and closes a level that a plain quote
      // opened; inside an escaped level it is kept as text.
      if (levels.size() == 1) levels.push_back({0, 0});
      else if (level.opened_by == 0) levels.pop_back();
      ++i;
      continue;
    }
    if (s[i] != '\\') {
      ++i;
      continue;
    }
    long run = 0;
    size_t j = i;
    while (j < length) {
      if (s[j] == '\\') {
        ++run;
        ++j;
      } else if (s[j] == '"' && run < level.opened_by) {
        ++run;  // a quote inside a longer run counts like a backslash
        ++j;
      } else {
        break;
      }
    }
    if (j == length) break;  // the run reaches the end: nothing changes
    // A run followed by another character is plain text.
    if (s[j] != '"') {
      i = j + 1;
      continue;
    }
    // A run longer than the current opener opens a deeper level and deletes run - opened_by - 1
    // characters from its front. At the outer level (-1) a single backslash is deleted; inside a
    // level opened by 1, a run of 3 loses 1.
    if (run > level.opened_by) {
      const long drop = run - level.opened_by - 1;
      erase(i, size_t(drop));
      levels.push_back({run, drop});
      // i moves past the quote, which has shifted left by the deleted count.
      i = j - size_t(drop) + 1;
    } else {  // run == level.opened_by
      // A run equal to the opener closes the level and deletes as many characters as its opening
      // did.
      erase(i, size_t(level.deleted));
      levels.pop_back();
      i = j - size_t(level.deleted) + 1;
    }
  }
  return s;
}

// Examples: "a[1][2]" and "a[1]~[2]" give 2, "a[1]b[2]" gives 1, and "a[1]b" gives 0 because the
// name does not end in ']'.
int count_trailing_index_groups(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  if (length < 2 || name[length - 1] != ']' || name[0] == '\\') return 0;
  int count = 0;
  bool open = false;
  for (size_t i = 0; i < length; ++i) {
    if (name[i] == '[') {
      open = true;
    } else if (name[i] == ']' && open) {
      open = false;
      ++count;
      // Only a '[' or '~' right after a closing bracket keeps the count; any other character
      // starts the count again.
      if (i + 1 < length && name[i + 1] != '[' && name[i + 1] != '~') count = 0;
    }
  }
  return count;
}
