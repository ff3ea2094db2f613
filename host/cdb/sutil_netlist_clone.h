// Copies of converted gate hierarchies for netlists used in several places:
// taken from an elaboration context once, handed to later contexts as copies
// or, the last time, as the stored clone itself.
#pragma once

class BASEX_ELABORATE_INFO;
class NL_CLONE_INFO;

class SUTIL_NETLIST_CLONE {
 public:
  // A deep copy of the hierarchy the context holds; null when it holds none.
  // The caller owns the result.
  static NL_CLONE_INFO* clone_from_elab_info(BASEX_ELABORATE_INFO* info);
  // Hands a new copy of the clone's hierarchy to the context; false when the
  // clone holds none.
  static bool clone_to_elab_info(const NL_CLONE_INFO* clone, BASEX_ELABORATE_INFO* info);
  // Hands the clone's hierarchy itself to the context; the clone holds none
  // afterwards. False when it held none.
  static bool set_to_elab_info(NL_CLONE_INFO* clone, BASEX_ELABORATE_INFO* info);
};
