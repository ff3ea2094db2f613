// A netlist: a view of a cell. A user netlist (Type 0) holds ports, port buses,
// nets, net buses, instances, parameters, named type ranges and state
// machines; a primitive or operator view (Type above 0) holds only its ports,
// named as Prim and Oper make them.
//
// Every table is walked in insertion order. Walking a table while the walk
// deletes the current element (or any other) or adds elements is safe: deleted
// elements are skipped, added ones are visited by forward walks. Names are
// compared exactly; adding an object whose name the table has already gives
// the object the first free name "<name>_<n>" (n from 1). Rename re-keys the
// owner's table in place (the walking order stays).
//
// A netlist counts the instances that use it as their view (NumOfRefs); user
// netlists also keep those instances (ReferencingInstances). Instances count
// as references while they are in a netlist.
#pragma once

#include <cstdint>
#include <memory>

#include "verific/containers/Array.h"
#include "verific/containers/Map.h"
#include "verific/database/DesignObj.h"
#include "verific/database/NameTable.h"
#include "verific/database/ViewKinds.h"

namespace Verific {

class Cell;
class Fsm;
class Instance;
class Library;
class Net;
class NetBus;
class Port;
class PortBus;
class TypeRange;

class NetlistParameter {
 public:
  // A unit may have tens of thousands of parameters: the three texts follow
  // the entry in its own block, each ended by a zero.
  static NetlistParameter* Make(const char* name, const char* value, const char* type);
  static void operator delete(void* entry) { ::operator delete(entry); }
  NetlistParameter(const NetlistParameter&) = delete;
  NetlistParameter& operator=(const NetlistParameter&) = delete;
  // The name is null for a positional entry; the value may be null.
  const char* Name() const { return At(m_name_at); }
  const char* Value() const { return At(m_value_at); }
  // The VHDL type name of a generic ("STRING", ...), or null.
  const char* Type() const { return At(m_type_at); }

 private:
  static constexpr uint32_t kAbsent = UINT32_MAX;
  NetlistParameter() = default;
  const char* At(uint32_t at) const { return at == kAbsent ? nullptr : reinterpret_cast<const char*>(this + 1) + at; }

  uint32_t m_name_at = kAbsent, m_value_at = kAbsent, m_type_at = kAbsent;
};

class Netlist : public DesignObj {
 public:
  using TYPE_RANGE_TABLE = Map<const char*, TypeRange*, CStringHash, CStringEqual>;

  // The name (the view's name, an architecture for VHDL) is copied.
  explicit Netlist(const char* name, unsigned type = NETLIST_USER, linefile_type linefile = 0);
  // Deletes every instance of this netlist in other netlists, then everything
  // it holds, and leaves its cell.
  ~Netlist();

  unsigned Type() const { return m_type; }
  bool IsPrimitive() const { return m_type != NETLIST_USER; }
  bool IsFromUserSource() const { return Linefile() != 0; }
  bool IsSignedOperation() const { return m_signed; }
  void SetSignedOperation(bool is_signed) { m_signed = is_signed; }
  Cell* GetCell() const { return m_cell; }
  const char* CellName() const;
  Library* GetLibrary() const;
  // The design unit's name: the attribute " cell_name" when present, else the
  // cell's name.
  const char* DesignCellName() const;
  // Re-keys the cell's view table; false when the cell has a view of that name.
  bool Rename(const char* name);
  // No instances and no nets, and not the current top netlist.
  bool IsEmptyNetlist() const;

  static Netlist* CurrentTopNetlist();
  static void SetCurrentTopNetlist(Netlist* top);

  // Ports, in port order (their index). A port of another netlist is refused
  // (null); a port added to a netlist that has instances is reported
  // (VDB-1006), their pins for it start unconnected.
  Port* AddPort(Port* port);
  // Room for count more ports, added next (see OrderedTable::Reserve).
  void ReservePorts(size_t count);
  Port* FindPort(const char* name) const;
  unsigned PortCount() const { return unsigned(m_ports.Size()); }
  Port* PortAtIndex(unsigned index) const { return index < m_ports.Size() ? m_ports[index] : nullptr; }
  unsigned PortIndex(const Port* port) const;
  const Array<Port*>& Ports() const { return m_ports; }
  PortBus* AddPortBus(PortBus* bus);
  PortBus* FindPortBus(const char* name) const;
  auto PortBuses() { return m_port_buses.Objects(); }

