/*
 * Builds a kit netlist from one engine module body: its ports, its named wires and its cells, each
 * engine bit becoming one net. Build fixes the order: PlanAliases first, since every bit lookup
 * goes through Resolve and its alias table; then ports and net names; then cells, memories, FSMs,
 * type ranges and cross-reference nets. BitNet creates the net for a resolved bit on first use and
 * keeps it in m_nets, so names, ports and instance pins that carry the same bit share one net.
 * Bits below 2 are constants: each constant kind gets one net per module, with a single driver
 * made on first use. The attribute helpers pass on the user's attributes and drop the engine's
 * own.
 */
#include "verific/elaborate/ModuleImport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/elaborate/UnitLowering.h"
#include "verific/elaborate/CellImport.h"
#include "verific/elaborate/GhdlOneHotCase.h"
#include "verific/elaborate/MixedBinding.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/Strings.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

// Attributes the engine or the kit put on objects for their own use.
constexpr const char* kEngineAttributes[] = {
    "src",         "hdlname",      "init",          "fsm_encoding",     "always_ff",       "always_comb",
    "always_latch", "reg",          "wiretype",      "enum_type",        "unused_bits",     "module_not_derived",
    "dynports",    "cells_not_processed", "top",     "onehot",           "nosync",          "defaultvalue",
    "is_interface", "interface_type", "interface_modport", "interfaces_replaced_in_module", "single_bit_vector",
    "wand",        "wor",          "promoted_if",   "nomem2reg",        "mem2reg",         "nomeminit",
    "full_case",   "parallel_case", kPlaceholderMemory, "via_celltype", "via_celltype_defparam_", "abc9_box", "noblackbox",
    "parameter",   "localparam",   "port_id",       "hierconn",         "no_ram",          "unique",
    kOneHotCaseAttribute, kSignedParametersAttribute,
};

// Indexed by constant_slot, so slot 0 gives the ground driver, 1 the power driver, 2 the x driver
// and 3 the z driver.
constexpr unsigned kConstantKinds[] = {PRIM_GND, PRIM_PWR, PRIM_X, PRIM_Z};

// Any bit other than BIT_0, BIT_1 and BIT_X lands in slot 3, the z driver.
int constant_slot(int bit) { return bit == BIT_0 ? 0 : bit == BIT_1 ? 1 : bit == BIT_X ? 2 : 3; }

// Whether an engine connection "port.member" is a member of an interface
// port that the port's modport leaves out: the engine connects every member
// of the interface, the unit has ports for its modport's members only.
bool outside_modport(const VeriModule* unit, const std::string& connection) {
  // The part before the first dot is the interface port's name; without a dot or a unit there is
  // nothing to check, and the answer is false.
  const size_t dot = connection.find('.');
  const Array<VeriIdDef*>* ports = unit && dot != std::string::npos ? const_cast<VeriModule*>(unit)->PortList() : nullptr;
  if (!ports) return false;
  for (const VeriIdDef* port : *ports)
    if (std::string_view(connection).substr(0, dot) == port->Name()) return NamesModport(*port);
  return false;
}

// Whether a unit of another language has the port with no bits (names in
// any case, as VHDL's).
bool IsNullPort(const Netlist& view, const std::string& port) {
  // The attribute holds the names of the no-bit ports, separated by blanks.
  const char* names = view.AttributeValue(kNullPortsAttribute);
  if (!names) return false;
  const std::string wanted = Strings::ToLower(port);
  // Walks the names one token at a time, e.g. "clk rst" with port "RST": "clk" fails, the blank is
  // dropped, "rst" matches.
  for (std::string_view rest = names; !rest.empty();) {
    const size_t blank = std::min(rest.find(' '), rest.size());
    if (Strings::SpellsNoCase(rest.substr(0, blank), wanted)) return true;
    rest.remove_prefix(std::min(blank + 1, rest.size()));
  }
  return false;
}

}  // namespace

std::string ValueText(const ENGINE_VALUE* value) {
  // A null value and a NUMBER value both give an empty text; a TEXT value gives its text, any
  // other value its integer in decimal.
  if (!value || value->kind == ENGINE_VALUE::NUMBER) return {};
  return value->kind == ENGINE_VALUE::TEXT ? std::string(value->text) : std::to_string(value->integer);
}

