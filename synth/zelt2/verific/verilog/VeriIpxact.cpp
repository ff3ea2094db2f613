// IP-XACT documents of analysed Verilog modules.
#include <cstring>
#include <string>

#include "verific/util/IpxactWriter.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriLibrary.h"
#include "verific/verilog/VeriTokens.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

// A bound's value when it folds to a constant, else its text as written.
std::string bound_text(const VeriExpression* bound) {
  // A missing bound gives an empty text, so a range with one bound absent still yields a pair.
  if (!bound) return {};
  if (bound->AsConstantValue()) return std::to_string(bound->ToInteger());
  std::string text;
  bound->Print(text);
  return text;
}

// One left/right pair per range in the chain, in the order Next gives them; a null range yields no
// dimensions.
std::vector<IpxactBounds> dimensions(const VeriRange* range) {
  std::vector<IpxactBounds> bounds;
  for (; range; range = range->Next()) bounds.push_back({bound_text(range->LeftBound()), bound_text(range->RightBound())});
  return bounds;
}

const char* direction(const VeriIdDef& port) {
  if (port.IsInputPort()) return "in";
  if (port.IsOutputPort()) return "out";
  // Ref ports are written as inout; a port that is neither input, output, inout nor ref becomes
  // phantom.
  if (port.IsInoutPort() || port.IsRefPort()) return "inout";
  return "phantom";
}

// Builds one component with a single rtl view; language and file type both follow whether the
// module's dialect is SystemVerilog.
IpxactComponent component_of(VeriModule& module) {
  IpxactComponent component;
  component.name = module.ModuleName();
  const bool sv = IsSystemVerilog(module.Dialect());
  component.language = sv ? "systemverilog" : "verilog";
  component.file_type = sv ? "systemVerilogSource" : "verilogSource";
  component.views.push_back({"rtl", {}});
  for (VeriIdDef* parameter : module.GetParameters()) {
    // Type parameters are left out; a value parameter without an initial value is written with an
    // empty value.
    if (parameter->IsTypeParam()) continue;
    std::string value;
    if (const VeriExpression* initial = parameter->InitialValue()) initial->Print(value);
    component.parameters.push_back({parameter->Name(), value});
  }
  if (Array<VeriIdDef*>* ports = module.PortList())
    for (VeriIdDef* id : *ports) {
      const VeriDataType* type = id->DeclaredDataType();
      // Only a named data type supplies a type name; a port with no declared data type gets no
      // packed dimensions and an empty type name.
      const bool named = type && type->Type() == VERI_TYPE_NAMED;
      component.ports.push_back({id->Name(), direction(*id), dimensions(type ? type->PackedRange() : nullptr),
                                 dimensions(id->UnpackedRange()), named ? type->TypeName() : std::string()});
    }
  return component;
}

// Modules and macromodules describe hardware with ports; packages,
// interfaces and the rest do not make components.
bool is_component(const VeriModule& module) {
  return module.UnitKind() == VERI_UNIT_MODULE || module.UnitKind() == VERI_UNIT_MACROMODULE;
}

}  // namespace

unsigned veri_file::WriteIpxactFile(const char* path, const char* unit, const char* library, const char* vendor,
                                    const char* version, const char* extension_namespace, const char* source_file) {
  const VeriLibrary* lib = LookupLibrary(library);
  // An unknown library is reported with its name, or an empty text when none was given, and
  // nothing is written.
  if (!lib) {
    MessageHandler::Error("VERI-1518", 0, library ? library : "");
    return 0;
  }
  IpxactDocument document{vendor ? vendor : "", library, version ? version : "",
                          extension_namespace ? extension_namespace : "", source_file ? source_file : "", {}};
  // The source-file table holds one index per absolute path (a file never
  // registered has none, and no module).
  if (const uint64_t file = SourceFileTable::Find(document.source_file.c_str()))
    for (VeriModule* module : lib->ModulesWrittenIn(file)) {
      if (!is_component(*module)) continue;
      // A null unit takes every component module of the file; otherwise only the module with that
      // exact name is taken.
      if (unit && std::strcmp(unit, module->ModuleName()) != 0) continue;
      // The document's place is the position of the first component added.
      if (document.components.empty()) document.place = module->Linefile();
      document.components.push_back(component_of(*module));
    }
  return unsigned(WriteIpxactDocument(path, document));
}

}  // namespace Verific
