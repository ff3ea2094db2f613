// Small services of the front end used across the library: the debug trace,
// posting messages, source locations of kit line-file handles, directory
// listing, path and number reading, and the tests on kit netlists.
#pragma once

#include <cstdint>
#include <list>

#include "host/fio/fio_path.h"
#include "verific/util/LineFile.h"

class MSG_POST;
class MSG_TEXT_LOCATION_SCHEMA;

namespace Verific {
class Netlist;
}

// Debug lines through the host's local debug channel under the tag "ZELT2";
// level 2 general trace, 3 detail, 4 finer detail. Answers whether the host
// showed the line.
bool zelt2_debug_print(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A finished text at level 2; a '%' in it is not a conversion.
bool zelt2_debug_print_text(const char* text);
// The kit's own debug lines, under the tag "VERIFIC".
bool zelt2_kit_debug_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A new location (the file's absolute path, the line, column 0) for a handle;
// the caller owns it. A handle without a file gives an empty path.
MSG_TEXT_LOCATION_SCHEMA* zelt2_new_linefile_location(Verific::linefile_type handle);
// Adds the handle's location to the message; null arguments change nothing.
void zelt2_add_linefile_location(MSG_POST* message, const Verific::linefile_type* handle);

// An object's address as a number, for the debug trace.
inline unsigned long long zelt2_address_of(const void* object) { return static_cast<unsigned long long>(uintptr_t(object)); }

// A broken invariant, reported through the host's internal-error channel at
// the caller's file and the given line; never returns.
[[noreturn]] void zelt2_report_broken(const char* condition, int line, const char* file = __builtin_FILE());

// Posts a message a factory made, then deletes it: the call takes it over.
void zelt2_post(MSG_POST* message);

// The part of a path after its last directory separator ('/' or '\'); the
// whole path when it has none.
const char* zelt2_base_name(const char* path);

// Reads a decimal int the way the C library's string-to-int functions do:
// leading white space, an optional sign, the digits; the rest is ignored.
// False, with value untouched, when there are no digits or the number does
// not fit in an int.
bool zelt2_leading_int(const char* text, int* value);

// The files and directories in a directory, in the order the host's search
// gives them, "." and ".." left out; empty when the directory does not exist.
std::list<FIO_PATH> zelt2_list_directory(const FIO_PATH& directory);

// A black box: with "zelt2_use_blackbox_attribute" on (the default; read once
// per process) a netlist that carries the kit attribute " unknown_design";
// with it off an empty netlist, except a Verilog one written in the source.
bool zelt2_netlist_is_black_box(const Verific::Netlist* netlist);
// The same rule for a given value of the key.
bool zelt2_netlist_is_black_box_rule(const Verific::Netlist* netlist, bool use_blackbox_attribute);
// The netlist is not null and its attribute " language" is "verilog" / "vhdl"
// (ignoring case).
bool zelt2_netlist_is_verilog(const Verific::Netlist* netlist);
bool zelt2_netlist_is_vhdl(const Verific::Netlist* netlist);