bool IsEngineAttribute(std::string_view name) {
  // Every cell and wire has some: looked up, not compared one by one.
  static const std::unordered_set<std::string_view> known(std::begin(kEngineAttributes), std::end(kEngineAttributes));
  // Besides the listed names, empty names, names that begin with a blank or '$', and any
  // "enum_value_" name count as the engine's.
  return name.empty() || name[0] == ' ' || name.starts_with("enum_value_") || name[0] == '$' || known.count(name);
}

void PutUserAttributes(DesignObj& object, const ENGINE_VALUES& attributes,
                       std::initializer_list<const char*> also_skipped) {
  // Each attribute that is neither the engine's nor named in also_skipped is copied, its value
  // written through AttributeText.
  for (const ENGINE_NAMED_VALUE& attribute : attributes) {
    const std::string_view name = attribute.name;
    if (IsEngineAttribute(name) ||
        std::any_of(also_skipped.begin(), also_skipped.end(), [&](const char* skipped) { return name == skipped; }))
      continue;
    object.PutAttribute(std::string(name).c_str(), AttributeText(attribute.value).c_str());
  }
}

// Returns the parameter's bits least significant first; an absent parameter, or one that is
// neither integer nor text, gives an empty string.
std::string CELL::ParamBits(const char* key) const {
  const ENGINE_VALUE* value = body.parameters.Find(key);
  if (!value) return {};
  std::string bits;
  if (value->kind == ENGINE_VALUE::INTEGER) {
    const unsigned long long number = (unsigned long long)value->integer;
    // An integer always gives 32 bits, e.g. 5 gives "101" followed by 29 zeros.
    for (unsigned k = 0; k < 32; ++k) bits += (number >> k) & 1 ? '1' : '0';
    return bits;
  }
  const std::string_view text = value->kind == ENGINE_VALUE::TEXT ? value->text : std::string_view();
  // Engine text is most significant first, so it is reversed: "0011" becomes "1100".
  return std::string(text.rbegin(), text.rend());
}

// Keeps references to the context and module and a copy of the module's netlist pointer, so both
// must outlive the import.
MODULE_IMPORT::MODULE_IMPORT(IMPORT_CONTEXT& context, IMPORTED_MODULE& module)
    : m_context(context), m_module(module), m_netlist(module.netlist), m_body(*module.body) {}

int MODULE_IMPORT::Resolve(int bit) const {
  // Follows the alias chain until it reaches a constant, a bit with no entry, or a bit aliased to
  // itself; e.g. with m_alias[7] = 5 and m_alias[5] = 5, bit 7 resolves to 5. The guard stops
  // after a million steps if the chain loops.
  for (unsigned guard = 0; bit >= 2 && size_t(bit) < m_alias.size() && m_alias[size_t(bit)] != bit && guard < 1000000;
       ++guard)
    bit = m_alias[size_t(bit)];
  return bit;
}

// The bit-to-driver map is built on the first call from every cell's Y connection; when two cells
// drive a bit, emplace keeps the first. Keys are the engine's bits as written, not resolved.
const ENGINE_CELL* MODULE_IMPORT::Driver(int bit) {
  if (!m_drivers_made) {
    m_drivers_made = true;
    for (const ENGINE_CELL& cell : m_body.cells)
      for (const int y : cell.Connection("Y")) m_drivers.emplace(y, &cell);
  }
  const auto found = m_drivers.find(bit);
  return found == m_drivers.end() ? nullptr : found->second;
}

// Constants and bits beyond the alias table are never folded.
bool MODULE_IMPORT::IsFolded(int bit) const { return bit >= 2 && size_t(bit) < m_folded.size() && m_folded[size_t(bit)]; }

Net* MODULE_IMPORT::NewNet() { return m_netlist->AddNet(new Net(nullptr)); }

Net* MODULE_IMPORT::Constant(int bit) {
  // The reference into m_constants is filled in place, so later calls for the same constant kind
  // return this net.
  Net*& net = m_constants[constant_slot(bit)];
  if (net) return net;
  net = NewNet();
  Instance* driver = m_netlist->AddInstance(nullptr, Prim::View(kConstantKinds[constant_slot(bit)]));
  driver->ConnectPort(driver->View()->PortAtIndex(0), net);
  return net;
}

Net* MODULE_IMPORT::BitNet(int bit) {
  // Resolving first makes every bit in an alias chain share the net of the bit it ends at.
  bit = Resolve(bit);
  if (bit < 2) return Constant(bit);
  if (size_t(bit) >= m_nets.size()) m_nets.resize(size_t(bit) + 1, nullptr);
  Net*& net = m_nets[size_t(bit)];
  if (!net) net = NewNet();
  return net;
}

