// The engine-netlist import on given text: a small fixed design (its
// units analysed from memory) takes the text as its engine's netlist. The
// fuzz entry of the import and the kit's tests of it share this; the fuzz
// corpus holds real engine netlists of this design.
#pragma once

#include <string>
#include <string_view>

namespace kit_test {

// The design's Verilog text (the corpus was written by the engine from it).
extern const char* const kEngineReplayDesign;

struct ENGINE_REPLAY {
  std::string fault;   // the reader's "line L column C: what"; empty when it read the text
  bool imported = false;  // the import gave netlists
};

// Reads text as the engine's netlist, and text after a NUL byte as its
// state-machine netlists (codes, then one-hot, NUL between), then imports
// it; the netlists made are dropped again.
ENGINE_REPLAY ReplayEngineNetlist(std::string_view text);

}  // namespace kit_test
