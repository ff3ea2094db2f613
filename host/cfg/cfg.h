// The host's configuration store: "key=value" lines of the file named by
// KOVANE_INI (default "kovane.ini" in the working directory), read on first
// use. Unknown keys answer the caller's default; tests set keys directly.
#pragma once

#include <string>

using VAULDRY_BOOL = bool;

VAULDRY_BOOL cfg_is_on(const char* key, VAULDRY_BOOL default_value);
int cfg_get_int_value(const char* key, int default_value);
// The raw text of a key, or the default when the key is not set.
std::string cfg_get_string_value(const char* key, const std::string& default_value);

// Reads the file now unless it was read: a host that must know every file
// the run reads before it starts.
void cfg_read_file();
// Sets a key for the rest of the process (or until cfg_reset).
void cfg_set_value(const std::string& key, const std::string& value);
// Forgets every key set in the process and reads the file again on next use.
void cfg_reset();
// Changes whenever a key is set or the keys are forgotten: a value read from
// the keys holds while this stays the same.
unsigned cfg_generation();