NETS MODULE_IMPORT::Bits(ENGINE_BITS bits) {
  NETS nets;
  nets.reserve(bits.size());
  for (int bit : bits) nets.push_back(BitNet(bit));
  return nets;
}

Instance* MODULE_IMPORT::Prim(unsigned type, std::initializer_list<Net*> pins, const CELL& cell, const char* name) {
  // The first pin goes to port 0, the others follow in order, so the view is asked for one fewer
  // than the pin count; a null pin leaves its port open.
  Netlist* view = Verific::Prim::View(type, unsigned(pins.size()) - 1);
  Instance* instance = m_netlist->AddInstance(Instance::Create(name, view, cell.linefile));
  unsigned index = 0;
  for (Net* net : pins) {
    if (net) instance->ConnectPort(view->PortAtIndex(index), net);
    ++index;
  }
  CopyAttributes(cell, instance);
  return instance;
}

Net* MODULE_IMPORT::Gate(unsigned type, std::initializer_list<Net*> inputs, const CELL& cell, Net* output) {
  // Port 0 takes the output and ports 1 onward the inputs in order; without a given output a new
  // net is made and returned.
  if (!output) output = NewNet();
  Netlist* view = Verific::Prim::View(type, unsigned(inputs.size()));
  Instance* instance = m_netlist->AddInstance(Instance::Create(nullptr, view, cell.linefile));
  instance->ConnectPort(view->PortAtIndex(0), output);
  unsigned index = 1;
  for (Net* net : inputs) instance->ConnectPort(view->PortAtIndex(index++), net);
  CopyAttributes(cell, instance);
  return output;
}

Instance* MODULE_IMPORT::Oper(Netlist* view, const CELL& cell) {
  // Reports a missing view and returns null; ConnectBus and ConnectPin accept a null instance, so
  // callers may chain on.
  if (!view) {
    Unreadable(cell, "an operator of no width, or with too many select bits");
    return nullptr;
  }
  Instance* instance = m_netlist->AddInstance(Instance::Create(nullptr, view, cell.linefile));
  CopyAttributes(cell, instance);
  return instance;
}

void MODULE_IMPORT::ConnectBus(Instance* instance, const char* bus, const NETS& nets) {
  // nets[0] goes to the bus element at the lower of its two indices, nets[1] to the next, and so
  // on; a missing bus or element connects nothing.
  PortBus* ports = instance ? instance->View()->FindPortBus(bus) : nullptr;
  if (!ports) return;
  const int low = std::min(ports->LeftIndex(), ports->RightIndex());
  for (size_t k = 0; k < nets.size(); ++k)
    if (Port* port = ports->ElementAtIndex(low + int(k))) instance->ConnectPort(port, nets[k]);
}

void MODULE_IMPORT::ConnectPin(Instance* instance, const char* port, Net* net) {
  if (Port* found = instance ? instance->View()->FindPort(port) : nullptr) instance->ConnectPort(found, net);
}

NETS MODULE_IMPORT::Extend(const NETS& nets, unsigned width, bool is_signed) {
  // Keeps at most width nets; a wider input is cut to its low bits.
  NETS out(nets.begin(), nets.begin() + long(std::min<size_t>(nets.size(), width)));
  if (out.size() == width) return out;
  // Signed values repeat the top net, e.g. two nets signed to width 4 give n0, n1, n1, n1;
  // unsigned or empty input is filled with constant 0.
  Net* fill = is_signed && !nets.empty() ? nets.back() : Constant(BIT_0);
  out.resize(width, fill);
  return out;
}

NETS MODULE_IMPORT::Invert(const NETS& nets, const CELL& cell) {
  NETS out;
  out.reserve(nets.size());
  // One inverter per bit, each with a new output net.
  for (Net* net : nets) out.push_back(Gate(PRIM_INV, {net}, cell));
  return out;
}

Net* MODULE_IMPORT::Reduce(unsigned type, const NETS& nets, const CELL& cell, Net* output) {
  // Input nets go on bus "a", the result on pin "o"; a null operator view is reported by Oper and
  // connects nothing.
  Instance* instance = Oper(Verific::Oper::Reduce(type, unsigned(nets.size())), cell);
  ConnectBus(instance, "a", nets);
  if (!output) output = NewNet();
  ConnectPin(instance, "o", output);
  return output;
}

