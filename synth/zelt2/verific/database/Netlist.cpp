/*
 * Implements the netlist: building it up (ports, nets, instances, parameters, type ranges, state
 * machines), tearing it down, and finding the role pins of primitive and operator views through a
 * table keyed by view type. Every add goes through SettleName, so a clashing name becomes
 * name_<n>, and it sets the object's owner pointer. Adding or removing an instance updates its
 * view's reference count. For user views it also bumps a program-wide hierarchy counter. Teardown
 * order matters: state machines go first, then nets (after clearing the pins' and ports' back
 * pointers), then instances, then ports. The current top netlist is one shared static, cleared
 * when that netlist is destroyed.
 */
#include "verific/database/Netlist.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"

namespace Verific {

namespace {

// A function-local static, so it exists from its first use, with one slot for the whole program.
Netlist*& current_top() {
  static Netlist* top = nullptr;
  return top;
}

// Only AddReference and DropReference change it, and only for user netlists.
unsigned long long& hierarchy_version() {
  static unsigned long long version = 0;
  return version;
}

// The pins of primitive and operator views by role (Primitives.h names them).
enum ROLE : unsigned {
  // These values index VIEW_ROLES::names, so their order must match the columns of kViewRoles.
  ROLE_OUTPUT,
  ROLE_DATA,
  ROLE_CONTROL,
  ROLE_CLOCK,
  ROLE_SET,
  ROLE_RESET,
  ROLE_FIRST,
  ROLE_SECOND,
  ROLE_ADDRESS,    // buses from here on
  ROLE_WRITE_DATA,
  ROLE_READ_DATA,
  ROLE_COUNT
};

// Roles a view does not list are zero-filled by aggregate initialisation, so their names are null.
struct VIEW_ROLES {
  unsigned type;
  const char* names[ROLE_COUNT];
};

// The position in each list is the role, with nullptr for skipped roles. For example, PRIM_MUX has
// "c" at ROLE_CONTROL (2) and "i0" and "i1" at ROLE_FIRST and ROLE_SECOND (6, 7). OPER_READ_PORT
// has "read_address" at ROLE_ADDRESS (8) and "read_data" at ROLE_READ_DATA (10).
constexpr VIEW_ROLES kViewRoles[] = {
    {PRIM_PWR, {"o"}},
    {PRIM_GND, {"o"}},
    {PRIM_X, {"o"}},
    {PRIM_Z, {"o"}},
    {PRIM_INV, {"o", "i"}},
    {PRIM_BUF, {"o", "i"}},
    {PRIM_AND, {"o"}},
    {PRIM_NAND, {"o"}},
    {PRIM_OR, {"o"}},
    {PRIM_NOR, {"o"}},
    {PRIM_XOR, {"o"}},
    {PRIM_XNOR, {"o"}},
    {PRIM_MUX, {"o", nullptr, "c", nullptr, nullptr, nullptr, "i0", "i1"}},
    {PRIM_PULLUP, {"o"}},
    {PRIM_PULLDOWN, {"o"}},
    {PRIM_TRI, {"o", "i", "c"}},
    {PRIM_BUFIF1, {"o", "i", "c"}},
    {PRIM_DLATCH, {"q", "d", "c"}},
    {PRIM_DLATCHRS, {"q", "d", "c", nullptr, "s", "r"}},
    {PRIM_DFF, {"q", "d", nullptr, "clk"}},
    {PRIM_DFFRS, {"q", "d", nullptr, "clk", "s", "r"}},
    {PRIM_NMOS, {"o", "i", "c"}},
    {PRIM_PMOS, {"o", "i", "c"}},
    {PRIM_CMOS, {"o", "i"}},
    {PRIM_TRAN, {nullptr, nullptr, "c", nullptr, nullptr, nullptr, "a", "b"}},
    {PRIM_FADD, {"o"}},
    {PRIM_RCMOS, {"o", "i"}},
    {PRIM_RNMOS, {"o", "i", "c"}},
    {PRIM_RPMOS, {"o", "i", "c"}},
    {PRIM_RTRAN, {nullptr, nullptr, "c", nullptr, nullptr, nullptr, "a", "b"}},
    {PRIM_ASSERT, {nullptr, "i"}},
    {OPER_READ_PORT, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "read_address",
                      nullptr, "read_data"}},
    {OPER_WRITE_PORT, {nullptr, nullptr, "write_enable", nullptr, nullptr, nullptr, nullptr, nullptr,
                       "write_address", "write_data"}},
    {OPER_CLOCKED_WRITE_PORT, {nullptr, nullptr, "write_enable", "clk", nullptr, nullptr, nullptr, nullptr,
                               "write_address", "write_data"}},
};

// Scans linearly and takes the first row whose type matches. A type missing from the table gives
// null. The role must be below ROLE_COUNT.
const char* role_name(unsigned type, unsigned role) {
  for (const VIEW_ROLES& roles : kViewRoles)
    if (roles.type == type) return roles.names[role];
  return nullptr;
}

}  // namespace

