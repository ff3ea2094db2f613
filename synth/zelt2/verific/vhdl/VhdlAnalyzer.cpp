/*
 * Performs VHDL analysis of one design unit. Analyze builds the unit's context region (std, work,
 * std.standard, then the context clause) and a unit region above it, then walks the declarations
 * and statements: it declares identifiers, resolves names by recording their ids on the name
 * nodes, and hands values, associations and sequential code to m_checker. Regions of primary units
 * are made in the unit's arena and settle there at the end; other regions are made in the passing
 * arena. After the walk, Analyze removes analysis-only statements, clears region pointers of
 * nested packages and protected types in secondary units, and drops the context clause. Errors go
 * to m_diagnostics, and an error in the context turns the checker off.
 */
#include "verific/vhdl/VhdlAnalyzer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "verific/containers/Set.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/VhdlTypeChecker.h"
#include "verific/vhdl/VhdlTypeDef.h"
#include "verific/vhdl/VhdlVerilogModules.h"
#include "verific/verilog/VeriModule.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

namespace {

// Caps the nesting of context references; block configurations allow four times this depth (64)
// before they stop descending.
constexpr unsigned kMaxContextDepth = 16;

bool IsName(const VhdlExpression* e) {
  return e && (e->KindCode() == VhdlKind::SIMPLE_NAME || e->KindCode() == VhdlKind::SELECTED_NAME);
}

// Name nodes of other kinds are ignored; a null id is recorded in the same way when a lookup
// fails.
void SetResolved(VhdlExpression* name, VhdlIdDef* id) {
  if (name->KindCode() == VhdlKind::SIMPLE_NAME)
    static_cast<VhdlSimpleName*>(name)->SetResolvedId(id);
  else if (name->KindCode() == VhdlKind::SELECTED_NAME)
    static_cast<VhdlSelectedName*>(name)->SetResolvedId(id);
}

// prefix.suffix chains from the outermost prefix; empty when the chain does
// not start with a simple name.
Array<VhdlExpression*> Segments(VhdlExpression* name) {
  // Example: a.b.c is SELECTED(SELECTED(a, b), c); the loop collects the c node and then the b
  // node, the simple name a is added, and the reversal gives [a, a.b, a.b.c]. Each selected node
  // stands for its suffix through Designator().
  Array<VhdlExpression*> parts;
  while (name && name->KindCode() == VhdlKind::SELECTED_NAME) {
    parts.Insert(name);
    name = static_cast<VhdlSelectedName*>(name)->Prefix();
  }
  // Returns empty when the chain's root is not a simple name, such as a function call or an
  // attribute.
  if (!name || name->KindCode() != VhdlKind::SIMPLE_NAME) return {};
  parts.Insert(name);
  std::reverse(parts.begin(), parts.end());  // collected from the end: inserting in front costs a copy each
  return parts;
}

}  // namespace

void VhdlAnalyzer::Analyze(VhdlDesignUnit* unit, VhdlArena& passing) {
  m_arena = &unit->Arena();
  m_passing = &passing;
  // A primary unit keeps its regions as its local scope after analysis, so they are made in the
  // unit's own arena; a secondary unit's regions are made in the passing arena.
  m_regions = unit->IsPrimaryUnit() ? m_arena : m_passing;
  m_standard = nullptr;
  // While std.standard itself is being analysed there is nothing to look up, and m_standard stays
  // null.
  const bool is_standard = std::strcmp(m_work->Name(), "std") == 0 && std::strcmp(unit->UnitName(), "standard") == 0;
  if (VhdlLibrary* std_library = vhdl_file::LookupLibrary("std"); std_library && !is_standard)
    if (VhdlPrimaryUnit* standard = std_library->LookupPrimaryUnit("standard")) m_standard = standard->LocalScope();
  m_checker.StartUnit(m_arena, m_standard);
  m_checker.Enable(true);
  // Taken before any region is built, so the error comparisons in ContextScope see only the errors
  // of this unit.
  m_errors_at_start = m_diagnostics.Errors();
  VhdlScope* scope = UnitScope(unit);
  if (unit->IsPrimaryUnit()) unit->SetLocalScope(scope);
  // Runs after the walk, because analysis still needs the statements that elaboration never reads.
  if (unit->KindCode() == VhdlKind::ENTITY_DECL) ForgetAnalysisOnly(static_cast<VhdlEntityDecl*>(unit)->Statements());
  if (unit->KindCode() == VhdlKind::ARCHITECTURE_BODY) {
    auto* architecture = static_cast<VhdlArchitectureBody*>(unit);
    ForgetAnalysisOnly(architecture->Statements());
    ForgetRegions(architecture->Declarations());
    ForgetRegions(architecture->Statements());
  }
  if (unit->KindCode() == VhdlKind::PACKAGE_BODY) ForgetRegions(static_cast<VhdlPackageBody*>(unit)->Declarations());
  // The context clause lives with the parse's bodies: the regions hold what
  // it made visible.
  unit->SetContextClause({});
  // The lasting regions moved their tables into the final arena; the list is emptied so the next
  // unit starts with none.
  for (VhdlScope* lasting : m_lasting) lasting->Settle(*m_arena);
  m_lasting.clear();
  m_passing = m_regions = nullptr;
  unit->SetMapsPortToExpression(m_checker.MapsPortToExpression());
}

// A region that outlives the analysis grows its tables in the passing arena
// until the unit is analysed; then they settle at their final size.
VhdlScope* VhdlAnalyzer::NewScope(VhdlScope* upper) {
  // The scope object goes into m_regions while its tables grow in the passing arena; only scopes
  // made in a unit arena are listed for settling.
  VhdlScope* scope = m_regions->Make<VhdlScope>(*m_passing, upper);
  if (m_regions != m_passing) m_lasting.push_back(scope);
  return scope;
}

// Keeps what elaboration reads, in its order; blocks and generates keep
// theirs.
void VhdlAnalyzer::ForgetAnalysisOnly(VhdlStatementList& list) {
  // Compacts the list in place and keeps its order. Example: [A, x, B] with x analysis-only
  // becomes [A, B] with kept equal to 2. Nested blocks and generate bodies are filtered before
  // their parent statement is kept.
  unsigned kept = 0;
  for (VhdlStatement* statement : list) {
    if (IsAnalysisOnly(*statement)) continue;
    if (statement->KindCode() == VhdlKind::BLOCK_STATEMENT)
      ForgetAnalysisOnly(static_cast<VhdlBlockStatement*>(statement)->Statements());
    if (statement->KindCode() == VhdlKind::GENERATE_STATEMENT)
      for (VhdlGenerateBody* body : static_cast<VhdlGenerateStatement*>(statement)->Bodies())
        ForgetAnalysisOnly(body->Statements());
    list[kept++] = statement;
  }
  list = VhdlStatementList(list.begin(), kept);
}

// These regions were made in the passing arena, so the ids of nested package declarations and of
// protected types stop pointing at them. Package bodies declare no id but are still searched for
// nested packages.
void VhdlAnalyzer::ForgetRegions(const VhdlDeclarationList& list) {
  for (VhdlDeclaration* declaration : list) {
    if (declaration->KindCode() == VhdlKind::NESTED_PACKAGE) {
      auto* package = static_cast<VhdlNestedPackage*>(declaration);
      if (!package->IsBody()) package->Id()->SetScope(nullptr);
      ForgetRegions(package->Declarations());
    } else if (declaration->KindCode() == VhdlKind::TYPE_DECL) {
      const VhdlTypeDef* def = static_cast<VhdlTypeDecl*>(declaration)->Definition();
      if (def && def->KindCode() == VhdlKind::PROTECTED_TYPE_DEF)
        static_cast<VhdlTypeDecl*>(declaration)->Id()->SetScope(nullptr);
    }
  }
}

