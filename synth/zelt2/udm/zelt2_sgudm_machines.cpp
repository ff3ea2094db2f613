// State-machine and RAM modules of the gate-netlist-to-UDM conversion: one
// module per gate state machine with its states numbered, and one module per
// synchronous RAM node with a fixed, named set of ports.
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_sgudm.h"
#include "udm/zelt2_sgudm_ram_ports.h"

namespace {

// Copies the row's port type and bit type onto a port or a bus; for a bus row only the bus carries
// them, not its bit ports.
void set_ram_traits(UDM_PROPERTY_HOLDER* object, const ZELT_SGUDM_RAM_PORT& row) {
  object->set_property("GTN:APP:ram_port_type", row.ram_port_type);
  object->set_property("GTN:APP:ram_port_bit_type", row.ram_port_bit_type);
}

// RAM ports are never bidirectional: the row's direction alone picks input or output.
void set_direction(UDM_PORT* port, bool output) {
  if (output)
    port->set_output(true);
  else
    port->set_input(true);
}

// The rows of one direction, each bus from its highest bit down.
unsigned create_ram_ports(const CDB_SGATE_SYNCHRONOUS_RAM* ram, UDM_MODULE* module, bool outputs, unsigned pidx) {
  // Table order fixes port order, and the function is called once per direction, so every input
  // index comes before any output index.
  for (const ZELT_SGUDM_RAM_PORT& row : kZeltSgudmRamPorts) {
    if (row.output != outputs) continue;
    const std::string name = row.name;
    // A single-bit row takes one index, keeps the row's plain name and carries the traits on the
    // port itself.
    if (!row.bus) {
      UDM_PORT* port = UDM_PORT::allocate(module, name.c_str(), pidx++, nullptr);
      set_direction(port, outputs);
      set_ram_traits(port, row);
      continue;
    }
    const int width = int(zelt_sgudm_ram_port_width(ram, row));
    // A zero-width bus row gets no bus and no ports; zelt_sgudm_ram_port_index also adds nothing
    // for it, so later indices still agree.
    if (width == 0) continue;
    UDM_PORT_BUS* bus = UDM_PORT_BUS::allocate(module, name.c_str(), width - 1, 0);
    set_ram_traits(bus, row);
    // Highest bit first: for width 4 the ports name[3] to name[0] take pidx to pidx+3, so bit b
    // lies at pidx + (width - 1 - b).
    for (int bit = width - 1; bit >= 0; --bit) {
      UDM_PORT* port = UDM_PORT::allocate(module, (name + "[" + std::to_string(bit) + "]").c_str(), pidx++, nullptr);
      set_direction(port, outputs);
      bus->set_port(bit, port);
    }
  }
  // The next free index, from which the output call continues after the inputs.
  return pidx;
}

}  // namespace

// Bus rows read their width from the RAM through the row's width selector; single-bit rows count
// as one bit.
unsigned zelt_sgudm_ram_port_width(const CDB_SGATE_SYNCHRONOUS_RAM* ram, const ZELT_SGUDM_RAM_PORT& row) {
  return row.bus ? ram->get_width(CDB_SGATE_SYNCHRONOUS_RAM::WIDTH(row.width)) : 1;
}

// Recomputes the index create_ram_ports gives, without the module: inputs are walked first, then
// outputs. With input rows A (a 3-bit bus) then B (one bit), B is index 3 and bit 0 of A is 0 + (3
// - 1 - 0) = 2; with no matching row, or a bit past the width, the result is -1.
int zelt_sgudm_ram_port_index(const CDB_SGATE_SYNCHRONOUS_RAM* ram, unsigned port_type, unsigned bit, bool output) {
  unsigned first = 0;
  // Inputs come first, outputs after all of them.
  for (int pass = 0; pass < 2; ++pass)
    for (const ZELT_SGUDM_RAM_PORT& row : kZeltSgudmRamPorts) {
      if (row.output != (pass == 1)) continue;
      const unsigned width = zelt_sgudm_ram_port_width(ram, row);
      // A single-bit row has width 1, so it matches only bit 0.
      if (row.output == output && row.host_port_type == port_type && bit < width)
        return int(first + (width - 1 - bit));
      first += width;
    }
  return -1;
}

