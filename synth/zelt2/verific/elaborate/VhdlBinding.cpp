/*
 * Resolves what a VHDL instantiation statement binds to, and computes the generic values the bound
 * unit receives. BindInstance handles three cases. A direct entity or configuration instantiation
 * is looked up by name, and an entity name with no VHDL entity may fall back to a Verilog module.
 * A component instance is matched against the region's block configuration, then the configuration
 * specifications from the innermost region outward, then the default binding by name.
 * ChooseArchitecture and ChooseConfiguration fill a VHDL_CHOICE and report what is missing.
 * InstanceGenerics then layers generic maps: the instance's map evaluated in the parent
 * environment, then the binding's map, or the component's values passed on by name.
 */
#include "verific/elaborate/VhdlBinding.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriLibrary.h"
#include "verific/verilog/VeriModule.h"
#include "verific/vhdl/VhdlVerilogModules.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

namespace {

// Casts only after checking the kind code; null input or any other unit kind gives null.
VhdlEntityDecl* as_entity(VhdlDesignUnit* unit) {
  return unit && unit->KindCode() == VhdlKind::ENTITY_DECL ? static_cast<VhdlEntityDecl*>(unit) : nullptr;
}

const VhdlConfigurationDecl* as_configuration(const VhdlDesignUnit* unit) {
  return unit && unit->KindCode() == VhdlKind::CONFIGURATION_DECL ? static_cast<const VhdlConfigurationDecl*>(unit)
                                                                   : nullptr;
}

// Looks only in the one library named; a null name or an unknown library gives null rather than a
// wider search.
VhdlEntityDecl* lookup_entity(const char* library, const char* name) {
  VhdlLibrary* lib = library ? vhdl_file::LookupLibrary(library) : nullptr;
  return lib ? as_entity(lib->LookupPrimaryUnit(name)) : nullptr;
}

// The library a selected name lib.unit names ("work": the current unit's).
const char* prefix_library(const VhdlExpression* name, const VhdlDesignUnit* context) {
  // A simple name, or a selected name whose prefix has no designator or is work, takes the context
  // unit's library. For example, mylib.counter gives mylib, and work.counter inside a unit of
  // library rtl gives rtl.
  if (!name || name->KindCode() != VhdlKind::SELECTED_NAME) return UnitLibrary(context);
  const char* prefix = static_cast<const VhdlSelectedName*>(name)->Prefix()->Designator();
  if (!prefix || std::strcmp(prefix, "work") == 0) return UnitLibrary(context);
  return prefix;
}

VhdlDesignUnit* named_unit(const VhdlExpression* name, const VhdlDesignUnit* context) {
  if (!name) return nullptr;
  // A name that analysis already resolved to a design unit wins. Otherwise the designator is
  // looked up as a primary unit of the prefix's library. The unit may be of any kind, and callers
  // narrow it with as_entity or as_configuration.
  if (const VhdlIdDef* id = name->ResolvedId(); id && id->DesignUnit()) return id->DesignUnit();
  const char* designator = name->Designator();
  VhdlLibrary* lib = vhdl_file::LookupLibrary(prefix_library(name, context));
  return lib && designator ? lib->LookupPrimaryUnit(designator) : nullptr;
}

// Whether an instance list (labels, all, others) names the label; explicit
// says whether it did so by the label itself.
bool names_instance(const VhdlExpressionList& instances, const char* label, bool& explicit_label) {
  // All and others are both keyword values and are not told apart. They make the answer true, but
  // the loop goes on, so a later exact label still marks it explicit. For example, with (others,
  // u1), label u1 gives true and explicit, while label u2 gives true and not explicit.
  explicit_label = false;
  bool any = false;
  for (const VhdlExpression* instance : instances) {
    if (instance->KindCode() == VhdlKind::KEYWORD_VALUE) {
      any = true;
    } else if (instance->Designator() && label && std::strcmp(instance->Designator(), label) == 0) {
      explicit_label = true;
      return true;
    }
  }
  return any;
}

// False when either side, or the expression's designator, is null.
bool same_name(const VhdlExpression* name, const char* designator) {
  return name && name->Designator() && designator && std::strcmp(name->Designator(), designator) == 0;
}

// An entity aspect that names no entity may name a Verilog module of the
// library; false when it does not.
bool bind_verilog_entity(const VhdlExpression* name, const VhdlDesignUnit* context, VHDL_BINDING& binding) {
  // On a match the binding records the module's own Name() rather than the designator, its library
  // ("" when it has none), and the VHDL library the entity was looked for in. On no match the
  // binding is left untouched.
  const char* library = prefix_library(name, context);
  const VHDL_VERILOG_MATCH match = FindVerilogModule(library, name ? name->Designator() : nullptr);
  if (match.status != VHDL_VERILOG_MATCH::FOUND) return false;
  binding.kind = VHDL_BINDING::VERILOG;
  binding.verilog = match.module->Name();
  binding.verilog_library = match.module->GetLibrary() ? match.module->GetLibrary()->Name() : "";
  binding.entity_library = library;
  return true;
}

bool bind_indication(const VhdlBindingIndication* indication, const VhdlDesignUnit* context, VHDL_BINDING& binding) {
  // Only the entity and configuration aspects choose a unit; VT_OPEN leaves the instance
  // explicitly unbound.
  switch (indication->Aspect()) {
    case VT_ENTITY: {
      VhdlEntityDecl* entity = as_entity(named_unit(indication->Unit(), context));
      // A Verilog module is tried only when no VHDL entity answers the name, and the error is
      // reported only when both fail.
      if (!entity && bind_verilog_entity(indication->Unit(), context, binding)) return true;
      if (!entity) {
        MessageHandler::Error("VHDL-1231", indication->Linefile(),
                              indication->Unit() && indication->Unit()->Designator() ? indication->Unit()->Designator() : "");
        return false;
      }
      binding.kind = VHDL_BINDING::ENTITY;
      return ChooseArchitecture(entity, indication->Architecture(), indication->Linefile(), binding.choice);
    }
    case VT_CONFIGURATION: {
      const VhdlConfigurationDecl* configuration = as_configuration(named_unit(indication->Unit(), context));
      if (!configuration) {
        MessageHandler::Error("VHDL-1057", indication->Linefile(),
                              indication->Unit() && indication->Unit()->Designator() ? indication->Unit()->Designator() : "");
        return false;
      }
      binding.kind = VHDL_BINDING::ENTITY;
      return ChooseConfiguration(configuration, binding.choice);
    }
    case VT_OPEN: binding.kind = VHDL_BINDING::UNBOUND; return true;
    default: return true;  // maps only: the default binding
  }
}

// A generic interface object and its default.
struct GENERIC_FORMAL {
  VhdlIdDef* id;
  const VhdlExpression* default_value;
};

// Generic interface objects in declaration order.
std::vector<GENERIC_FORMAL> generic_formals(const VhdlInterfaceList* list) {
  // Only declarations of class VT_EOF (none written) or constant are kept. Each identifier gives
  // its own entry sharing the declaration's default, so a, b : integer := 4 gives two formals,
  // both defaulting to 4.
  std::vector<GENERIC_FORMAL> formals;
  if (!list) return formals;
  for (const VhdlInterfaceDecl* decl : *list)
    if (decl->ObjectClass() == VT_EOF || decl->ObjectClass() == VT_CONSTANT)
      for (VhdlIdDef* id : *decl->IdList()) formals.push_back({id, decl->DefaultValue()});
  return formals;
}

// The actual of each formal of a generic map, by formal; named actuals
// found by name (an entity may have thousands of generics).
std::vector<const VhdlExpression*> actuals_of(const VhdlExpressionList* map, const std::vector<GENERIC_FORMAL>& formals) {
  // The result is index-aligned with formals; a null slot means no actual was given.
  std::vector<const VhdlExpression*> actuals(formals.size(), nullptr);
  if (!map) return actuals;
  std::unordered_map<std::string_view, std::vector<size_t>> by_name;
  // Keys view the identifiers' own names, which must outlive the map. A name held by several
  // formals maps to all their indices, and each index gets the same named actual.
  for (size_t k = 0; k < formals.size(); ++k) by_name[formals[k].id->IdName()].push_back(k);
  size_t position = 0;
  for (const VhdlExpression* element : *map) {
    // Positional elements fill slots in order, and any beyond the formal count are dropped. For
    // example, map (8, 16) over three formals gives 8, 16 and null.
    if (element->KindCode() != VhdlKind::ASSOCIATION) {
      if (position < actuals.size()) actuals[position] = element;
      ++position;
      continue;
    }
    const auto* association = static_cast<const VhdlAssociation*>(element);
    // Only the first choice's designator names the formal. An association with no choice, or one
    // naming no formal, is ignored.
    if (association->Choices().Empty()) continue;
    const char* formal = association->Choices()[0]->Designator();
    if (auto found = formal ? by_name.find(formal) : by_name.end(); found != by_name.end())
      for (const size_t k : found->second) actuals[k] = association->Actual();
  }
  for (const VhdlExpression*& actual : actuals)
    if (actual && actual->KindCode() == VhdlKind::KEYWORD_VALUE) actual = nullptr;  // open
  return actuals;
}

// Values of a generic list: each formal's actual evaluated in the parent's
// environment, else its default in the environment made so far.
VHDL_ENV associate(const VhdlInterfaceList* list, const VhdlExpressionList* map, const VHDL_DECLARED_VALUES& declared,
                   const VHDL_ENV& parent, const VHDL_ENV* by_name = nullptr) {
  // For each formal in turn: an actual from the map, evaluated in the parent's environment; else a
  // value from by_name; else the default, evaluated in env as built so far. A default can
  // therefore read earlier generics of the same list.
  VHDL_ENV env;
  const std::vector<GENERIC_FORMAL> formals = generic_formals(list);
  const std::vector<const VhdlExpression*> actuals = actuals_of(map, formals);
  env.Reserve(formals.size());
  // The values given by name: of several of one name, the last one met.
  std::unordered_map<std::string_view, const VHDL_VALUE*> named;
  if (by_name)
    for (const auto& [id, v] : *by_name) named[id->IdName()] = &v;
  for (size_t k = 0; k < formals.size(); ++k) {
    // Built anew for each formal over the growing env, so a subtype or default that depends on an
    // earlier generic sees that generic's value.
    VHDL_EVALUATOR own(declared, env);
    const VHDL_SUBTYPE subtype = own.SubtypeOf(formals[k].id);
    VHDL_VALUE value;
    auto given = named.find(formals[k].id->IdName());
    if (actuals[k]) {
      VHDL_EVALUATOR outer(declared, parent);
      // The actual is evaluated against the formal's subtype, computed in the entity's own env,
      // not the parent's.
      value = outer.Value(actuals[k], &subtype);
    } else if (given != named.end()) {
      value = *given->second;
    } else {
      value = own.Value(formals[k].default_value, &subtype);
    }
    env.Insert(formals[k].id, value, true);
  }
  return env;
}

}  // namespace

