// A design-model elaboration for the UDM conversion: an open design with its
// UDM database, an elaboration context that records what it is told, and the
// library's caches, the kit database and the host's logs emptied before and
// after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elaboration/zelt2_top_down_mgr.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_report.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/util/SourceFileTable.h"

class UdmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    DCL_STATE_MANAGER::set_dni_mode(true);
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    design = std::make_unique<DMS_DESIGN>();
    info = new_info("top");
  }
  void TearDown() override {
    infos.clear();
    design.reset();
    reset();
    DCL_STATE_MANAGER::set_dni_mode(false);
  }
  static void reset() {
    zelt_udm_clear_cache();
    delete_topdown_mgr();
    Verific::Libset::Reset();
    Verific::SourceFileTable::Clear();
    cfg_reset();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    msg_get_default_report()->reset();
    GEN_PROFILER::reset();
  }

  // A context for elaborating the unit of that name into the design.
  BASEX_ELABORATE_RECORD* new_info(const std::string& unit) {
    units.push_back(std::make_unique<HDB_DESIGN_UNIT>(nullptr, nullptr, unit, HDB_DESIGN_UNIT::VERILOG_MODULE, "work"));
    infos.push_back(std::make_unique<BASEX_ELABORATE_RECORD>());
    BASEX_ELABORATE_RECORD* made = infos.back().get();
    made->set_entity(units.back().get());
    made->set_design(design.get());
    return made;
  }

  // One conversion of the netlist with the context, as the elaboration runs it.
  bool convert(Verific::Netlist* netlist, BASEX_ELABORATE_RECORD* context = nullptr) {
    ZELT_UDM converter(context ? context : info, netlist);
    return converter.netlist_conversion();
  }

  UDM_DB* db() const { return design->get_udm_db(); }
  UDM_MODULE* module(const char* name) const { return db()->find_module(name, 0, false); }

 public:
  // Lookups that walk the objects, so they never depend on the cache.
  static UDM_INSTANCE* instance(const UDM_MODULE* module, const std::string& name) {
    for (UDM_INSTANCE* found : module->iter_instances())
      if (name == found->name()) return found;
    return nullptr;
  }
  static UDM_NET* net(const UDM_MODULE* module, const std::string& name) {
    for (UDM_NET* found : module->iter_nets())
      if (name == found->name()) return found;
    return nullptr;
  }
  // The net on the instance's pin of that master port, "" when open, "?" when
  // the instance has no such pin, "<no instance>" without an instance.
  static std::string pin_net(const UDM_INSTANCE* instance, const std::string& port) {
    if (!instance) return "<no instance>";
    for (const UDM_INST_PORT* pin : instance->iter_inst_ports())
      if (port == pin->name()) return pin->get_net() ? pin->get_net()->name() : "";
    return "?";
  }
  static std::string created_by(const UDM_MODULE* module) {
    UDM_STRING_TRAIT* trait =
        UDM_MODULE::find_or_create_string_trait(module->get_db(), "GTN:APP:created_by", "", "", "", "");
    return module->get_value(trait);
  }
  template <class T>
  static T property(const UDM_PROPERTY_HOLDER* object, const char* name) {
    const T* value = boost::get<T>(&object->get_property(name));
    return value ? *value : T();
  }
  static size_t errors(unsigned id) { return msg_get_default_report()->count_id(id); }

 protected:

  std::unique_ptr<DMS_DESIGN> design;
  std::vector<std::unique_ptr<HDB_DESIGN_UNIT>> units;
  std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>> infos;
  BASEX_ELABORATE_RECORD* info = nullptr;
};
