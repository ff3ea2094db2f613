// The project message level (0 low, 1 medium, 2 high) and what it shows of the
// library's warnings and information messages on the host's default report.
#pragma once

#include <span>

#include "host/hdb/hdb_section.h"

// Every warning and information number that the library registers with the host.
std::span<const unsigned> level_enabled_ids();

// The project's MESSAGE_LEVEL option in its options section, or null when the
// project has none. A null root is an internal error.
HDB_DERIVED_OPTION<6, 0>* find_message_level_option(HDB_SECTION* root);

// Enables every number of level_enabled_ids, then suppresses those the level
// hides: the medium list at levels 0 and 1, the low list too at level 0.
// Error numbers are never touched.
void apply_message_level(int level);