// Makes one allocation holding the entry and, right after it, each present text with its zero.
// Offsets are counted from the end of the entry. For example, name "W", value "8" and type null
// give lengths 2, 2 and 0 and size 4. The name is at 0, the value at 2, and the type stays
// kAbsent.
NetlistParameter* NetlistParameter::Make(const char* name, const char* value, const char* type) {
  const char* texts[] = {name, value, type};
  size_t lengths[std::size(texts)] = {};
  size_t size = 0;
  // A null text takes no room and leaves its offset kAbsent.
  for (size_t k = 0; k < std::size(texts); ++k) size += lengths[k] = texts[k] ? std::strlen(texts[k]) + 1 : 0;
  auto* entry = new (::operator new(sizeof(NetlistParameter) + size)) NetlistParameter;
  char* text = reinterpret_cast<char*>(entry + 1);
  uint32_t* offsets[] = {&entry->m_name_at, &entry->m_value_at, &entry->m_type_at};
  size_t at = 0;
  for (size_t k = 0; k < std::size(texts); ++k) {
    if (!texts[k]) continue;
    std::memcpy(text + at, texts[k], lengths[k]);
    *offsets[k] = uint32_t(at);
    at += lengths[k];
  }
  return entry;
}

Netlist::Netlist(const char* name, unsigned type, linefile_type linefile) : DesignObj(name, linefile), m_type(type) {}

// Each deletion must take the instance out of m_references, or this loop would not end. Only user
// netlists fill m_references.
Netlist::~Netlist() {
  // Instances of this view elsewhere would be left without a view.
  while (!m_references.Empty()) delete m_references.First()->key;
  // Clears the shared top pointer so it does not point at a deleted netlist.
  if (current_top() == this) current_top() = nullptr;
  if (m_cell) {
    m_cell->m_netlists.Remove(this);
    m_cell->ViewNameFreed();
    m_cell = nullptr;
  }
  // Runs before the ports are deleted. Deleting the nets first clears each port's m_net, so no net
  // is left holding a freed port.
  DeleteContents();
  for (PortBus* bus : m_port_buses.Objects()) delete bus;
  for (Port* port : m_ports) delete port;
  for (NetlistParameter* parameter : m_parameters) delete parameter;
  // The keys were copied by Strings::Duplicate in RegisterTypeRange and are released here along
  // with the ranges the table owns.
  for (auto& entry : m_type_ranges) {
    Strings::Release(const_cast<char*>(entry.key));
    delete entry.value;
  }
  delete m_port_type_range;
}

void Netlist::DeleteNetsAndFsms() {
  // State machines go before the nets they may refer to.
  for (Fsm* fsm : m_fsms) delete fsm;
  m_fsms.Reset();
  // Nets first let go of every pin and port on them without detaching one by
  // one; what remains connected afterwards is on nets of other netlists.
  for (Net* net : m_nets.Objects()) {
    for (size_t i = 0; i < net->m_used; ++i) {
      const uintptr_t entry = net->m_entries[i];
      if (!entry) continue;
      if (entry & Net::kPortTag) reinterpret_cast<Port*>(entry & ~Net::kPortTag)->m_net = nullptr;
      else reinterpret_cast<PortRef*>(entry)->m_net = nullptr;
    }
    // Connections were already unhooked above. Dropping them here keeps the net's destructor from
    // detaching each one again. A cleared owner means the destructor has no netlist table to leave
    // while this loop walks it.
    net->ForgetConnections();
    net->m_owner = nullptr;
    delete net;
  }
  m_nets.Reset();
  for (NetBus* bus : m_net_buses.Objects()) delete bus;
  m_net_buses.Reset();
}