// What stays of a secondary unit's statements after ForgetAnalysisOnly.
void VhdlAnalyzer::ForgetRegions(const VhdlStatementList& list) {
  // Only blocks and generate bodies hold declarations of their own here; the statement list is
  // read only, and other statements are passed over.
  for (const VhdlStatement* statement : list) {
    if (statement->KindCode() == VhdlKind::BLOCK_STATEMENT) {
      ForgetRegions(static_cast<const VhdlBlockStatement*>(statement)->Declarations());
      ForgetRegions(static_cast<const VhdlBlockStatement*>(statement)->Statements());
    } else if (statement->KindCode() == VhdlKind::GENERATE_STATEMENT) {
      for (const VhdlGenerateBody* body : static_cast<const VhdlGenerateStatement*>(statement)->Bodies()) {
        ForgetRegions(body->Declarations());
        ForgetRegions(body->Statements());
      }
    }
  }
}

// ---------------------------------------------------------------- context

// The region of library names and use clauses around a unit: std and work,
// std.standard, then the unit's context clause.
VhdlScope* VhdlAnalyzer::ContextScope(VhdlDesignUnit* unit, VhdlScope* upper) {
  VhdlScope* scope = NewScope(upper);
  // The std and work ids are made once per analyzer and shared by every unit it analyses;
  // DeclareLibrary binds them to libraries each time.
  if (!m_std) {
    m_std = Make<VhdlIdDef>(0, "std", VhdlIdKind::LIBRARY);
    m_work_id = Make<VhdlIdDef>(0, "work", VhdlIdKind::LIBRARY);
  }
  DeclareLibrary(m_std, scope);
  DeclareLibrary(m_work_id, scope);
  if (m_standard) scope->UseAll(m_standard);
  ApplyContextItems(unit->ContextClause(), scope, 0);
  // Covers errors from the context clause and any error this unit reported earlier; the unit walk
  // is still done, but without type checks.
  if (m_diagnostics.Errors() != m_errors_at_start) m_checker.Enable(false);
  return scope;
}

void VhdlAnalyzer::ApplyContextItems(const VhdlDeclarationList& items, VhdlScope* scope, unsigned depth) {
  for (VhdlDeclaration* item : items) {
    switch (item->KindCode()) {
      case VhdlKind::LIBRARY_CLAUSE:
        // The clause goes after the analysis; names resolved to the library
        // keep pointing at an identifier of the unit's own.
        for (const VhdlIdDef* id : static_cast<VhdlLibraryClause*>(item)->Ids())
          DeclareLibrary(Make<VhdlIdDef>(id->Linefile(), id->IdName(), VhdlIdKind::LIBRARY), scope);
        break;
      case VhdlKind::USE_CLAUSE:
        for (VhdlExpression* name : static_cast<VhdlUseClause*>(item)->Names()) ApplyUse(name, scope);
        break;
      case VhdlKind::CONTEXT_REFERENCE:
        // Context references carry their names in the same list form as a use clause.
        for (VhdlExpression* name : static_cast<VhdlUseClause*>(item)->Names())
          ApplyContextReference(name, scope, depth + 1);
        break;
      default: break;
    }
  }
}

// A library clause for a library the kit does not hold is not an error by
// itself: the library may hold only units of the other language.
void VhdlAnalyzer::DeclareLibrary(VhdlIdDef* id, VhdlScope* scope) {
  // "work" always means the library being analysed into; any other name is looked up, and the
  // result may be null.
  id->SetLibrary(std::strcmp(id->IdName(), "work") == 0 ? m_work : vhdl_file::LookupLibrary(id->IdName()));
  scope->Declare(id);  // a repeated library clause is harmless
}

// use lib.pkg.all, use lib.pkg.item, use lib.unit, use pkg.all, ...
void VhdlAnalyzer::ApplyUse(VhdlExpression* name, VhdlScope* scope) {
  // Examples: use ieee.std_logic_1164.all gives [ieee, std_logic_1164, all]; ieee is a library,
  // its unit is found, next becomes 2, and "all" makes the package's whole region visible. use
  // work.e ends with next equal to 2 equal to the size, so only the unit's name becomes visible.
  // use ieee and use ieee.all have no effect.
  Array<VhdlExpression*> parts = Segments(name);
  if (parts.Empty()) return;
  VhdlIdDef* current = scope->Lookup(parts[0]->Designator());
  SetResolved(parts[0], current);
  if (!current) {
    m_diagnostics.ErrorAt(VhdlMsg::kNotDeclared, parts[0]->Linefile(), parts[0]->Designator());
    return;
  }
  size_t next = 1;
  if (current->IsLibrary()) {
    if (parts.Size() == 1 || std::strcmp(parts[1]->Designator(), "all") == 0) return;
    const VhdlLibrary* library = current->Library();
    VhdlPrimaryUnit* unit = library ? library->LookupPrimaryUnit(parts[1]->Designator()) : nullptr;
    if (!unit) {
      m_diagnostics.ErrorAt(VhdlMsg::kUnitNotInLibrary, parts[1]->Linefile(), parts[1]->Designator(),
                            library ? library->Name() : current->IdName());
      return;
    }
    current = unit->Id();
    SetResolved(parts[1], current);
    next = 2;
  }
  if (next == parts.Size()) {
    scope->UseName(current);
    return;
  }
  // A unit or declaration without a region, such as an entity followed by .all, cannot be selected
  // into; the error names the segment before the failing one.
  const VhdlScope* region = current->Scope();
  if (!region) {
    m_diagnostics.ErrorAt(VhdlMsg::kNotLibraryOrPackage, parts[next - 1]->Linefile(), current->IdName());
    return;
  }
  const char* item = parts[next]->Designator();
  if (std::strcmp(item, "all") == 0) {
    scope->UseAll(region);
    return;
  }
  VhdlIdDef* id = region->FindLocal(item);
  SetResolved(parts[next], id);
  if (!id)
    m_diagnostics.ErrorAt(VhdlMsg::kNotInPackage, parts[next]->Linefile(), item, current->IdName());
  else
    scope->UseName(id);
}

void VhdlAnalyzer::ApplyContextReference(VhdlExpression* name, VhdlScope* scope, unsigned depth) {
  // References nested deeper than the cap are dropped without a message, so a context that refers
  // to itself ends here.
  if (depth > kMaxContextDepth) return;
  VhdlPrimaryUnit* unit = PrimaryUnitOf(name, scope);
  if (!unit || unit->KindCode() != VhdlKind::CONTEXT_DECL) {
    const bool selected = name->KindCode() == VhdlKind::SELECTED_NAME;
    // The error names the prefix as the library, or the working library for a simple name.
    const char* library = selected ? static_cast<VhdlSelectedName*>(name)->Prefix()->Designator() : m_work->Name();
    m_diagnostics.ErrorAt(VhdlMsg::kUnitNotInLibrary, name->Linefile(), name->Designator(), library);
    return;
  }
  // The same depth is passed on, and ApplyContextItems adds one for each nested reference it
  // meets.
  ApplyContextItems(static_cast<VhdlContextDecl*>(unit)->Items(), scope, depth);
}

VhdlPrimaryUnit* VhdlAnalyzer::PrimaryUnitOf(VhdlExpression* name, VhdlScope* scope) {
  const VhdlIdDef* id = ResolveName(name, scope);
  VhdlDesignUnit* unit = id ? id->DesignUnit() : nullptr;
  // Null for a name that resolves to nothing, to a non-unit, or to a secondary unit.
  return unit && unit->IsPrimaryUnit() ? static_cast<VhdlPrimaryUnit*>(unit) : nullptr;
}

