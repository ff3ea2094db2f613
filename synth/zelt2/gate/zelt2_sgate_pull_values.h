// Pull-up and pull-down primitives go; the ports they pulled carry the
// attribute " default_value" ("1" or "0") instead, which the port nodes read.
#pragma once

namespace Verific {
class Netlist;
}

void apply_pull_default_values(Verific::Netlist* netlist, bool verbose);
