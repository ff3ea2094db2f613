// The files the kit writes (netlist dumps, stub files, IP-XACT documents) are
// opened and closed by the program the kit is linked into, which owns file
// access.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "verific/util/LineFile.h"

namespace Verific {

// A stream for writing the file; null, with why in reason, when it cannot
// be opened. Finish it with CloseKitOutputFile.
std::ostream* OpenKitOutputFile(const char* path, std::string& reason);
// Flushes and closes the stream and deletes it; true when everything written
// reached the file, else false with why in reason. A program may write to a
// temporary file and put it in place only here, so that a failed writing
// leaves an earlier file whole.
bool CloseKitOutputFile(std::ostream* stream, std::string& reason);

// Writes a file of the kit through those: write fills the stream and says
// whether all it had to write went in. A file that cannot be written is an
// error at place that names it and why (VDB-9200); false then, or when write
// said no.
bool WriteKitOutputFile(const char* path, linefile_type place, const std::function<bool(std::ostream&)>& write);

}  // namespace Verific