// ---------------------------------------------------------------- units

VhdlScope* VhdlAnalyzer::UnitScope(VhdlDesignUnit* unit) {
  switch (unit->KindCode()) {
    case VhdlKind::ENTITY_DECL: {
      auto* entity = static_cast<VhdlEntityDecl*>(unit);
      VhdlScope* context = ContextScope(unit, nullptr);
      // The entity's own name denotes it inside the entity and its
      // architectures (E'attribute), unless a library clause took the name.
      if (!context->FindLocal(unit->UnitName())) context->Declare(unit->Id());
      VhdlScope* scope = NewScope(context);
      // When the context clause failed, the region is returned without its body being walked.
      if (ContextFailed()) return scope;
      AnalyzeInterfaceList(entity->GenericClause(), scope);
      AnalyzeInterfaceList(entity->PortClause(), scope);
      AnalyzeDeclarations(entity->Declarations(), scope);
      AnalyzeStatements(entity->Statements(), scope);
      return scope;
    }
    case VhdlKind::ARCHITECTURE_BODY: {
      auto* architecture = static_cast<VhdlArchitectureBody*>(unit);
      // The entity is looked up only in the working library, by the architecture's primary name.
      const VhdlPrimaryUnit* entity = m_work->LookupPrimaryUnit(architecture->PrimaryName());
      if (!entity || entity->KindCode() != VhdlKind::ENTITY_DECL) {
        m_diagnostics.ErrorAt(VhdlMsg::kEntityNotDefined, unit->Linefile(), architecture->PrimaryName());
        entity = nullptr;
        m_checker.Enable(false);
      }
      // The entity's region sits below the context, so its generics, ports and declarations are
      // visible in the architecture after the context clause's names.
      VhdlScope* scope = NewScope(ContextScope(unit, entity ? entity->LocalScope() : nullptr));
      if (ContextFailed()) return scope;
      // Set only while the architecture is walked, so Declare also rejects architecture names that
      // clash with the entity's.
      m_architecture_region = scope;
      m_entity_region = entity ? entity->LocalScope() : nullptr;
      AnalyzeDeclarations(architecture->Declarations(), scope);
      AnalyzeStatements(architecture->Statements(), scope);
      m_architecture_region = nullptr;
      m_entity_region = nullptr;
      return scope;
    }
    case VhdlKind::PACKAGE_DECL: {
      auto* package = static_cast<VhdlPackageDecl*>(unit);
      VhdlScope* scope = NewScope(ContextScope(unit, nullptr));
      // Set before the failure check, so the package id has its region even when its body is not
      // analysed.
      unit->Id()->SetScope(scope);
      if (ContextFailed()) return scope;
      AnalyzeInterfaceList(package->GenericClause(), scope);
      AnalyzeDeclarations(package->Declarations(), scope);
      return scope;
    }
    case VhdlKind::PACKAGE_BODY: {
      // A package body finds its declaration by its own unit name in the working library.
      const VhdlPrimaryUnit* package = m_work->LookupPrimaryUnit(unit->UnitName());
      if (!package || package->KindCode() != VhdlKind::PACKAGE_DECL) {
        m_diagnostics.ErrorAt(VhdlMsg::kUnitNotInLibrary, unit->Linefile(), unit->UnitName(), m_work->Name());
        package = nullptr;
        m_checker.Enable(false);
      }
      VhdlScope* scope = NewScope(ContextScope(unit, package ? package->LocalScope() : nullptr));
      if (ContextFailed()) return scope;
      AnalyzeDeclarations(static_cast<VhdlPackageBody*>(unit)->Declarations(), scope);
      return scope;
    }
    case VhdlKind::PACKAGE_INSTANTIATION: {
      // A package instantiation gets no region of its own: its id shares the generic package's
      // region, and its generic map is checked against that package's generic clause, or against
      // none when the package was not found.
      VhdlScope* scope = ContextScope(unit, nullptr);
      VhdlExpression* generic = static_cast<VhdlPackageInstantiation*>(unit)->UninstantiatedPackage();
      const VhdlPrimaryUnit* package = PrimaryUnitOf(generic, scope);
      if (!package || package->KindCode() != VhdlKind::PACKAGE_DECL)
        m_diagnostics.ErrorAt(VhdlMsg::kNotDeclared, generic->Linefile(), generic->Designator());
      else
        unit->Id()->SetScope(package->LocalScope());
      m_checker.CheckAssociations(static_cast<VhdlPackageInstantiation*>(unit)->GenericMap(),
                                  package ? static_cast<const VhdlPackageDecl*>(package)->GenericClause() : nullptr,
                                  scope);
      return scope;
    }
    case VhdlKind::CONFIGURATION_DECL: {
      VhdlScope* scope = NewScope(ContextScope(unit, nullptr));
      if (ContextFailed()) return scope;
      AnalyzeConfiguration(static_cast<VhdlConfigurationDecl*>(unit), scope);
      return scope;
    }
    case VhdlKind::CONTEXT_DECL: {
      VhdlScope* scope = ContextScope(unit, nullptr);
      // A context declaration's items are applied on top of the context region that its own
      // context clause built.
      ApplyContextItems(static_cast<VhdlContextDecl*>(unit)->Items(), scope, 0);
      return scope;
    }
    default: return NewScope(nullptr);
  }
}

void VhdlAnalyzer::AnalyzeConfiguration(VhdlConfigurationDecl* unit, VhdlScope* scope) {
  VhdlExpression* entity_name = unit->EntityName();
  const VhdlPrimaryUnit* entity = m_work->LookupPrimaryUnit(entity_name->Designator());
  // A missing entity is reported, but the declarations and block configuration are still checked.
  if (!entity || entity->KindCode() != VhdlKind::ENTITY_DECL)
    m_diagnostics.ErrorAt(VhdlMsg::kEntityNotDefined, entity_name->Linefile(), entity_name->Designator());
  AnalyzeDeclarations(unit->Declarations(), scope);
  if (unit->BlockConfiguration()) CheckBlockConfiguration(unit->BlockConfiguration(), scope, 0);
}

void VhdlAnalyzer::CheckBlockConfiguration(const VhdlBlockConfiguration* block, VhdlScope* scope, unsigned depth) {
  // Depth counts nested block and component configurations.
  if (depth > kMaxContextDepth * 4) return;
  for (const VhdlTreeNode* item : block->Items()) {
    if (item->KindCode() == VhdlKind::BLOCK_CONFIGURATION) {
      CheckBlockConfiguration(static_cast<const VhdlBlockConfiguration*>(item), scope, depth + 1);
      continue;
    }
    // Every item that is not a block configuration is read as a component configuration.
    const auto* component = static_cast<const VhdlComponentConfiguration*>(item);
    if (component->Binding()) CheckBinding(component->Binding(), scope);
    if (component->BlockConfiguration()) CheckBlockConfiguration(component->BlockConfiguration(), scope, depth + 1);
  }
}

void VhdlAnalyzer::CheckBinding(const VhdlBindingIndication* binding, VhdlScope* scope) {
  // Only entity aspects are checked here; configuration and open aspects pass unchecked.
  if (binding->Aspect() == VT_ENTITY) CheckEntityName(binding->Unit(), scope);
}

// ---------------------------------------------------------------- declarations

