// Names for the nets the engine left unnamed (its intermediate wires), so
// every net of an imported netlist can be found by its name and stays apart
// from every other in what the converters write.
#pragma once

namespace Verific {

class Netlist;

// Gives every unnamed net of the netlist "n<k>" with the smallest k from 0
// upwards that names no net, net bus, port, port bus or instance of it.
void NameUnnamedNets(Netlist* netlist);

}  // namespace Verific
