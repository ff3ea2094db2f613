/*
 * Supplies the version text and a local-time stamp, the time fixed in regression-test mode.
 */
#include "host/gen/gen_stamp.h"

#include <ctime>

#include "host/gen/tst_value.h"

std::string ver_get_full_version(bool with_build) { return with_build ? "0.1.0 Build 1" : "0.1.0"; }

std::string gen_get_current_date_and_time() {
  if (tst_is_regtest_mode()) return "Thu Jan  1 00:00:00 1970";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than shared static storage.
  localtime_r(&now, &local);
  char text[64];
  const size_t length = std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  return std::string(text, length);
}