void VhdlAnalyzer::Declare(VhdlIdDef* id, VhdlScope* scope) {
  // scope->Declare returns the id already holding the name, or null. In the architecture region
  // the entity's names count too, unless both are overloadable. Example: a signal clk declared
  // beside a port clk is an error, while two functions f are left to CheckHomographs.
  const VhdlIdDef* earlier = scope->Declare(id);
  if (!earlier && scope == m_architecture_region && m_entity_region)
    if (const VhdlIdDef* entity = m_entity_region->FindLocal(id->IdName()))
      if (!(entity->IsOverloadable() && id->IsOverloadable())) earlier = entity;
  if (earlier) m_diagnostics.ErrorAt(VhdlMsg::kAlreadyDeclared, id->Linefile(), id->IdName());
}

void VhdlAnalyzer::AnalyzeInterfaceList(const VhdlInterfaceList* list, VhdlScope* scope) {
  if (!list) return;
  for (VhdlInterfaceDecl* decl : *list) {
    // An interface item is a subprogram or a package; any item that is not a subprogram is treated
    // as a package instantiation.
    if (VhdlDeclaration* item = decl->Item()) {
      if (item->KindCode() == VhdlKind::SUBPROGRAM_DECL) {
        AnalyzeSubprogram(static_cast<VhdlSubprogramDecl*>(item), scope);
        // AnalyzeSubprogram already declared the subprogram's id, so the identifier list is
        // skipped.
        continue;
      }
      auto* instance = static_cast<VhdlPackageInstantiationDecl*>(item);
      if (const VhdlPrimaryUnit* package = PrimaryUnitOf(instance->UninstantiatedPackage(), scope))
        instance->Id()->SetScope(package->LocalScope());
    }
    AnalyzeSubtype(decl->SubtypeIndication(), scope);
    if (decl->DefaultValue() && decl->SubtypeIndication())
      m_checker.CheckValue(decl->DefaultValue(), decl->SubtypeIndication()->TypeMark(), scope);
    for (VhdlIdDef* id : *decl->IdList()) Declare(id, scope);
  }
}

void VhdlAnalyzer::AnalyzeDeclarations(const VhdlDeclarationList& list, VhdlScope* scope) {
  for (VhdlDeclaration* declaration : list) AnalyzeDeclaration(declaration, scope);
}

void VhdlAnalyzer::AnalyzeDeclaration(VhdlDeclaration* declaration, VhdlScope* scope) {
  switch (declaration->KindCode()) {
    case VhdlKind::TYPE_DECL: return AnalyzeTypeDeclaration(static_cast<VhdlTypeDecl*>(declaration), scope);
    case VhdlKind::SUBTYPE_DECL: {
      VhdlIdDef* id = static_cast<VhdlSubtypeDecl*>(declaration)->Id();
      AnalyzeSubtype(id->SubtypeIndication(), scope);
      return Declare(id, scope);
    }
    case VhdlKind::OBJECT_DECL: {
      auto* object = static_cast<VhdlObjectDecl*>(declaration);
      AnalyzeSubtype(object->SubtypeIndication(), scope);
      if (object->InitialValue() && object->SubtypeIndication())
        m_checker.CheckValue(object->InitialValue(), object->SubtypeIndication()->TypeMark(), scope);
      for (VhdlIdDef* id : object->Ids()) Declare(id, scope);
      return;
    }
    case VhdlKind::ALIAS_DECL: {
      auto* alias = static_cast<VhdlAliasDecl*>(declaration);
      AnalyzeSubtype(alias->Id()->SubtypeIndication(), scope);
      // Only a name target is resolved; other expressions are left to CheckAlias.
      if (IsName(alias->Target())) ResolveName(alias->Target(), scope);
      // The declaration is recorded before the check, so CheckAlias can reach it through the id.
      alias->Id()->SetDeclaration(alias);
      m_checker.CheckAlias(alias->Id(), alias->Target(), scope);
      return Declare(alias->Id(), scope);
    }
    case VhdlKind::ATTRIBUTE_DECL: {
      auto* attribute = static_cast<VhdlAttributeDecl*>(declaration);
      attribute->Id()->SetType(ResolveTypeMark(attribute->TypeMarkName(), scope));
      return Declare(attribute->Id(), scope);
    }
    case VhdlKind::ATTRIBUTE_SPEC: {
      auto* spec = static_cast<VhdlAttributeSpec*>(declaration);
      // Lookup searches enclosing regions as well, so an attribute declared in a package made
      // visible by a use clause is found.
      const VhdlIdDef* attribute = scope->Lookup(spec->Designator());
      if (!attribute || attribute->IdKind() != VhdlIdKind::ATTRIBUTE) {
        m_diagnostics.ErrorAt(VhdlMsg::kAttributeNotDeclared, spec->Linefile(), spec->Designator());
        return;
      }
      // The value is checked against the attribute's declared type mark.
      return m_checker.CheckValue(spec->Value(), attribute->TypeMark(), scope);
    }
    case VhdlKind::COMPONENT_DECL: {
      auto* component = static_cast<VhdlComponentDecl*>(declaration);
      component->Id()->SetDeclaration(component);
      Declare(component->Id(), scope);
      PASSING passing(*this);
      // The component's name goes into the enclosing region, while its generics and ports go into
      // a region of their own, so they never become visible in scope.
      VhdlScope* inner = NewScope(scope);
      AnalyzeInterfaceList(component->GenericClause(), inner);
      AnalyzeInterfaceList(component->PortClause(), inner);
      return;
    }
    case VhdlKind::SUBPROGRAM_DECL: return AnalyzeSubprogram(static_cast<VhdlSubprogramDecl*>(declaration), scope);
    case VhdlKind::USE_CLAUSE:
      for (VhdlExpression* name : static_cast<VhdlUseClause*>(declaration)->Names()) ApplyUse(name, scope);
      return;
    case VhdlKind::CONFIGURATION_SPEC: {
      auto* spec = static_cast<VhdlConfigurationSpec*>(declaration);
      const VhdlIdDef* component = ResolveName(spec->Component(), scope);
      if (!component || !component->IsComponent())
        m_diagnostics.ErrorAt(VhdlMsg::kComponentNotDeclared, spec->Component()->Linefile(),
                              spec->Component()->Designator());
      // The component is reported when missing, and the binding is still checked.
      return CheckBinding(spec->Binding(), scope);
    }
    case VhdlKind::PACKAGE_INSTANTIATION_DECL: {
      auto* instance = static_cast<VhdlPackageInstantiationDecl*>(declaration);
      const VhdlPrimaryUnit* package = PrimaryUnitOf(instance->UninstantiatedPackage(), scope);
      // The instance shares the package's region whatever kind the unit is, but its generic map is
      // checked against a generic clause only when the unit is a package declaration.
      if (package) instance->Id()->SetScope(package->LocalScope());
      const bool generic = package && package->KindCode() == VhdlKind::PACKAGE_DECL;
      m_checker.CheckAssociations(
          instance->GenericMap(), generic ? static_cast<const VhdlPackageDecl*>(package)->GenericClause() : nullptr,
          scope);
      return Declare(instance->Id(), scope);
    }
    case VhdlKind::NESTED_PACKAGE: {
      auto* package = static_cast<VhdlNestedPackage*>(declaration);
      VhdlScope* upper = scope;
      if (package->IsBody()) {
        // A body's region sits below its declaration's region, so the body sees the declaration's
        // items; without a declaration it sits below scope.
        if (const VhdlIdDef* declared = scope->FindLocal(package->Id()->IdName()); declared && declared->Scope())
          upper = declared->Scope();
      }
      VhdlScope* inner = NewScope(upper);
      // Only the declaration declares the package name; a body declares nothing.
      if (!package->IsBody()) {
        package->Id()->SetScope(inner);
        Declare(package->Id(), scope);
      }
      return AnalyzeDeclarations(package->Declarations(), inner);
    }
    case VhdlKind::OTHER_DECL:
      if (VhdlIdDef* id = static_cast<VhdlOtherDeclaration*>(declaration)->Id()) Declare(id, scope);
      return;
    default: return;
  }
}

