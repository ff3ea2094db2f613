// The host's symbol table of port types: each port type of gate-netlist
// terms by its enumerator name ("DB_DATAIN", representation 0) and its pin
// name ("datain", representation 1).
#pragma once

// The end value of the port-type enumeration; stands for "no port type".
unsigned dsym_get_max_enum();
// The name of a port type in a representation; "" for a value without one.
const char* dsym_enum_to_string(unsigned value, int representation);