void MODULE_IMPORT::Drive(const NETS& outputs, const NETS& sources, const CELL& cell) {
  // Stops at the shorter list and puts a buffer only between distinct nets, so a bit that is
  // already the source gets no buffer.
  for (size_t k = 0; k < outputs.size() && k < sources.size(); ++k)
    if (outputs[k] != sources[k]) Gate(PRIM_BUF, {sources[k]}, cell, outputs[k]);
}

const char* MODULE_IMPORT::RegisterName(const Net* q) const { return q && q->Name() ? q->Name() : nullptr; }

void MODULE_IMPORT::CopyAttributes(const CELL& cell, Instance* instance) {
  if (!instance) return;
  const ENGINE_VALUES& attributes = cell.body.attributes;
  // A "keep" whose value marks it as the kit's own is dropped; any other "keep" is copied with the
  // user's attributes.
  const bool kit_kept = ValueText(attributes.Find("keep")) == "kovane-kept-instance";
  PutUserAttributes(*instance, attributes, {kit_kept ? "keep" : ""});
}

void MODULE_IMPORT::Error(const char* id, linefile_type linefile, const char* argument) {
  MessageHandler::Error(id, linefile, argument);
}

void MODULE_IMPORT::Unreadable(const CELL& cell, const char* what) {
  // Names the module, cell and cell type in the message, with the engine's name as its first
  // argument.
  const std::string where =
      "module '" + m_module.engine_name + "' cell '" + std::string(cell.Name()) + "' (" + std::string(cell.body.type) + "): " + what;
  MessageHandler::Error("VERI-9205", cell.linefile, m_context.engine.c_str(), where.c_str());
}

// Bits of a multiplexer that pass one input whatever the select (equal
// inputs, an x input) or that pass the select itself (0 and 1) stand for
// that input: the engine leaves such bits in its wide multiplexers, and
// memory write enables made of them must show their lanes.
void MODULE_IMPORT::PlanAliases() {
  // Marks every non-constant bit that belongs to a port.
  std::vector<uint8_t> is_port;
  for (const ENGINE_WIRE& port : m_body.ports)
    for (const int b : port.bits) {
      if (b < 2) continue;
      if (size_t(b) >= is_port.size()) is_port.resize(size_t(b) + 1, 0);
      is_port[size_t(b)] = 1;
    }
  // New alias entries start pointing at themselves and unfolded, so Resolve leaves them as they
  // are.
  auto grow = [&](int bit) {
    if (size_t(bit) < m_alias.size()) return;
    const size_t old = m_alias.size();
    m_alias.resize(size_t(bit) + 1);
    m_folded.resize(size_t(bit) + 1, 0);
    for (size_t k = old; k < m_alias.size(); ++k) m_alias[k] = int(k);
  };
  // Only multiplexers with a one-bit select are planned; copies are kept because the fold loop
  // visits them many times.
  std::vector<CELL> muxes;
  for (const ENGINE_CELL& body : m_body.cells)
    if (body.type == "$mux" && body.Connection("S").size() == 1) muxes.push_back(CELL{body, 0, true});
  // A multiplexer folds once its inputs have: passes until none folds, as
  // the engine lists cells in no order of their nesting.
  for (bool folded = true; folded;) {
    folded = false;
    for (const CELL& cell : muxes) {
      const ENGINE_BITS a = cell.Connection("A"), b = cell.Connection("B"), y = cell.Connection("Y");
      // The select is resolved once per cell and pass, so a select that was itself folded is
      // followed.
      const int rs = Resolve(cell.Connection("S")[0]);
      for (size_t j = 0; j < y.size() && j < a.size() && j < b.size(); ++j) {
        const int out = y[j];
        if (out < 2 || IsFolded(out)) continue;
        const int ra = Resolve(a[j]), rb = Resolve(b[j]);
        int target = out;
        // E.g. A=n5, B=n5 gives n5; A=x, B=n9 gives n9; A=0, B=1 gives the select bit, since the
        // output then equals the select.
        if (ra == rb) target = ra;
        else if (ra == BIT_X) target = rb;
        else if (rb == BIT_X) target = ra;
        else if (ra == BIT_0 && rb == BIT_1) target = rs;
        // Skipping a target that already resolves back to this output keeps the alias chains free
        // of loops.
        if (target == out || Resolve(target) == out) continue;
        // A port bit is never folded to a constant, so the port keeps the net that carries the
        // bit.
        if (target < 2 && size_t(out) < is_port.size() && is_port[size_t(out)]) continue;
        grow(out);
        m_alias[size_t(out)] = target;
        m_folded[size_t(out)] = 1;
        folded = true;
      }
    }
  }
}