void VhdlAnalyzer::AnalyzeTypeDeclaration(VhdlTypeDecl* declaration, VhdlScope* scope) {
  VhdlIdDef* id = declaration->Id();
  VhdlTypeDef* def = declaration->Definition();
  // Looked up before anything is declared, so that an incomplete type declared earlier can be
  // recognised.
  VhdlIdDef* earlier = scope->FindLocal(id->IdName());
  if (def && def->KindCode() == VhdlKind::PROTECTED_TYPE_DEF && static_cast<VhdlProtectedTypeDef*>(def)->IsBody()) {
    // A protected type body completes its declaration; it declares nothing.
    // Its subprograms see every method the declaration names, also those
    // whose bodies come later.
    VhdlScope* inner = NewScope(scope);
    // Lookup rather than FindLocal, so a declaration in an enclosing region is found as well.
    if (const VhdlIdDef* declared = scope->Lookup(id->IdName()); declared && declared->Scope())
      inner->UseAll(declared->Scope());
    return AnalyzeDeclarations(static_cast<VhdlProtectedTypeDef*>(def)->Declarations(), inner);
  }
  // Example: type node; and later type node is record ... end record; the second declaration sets
  // the earlier id's definition instead of declaring the name twice.
  if (def && earlier && earlier->IdKind() == VhdlIdKind::TYPE && !earlier->TypeDef()) {
    earlier->SetTypeDef(def);  // completes an incomplete type
  } else {
    Declare(id, scope);
  }
  if (def && def->KindCode() == VhdlKind::PROTECTED_TYPE_DEF) {
    // Method calls through an object of the type look into its region.
    VhdlScope* inner = NewScope(scope);
    id->SetScope(inner);
    return AnalyzeDeclarations(static_cast<VhdlProtectedTypeDef*>(def)->Declarations(), inner);
  }
  if (def) AnalyzeTypeDefinition(def, scope);
}

void VhdlAnalyzer::AnalyzeTypeDefinition(VhdlTypeDef* def, VhdlScope* scope) {
  switch (def->KindCode()) {
    case VhdlKind::ENUMERATION_TYPE_DEF:
      // Literals are declared in the type's own region, so they are visible wherever the type name
      // is.
      for (VhdlIdDef* literal : static_cast<VhdlEnumerationTypeDef*>(def)->Literals()) Declare(literal, scope);
      return;
    case VhdlKind::RANGE_TYPE_DEF: {
      auto* range_def = static_cast<VhdlRangeTypeDef*>(def);
      VhdlDiscreteRange* range = range_def->Range();
      AnalyzeRange(range, scope);
      // Examples: range 0.0 to 1.0 has a REAL literal; a based literal holding '.' is real as
      // well; range t'range looks at t's resolved id through the named range.
      bool real = false;
      if (range->KindCode() == VhdlKind::RANGE) {
        real = IsRealBound(range->LeftExpression()) || IsRealBound(range->RightExpression());
      } else if (range->KindCode() == VhdlKind::NAMED_RANGE) {
        const VhdlExpression* name = static_cast<VhdlNamedRange*>(range)->Name();
        real = IsRealBound(name);
      }
      range_def->SetReal(real);
      return;
    }
    case VhdlKind::PHYSICAL_TYPE_DEF: {
      auto* physical = static_cast<VhdlPhysicalTypeDef*>(def);
      AnalyzeRange(physical->Range(), scope);
      for (VhdlIdDef* unit : physical->Units()) Declare(unit, scope);
      return;
    }
    case VhdlKind::ARRAY_TYPE_DEF: return AnalyzeArrayType(static_cast<VhdlArrayTypeDef*>(def), scope);
    case VhdlKind::RECORD_TYPE_DEF: {
      // Element names only have to differ from each other; they are not declared in any region.
      StringSet names;
      for (VhdlIdDef* element : static_cast<VhdlRecordTypeDef*>(def)->Elements()) {
        AnalyzeSubtype(element->SubtypeIndication(), scope);
        if (!names.Insert(element->IdName()))
          m_diagnostics.ErrorAt(VhdlMsg::kAlreadyDeclared, element->Linefile(), element->IdName());
      }
      return;
    }
    case VhdlKind::ACCESS_TYPE_DEF: return AnalyzeSubtype(static_cast<VhdlAccessTypeDef*>(def)->Designated(), scope);
    case VhdlKind::FILE_TYPE_DEF: return AnalyzeSubtype(static_cast<VhdlFileTypeDef*>(def)->Content(), scope);
    default: return;
  }
}

void VhdlAnalyzer::AnalyzeArrayType(VhdlArrayTypeDef* array, VhdlScope* scope) {
  const VhdlRangeList& ranges = array->IndexRanges();
  // Allocated in the unit's arena, because the array type definition keeps it after analysis.
  VhdlIdDef** index_types = m_arena->MakeArray<VhdlIdDef*>(ranges.Size());
  for (unsigned i = 0; i < ranges.Size(); ++i) {
    AnalyzeRange(ranges[i], scope);
    index_types[i] = m_checker.IndexTypeOf(ranges[i], scope);
  }
  array->SetIndexTypes({index_types, ranges.Size()});
  VhdlSubtypeIndication* element = array->ElementSubtypeIndication();
  AnalyzeSubtype(element, scope);
  VhdlIdDef* subtype = element->TypeMark();
  // A constrained or resolved element gets a new anonymous SUBTYPE id named after its type mark
  // and carrying the indication. Example: array of std_logic_vector(7 downto 0) makes a subtype
  // std_logic_vector with that constraint; an unconstrained element uses the type mark itself.
  if (subtype && (element->IndexConstraint() || element->RangeConstraint() || element->Resolution())) {
    subtype = Make<VhdlIdDef>(element->Linefile(), subtype->IdName(), VhdlIdKind::SUBTYPE);
    subtype->SetSubtypeIndication(element);
  }
  array->SetElementSubtype(subtype);
}

// Whether a bound of a range type definition makes it a floating point type.
// Operation chains are walked down their left side, which can be long.
bool VhdlAnalyzer::IsRealBound(const VhdlExpression* bound) const {
  // Only right operands recurse; left operands continue the loop. Example: 1.0 * 2 + x checks x,
  // then moves to 1.0 * 2, checks 2, then reaches 1.0, a REAL literal, and answers true.
  while (bound) {
    switch (bound->KindCode()) {
      case VhdlKind::LITERAL: {
        const auto* literal = static_cast<const VhdlLiteral*>(bound);
        return literal->LiteralKind() == VhdlLiteralKind::REAL ||
               (literal->LiteralKind() == VhdlLiteralKind::BASED && std::strchr(literal->Text(), '.'));
      }
      case VhdlKind::OPERATION: {
        const auto* operation = static_cast<const VhdlOperation*>(bound);
        if (IsRealBound(operation->Right())) return true;
        bound = operation->Left();
        break;
      }
      case VhdlKind::AGGREGATE: {
        const auto& elements = static_cast<const VhdlAggregate*>(bound)->Elements();
        // A one-element aggregate is read as a parenthesised expression; any other aggregate ends
        // the walk.
        bound = elements.Size() == 1 ? elements[0] : nullptr;
        break;
      }
      // Example: real'high leads to the prefix real, whose resolved id is a real type.
      case VhdlKind::ATTRIBUTE_NAME: bound = static_cast<const VhdlAttributeName*>(bound)->Prefix(); break;
      case VhdlKind::SIMPLE_NAME:
      case VhdlKind::SELECTED_NAME: {
        const VhdlIdDef* id = bound->ResolvedId();
        return id && id->IsRealType();
      }
      default: return false;
    }
  }
  return false;
}

