// What the elaboration request calls beyond the front end: the kit's
// elaboration and its record of $readmem data files, and the passes of the
// components around it (secondary tops, cross-module routing, the
// design-model conversion, quick elaboration's IP information). One table,
// so that each is wired in one place and tests can put their own calls in
// its place. A null pass is not part of this build: the request goes on
// without it, as the comments say.
#pragma once

#include <vector>

#include "elaboration/zelt2_top_down_overrides.h"
#include "verific/containers/Array.h"
#include "verific/containers/Set.h"

class BASEX_ELABORATE_INFO;

namespace Verific {
class Netlist;
class VeriModule;
class VhdlPrimaryUnit;
}  // namespace Verific

namespace new_verific {
class ZELT2_ENTITY_EXISTENCE_CHECKER;
}

struct ZELT2_ELABORATION_STEPS {
  // ---- The kit ----
  // Classic elaboration of one top; non-zero on success, the top's netlist
  // then being the current top netlist. Null: the unit cannot be elaborated.
  unsigned (*elaborate_verilog_top)(const char* top, const char* library, const ZELT2_OVERRIDES* overrides);
  unsigned (*elaborate_vhdl_top)(const char* top, const char* library, const ZELT2_OVERRIDES* overrides);
  // Hierarchy-tree elaboration: a new array of netlists the caller deletes,
  // or null. Null: nothing can be elaborated this way.
  Verific::Array<Verific::Netlist*>* (*elaborate_from_tops)(const Verific::Array<Verific::VeriModule*>* verilog_tops,
                                                            const Verific::Array<Verific::VhdlPrimaryUnit*>* vhdl_tops,
                                                            const ZELT2_OVERRIDES* overrides);
  // The data files $readmemh / $readmemb read in the process, in the order
  // first read (the set only grows). Null: no file is registered.
  const Verific::CaseInsensitiveStringSet* (*readmem_files)();

  // ---- Passes of the components around the request ----
  // After hierarchy-tree elaboration with cross-module processing on; null:
  // skipped. False fails the request.
  bool (*process_secondary_tops)(Verific::Netlist* top, std::vector<Verific::Netlist*>& secondary,
                                 Verific::Array<Verific::Netlist*>* netlists);
  bool (*route_cross_module_references)(Verific::Array<Verific::Netlist*>* netlists, Verific::Netlist* top);
  // Whether the host runs in design-model mode (read once per process), and
  // the design-model conversion of a netlist that then precedes the gate
  // conversion; null mode: never.
  bool (*design_model_mode)();
  bool (*convert_design_model)(BASEX_ELABORATE_INFO* info, Verific::Netlist* netlist);
  // Quick elaboration: the IP information pass and the undefined-entity
  // check; null: quick elaboration is refused with a message.
  void (*extract_ip_info)(BASEX_ELABORATE_INFO* info, Verific::Netlist* top);
  bool (*check_undefined_entities)(BASEX_ELABORATE_INFO* info, Verific::Netlist* top,
                                   new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER* checker);
};

// The steps of this build.
ZELT2_ELABORATION_STEPS zelt2_default_elaboration_steps();
// The steps requests use: the build's until a test puts others in place.
ZELT2_ELABORATION_STEPS& zelt2_elaboration_steps();