const char* UnitLibrary(const VhdlDesignUnit* unit) {
  return unit && unit->Owner() ? unit->Owner()->Name() : "work";
}

bool IsStandardLibrary(const char* name) {
  // Matches std and ieee exactly; null gives false.
  return name && (std::strcmp(name, "std") == 0 || std::strcmp(name, "ieee") == 0);
}

VhdlArchitectureBody* DefaultArchitecture(const VhdlEntityDecl* entity) {
  // Walks the secondary unit table in its own order and keeps the last architecture body met.
  // Other secondary units are skipped, and an entity with none gives null.
  VhdlArchitectureBody* last = nullptr;
  if (entity)
    for (const auto& entry : entity->SecondaryUnitTable())
      if (entry.value && entry.value->KindCode() == VhdlKind::ARCHITECTURE_BODY)
        last = static_cast<VhdlArchitectureBody*>(entry.value);
  return last;
}

// Saves the depth and block configuration before replacing the configuration. The destructor then
// drops specifications entered inside the scope and restores the outer configuration. With no
// outer configuration, the inner one is null too.
VHDL_REGION::SCOPE::SCOPE(VHDL_REGION& region, const VhdlStatement* statement)
    : m_region(region), m_depth(region.specifications.size()), m_configuration(region.configuration) {
  region.configuration = BlockConfigurationFor(m_configuration, statement);
}

