#include "cli_elaborate.h"

#include "elaboration/zelt2_kit_elaborate.h"

bool elaborate_top(const CLI_OPTIONS& options, std::vector<std::string>* lines) {
  std::vector<new_verific::ZELT2_NETLIST_SUMMARY> netlists;
  const bool elaborated = new_verific::zelt2_kit_elaborate(options.top, options.parameters, netlists);
  for (const new_verific::ZELT2_NETLIST_SUMMARY& netlist : netlists) {
    std::string line = "netlist " + netlist.library + "." + netlist.cell + ": " + std::to_string(netlist.ports) +
                       " ports, " + std::to_string(netlist.nets) + " nets";
    std::string kinds;
    for (const auto& [kind, count] : netlist.instances)
      kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    lines->push_back(line + (kinds.empty() ? "" : "; " + kinds));
  }
  return elaborated;
}
