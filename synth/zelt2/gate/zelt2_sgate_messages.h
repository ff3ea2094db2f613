// Posting the conversion's messages through the elaboration context with the
// source location of a kit object.
#pragma once

#include <string>

#include "verific/util/LineFile.h"

class BASEX_ELABORATE_INFO;
class MSG_POST;

// Attaches the handle's location (full path, line) when it has a file, and
// hands the message to the context, which takes it over.
void zelt2_post_at(BASEX_ELABORATE_INFO* info, MSG_POST* message, Verific::linefile_type handle);
// The base name of the handle's file; empty when it has none.
std::string zelt2_linefile_base_name(Verific::linefile_type handle);
// The handle's line as decimal text.
std::string zelt2_linefile_line_text(Verific::linefile_type handle);
