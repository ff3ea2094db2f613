// A summary of the kit netlists of the last elaborated hierarchy, one entry
// per netlist, for the command-line host to print.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zelt2_platform.h"

namespace new_verific {

// An instance of a black box: a unit that no file defines, elaborated as an
// empty netlist of the ports its instances connect.
struct ZELT2_BLACK_BOX_INSTANCE {
  std::string unit;      // the black box's cell name
  std::string instance;  // the instance's name in the netlist
  std::string file;      // where the instance is written (absolute); empty when unknown
  unsigned line = 0;
};

struct ZELT2_NETLIST_SUMMARY {
  std::string library;
  std::string cell;
  unsigned ports = 0;
  unsigned nets = 0;
  // Instances by kind: the view's kind word ("and", "dff", ...) or, for
  // instances of design units, "instance".
  std::vector<std::pair<std::string, unsigned>> instances;
  // Ports that cross-module routing added, in port order.
  std::vector<std::string> routed_ports;
  // The netlist's instances of black boxes, in instance order.
  std::vector<ZELT2_BLACK_BOX_INSTANCE> black_boxes;
};

// The netlists under the kit's current top netlist (the top of the last
// elaboration), the top's first and then each instantiated netlist once, in
// instance order; empty when nothing was elaborated.
ZELT2_EXPORT std::vector<ZELT2_NETLIST_SUMMARY> zelt2_summarise_elaborated_netlists();

}  // namespace new_verific
