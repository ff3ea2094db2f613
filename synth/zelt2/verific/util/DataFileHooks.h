// The C-style file access the kit's data-file code uses (VHDL file objects,
// $readmem data, saved libraries and mapping files). Like the rest of the
// kit's file access, these are supplied by the program the kit is linked into.
#pragma once

#include <cstdio>

// Opens a data file for reading; null when it cannot be opened (the supplier
// reports why). Modes that write are refused.
FILE* zelt2_kit_fopen(const char* path, const char* mode);
// Reads up to n bytes into buffer; answers the number read (0 for a null file).
int zelt2_kit_fread(void* buffer, int n, FILE* file);
// Closes a file opened by zelt2_kit_fopen; a null file is ignored.
void zelt2_kit_fclose(FILE* file);
// Notes a file the design reads that an engine opens itself (a VHDL file
// object the engine elaborates): the program writes no output over it.
void zelt2_kit_note_data_file(const char* path);
