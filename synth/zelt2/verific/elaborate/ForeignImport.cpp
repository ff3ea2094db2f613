// Modules of the VHDL engine: their netlists take the unit's cell, the
// architecture's name, the generics and the user's attributes from the kit,
// and their ports and signals the kit's names (record fields, arrays of
// records, generate blocks), which the engine's netlist flattened.
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/NetlistImport.h"

namespace Verific {

namespace {

// Engine directions other than input and output, whatever their value, become DIR_INOUT.
unsigned direction_of(const ENGINE_WIRE& port) {
  return port.direction == ENGINE_INPUT ? DIR_IN : port.direction == ENGINE_OUTPUT ? DIR_OUT : DIR_INOUT;
}

// The VHDL object a leaf belongs to: "r" of "r.b" and of "a[0].x".
std::string object_of(const std::string& leaf) { return leaf.substr(0, leaf.find_first_of(".[")); }

// The leaves of an engine vector the kit cannot name otherwise: itself.
std::vector<NAME_LEAF> whole(const std::string& name, unsigned width, bool vector) {
  // A single leaf at offset 0 spans the whole vector with left = width - 1 and right 0 (the
  // default), so a width of 8 gives bits "name[7]" down to "name[0]", with bit 0 at index 0.
  NAME_LEAF leaf;
  leaf.name = name;
  leaf.width = width;
  // Any width above 1 makes a bus even when vector is false, so only one-bit entries become plain
  // ports or nets.
  leaf.vector = vector || width > 1;
  leaf.left = int(width) - 1;
  return {leaf};
}

void put_attributes(DesignObj* object, const std::vector<std::pair<std::string, std::string>>& attributes) {
  for (const auto& [name, value] : attributes) object->PutAttribute(name.c_str(), value.c_str());
}

}  // namespace

// Builds the library, cell and netlist for a foreign unit and appends the netlist to
// context.order; DeclareForeignPorts and the MODULE_IMPORT methods below then work on
// module.netlist.
void DeclareForeignModule(IMPORT_CONTEXT& context, IMPORTED_MODULE& module) {
  const FOREIGN_MODULE& source = *module.source;
  Library* library = Libset::Global()->AddLibrary(source.library.c_str());
  Cell* cell = library->AddCell(new Cell(source.cell_name.c_str(), source.linefile));
  // With an empty view name, the netlist takes the cell's own name.
  Netlist* netlist = new Netlist(source.view_name.empty() ? cell->Name() : source.view_name.c_str(), NETLIST_USER,
                                 source.linefile);
  cell->AddNetlist(netlist);
  context.order.push_back(netlist);
  module.netlist = netlist;
  netlist->PutAttribute(" cell_name", source.unit_name.c_str());
  netlist->PutAttribute(" language", source.language.c_str());
  if (source.unknown) netlist->PutAttribute(" unknown_design", "1");
  if (!source.null_ports.empty()) {
    std::string names;
    // The null ports are joined with single blanks, so "a" and "b" give "a b".
    for (const std::string& port : source.null_ports) names += (names.empty() ? "" : " ") + port;
    netlist->PutAttribute(kNullPortsAttribute, names.c_str());
  }
  for (const MODULE_PARAMETER& parameter : source.parameters)
    netlist->AddParameter(parameter.name, parameter.value.c_str(), parameter.type);
  // An empty name asks the kit for the attributes of the unit itself.
  put_attributes(netlist, source.Attributes(""));
}

// For each engine port, this creates the kit's ports and buses and fills module.port_bits[name]
// with one Port per engine bit, least significant first. Later the port-making and
// instance-connecting code looks up those entries.
void DeclareForeignPorts(IMPORTED_MODULE& module) {
  const FOREIGN_MODULE& source = *module.source;
  Netlist* netlist = module.netlist;
  for (const ENGINE_WIRE& entry : module.body->ports) {
    const std::string name(entry.name);
    const unsigned dir = direction_of(entry);
    const unsigned width = unsigned(entry.bits.size());
    std::vector<NAME_LEAF> leaves;
    // If the kit does not know the name, the whole engine port becomes one leaf.
    if (!source.Leaves(name, true, width, leaves)) leaves = whole(name, width, false);
    std::vector<Port*>& bits = module.port_bits[name];
    // Bits that no leaf covers stay null, and every later pass skips them.
    bits.assign(width, nullptr);
    for (const NAME_LEAF& leaf : leaves) {
      const auto attributes = source.Attributes(object_of(leaf.name));
      if (!leaf.vector) {
        Port* port = netlist->AddPort(new Port(leaf.name.c_str(), dir, leaf.linefile));
        put_attributes(port, attributes);
        // A leaf whose offset lies past the engine width gets its port but no engine bit.
        if (leaf.offset < width) bits[leaf.offset] = port;
        continue;
      }
      PortBus* bus = netlist->AddPortBus(new PortBus(leaf.name.c_str(), leaf.left, leaf.right, leaf.linefile));
      put_attributes(bus, attributes);
      std::vector<Port*> by_bit(leaf.width, nullptr);
      for (size_t position = 0; position < leaf.width; ++position) {
        const int index = bus->IndexAtPosition(position);
        const std::string bit_name = leaf.name + "[" + std::to_string(index) + "]";
        Port* port = netlist->AddPort(new Port(bit_name.c_str(), dir, leaf.linefile));
        put_attributes(port, attributes);
        bus->AddPort(port);
        // The bus index becomes a bit within the leaf: with left 3 and right 0, index 2 is bit 2;
        // with left 0 and right 3, index 1 is bit 2.
        const unsigned bit = unsigned(leaf.left >= leaf.right ? index - leaf.right : leaf.right - index);
        if (bit < leaf.width) by_bit[bit] = port;
      }
      // Leaf bits are copied from the leaf's offset on, and any that fall past the engine width
      // are dropped.
      for (unsigned k = 0; k < leaf.width && leaf.offset + k < width; ++k) bits[leaf.offset + k] = by_bit[k];
    }
  }
}

// Each leaf named as the importer names an engine vector, from a slice of
// the engine's entry.
void MODULE_IMPORT::NameLeaves(const std::vector<NAME_LEAF>& leaves, const ENGINE_WIRE& entry, bool is_port) {
  const ENGINE_BITS bits = entry.bits;
  const std::string_view init = entry.attributes.Text("init");
  for (const NAME_LEAF& leaf : leaves) {
    ENGINE_WIRE slice = entry;
    // Clamping the start and the length keeps subspan inside the engine bits when a leaf reaches
    // past them.
    const size_t from = std::min<size_t>(leaf.offset, bits.size());
    slice.bits = bits.subspan(from, std::min<size_t>(leaf.width, bits.size() - from));
    // The slice's offset is the lower bound, and upto records an ascending range.
    slice.offset = leaf.left >= leaf.right ? leaf.right : leaf.left;
    slice.upto = leaf.left < leaf.right;
    // The init text gives most significant bit first, one character per engine bit. So with 8
    // characters, offset 2 and width 3, the leaf takes substr(3, 3), which holds bits 4 down to 2.
    const bool whole_init = init.size() == bits.size() && size_t(leaf.offset) + leaf.width <= init.size();
    NameVector(leaf.name, slice, is_port, leaf.vector, entry.attributes,
               whole_init ? init.substr(init.size() - leaf.offset - leaf.width, leaf.width) : std::string_view());
    // The user's attributes of the object, which the engine dropped.
    const auto kit_attributes = m_module.source->Attributes(object_of(leaf.name));
    if (kit_attributes.empty()) continue;
    if (leaf.vector) {
      // Each non-null element of the bus gets the attributes as well as the bus.
      if (NetBus* bus = m_netlist->FindNetBus(leaf.name.c_str())) {
        put_attributes(bus, kit_attributes);
        for (Net* net : bus->Elements())
          if (net) put_attributes(net, kit_attributes);
      }
    } else if (Net* net = m_netlist->FindNet(leaf.name.c_str())) {
      put_attributes(net, kit_attributes);
    }
  }
}

void MODULE_IMPORT::MakeForeignPorts() {
  for (const ENGINE_WIRE& port : m_body.ports) {
    const std::string name(port.name);
    const ENGINE_BITS bits = port.bits;
    auto found = m_module.port_bits.find(name);
    // Only engine ports that DeclareForeignPorts recorded get nets here.
    if (found == m_module.port_bits.end()) continue;
    std::vector<NAME_LEAF> leaves;
    if (!m_module.source->Leaves(name, true, unsigned(bits.size()), leaves))
      leaves = whole(name, unsigned(bits.size()), false);
    // Leaves are named before the ports are attached, so that BitNet sees the named nets.
    NameLeaves(leaves, port, true);
    for (size_t k = 0; k < bits.size() && k < found->second.size(); ++k) {
      Port* kit_port = found->second[k];
      if (!kit_port) continue;
      const int bit = Resolve(bits[k]);
      Net* net = nullptr;
      // A resolved constant bit gets a fresh net named after the kit port. Unless the port is an
      // input, a primitive matching the constant drives that net through its first port.
      if (bit < 2) {
        net = m_netlist->AddNet(new Net(kit_port->Name(), kit_port->Linefile()));
        if (!kit_port->IsInput()) {
          const unsigned kind = bit == BIT_0 ? PRIM_GND : bit == BIT_1 ? PRIM_PWR : bit == BIT_X ? PRIM_X : PRIM_Z;
          Instance* driver = m_netlist->AddInstance(nullptr, Prim::View(kind));
          driver->ConnectPort(driver->View()->PortAtIndex(0), net);
        }
      } else {
        net = BitNet(bit);
        // The own net and the shared net are joined by a buffer cell that carries the engine
        // port's name and attributes. The order of its arguments flips with the port's direction.
        if (net->HasPort()) {
          // A port that carries another port's bit gets a net of its own.
          Net* own = m_netlist->AddNet(new Net(kit_port->Name(), kit_port->Linefile()));
          // The buffer takes the port's attributes.
          ENGINE_CELL as_cell;
          as_cell.name = port.name;
          as_cell.attributes = port.attributes;
          if (kit_port->IsInput()) Drive({net}, {own}, CELL{as_cell, 0, true});
          else Drive({own}, {net}, CELL{as_cell, 0, true});
          net = own;
        }
      }
      net->AttachNetlistPort(kit_port);
    }
  }
}

void MODULE_IMPORT::NameForeignNets() {
  for (const ENGINE_WIRE& entry : m_body.netnames) {
    // Port entries are skipped because MakeForeignPorts already named them.
    if (m_body.Port(entry.name)) continue;
    std::vector<NAME_LEAF> leaves;
    // Names the engine made up are not the user's: such nets stay unnamed,
    // but keep the initial value the engine put on them (its registers').
    const unsigned width = unsigned(entry.bits.size());
    // Hidden names and names the kit does not know get no net names; only the initial value is
    // carried.
    if (entry.hide_name || !m_module.source->Leaves(std::string(entry.name), false, width, leaves)) {
      CarryInitialValue(entry);
      continue;
    }
    NameLeaves(leaves, entry, false);
  }
}

// This relies on child.port_bits, so DeclareForeignPorts must already have run for the child.
void MODULE_IMPORT::ConnectForeignInstance(Instance* instance, const CELL& cell, const IMPORTED_MODULE& child) {
  for (const ENGINE_CONNECTION& connection : cell.body.connections) {
    const std::string port_name(connection.port);
    const ENGINE_BITS bits = connection.bits;
    auto found = child.port_bits.find(port_name);
    // A connection to a port the child does not have is reported as VERI-1010 and left
    // unconnected.
    if (found == child.port_bits.end()) {
      Error("VERI-1010", cell.linefile, port_name.c_str());
      continue;
    }
    for (size_t k = 0; k < bits.size() && k < found->second.size(); ++k) {
      Port* port = found->second[k];
      if (!port) continue;
      const int bit = Resolve(bits[k]);
      // An X bit is left off outputs only; inputs are still tied to the X net.
      if (bit == BIT_X && !port->IsInput()) continue;  // an open output
      instance->ConnectPort(port, BitNet(bit));
    }
  }
}

}  // namespace Verific
