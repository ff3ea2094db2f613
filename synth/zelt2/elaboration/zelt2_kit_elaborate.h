// Elaboration of one top through the kit, summarised per netlist, for the
// command-line host until it runs the elaboration request: the netlists are
// left in the kit's database, and the kit's diagnostics reach the host as
// every kit diagnostic does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zelt2_platform.h"

namespace new_verific {

struct ZELT2_NETLIST_SUMMARY {
  std::string library;
  std::string cell;
  unsigned ports = 0;
  unsigned nets = 0;
  // Instances by kind: the view's kind word ("and", "dff", ...) or, for
  // instances of design units, "instance".
  std::vector<std::pair<std::string, unsigned>> instances;
};

// Elaborates the Verilog unit top (found through the kit's library lists)
// with the parameter overrides (name, Verilog literal); false when the kit
// reported an error. The summaries list the hierarchy's netlists, the top's
// first.
ZELT2_EXPORT bool zelt2_kit_elaborate(const std::string& top,
                                      const std::vector<std::pair<std::string, std::string>>& overrides,
                                      std::vector<ZELT2_NETLIST_SUMMARY>& netlists);

}  // namespace new_verific