const VhdlBlockConfiguration* BlockConfigurationFor(const VhdlBlockConfiguration* outer, const VhdlStatement* statement) {
  // An unlabelled statement or a missing outer configuration gives null. Otherwise the first block
  // configuration whose specification names the label is returned.
  const char* label = statement && statement->Label() ? statement->Label()->IdName() : nullptr;
  if (!outer || !label) return nullptr;
  for (const VhdlTreeNode* item : outer->Items()) {
    if (item->KindCode() != VhdlKind::BLOCK_CONFIGURATION) continue;
    const auto* block = static_cast<const VhdlBlockConfiguration*>(item);
    if (same_name(block->BlockSpecification(), label)) return block;
  }
  return nullptr;
}

VHDL_SPECIFICATIONS ConfigurationSpecifications(const VhdlDeclarationList& declarations) {
  // Keeps declaration order and skips null entries and every non-specification declaration.
  VHDL_SPECIFICATIONS specifications;
  for (const VhdlDeclaration* declaration : declarations)
    if (declaration && declaration->KindCode() == VhdlKind::CONFIGURATION_SPEC)
      specifications.push_back(static_cast<const VhdlConfigurationSpec*>(declaration));
  return specifications;
}

VhdlEntityDecl* FindEntity(const char* name, const char* library) {
  // Stops at the first hit: the given library, then each search library by index, then every
  // library in the table's order.
  if (!name) return nullptr;
  if (VhdlEntityDecl* own = lookup_entity(library, name)) return own;
  for (unsigned k = 0; k < vhdl_file::NumSearchLibraries(); ++k)
    if (VhdlEntityDecl* found = lookup_entity(vhdl_file::SearchLibraryAt(k), name)) return found;
  for (const auto& entry : vhdl_file::LibraryTable())
    if (VhdlEntityDecl* found = entry.value ? as_entity(entry.value->LookupPrimaryUnit(name)) : nullptr) return found;
  return nullptr;
}

