/*
 * Turns pins of device black-box cells that sit on constant-driven nets into inputs, unless the
 * cell type is known to list that pin as an output. process_wysiwygs_fed_by_constants walks every
 * instance and checks each net once for a power or ground primitive. It then asks
 * CELL_OUTPUT_PORT_TABLE about each non-input pin on such a net. The table caches its answers per
 * port and per upper-cased type and port name. A second pass re-attaches each constant of a net
 * not reported as tied, so that it comes ahead of the net's current driver.
 */
#include "gate/zelt2_sgate_wysiwyg_constants.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "host/gen/gen_profiler.h"
#include "host/gen/gen_string.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

using Verific::Instance;
using Verific::Net;
using Verific::Port;

namespace {

// Initial bucket count of the three hash containers of CELL_OUTPUT_PORT_TABLE.
constexpr size_t kCacheBuckets = 61;

// Each output name holds for every cell type of its group.
struct CELL_GROUP {
  std::initializer_list<std::string_view> cell_types;
  std::initializer_list<std::string_view> outputs;
};

// The device cells whose output ports are known, in three groups: registers
// and latches, combinational cells, logic modules.
const CELL_GROUP kCellGroups[] = {
    {{"VAULDRY_FF", "VAULDRY_FFE", "VAULDRY_SRFF", "VAULDRY_LATCH"}, {"Q"}},
    {{"VAULDRY_COMB_CELL", "VAULDRY_CARRY_CELL"}, {"COMBOUT", "SUMOUT", "COUT", "PROPAGATEOUT", "SHAREOUT", "CARRYOUT"}},
    {{"VAULDRY_LOGIC_MODULE", "VAULDRY_LOGIC_MODULE_EXT"},
     {"LUT5OUT0", "LUT5OUT1", "LUT6OUT", "SUMOUT0", "SUMOUT1", "COUT", "POUT"}},
};

// Both names must already be upper case; an unlisted type gives false.
bool names_output(const std::string& cell_type, const std::string& port_name) {
  for (const CELL_GROUP& group : kCellGroups)
    for (std::string_view type : group.cell_types)
      if (type == cell_type)
        for (std::string_view output : group.outputs)
          if (output == port_name) return true;
  return false;
}

const char* yes_no(bool value) { return value ? "Y" : "N"; }

// The first pin on the net of a constant primitive, or null.
Verific::PortRef* constant_driver(Net* net) {
  // Any pin of a constant primitive counts, whatever its direction.
  for (Verific::PortRef* pin : net->PortRefs()) {
    const unsigned kind = pin->GetInst()->View()->Type();
    if (kind == Verific::PRIM_PWR || kind == Verific::PRIM_GND) return pin;
  }
  return nullptr;
}

bool is_device_cell(const Verific::Netlist* view) {
  // Only user black-box views not written in VHDL count as device cells.
  return view && view->Type() == Verific::NETLIST_USER && zelt2_netlist_is_black_box(view) && !view->IsVhdlLanguage();
}

}  // namespace

CELL_OUTPUT_PORT_TABLE::CELL_OUTPUT_PORT_TABLE()
    : m_pair_cache(kCacheBuckets), m_port_cache(kCacheBuckets), m_cell_types(kCacheBuckets) {}

CELL_OUTPUT_PORT_TABLE::~CELL_OUTPUT_PORT_TABLE() = default;

// Filled on the first query rather than in the constructor.
void CELL_OUTPUT_PORT_TABLE::fill_cell_types() {
  for (const CELL_GROUP& group : kCellGroups)
    for (std::string_view type : group.cell_types) m_cell_types.emplace(type);
}