void MODULE_IMPORT::NameVector(const std::string& name, const ENGINE_WIRE& entry, bool is_port, bool vector,
                               const ENGINE_VALUES& src, std::string_view init) {
  const ENGINE_BITS bits = entry.bits;
  const int width = int(bits.size());
  const int offset = entry.offset;
  const bool upto = entry.upto;
  const ENGINE_VALUES& user_attributes = entry.attributes;
  const linefile_type linefile = EngineSourcePosition(src.Text("src"));
  // Maps position k (least significant first) to the declared index: for a wire declared with
  // offset 0 over 4 bits, k = 0 is index 0 descending and index 3 ascending.
  auto index_of = [&](int k) { return upto ? offset + (width - 1 - k) : offset + k; };
  // The engine writes the initial value most significant bit first.
  auto init_of = [&](int k) {
    // Reads from the end of the text because it is most significant first; text shorter than the
    // wire gives no value for any bit, and only '0' or '1' count.
    const size_t at = init.size() >= size_t(width) ? init.size() - 1 - size_t(k) : std::string::npos;
    return at != std::string::npos && (init[at] == '0' || init[at] == '1') ? init[at] : '\0';
  };
  std::vector<Net*> made(size_t(width), nullptr);
  for (int k = 0; k < width; ++k) {
    const int bit = Resolve(bits[size_t(k)]);
    // Constant bits get no named net.
    if (bit < 2) continue;
    if (size_t(bit) >= m_nets.size()) m_nets.resize(size_t(bit) + 1, nullptr);
    if (size_t(bit) >= m_named.size()) m_named.resize(size_t(bit) + 1, 0);
    Net*& net = m_nets[size_t(bit)];
    // A net already named, or made earlier by another port on this bit, keeps its name; a port bit
    // thus never renames a net that another port's pass has made.
    if (net && (m_named[size_t(bit)] || is_port)) {
      // Another name has the net: it takes this name's attributes and
      // initial value all the same.
      PutUserAttributes(*net, user_attributes);
      if (!net->InitialValueChar() && init_of(k)) net->SetInitialValueChar(init_of(k));
      continue;
    }
    const std::string bit_name = vector ? name + "[" + std::to_string(index_of(k)) + "]" : name;
    // An unnamed net already made for the bit takes this name rather than getting a second net.
    if (net) net->Rename(bit_name.c_str());
    else net = m_netlist->AddNet(new Net(bit_name.c_str(), linefile));
    net->SetLinefile(linefile);
    // Marks the bit named so later wires on the same bit keep this name and only add attributes
    // and initial values.
    m_named[size_t(bit)] = 1;
    made[size_t(k)] = net;
    if (init_of(k)) net->SetInitialValueChar(init_of(k));
    PutUserAttributes(*net, user_attributes);
  }
  // A bus is made only once per name and only for vectors with bits.
  if (!vector || width == 0 || m_netlist->FindNetBus(name.c_str())) return;
  const int left = upto ? offset : offset + (width - 1), right = upto ? offset + (width - 1) : offset;
  NetBus* bus = m_netlist->AddNetBus(new NetBus(name.c_str(), left, right, linefile));
  for (int position = 0; position < width; ++position) {
    const int index = bus->IndexAtPosition(size_t(position));
    // Turns the bus index back into the bit position k, e.g. ascending over 4 bits with offset 0:
    // index 0 is k = 3.
    const int k = upto ? offset + (width - 1) - index : index - offset;
    bus->AddNet(made[size_t(k)]);
  }
}

namespace {

// A name the netlist gives an unnamed instance ("i" and a number).
bool looks_numbered(std::string_view name) {
  // Drops an escaping backslash, so "\i12" counts, as does "i3"; "i" alone or "ix" does not.
  if (!name.empty() && name[0] == '\\') name.remove_prefix(1);
  return name.size() > 1 && name[0] == 'i' && std::isdigit(static_cast<unsigned char>(name[1]));
}

}  // namespace

