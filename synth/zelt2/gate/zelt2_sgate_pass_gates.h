// Bidirectional pass gates whose control is constant go: always closed ones
// join their two sides, always open ones (or without a control) just vanish.
#pragma once

namespace Verific {
class Netlist;
}

void remove_pass_gates(Verific::Netlist* netlist);