bool ChooseArchitecture(VhdlEntityDecl* entity, const char* architecture, linefile_type linefile, VHDL_CHOICE& choice) {
  // The entity is recorded even when the choice then fails. An empty architecture name counts as
  // none and selects the default.
  choice.entity = entity;
  if (architecture && *architecture) {
    VhdlSecondaryUnit* unit = entity->GetSecondaryUnit(architecture);
    if (!unit || unit->KindCode() != VhdlKind::ARCHITECTURE_BODY) {
      // Errors fall back to the entity's location when the caller gives no linefile.
      MessageHandler::Error("VHDL-1015", linefile ? linefile : entity->Linefile(), architecture, entity->UnitName());
      return false;
    }
    choice.architecture = static_cast<VhdlArchitectureBody*>(unit);
    return true;
  }
  choice.architecture = DefaultArchitecture(entity);
  if (!choice.architecture) {
    MessageHandler::Error("VHDL-1404", linefile ? linefile : entity->Linefile(), entity->UnitName());
    return false;
  }
  return true;
}

bool ChooseConfiguration(const VhdlConfigurationDecl* configuration, VHDL_CHOICE& choice) {
  // The entity name is resolved in the configuration's own library. The block configuration's
  // specification names the architecture, and no block means the default architecture.
  VhdlEntityDecl* entity = as_entity(named_unit(configuration->EntityName(), configuration));
  if (!entity) {
    MessageHandler::Error("VHDL-1231", configuration->Linefile(),
                          configuration->EntityName() && configuration->EntityName()->Designator()
                              ? configuration->EntityName()->Designator()
                              : "");
    return false;
  }
  const VhdlBlockConfiguration* block = configuration->BlockConfiguration();
  const char* architecture = block && block->BlockSpecification() ? block->BlockSpecification()->Designator() : nullptr;
  if (!ChooseArchitecture(entity, architecture, block ? block->Linefile() : configuration->Linefile(), choice))
    return false;
  // Recorded only after the architecture is found, so a failed choice carries no configuration.
  choice.configuration = block;
  choice.configuration_unit = configuration;
  return true;
}

