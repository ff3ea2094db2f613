// Small synthesis-wide services of the host: where synthesis writes its debug
// dumps and side files, and the random bytes of its test modes.
#pragma once

#include <string>

// The directory of synthesis debug dumps: the configuration key
// "synth_dump_directory", else the working directory (".").
std::string sutil_get_synth_dump_path();
// The flat directory of memory-initialisation files written for RAMs: the
// configuration key "flat_mif_directory", else the synthesis dump directory.
std::string sutil_get_flat_mif_directory_path();

// ---- Random bytes for test modes ----
// With reseed, restarts the sequence from a seed made of the text (null: the
// empty text) and answers 0; otherwise answers the next byte. The sequence
// is the same in every run and on every machine.
unsigned char sutil_rand_byte(bool reseed, const char* seed_text);

// ---- Equivalence-checking tools ----
class ETI_UTIL {
 public:
  // The tool kind of a tool name (case ignored): 0 none or unknown, 1 "lec",
  // 2 "formal_verification", 3 "equivalence_checking". The second argument
  // is the host's family context; null for none.
  static int eda_tool_type_string_to_enum(const std::string& name, const void* family);
};
