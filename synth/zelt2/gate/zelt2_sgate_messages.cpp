/*
 * Posts conversion messages, adding a source location from a kit line-file handle when the handle
 * has one. It also turns such a handle into a file base name or line text.
 */
#include "gate/zelt2_sgate_messages.h"

#include "analysis/zelt2_utility.h"
#include "host/basex/basex_elaborate_info.h"
#include "verific/util/SourceFileTable.h"

using Verific::SourceFileTable;

void zelt2_post_at(BASEX_ELABORATE_INFO* info, MSG_POST* message, Verific::linefile_type handle) {
  // A handle with no known file posts the message without a location.
  if (SourceFileTable::AbsoluteFileName(handle)) zelt2_add_linefile_location(message, &handle);
  info->post_message(message);
}

std::string zelt2_linefile_base_name(Verific::linefile_type handle) {
  const char* file = SourceFileTable::AbsoluteFileName(handle);
  return file ? zelt2_base_name(file) : "";
}

std::string zelt2_linefile_line_text(Verific::linefile_type handle) {
  return std::to_string(SourceFileTable::LineNumber(handle));
}
