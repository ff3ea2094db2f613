// Escaped and illegal names in an elaborated hierarchy, one walk over every
// netlist below the top: in Verilog netlists the ports, nets and buses
// declared in the source whose names end in a bracketed number or hold "|"
// or "~" ("|" also joins instance names into hierarchy paths) get their
// escaped form (a leading backslash; a bus also a trailing "."); in every
// netlist an instance of a user netlist whose name holds "|", "*" or "~" gets
// error 20094. False when such an instance name was reported.
#pragma once

namespace Verific {
class Netlist;
}

bool zelt2_rename_escaped_names(Verific::Netlist* top);

// The name tests.
bool zelt2_name_ends_in_bracketed_number(const char* name);
bool zelt2_name_holds_path_characters(const char* name);     // "|" or "~"
bool zelt2_name_is_illegal_instance_name(const char* name);  // "|", "*" or "~"
