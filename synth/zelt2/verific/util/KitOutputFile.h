// The files the kit writes (netlist dumps, stub files, IP-XACT documents) are
// opened and closed by the program the kit is linked into, which owns file
// access.
#pragma once

#include <iosfwd>

namespace Verific {

// A stream for writing the file; null when it cannot be opened. Finish it
// with CloseKitOutputFile.
std::ostream* OpenKitOutputFile(const char* path);
// Flushes and closes the stream and deletes it; true when everything written
// reached the file. A program may write to a temporary file and put it in
// place only here, so that a failed writing leaves an earlier file whole.
bool CloseKitOutputFile(std::ostream* stream);

}  // namespace Verific
