// A quick look at one Verilog file for the file sorter: the file is read
// through the preprocessor (macros, include directories and translate_off
// regions as given) and parsed, and the scan tells which design units the
// file defines and which unit names it refers to. Nothing is added to the
// reader's libraries and, unless asked, no diagnostic is reported.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/KitReporter.h"
#include "verific/util/LineFile.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriMacroTable.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

struct VeriScanOptions {
  unsigned dialect = 1;  // veri_file dialect code
  // The path made absolute and normalised (PathUtil::AbsoluteNormalPath),
  // when the caller has it already; empty: made from the path.
  std::string_view absolute_path;
  verific_stream_factory stream_factory = nullptr;
  std::vector<std::string> include_dirs;
  bool ignore_translate_off = false;
  // Macros seen by the scan; the file's `define and `undef change them, so
  // files scanned in a row with one table share their macros as files of
  // one compilation unit do. Null: a table of the scan's own.
  VeriMacroTable* macros = nullptr;
  bool report_diagnostics = false;
  // Keep the parse for the analysis of the same file (see VeriKeptParse).
  bool keep_parse = false;
  // List each unit's references (VeriScanUnit::references); the file's
  // are listed always.
  bool unit_references = true;
};

struct VeriScanUnit {
  veri_unit_kind kind;
  std::string name;
  linefile_type linefile;  // position of the unit's name
  // Names the unit refers to: instantiated units (modules, interfaces,
  // programs, primitives; not gate primitives), imported packages, package
  // prefixes (pkg::name), interfaces of interface ports, bind targets and
  // configuration cells. In first-use order, each once.
  std::vector<std::string> references;
};

struct VeriScanResult {
  bool read = false;  // the file could be opened
  unsigned errors = 0;
  std::vector<VeriScanUnit> units;  // in file order
  // Every unit's references to units the file does not define itself, each
  // once, with the position of its first use.
  std::vector<VeriUnitReference> references;
  // Paths read through `include; a kept parse takes them instead.
  std::vector<std::string> included_files;
};

// Scans one file; answers false when it cannot be read or has errors (the
// units found up to then are still given).
bool VeriScanFile(const char* path, const VeriScanOptions& options, VeriScanResult& result);

// What a parse of one file depends on besides its text: dialect, opener,
// include directories, translate_off switch, the reader's limits (include
// depth, macro expansions, errors) and the macros it starts with. Made for
// every file twice (by the scan and by the analysis), so it is made of parts
// that compare quickly, the bulky ones shared between files.
class VeriParseSettings {
 public:
  VeriParseSettings() = default;
  VeriParseSettings(unsigned dialect, verific_stream_factory factory, const std::vector<std::string>& include_dirs,
                    bool ignore_translate_off, const VeriMacroTable& macros);
  bool operator==(const VeriParseSettings& other) const;

 private:
  unsigned m_dialect = 0;
  verific_stream_factory m_factory = nullptr;
  bool m_ignore_translate_off = false;
  std::array<unsigned long, 3> m_limits = {};
  std::shared_ptr<const std::vector<std::string>> m_include_dirs;
  VeriMacroKey m_macros;
};

// A scan's parse, kept so that the file's analysis as a compilation unit of
// its own takes it over instead of reading the file again: the units, the
// diagnostics the analysis would report (each unit complete after the first
// unit_marks[i] of them), and the included files. Kept only when the scan
// read it as that analysis would: the same settings (VeriParseSettings) and
// no message directives.
struct VeriKeptParse {
  VeriParseSettings settings;
  uint64_t file = 0;  // the source-file number the parse read the file as
  std::vector<std::unique_ptr<VeriModule>> units;
  std::vector<size_t> unit_marks;
  KitDiagnosticLog diagnostics;
  std::vector<std::string> included_files;
};

// Kept parses by path as given; taking one removes it. All are dropped when
// the sorter forgets its files and when the reader is reset.
std::unique_ptr<VeriKeptParse> TakeKeptParse(const char* path);
void DropKeptParses();

}  // namespace Verific
