/*
 * Helpers over the UDM netlist: they read and write the gate-node kind kept as the
 * "GTN:LIB:sgate_type" property, find flip-flop pins by name, sweep dead logic and report modules
 * on the "UDM" debug channel. Every kind lookup goes through sgate_type_of, which reads the
 * property by its interned number. An instance without its own kind falls back to its master's.
 * Sweeping frees instances before nets and clears the caller's cache afterwards.
 */
#include "host/udm/udm_util.h"

#include <cstdarg>
#include <string_view>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/msg/msg_debug.h"
#include "host/osi/osi_json_writer.h"
#include "host/osi/osi_output_file.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_json.h"
#include "host/udm/udm_netlist.h"

namespace {

constexpr const char* kSgateType = "GTN:LIB:sgate_type";

// Library masters by gate-node kind.
struct KIND_NAME {
  int kind;
  const char* name;
};
constexpr KIND_NAME kKindNames[] = {{0, "BUFFER"}, {1, "COMB"},      {2, "DFFE"},     {4, "IO_BUF"},
                                    {7, "STATE"},  {23, "MUX21"},    {24, "CARRY_SUM"}, {25, "TRI_BUS"},
                                    {26, "LATCH"}, {43, "COMPONENT"}, {44, "OPER"},    {46, "SYNC_RAM"}};

void udm_debug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  msg_local_vdebug("UDM", MSG_D_LEVEL_3, format, args);
  va_end(args);
}

int sgate_type_of(const UDM_PROPERTY_HOLDER& object) {
  // The name's number is looked up once, on the first call, so each later lookup skips the name
  // table.
  static const uint32_t id = udm_property_name_id(kSgateType);
  const UDM_PROPERTY_VALUE* value = object.properties().find(id);
  // A property of another kind (a string, say) makes the pointer form of boost::get return null,
  // so it reads as no kind: -1.
  const int* kind = value ? boost::get<int>(value) : nullptr;
  return kind ? *kind : -1;
}

// Ports and instance ports on the net.
size_t connections(const UDM_NET* net) { return net->iter_ports().size() + net->iter_inst_ports().size(); }

// With no module port, a net counts as dangling when it has zero or one instance pins.
bool dangling(const UDM_NET* net) { return net->iter_ports().empty() && net->iter_inst_ports().size() <= 1; }

// A primitive instance none of whose outputs reaches another pin or a port.
bool unloaded_primitive(const UDM_INSTANCE* instance) {
  // The master's kind is used, not the instance's own: kind 43 (COMPONENT in the table) is never
  // swept, and a master without a kind (-1) counts as primitive.
  if (uutil_get_sgate_type(instance->get_master()) == 43) return false;
  // An output is loaded only when its net has a connection besides the pin itself. An output
  // without a net, or an instance without outputs, leaves the instance unloaded.
  for (const UDM_INST_PORT* pin : instance->iter_inst_ports())
    if (pin->is_output() && pin->get_net() && connections(pin->get_net()) > 1) return false;
  return true;
}

bool sweep_nets(UDM_MODULE* module) {
  std::vector<UDM_NET*> doomed;
  for (UDM_NET* net : module->iter_nets())
    if (dangling(net)) doomed.push_back(net);
  for (UDM_NET* net : doomed) net->deallocate();
  return !doomed.empty();
}

bool sweep_instances(UDM_MODULE* module) {
  std::vector<UDM_INSTANCE*> doomed;
  for (UDM_INSTANCE* instance : module->iter_instances())
    if (unloaded_primitive(instance)) doomed.push_back(instance);
  for (UDM_INSTANCE* instance : doomed) instance->deallocate();
  return !doomed.empty();
}

}  // namespace

void gtn_set_entity_name(UDM_MODULE* module, const std::string& name) { module->set_entity_name(name); }
std::string gtn_get_entity_name(const UDM_MODULE* module) { return module->entity_name(); }
void gtn_set_case_sensitivity(UDM_MODULE* module, bool case_sensitive) { module->set_case_sensitive(case_sensitive); }
bool gtn_get_case_sensitivity(const UDM_MODULE* module) { return module->case_sensitive(); }

