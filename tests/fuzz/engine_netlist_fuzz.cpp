// Fuzz entry point of the engine-netlist import: any bytes, read as the
// engine's netlist of a small fixed design (and, after NUL bytes, as its
// state-machine netlists) and imported into the netlist database, must give
// netlists or a located error, never a crash, a hang or memory out of
// proportion to the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/support/engine_netlist_replay.h"
#include "verific/util/MessageHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Verific::MessageHandler::EnableConsoleOutput(0);
    return true;
  }();
  (void)once;
  kit_test::ReplayEngineNetlist(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