// Nets go first, so by the time the instances are deleted their pins are already unconnected. Each
// view is told of the loss before the instance is deleted.
void Netlist::DeleteContents() {
  DeleteNetsAndFsms();
  for (Instance* instance : m_instances.Objects()) {
    instance->m_owner = nullptr;
    instance->m_view->DropReference(instance);
    delete instance;
  }
  m_instances.Reset();
}

// True when any connection on any net of this netlist is a netlist port owned elsewhere, or a pin
// of an instance owned elsewhere.
bool Netlist::ReachedFromOtherNetlists() {
  for (Net* net : m_nets.Objects())
    for (size_t i = 0; i < net->m_used; ++i) {
      const uintptr_t entry = net->m_entries[i];
      if (!entry) continue;
      const Netlist* owner = entry & Net::kPortTag ? reinterpret_cast<Port*>(entry & ~Net::kPortTag)->Owner()
                                                   : reinterpret_cast<PortRef*>(entry)->GetInst()->Owner();
      if (owner != this) return true;
    }
  return false;
}

// Only instances of primitive and operator views are deleted. Instances of user views stay and
// keep counting as references. They are collected first and then removed one by one from
// m_instances.
bool Netlist::ReleaseContents() {
  if (ReachedFromOtherNetlists()) return false;
  DeleteNetsAndFsms();
  std::vector<Instance*> leaves;
  for (Instance* instance : m_instances.Objects())
    if (instance->m_view->IsPrimitive()) leaves.push_back(instance);
  for (Instance* instance : leaves) {
    m_instances.Remove(instance);
    instance->m_owner = nullptr;
    instance->m_view->DropReference(instance);
    delete instance;
  }
  m_released = true;
  return true;
}

Port* Netlist::FindPort(const char* name) const { return m_port_table.Find(name); }
PortBus* Netlist::FindPortBus(const char* name) const { return m_port_buses.Find(name); }
Net* Netlist::FindNet(const char* name) const { return m_nets.Find(name); }
NetBus* Netlist::FindNetBus(const char* name) const { return m_net_buses.Find(name); }
Instance* Netlist::FindInstance(const char* name) const { return m_instances.Find(name); }

const char* Netlist::CellName() const { return m_cell ? m_cell->Name() : nullptr; }

Library* Netlist::GetLibrary() const { return m_cell ? m_cell->GetLibrary() : nullptr; }

const char* Netlist::DesignCellName() const {
  const char* design = AttributeValue(" cell_name");
  return design ? design : CellName();
}

// A null name is refused. The cell is told before its view table is re-keyed. A netlist without a
// cell is renamed with no table to re-key.
bool Netlist::Rename(const char* name) {
  if (!name) return false;
  if (m_cell) m_cell->ViewNameFreed();
  return RenameInTable(m_cell ? &m_cell->m_netlists : nullptr, this, name,
                       [this](const char* text) { SetName(text); });
}

bool Netlist::IsEmptyNetlist() const { return m_instances.Empty() && m_nets.Empty() && current_top() != this; }

Netlist* Netlist::CurrentTopNetlist() { return current_top(); }
void Netlist::SetCurrentTopNetlist(Netlist* top) { current_top() = top; }

// The callback sets the object's name only when the table picks a free name other than the one it
// has.
template <class T>
void Netlist::SettleName(NameTable<T>& table, T* object) {
  InsertUnderFreeName(table, object, [object](const char* name) { object->SetName(name); });
}

// Adding a port this netlist already owns changes nothing. An unnamed port is named "p" plus the
// current port count: with two ports, "p2", or "p2_1" if "p2" is taken. Its index is its place in
// m_ports.
Port* Netlist::AddPort(Port* port) {
  if (!port || (port->m_owner && port->m_owner != this)) return nullptr;
  if (port->m_owner == this) return port;
  if (!port->Name()) port->SetName(("p" + std::to_string(m_ports.Size())).c_str());
  SettleName(m_port_table, port);
  port->m_owner = this;
  port->m_index = uint32_t(m_ports.Size());
  m_ports.Insert(port);
  if (m_ref_count) MessageHandler::Warning("VDB-1006", port->Linefile(), port->Name());
  return port;
}