// Each machine of the hierarchy gets a port-less module, and its states get sequence numbers;
// set_state_properties reads both maps and reports a machine with no module, so this runs before
// instances of state nodes are made.
void ZELT_SGUDM::create_state_machines() {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::create_state_machines", 0x7fffffff, nullptr, nullptr);
  // A machine m of entity top is named top.m before unique_module_name makes it distinct.
  const std::string prefix = gtn_get_entity_name(m_module) + ".";
  for (const CDB_STATE_MACHINE* machine : *m_hierarchy->get_machines()) {
    if (!machine) MSG_INTERNAL_ERROR::report("machine != nullptr", "ZELT2", __FILE__, __LINE__);
    const std::string text = prefix + machine->get_string_name();
    UDM_MODULE* module =
        UDM_MODULE::allocate(m_db, unique_module_name(text.c_str()).c_str(), 0, 0, zelt_udm_empty_box(), nullptr, 0);
    gtn_set_entity_name(module, text);
    m_machine_to_module[machine] = module;
    // Numbering starts at 1 for each machine and follows the order of get_states.
    int sequence = 1;
    for (const CDB_SGATE_STATE* state : machine->get_states()) m_state_to_sequence[state] = sequence++;
    uutil_set_sgate_type(module, CDB_SGATE_STATE_ENUM);
    // "SS" differs from the "S-" of component and cell modules, and is_cell_module_for accepts
    // only "S-", so these modules are never taken for a cell.
    module->set_value(m_created_by, "SS");
    module->set_property("GTN:APP:num_states", int(machine->get_num_states()));
    module->set_property("GTN:APP:is_clocked", machine->get_clk() != nullptr);
    module->set_property("GTN:APP:clock_inverted", machine->clk_is_inverted());
  }
}

// Each RAM node gets a module of its own, named after the entity and the node's instance name; no
// module is shared between RAM nodes.
UDM_MODULE* ZELT_SGUDM::create_ram_module(CDB_SGATE_SYNCHRONOUS_RAM* ram) {
  const std::string name = unique_module_name((gtn_get_entity_name(m_module) + "." + node_instance_name(ram)).c_str());
  const unsigned inputs = ram->get_input_count();
  const unsigned outputs = ram->get_output_count();
  UDM_MODULE* module = UDM_MODULE::allocate(m_db, name.c_str(), inputs + outputs, 0, zelt_udm_empty_box(), nullptr, 0);
  uutil_set_sgate_type(module, CDB_SGATE_SYNCHRONOUS_RAM_ENUM);
  module->set_value(m_created_by, "SS");
  module->set_property("GTN:APP:block_type", 0);
  // One port per term of the node: the table's widths must add up to its
  // terms (checked before the ports are made, which need their slots).
  unsigned table_inputs = 0;
  unsigned table_outputs = 0;
  // The module has exactly inputs + outputs port slots, so the table's widths per direction must
  // equal the node's term counts before any port is placed.
  for (const ZELT_SGUDM_RAM_PORT& row : kZeltSgudmRamPorts)
    (row.output ? table_outputs : table_inputs) += zelt_sgudm_ram_port_width(ram, row);
  if (table_inputs != inputs)
    MSG_INTERNAL_ERROR::report("pidx == ram->get_input_count()", "ZELT2", __FILE__, __LINE__);
  if (table_outputs != outputs)
    MSG_INTERNAL_ERROR::report("pidx == ram->get_input_count() + ram->get_output_count()", "ZELT2", __FILE__,
                               __LINE__);
  // The inner call places the inputs from index 0; its result is where the outputs begin.
  create_ram_ports(ram, module, true, create_ram_ports(ram, module, false, 0));
  return module;
}
