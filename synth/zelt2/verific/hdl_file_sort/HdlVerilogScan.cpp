// The sorter's view of a Verilog file, through the Verilog reader's scan with
// the sorter's macros, include directories and translate_off switch.
#include <algorithm>

#include "verific/hdl_file_sort/HdlFileUnits.h"
#include "verific/verilog/VeriFileScan.h"

namespace Verific {

namespace {

// Verilog unit kinds as the sorter orders them: packages and interfaces
// must come before their users, the other units need not.
constexpr HdlUnitKind kKindOf[] = {
    HdlUnitKind::VERILOG_MODULE,     // module
    HdlUnitKind::VERILOG_MODULE,     // macromodule
    HdlUnitKind::VERILOG_MODULE,     // primitive
    HdlUnitKind::VERILOG_INTERFACE,  // interface
    HdlUnitKind::VERILOG_MODULE,     // program
    HdlUnitKind::VERILOG_PACKAGE,    // package
    HdlUnitKind::VERILOG_MODULE,     // checker
    HdlUnitKind::VERILOG_CONFIG,     // config
};
static_assert(std::size(kKindOf) == VERI_UNIT_CONFIG + 1, "one sorter kind per Verilog unit kind");

bool same_macros(const std::vector<HdlMacro>& a, const std::vector<HdlMacro>& b) {
  auto same = [](const HdlMacro& x, const HdlMacro& y) {
    return x.name == y.name && x.has_value == y.has_value && x.value == y.value &&
           x.has_parameters == y.has_parameters && x.parameters == y.parameters;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// The sorter's macros as a table, made once for all the files that share
// them: each file's scan starts a compilation unit in it.
VeriMacroTable& user_macros(const std::vector<HdlMacro>& macros) {
  static std::vector<HdlMacro> defined;
  static VeriMacroTable table;
  table.CloseUnit();
  if (same_macros(defined, macros)) return table;
  table.Clear();
  for (const HdlMacro& macro : macros)
    table.DefineUser(macro.name.c_str(), macro.has_value ? macro.value.c_str() : nullptr,
                     macro.has_parameters ? macro.parameters.c_str() : nullptr);
  defined = macros;
  return table;
}

}  // namespace

void ScanVerilogFile(const char* path, std::string_view absolute, unsigned verilog_dialect,
                     const HdlScanSettings& settings, const VeriMacroStart& start, VeriMacroHistory* record,
                     HdlFileUnits& units) {
  VeriMacroTable& macros = user_macros(settings.macros);
  macros.StartUnit(start);
  // Kept for the files that follow: the include directories are copied only
  // when they change.
  thread_local VeriScanOptions options;
  if (options.include_dirs != settings.include_dirs.Names()) options.include_dirs = settings.include_dirs.Names();
  options.dialect = verilog_dialect;
  options.absolute_path = absolute;
  options.stream_factory = settings.verilog_factory;
  options.ignore_translate_off = settings.ignore_translate_off;
  options.macros = &macros;
  options.keep_parse = true;  // the file's analysis takes the parse over
  options.unit_references = false;
  thread_local VeriScanResult result;
  VeriScanFile(path, options, result);
  if (record) macros.RecordUnit(*record, start.step);
  macros.CloseUnit();  // the history and the file's own macros are not held until the next scan
  units.read = result.read;
  units.defined.reserve(units.defined.size() + result.units.size());
  for (VeriScanUnit& unit : result.units) units.defined.push_back({std::move(unit.name), kKindOf[unit.kind]});
  units.used.reserve(units.used.size() + result.references.size());
  for (VeriUnitReference& reference : result.references)
    units.used.push_back({std::string(), std::move(reference.name), false, reference.linefile});
}

}  // namespace Verific
