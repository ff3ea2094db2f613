// The host's C-style access to input files, for callers that read data files
// with file handles. Reading only: a mode that writes is refused.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens a regular file for reading. mode is "r" with optional 'b' or 't';
// any other mode ("w", "a", "r+", ...) is refused. Null on failure.
FILE* cpt_ruvel_f1(const char* path, const char* mode);
// Reads up to count items of size bytes; answers the number of whole items
// read. A null handle or buffer reads nothing.
size_t cpt_ruvel_fread(void* buffer, size_t size, size_t count, FILE* file);
// Closes the handle; 0 on success, EOF on failure or for a null handle.
int cpt_ruvel_f7(FILE* file);
