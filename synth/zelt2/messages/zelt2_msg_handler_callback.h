// The kit message callback: the one road by which every diagnostic of the kit
// reaches the host, as the host message its kit-id map names, as the generic
// message carrying the kit's text, or as a debug line.
#pragma once

#include <cstdarg>

#include "verific/util/MessageHandler.h"

class HDB_MODEL;
class KHD_MODEL;

// Registered as the kit's only message callback. Formats the kit's text,
// builds the location "<base name>(<line>)", finds the instance context (the
// root instance of the current project's "names" model; none without one)
// and the entity the message is attributed to, then by type: errors and
// program errors, warnings and infos become host messages, posted unless
// disabled for the entity; comments become a debug line; any other type is an
// internal error. Every message made here is deleted before it returns.
void zelt2_msg_handler_callback(Verific::msg_type_t type, const char* id, Verific::linefile_type lf, const char* format,
                                va_list args);

// The model as an HDB_MODEL when its class is that one; null otherwise and
// for null.
HDB_MODEL* cast_to_hdb_model(KHD_MODEL* model);
