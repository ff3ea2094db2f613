// What the host tells the extractor about design units it knows from
// elsewhere: the quick elaboration asks it about every black box.
#pragma once

#include "zelt2_platform.h"

namespace new_verific {

class ZELT2_EXPORT ZELT2_ENTITY_EXISTENCE_CHECKER {
 public:
  virtual ~ZELT2_ENTITY_EXISTENCE_CHECKER() = default;
  // Whether the host knows a design unit of that name; is_verilog tells
  // whether the netlist that instantiates it is Verilog.
  virtual bool entity_exists(const char* name, bool is_verilog) = 0;
};

}  // namespace new_verific