bool CELL_OUTPUT_PORT_TABLE::is_output_port(const Verific::Netlist* cell, const Port* port) {
  // A repeated query on the cell last found unknown returns at once; a known last cell falls
  // through to the caches.
  if (cell == m_last_cell && !m_last_cell_known) return false;
  // The per-port cache is checked before the type, and only ports of known types are ever stored
  // in it.
  if (const auto cached = m_port_cache.find(port); cached != m_port_cache.end()) return cached->second;
  if (m_cell_types.empty()) fill_cell_types();
  const std::string cell_type = gen_ascii_toupper(cell->DesignCellName() ? cell->DesignCellName() : "");
  m_last_cell = cell;
  m_last_cell_known = m_cell_types.count(cell_type) != 0;
  if (!m_last_cell_known) return false;
  const std::string port_name = gen_ascii_toupper(port->Name() ? port->Name() : "");
  // The pair key, e.g. "VAULDRY_FF/Q", lets ports of different views of the same type share one
  // answer.
  const std::string key = cell_type + '/' + port_name;
  if (const auto cached = m_pair_cache.find(key); cached != m_pair_cache.end())
    return m_port_cache[port] = cached->second;
  const bool output = names_output(cell_type, port_name);
  zelt2_debug_print(2, "found that port %s on cell %s is %s. Netlist %llx port %llx", port_name.c_str(),
                    cell_type.c_str(), output ? "output" : "input",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(cell)),
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(port)));
  m_pair_cache[key] = output;
  return m_port_cache[port] = output;
}

void process_wysiwygs_fed_by_constants(Verific::Netlist* netlist, bool verbose, const char* profiler_section) {
  GEN_PROFILER profile("ZELT2", profiler_section, 0x7ffffeff, nullptr, nullptr);
  CELL_OUTPUT_PORT_TABLE table;
  std::unordered_set<const Net*> examined;
  std::vector<std::pair<Net*, Verific::PortRef*>> constant_nets;  // in the order found
  std::unordered_set<const Net*> is_constant;

  for (Instance* instance : netlist->Instances()) {
    Verific::Netlist* view = instance->View();
    if (!is_device_cell(view)) continue;
    if (verbose)
      zelt2_debug_print(2, "Found component blackbox %s netlist cell name %s", instance->Name(), view->CellName());
    for (Verific::PortRef* pin : instance->PortRefs()) {
      Net* net = pin->GetNet();
      Port* port = pin->GetPort();
      if (verbose) {
        zelt2_debug_print(2, "Looking at portref for port %s with dir %s", port->Name(),
                          port->IsInout() ? "inout" : "not_inout");
        zelt2_debug_print(2, "Checking net %s: pwr: %s, gnd: %s, multi-driven : %s", net->Name() ? net->Name() : "",
                          yes_no(net->IsTiedHigh()), yes_no(net->IsTiedLow()), yes_no(net->HasMultipleDrivers()));
      }
      // Each net is examined once, however many pins reach it; constant_nets keeps the order found
      // for the second pass.
      if (examined.insert(net).second)
        if (Verific::PortRef* constant = constant_driver(net)) {
          constant_nets.emplace_back(net, constant);
          is_constant.insert(net);
        }
      // Input pins already read the constant and need no change.
      if (!is_constant.count(net) || port->IsInput()) continue;
      // A listed output keeps its direction, and only a debug line is printed.
      if (table.is_output_port(view, port)) {
        zelt2_debug_print(2, "Can't change direction of output port to IN for port %s on %s of type %s", port->Name(),
                          instance->Name(), view->Name());
      } else {
        if (verbose) zelt2_debug_print(2, "Found vcc or gnd driver, setting direction to IN");
        port->SetDir(Verific::DIR_IN);
      }
    }
  }

  // A constant that is no longer its net's driver is made the driver again:
  // the net's driver is its first driving connection.
  for (auto [net, constant] : constant_nets) {
    // Nets already reported as tied are left alone.
    if (net->IsTiedLow() || net->IsTiedHigh()) continue;
    Instance* constant_instance = constant->GetInst();
    Port* constant_port = constant->GetPort();
    const Verific::PortRef* driver = net->DrivingPortRef();
    Instance* driver_instance = driver ? driver->GetInst() : nullptr;
    Port* driver_port = driver ? driver->GetPort() : nullptr;
    // The old driver is detached first and attached after the constant, so the constant comes
    // before it.
    if (driver_instance) net->DetachInstancePort(driver_instance, driver_port);
    net->DetachInstancePort(constant_instance, constant_port);
    net->AttachInstancePort(constant_instance, constant_port);
    if (driver_instance) net->AttachInstancePort(driver_instance, driver_port);
  }
}
