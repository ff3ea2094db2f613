// The sorter's view of a VHDL file: parse it quietly, list the units it
// defines and uses, and keep the parse for the file's analysis.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/hdl_file_sort/HdlFileUnits.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlKeptParse.h"
#include "verific/vhdl/VhdlParser.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

class VHDL_SCAN {
 public:
  VHDL_SCAN(const char* library, HdlFileUnits& units) : m_library(HdlLowerCase(library)), m_units(units) {}

  void Unit(const VhdlDesignUnit& unit) {
    StartLibraries(unit);
    Declarations(unit.ContextClause());
    if (unit.IsPrimaryUnit()) KeepPrimaryLibraries(unit.UnitName());
    switch (unit.KindCode()) {
      case VhdlKind::ENTITY_DECL: {
        const auto& entity = static_cast<const VhdlEntityDecl&>(unit);
        Define(unit, HdlUnitKind::VHDL_ENTITY);
        Interfaces(entity.GenericClause());
        Interfaces(entity.PortClause());
        Declarations(entity.Declarations());
        return Statements(entity.Statements());
      }
      case VhdlKind::ARCHITECTURE_BODY: {
        const auto& architecture = static_cast<const VhdlArchitectureBody&>(unit);
        Use(m_library, architecture.PrimaryName(), true, unit.Linefile());
        Declarations(architecture.Declarations());
        return Statements(architecture.Statements());
      }
      case VhdlKind::PACKAGE_DECL:
        Define(unit, HdlUnitKind::VHDL_PACKAGE);
        Interfaces(static_cast<const VhdlPackageDecl&>(unit).GenericClause());
        return Declarations(static_cast<const VhdlPackageDecl&>(unit).Declarations());
      case VhdlKind::PACKAGE_BODY:
        Use(m_library, unit.UnitName(), true, unit.Linefile());
        return Declarations(static_cast<const VhdlPackageBody&>(unit).Declarations());
      case VhdlKind::PACKAGE_INSTANTIATION: {
        const auto& instance = static_cast<const VhdlPackageInstantiation&>(unit);
        Define(unit, HdlUnitKind::VHDL_PACKAGE);
        UseName(instance.UninstantiatedPackage());
        return GenericMapNames(instance.GenericMap());
      }
      case VhdlKind::CONFIGURATION_DECL: {
        const auto& configuration = static_cast<const VhdlConfigurationDecl&>(unit);
        Define(unit, HdlUnitKind::VHDL_CONFIGURATION);
        Use(m_library, configuration.EntityName()->Designator(), true, unit.Linefile());
        Declarations(configuration.Declarations());
        if (configuration.BlockConfiguration()) BlockConfiguration(*configuration.BlockConfiguration());
        return;
      }
      case VhdlKind::CONTEXT_DECL:
        Define(unit, HdlUnitKind::VHDL_CONTEXT);
        return Declarations(static_cast<const VhdlContextDecl&>(unit).Items());
      default: return;
    }
  }

 private:
  // The library names a unit sees before its own context clause: work and
  // std, the file's library under its own name (a name of the library being
  // compiled stands for work), and for a secondary unit those of its primary
  // unit's context clause when this file holds the primary unit.
  // With the primary unit in another file, its libraries are not known yet:
  // names that may be among them are left for the sorter to decide.
  void StartLibraries(const VhdlDesignUnit& unit) {
    m_libraries = {"work", "std", m_library};
    m_foreign_primary.clear();
    const char* primary = nullptr;
    if (unit.KindCode() == VhdlKind::ARCHITECTURE_BODY)
      primary = static_cast<const VhdlArchitectureBody&>(unit).PrimaryName();
    else if (unit.KindCode() == VhdlKind::PACKAGE_BODY)
      primary = unit.UnitName();
    if (!primary) return;
    const auto found = m_primary_libraries.find(primary);
    if (found != m_primary_libraries.end())
      m_libraries = found->second;
    else
      m_foreign_primary = primary;
  }

  void KeepPrimaryLibraries(const char* name) {
    m_primary_libraries[name] = m_libraries;
    if (m_libraries.size() > kLibrariesSeenByAll)
      m_units.primary_libraries.push_back(
          {name, std::vector<std::string>(m_libraries.begin() + kLibrariesSeenByAll, m_libraries.end())});
  }

  void Define(const VhdlDesignUnit& unit, HdlUnitKind kind) { m_units.defined.push_back({unit.UnitName(), kind}); }

  // A file names the same unit many times (a use clause per unit, a type
  // mark per declaration); the sorter needs the first of each only: it
  // merges the dependencies and reports a missing unit once, at its first use.
  void Use(const std::string& library, const char* name, bool needed_first, linefile_type lf) {
    if (!name) return;
    m_key.assign(library).append(1, '\n').append(name).append(1, needed_first ? '1' : '0');
    if (m_seen.insert(m_key).second) m_units.used.push_back({library, name, needed_first, lf});
  }