  Net* AddNet(Net* net);
  Net* FindNet(const char* name) const;
  unsigned NetCount() const { return unsigned(m_nets.Size()); }
  auto Nets() { return m_nets.Objects(); }
  // Joins an output port to net, which already carries a port, as a buffer
  // from net to a net of the port's own would once swept: net takes that
  // net's name, source position and place at the end of the nets, the port
  // goes ahead of its connections, net leaves its bus, and the buffer's
  // instance number is used up. For a net without attributes.
  void JoinPort(Net* net, Port* port);
  NetBus* AddNetBus(NetBus* bus);
  NetBus* FindNetBus(const char* name) const;
  auto NetBuses() { return m_net_buses.Objects(); }

  // An instance in no netlist joins this one; null when it is in one already.
  Instance* AddInstance(Instance* instance);
  Instance* AddInstance(const char* name, Netlist* view, linefile_type linefile = 0);
  Instance* FindInstance(const char* name) const;
  unsigned InstanceCount() const { return unsigned(m_instances.Size()); }
  auto Instances() { return m_instances.Objects(); }
  // Disconnects every pin of the instance and takes it out of this netlist
  // (and its view's references) without deleting it; the caller owns it.
  Instance* DetachInstance(Instance* instance);

  unsigned NumOfRefs() const { return m_ref_count; }
  auto ReferencingInstances() { return ObjectsOf(m_references); }
  // Counts up whenever a user netlist gains or loses an instance of it:
  // what was worked out from the hierarchy holds while it stays the same.
  static unsigned long long HierarchyVersion();

  // Parameters (generics) in the order added.
  void AddParameter(const char* name, const char* value, const char* type = nullptr);
  const char* FindParameterValue(const char* name) const;
  const char* FindParameterType(const char* name) const;
  unsigned ParameterCount() const { return unsigned(m_parameters.Size()); }
  const NetlistParameter& ParameterAt(unsigned index) const { return *m_parameters[index]; }

  // Named type ranges; registering takes the range over and replaces one of
  // the same name.
  void RegisterTypeRange(const char* name, TypeRange* range);
  TypeRange* FindTypeRange(const char* name) const;
  const TYPE_RANGE_TABLE& TypeRangeTable() const { return m_type_ranges; }

  void AddFsm(Fsm* fsm);
  unsigned FsmCount() const { return unsigned(m_fsms.Size()); }
  const Array<Fsm*>& Fsms() const { return m_fsms; }

  // The pins of primitive and operator views (null when the view has none):
  // the output, the data input, the control (select, enable, write enable),
  // clock, set, reset, and the two data inputs of multiplexers and pass gates.
  Port* OutputPort() const;
  Port* DataInputPort() const;
  Port* GetControl() const;
  Port* ClockPort() const;
  Port* SetPort() const;
  Port* ResetPort() const;
  Port* FirstInputPort() const;
  Port* SecondInputPort() const;
  // RAM port views: address, write-data and read-data bits by position, the
  // most significant first, and their widths.
  Port* AddressPort(unsigned position) const;
  Port* DataPort(unsigned position) const;
  Port* ReadDataPort(unsigned position) const;
  unsigned AddressWidth() const;
  unsigned DataWidth() const;
  unsigned ReadDataWidth() const;
  // The type range of the RAM a RAM port view accesses (owned).
  const TypeRange* PortTypeRange() const { return m_port_type_range; }
  void SetPortTypeRange(TypeRange* range);

