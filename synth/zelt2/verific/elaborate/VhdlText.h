// The VHDL engine's input, made from the texts the kit kept of its units:
// each unit at its own lines of a file named after the kit's file (so the
// engine's positions are the kit's), comments and translate_off regions
// blanked out, and constructs the engine cannot take refused with a kit
// error.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "verific/elaborate/VhdlSide.h"

namespace Verific {

class VhdlDesignUnit;
class VhdlEntityDecl;

// The engine file name of a kit file index and library ordinal:
// "k12-TOKEN.vhd", "k12_2-TOKEN.vhd" for the same file's units in a second
// library. The engine prints what a design reports as it is, lines and all:
// TOKEN, the same for every run of the process and foreseen by no design,
// tells the engine's messages about its copies from the design's text.
std::string VhdlEngineFileName(uint64_t file_index, unsigned ordinal);
// The kit's file index of an engine file name; 0 for any other name.
uint64_t VhdlEngineFileIndex(const std::string& name);

// One file per kit source file and library, in the order of the kit's
// source files (a unit after the units it uses, whatever their libraries),
// after an empty package for each library a library clause names before
// the engine holds any unit of it; false when a unit has no kept text or holds what the engine
// cannot take (reported).
// Entities the engine's text names otherwise: (library, entity) in lower
// case -> the engine's name. Every name of such an entity the text writes
// (its declaration, its architectures' and configurations' headers, names
// selected from its library) is written so.
using VHDL_ENGINE_UNIT_NAMES = std::map<std::pair<std::string, std::string>, std::string>;

bool EngineSourceFiles(const std::vector<const VhdlDesignUnit*>& units, const VHDL_ENGINE_UNIT_NAMES& renamed,
                       std::vector<VHDL_SOURCE_FILE>& files);

// Whether the engine reads the units as VHDL-2008: one of them is, or maps a
// port to an expression of signals (which the engine takes only there).
bool EngineNeedsVhdl2008(const std::vector<const VhdlDesignUnit*>& units);

struct UNIT_TEXT_CLAUSES {
  std::string context;   // the context clause
  std::string generics;  // "generic (...);" as written, or empty
  std::string ports;     // "port (...);" as written, or empty
};
// The clauses of an entity's header; false without kept text. The generics
// named in defaults (lower case) get the given default values.
bool EntityHeaderClauses(const VhdlEntityDecl& entity, UNIT_TEXT_CLAUSES& clauses,
                         const std::map<std::string, std::string>& defaults = {});

}  // namespace Verific