  void UseThroughPrimary(const std::string& library, const char* name, linefile_type lf) {
    if (!name) return;
    m_key.assign(m_foreign_primary).append(1, '\n').append(library).append(1, '\n').append(name);
    if (m_seen.insert(m_key).second) m_units.used_through_primary.push_back({m_foreign_primary, {library, name, true, lf}});
  }

  // lib.unit and lib.unit.item name a unit when lib is a library (work being
  // the file's own); a simple name is a unit of the file's library.
  void UseName(const VhdlExpression* name) {
    if (!name) return;
    if (name->KindCode() == VhdlKind::SIMPLE_NAME) return Use(m_library, name->Designator(), true, name->Linefile());
    const VhdlExpression* unit = name;
    while (unit->KindCode() == VhdlKind::SELECTED_NAME) {
      const VhdlExpression* prefix = static_cast<const VhdlSelectedName*>(unit)->Prefix();
      if (prefix->KindCode() == VhdlKind::SIMPLE_NAME) {
        const std::string library = prefix->Designator();
        if (IsLibrary(library))
          Use(library == "work" ? m_library : library, unit->Designator(), true, unit->Linefile());
        else if (!m_foreign_primary.empty())
          UseThroughPrimary(library, unit->Designator(), unit->Linefile());
        return;
      }
      unit = prefix;
    }
  }

  bool IsLibrary(const std::string& name) const {
    for (const std::string& library : m_libraries)
      if (library == name) return true;
    return false;
  }

  void Declarations(const VhdlDeclarationList& list) {
    for (const VhdlDeclaration* declaration : list) Declaration(declaration);
  }

  void Declaration(const VhdlDeclaration* declaration) {
    switch (declaration->KindCode()) {
      case VhdlKind::LIBRARY_CLAUSE:
        for (const VhdlIdDef* id : static_cast<const VhdlLibraryClause*>(declaration)->Ids())
          m_libraries.push_back(id->IdName());
        break;
      case VhdlKind::USE_CLAUSE:
      case VhdlKind::CONTEXT_REFERENCE:
        for (const VhdlExpression* name : static_cast<const VhdlUseClause*>(declaration)->Names()) UseName(name);
        break;
      case VhdlKind::CONFIGURATION_SPEC:
        Binding(static_cast<const VhdlConfigurationSpec*>(declaration)->Binding());
        break;
      case VhdlKind::PACKAGE_INSTANTIATION_DECL: {
        const auto* instance = static_cast<const VhdlPackageInstantiationDecl*>(declaration);
        UseName(instance->UninstantiatedPackage());
        GenericMapNames(instance->GenericMap());
        break;
      }
      // Use clauses may sit in any declarative region the analysis walks.
      case VhdlKind::SUBPROGRAM_DECL: {
        const auto* subprogram = static_cast<const VhdlSubprogramDecl*>(declaration);
        Interfaces(subprogram->Parameters());
        ExpandedName(subprogram->ReturnType());
        if (subprogram->BodyDeclarations()) Declarations(*subprogram->BodyDeclarations());
        break;
      }
      case VhdlKind::NESTED_PACKAGE:
        Declarations(static_cast<const VhdlNestedPackage*>(declaration)->Declarations());
        break;
      default: TypeMarks(*declaration); break;
    }
  }

  // A type mark written lib.pkg.t needs the package as a use clause would.
  void TypeMarks(const VhdlDeclaration& declaration) {
    switch (declaration.KindCode()) {
      case VhdlKind::TYPE_DECL: return TypeDefinition(static_cast<const VhdlTypeDecl&>(declaration).Definition());
      case VhdlKind::SUBTYPE_DECL:
        return Subtype(static_cast<const VhdlSubtypeDecl&>(declaration).Id()->SubtypeIndication());
      case VhdlKind::OBJECT_DECL: return Subtype(static_cast<const VhdlObjectDecl&>(declaration).SubtypeIndication());
      case VhdlKind::ALIAS_DECL: return Subtype(static_cast<const VhdlAliasDecl&>(declaration).Id()->SubtypeIndication());
      case VhdlKind::ATTRIBUTE_DECL: return ExpandedName(static_cast<const VhdlAttributeDecl&>(declaration).TypeMarkName());
      case VhdlKind::COMPONENT_DECL: {
        const auto& component = static_cast<const VhdlComponentDecl&>(declaration);
        Interfaces(component.GenericClause());
        return Interfaces(component.PortClause());
      }
      default: return;
    }
  }