// Joining early leaves what the sweep would leave only where nothing between
// the import and the sweep looks the port's net up by name or sets its
// attributes (no hierarchical references, no other wire on the bit), and no
// instance could have been renamed around the buffer's name.
bool MODULE_IMPORT::JoinsFeedthroughs() {
  // Computed once per module and cached in m_joins.
  if (m_joins) return *m_joins;
  const CROSS_REFERENCE_TABLE& references = m_context.design.cross_references;
  // Requires the runtime variable, no cross references in the design and no cell whose name looks
  // numbered.
  m_joins = RuntimeVariables::GetValue("veri_join_swept_port_buffers") && references.by_unit.empty() &&
            references.targets.empty() &&
            std::none_of(m_body.cells.begin(), m_body.cells.end(),
                         [](const ENGINE_CELL& cell) { return looks_numbered(cell.name); });
  // Each wire that is not a port must have a plain name with no '['; meanwhile the bits of those
  // wires are recorded so a port bit on another wire is not joined.
  for (const ENGINE_WIRE& wire : m_body.netnames) {
    if (!*m_joins) break;
    // A register takes its output's name, a port's too.
    m_joins = !looks_numbered(wire.name);
    if (m_body.Port(wire.name)) continue;
    m_joins = *m_joins && wire.name.find('[') == std::string_view::npos;
    for (const int b : wire.bits) {
      const int bit = Resolve(b);
      if (bit < 2) continue;
      if (size_t(bit) >= m_wire_bits.size()) m_wire_bits.resize(size_t(bit) + 1, 0);
      m_wire_bits[size_t(bit)] = 1;
    }
  }
  return *m_joins;
}

bool MODULE_IMPORT::JoinsFeedthrough(const Port& port, const Net& net, int bit) {
  // Only an output port whose net already carries an input port, with no inout port, no
  // attributes, no RAM use, no other wire on the bit and no net already bearing the port's name.
  return port.GetDir() == DIR_OUT && net.PortWithDirection(DIR_IN) && !net.PortWithDirection(DIR_INOUT) &&
         net.AttributeCount() == 0 && !net.IsRamNet() && JoinsFeedthroughs() &&
         (size_t(bit) >= m_wire_bits.size() || !m_wire_bits[size_t(bit)]) && !m_netlist->FindNet(port.Name());
}

// Port nets carry the ports' names; a port bit the engine ties to a
// constant gets a net of its own with the constant's driver.
void MODULE_IMPORT::MakePorts() {
  // Modules that have a source are made by MakeForeignPorts instead.
  if (m_module.source) return MakeForeignPorts();
  for (const ENGINE_WIRE& port : m_body.ports) {
    const std::string name(port.name);
    PortBus* bus = m_netlist->FindPortBus(name.c_str());
    // The port's position and initial value are on its wire; its attributes
    // are the port's own.
    const ENGINE_WIRE* wire = m_body.Netname(port.name);
    const ENGINE_VALUES wire_attributes = wire ? wire->attributes : ENGINE_VALUES();
    // The port is named as a vector only when the kit netlist has a bus of that name, so the names
    // match the kit's ports.
    NameVector(name, port, true, bus != nullptr, wire_attributes, ValueText(wire_attributes.Find("init")));
    const ENGINE_BITS bits = port.bits;
    const int width = int(bits.size());
    for (int k = 0; k < width; ++k) {
      Port* kit_port = nullptr;
      if (bus) {
        const int low = std::min(bus->LeftIndex(), bus->RightIndex());
        const bool upto = bus->LeftIndex() < bus->RightIndex();
        // Bit k maps to the index k steps from the bus's right end, i.e. the least significant bit
        // to the right index for either direction.
        kit_port = bus->ElementAtIndex(upto ? bus->RightIndex() - k : low + k);
      } else {
        kit_port = m_netlist->FindPort(name.c_str());
      }
      if (!kit_port) continue;
      const int bit = Resolve(bits[size_t(k)]);
      Net* net = nullptr;
      // A constant port bit gets a net named after the port; only a non-input port gets the
      // constant's driver, since an input is driven from outside.
      if (bit < 2) {
        net = m_netlist->AddNet(new Net(kit_port->Name(), kit_port->Linefile()));
        if (!kit_port->IsInput()) {
          Instance* driver = m_netlist->AddInstance(nullptr, Verific::Prim::View(kConstantKinds[constant_slot(bit)]));
          driver->ConnectPort(driver->View()->PortAtIndex(0), net);
        }
      } else {
        net = BitNet(bit);
        // Each port has a net of its own: a port that carries another port's
        // bit (a feedthrough) gets its net through a buffer.
        if (net->HasPort() && JoinsFeedthrough(*kit_port, *net, bit)) {
          // Joining puts both ports on one net instead of a buffer.
          m_netlist->JoinPort(net, kit_port);
          continue;
        }
        if (net->HasPort()) {
          Net* own = m_netlist->AddNet(new Net(kit_port->Name(), kit_port->Linefile()));
          Instance* buffer = m_netlist->AddInstance(nullptr, Verific::Prim::View(PRIM_BUF));
          // For an input port the buffer drives the shared net from the port's own net; for an
          // output the shared net drives the port's net.
          buffer->ConnectPort(buffer->View()->PortAtIndex(kit_port->IsInput() ? 1 : 0), own);
          buffer->ConnectPort(buffer->View()->PortAtIndex(kit_port->IsInput() ? 0 : 1), net);
          net = own;
        }
      }
      net->AttachNetlistPort(kit_port);
    }
  }
}

