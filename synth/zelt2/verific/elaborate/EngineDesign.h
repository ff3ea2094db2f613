// What one elaboration hands the engine and what the importer needs to map
// the engine's netlist back: the kit units with the engine's names for them,
// their facts, and the tops with their parameter overrides.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/elaborate/CrossReferences.h"
#include "verific/elaborate/ForeignModule.h"
#include "verific/elaborate/InstanceCopies.h"
#include "verific/elaborate/ReadmemData.h"
#include "verific/elaborate/UnitLowering.h"
#include "verific/elaborate/UnitTokens.h"

namespace Verific {

class Netlist;
class VeriModule;

struct ENGINE_UNIT {
  VeriModule* module = nullptr;
  std::string engine_name;
  std::string library;
  UNIT_FACTS facts;
};

struct ENGINE_TOP {
  ENGINE_UNIT* unit = nullptr;
  std::string instance;  // its instance in the kit's wrapper
  // Parameter name -> value as written (a Verilog literal).
  std::vector<std::pair<std::string, std::string>> overrides;
};

// A $readmem call with a literal data file: the engine's messages about the
// file's words are placed at the call.
struct DATA_FILE_CALL {
  linefile_type linefile;
  std::string path;  // the user's file (absolute)
  bool hex;
  std::vector<READMEM_WORD> words;
};

struct ENGINE_DESIGN {
  std::vector<std::unique_ptr<ENGINE_UNIT>> units;  // in the order the engine reads them
  std::unordered_map<std::string, ENGINE_UNIT*> by_engine_name;
  std::vector<ENGINE_TOP> tops;
  std::string wrapper;  // the engine name of the kit's wrapper around the tops
  // Units found only among the VHDL libraries, by name: instances of them
  // stay black boxes (with the entity's port directions).
  std::unordered_map<std::string, std::string> vhdl_units;  // name -> library
  // Data files the engine reads, by the kit's name for its copy: the user's
  // file (absolute path).
  std::unordered_map<std::string, std::string> data_files;
  // The $readmem calls that read them, in the order lowered.
  std::vector<DATA_FILE_CALL> data_file_calls;
  // Interface ports and interface instances, by name: the engine reports
  // their members as implicit names before it resolves them.
  std::unordered_set<std::string> interface_names;
  // Variants of units with type parameters, by their engine names: the
  // types bound (as the instance wrote them, its values kovane_tp_N).
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> type_arguments;
  // Hierarchical references: what the kit hands the engine for them.
  CROSS_REFERENCE_TABLE cross_references;
  // Units copied for instances that references reach into.
  INSTANCE_COPIES instance_copies;
  // Engine modules the VHDL engine made, by engine name: what the kit knows
  // of them (a null entry: a placeholder the importer passes over).
  std::unordered_map<std::string, std::unique_ptr<FOREIGN_MODULE>> foreign;
  // Cells of the other language's units, by cell type and the cell's
  // parameters (the engine's JSON text): the netlist that language's
  // elaboration made for them (MixedBinding.h).
  std::unordered_map<std::string, std::unordered_map<std::string, Netlist*>> other_language;
  // The units' texts as tokens, read once.
  UNIT_TOKEN_CACHE unit_tokens;

  ENGINE_UNIT* Find(const std::string& engine_name) const {
    auto found = by_engine_name.find(engine_name);
    return found == by_engine_name.end() ? nullptr : found->second;
  }
};

}  // namespace Verific
