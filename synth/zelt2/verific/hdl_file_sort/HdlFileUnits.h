// What the file sorter learns from one file: the design units it defines
// and the units it uses. Names are kept in lower case: the sorter matches
// units of both languages without regard to case.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/LineFile.h"
#include "verific/util/NameList.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriMacroTable.h"
#include "verific/vhdl/VhdlKeptParse.h"

namespace Verific {

enum class HdlUnitKind : unsigned char {
  VHDL_ENTITY, VHDL_PACKAGE, VHDL_CONFIGURATION, VHDL_CONTEXT,
  VERILOG_MODULE, VERILOG_PACKAGE, VERILOG_INTERFACE, VERILOG_CONFIG,
};

struct HdlDefinedUnit {
  std::string name;
  HdlUnitKind kind;
};

struct HdlUnitUse {
  std::string library;  // empty: whichever library defines the unit
  std::string name;
  // Analysis needs the unit first (a package, the entity of an architecture
  // or of an entity instance); otherwise the order only helps (a component).
  bool needed_first;
  linefile_type linefile;
};

// A use by a secondary unit whose primary unit is in another file, through
// a name that is a library only when that primary unit's context clause
// declares it (use.library). The sorter decides once it knows the primary.
struct HdlUseThroughPrimary {
  std::string primary;
  HdlUnitUse use;
};

// The libraries a primary unit's context clause declares, besides work, std
// and the file's own, which every unit sees.
struct HdlPrimaryLibraries {
  std::string primary;
  std::vector<std::string> libraries;
};

struct HdlFileUnits {
  bool read = false;
  std::vector<HdlDefinedUnit> defined;
  std::vector<HdlUnitUse> used;
  std::vector<HdlUseThroughPrimary> used_through_primary;
  std::vector<HdlPrimaryLibraries> primary_libraries;
};

// A macro of the sorter, as the program defined it.
struct HdlMacro {
  std::string name;
  bool has_value;
  std::string value;
  bool has_parameters;
  std::string parameters;
};

// How the sorter reads files: through the program's stream factories, and
// for Verilog with the sorter's macros, include directories and translate_off
// switch, so a scan sees what the analysis will see.
struct HdlScanSettings {
  verific_stream_factory verilog_factory = nullptr;
  verific_stream_factory vhdl_factory = nullptr;
  bool ignore_translate_off = false;
  NameList include_dirs;
  std::vector<HdlMacro> macros;
};

// Both scans report nothing: the analysis reports what is wrong in a file.
// library is the file's own, which "work" stands for. absolute is the
// Verilog file's path as PathUtil::AbsoluteNormalPath gives it. A Verilog scan starts
// from the macros earlier files left (start) and, given a history, records
// there what the file defined and undefined as start's step.
// The VHDL scan answers its parse, for the sorter to keep for the file's
// analysis; null when the file could not be read or the analysis could not
// take the parse over.
std::unique_ptr<VhdlKeptParse> ScanVhdlFile(const char* path, const char* library, unsigned vhdl_dialect,
                                            const HdlScanSettings& settings, HdlFileUnits& units);
void ScanVerilogFile(const char* path, std::string_view absolute, unsigned verilog_dialect,
                     const HdlScanSettings& settings, const VeriMacroStart& start, VeriMacroHistory* record,
                     HdlFileUnits& units);

// The lower-case names of the units the VHDL file may define, read from its
// words alone (no parse): every unit it defines is among them.
void ListVhdlUnitNames(const char* path, const HdlScanSettings& settings, std::vector<std::string>& names);

std::string HdlLowerCase(std::string text);

}  // namespace Verific
