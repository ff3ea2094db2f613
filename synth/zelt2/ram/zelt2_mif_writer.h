// Memory-initialisation files (MIF) of RAMs with initial contents: the text
// (a signature block naming the design unit, the geometry, then one line per
// word from the high address down), the file in the host's flat MIF
// directory, and the same text in memory for the UDM conversion.
//
// Every file carries its unit's signature, so a later run can tell its own
// file (rewritten in place) from a file of another unit that happens to have
// the same name (never touched: another name is chosen).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "verific/containers/Array.h"

// The words of a RAM in address order (entry 0 at the low address), each a
// kit string of exactly width bit characters, most significant bit first.
using ZELT2_MIF_ENTRIES = Verific::Array<char*>;

// The DEPTH a MIF needs for the address range: the smallest power of two
// above the high address that also keeps negative addresses (written as
// address + depth) clear of the others.
unsigned mif_depth_for_range(int high_address, int low_address);

// The signature hash that names a unit's files.
uint32_t mif_signature_hash(const char* unique_name);

// The file text. Entries that do not fill exactly the range from low to high,
// or a depth that would make two addresses meet, are internal errors.
void write_mif_text(std::ostream& out, const ZELT2_MIF_ENTRIES& entries, const char* signature, unsigned width,
                    unsigned depth, int high_address, int low_address);

// Writes the file for the unit into the flat MIF directory and answers its
// path relative to the project directory (a kit string the caller owns), or
// null when no file could be written (the caller reports it). A file of that
// name with the unit's own signature is rewritten; one with another signature
// is left alone and the next free alternative name is taken. Characters of
// the entity name that are not safe in a file name become '_'.
char* write_mif_file(const ZELT2_MIF_ENTRIES& entries, unsigned width, unsigned depth, int high_address,
                     int low_address, const char* entity_name, const char* unique_name, unsigned ram_number);

// The same text with the entity name as signature; true.
bool write_mif_to_string(std::string* text, const ZELT2_MIF_ENTRIES& entries, unsigned width, unsigned depth,
                         int high_address, int low_address, const std::string& entity_name);
