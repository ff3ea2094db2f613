// The file sorter's parse of a VHDL file, kept so that the file's analysis
// takes it over instead of reading and parsing the file again: the design
// units and, recorded, the diagnostics the analysis would report. Kept only
// when the scan read the file as the analysis does (same opener, dialect and
// translate_off switch) and met no message directive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "verific/util/KitReporter.h"
#include "verific/util/VerificStream.h"
#include "verific/vhdl/VhdlDesignUnit.h"

namespace Verific {

struct VhdlKeptParse {
  // One call of the parser for the next unit: the unit (null after a syntax
  // error), whether errors were reported inside it, and the diagnostics
  // recorded up to the call's return.
  struct STEP {
    std::unique_ptr<VhdlDesignUnit> unit;
    bool had_errors;
    size_t mark;
  };
  std::string settings;
  std::vector<STEP> steps;
  KitDiagnosticLog diagnostics;
};

// What a parse of one file depends on besides its text.
std::string VhdlParseSettings(unsigned dialect, verific_stream_factory factory, bool ignore_translate_off);

// Reads and parses the file for the sorter, hands each unit to visit, and
// keeps the parse for the analysis. False when the file cannot be read.
bool VhdlScanAndKeep(const char* path, unsigned dialect, verific_stream_factory factory, bool ignore_translate_off,
                     const std::function<void(const VhdlDesignUnit&)>& visit);

// The kept parse of the path as given, when its settings are these; taking
// it removes it.
std::unique_ptr<VhdlKeptParse> TakeVhdlKeptParse(const char* path, const std::string& settings);
void DropVhdlKeptParses();

}  // namespace Verific
