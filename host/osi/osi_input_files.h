// The files a run reads: every regular file opened for reading through the
// host's file layers (the source streams, the data-file handles, whole-file
// reads of lists and configuration) and the files a design names as data
// that the run hands on without reading (a RAM's initialisation file). The
// one output helper keeps off them: an output never replaces a file the run
// reads, however it was named or found.
#pragma once

#include <string>

// Records the file open on descriptor, opened by path, when it is a regular
// file.
void osi_note_input_file(int descriptor, const std::string& path);
// Records the file at path, when it is a regular file.
void osi_note_input_path(const std::string& path);
// Records the file at path, when it is a regular file, as one the run made
// and hands on (a RAM's initialisation file a netlist names): the writer
// that made it may write it again (OSI_OUTPUT_FILE::REPLACE_MADE), no other
// output.
void osi_note_made_path(const std::string& path);
// The path under which the run read the file path leads to (the same file as
// the system knows it, links followed), made files too, else empty.
std::string osi_input_file_at(const std::string& path);
// Why an output must not be written at path: "the run reads that file (as
// PATH), so it is left as it was", "a netlist of the run names that file
// (as PATH), ...", or empty when the run reads or made no such file (or
// made it, for its own writer).
std::string osi_input_file_refusal(const std::string& path, bool made_too = true);
