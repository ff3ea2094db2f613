/*
 * Replaces pull-up and pull-down primitives with attributes. Every port on the primitive's output
 * net gets " default_value" of "1" for a pull-up or "0" for a pull-down, and then the primitive is
 * deleted. A primitive with no output net is deleted without adding anything.
 */
#include "gate/zelt2_sgate_pull_values.h"

#include "analysis/zelt2_utility.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

void apply_pull_default_values(Verific::Netlist* netlist, bool verbose) {
  for (Verific::Instance* pull : netlist->Instances()) {
    const unsigned kind = pull->View()->Type();
    if (kind != Verific::PRIM_PULLUP && kind != Verific::PRIM_PULLDOWN) continue;
    const char* value = kind == Verific::PRIM_PULLUP ? "1" : "0";
    if (Verific::Net* net = pull->OutputPortNet())
      for (Verific::Port* port : net->Ports()) {
        if (verbose)
          zelt2_debug_print(2, "Adding default value %s to port %s (comimg from pullup/pulldown)", value, port->Name());
        port->PutAttribute(" default_value", value);
      }
    delete pull;
  }
}