bool BindInstance(const VhdlComponentInstantiationStatement& statement, const VHDL_REGION& region,
                  bool (*is_verilog_module)(const void*, const std::string&), const void* context,
                  VHDL_BINDING& binding) {
  // Reset so that no field from a previous binding survives into this one.
  binding = VHDL_BINDING{};
  binding.linefile = statement.Linefile();
  const VhdlExpression* name = statement.InstantiatedUnitName();
  switch (statement.InstantiatedUnitKind()) {
    case VT_ENTITY: {
      VhdlEntityDecl* entity = as_entity(named_unit(name, region.unit));
      if (!entity && bind_verilog_entity(name, region.unit, binding)) return true;
      if (!entity) {
        MessageHandler::Error("VHDL-1231", statement.Linefile(), name && name->Designator() ? name->Designator() : "");
        return false;
      }
      binding.kind = VHDL_BINDING::ENTITY;
      return ChooseArchitecture(entity, statement.ArchitectureName(), statement.Linefile(), binding.choice);
    }
    case VT_CONFIGURATION: {
      const VhdlConfigurationDecl* configuration = as_configuration(named_unit(name, region.unit));
      if (!configuration) {
        MessageHandler::Error("VHDL-1057", statement.Linefile(), name && name->Designator() ? name->Designator() : "");
        return false;
      }
      binding.kind = VHDL_BINDING::ENTITY;
      return ChooseConfiguration(configuration, binding.choice);
    }
    default: break;
  }
  // The component declaration is kept when the id is one; it supplies the generics
  // InstanceGenerics associates first. The name used for matching falls back to the written
  // designator.
  const VhdlIdDef* component_id = statement.InstantiatedUnit();
  if (component_id && component_id->IsComponent())
    binding.component = static_cast<const VhdlComponentDecl*>(component_id->Declaration());
  const char* component = component_id ? component_id->IdName() : name ? name->Designator() : nullptr;
  const char* label = statement.Label() ? statement.Label()->IdName() : nullptr;
  // The configuration declaration's items first, then the configuration
  // specifications from the innermost region out; an explicit label wins
  // over all and others.
  const VhdlBindingIndication* indication = nullptr;
  const VhdlBlockConfiguration* nested = nullptr;
  bool bound = false;
  // Pass 0 takes only items that name the label explicitly, and pass 1 accepts all and others. For
  // example, with for others: c before for u1: c, instance u1 still gets the u1 item.
  if (region.configuration) {
    for (int pass = 0; pass < 2 && !bound; ++pass)
      for (const VhdlTreeNode* item : region.configuration->Items()) {
        if (item->KindCode() != VhdlKind::COMPONENT_CONFIGURATION) continue;
        const auto* cc = static_cast<const VhdlComponentConfiguration*>(item);
        bool explicit_label = false;
        if (!same_name(cc->Component(), component) || !names_instance(cc->Instances(), label, explicit_label)) continue;
        if (pass == 0 && !explicit_label) continue;
        indication = cc->Binding();
        nested = cc->BlockConfiguration();
        bound = true;
        break;
      }
  }
  // Regions are searched from the last entered (innermost) outward, with both passes in each
  // region before moving out. A match in the configuration declaration skips this loop entirely.
  for (size_t k = region.specifications.size(); k-- > 0 && !bound;)
    for (int pass = 0; pass < 2 && !bound; ++pass)
      for (const VhdlConfigurationSpec* spec : region.specifications[k]) {
        bool explicit_label = false;
        if (!same_name(spec->Component(), component) || !names_instance(spec->Instances(), label, explicit_label))
          continue;
        if (pass == 0 && !explicit_label) continue;
        indication = spec->Binding();
        bound = true;
        break;
      }
  binding.indication = indication;
  // An aspect of VT_EOF carries only maps. The instance then takes the default binding below, but
  // the indication is kept for its generic map.
  if (indication && indication->Aspect() != VT_EOF) {
    if (!bind_indication(indication, region.unit, binding)) return false;
    // A nested block configuration from the component configuration applies only when the chosen
    // unit did not bring its own.
    if (nested && binding.kind == VHDL_BINDING::ENTITY && !binding.choice.configuration)
      binding.choice.configuration = nested;
    return true;
  }
  // The default binding: an entity of the component's name, else a Verilog
  // module of that name.
  if (VhdlEntityDecl* entity = FindEntity(component, UnitLibrary(region.unit))) {
    binding.kind = VHDL_BINDING::ENTITY;
    if (!ChooseArchitecture(entity, nullptr, statement.Linefile(), binding.choice)) return false;
    if (nested) binding.choice.configuration = nested;
    return true;
  }
  // VHDL names have no case: the module may be written in any case.
  const VHDL_VERILOG_MATCH match = FindVerilogModule(UnitLibrary(region.unit), component);
  if (match.status == VHDL_VERILOG_MATCH::FOUND) {
    binding.kind = VHDL_BINDING::VERILOG;
    binding.verilog = match.module->Name();
    binding.verilog_library = match.module->GetLibrary() ? match.module->GetLibrary()->Name() : "";
    return true;
  }
  // The caller's test is the last resort. The component name is taken as written, and
  // verilog_library stays empty.
  if (component && is_verilog_module && is_verilog_module(context, component)) {
    binding.kind = VHDL_BINDING::VERILOG;
    binding.verilog = component;
    return true;
  }
  // No binding is not an error: the instance stays a black box, and the answer is true.
  binding.kind = VHDL_BINDING::UNBOUND;
  return true;
}

