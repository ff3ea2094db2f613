// Which GHDL the kit is about to run: a release whose synthesis is known to
// compute other values than the source must not be used silently.
#pragma once

#include <string>

namespace Verific {

// Asks the program its version (once per program and process) and warns
// (VHDL-9220) when it is older than the first good release or says no
// version at all. The kit's own build is known good and never asked.
void CheckGhdlVersion(const std::string& program);

}  // namespace Verific