  void TypeDefinition(const VhdlTypeDef* definition) {
    if (!definition) return;
    switch (definition->KindCode()) {
      case VhdlKind::ARRAY_TYPE_DEF:
        return Subtype(static_cast<const VhdlArrayTypeDef*>(definition)->ElementSubtypeIndication());
      case VhdlKind::RECORD_TYPE_DEF:
        for (const VhdlIdDef* element : static_cast<const VhdlRecordTypeDef*>(definition)->Elements())
          Subtype(element->SubtypeIndication());
        return;
      case VhdlKind::ACCESS_TYPE_DEF: return Subtype(static_cast<const VhdlAccessTypeDef*>(definition)->Designated());
      case VhdlKind::FILE_TYPE_DEF: return Subtype(static_cast<const VhdlFileTypeDef*>(definition)->Content());
      case VhdlKind::PROTECTED_TYPE_DEF:
        return Declarations(static_cast<const VhdlProtectedTypeDef*>(definition)->Declarations());
      default: return;
    }
  }

  void Interfaces(const VhdlInterfaceList* list) {
    if (!list) return;
    for (const VhdlInterfaceDecl* decl : *list) {
      Subtype(decl->SubtypeIndication());
      if (decl->Item()) Declaration(decl->Item());
    }
  }

  void Subtype(const VhdlSubtypeIndication* subtype) {
    if (subtype) ExpandedName(subtype->TypeMarkName());
  }

  // lib.unit.item; a simple name names nothing outside the file's regions.
  void ExpandedName(const VhdlExpression* name) {
    if (name && name->KindCode() == VhdlKind::SELECTED_NAME) UseName(name);
  }

  // A package instance's actuals may name packages (for package generics)
  // or their items: lib.pkg, lib.pkg.item.
  void GenericMapNames(const VhdlExpressionList* map) {
    if (!map) return;
    for (const VhdlExpression* element : *map) {
      const bool named = element->KindCode() == VhdlKind::ASSOCIATION;
      ExpandedName(named ? static_cast<const VhdlAssociation*>(element)->Actual() : element);
    }
  }

  void Binding(const VhdlBindingIndication* binding) {
    if (binding && (binding->Aspect() == VT_ENTITY || binding->Aspect() == VT_CONFIGURATION)) UseName(binding->Unit());
  }

  // Nesting here and in Statements is as deep as the parser lets it be.
  void BlockConfiguration(const VhdlBlockConfiguration& block) {
    for (const VhdlTreeNode* item : block.Items()) {
      if (item->KindCode() == VhdlKind::BLOCK_CONFIGURATION) {
        BlockConfiguration(*static_cast<const VhdlBlockConfiguration*>(item));
        continue;
      }
      const auto* component = static_cast<const VhdlComponentConfiguration*>(item);
      Binding(component->Binding());
      if (component->BlockConfiguration()) BlockConfiguration(*component->BlockConfiguration());
    }
  }

  void Statements(const VhdlStatementList& list) {
    for (const VhdlStatement* statement : list) {
      switch (statement->KindCode()) {
        case VhdlKind::COMPONENT_INSTANTIATION: {
          const auto* instance = static_cast<const VhdlComponentInstantiationStatement*>(statement);
          if (instance->InstantiatedUnitKind() == VT_COMPONENT) {
            Use(std::string(), instance->InstantiatedUnitName()->Designator(), false, statement->Linefile());
            ExpandedName(instance->InstantiatedUnitName());  // a component of a package: lib.pkg.comp
          } else
            UseName(instance->InstantiatedUnitName());
          break;
        }
        case VhdlKind::CONCURRENT_STATEMENT: {
          // "label : name;" may instantiate a component.
          const VhdlExpression* call = static_cast<const VhdlConcurrentStatement*>(statement)->Call();
          if (statement->Label() && call) {
            Use(std::string(), call->Designator(), false, statement->Linefile());
            ExpandedName(call);
          }
          break;
        }
        case VhdlKind::GENERATE_STATEMENT:
          for (const VhdlGenerateBody* body : static_cast<const VhdlGenerateStatement*>(statement)->Bodies()) {
            Declarations(body->Declarations());
            Statements(body->Statements());
          }
          break;
        case VhdlKind::BLOCK_STATEMENT: {
          const auto* block = static_cast<const VhdlBlockStatement*>(statement);
          Interfaces(block->GenericClause());
          Interfaces(block->PortClause());
          Declarations(block->Declarations());
          Statements(block->Statements());
          break;
        }
        case VhdlKind::PROCESS_STATEMENT:
          Declarations(static_cast<const VhdlProcessStatement*>(statement)->Declarations());
          break;
        default: break;
      }
    }
  }

  static constexpr size_t kLibrariesSeenByAll = 3;  // work, std, the file's own

  std::string m_library;
  HdlFileUnits& m_units;
  std::vector<std::string> m_libraries;
  std::string m_foreign_primary;  // of the secondary unit being scanned
  std::unordered_map<std::string, std::vector<std::string>> m_primary_libraries;
  std::unordered_set<std::string> m_seen;  // library, name and need of each use kept
  std::string m_key;
};

}  // namespace