VHDL_ENV EntityGenerics(const VhdlInterfaceList* generics, const VHDL_DECLARED_VALUES& declared, const VHDL_ENV& given) {
  VHDL_ENV env;
  // Each default sees the generics before it: the evaluator reads env as it
  // grows. Their types are declared outside the list, so are kept.
  VHDL_EVALUATOR own(declared, env);
  own.KeepTypeSubtypes();
  const std::vector<GENERIC_FORMAL> formals = generic_formals(generics);
  env.Reserve(formals.size());
  for (const GENERIC_FORMAL& formal : formals) {
    // Looked up by identifier, not by name, so given values count only when keyed by this list's
    // own ids.
    if (const VHDL_VALUE* found = given.Find(formal.id)) {
      env.Insert(formal.id, *found, true);
      continue;
    }
    const VHDL_SUBTYPE subtype = own.SubtypeOf(formal.id);
    env.Insert(formal.id, own.Value(formal.default_value, &subtype), true);
  }
  return env;
}

VHDL_ENV InstanceGenerics(const VhdlComponentInstantiationStatement& statement, const VHDL_BINDING& binding,
                          const VHDL_DECLARED_VALUES& declared, const VHDL_ENV& parent) {
  // Null for a Verilog or unbound binding, which has no entity generics to fill.
  const VhdlInterfaceList* entity_generics =
      binding.kind == VHDL_BINDING::ENTITY && binding.choice.entity ? binding.choice.entity->GenericClause() : nullptr;
  if (!binding.component) {
    // An entity or configuration instantiation: its map names the entity's
    // generics.
    return associate(entity_generics, statement.GenericMap(), declared, parent);
  }
  // The component's generics come first, from the instance's map evaluated in the parent's
  // environment.
  const VHDL_ENV component = associate(binding.component->GenericClause(), statement.GenericMap(), declared, parent);
  // For a Verilog module or black box, the component's values are the final result.
  if (binding.kind != VHDL_BINDING::ENTITY) return component;
  if (binding.indication && binding.indication->GenericMap())
    return associate(entity_generics, binding.indication->GenericMap(), declared, component);
  // With no binding map, entity generics take the component's values by equal name, and the rest
  // take defaults. For example, component WIDTH = 8 reaches entity WIDTH, while an entity-only
  // DEPTH keeps its default.
  return associate(entity_generics, nullptr, declared, component, &component);
}

}  // namespace Verific