// Used for hidden wires, whose bits get no name but may carry an initial value.
void MODULE_IMPORT::CarryInitialValue(const ENGINE_WIRE& entry) {
  const std::string_view init = entry.attributes.Text("init");
  const ENGINE_BITS bits = entry.bits;
  // Only a value with exactly one character per bit is used.
  if (init.size() != bits.size()) return;
  for (size_t k = 0; k < bits.size(); ++k) {
    const char value = init[init.size() - 1 - k];  // most significant bit first
    if ((value != '0' && value != '1') || Resolve(bits[k]) < 2) continue;
    Net* net = BitNet(bits[k]);
    // An initial value already on the net, from a name or another wire, wins.
    if (!net->InitialValueChar()) net->SetInitialValueChar(value);
  }
}

void MODULE_IMPORT::NameNets() {
  // Modules that have a source are named by NameForeignNets instead.
  if (m_module.source) return NameForeignNets();
  // The kit's wires for hierarchical references name only bits that no
  // name of the user's has.
  for (const bool kit_wires : {false, true})
    for (const ENGINE_WIRE& entry : m_body.netnames) {
      const std::string name(entry.name);
      // Hidden wires only carry initial values, and only in the first pass so it happens once.
      if (entry.hide_name && !kit_wires) CarryInitialValue(entry);
      if (entry.hide_name || m_body.Port(entry.name) || IsCrossReferenceWire(name) != kit_wires) continue;
      // A one-bit wire declared with a packed range is still named as a vector, e.g. "x[0]".
      const bool vector = entry.bits.size() > 1 || IsDeclaredVector(name);
      NameVector(name, entry, false, vector, entry.attributes, ValueText(entry.attributes.Find("init")));
    }
}

bool MODULE_IMPORT::IsDeclaredVector(const std::string& name) const {
  // Without the unit's facts nothing counts as declared vector.
  if (!m_module.unit) return false;
  auto found = m_module.unit->facts.declarations.find(name);
  return found != m_module.unit->facts.declarations.end() && !found->second.packed.empty();
}

Netlist* MODULE_IMPORT::BlackBox(const CELL& cell, const std::string& type) {
  // A netlist bound from the other language wins and is used without an error.
  if (Netlist* bound = BoundNetlist(m_context.design, type, cell.body)) return bound;
  auto found = m_context.black_boxes.find(type);
  if (found == m_context.black_boxes.end()) return nullptr;
  auto vhdl = m_context.design.vhdl_units.find(type);
  // Reports the black box, with a separate message when the type is also a VHDL unit; the black
  // box netlist is still returned.
  if (vhdl != m_context.design.vhdl_units.end()) Error("VERI-9209", cell.linefile, type.c_str());
  else Error("VERI-1063", cell.linefile, type.c_str());
  return found->second;
}

