// Which GHDL the kit is about to run: a release whose synthesis is known to
// compute other values than the source must not be used silently.
#pragma once

#include <string>

namespace Verific {

// Asks the program its version (once per program and process, within a few
// seconds of its own) and warns (VHDL-9220) whenever the answer is not a
// release of the first good one or later: an older release, no release, a
// failure, a signal, or no end in time (of the program or of a process it
// left holding its output). The program is then used all the same. The
// kit's own build is known good and never asked.
void CheckGhdlVersion(const std::string& program);

}  // namespace Verific
