/*
 * Reads an option's text value as a boolean or as an int.
 */
#include "host/hdb/hdb_option.h"

#include <climits>
#include <cstdlib>

#include "host/hdb/hdb_acf.h"

bool hdb_option_text_is_true(const std::string& text) {
  bool value = false;
  return acf_parse_boolean(text, &value) && value;
}

int hdb_option_text_to_int(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll takes the leading decimal number (0 without one) and the result is clamped to int, so
  // "99999999999" gives INT_MAX and "12abc" gives 12.
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}
