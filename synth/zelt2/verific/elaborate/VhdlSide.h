// The VHDL side of elaboration, which reads the kit's VHDL trees: it
// resolves the tops (entities, architectures, configurations), checks and
// prepares the generic overrides, gathers the user units the VHDL engine
// must read (never the standard libraries, which the engine brings), and,
// once the engine has run, tells for each module of its output which unit,
// architecture and generic values it stands for. Neutral: the engine side
// includes this without the VHDL reader's headers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/elaborate/ForeignModule.h"
#include "verific/elaborate/VhdlValue.h"
#include "verific/util/LineFile.h"

namespace Verific {

class VhdlPrimaryUnit;

struct VHDL_TOP {
  VhdlPrimaryUnit* unit = nullptr;  // an entity or a configuration
  std::string architecture;         // empty: the configuration's or the default one
  // Generic name (any case) -> VHDL literal.
  std::vector<std::pair<std::string, std::string>> overrides;
  // The values are the other language's engine's (an instance of the entity
  // in a Verilog module): bits, most significant first, or text.
  bool engine_values = false;
  // Where the values come from (an instance of the entity in a Verilog
  // module): bad values are reported there. 0: at the unit.
  linefile_type location = 0;
};

// One source text the engine reads into a library. name is the kit's file
// name ("k12.vhd"): positions in it are the positions of the kit's file 12.
struct VHDL_SOURCE_FILE {
  std::string library;
  std::string name;
  std::string text;
};

// One run of the engine's synthesis: the unit (an entity, a configuration or
// the kit's wrapper around a top whose overrides the engine cannot take)
// with the generic values the engine takes on its command line.
struct VHDL_SYNTH_JOB {
  std::string library;
  std::string unit;
  std::string architecture;
  std::vector<std::pair<std::string, std::string>> generics;
  bool wrapper = false;  // the top is the wrapper's one instance
  // Where what the engine reports without a place (its own crash) is placed.
  linefile_type location = 0;
};

// An engine module as the resolution sees it: its instances of other
// modules.
struct ENGINE_CELL_VIEW {
  std::string name;
  std::string type;
};
using ENGINE_MODULE_VIEWS = std::unordered_map<std::string, std::vector<ENGINE_CELL_VIEW>>;

// A Verilog module a VHDL component binds to, with the generic values of
// one of its instances as Verilog literals (for the engine of the other
// language).
struct VHDL_FOREIGN_INSTANCE {
  std::string module;
  std::vector<std::pair<std::string, std::string>> parameters;
};

// A Verilog module that VHDL instances bind to: its name as the Verilog
// library holds it, that library (empty: found by name), and the name of
// the engine's cells of it (lower case).
struct VHDL_VERILOG_MODULE {
  std::string name;
  std::string library;
  std::string engine_name;
  bool operator==(const VHDL_VERILOG_MODULE& other) const { return name == other.name && library == other.library; }
};

// The name of a VHDL top (for callers that do without the VHDL reader's
// headers).
std::string VhdlTopName(const VhdlPrimaryUnit* unit);
// Whether the entity a VHDL top elaborates (a configuration's own) has a
// generic of that name (any case).
bool VhdlTopHasGeneric(const VhdlPrimaryUnit* unit, const std::string& name);
// The value an override of a top gives one of its generics, read as the
// elaboration reads it (engine_values: the other language's engine's
// form); NONE when it is no value of the generic's type or out of its range.
VHDL_VALUE VhdlOverrideValue(const VhdlIdDef& generic, const std::string& literal, bool engine_values,
                             const VHDL_DECLARED_VALUES& declared);

class VHDL_SIDE {
 public:
  // is_verilog_module: whether the Verilog libraries hold a module of that
  // name, for components that no VHDL entity binds.
  explicit VHDL_SIDE(std::function<bool(const std::string&)> is_verilog_module);
  ~VHDL_SIDE();
  VHDL_SIDE(const VHDL_SIDE&) = delete;
  VHDL_SIDE& operator=(const VHDL_SIDE&) = delete;

  // Resolves a top and its overrides and gathers its units; false after an
  // error (reported through the message handler). Each top is one job.
  bool AddTop(const VHDL_TOP& top);
  const std::vector<VHDL_SYNTH_JOB>& Jobs() const;
  // The engine's sources: an entity for each Verilog module an entity
  // instantiation names, in the library it names; every gathered unit's
  // text, each file's units at their own lines, files in the order the kit
  // analysed them; and the wrappers. False when a unit holds what the engine cannot be given
  // (reported).
  bool SourceFiles(std::vector<VHDL_SOURCE_FILE>& files) const;
  // Whether any unit needs the engine's VHDL-2008 mode.
  bool NeedsVhdl2008() const;
  // The Verilog modules components and entity instantiations bind to.
  const std::vector<VHDL_VERILOG_MODULE>& VerilogModules() const;
  // Entities the engine knows by names of their own: (library, name) in
  // lower case -> the engine's name, which holds kEngineTwinMark.
  static constexpr const char* kEngineTwinMark = "_kovane_";
  const std::map<std::pair<std::string, std::string>, std::string>& RenamedEntities() const;
  // The modules of the engine's output under the job's top module (the
  // wrapper's one instance for a wrapper job): which unit, architecture and
  // generic values each stands for. Modules found are added to out.
  void Resolve(size_t job, const std::string& top_module, const ENGINE_MODULE_VIEWS& modules,
               std::unordered_map<std::string, std::unique_ptr<FOREIGN_MODULE>>& out);

 private:
  struct IMPL;
  std::unique_ptr<IMPL> m;
};

}  // namespace Verific
