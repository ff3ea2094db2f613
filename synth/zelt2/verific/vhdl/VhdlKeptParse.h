// A VHDL file's parse made by the file sorter's scan and kept, so that the
// file's analysis takes it over instead of reading and parsing the file
// again. Kept only when the parse reported nothing and the file holds no
// message directives (both depend on the handler's state at analysis time);
// a file holding a configuration may instead be parsed again at its turn
// rather than held while every other file is read. The analysis takes it
// only when it would parse with the same settings.
#pragma once

#include <memory>
#include <vector>

#include "verific/util/VerificStream.h"
#include "verific/vhdl/VhdlParser.h"

namespace Verific {

// What a parse of a file depends on besides its text.
struct VhdlParseSettings {
  VhdlLevel level = VHDL_93;
  verific_stream_factory factory = nullptr;
  bool ignore_translate_off = false;
  bool operator==(const VhdlParseSettings&) const = default;
};

struct VhdlKeptParse {
  VhdlParseSettings settings;
  size_t text_bytes = 0;  // of the file parsed
  // The units' nodes, alive while the bodies are emptied.
  std::shared_ptr<VhdlArena> arena;
  // In file order, each with its source text set.
  std::vector<std::unique_ptr<VhdlDesignUnit>> units;
  // Declared after the units: it goes first, as it empties their bodies.
  std::unique_ptr<VhdlSequentialBodies> bodies;
};

// Kept parses by path as given; keeping one replaces that path's, taking one
// removes it. All are dropped when the sorter forgets its files and when the
// reader is reset. Keeping a parse gives the unused end of its arena to the
// next arena: a parse kept waits, one dropped at once should free its
// memory whole.
void KeepVhdlParse(const char* path, std::unique_ptr<VhdlKeptParse> parse);
std::unique_ptr<VhdlKeptParse> TakeVhdlKeptParse(const char* path);
void DropVhdlKeptParses();

}  // namespace Verific