  // A new buffer driven by input and driving a new unnamed net of this
  // netlist, which is answered.
  Net* AddBufferOnNet(Net* input, linefile_type linefile = 0);
  // A selector: output = OR of (selects[k] AND data[k]). Null when the arrays
  // are empty or differ in size.
  Instance* AddSelector(const Array<Net*>& selects, const Array<Net*>& data, Net* output,
                        linefile_type linefile = 0);
  // A priority selector: output = data[k] of the lowest k whose select is 1,
  // 0 when none is. Null as for AddSelector.
  Instance* AddPrioritySelector(const Array<Net*>& selects, const Array<Net*>& data, Net* output,
                                linefile_type linefile = 0);
  Instance* AddReduceOr(const Array<Net*>& inputs, Net* output, linefile_type linefile = 0);

  // Replaces every instance of a user netlist with contents, here and in what
  // it brings in, by copies of the view's instances and nets named
  // "<instance><separator><name>". Instances of views that neither hold
  // instances nor join two of their ports by a net (black boxes) stay. A
  // hierarchy that instantiates itself is left as it is: VDB-1102, false.
  bool FlattenAllInstances(const char* separator);
  // Frees what a converted netlist no longer needs: its nets, state machines
  // and instances of primitive views. Ports, parameters, attributes and the
  // instances of user netlists (unconnected now) stay, so the hierarchy can
  // still be walked and the port interface read. The netlist counts as
  // released from then on. Nothing is freed (false) while a net of it
  // carries a pin or port of another netlist (a signal a child reads
  // directly).
  bool ReleaseContents();
  bool IsReleased() const { return m_released; }
  // Follows instance names joined by separator from this netlist down; at a
  // name the netlist reached has no instance of, reports VDB-1100 and answers
  // the netlist reached so far.
  Netlist* WalkInstancePath(const char* path, char separator);

 private:
  friend class Cell;
  friend class Instance;
  friend class Libset;
  friend class Net;
  friend class Port;
  friend class PortBus;
  friend class NetBus;

  Instance* AddSelectorOf(unsigned type, const Array<Net*>& selects, const Array<Net*>& data, Net* output,
                          linefile_type linefile);
  // Enters the object under its name, or the first free name_<n>.
  template <class T>
  void SettleName(NameTable<T>& table, T* object);
  void AddReference(Instance* instance);
  void DropReference(Instance* instance);
  // The instance, net or port left this netlist.
  void Forget(Instance* instance);
  void Forget(Net* net);
  // staying, named as leaving now, takes leaving's place among the nets and
  // in the state machines; leaving leaves the netlist.
  void ReplaceNet(Net* leaving, Net* staying);
  // Deletes the nets (their pins and ports left unconnected), net buses and
  // state machines.
  void DeleteNetsAndFsms();
  // Deletes the nets, state machines and every instance (their views told).
  void DeleteContents();
  bool ReachedFromOtherNetlists();
  Port* RolePort(unsigned role) const;
  PortBus* RoleBus(unsigned role) const;
  Port* BusBit(unsigned role, unsigned position) const;
  unsigned BusWidth(unsigned role) const;
  const NetlistParameter* FindParameter(const char* name) const;

  unsigned m_type;
  bool m_signed = false;
  bool m_released = false;
  Cell* m_cell = nullptr;
  NameTable<Port> m_port_table;
  Array<Port*> m_ports;
  NameTable<PortBus> m_port_buses;
  NameTable<Net> m_nets;
  NameTable<NetBus> m_net_buses;
  NameTable<Instance> m_instances;
  PointerSet<Instance> m_references;
  unsigned m_ref_count = 0;
  unsigned m_next_instance_number = 1;
  Array<NetlistParameter*> m_parameters;
  // The first parameter of each name, for netlists of many (an entity of
  // thousands of generics is asked for each): made when first needed, and
  // covering the first m_parameters_indexed parameters.
  using PARAMETER_INDEX = Map<const char*, const NetlistParameter*, CStringHash, CStringEqual>;
  mutable std::unique_ptr<PARAMETER_INDEX> m_parameter_index;
  mutable unsigned m_parameters_indexed = 0;
  TYPE_RANGE_TABLE m_type_ranges;
  Array<Fsm*> m_fsms;
  TypeRange* m_port_type_range = nullptr;
};

}  // namespace Verific
