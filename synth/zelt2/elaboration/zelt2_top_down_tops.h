// The top-level units of a hierarchy-tree elaboration: the main top the host
// asks for and its secondary tops resolved into the kit's units, the
// overrides for the tree, and, from the netlists the kit returns, the main
// top's netlist and the secondary tops' netlists. Also the check of the
// parameters the project sets with set_parameter in its settings file (KSF),
// which every elaboration runs.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_overrides.h"
#include "verific/containers/Array.h"

class BASEX_ELABORATE_INFO;
class HDB_ENTITY;

namespace Verific {
class Netlist;
class VeriModule;
class VhdlPrimaryUnit;
}  // namespace Verific

struct ZELT2_TOPS {
  // The main top first in its language's array, then the secondary tops in
  // the host's order.
  Verific::Array<Verific::VeriModule*> verilog;
  Verific::Array<Verific::VhdlPrimaryUnit*> vhdl;
  // The main top: exactly one is set.
  Verific::VeriModule* top_module = nullptr;
  Verific::VhdlPrimaryUnit* top_unit = nullptr;
};

// The parameter names of a Verilog module (name, library) in declaration order.
using ZELT2_VERILOG_PARAMETERS = std::function<void(const char*, const char*, std::vector<std::string>&)>;

// Resolves the main top (in the library of the unit being elaborated) and
// the secondary tops (each in its own library) and fills the overrides for
// the main top. A top the kit does not know is an internal error. False when
// an override value was refused.
bool zelt2_resolve_tops(const char* top, const std::vector<HDB_ENTITY*>& secondary_tops, BASEX_ELABORATE_INFO* info,
                        const ZELT2_VERILOG_PARAMETERS& verilog_parameters, bool is_verilog, ZELT2_TOPS& tops,
                        ZELT2_OVERRIDES* overrides);

// The overrides under keys "$root.TOP.NAME", sharing the values of the plain
// map; free with zelt2_free_qualified_overrides.
void zelt2_qualify_overrides(const char* top, ZELT2_OVERRIDES& overrides, ZELT2_OVERRIDES& qualified);
void zelt2_free_qualified_overrides(ZELT2_OVERRIDES& qualified);

// The main top's netlist among the kit's netlists, or null; the secondary
// tops' netlists are appended to secondary (a netlist once for each top
// entry it matches).
Verific::Netlist* zelt2_pick_top_netlist(const Verific::Array<Verific::Netlist*>& netlists, ZELT2_TOPS& tops,
                                         std::vector<Verific::Netlist*>& secondary);

// The names of the parameters set with set_parameter in the KSF on the
// instance being elaborated.
void zelt2_collect_ksf_names(BASEX_ELABORATE_INFO* info, std::list<std::string>& names);
// Warning 19927 for each KSF name that is no key of the overrides (compared
// in lower case for a VHDL top). True when none was posted.
bool zelt2_check_ksf_names(BASEX_ELABORATE_INFO* info, const ZELT2_OVERRIDES& overrides, std::list<std::string>& names,
                           bool is_verilog);
