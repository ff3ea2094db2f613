// The elaboration step of kovane_hdl: the top unit through the library's
// elaboration request, as the host elaborates it (its parameter values from
// -G, set on the top instance like set_parameter assignments of the KSF), and
// one line per netlist of the elaborated hierarchy.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "cli_options.h"

class HDB_ENTITY;
class HDB_NAMESPACE;

namespace new_verific {
class ZELT2_ANALYZER;
}

struct CLI_ELABORATION {
  bool succeeded = false;
  size_t netlists = 0;
  // One line per netlist, then one for the gate netlist the host received.
  std::vector<std::string> lines;
};

// Elaborates options.top, one of the analysed units.
CLI_ELABORATION elaborate_top(const CLI_OPTIONS& options, HDB_NAMESPACE* ns, const std::list<HDB_ENTITY*>& units,
                              new_verific::ZELT2_ANALYZER* analyzer);
