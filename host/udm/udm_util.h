// The host's design-model helpers around UDM modules: entity names and case
// sensitivity (gtn_), the gate-node kind of modules and instances, sweeping,
// statistics and dumps (uutil_).
#pragma once

#include <string>

class UDM_DB_CACHE;
class UDM_INSTANCE;
class UDM_INST_PORT;
class UDM_MODULE;
class UDM_PORT;

void gtn_set_entity_name(UDM_MODULE* module, const std::string& name);
std::string gtn_get_entity_name(const UDM_MODULE* module);
void gtn_set_case_sensitivity(UDM_MODULE* module, bool case_sensitive);
bool gtn_get_case_sensitivity(const UDM_MODULE* module);

// The gate-node kind of a module ("GTN:LIB:sgate_type"); -1 when it has none.
void uutil_set_sgate_type(UDM_MODULE* module, int kind);
int uutil_get_sgate_type(const UDM_MODULE* module);
// An instance's own kind when it has one (state registers), else its master's.
int uutil_get_sgate_type(const UDM_INSTANCE* instance);
// The instance is the register of a state (its own kind is 7).
bool uutil_is_state_ff(const UDM_INSTANCE* instance);
// "MASTER(subtype)" for a kind with a library master, else "kind(subtype)".
std::string uutil_get_string_type_name(int kind, int subtype);

// Mode 0 frees dangling nets (no module port and at most one instance port);
// mode 1 also frees, until none is left, primitive instances whose outputs
// reach nothing. The cache is cleared when anything was freed.
void uutil_sweep(UDM_DB_CACHE* cache, UDM_MODULE* module, int mode);
// A debug line (tag "UDM", level 3) with the module's counts.
void uutil_dump_stats(const UDM_MODULE* module, int level, const char* title);
// A debug line (tag "UDM", level 3) naming the module and stage; with the
// configuration key "udm_dump_netlist" on, also the module as JSON in
// "<udm_dump_dir>/<module>_<stage>.json" (default directory ".").
void dump_udm_netlist(const UDM_MODULE* module, const char* stage, bool with_properties);

// ---- Flip-flop pins and inversion marks ----
// The pins of a flip-flop instance (a library DFFE): data, output, clock,
// clock enable and clear; null when the master has no such port.
UDM_INST_PORT* uutil_get_dff_data(const UDM_INSTANCE* instance);
UDM_INST_PORT* uutil_get_dff_oport(const UDM_INSTANCE* instance);
UDM_INST_PORT* uutil_get_dff_clk(const UDM_INSTANCE* instance);
UDM_INST_PORT* uutil_get_dff_ena(const UDM_INSTANCE* instance);
UDM_INST_PORT* uutil_get_dff_clr(const UDM_INSTANCE* instance);
// Marks the signal inverted where it meets a module port or an instance pin.
void uutil_set_port_invert(UDM_PORT* port, bool inverted);
void uutil_set_iport_invert(UDM_INST_PORT* pin, bool inverted);
