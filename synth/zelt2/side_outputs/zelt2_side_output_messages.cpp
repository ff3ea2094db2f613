/*
 * Posts side-output problems as the generic error or warning carrying the caller's text, and
 * builds the "Can't write" text, adding the reason only when one is given.
 */
#include "side_outputs/zelt2_side_output_messages.h"

#include "analysis/zelt2_utility.h"
#include "zelt2_msg_handler_auto.h"

void zelt2_post_side_output_error(const std::string& text) { zelt2_post(make_EZELT2_GENERIC_ERROR(text)); }

void zelt2_post_side_output_warning(const std::string& text) { zelt2_post(make_WZELT2_GENERIC_WARNING(text)); }

std::string zelt2_cannot_write_text(const char* what, const std::string& path, const char* reason) {
  std::string text = std::string("Can't write ") + what + " \"" + path + "\"";
  if (reason) text += std::string(": ") + reason;
  return text;
}
