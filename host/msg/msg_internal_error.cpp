/*
 * Builds the exception's text and throws; report turns null arguments into empty strings, so the
 * exception holds four usable fields.
 */
#include "host/msg/msg_internal_error.h"

std::string MSG_INTERNAL_ERROR_EXCEPTION::text() const {
  return "Internal Error: " + m_tag + ": " + m_condition + " (" + m_file + ":" + std::to_string(m_line) + ")";
}

void MSG_INTERNAL_ERROR::report(const char* condition, const char* tag, const char* file, int line) {
  throw MSG_INTERNAL_ERROR_EXCEPTION(condition ? condition : "", tag ? tag : "", file ? file : "", line);
}