void MODULE_IMPORT::ImportInstance(const CELL& cell, const std::string& type) {
  auto module = m_context.modules.find(type);
  // Modules made in this run come first; otherwise a bound or black-box netlist; with neither the
  // cell is dropped.
  Netlist* view = module != m_context.modules.end() ? module->second.netlist : BlackBox(cell, type);
  if (!view) return;
  // Hidden cells get no name, so the netlist gives them one.
  std::string name = cell.hidden ? std::string() : std::string(cell.Name());
  if (m_module.source && !cell.hidden) {
    // Foreign-source modules map the engine's instance name to the kit's one when one is known.
    const std::string kit_name = m_module.source->InstanceName(name);
    if (!kit_name.empty()) name = kit_name;
  }
  Instance* instance = m_netlist->AddInstance(Instance::Create(name.empty() ? nullptr : name.c_str(), view, cell.linefile));
  CopyAttributes(cell, instance);
  // Instances of foreign-source modules are connected by ConnectForeignInstance instead.
  if (module != m_context.modules.end() && module->second.source) return ConnectForeignInstance(instance, cell, module->second);
  for (const ENGINE_CONNECTION& connection : cell.body.connections) {
    const std::string port_name(connection.port);
    const ENGINE_BITS bits = connection.bits;
    PortBus* bus = view->FindPortBus(port_name.c_str());
    Port* scalar = bus ? nullptr : view->FindPort(port_name.c_str());
    const bool other_language = BoundNetlist(m_context.design, type, cell.body) != nullptr;
    // Ports of the other language's units may differ in case, so a missed lookup is repeated
    // without case.
    if (!bus && !scalar && other_language) FindPortAnyCase(*view, port_name, bus, scalar);
    // The other language's units list ports of no bits; such a port is skipped, with an error when
    // bits would be connected to it.
    if (!bus && !scalar && other_language && IsNullPort(*view, port_name)) {
      // A port of no bits connects nothing; a signal connected to it would
      // lose its bits.
      if (!bits.empty())
        MessageHandler::Error("VERI-9218", cell.linefile, port_name.c_str(), view->CellName(), 0, int(bits.size()));
      continue;
    }
    if (!bus && !scalar) {
      const bool engine_unit = module != m_context.modules.end() && module->second.unit;
      // Interface members outside the port's modport have no port and are skipped without an
      // error.
      if (engine_unit && outside_modport(module->second.unit->module, port_name)) continue;
      // Engine-made port names beginning with '$' get a message of their own.
      if (!port_name.empty() && port_name[0] == '$') Error("VERI-1148", cell.linefile, nullptr);
      else Error("VERI-1010", cell.linefile, port_name.c_str());
      continue;
    }
    // Across languages no engine sees both sides: widths that differ would
    // lose bits. An open port connects none.
    if (other_language && !bits.empty() && bits.size() != (bus ? bus->Width() : 1u))
      MessageHandler::Error("VERI-9218", cell.linefile, port_name.c_str(), view->CellName(), int(bus ? bus->Width() : 1u),
                            int(bits.size()));
    for (size_t k = 0; k < bits.size(); ++k) {
      Port* port = scalar;
      if (bus) {
        const bool upto = bus->LeftIndex() < bus->RightIndex();
        // As in MakePorts, bit k goes k steps from the right index: for [3:0] bit 0 is index 0,
        // for [0:3] it is index 3.
        port = bus->ElementAtIndex(upto ? bus->RightIndex() - int(k) : bus->RightIndex() + int(k));
      }
      // A scalar port takes only bit 0; bits the bus lacks are skipped.
      if (!port || (k > 0 && scalar)) continue;
      const int bit = Resolve(bits[k]);
      if (bit == BIT_X && !port->IsInput()) continue;  // an open output
      // BitNet makes constant bits share the module's constant nets.
      instance->ConnectPort(port, BitNet(bit));
    }
  }
}

void MODULE_IMPORT::ImportCells() {
  for (const ENGINE_CELL& body : m_body.cells) {
    const std::string type(body.type);
    const CELL cell{body, EngineSourcePosition(body.attributes.Text("src")), body.hide_name};
    // Cells of imported modules, black boxes and other-language units become instances.
    if (m_context.modules.count(type) || m_context.black_boxes.count(type) || m_context.design.other_language.count(type)) {
      ImportInstance(cell, type);
      continue;
    }
    // Memory cells are left for ImportMemories.
    if (IsMemoryCell(type)) continue;
    // Any other cell goes to the engine-cell converter; a refused cell is reported and dropped.
    if (!ImportEngineCell(*this, cell, type)) {
      // The engine gives some cells no line of their own: the refusal then
      // names the module's.
      const std::string what = "the engine's cell '" + type + "'";
      Error("VERI-9211", cell.linefile ? cell.linefile : m_netlist->Linefile(), what.c_str());
    }
  }
}

void MODULE_IMPORT::Build() {
  // Aliases must exist before any bit becomes a net; ports come before names so port nets are
  // named by their ports, and nets before cells so instances connect named nets.
  PlanAliases();
  MakePorts();
  NameNets();
  ImportCells();
  ImportMemories();
  ImportFsms();
  RegisterTypeRanges();
  // Cross-reference nets are recorded last, once every bit has its net.
  RecordCrossReferenceNets(m_context.design, m_module, [this](ENGINE_BITS bits) { return Bits(bits); });
}

}  // namespace Verific
