// What kovane_hdl prints besides the host's messages (which the report shows
// as they are posted): the registered design units and the library's message
// catalogue.
#pragma once

#include <list>

class HDB_ENTITY;

// One line per unit: library, name, kind, file and line.
void print_units(const std::list<HDB_ENTITY*>& units);
// Every message number the library registers: id, kind, symbolic name, text.
void print_message_catalogue();
