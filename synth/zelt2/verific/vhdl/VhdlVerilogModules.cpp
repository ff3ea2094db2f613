#include "verific/vhdl/VhdlVerilogModules.h"

#include "verific/verilog/VeriLibrary.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const VeriLibrary* verilog_library(const char* name) {
  if (!name) return nullptr;
  const std::string wanted = lower(name);
  for (const auto& entry : veri_file::AllLibraries())
    if (entry.value && lower(entry.value->Name()) == wanted) return entry.value;
  return nullptr;
}

bool is_module(const VeriModule* module) {
  return module && !module->IsPackage() && !module->IsInterface() && !module->IsConfiguration();
}

}  // namespace

VHDL_VERILOG_MATCH FindVerilogModule(const char* library, const char* vhdl_name) {
  VHDL_VERILOG_MATCH match;
  const VeriLibrary* lib = verilog_library(library);
  if (!lib || !vhdl_name || !*vhdl_name) return match;
  const std::string name = vhdl_name;
  // An extended identifier keeps its case, but the VHDL engine cannot give
  // such a name to a Verilog module: say so rather than "not declared".
  if (name.size() > 2 && name.front() == '\\' && name.back() == '\\') {
    const std::string inner = name.substr(1, name.size() - 2);
    for (const auto& entry : lib->ModuleTable())
      if (is_module(entry.value) && (entry.value->Name() == inner || lower(entry.value->Name()) == lower(inner)))
        match.candidates.push_back(entry.value->Name());
    if (!match.candidates.empty()) match.status = VHDL_VERILOG_MATCH::UNNAMEABLE;
    return match;
  }
  const std::string wanted = lower(name);
  for (const auto& entry : lib->ModuleTable()) {
    if (!is_module(entry.value) || lower(entry.value->Name()) != wanted) continue;
    match.candidates.push_back(entry.value->Name());
    match.module = entry.value;
  }
  if (match.candidates.size() == 1) match.status = VHDL_VERILOG_MATCH::FOUND;
  else if (match.candidates.size() > 1) match.status = VHDL_VERILOG_MATCH::AMBIGUOUS;
  if (match.status != VHDL_VERILOG_MATCH::FOUND) match.module = nullptr;
  return match;
}

std::string VerilogMatchProblem(const VHDL_VERILOG_MATCH& match) {
  std::string names;
  for (const std::string& candidate : match.candidates) names += (names.empty() ? "'" : ", '") + candidate + "'";
  if (match.status == VHDL_VERILOG_MATCH::AMBIGUOUS)
    return "the Verilog modules " + names + " differ only in case, which VHDL names cannot tell apart";
  if (match.status == VHDL_VERILOG_MATCH::UNNAMEABLE)
    return "an extended identifier cannot name a Verilog module (" + names + ")";
  return "no module of that name";
}

}  // namespace Verific
