// Messages of the side outputs for problems the catalogue has no message of
// their own for (a side file that cannot be written, project data the IP
// report cannot use): the generic error and warning with the text.
#pragma once

#include <string>

void zelt2_post_side_output_error(const std::string& text);
void zelt2_post_side_output_warning(const std::string& text);
// "Can't write <what> "<path>"" and, when given, ": <reason>".
std::string zelt2_cannot_write_text(const char* what, const std::string& path, const char* reason = nullptr);
