// Fuzz entry point of the Verilog reader: any bytes, read as a source file
// (which may include itself or a second file), as a file scan for the
// sorter and as expression text, with tight limits and with the readers'
// defaults, must give diagnostics and a result, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/support/kit_test_support.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/verilog/VeriFileScan.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

// Limits small enough for inputs of a few kilobytes to reach them, so their
// ends are exercised; or none set, so the readers' defaults hold.
void SetLimits(bool tight) {
  RuntimeVariables::ResetAll();
  if (!tight) return;
  RuntimeVariables::Assign("veri_include_depth_limit", 8);
  RuntimeVariables::Assign("veri_macro_expansion_limit", 2000);
  RuntimeVariables::Assign("veri_error_limit", 3);
}

void ReadAsVerilog(const std::string& text) {
  veri_file::ResetFrontEnd();
  SourceFileTable::Clear();
  veri_file::SetStreamFactory(kit_test::OpenMemoryFile);
  veri_file::DefineUserMacro("FUZZ", "1", nullptr);
  for (unsigned dialect : {unsigned(veri_file::VERILOG_2K), unsigned(veri_file::SYSTEM_VERILOG)})
    veri_file::AnalyzeSourceFile("seed.v", dialect, "work", veri_file::MFCU);
  veri_file::CloseCompilationUnit();
  VeriScanOptions options;
  options.dialect = veri_file::SYSTEM_VERILOG;
  options.stream_factory = kit_test::OpenMemoryFile;
  VeriScanResult result;
  VeriScanFile("seed.v", options, result);
  delete veri_file::AnalyzeExpressionText(text.c_str(), veri_file::SYSTEM_VERILOG, 0);
  // Walk what was kept, as the library would.
  for (auto& library : veri_file::AllLibraries()) {
    for (auto& unit : library.value->ModuleTable()) {
      if (Array<VeriIdDef*>* ports = unit.value->PortList()) {
        for (VeriIdDef* port : *ports) {
          if (VeriDataType* type = port->DeclaredDataType()) {
            for (VeriRange* r = type->PackedRange(); r; r = r->Next()) {
              if (r->LeftBound()) r->LeftBound()->IntegerValue();
              if (r->RightBound()) r->RightBound()->ToInteger();
            }
          }
        }
      }
      for (VeriIdDef* parameter : unit.value->AllParameters()) {
        if (VeriExpression* value = parameter->InitialValue()) {
          if (const VeriConst* c = value->AsConstantValue()) Strings::Release(c->ValueText());
        }
      }
    }
  }
  veri_file::ResetFrontEnd();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    MessageHandler::EnableConsoleOutput(0);
    return true;
  }();
  (void)once;
  const std::string text(reinterpret_cast<const char*>(data), size);
  kit_test::SetMemoryFile("seed.v", text);
  kit_test::SetMemoryFile("other.vh", text.substr(text.size() / 2));
  for (const bool tight : {true, false}) {
    SetLimits(tight);
    ReadAsVerilog(text);
  }
  RuntimeVariables::ResetAll();
  return 0;
}
