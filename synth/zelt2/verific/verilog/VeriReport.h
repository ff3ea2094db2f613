// Diagnostics of the Verilog reader: reported through the kit's message
// handler by kit id (the format comes from the kit's message table), with a
// count of the errors that stay errors after the handler's type overrides.
#pragma once

#include "verific/util/LineFile.h"

namespace Verific {

class VeriReporter {
 public:
  void Error(const char* id, linefile_type lf, ...);
  void Warning(const char* id, linefile_type lf, ...);
  unsigned Errors() const { return m_errors; }

 private:
  unsigned m_errors = 0;
};

}  // namespace Verific