void Netlist::ReservePorts(size_t count) {
  m_port_table.Reserve(count);
  m_ports.Reserve(count);
}

// ~0u for null or for a port of another netlist.
unsigned Netlist::PortIndex(const Port* port) const { return port && port->m_owner == this ? port->m_index : ~0u; }

PortBus* Netlist::AddPortBus(PortBus* bus) {
  if (!bus || (bus->m_owner && bus->m_owner != this)) return nullptr;
  if (bus->m_owner == this) return bus;
  SettleName(m_port_buses, bus);
  bus->m_owner = this;
  return bus;
}

Net* Netlist::AddNet(Net* net) {
  if (!net || (net->m_owner && net->m_owner != this)) return nullptr;
  if (net->m_owner == this) return net;
  SettleName(m_nets, net);
  net->m_owner = this;
  return net;
}

// Forget followed by SettleName moves the net to the end of the nets under the port's name, or
// under name_<n> when another net holds that name. The port leaves its old net before it goes
// ahead of this net's connections.
void Netlist::JoinPort(Net* net, Port* port) {
  Forget(net);
  net->SetName(port->Name());
  net->SetLinefile(port->Linefile());
  net->LeaveBus();
  SettleName(m_nets, net);
  net->m_owner = this;
  if (port->m_net) port->m_net->DetachNetlistPort(port);
  port->m_net = net;
  const uintptr_t entry = uintptr_t(port) | Net::kPortTag;
  net->PutFirst(&entry, 1);
  ++m_next_instance_number;
}

NetBus* Netlist::AddNetBus(NetBus* bus) {
  if (!bus || (bus->m_owner && bus->m_owner != this)) return nullptr;
  if (bus->m_owner == this) return bus;
  SettleName(m_net_buses, bus);
  bus->m_owner = this;
  return bus;
}

// Refuses any instance already in a netlist, even this one. An unnamed instance takes "i" plus the
// counter, skipping names in use. For example, with the counter at 3 and "i3" taken, it becomes
// "i4" and the counter ends at 5.
Instance* Netlist::AddInstance(Instance* instance) {
  if (!instance || instance->m_owner) return nullptr;
  if (!instance->Name()) {
    std::string name;
    do name = "i" + std::to_string(m_next_instance_number++);
    while (m_instances.Find(name.c_str()));
    instance->SetName(name.c_str());
  }
  SettleName(m_instances, instance);
  instance->m_owner = this;
  instance->m_view->AddReference(instance);
  return instance;
}

Instance* Netlist::AddInstance(const char* name, Netlist* view, linefile_type linefile) {
  return AddInstance(Instance::Create(name, view, linefile));
}

// Pins are disconnected while the instance is still in the netlist, and then Forget drops it from
// the state machines and from its view's references.
Instance* Netlist::DetachInstance(Instance* instance) {
  if (!instance || instance->m_owner != this) return nullptr;
  instance->DisconnectAll();
  Forget(instance);
  return instance;
}

unsigned long long Netlist::HierarchyVersion() { return hierarchy_version(); }

// Every view counts its instances. Only user netlists keep them in a set and move the hierarchy
// counter.
void Netlist::AddReference(Instance* instance) {
  ++m_ref_count;
  if (m_type != NETLIST_USER) return;
  m_references.Insert(instance);
  ++hierarchy_version();
}

void Netlist::DropReference(Instance* instance) {
  --m_ref_count;
  if (m_type != NETLIST_USER) return;
  m_references.Remove(instance);
  ++hierarchy_version();
}

void Netlist::Forget(Instance* instance) {
  m_instances.Remove(instance);
  instance->m_view->DropReference(instance);
  for (Fsm* fsm : m_fsms) fsm->Forget(instance);
  instance->m_owner = nullptr;
}

void Netlist::Forget(Net* net) {
  m_nets.Remove(net);
  for (Fsm* fsm : m_fsms) fsm->Forget(net);
  net->m_owner = nullptr;
}

// Replace keeps leaving's place in the nets' walking order, so staying is walked where leaving
// was.
void Netlist::ReplaceNet(Net* leaving, Net* staying) {
  m_nets.Replace(leaving, staying);
  for (Fsm* fsm : m_fsms) fsm->Replace(leaving, staying);
  leaving->m_owner = nullptr;
  staying->m_owner = this;
}

