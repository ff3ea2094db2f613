/*
 * Holds test values in one process-wide map keyed by the section and key pair; regression mode is
 * read from the configuration on each call.
 */
#include "host/gen/tst_value.h"

#include <map>
#include <utility>

#include "host/cfg/cfg.h"

namespace {

std::map<std::pair<std::string, std::string>, std::string>& values() {
  static std::map<std::pair<std::string, std::string>, std::string> store;
  return store;
}

}  // namespace

bool tst_is_regtest_mode() { return cfg_is_on("regtest_mode", false); }

bool tst_get_value(const std::string& section, const std::string& key, std::string* value) {
  const auto found = values().find({section, key});
  if (found == values().end()) return false;
  // A null value pointer only tests whether the pair is stored.
  if (value) *value = found->second;
  return true;
}

void tst_set_value(const std::string& section, const std::string& key, const std::string& value) {
  // Setting a pair already stored overwrites its value.
  values()[{section, key}] = value;
}

void tst_clear_values() { values().clear(); }
