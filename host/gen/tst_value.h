// The host's test-value store: values a regression test hands the tool by
// section and key, and whether the tool runs as a regression test
// ("regtest_mode" of the configuration).
#pragma once

#include <string>

bool tst_is_regtest_mode();
// False, with value unchanged, when nothing is stored under the section and key.
bool tst_get_value(const std::string& section, const std::string& key, std::string* value);
void tst_set_value(const std::string& section, const std::string& key, const std::string& value);
// Forgets every stored value.
void tst_clear_values();
