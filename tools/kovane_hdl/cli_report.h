// What kovane_hdl prints: the host's messages, the registered design units,
// and the library's message catalogue.
#pragma once

#include <list>

class HDB_ENTITY;

// Every message the default report logged, as the report shows it.
void print_messages();
// One line per unit: library, name, kind, file and line.
void print_units(const std::list<HDB_ENTITY*>& units);
// Every message number the library registers: id, kind, symbolic name, text.
void print_message_catalogue();
