// Design units of the kit registered with the host as ZELT_ENTITY records,
// once per kit unit object, and host records for the files the kit read by
// itself.
#include <deque>
#include <list>
#include <memory>
#include <string>

#include "host/basex/basex_analyzer.h"
#include "host/hdb/hdb_namespace.h"
#include "verific/util/SourceFileTable.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "analysis/zelt2_utility.h"

using namespace Verific;

std::map<const VeriLibrary*, std::set<const VeriModule*>> registered_verilog_units;
std::map<const VhdlLibrary*, std::set<const VhdlPrimaryUnit*>> registered_vhdl_units;

namespace {

// Enters the unit under its library; true when it was not registered yet.
template <class LIBRARY, class UNIT>
bool is_new_unit(std::map<const LIBRARY*, std::set<const UNIT*>>& registered, const LIBRARY* library,
                 const UNIT* unit) {
  return registered[library].insert(unit).second;
}

// The project file of the last unit registered: units of one file come one
// after another, and finding a file by path costs a path normalisation. The
// path's text is shared by the locations of the file's units; the texts of
// all files of one registration share one owner, so a file costs no owner
// of its own.
struct LAST_FILE {
  std::shared_ptr<std::deque<std::string>> paths = std::make_shared<std::deque<std::string>>();
  std::shared_ptr<const std::string> path;
  bool has_library = false;
  std::string library;
  HDB_SOURCE_FILE* file = nullptr;
};

HDB_SOURCE_FILE* unit_source_file(HDB_NAMESPACE* ns, const char* path, const char* library, LAST_FILE& last) {
  const bool has_library = library != nullptr;
  if (last.path && *last.path == path) {
    if (last.has_library == has_library && (!library || last.library == library)) return last.file;
  } else {
    last.path = std::shared_ptr<const std::string>(last.paths, &last.paths->emplace_back(path));
  }
  last.file = ns->find_source_file_preferring(*last.path, library);
  if (!last.file) last.file = create_cap_source_file(ns, path);
  last.has_library = has_library;
  last.library = library ? library : "";
  return last.file;
}

// One design unit: its host record in the namespace and in the request's list.
void register_unit(ZELT2_ANALYZER_IMPL* impl, HDB_NAMESPACE* ns, const char* name, linefile_type position,
                   HDB_DESIGN_UNIT::TYPE type, const char* library, LAST_FILE& last) {
  const char* path = SourceFileTable::AbsoluteFileName(position);
  HDB_SOURCE_FILE* file = unit_source_file(ns, path ? path : "", library, last);
  const MSG_TEXT_LOCATION_SCHEMA location(last.path, int(SourceFileTable::LineNumber(position)), -1);
  auto entity = std::make_unique<ZELT_ENTITY>(file, &location, name, nullptr, type, library);
  // A unit the namespace refuses (defined twice) is not the host's: it is
  // neither kept nor handed back.
  if (!ns->insert_entity(entity.get())) return;
  HDB_ENTITY* registered = entity.release();
  if (impl->m_analyze_info && impl->m_analyze_info->m_entities) impl->m_analyze_info->m_entities->push_back(registered);
}

}  // namespace

ZELT_ENTITY::~ZELT_ENTITY() {
  delete m_elaborator;
  m_elaborator = nullptr;
}

bool ZELT_ENTITY::release_elaborator() {
  delete m_elaborator;
  m_elaborator = nullptr;
  return true;
}

HDB_ENTITY* ZELT_ENTITY::clone_entity() const {
  return new ZELT_ENTITY(get_file(), get_location(), get_name(), nullptr, get_type(), get_library());
}

HDB_SOURCE_FILE* create_cap_source_file(HDB_NAMESPACE* ns, const char* path) {
  zelt2_debug_print(2, "Creating cap source file for 'included file or Verific discovered file (%s)", path);
  const HDB_SOURCE_FILE::TYPE type = HDB_SOURCE_FILE::path_to_file_type(path);
  HDB_SOURCE_FILE* file = ns->create_source_file(path, type);
  file->set_fio_user_type(HDB_SOURCE_FILE::hdb_type_to_fio_type(type));
  file->set_flag(HDB_SOURCE_FILE::TOOL_CREATED_FLAG);
  return file;
}

void register_new_verilog_units(ZELT2_ANALYZER_IMPL* impl, HDB_NAMESPACE* ns) {
  zelt2_debug_print(2, "We want to register newly found Verilog design units");
  LAST_FILE last;
  for (const auto& library : veri_file::AllLibraries())
    for (const auto& module : library.value->ModuleTable())
      if (is_new_unit(registered_verilog_units, static_cast<const VeriLibrary*>(library.value),
                      static_cast<const VeriModule*>(module.value)))
        register_unit(impl, ns, module.value->ModuleName(), module.value->Linefile(), HDB_DESIGN_UNIT::VERILOG_MODULE,
                      library.value->Name(), last);
}

void register_new_vhdl_units(ZELT2_ANALYZER_IMPL* impl, HDB_NAMESPACE* ns) {
  zelt2_debug_print(2, "We want to register newly found design units");
  LAST_FILE last;
  for (const auto& library : vhdl_file::LibraryTable())
    for (const auto& unit : library.value->PrimaryUnitTable()) {
      const VhdlIdDef* id = unit.value->Id();
      if (!(id->IsEntity() || id->IsConfiguration()) || unit.value->IsVerilogModule()) continue;
      if (is_new_unit(registered_vhdl_units, static_cast<const VhdlLibrary*>(library.value),
                      static_cast<const VhdlPrimaryUnit*>(unit.value)))
        register_unit(impl, ns, unit.value->UnitName(), id->Linefile(), HDB_DESIGN_UNIT::VHDL_UNIT,
                      library.value->Name(), last);
    }
}

void register_included_files(HDB_NAMESPACE* ns) {
  for (const auto& included : veri_file::IncludedFiles()) {
    const char* path = included.key;
    if (ns->find_source_file(path, nullptr)) continue;
    zelt2_debug_print(2, "Creating cap source file for 'included file (%s)", path);
    HDB_SOURCE_FILE* file = ns->create_source_file(path, HDB_SOURCE_FILE::path_to_file_type(path));
    file->set_fio_user_type(HDB_SOURCE_FILE::FIO_INCLUDE);
    file->set_flag(HDB_SOURCE_FILE::INCLUDED_FILE_FLAG);
    file->set_flag(HDB_SOURCE_FILE::TOOL_CREATED_FLAG);
  }
}
