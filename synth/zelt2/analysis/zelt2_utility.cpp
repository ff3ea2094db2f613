/*
 * Implements the front end's small services. Debug lines go to the host's local debug channel. Kit
 * line-file handles become host message locations through the source file table. Messages are
 * posted and deleted in one step. The text helpers read a base name or a leading int from C
 * strings, and the directory listing walks a folder with the host's find calls.
 */
#include "analysis/zelt2_utility.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

#include "host/fio/fio_file_system.h"
#include "host/fio/fio_find.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_internal_error.h"
#include "verific/util/SourceFileTable.h"

using Verific::SourceFileTable;

namespace {

// When the source file table gives null (a handle without a file), the path is empty; otherwise
// the host path type gives the full form.
std::string linefile_path(Verific::linefile_type handle) {
  const char* file = SourceFileTable::AbsoluteFileName(handle);
  return file ? FIO_PATH(file).fullpath() : std::string();
}

}  // namespace

bool zelt2_debug_print(unsigned level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool shown = msg_local_vdebug("ZELT2", level, format, args);
  va_end(args);
  return shown;
}

bool zelt2_debug_print_text(const char* text) { return zelt2_debug_print(MSG_D_LEVEL_2, "%s", text); }

bool zelt2_kit_debug_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool shown = msg_local_vdebug("VERIFIC", format, args);
  va_end(args);
  return shown;
}

MSG_TEXT_LOCATION_SCHEMA* zelt2_new_linefile_location(Verific::linefile_type handle) {
  return new MSG_TEXT_LOCATION_SCHEMA(linefile_path(handle), int(SourceFileTable::LineNumber(handle)), 0);
}

void zelt2_add_linefile_location(MSG_POST* message, const Verific::linefile_type* handle) {
  if (!message || !handle) return;
  const std::string path = linefile_path(*handle);
  const MSG_TEXT_LOCATION_SCHEMA location(path, int(SourceFileTable::LineNumber(*handle)), 0);
  message->add_location(path, &location, "", "");
}

void zelt2_report_broken(const char* condition, int line, const char* file) {
  MSG_INTERNAL_ERROR::report(condition, "ZELT2", file, line);
}

void zelt2_post(MSG_POST* message) {
  // The message is owned before it is posted, so it is deleted when the call leaves, even if post
  // throws.
  const std::unique_ptr<MSG_POST> owned(message);
  owned->post();
}

const char* zelt2_base_name(const char* path) {
  const char* base = path;
  for (const char* at = path; *at; ++at)
    if (*at == '/' || *at == '\\') base = at + 1;
  return base;
}

bool zelt2_leading_int(const char* text, int* value) {
  if (!text) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // The sign is taken by hand because from_chars on an unsigned type accepts no sign and skips no
  // white space.
  const bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  // Parsing the digits as unsigned keeps INT_MIN readable.
  unsigned long long magnitude = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, magnitude);
  if (stop == text || error != std::errc()) return false;
  // A negative number may reach 2147483648. For "-2147483648" the magnitude is 2147483648, which
  // is within the limit, and its negation is INT_MIN. For "2147483648" the limit is 2147483647, so
  // the call fails.
  const unsigned long long limit = negative ? 2147483648ull : 2147483647ull;
  if (magnitude > limit) return false;
  *value = negative ? int(-(long long)magnitude) : int(magnitude);
  return true;
}

std::list<FIO_PATH> zelt2_list_directory(const FIO_PATH& directory) {
  std::list<FIO_PATH> entries;
  std::string full = directory.fullpath();
  if (!full.empty() && full != "/") full += "/";
  const FIO_PATH folder(full);
  if (!FIO_FILE_SYSTEM::exists(folder)) return entries;

  FIO_PATH pattern(folder);
  pattern.base("*");
  FIO_FIND find;
  find.init(pattern);
  std::string name;
  for (bool found = find.find_first(&name); found; found = find.find_next(&name)) {
    if (name == "." || name == "..") continue;
    FIO_PATH entry(folder);
    entry.filename(name);
    entries.push_back(entry);
  }
  find.find_close();
  return entries;
}
