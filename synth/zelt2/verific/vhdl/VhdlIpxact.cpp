// IP-XACT documents of analysed VHDL entities.
#include <string>

#include "verific/util/IpxactWriter.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlDeclaration.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

namespace {

// A missing node prints as an empty string, so absent defaults and bounds come out empty.
std::string image(const VhdlTreeNode* node) { return node ? node->Image() : std::string(); }

// Because IsInputPort includes ports written without a mode, those become "in".
const char* direction(const VhdlIdDef& port) {
  if (port.IsInputPort()) return "in";
  if (port.IsOutputPort()) return "out";
  if (port.IsInoutPort()) return "inout";
  return "phantom";  // linkage
}

// The index ranges the port's type gives, outermost first; an unconstrained
// dimension ends the list.
std::vector<IpxactBounds> index_ranges(const VhdlIdDef& port) {
  // For a port of std_logic_vector(7 downto 0) the result is one pair of the images of 7 and 0. If
  // dimension 0 is constrained and dimension 1 is not, only the first pair is kept.
  std::vector<IpxactBounds> bounds;
  if (!port.IsArrayTyped()) return bounds;
  for (unsigned dimension = 0; dimension < port.DimensionCount(); ++dimension) {
    const VhdlDiscreteRange* range = port.IndexRangeAt(dimension);
    if (!range || !range->LeftExpression() || !range->RightExpression()) break;
    bounds.push_back({image(range->LeftExpression()), image(range->RightExpression())});
  }
  return bounds;
}

// Keeps declarations with no class written, constants and signals; variables, files, types and
// other interface kinds are left out.
bool is_object_class(const VhdlInterfaceDecl& declaration) {
  return declaration.ObjectClass() == VT_EOF || declaration.ObjectClass() == VT_CONSTANT ||
         declaration.ObjectClass() == VT_SIGNAL;
}

template <class VISIT>
void for_each_object(const VhdlInterfaceList* clause, VISIT visit) {
  // Null declarations and identifiers are skipped, so a partly built clause is still walked.
  if (!clause) return;
  for (const VhdlInterfaceDecl* declaration : *clause) {
    if (!declaration || !is_object_class(*declaration)) continue;
    for (const VhdlIdDef* id : *declaration->IdList())
      if (id) visit(*declaration, *id);
  }
}

IpxactComponent component_of(const VhdlEntityDecl& entity) {
  IpxactComponent component;
  component.name = entity.UnitName();
  component.language = "vhdl";
  component.file_type = "vhdlSource";
  // Each architecture of the entity becomes one view, with its name used for both view fields.
  for (const auto& secondary : entity.SecondaryUnitTable())
    if (secondary.value->KindCode() == VhdlKind::ARCHITECTURE_BODY)
      component.views.push_back({secondary.value->UnitName(), secondary.value->UnitName()});
  // An entity that has no architecture is still given one view named "rtl".
  if (component.views.empty()) component.views.push_back({"rtl", {}});
  for_each_object(entity.GenericClause(), [&](const VhdlInterfaceDecl& declaration, const VhdlIdDef& id) {
    component.parameters.push_back({id.IdName(), image(declaration.DefaultValue())});
  });
  for_each_object(entity.PortClause(), [&](const VhdlInterfaceDecl&, const VhdlIdDef& id) {
    const VhdlIdDef* type = id.TypeMark();
    component.ports.push_back({id.IdName(), direction(id), index_ranges(id), {}, type ? type->IdName() : ""});
  });
  return component;
}

}  // namespace

unsigned vhdl_file::WriteIpxactFile(const char* path, const char* unit, const char* library, const char* vendor,
                                    const char* version, const char* extension_namespace, const char* source_file) {
  // An unknown library gives 0 without writing anything.
  const VhdlLibrary* lib = LookupLibrary(library);
  if (!lib) return 0;
  // Null optional arguments become empty strings.
  IpxactDocument document{vendor ? vendor : "", library, version ? version : "",
                          extension_namespace ? extension_namespace : "", source_file ? source_file : "", {}};
  // The source-file table holds one index per absolute path (a file never
  // registered has none, and no unit).
  if (const uint64_t file = SourceFileTable::Find(document.source_file.c_str()))
    for (const VhdlPrimaryUnit* primary : lib->UnitsWrittenIn(file)) {
      if (primary->KindCode() != VhdlKind::ENTITY_DECL) continue;
      const auto* entity = static_cast<const VhdlEntityDecl*>(primary);
      // A null unit takes every entity of the file; otherwise names are compared without regard to
      // case.
      if (unit && !Strings::EqualNoCase(unit, entity->UnitName())) continue;
      // The document's place is the declaration line of the first entity accepted.
      if (document.components.empty()) document.place = entity->Id()->Linefile();
      document.components.push_back(component_of(*entity));
    }
  // A file with no index or with no matching entity is still written, with an empty component
  // list.
  return unsigned(WriteIpxactDocument(path, document));
}

}  // namespace Verific
