// Parsers of HDL attribute values shared by the gate-netlist and UDM
// conversions: truth values, the multiplier style, pin-location lists,
// state-machine encodings, the assignment text of "vauldry_attribute", and the
// index groups that end a bus name. They keep no state and change no
// attribute.
#pragma once

#include <string>
#include <vector>

namespace Verific {
class Attribute;
}

// Outcome code of an invalid value, for the attribute reports.
constexpr int ZELT2_ATTRIBUTE_INVALID_VALUE = 3;

// Multiplier styles kept on multiplier nodes.
enum ZELT2_MULT_STYLE : char { ZELT2_MULT_STYLE_NONE = 0, ZELT2_MULT_STYLE_LOGIC = 1, ZELT2_MULT_STYLE_DSP = 2 };

// True for "true" or "on" (any case) or a leading integer of at least 1.
// Otherwise false, and *outcome becomes ZELT2_ATTRIBUTE_INVALID_VALUE unless
// the value is "false", "off" or "0" (any case); a null value is invalid.
bool parse_bool_attribute_value(const char* value, int* outcome);
// The true test alone; the value must not be null.
bool attribute_value_is_true(const char* value);
// The true test of a value that may be null (an absent attribute: false).
inline bool attribute_value_present_and_true(const char* value) { return value && attribute_value_is_true(value); }

// "logic" gives ZELT2_MULT_STYLE_LOGIC, "dsp" or "lpm_mult" ZELT2_MULT_STYLE_DSP,
// with the style's host text; the value may be enclosed in double quotes.
// Anything else: false and kind none, the text untouched.
bool parse_multstyle_value(const char* value, char* kind, std::string* style_text);

// A double-quoted, comma-separated list of pins: each item trimmed, one
// leading '@' dropped, "Pin_" put before every non-empty item. False (pins
// untouched) when the value is not enclosed in double quotes.
bool parse_chip_pin_list(const char* value, std::vector<std::string>* pins);

// A state-machine encoding: optional "safe" pieces and a keyword (the last
// other piece) or, with a state count and a code vector, a list of explicit
// state codes. On success the encoding is the host's text of the encoding
// value (empty for none). On failure the reason text says why (the keyword in
// it), the encoding is empty and the codes are cleared. state_count -1: not
// on a state machine.
bool parse_fsm_encoding_attribute(const Verific::Attribute* attribute, int state_count, bool* safe,
                                  std::string* encoding, std::vector<std::string>* codes, std::string* fail_reason);

// The assignment text of a "vauldry_attribute" value: one enclosing pair of
// double quotes removed and backslash-escaped quotes resolved level by level.
// A new kit string (Strings::Duplicate) the caller releases.
char* unquote_attribute_value(const char* value);

// The number of bracket groups that end the name ("a[1][2]" 2, "a[1]b[2]" 1);
// 0 for an escaped name (leading backslash).
int count_trailing_index_groups(const char* name);

// The host's texts of encoding values (47 automatic, 68 one-hot, 69 compact,
// 70 user-encoded, 71 Gray, 72 Johnson, 73 binary) and of multiplier styles
// as the user writes them (75 DSP block, 76 logic).
std::string zelt2_encoding_value_text(int value);
std::string zelt2_mult_style_user_text(int value);

// The user-encoded encoding value: explicit state codes.
constexpr int ZELT2_ENCODING_USER_ENCODED = 70;