void Netlist::AddParameter(const char* name, const char* value, const char* type) {
  m_parameters.Insert(NetlistParameter::Make(name, value, type));
}

// Sixteen parameters or fewer, or a null name, are scanned linearly and the first match wins.
// Otherwise an index is made on first use and then extended only over parameters added since. For
// example, with 20 parameters the first call indexes all 20, and after a 21st is added the next
// call indexes just that one. Positional (unnamed) entries are never indexed.
const NetlistParameter* Netlist::FindParameter(const char* name) const {
  constexpr unsigned kScanned = 16;  // fewer parameters are scanned
  if (m_parameters.Size() <= kScanned || !name) {
    for (const NetlistParameter* parameter : m_parameters)
      if (parameter->Name() && Strings::Equal(parameter->Name(), name)) return parameter;
    return nullptr;
  }
  if (!m_parameter_index) m_parameter_index = std::make_unique<PARAMETER_INDEX>();
  for (; m_parameters_indexed < m_parameters.Size(); ++m_parameters_indexed) {
    const NetlistParameter* parameter = m_parameters[m_parameters_indexed];
    if (parameter->Name()) m_parameter_index->Insert(parameter->Name(), parameter);
  }
  return m_parameter_index->GetValue(name);
}

const char* Netlist::FindParameterValue(const char* name) const {
  const NetlistParameter* parameter = FindParameter(name);
  return parameter ? parameter->Value() : nullptr;
}

const char* Netlist::FindParameterType(const char* name) const {
  const NetlistParameter* parameter = FindParameter(name);
  return parameter ? parameter->Type() : nullptr;
}

void Netlist::RegisterTypeRange(const char* name, TypeRange* range) {
  if (!name || !range) return;
  // Replacing keeps the stored key and deletes the old range unless it is the same object, so
  // registering a range twice does not free it.
  if (auto* entry = m_type_ranges.FindEntry(name)) {
    if (entry->value != range) delete entry->value;
    entry->value = range;
    return;
  }
  // The name is copied, so the caller's string need not outlive the table.
  m_type_ranges.Insert(Strings::Duplicate(name), range);
}

TypeRange* Netlist::FindTypeRange(const char* name) const {
  if (!name) return nullptr;
  TypeRange* const* found = m_type_ranges.Find(name);
  return found ? *found : nullptr;
}

void Netlist::AddFsm(Fsm* fsm) {
  // A state machine already owned by a netlist is ignored.
  if (!fsm || fsm->m_owner) return;
  fsm->m_owner = this;
  m_fsms.Insert(fsm);
}

void Netlist::SetPortTypeRange(TypeRange* range) {
  // Setting the current range again must not delete the range being set.
  if (range == m_port_type_range) return;
  delete m_port_type_range;
  m_port_type_range = range;
}

// Looks the name up by this netlist's type. For types without a row the name is null.
Port* Netlist::RolePort(unsigned role) const { return FindPort(role_name(m_type, role)); }
PortBus* Netlist::RoleBus(unsigned role) const { return FindPortBus(role_name(m_type, role)); }

// Position indexes the bus's element array, and an out-of-range position gives null instead of
// reading past it.
Port* Netlist::BusBit(unsigned role, unsigned position) const {
  const PortBus* bus = RoleBus(role);
  return bus && position < bus->Elements().Size() ? bus->Elements()[position] : nullptr;
}

Port* Netlist::OutputPort() const { return RolePort(ROLE_OUTPUT); }
Port* Netlist::DataInputPort() const { return RolePort(ROLE_DATA); }
Port* Netlist::GetControl() const { return RolePort(ROLE_CONTROL); }
Port* Netlist::ClockPort() const { return RolePort(ROLE_CLOCK); }
Port* Netlist::SetPort() const { return RolePort(ROLE_SET); }
Port* Netlist::ResetPort() const { return RolePort(ROLE_RESET); }
Port* Netlist::FirstInputPort() const { return RolePort(ROLE_FIRST); }
Port* Netlist::SecondInputPort() const { return RolePort(ROLE_SECOND); }
Port* Netlist::AddressPort(unsigned position) const { return BusBit(ROLE_ADDRESS, position); }
Port* Netlist::DataPort(unsigned position) const { return BusBit(ROLE_WRITE_DATA, position); }
Port* Netlist::ReadDataPort(unsigned position) const { return BusBit(ROLE_READ_DATA, position); }

