/*
 * Reads the attributes and values that steer how a RAM or ROM is inferred, and picks the
 * read-during-write code for a pair of ports. Style, max_depth and init-file text are taken from
 * the RAM net first, with style and depth falling back to the netlist, each read under its own
 * name or an alternative one. The style text splits into a block kind and flags in a
 * ZELT2_RAM_STYLE, and a depth must be one of kMaxDepths. Initial-value text is tested for zeros
 * and split into word strings owned by ZELT2_RAM_WORDS. Errors and notes are posted through
 * BASEX_ELABORATE_INFO at the object's location.
 */
#include "ram/zelt2_ram_rules.h"

#include <array>
#include <cstring>
#include <strings.h>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/fio/fio_file_system.h"
#include "host/gen/gen_string.h"
#include "host/msg/msg_base.h"
#include "host/osi/osi_input_files.h"
#include "ram/zelt2_ram_info.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/TypeRange.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Net;
using Verific::Netlist;

namespace {

// The block kinds a style may name, by code. The device blocks carry their
// family's letter and size: Corvane (c), Corvane LP (lp), Tessaly 10 (t).
constexpr std::array<const char*, 10> kBlockKinds = {
    "auto",   // 0: the compiler chooses
    "c4k",    // Corvane 4-kbit block
    "c9k",    // Corvane 9-kbit block
    "c144k",  // Corvane 144-kbit block
    "logic",  // 4: logic cells
    "lp4k",   // Corvane LP 4-kbit block
    "lp9k",   // Corvane LP 9-kbit block
    "t10k",   // Tessaly 10 10-kbit block
    "t20k",   // Tessaly 10 20-kbit block
    "tlab",   // Tessaly 10 memory in logic-array blocks
};

// The depths a "max_depth" may name: the depths of the blocks.
constexpr std::array<const char*, 10> kMaxDepths = {"0", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192"};

// White space off both ends, then one pair of surrounding double quotes.
std::string unquoted(const std::string& text) {
  // Only one pair of quotes is removed, and only when both ends have one and at least two
  // characters are present: "c9k" with its quotes gives c9k, while a lone quote stays.
  std::string value = gen_remove_leading_and_trailing_white_spaces(text);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// Only the space character is trimmed, not tabs; an all-space or empty text gives an empty string,
// and "  lp4k " gives lp4k.
std::string trimmed_spaces(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The alternative name is read only when the first name has no value on the object; the result is
// null when neither has one.
const char* net_or_syn(const Verific::DesignObj* object, const char* name, const char* syn_name) {
  const char* value = object->AttributeValue(name);
  return value ? value : object->AttributeValue(syn_name);
}

// Of a ramstyle and a romstyle found on one object: both there, a ROM takes
// the romstyle and a RAM the ramstyle; else the one there.
const char* pick_style(const char* ram, const char* rom, bool is_rom, bool verbose) {
  if (ram && rom) {
    if (is_rom) {
      if (verbose) zelt2_debug_print(2, "Using romstyle %s for ROM which has both a ramstyle and a romstyle assignment", rom);
      return rom;
    }
    if (verbose) zelt2_debug_print(2, "Using ramstyle %s for RAM which has both a ramstyle and a romstyle assignment", ram);
    return ram;
  }
  return ram ? ram : rom;
}

// Walks to the last element type, which is the word range; null in gives null out.
const Verific::TypeRange* innermost(const Verific::TypeRange* range) {
  while (range && range->ElementType()) range = range->ElementType();
  return range;
}

}  // namespace

// Matching is case-insensitive, and the table index is the code: C9K gives 2 and Auto gives 0,
// while an unknown or empty word gives -1.
int ram_block_kind_code(const std::string& word) {
  for (size_t code = 0; code < kBlockKinds.size(); ++code)
    if (strcasecmp(kBlockKinds[code], word.c_str()) == 0) return int(code);
  return -1;
}

// Codes past the end of the table give an empty name instead of reading outside it.
const char* ram_block_kind_name(unsigned code) { return code < kBlockKinds.size() ? kBlockKinds[code] : ""; }

// Fields are only ever set, never cleared, so the caller's defaults stand for absent tokens and
// the last block kind named wins. An unknown token marks the text illegal, but the other tokens
// are still applied.
bool parse_ramstyle_attribute(const std::string& text, ZELT2_RAM_STYLE* style) {
  const std::string value = unquoted(text);
  std::vector<std::string> tokens;
  // The first token starts at once (so a leading comma gives an empty one);
  // later tokens start after each run of commas; trailing commas give none.
  size_t start = 0;
  // Example: c9k,,no_rw_check, splits into c9k and no_rw_check. ,c9k gives an empty first token,
  // which matches nothing and makes the text illegal, as does an empty text.
  while (true) {
    const size_t comma = value.find(',', start);
    tokens.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = value.find_first_not_of(',', comma);
    if (start == std::string::npos) break;
  }
  bool legal = true;
  for (const std::string& raw : tokens) {
    // Spaces around each token are dropped, so c9k, no_rw_check is legal.
    const std::string token = trimmed_spaces(raw);
    if (const int code = ram_block_kind_code(token); code >= 0) {
      style->has_block_kind = true;
      style->block_kind = unsigned(code);
    } else if (strcasecmp(token.c_str(), "no_rw_check") == 0) {
      style->no_rw_check = true;
    } else if (strcasecmp(token.c_str(), "mixed_rw_old") == 0) {
      style->mixed_rw_old = true;
    } else if (strcasecmp(token.c_str(), "force_to_zero") == 0) {
      style->force_to_zero = true;
    } else {
      legal = false;
    }
  }
  if (!legal) zelt2_debug_print(2, "Found illegal value (%s) for ramstyle/romstyle attribute", value.c_str());
  return legal;
}

// The netlist is consulted only when the net carries neither style under either name, and the
// result is null when neither does. pick_style settles a net or netlist that has both.
const char* choose_ram_style_text(const Net* ram, const Netlist* netlist, bool is_rom, bool verbose) {
  const char* ram_style = net_or_syn(ram, "ramstyle", "syn_ramstyle");
  const char* rom_style = net_or_syn(ram, "romstyle", "syn_romstyle");
  if (verbose && ram_style) zelt2_debug_print(2, "This RAM has a ramstyle assignment: %s", ram_style);
  if (verbose && rom_style) zelt2_debug_print(2, "This RAM has a romstyle assignment: %s", rom_style);
  if (ram_style || rom_style) return pick_style(ram_style, rom_style, is_rom, verbose);
  ram_style = net_or_syn(netlist, "ramstyle", "syn_ramstyle");
  rom_style = net_or_syn(netlist, "romstyle", "syn_romstyle");
  if (verbose && ram_style) zelt2_debug_print(2, "This netlist has a ramstyle assignment: %s", ram_style);
  if (verbose && rom_style) zelt2_debug_print(2, "This netlist has a romstyle assignment: %s", rom_style);
  return pick_style(ram_style, rom_style, is_rom, verbose);
}

// Small means Width() of at most 32 with none of the four style names present, whatever their
// values.
bool ram_is_small_without_style(const Net* ram) {
  if (int(ram->Width()) > 32) return false;
  for (const char* name : {"ramstyle", "syn_ramstyle", "romstyle", "syn_romstyle"})
    if (ram->FindAttribute(name)) return false;
  return true;
}

// True for a word range with a single index, its left bound equal to its right as in [0:0]; a net
// without a range gives false.
bool ram_word_is_single_bit(const Net* ram) {
  const Verific::TypeRange* word = innermost(ram->RamTypeRange());
  return word && word->LeftBound() == word->RightBound();
}

// No text counts as zero. The bits start after the first 'b', or, when the text has a '(' but no
// 'b', after its leading quotes and parentheses; text with neither counts as zero. Only a '1'
// counts as non-zero: 4'b0000 gives true and 4'b0100 gives false.
bool ram_initial_value_is_zero(const Net* ram) {
  const char* text = ram->InitialValue();
  if (!text) return true;
  const char* rest = std::strchr(text, 'b');
  if (rest) {
    ++rest;
  } else if (std::strchr(text, '(')) {
    rest = text + std::strspn(text, "\"(");
  } else {
    return true;
  }
  return !std::strchr(rest, '1');
}

// No initial value gives false. A value with no is_default_initial_value marker, or a marker
// without a value, counts as non-default. The marker means default when it is true or on in any
// case, or parses to a positive number, so a marker of 1 makes this return false.
bool ram_has_non_default_initial_value(const Net* ram) {
  if (!ram->InitialValue()) return false;
  const Verific::Attribute* marker = ram->FindAttribute("is_default_initial_value");
  if (!marker || !marker->Value()) return true;
  const char* value = marker->Value();
  const bool is_default = strcasecmp(value, "true") == 0 || strcasecmp(value, "on") == 0 || gen_atoi(value) > 0;
  return !is_default;
}

// Counts one per ElementType level, outermost first; a net without a range gives zero.
unsigned ram_dimension_count(const Net* ram) {
  unsigned count = 0;
  for (const Verific::TypeRange* range = ram->RamTypeRange(); range; range = range->ElementType()) ++count;
  return count;
}

// The runtime value is taken modulo 32 so the shift stays inside 32 bits: 16 gives 65536 and 40
// gives 256.
unsigned ram_initialization_size_limit() {
  return 1u << (Verific::RuntimeVariables::GetValue("veri_max_array_size") % 32);
}

bool ram_too_large_to_initialize(const Net* ram, BASEX_ELABORATE_INFO* info) {
  const char* text = ram->InitialValue();
  const unsigned limit = ram_initialization_size_limit();
  // Only an initial value equal to 0'b, in any case, on a net at least as wide as the limit is
  // reported; the error is posted at the net and true is returned.
  if (!text || strcasecmp(text, "0'b") != 0 || ram->Width() < limit) return false;
  zelt2_post_at(info, make_EZELT2_RAM_TOO_LARGE_TO_INITIALIZE(ram->Name(), int(ram->Width()), int(limit)),
                ram->Linefile());
  return true;
}

// The start is found as in ram_initial_value_is_zero, but text with neither 'b' nor '(' is
// reported as broken. Each word takes width characters, skipping quotes, parentheses and commas,
// with 0 filling in past the end of the text. Example: width 2, count 3 and text 4'b1011 give 10,
// 11, 00; with reverse each word goes in first, leaving 00, 11, 10.
void initial_value_to_words(const char* text, ZELT2_MIF_ENTRIES* words, unsigned width, unsigned count, bool reverse) {
  const char* at = std::strchr(text, 'b');
  if (at) {
    ++at;
  } else if (std::strchr(text, '(')) {
    at = text + std::strspn(text, "\"(");
  } else {
    zelt2_report_broken("Unexpected initial value", __LINE__);
  }
  std::string word;
  for (unsigned w = 0; w < count; ++w) {
    word.clear();
    while (word.size() < width) {
      while (*at && std::strchr("\"(),", *at)) ++at;
      // The text ran out: the rest of the memory starts at 0.
      word += *at ? *at++ : '0';
    }
    char* entry = Verific::Strings::Duplicate(word.c_str());
    if (reverse) words->InsertFirst(entry);
    else words->Insert(entry);
  }
}

// Frees the strings that initial_value_to_words duplicated into the list.
ZELT2_RAM_WORDS::~ZELT2_RAM_WORDS() {
  for (char* word : words) Verific::Strings::Release(word);
}

// The outer range gives the word count, and Width() divided by that count gives the word width; a
// null range counts as bounds 0 and 0, one word. The subtraction runs in long long so that wide
// bounds do not overflow int.
void ram_initial_value_words(const Net* ram, ZELT2_RAM_WORDS* out) {
  const Verific::TypeRange* outer = ram->RamTypeRange();
  const int left = outer ? outer->LeftBound() : 0, right = outer ? outer->RightBound() : 0;
  out->high = std::max(left, right);
  out->low = std::min(left, right);
  const unsigned count = unsigned((long long)out->high - out->low + 1);
  out->width = ram->Width() / count;
  if (out->width == 0) zelt2_report_broken("width > 0", __LINE__);
  // A descending range such as [3:0] has its right bound below high, so the words are reversed; an
  // ascending [0:3] keeps text order.
  initial_value_to_words(ram->InitialValue(), &out->words, out->width, count, right != out->high);
}

// Returns empty when neither name is present. One pair of surrounding quotes is stripped, without
// the white-space trimming that unquoted does.
std::string ram_init_file_value(const Net* ram, bool verbose) {
  const char* value = net_or_syn(ram, "ram_init_file", "syn_ram_init_file");
  if (!value) return {};
  if (verbose) zelt2_debug_print(2, "This RAM has a ram_init_file assignment: %s", value);
  std::string name = value;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  // The RAM's contents are in that file: no output of the run may replace it.
  osi_note_input_path(name);
  return name;
}

// Returns false when the file exists; otherwise an error naming the file is posted at the given
// location and true is returned.
bool mif_file_is_missing(const std::string& name, BASEX_ELABORATE_INFO* info, Verific::linefile_type at) {
  if (FIO_FILE_SYSTEM::exists(FIO_PATH(name))) return false;
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_MIF_FILE_NOT_FOUND), name.c_str());
  error->set_id(zelt2_msg_id::EZELT2_MIF_FILE_NOT_FOUND);
  zelt2_post_at(info, error, at);
  return true;
}

// The RAM net's max_depth or maximum_depth wins. The netlist's value is read only when the net has
// neither, and null comes back when neither has one.
const char* ram_max_depth_text(const Net* ram, const Netlist* netlist, bool verbose) {
  if (const char* value = net_or_syn(ram, "max_depth", "maximum_depth")) {
    if (verbose) zelt2_debug_print(2, "This RAM has a max_depth assignment: %s", value);
    return value;
  }
  const char* value = net_or_syn(netlist, "max_depth", "maximum_depth");
  if (value && verbose) zelt2_debug_print(2, "This netlist has a max depth: %s", value);
  return value;
}

// Only exact listed texts pass after unquoting: 1024 is accepted, while 01024 and 1000 are not.
// Null text is treated as empty and fails. On failure depth is left as it was.
bool parse_max_depth(const char* text, unsigned* depth) {
  const std::string value = unquoted(text ? text : "");
  for (const char* listed : kMaxDepths)
    if (value == listed) {
      *depth = unsigned(std::stoul(value));
      return true;
    }
  return false;
}

namespace {

// The factory builds the message from the base file name and the line text of the read instance's
// location, and the message is posted at that same location.
void post_at_read_port(BASEX_ELABORATE_INFO* info, MSG_POST* (*factory)(const std::string&, const std::string&),
                       const Verific::Instance* read) {
  const Verific::linefile_type at = read->Linefile();
  zelt2_post_at(info, factory(zelt2_linefile_base_name(at), zelt2_linefile_line_text(at)), at);
}

MSG_POST* mixed_rw_old_found(const std::string& file, const std::string& line) {
  return make_IZELT2_MIXED_RW_OLD_RAMSTYLE_FOUND(file, line);
}

MSG_POST* mixed_rw_old_changes_behavior(const std::string& file, const std::string& line) {
  return make_WZELT2_MIXED_RW_OLD_RAMSTYLE_CHANGES_BEHAVIOR(file, line);
}

}  // namespace

// The codes, as the debug messages name them, are 0 old, 1 new, 2 delayed new and 3 don't care.
// The mixed_rw_old case is tested first, then a read outside any process, then a non-blocking
// write, then process and order for a blocking write. Example: a blocking write at position 2 and
// a read at 5 in one process give 1; write at 5 and read at 2 give 0.
unsigned read_during_write_behavior(const ZELT2_RAM_PORT_GROUP* read, const ZELT2_RAM_PORT_GROUP* write,
                                    bool mixed_rw_old, BASEX_ELABORATE_INFO* info, bool verbose) {
  if (!read || !write) {
    if (verbose) zelt2_debug_print(2, "No read or write port in this pair, setting to don't care.");
    return 3;
  }
  // A write outside any process has no id; it is then in no process the read
  // shares.
  const bool same = same_process(read->m_process_id, write->m_process_id);
  // write_first needs the same process; positions are compared only within one process.
  const bool write_first = same && write->m_position < read->m_position;
  // With mixed_rw_old and an address the read does not share with the write, the answer is 0. A
  // note is posted at the read, plus a warning when a blocking write comes first in the same
  // process; with no read instance nothing is posted.
  if (mixed_rw_old && !read_port_shares_write_address(read, write)) {
    if (const Verific::Instance* port = read->first_instance()) {
      post_at_read_port(info, mixed_rw_old_found, port);
      if (write->m_is_blocking && write_first) post_at_read_port(info, mixed_rw_old_changes_behavior, port);
    }
    return 0;
  }
  if (!read->m_process_id) {
    if (verbose) zelt2_debug_print(2, "read is not inside a process (asynchronous), setting to delayed new");
    return 2;
  }
  if (!write->m_is_blocking) {
    if (verbose) zelt2_debug_print(2, "write is non-blocking and read is synchronous, setting rdw to old.");
    return 0;
  }
  if (verbose) zelt2_debug_print(2, "write is blocking, need to check order and process location");
  // Reached only for a blocking write with a read inside a process.
  if (!same) {
    if (verbose)
      zelt2_debug_print(2, "read and write are not in the same process (%s, %s), setting to don't care",
                        read->m_process_id, write->m_process_id ? write->m_process_id : "");
    return 3;
  }
  if (write_first) {
    if (verbose)
      zelt2_debug_print(2, "write_a is blocking and it happends before read_a (write_a at %d and read_a at %d), so set rdw to new",
                        write->m_position, read->m_position);
    return 1;
  }
  if (verbose)
    zelt2_debug_print(2, "write_a is blocking and it happends after read_a (write_a at %d and read_a at %d), so set rdw to old",
                      write->m_position, read->m_position);
  return 0;
}