void VhdlAnalyzer::AnalyzeSubprogram(VhdlSubprogramDecl* subprogram, VhdlScope* scope) {
  subprogram->Id()->SetDeclaration(subprogram);
  // The subprogram's name is declared in the enclosing region before its inner region exists, so
  // it can call itself.
  Declare(subprogram->Id(), scope);
  PASSING passing(*this);
  VhdlScope* inner = NewScope(scope);
  AnalyzeInterfaceList(subprogram->GenericClause(), inner);
  AnalyzeInterfaceList(subprogram->Parameters(), inner);
  // The return type is resolved in the inner region, where the subprogram's generics are visible.
  if (subprogram->ReturnType()) ResolveTypeMark(subprogram->ReturnType(), inner);
  if (VhdlExpression* instantiated = subprogram->InstantiatedSubprogram()) ResolveName(instantiated, scope);
  // Runs after the parameters are analysed, because the profile comparison reads their resolved
  // type marks.
  CheckHomographs(subprogram, scope);
  if (!subprogram->BodyDeclarations()) return;
  AnalyzeDeclarations(*subprogram->BodyDeclarations(), inner);
  m_checker.CheckSequential(subprogram->Statements(), {inner, subprogram->Id()});
}

namespace {

// Types of a profile compare by their base types (in 2008 std_logic_vector
// is a subtype of std_ulogic_vector); an unknown type matches nothing.
bool same_base_type(const VhdlIdDef* a, const VhdlIdDef* b) {
  // Comparison is by identity of the type definition; a type without a definition matches nothing,
  // not even itself.
  return a && b && a->TypeDef() && a->TypeDef() == b->TypeDef();
}

// The parameter types in order; false when one is not a plain typed object.
bool parameter_types(const VhdlSubprogramDecl& subprogram, std::vector<const VhdlIdDef*>& types) {
  if (!subprogram.Parameters()) return true;
  for (const VhdlInterfaceDecl* decl : *subprogram.Parameters()) {
    // An interface subprogram or package, or a missing subtype, makes the profile not comparable,
    // so same_profile answers false.
    if (decl->Item() || !decl->SubtypeIndication()) return false;
    // One entry per identifier: a, b : integer gives two integer entries.
    for (size_t k = 0; k < decl->IdList()->Size(); ++k) types.push_back(decl->SubtypeIndication()->TypeMark());
  }
  return true;
}

bool same_profile(const VhdlSubprogramDecl& a, const VhdlSubprogramDecl& b) {
  // Generic and instantiated subprograms are never reported as homographs.
  if (a.GenericClause() || b.GenericClause() || a.InstantiatedSubprogram() || b.InstantiatedSubprogram()) return false;
  // A function and a procedure never match.
  if (!a.ReturnType() != !b.ReturnType()) return false;
  if (a.ReturnType() && !same_base_type(a.ReturnType()->ResolvedId(), b.ReturnType()->ResolvedId())) return false;
  std::vector<const VhdlIdDef*> types_a, types_b;
  if (!parameter_types(a, types_a) || !parameter_types(b, types_b) || types_a.size() != types_b.size()) return false;
  for (size_t k = 0; k < types_a.size(); ++k)
    if (!same_base_type(types_a[k], types_b[k])) return false;
  return true;
}

}  // namespace

// A subprogram with the parameter and result type profile of one declared
// before it in the same region is its homograph, unless it is the body that
// completes that declaration.
void VhdlAnalyzer::CheckHomographs(const VhdlSubprogramDecl* subprogram, const VhdlScope* scope) {
  const VhdlIdDef* id = subprogram->Id();
  // Only the id that the region currently finds by its name is checked; earlier ids are reached
  // through the homograph chain.
  if (scope->FindLocal(id->IdName()) != id) return;
  for (const VhdlIdDef* earlier = id->NextHomograph(); earlier; earlier = earlier->NextHomograph()) {
    const VhdlTreeNode* declaration = earlier->Declaration();
    if (earlier->IdKind() != id->IdKind() || !declaration || declaration->KindCode() != VhdlKind::SUBPROGRAM_DECL)
      continue;
    const auto& other = static_cast<const VhdlSubprogramDecl&>(*declaration);
    if (!same_profile(other, *subprogram)) continue;
    // Example: function f(x : integer) return bit; followed by its body with the same profile is
    // skipped. Two bodies, or a body followed by a declaration, are reported, and only the first
    // match is reported.
    if (!other.BodyDeclarations() && subprogram->BodyDeclarations()) continue;  // its body
    m_diagnostics.ErrorAt(VhdlMsg::kHomograph, id->Linefile(), id->IdName());
    return;
  }
}

void VhdlAnalyzer::AnalyzeSubtype(VhdlSubtypeIndication* subtype, VhdlScope* scope) {
  if (!subtype) return;
  // Only a resolution function given by name is resolved; other resolution forms are left alone.
  if (IsName(subtype->Resolution())) ResolveName(subtype->Resolution(), scope);
  ResolveTypeMark(subtype->TypeMarkName(), scope);
  if (subtype->RangeConstraint()) AnalyzeRange(subtype->RangeConstraint(), scope);
  for (const VhdlRangeList* list : {subtype->IndexConstraint(), subtype->ElementConstraint()})
    if (list)
      for (VhdlDiscreteRange* range : *list) AnalyzeRange(range, scope);
}

void VhdlAnalyzer::AnalyzeRange(VhdlDiscreteRange* range, VhdlScope* scope) {
  switch (range->KindCode()) {
    case VhdlKind::SUBTYPE_INDICATION: return AnalyzeSubtype(static_cast<VhdlSubtypeIndication*>(range), scope);
    case VhdlKind::NAMED_RANGE: {
      VhdlExpression* name = static_cast<VhdlNamedRange*>(range)->Name();
      // For a named range such as a'range, the prefix a is what gets resolved.
      if (name->KindCode() == VhdlKind::ATTRIBUTE_NAME) name = static_cast<VhdlAttributeName*>(name)->Prefix();
      if (IsName(name)) ResolveName(name, scope);
      return;
    }
    case VhdlKind::RANGE: {
      for (VhdlExpression* bound : {range->LeftExpression(), range->RightExpression()}) {
        if (bound->KindCode() == VhdlKind::ATTRIBUTE_NAME) bound = static_cast<VhdlAttributeName*>(bound)->Prefix();
        if (IsName(bound)) ResolveName(bound, scope);
      }
      // The bound check runs after both bounds had their names resolved.
      return m_checker.CheckRangeBounds(range, scope);
    }
    default: return;
  }
}

// ---------------------------------------------------------------- statements