// Zero when the view has no bus for that role.
unsigned Netlist::BusWidth(unsigned role) const {
  const PortBus* bus = RoleBus(role);
  return bus ? bus->Width() : 0;
}

unsigned Netlist::AddressWidth() const { return BusWidth(ROLE_ADDRESS); }
unsigned Netlist::DataWidth() const { return BusWidth(ROLE_WRITE_DATA); }
unsigned Netlist::ReadDataWidth() const { return BusWidth(ROLE_READ_DATA); }

// Both the buffer and its output net are unnamed, so they get "i<n>" and whatever name AddNet
// settles. Its pins are the "i" and "o" that kViewRoles lists for PRIM_BUF.
Net* Netlist::AddBufferOnNet(Net* input, linefile_type linefile) {
  if (!input) return nullptr;
  Netlist* view = Prim::View(PRIM_BUF);
  Instance* buffer = AddInstance(nullptr, view, linefile);
  Net* output = AddNet(new Net(nullptr, linefile));
  buffer->ConnectPort(view->DataInputPort(), input);
  buffer->ConnectPort(view->OutputPort(), output);
  return output;
}

namespace {

// Connects the nets to the bus of the view, nets[k] to the element of bus index k.
void connect_bus(Instance* instance, const char* bus_name, const Array<Net*>& nets) {
  // bus_name must name a bus of the view. Elements are taken by bus index, not by position, so
  // nets[0] goes to the element whose index is 0.
  const PortBus* bus = instance->View()->FindPortBus(bus_name);
  for (size_t k = 0; k < nets.Size(); ++k) instance->ConnectPort(bus->ElementAtIndex(int(k)), nets[k]);
}

}  // namespace

// The operator view is sized by the number of selects. For example, three selects and three data
// nets give a selector whose "sel" index k carries selects[k] and whose "data" index k carries
// data[k].
Instance* Netlist::AddSelectorOf(unsigned type, const Array<Net*>& selects, const Array<Net*>& data, Net* output,
                                 linefile_type linefile) {
  if (selects.Empty() || selects.Size() != data.Size()) return nullptr;
  Netlist* view = Oper::Selector(type, unsigned(selects.Size()));
  Instance* selector = AddInstance(nullptr, view, linefile);
  connect_bus(selector, "sel", selects);
  connect_bus(selector, "data", data);
  selector->ConnectPort(view->FindPort("o"), output);
  return selector;
}

Instance* Netlist::AddSelector(const Array<Net*>& selects, const Array<Net*>& data, Net* output,
                               linefile_type linefile) {
  return AddSelectorOf(OPER_SELECTOR, selects, data, output, linefile);
}

Instance* Netlist::AddPrioritySelector(const Array<Net*>& selects, const Array<Net*>& data, Net* output,
                                       linefile_type linefile) {
  return AddSelectorOf(OPER_PRIO_SELECTOR, selects, data, output, linefile);
}

// The reduce view is sized by the number of inputs, which all go on its "a" bus. The output goes
// on "o".
Instance* Netlist::AddReduceOr(const Array<Net*>& inputs, Net* output, linefile_type linefile) {
  if (inputs.Empty()) return nullptr;
  Netlist* view = Oper::Reduce(OPER_REDUCE_OR, unsigned(inputs.Size()));
  Instance* reduce = AddInstance(nullptr, view, linefile);
  connect_bus(reduce, "a", inputs);
  reduce->ConnectPort(view->FindPort("o"), output);
  return reduce;
}

// Splits the path at each separator and skips empty pieces, so leading, trailing or doubled
// separators are ignored, and a null or empty path gives this netlist. For example, "u1.u2" with
// '.' finds u1 here and then u2 in u1's view.
Netlist* Netlist::WalkInstancePath(const char* path, char separator) {
  Netlist* reached = this;
  const std::string text = path ? path : "";
  size_t start = 0;
  // Using <= lets the piece after the last separator be handled. Setting start to end + 1 past the
  // text then ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    const std::string name = text.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    const Instance* instance = reached->FindInstance(name.c_str());
    if (!instance) {
      MessageHandler::Error("VDB-1100", reached->Linefile(), name.c_str());
      return reached;
    }
    reached = instance->View();
  }
  return reached;
}

}  // namespace Verific
