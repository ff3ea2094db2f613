// The elaboration step of kovane_hdl: the top unit through the library's
// elaboration request, as the host elaborates it (its parameter values from
// -G, set on the top instance like set_parameter assignments of the KSF), and
// one line per netlist of the elaborated hierarchy.
#pragma once

#include <list>
#include <map>
#include <memory>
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
  // False when a --gates or --udm file could not be written.
  bool outputs_written = true;
  // The unit of each converted instance below the top, by its hierarchy
  // path from the top (instance names joined with '|'); filled when stubs
  // are asked for.
  std::map<std::string, HDB_ENTITY*> instance_units;
  // One line per netlist, then one for the gate netlist the host received,
  // per module of the UDM database, and per output written.
  std::vector<std::string> lines;
  // A warning line per black box of the elaborated hierarchy, for the summary.
  std::vector<std::string> black_boxes;
  // The converted design (its gate hierarchy and design-model database):
  // the tool ends its process with it (see main), as taking a design of many
  // instances apart costs as much as a pass over it.
  std::shared_ptr<void> design;
};

// Elaborates options.top, one of the analysed units.
CLI_ELABORATION elaborate_top(const CLI_OPTIONS& options, HDB_NAMESPACE* ns, const std::list<HDB_ENTITY*>& units,
                              new_verific::ZELT2_ANALYZER* analyzer);