void VhdlAnalyzer::AnalyzeStatements(VhdlStatementList& list, VhdlScope* scope) {
  // An index loop, because an entry may be replaced by a component instantiation during the walk.
  for (size_t i = 0; i < list.Size(); ++i) {
    VhdlStatement* statement = list[i];
    // The label is declared before the statement's own analysis, in the enclosing region.
    if (statement->Label()) Declare(statement->Label(), scope);
    switch (statement->KindCode()) {
      case VhdlKind::COMPONENT_INSTANTIATION:
        AnalyzeInstantiation(static_cast<VhdlComponentInstantiationStatement*>(statement), scope);
        break;
      case VhdlKind::GENERATE_STATEMENT: AnalyzeGenerate(static_cast<VhdlGenerateStatement*>(statement), scope); break;
      case VhdlKind::BLOCK_STATEMENT: AnalyzeBlock(static_cast<VhdlBlockStatement*>(statement), scope); break;
      case VhdlKind::PROCESS_STATEMENT: AnalyzeProcess(static_cast<VhdlProcessStatement*>(statement), scope); break;
      case VhdlKind::CONCURRENT_STATEMENT: {
        // "label : name;" instantiates a component when the name is one.
        auto* concurrent = static_cast<VhdlConcurrentStatement*>(statement);
        VhdlExpression* call = concurrent->Call();
        // Example: u1 : comp; parses as a concurrent call. When comp resolves to a component, the
        // entry becomes a component instantiation without maps, and the type checker does not see
        // it.
        if (statement->Label() && call && IsName(call)) {
          const VhdlIdDef* id = ResolveName(call, scope);
          if (id && id->IsComponent()) {
            list[i] = Make<VhdlComponentInstantiationStatement>(statement->Linefile(), statement->Label(),
                                                                VT_COMPONENT, call, nullptr);
            break;
          }
        }
        m_checker.CheckConcurrent(concurrent, scope);
        break;
      }
      default: break;
    }
  }
}

void VhdlAnalyzer::AnalyzeBlock(VhdlBlockStatement* block, VhdlScope* scope) {
  VhdlScope* inner = NewScope(scope);
  // The guard and both maps are checked in the enclosing region, while the generic and port
  // clauses are declared in the block's region.
  if (block->Guard()) m_checker.CheckCondition(block->Guard(), scope);
  AnalyzeInterfaceList(block->GenericClause(), inner);
  m_checker.CheckAssociations(block->GenericMap(), block->GenericClause(), scope);
  AnalyzeInterfaceList(block->PortClause(), inner);
  m_checker.CheckAssociations(block->PortMap(), block->PortClause(), scope, true);
  AnalyzeDeclarations(block->Declarations(), inner);
  AnalyzeStatements(block->Statements(), inner);
}

void VhdlAnalyzer::AnalyzeProcess(VhdlProcessStatement* process, VhdlScope* scope) {
  PASSING passing(*this);
  VhdlScope* inner = NewScope(scope);
  // The sensitivity list is checked in the enclosing region, where the signals are visible.
  m_checker.CheckSensitivity(process->SensitivityList(), scope);
  AnalyzeDeclarations(process->Declarations(), inner);
  m_checker.CheckSequential(process->Statements(), {inner, nullptr});
}

void VhdlAnalyzer::AnalyzeInstantiation(VhdlComponentInstantiationStatement* statement, VhdlScope* scope) {
  VhdlExpression* name = statement->InstantiatedUnitName();
  const VhdlInterfaceList* generics = nullptr;
  const VhdlInterfaceList* ports = nullptr;
  switch (statement->InstantiatedUnitKind()) {
    case VT_ENTITY: {
      // For a Verilog module the maps' actuals are checked without VHDL formals, and the formal
      // names are then checked against the module's own names.
      if (const VeriModule* module = CheckEntityName(name, scope)) {
        // A Verilog module: its ports and parameters are the formals.
        m_checker.CheckAssociations(statement->GenericMap(), nullptr, scope);
        m_checker.CheckAssociations(statement->PortMap(), nullptr, scope, true);
        CheckVerilogFormals(statement->GenericMap(), *module, false);
        CheckVerilogFormals(statement->PortMap(), *module, true);
        return;
      }
      const VhdlIdDef* id = name->ResolvedId();
      // A resolved id that is not an entity leaves generics and ports null, so the maps are
      // checked without formals.
      if (const VhdlDesignUnit* unit = id ? id->DesignUnit() : nullptr; unit && unit->KindCode() == VhdlKind::ENTITY_DECL) {
        generics = static_cast<const VhdlEntityDecl*>(unit)->GenericClause();
        ports = static_cast<const VhdlEntityDecl*>(unit)->PortClause();
      }
      break;
    }
    // For a configuration only the name is resolved, and the maps are checked without formals.
    case VT_CONFIGURATION: ResolveName(name, scope); break;
    default: {
      const VhdlIdDef* id = ResolveName(name, scope);
      if (!id || !id->IsComponent()) {
        m_diagnostics.ErrorAt(VhdlMsg::kComponentNotDeclared, name->Linefile(), name->Designator());
        break;
      }
      // A component id without a declaration leaves generics and ports null.
      if (const auto* component = static_cast<const VhdlComponentDecl*>(id->Declaration())) {
        generics = component->GenericClause();
        ports = component->PortClause();
      }
      break;
    }
  }
  m_checker.CheckAssociations(statement->GenericMap(), generics, scope);
  m_checker.CheckAssociations(statement->PortMap(), ports, scope, true);
}

// entity lib.e or entity e: a simple name not visible otherwise is looked
// for in the working library; a name of no entity may name a Verilog
// module of the library.
const VeriModule* VhdlAnalyzer::CheckEntityName(VhdlExpression* name, VhdlScope* scope) {
  VhdlIdDef* id = ResolveName(name, scope);
  // A simple name not otherwise visible is looked up in the working library.
  if (!id && name->KindCode() == VhdlKind::SIMPLE_NAME) {
    if (VhdlPrimaryUnit* unit = m_work->LookupPrimaryUnit(name->Designator())) {
      id = unit->Id();
      SetResolved(name, id);
    }
  }
  // A resolved id that is neither an entity nor null (a signal, say) skips the Verilog search and
  // is reported as no entity.
  if (id && id->IsEntity()) return nullptr;
  if (!id) {
    const VHDL_VERILOG_MATCH match = FindVerilogModule(EntityLibraryName(name), name->Designator());
    if (match.status == VHDL_VERILOG_MATCH::FOUND) {
      // An empty problem text means the module's members can all be named from VHDL, and the
      // module is returned.
      const std::string problem = UnnameableMember(*match.module);
      if (problem.empty()) return match.module;
      m_diagnostics.ErrorAt(VhdlMsg::kVerilogUnnameable, name->Linefile(), name->Designator(), problem.c_str());
      return nullptr;
    }
    // Any status other than found and none is reported with its problem text.
    if (match.status != VHDL_VERILOG_MATCH::NONE) {
      m_diagnostics.ErrorAt(VhdlMsg::kVerilogUnnameable, name->Linefile(), name->Designator(),
                            VerilogMatchProblem(match).c_str());
      return nullptr;
    }
  }
  m_diagnostics.ErrorAt(VhdlMsg::kEntityNotDeclared, name->Linefile(), name->Designator());
  return nullptr;
}

// The library an entity name looks in: its prefix, else the working one.
const char* VhdlAnalyzer::EntityLibraryName(const VhdlExpression* name) const {
  // Examples: entity mylib.e, with mylib bound by a library clause, gives that library's name; an
  // unbound mylib gives "mylib" as written; work.e gives the working library's name.
  if (name->KindCode() != VhdlKind::SELECTED_NAME) return m_work->Name();
  const VhdlExpression* prefix = static_cast<const VhdlSelectedName*>(name)->Prefix();
  const VhdlIdDef* id = prefix ? prefix->ResolvedId() : nullptr;
  if (id && id->IsLibrary() && id->Library()) return id->Library()->Name();
  const char* designator = prefix ? prefix->Designator() : nullptr;
  return designator && std::strcmp(designator, "work") != 0 ? designator : m_work->Name();
}

