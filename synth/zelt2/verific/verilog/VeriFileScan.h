// A quick look at one Verilog file for the file sorter: the file is read
// through the preprocessor (macros, include directories and translate_off
// regions as given) and parsed, and the scan tells which design units the
// file defines and which unit names it refers to. Nothing is added to the
// reader's libraries and, unless asked, no diagnostic is reported.
#pragma once

#include <string>
#include <vector>

#include "verific/util/LineFile.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriMacroTable.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

struct VeriScanOptions {
  unsigned dialect = 1;  // veri_file dialect code
  verific_stream_factory stream_factory = nullptr;
  std::vector<std::string> include_dirs;
  bool ignore_translate_off = false;
  // Macros seen by the scan; the file's `define and `undef change them, so
  // files scanned in a row with one table share their macros as files of
  // one compilation unit do. Null: a table of the scan's own.
  VeriMacroTable* macros = nullptr;
  bool report_diagnostics = false;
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
  std::vector<std::string> included_files;  // paths read through `include
};

// Scans one file; answers false when it cannot be read or has errors (the
// units found up to then are still given).
bool VeriScanFile(const char* path, const VeriScanOptions& options, VeriScanResult& result);

}  // namespace Verific
