/*
 * Finds the Verilog module that a VHDL name stands for in a Verilog library picked by name
 * ignoring case, and turns the result into message text. FindVerilogModule folds case on both
 * sides and collects every module that matches, so a name that fits two modules is reported as
 * ambiguous rather than resolved to one. Extended identifiers are never resolved, only listed as
 * candidates.
 */
#include "verific/vhdl/VhdlVerilogModules.h"

#include <cctype>

#include "verific/verilog/VeriLibrary.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlTokens.h"

namespace Verific {

namespace {

std::string lower(std::string text) {
  // Each char goes through unsigned char so that a byte above 127 is not passed to tolower as a
  // negative value.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const VeriLibrary* verilog_library(const char* name) {
  // Takes the first library, in AllLibraries order, whose name equals this one ignoring case.
  if (!name) return nullptr;
  const std::string wanted = lower(name);
  for (const auto& entry : veri_file::AllLibraries())
    if (entry.value && lower(entry.value->Name()) == wanted) return entry.value;
  return nullptr;
}

bool is_module(const VeriModule* module) {
  return module && !module->IsPackage() && !module->IsInterface() && !module->IsConfiguration();
}

// A VHDL basic identifier that is no reserved word of any VHDL version.
bool is_vhdl_name(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) || name.back() == '_') return false;
  for (size_t k = 0; k < name.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(name[k]);
    // A trailing underscore was rejected above, so name[k + 1] here is always a real character;
    // "a__b" fails at k = 1, while "a_b" passes.
    if (!std::isalnum(c) && (c != '_' || name[k + 1] == '_')) return false;
  }
  const std::string folded = lower(name);
  // Even a well-formed name fails when it lexes as a VHDL-2008 reserved word, such as "Signal".
  return VhdlKeyword(folded.c_str(), folded.size(), VHDL_2008) == VT_IDENTIFIER;
}

}  // namespace

std::string UnnameableMember(const VeriModule& module) {
  // The first bad port is reported before any parameter; an empty answer means every name can be
  // written.
  if (const Array<VeriIdDef*>* ports = const_cast<VeriModule&>(module).PortList())
    for (const VeriIdDef* port : *ports)
      if (!is_vhdl_name(port->Name())) return std::string("its port '") + port->Name() + "' has no VHDL name";
  for (const VeriIdDef* parameter : module.GetParameters())
    if (!is_vhdl_name(parameter->Name()))
      return std::string("its parameter '") + parameter->Name() + "' has no VHDL name";
  return {};
}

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
    // With no candidates the status stays NONE and module stays null.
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
  // Candidates "a" and "b" give "'a', 'b'".
  for (const std::string& candidate : match.candidates) names += (names.empty() ? "'" : ", '") + candidate + "'";
  if (match.status == VHDL_VERILOG_MATCH::AMBIGUOUS)
    return "the Verilog modules " + names + " differ only in case, which VHDL names cannot tell apart";
  if (match.status == VHDL_VERILOG_MATCH::UNNAMEABLE)
    return "an extended identifier cannot name a Verilog module (" + names + ")";
  // NONE, and FOUND as well, give this text.
  return "no module of that name";
}

}  // namespace Verific