std::unique_ptr<VhdlKeptParse> ScanVhdlFile(const char* path, const char* library, unsigned vhdl_dialect,
                                            const HdlScanSettings& settings, HdlFileUnits& units) {
  const KitTextPtr text = ReadKitFile(settings.vhdl_factory, path);
  units.read = text != nullptr;
  if (!units.read) return nullptr;
  // The parse may be kept for the file's analysis (the units, where their
  // texts are, and their statements); the messages are recorded only to tell
  // whether it can be.
  auto kept = std::make_unique<VhdlKeptParse>();
  kept->settings = {VhdlLevelOfDialect(vhdl_dialect), settings.vhdl_factory, settings.ignore_translate_off};
  kept->text_bytes = text->size();
  KitDiagnosticLog log;
  VhdlDiagnostics quiet(SourceFileTable::Register(path), &log);
  VhdlParser parser(text->data(), text->size(), kept->settings.level, quiet, settings.ignore_translate_off, false);
  parser.KeepSequentialBodies();
  const VhdlUnitTextSource* source =
      parser.FileArena()->Make<VhdlUnitTextSource>(settings.vhdl_factory, path, text->view());
  VHDL_SCAN scan(library, units);
  while (!parser.AtEnd()) {
    std::unique_ptr<VhdlDesignUnit> unit = parser.ParseDesignUnit();
    if (!unit) continue;
    scan.Unit(*unit);
    parser.GiveUnitText(*unit, source, text->data(), kept->settings.level, settings.ignore_translate_off);
    kept->units.push_back(std::move(unit));
  }
  // Every VHDL unit sees std.standard.
  if (!units.defined.empty()) units.used.push_back({"std", "standard", true, 0});
  units.used.shrink_to_fit();  // held for the whole sort, for every file
  units.used_through_primary.shrink_to_fit();
  units.primary_libraries.shrink_to_fit();
  if (log.Size() != 0 || parser.SawDirectives()) return nullptr;
  kept->arena = parser.FileArena();
  kept->bodies = parser.TakeSequentialBodies();
  return kept;
}

namespace {

// The keywords whose next word names a unit; most words differ in length or
// first letter.
bool IsUnitKeyword(std::string_view word) {
  if (word.size() != 6 && word.size() != 7 && word.size() != 13) return false;
  const char first = Strings::LowerCase(word.front());
  if (first != 'e' && first != 'p' && first != 'c') return false;
  for (std::string_view keyword : {"entity", "package", "configuration", "context"})
    if (Strings::SpellsNoCase(word, keyword)) return true;
  return false;
}

// Past white space and comments.
const char* SkipGap(const char* at, const char* end) {
  while (at < end) {
    if (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\v' || *at == '\f') {
      ++at;
    } else if (end - at >= 2 && at[0] == '-' && at[1] == '-') {
      while (at < end && *at != '\n') ++at;
    } else if (end - at >= 2 && at[0] == '/' && at[1] == '*') {
      const char* close = at + 2;
      while (end - close >= 2 && !(close[0] == '*' && close[1] == '/')) ++close;
      at = end - close >= 2 ? close + 2 : end;
    } else {
      break;
    }
  }
  return at;
}

// A basic or extended identifier at at; empty when there is none.
std::string_view NameAt(const char* at, const char* end) {
  const char* name_end = at;
  if (at < end && *at == '\\') {
    for (++name_end; name_end < end && *name_end != '\n'; ++name_end)
      if (*name_end == '\\') {
        if (name_end + 1 < end && name_end[1] == '\\') ++name_end;  // a doubled backslash stands for one
        else return std::string_view(at, size_t(name_end + 1 - at));
      }
    return {};
  }
  while (name_end < end && Strings::IsWordChar(*name_end)) ++name_end;
  return std::string_view(at, size_t(name_end - at));
}

}  // namespace

// A skim of the words, without the reader's tokens: comments and strings
// are not told apart from the text, so a name there only lengthens the list.
void ListVhdlUnitNames(const char* path, const HdlScanSettings& settings, std::vector<std::string>& names) {
  const KitTextPtr text = ReadKitFile(settings.vhdl_factory, path);
  if (!text) return;
  const char* at = text->data();
  const char* const end = at + text->size();
  while (at < end) {
    if (!Strings::IsWordChar(*at)) {
      ++at;
      continue;
    }
    const char* word_end = at;
    while (word_end < end && Strings::IsWordChar(*word_end)) ++word_end;
    const std::string_view word(at, size_t(word_end - at));
    at = word_end;
    if (!IsUnitKeyword(word)) continue;
    const std::string_view name = NameAt(SkipGap(at, end), end);
    if (!name.empty()) names.push_back(HdlLowerCase(std::string(name)));
  }
}

}  // namespace Verific
