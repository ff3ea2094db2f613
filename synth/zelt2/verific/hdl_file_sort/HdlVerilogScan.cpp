// The sorter's view of a Verilog file, through the Verilog reader's scan with
// the sorter's macros, include directories and translate_off switch.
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

}  // namespace

void ScanVerilogFile(const char* path, unsigned verilog_dialect, const HdlScanSettings& settings,
                     HdlFileUnits& units) {
  VeriMacroTable macros;
  for (const HdlMacro& macro : settings.macros)
    macros.DefineUser(macro.name.c_str(), macro.has_value ? macro.value.c_str() : nullptr,
                      macro.has_parameters ? macro.parameters.c_str() : nullptr);
  VeriScanOptions options;
  options.dialect = verilog_dialect;
  options.stream_factory = settings.verilog_factory;
  options.include_dirs = settings.include_dirs.Names();
  options.ignore_translate_off = settings.ignore_translate_off;
  options.macros = &macros;
  options.keep_parse = true;  // the file's analysis takes the parse over
  VeriScanResult result;
  VeriScanFile(path, options, result);
  units.read = result.read;
  for (const VeriScanUnit& unit : result.units) units.defined.push_back({unit.name, kKindOf[unit.kind]});
  for (const VeriUnitReference& reference : result.references)
    units.used.push_back({std::string(), reference.name, false, reference.linefile});
}

}  // namespace Verific
