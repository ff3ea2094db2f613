// The direction of a gate netlist's I/O nodes.
#pragma once

class CDB_SGATE_NODE;

// False for nodes that are not I/O nodes.
bool sutil_is_a_bidir_pin(const CDB_SGATE_NODE* node);
bool sutil_is_a_input_pin(const CDB_SGATE_NODE* node);
