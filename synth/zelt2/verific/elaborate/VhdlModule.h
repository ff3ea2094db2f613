// An engine module of the VHDL engine as the kit knows it: the entity,
// architecture and generic values it stands for, and the kit's names and
// types of its ports, signals and instances; and the resolution that finds
// them, walking the engine's hierarchy down from a top with the kit's own
// reading of the instances, their bindings and generic maps.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/ForeignModule.h"
#include "verific/elaborate/VhdlBinding.h"
#include "verific/elaborate/VhdlSide.h"

namespace Verific {

class TypeRange;

// Where an engine name leads in an architecture: an instance or a signal,
// the region around it and the values of the generate parameters on the way.
struct VHDL_MATCH {
  const VhdlComponentInstantiationStatement* statement = nullptr;
  const VhdlIdDef* signal = nullptr;
  VHDL_REGION region;
  VHDL_ENV env;
  unsigned bound = 0;  // generate parameters env binds on the path
  std::string kit_name;
};

class VHDL_MODULE : public FOREIGN_MODULE {
 public:
  // choice null: a black box for the component's ports and generics.
  // env_is_defaults: env holds the defaults of every generic, none given.
  VHDL_MODULE(const VHDL_DECLARED_VALUES& declared, const VHDL_CHOICE* choice, const VhdlComponentDecl* component,
              VHDL_ENV env, const std::string& engine_name, bool env_is_defaults = false,
              const std::string& engine_unit = {});

  bool Leaves(const std::string& engine_name, bool is_port, unsigned width, std::vector<NAME_LEAF>& leaves) const override;
  std::string InstanceName(const std::string& engine_name) const override;
  std::vector<std::pair<std::string, std::string>> Attributes(const std::string& name) const override;
  void RegisterTypeRanges(Netlist& netlist) const override;
  std::vector<std::string> StateNames(const std::string& register_name) const override;
  std::string MemoryInit(const std::string& memory_name, unsigned width, unsigned size, bool by_offset) const override;

  // An engine instance or signal name of this module.
  bool Match(const std::string& engine_name, bool signal, VHDL_MATCH& match) const;
  const VHDL_CHOICE& Choice() const { return m_choice; }
  // Engine names of the signals of enumeration types (state register
  // candidates).
  std::vector<std::string> StateSignals() const;

 private:
  struct PORT {
    std::string engine_name;
    std::string kit_name;
    const VhdlIdDef* id = nullptr;
    const VhdlIdDef* declared = nullptr;  // what declares its subtype: the port, or a field of its record
    VHDL_SUBTYPE subtype;
  };

  // The signals and statement labels of one region, found by name: an
  // engine name is looked up once per region it passes, not against every
  // declaration and statement.
  struct REGION_NAMES {
    std::unordered_map<std::string_view, const VhdlIdDef*> signals;  // the first of each name
    std::unordered_map<std::string_view, std::vector<unsigned>> labels;  // statement positions
    VHDL_SPECIFICATIONS specifications;  // of the region's declarations
    size_t longest_signal = 0, longest_label = 0;  // name lengths
    // Positions, in order, of the statements labelled name or a part of
    // name before one of its '_': the label's own list when one label is
    // (as nearly always), else scratch filled.
    const std::vector<unsigned>& Candidates(std::string_view name, std::vector<unsigned>& scratch) const;
  };

  void MakePorts(const VhdlInterfaceList* ports);
  void Describe(const std::string& engine_name, bool env_is_defaults, const std::string& engine_unit);
  void CollectAttributes(const VhdlDeclarationList& declarations);
  // path is left as it came.
  bool MatchIn(std::string_view name, const VhdlStatementList& statements, const VhdlDeclarationList* declarations,
               VHDL_MATCH& path, bool signal, VHDL_MATCH& out) const;
  const REGION_NAMES& NamesOf(const VhdlStatementList& statements, const VhdlDeclarationList* declarations) const;
  // Whether the path may go into the body: its condition holds or is not known.
  bool Enters(const VhdlGenerateBody& body, const VHDL_MATCH& path) const;

  const VHDL_DECLARED_VALUES& m_declared;
  VHDL_CHOICE m_choice;
  const VhdlComponentDecl* m_component;
  VHDL_ENV m_env;
  std::vector<PORT> m_ports;
  std::unordered_map<std::string, size_t> m_port_index;  // by engine name, the first
  mutable std::unordered_map<const VhdlStatementList*, REGION_NAMES> m_names;  // made as regions are searched
  // Of the bodies under no generate parameter: an engine name leads through
  // every body around its signal, and each body's condition is worked out
  // once, not once per name.
  mutable std::unordered_map<const VhdlGenerateBody*, bool> m_entered;
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> m_attributes;
};

// Finds the modules under a top: each engine instance leads to its
// statement, its binding and its generic values.
class VHDL_RESOLVER {
 public:
  VHDL_RESOLVER(const VHDL_DECLARED_VALUES& declared, const ENGINE_MODULE_VIEWS& modules,
                std::unordered_map<std::string, std::unique_ptr<FOREIGN_MODULE>>& out,
                bool (*is_verilog_module)(const void*, const std::string&), const void* context,
                const std::map<const void*, std::string>& engine_units)
      : m_declared(declared),
        m_modules(modules),
        m_out(out),
        m_is_verilog(is_verilog_module),
        m_context(context),
        m_engine_units(engine_units) {}

  void Module(const std::string& engine_name, const VHDL_CHOICE& choice, VHDL_ENV env, bool env_is_defaults = false);

 private:
  const VHDL_DECLARED_VALUES& m_declared;
  const ENGINE_MODULE_VIEWS& m_modules;
  std::unordered_map<std::string, std::unique_ptr<FOREIGN_MODULE>>& m_out;
  bool (*m_is_verilog)(const void*, const std::string&);
  const void* m_context;
  // The entities the engine knows by names of their own.
  const std::map<const void*, std::string>& m_engine_units;
};

// The first leaf of an object of the subtype named base; false when it has
// none. An array of N records is not laid out whole to find it.
bool VhdlFirstLeaf(const VHDL_SUBTYPE& subtype, const std::string& base, NAME_LEAF& leaf);
// The type range of a subtype (a new object), or null.
TypeRange* VhdlTypeRange(const VHDL_SUBTYPE& subtype);

}  // namespace Verific
