/*
 * Collects the packages, package instantiations and contexts from every non-standard library the
 * kit has analysed. Each unit's file and line are added only when asked for.
 */
#include "analysis/zelt2_vhdl_packages.h"

#include <memory>

#include "analysis/zelt2_utility.h"
#include "host/msg/msg_base.h"
#include "verific/elaborate/VhdlBinding.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace new_verific {

std::vector<ZELT2_PACKAGE_UNIT> zelt2_vhdl_packages(bool places) {
  using Verific::VhdlKind;
  std::vector<ZELT2_PACKAGE_UNIT> packages;
  for (const auto& library : Verific::vhdl_file::LibraryTable()) {
    if (!library.value || Verific::IsStandardLibrary(library.value->Name())) continue;
    for (const auto& unit : library.value->PrimaryUnitTable()) {
      // A null unit reads as an entity, which the test below skips, so the later lines never touch
      // it.
      const VhdlKind kind = unit.value ? unit.value->KindCode() : VhdlKind::ENTITY_DECL;
      if (kind != VhdlKind::PACKAGE_DECL && kind != VhdlKind::PACKAGE_INSTANTIATION && kind != VhdlKind::CONTEXT_DECL)
        continue;
      packages.push_back({library.value->Name(), unit.value->UnitName(),
                          kind == VhdlKind::CONTEXT_DECL ? "context" : "package", {}, 0});
      if (!places) continue;
      // The location object serves only to turn the unit's handle into an absolute path and a
      // line, and it is deleted at the end of the step.
      const std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location(
          zelt2_new_linefile_location(unit.value->Id()->Linefile()));
      packages.back().file = location->get_file();
      packages.back().line = location->get_line();
    }
  }
  return packages;
}

}  // namespace new_verific
