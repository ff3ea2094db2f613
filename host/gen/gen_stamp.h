// What the host stamps on the files it writes: its version and the time.
#pragma once

#include <string>

// The host's version: "0.1.0", with the build ("0.1.0 Build 1") when asked.
std::string ver_get_full_version(bool with_build);
// The local date and time as "Tue Oct 10 14:03:12 2023". In regression-test
// mode (tst_is_regtest_mode) the fixed "Thu Jan  1 00:00:00 1970", so that
// test outputs compare byte for byte.
std::string gen_get_current_date_and_time();
