// The RAM rules both converters apply the same way: the style attributes
// ("ramstyle", "romstyle") and their block kinds, the net tests of the
// keep-or-blast decision, initial contents (words of the initial value, an
// initialisation file named by an attribute, the size limit), the maximum
// depth and the read-during-write codes.
#pragma once

#include <string>

#include "ram/zelt2_mif_writer.h"
#include "verific/util/LineFile.h"

class BASEX_ELABORATE_INFO;
struct ZELT2_RAM_PORT_GROUP;

namespace Verific {
class Net;
class Netlist;
class TypeRange;
}  // namespace Verific

// ---- Style ----
// The block kind of a style word (case ignored), or -1. 0 is the automatic
// choice and 4 logic cells; the others are the RAM blocks of the device
// families.
int ram_block_kind_code(const std::string& word);
// The block kind's word.
const char* ram_block_kind_name(unsigned code);

struct ZELT2_RAM_STYLE {
  bool has_block_kind = false;
  unsigned block_kind = 0;
  bool no_rw_check = false;
  bool mixed_rw_old = false;
  bool force_to_zero = false;
};
// Comma-separated words, optionally in double quotes; false (with a debug
// line) when a word is neither a block kind nor one of the three options.
bool parse_ramstyle_attribute(const std::string& text, ZELT2_RAM_STYLE* style);
// The style text that applies to the RAM: the net's own ramstyle or romstyle
// (a ROM prefers the romstyle when both are there), else the netlist's; null
// for none.
const char* choose_ram_style_text(const Verific::Net* ram, const Verific::Netlist* netlist, bool is_rom, bool verbose);

// ---- Keep-or-blast tests on the net ----
bool ram_is_small_without_style(const Verific::Net* ram);
bool ram_word_is_single_bit(const Verific::Net* ram);
bool ram_initial_value_is_zero(const Verific::Net* ram);
bool ram_has_non_default_initial_value(const Verific::Net* ram);
unsigned ram_dimension_count(const Verific::Net* ram);

// ---- Initial contents ----
// 2^("veri_max_array_size" mod 32), the size a zero-bit initial value may not
// reach.
unsigned ram_initialization_size_limit();
// A memory whose initial value lost its bits (text "0'b") at or above the
// limit: error 19998 is posted and the answer is true.
bool ram_too_large_to_initialize(const Verific::Net* ram, BASEX_ELABORATE_INFO* info);
// Cuts the initial value into count words of width bits: after the first 'b',
// or after the leading quotes and parentheses of a quoted list; quotes,
// parentheses and commas are skipped. A short text is padded with 0. With
// reverse each word goes in front. A text of neither form is an internal
// error.
void initial_value_to_words(const char* text, ZELT2_MIF_ENTRIES* words, unsigned width, unsigned count, bool reverse);
// The words of the RAM's initial value in address order, with the bounds of
// its outermost dimension. The entries are new kit strings the caller frees.
struct ZELT2_RAM_WORDS {
  ZELT2_MIF_ENTRIES words;
  unsigned width = 0;
  int high = 0;
  int low = 0;
  ~ZELT2_RAM_WORDS();
};
void ram_initial_value_words(const Verific::Net* ram, ZELT2_RAM_WORDS* out);
// The file the net's "ram_init_file" (or "syn_ram_init_file") names, without
// surrounding quotes; empty for none. The file counts among those the run
// reads.
std::string ram_init_file_value(const Verific::Net* ram, bool verbose);
// The file does not exist: error 20059 at the net's position.
bool mif_file_is_missing(const std::string& name, BASEX_ELABORATE_INFO* info, Verific::linefile_type at);

// ---- Maximum depth ----
// The "max_depth" / "maximum_depth" text of the net, else of the netlist.
const char* ram_max_depth_text(const Verific::Net* ram, const Verific::Netlist* netlist, bool verbose);
// The depth a text gives: exactly one of the block depths 0, 32, ..., 8192,
// optionally in white space and one pair of double quotes.
bool parse_max_depth(const char* text, unsigned* depth);

// ---- Read during write ----
// 0 old data, 1 new data, 2 new data with delay, 3 don't care.
unsigned read_during_write_behavior(const ZELT2_RAM_PORT_GROUP* read, const ZELT2_RAM_PORT_GROUP* write,
                                    bool mixed_rw_old, BASEX_ELABORATE_INFO* info, bool verbose);