// Formals of a map of an instance of a Verilog module: its ports, or its
// parameters that an instance can override (VHDL names have no case).
void VhdlAnalyzer::CheckVerilogFormals(const VhdlExpressionList* map, const VeriModule& module, bool ports) {
  if (!map) return;
  std::vector<std::string> names;
  if (ports) {
    // PortList is not callable on a const module, hence the cast.
    if (const Array<VeriIdDef*>* list = const_cast<VeriModule&>(module).PortList())
      for (const VeriIdDef* port : *list) names.push_back(port->Name());
  } else {
    for (const VeriIdDef* parameter : module.GetParameters()) names.push_back(parameter->Name());
  }
  for (const VhdlExpression* item : *map) {
    // Only named associations are checked; other list items, such as positional actuals, are
    // skipped.
    if (item->KindCode() != VhdlKind::ASSOCIATION) continue;
    const VhdlExpressionList& choices = static_cast<const VhdlAssociation*>(item)->Choices();
    // A formal written with more than one choice is skipped.
    const char* formal = choices.Size() == 1 ? choices[0]->Designator() : nullptr;
    if (!formal) continue;
    // The match ignores case, so the VHDL formal CLK matches the Verilog port clk.
    const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& candidate) {
      return Strings::EqualNoCase(candidate.c_str(), formal);
    });
    if (!known)
      m_diagnostics.ErrorAt(VhdlMsg::kNotVerilogFormal, item->Linefile(), formal, ports ? "port" : "parameter",
                            module.Name());
  }
}

void VhdlAnalyzer::AnalyzeGenerate(VhdlGenerateStatement* generate, VhdlScope* scope) {
  if (generate->Scheme() == VT_FOR) {
    auto* range = static_cast<VhdlDiscreteRange*>(generate->SchemeExpression());
    AnalyzeRange(range, scope);
    // The range is analysed in the enclosing region before the checker handles the loop parameter.
    m_checker.DeclareLoopParameter(generate->Parameter(), range, scope);
  } else if (generate->Scheme() == VT_CASE) {
    // A case generate's expression is checked without an expected type.
    m_checker.CheckValue(generate->SchemeExpression(), nullptr, scope);
  }
  for (VhdlGenerateBody* body : generate->Bodies()) {
    if (body->Condition()) m_checker.CheckCondition(body->Condition(), scope);
    VhdlScope* inner = NewScope(scope);
    // Each body has its own region, so the parameter is declared once per body without clashing.
    if (generate->Parameter()) Declare(generate->Parameter(), inner);
    AnalyzeDeclarations(body->Declarations(), inner);
    AnalyzeStatements(body->Statements(), inner);
  }
}

// ---------------------------------------------------------------- names

// Walks a selected name from its first segment: a library leads to one of
// its units, a package to one of its declarations.
VhdlIdDef* VhdlAnalyzer::ResolveName(VhdlExpression* name, VhdlScope* scope) {
  // Most names are simple, so this case skips gathering segments.
  if (name->KindCode() == VhdlKind::SIMPLE_NAME) {  // most are: no segments to gather
    VhdlIdDef* id = scope->Lookup(name->Designator());
    SetResolved(name, id);
    return id;
  }
  const Array<VhdlExpression*> parts = Segments(name);
  if (parts.Empty()) return nullptr;
  VhdlIdDef* id = scope->Lookup(parts[0]->Designator());
  SetResolved(parts[0], id);
  // Example: ieee.numeric_std.unsigned resolves ieee to a library, numeric_std to that library's
  // unit, and unsigned in the unit's region. The walk stops at the first null, and the later
  // segments get no resolved id.
  for (size_t i = 1; i < parts.Size() && id; ++i) {
    if (id->IsLibrary()) {
      VhdlPrimaryUnit* unit = id->Library() ? id->Library()->LookupPrimaryUnit(parts[i]->Designator()) : nullptr;
      id = unit ? unit->Id() : nullptr;
    } else {
      // An id without a region, such as an object, ends the chain with null.
      id = id->Scope() ? id->Scope()->FindLocal(parts[i]->Designator()) : nullptr;
    }
    SetResolved(parts[i], id);
  }
  return id;
}

// A name, or an element of a record object (c.exponent, c.a.b), which
// names no declaration a scope holds.
VhdlIdDef* VhdlAnalyzer::ResolveObjectOrElement(VhdlExpression* name, VhdlScope* scope) {
  // Example: c.a.b fails as a plain name because c has no region; the prefix c.a fails too and
  // recurses to c, which resolves to an object; the checker then finds element a, and then element
  // b in it.
  if (!IsName(name)) return nullptr;
  if (VhdlIdDef* id = ResolveName(name, scope)) return id;
  if (name->KindCode() != VhdlKind::SELECTED_NAME) return nullptr;
  const auto* selected = static_cast<VhdlSelectedName*>(name);
  const VhdlIdDef* record = ResolveObjectOrElement(selected->Prefix(), scope);
  // A type prefix denotes no object, so it has no elements to select.
  if (!record || record->IsType()) return nullptr;
  return m_checker.RecordElement(record, selected->Suffix());
}

// The type a type-valued attribute denotes: an object's or a type's
// subtype, a type's base type, an array's element subtype; null for any
// other attribute or prefix.
VhdlIdDef* VhdlAnalyzer::DenotedType(const char* attribute, VhdlIdDef* prefix) {
  // Only ids of these object kinds with a known type count as objects.
  const bool object = prefix && !prefix->IsType() && prefix->Type() &&
                      (prefix->IdKind() == VhdlIdKind::CONSTANT || prefix->IdKind() == VhdlIdKind::SIGNAL ||
                       prefix->IdKind() == VhdlIdKind::VARIABLE || prefix->IdKind() == VhdlIdKind::GENERIC ||
                       prefix->IdKind() == VhdlIdKind::PORT || prefix->IdKind() == VhdlIdKind::PARAMETER ||
                       prefix->IdKind() == VhdlIdKind::ELEMENT);
  if (!prefix || !(object || prefix->IsType()) || !attribute) return nullptr;
  const std::string_view name = attribute;
  if (name == "subtype") return prefix->Type();
  // 'base applies only to types; 'subtype and 'element apply to both objects and types.
  if (name == "base" && prefix->IsType()) return VhdlTypeChecker::Base(prefix);
  if (name == "element") return prefix->ElementType();
  return nullptr;
}

VhdlIdDef* VhdlAnalyzer::ResolveTypeMark(VhdlExpression* name, VhdlScope* scope) {
  if (!IsName(name)) {  // t'subtype, t'base and the like
    if (name->KindCode() != VhdlKind::ATTRIBUTE_NAME) return nullptr;
    auto* attribute = static_cast<VhdlAttributeName*>(name);
    VhdlExpression* prefix = attribute->Prefix();
    // A chain such as t'base'subtype resolves its inner attribute first; a failure on this path
    // gives null without a message.
    VhdlIdDef* denoted = prefix->KindCode() == VhdlKind::ATTRIBUTE_NAME ? ResolveTypeMark(prefix, scope)
                                                                        : ResolveObjectOrElement(prefix, scope);
    VhdlIdDef* type = DenotedType(attribute->Attribute(), denoted);
    attribute->SetDenotedType(type);
    return type;
  }
  VhdlIdDef* id = ResolveName(name, scope);
  // An alias gives null without a message; any other non-type id, or a missing name, is reported
  // with the name as written.
  if (id && (id->IsType() || id->IdKind() == VhdlIdKind::ALIAS)) return id->IsType() ? id : nullptr;
  const std::string image = name->Image();
  m_diagnostics.ErrorAt(VhdlMsg::kTypeNotDeclared, name->Linefile(), image.c_str());
  return nullptr;
}

}  // namespace Verific