void uutil_set_sgate_type(UDM_MODULE* module, int kind) { module->set_property(kSgateType, kind); }

int uutil_get_sgate_type(const UDM_MODULE* module) { return module ? sgate_type_of(*module) : -1; }

int uutil_get_sgate_type(const UDM_INSTANCE* instance) {
  const int own = sgate_type_of(*instance);
  // Example: an instance whose own kind is 7 answers 7; one with no kind property answers its
  // master's kind, or -1 when the master has none or is null.
  return own >= 0 ? own : uutil_get_sgate_type(instance->get_master());
}

bool uutil_is_state_ff(const UDM_INSTANCE* instance) { return sgate_type_of(*instance) == 7; }

// Example: (2, 5) gives "DFFE(5)", while (3, 0), which is absent from the table, gives "3(0)".
std::string uutil_get_string_type_name(int kind, int subtype) {
  std::string name = std::to_string(kind);
  for (const KIND_NAME& entry : kKindNames)
    if (entry.kind == kind) name = entry.name;
  return name + "(" + std::to_string(subtype) + ")";
}

void uutil_sweep(UDM_DB_CACHE* cache, UDM_MODULE* module, int mode) {
  bool changed = false;
  // Each pass frees what is unloaded at its start, and passes repeat until one frees nothing. Any
  // mode other than 1 sweeps nets only.
  if (mode == 1)
    while (sweep_instances(module)) changed = true;
  // sweep_nets sits first in the || so that it runs even when instances were already freed.
  changed = sweep_nets(module) || changed;
  if (changed && cache) cache->clear();
}

void uutil_dump_stats(const UDM_MODULE* module, int, const char* title) {
  // A title of "map" gives "map: Module ..."; a null or empty title gives the bare "Module ...".
  udm_debug("%s%sModule %s: %zu ports, %zu nets, %zu instances", title ? title : "", title && *title ? ": " : "",
            module->name(), module->iter_ports().size(), module->iter_nets().size(), module->iter_instances().size());
}

namespace {

UDM_INST_PORT* pin_named(const UDM_INSTANCE* instance, std::string_view name) {
  for (UDM_INST_PORT* pin : instance->iter_inst_ports())
    if (name == pin->name()) return pin;
  return nullptr;
}

}  // namespace

UDM_INST_PORT* uutil_get_dff_data(const UDM_INSTANCE* instance) { return pin_named(instance, "d"); }
UDM_INST_PORT* uutil_get_dff_oport(const UDM_INSTANCE* instance) { return pin_named(instance, "q"); }
UDM_INST_PORT* uutil_get_dff_clk(const UDM_INSTANCE* instance) { return pin_named(instance, "clk"); }
UDM_INST_PORT* uutil_get_dff_ena(const UDM_INSTANCE* instance) { return pin_named(instance, "ena"); }
UDM_INST_PORT* uutil_get_dff_clr(const UDM_INSTANCE* instance) { return pin_named(instance, "clrn"); }

void uutil_set_port_invert(UDM_PORT* port, bool inverted) { port->set_inverted(inverted); }
void uutil_set_iport_invert(UDM_INST_PORT* pin, bool inverted) { pin->set_inverted(inverted); }

void dump_udm_netlist(const UDM_MODULE* module, const char* stage, bool with_properties) {
  udm_debug("UDM netlist dump of %s at %s", module->name(), stage ? stage : "");
  if (!cfg_is_on("udm_dump_netlist", false)) return;
  // Example: module "top" at stage "map" with the default directory gives "./", then the file-name
  // part of "top_map", then ".json".
  const std::string path =
      cfg_get_string_value("udm_dump_dir", ".") + "/" + osi_file_name_part(std::string(module->name()) + "_" + (stage ? stage : "")) + ".json";
  OSI_OUTPUT_FILE out(path);
  OSI_OSTREAM_SINK sink(out);
  {
    OSI_JSON_WRITER writer(sink);
    udm_write_module_json(*module, writer, with_properties);
    writer.raw("\n");
  }
  if (!out.commit()) udm_debug("UDM netlist dump not written: %s", out.error().c_str());
}
