// How VHDL instances bind: the entity and architecture (or configuration)
// a component, entity or configuration instantiation stands for, after the
// configuration declaration's items, the configuration specifications of the
// enclosing declarative parts and the default binding; and the generic
// values an instance gives its entity.
#pragma once

#include <string>
#include <vector>

#include "verific/elaborate/VhdlValue.h"
#include "verific/vhdl/VhdlDesignUnit.h"

namespace Verific {

// A unit to elaborate: an entity with one of its architectures, and the
// block configuration that configures it (from a configuration declaration).
struct VHDL_CHOICE {
  VhdlEntityDecl* entity = nullptr;
  VhdlArchitectureBody* architecture = nullptr;
  const VhdlBlockConfiguration* configuration = nullptr;
  const VhdlConfigurationDecl* configuration_unit = nullptr;  // when a configuration chose it

  bool operator==(const VHDL_CHOICE& other) const {
    return entity == other.entity && architecture == other.architecture && configuration == other.configuration;
  }
};

// The configuration specifications of a declarative part, in order.
using VHDL_SPECIFICATIONS = std::vector<const VhdlConfigurationSpec*>;
VHDL_SPECIFICATIONS ConfigurationSpecifications(const VhdlDeclarationList& declarations);

// The configuration specifications of the declarative parts around a
// statement (innermost last), each part read once as its region is entered
// rather than for each instance in it, and the block configuration that
// applies to its region.
struct VHDL_REGION {
  std::vector<VHDL_SPECIFICATIONS> specifications;
  const VhdlBlockConfiguration* configuration = nullptr;
  const VhdlDesignUnit* unit = nullptr;  // the architecture

  void Enter(const VhdlDeclarationList& declarations) {
    specifications.push_back(ConfigurationSpecifications(declarations));
  }

  class SCOPE;
};

// The region of a block or generate statement for the life of the scope,
// the one around it again after: a walk N regions deep keeps one region,
// not N copies of a path N long.
class VHDL_REGION::SCOPE {
 public:
  // The statement's block configuration applies; its declarations are
  // entered apart.
  SCOPE(VHDL_REGION& region, const VhdlStatement* statement);
  ~SCOPE() {
    m_region.specifications.resize(m_depth);
    m_region.configuration = m_configuration;
  }
  SCOPE(const SCOPE&) = delete;
  SCOPE& operator=(const SCOPE&) = delete;

 private:
  VHDL_REGION& m_region;
  size_t m_depth;
  const VhdlBlockConfiguration* m_configuration;
};

struct VHDL_BINDING {
  enum Kind { ENTITY, VERILOG, UNBOUND } kind = UNBOUND;
  VHDL_CHOICE choice;
  std::string verilog;  // the Verilog module's name
  std::string verilog_library;
  // An entity aspect named the Verilog module: the VHDL library where the
  // engine must find an entity of that name (empty for a component).
  std::string entity_library;
  const VhdlComponentDecl* component = nullptr;
  const VhdlBindingIndication* indication = nullptr;
  linefile_type linefile = 0;
};

// The default architecture of an entity: the one analysed last; null when
// it has none.
VhdlArchitectureBody* DefaultArchitecture(const VhdlEntityDecl* entity);
// The library name of a unit ("work" when it has none).
const char* UnitLibrary(const VhdlDesignUnit* unit);
bool IsStandardLibrary(const char* name);
// An entity of that name: in the library given, else in the search
// libraries, else anywhere; null when there is none.
VhdlEntityDecl* FindEntity(const char* name, const char* library);

// Resolves a configuration declaration into its entity, architecture and
// block configuration; reports and answers false when a part is missing.
bool ChooseConfiguration(const VhdlConfigurationDecl* configuration, VHDL_CHOICE& choice);
// An entity with an architecture (null: the default one); reports and
// answers false when there is none.
bool ChooseArchitecture(VhdlEntityDecl* entity, const char* architecture, linefile_type linefile, VHDL_CHOICE& choice);

// The block configuration of a block or generate statement inside the
// block configuration of its region; null when there is none.
const VhdlBlockConfiguration* BlockConfigurationFor(const VhdlBlockConfiguration* outer, const VhdlStatement* statement);

// The binding of an instantiation statement. is_verilog_module tells
// whether a component without entity names a Verilog module. Reports a
// missing entity or architecture and answers false.
bool BindInstance(const VhdlComponentInstantiationStatement& statement, const VHDL_REGION& region,
                  bool (*is_verilog_module)(const void* context, const std::string& name), const void* context,
                  VHDL_BINDING& binding);

// The generic values of the bound entity (or of the component, for a
// black box or a Verilog module): the instance's generic map evaluated in
// the parent's environment, the binding's maps, then defaults.
VHDL_ENV InstanceGenerics(const VhdlComponentInstantiationStatement& statement, const VHDL_BINDING& binding,
                          const VHDL_DECLARED_VALUES& declared, const VHDL_ENV& parent);
// The generics of an entity with their default values, overridden by the
// values given (by generic).
VHDL_ENV EntityGenerics(const VhdlInterfaceList* generics, const VHDL_DECLARED_VALUES& declared, const VHDL_ENV& given);

}  // namespace Verific
