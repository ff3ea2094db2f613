// Import of one engine module into its netlist: nets by engine bit, the
// cells through the cell table (CellImport.cpp), memories (MemoryImport.cpp)
// and state machines (FsmImport.cpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/EngineNetlist.h"
#include "verific/util/LineFile.h"

namespace Verific {

class DesignObj;
class Instance;
class Net;
class Netlist;
class Port;

using NETS = std::vector<Net*>;  // least significant bit first

struct IMPORTED_MODULE {
  std::string engine_name;
  ENGINE_MODULE* body = nullptr;
  ENGINE_UNIT* unit = nullptr;  // null for the kit's wrapper and for foreign modules
  const FOREIGN_MODULE* source = nullptr;  // a module of the VHDL engine
  // Foreign modules: the kit port of each bit of each engine port (least
  // significant first).
  std::unordered_map<std::string, std::vector<Port*>> port_bits;
  Netlist* netlist = nullptr;
  PARAMETER_VALUES parameters;  // the instance's parameter values, for the kit's own evaluations
  // Nets of hierarchical references: the kit's wires and the nets referenced.
  std::unordered_map<std::string, NETS> cross_reference_nets;
};

struct IMPORT_CONTEXT {
  ENGINE_DESIGN& design;
  std::unordered_map<std::string, IMPORTED_MODULE> modules;  // by engine name
  std::unordered_map<std::string, Netlist*> black_boxes;     // by cell type
  std::vector<Netlist*> order;                               // netlists made, in order
  const ENGINE_NETLIST* fsm_codes = nullptr;
  const ENGINE_NETLIST* fsm_one_hot = nullptr;
  std::string engine;  // the program, for messages
};

// An engine cell as its handler sees it.
struct CELL {
  const ENGINE_CELL& body;
  linefile_type linefile;
  bool hidden;

  std::string_view Name() const { return body.name; }
  unsigned Param(const char* key) const { return EngineValueNumber(body.parameters.Find(key)); }
  bool Flag(const char* key) const { return Param(key) != 0; }
  // A parameter's bits, least significant first ('0', '1', 'x', 'z').
  std::string ParamBits(const char* key) const;
  ENGINE_BITS Connection(const char* port) const { return body.Connection(port); }
  bool Has(const char* port) const { return body.Has(port); }
};

class MODULE_IMPORT {
 public:
  MODULE_IMPORT(IMPORT_CONTEXT& context, IMPORTED_MODULE& module);
  void Build();

  // What the cell handlers use.
  Netlist* Target() const { return m_netlist; }
  NETS Bits(ENGINE_BITS bits);
  Net* BitNet(int bit);
  Net* Constant(int bit);
  Net* NewNet();
  // An instance of a primitive: pins in the view's port order (null leaves a
  // pin open). name may be null.
  Instance* Prim(unsigned type, std::initializer_list<Net*> pins, const CELL& cell, const char* name = nullptr);
  Net* Gate(unsigned type, std::initializer_list<Net*> inputs, const CELL& cell, Net* output = nullptr);
  // Null when the view is (a shape the database has no operator of:
  // reported); the Connect functions pass over a null instance.
  Instance* Oper(Netlist* view, const CELL& cell);
  void ConnectBus(Instance* instance, const char* bus, const NETS& nets);
  void ConnectPin(Instance* instance, const char* port, Net* net);
  NETS Extend(const NETS& nets, unsigned width, bool is_signed);
  NETS Invert(const NETS& nets, const CELL& cell);
  Net* Reduce(unsigned type, const NETS& nets, const CELL& cell, Net* output = nullptr);
  // Drives each output net from the matching source net through a buffer.
  void Drive(const NETS& outputs, const NETS& sources, const CELL& cell);
  // The name of a flip-flop or latch: its output net's, when that has one.
  const char* RegisterName(const Net* q) const;
  bool IsFolded(int bit) const;
  int Resolve(int bit) const;
  // A module of the VHDL engine, whose text the kit rewrote.
  bool FromVhdlEngine() const { return m_module.source != nullptr; }
  // The cell whose output Y holds the bit, or null.
  const ENGINE_CELL* Driver(int bit);
  void CopyAttributes(const CELL& cell, Instance* instance);
  void Error(const char* id, linefile_type linefile, const char* argument);
  // A cell the engine's netlist gives a form no engine writes (VERI-9205).
  void Unreadable(const CELL& cell, const char* what);

 private:
  void PlanAliases();
  void MakePorts();
  // An output port bit carrying the bit of an input port's net: where the
  // buffer between them is certain to be swept, the port joins the net now.
  bool JoinsFeedthrough(const Port& port, const Net& net, int bit);
  // Whether the module allows joining at all (computed once).
  bool JoinsFeedthroughs();
  void NameNets();
  // src: the attributes whose position the nets take; init: their initial
  // value, most significant bit first.
  void NameVector(const std::string& name, const ENGINE_WIRE& entry, bool is_port, bool vector,
                  const ENGINE_VALUES& src, std::string_view init);
  bool IsDeclaredVector(const std::string& name) const;
  // A wire that stays unnamed (the engine made up its name) still gives its
  // initial value to its bits' nets, where no other name gave one.
  void CarryInitialValue(const ENGINE_WIRE& entry);
  void ImportCells();
  void ImportInstance(const CELL& cell, const std::string& type);
  Netlist* BlackBox(const CELL& cell, const std::string& type);
  void ImportMemories();
  void ImportFsms();
  void RegisterTypeRanges();
  // Foreign modules (ForeignImport.cpp).
  void MakeForeignPorts();
  void NameForeignNets();
  void NameLeaves(const std::vector<NAME_LEAF>& leaves, const ENGINE_WIRE& entry, bool is_port);
  void ConnectForeignInstance(Instance* instance, const CELL& cell, const IMPORTED_MODULE& child);

  IMPORT_CONTEXT& m_context;
  IMPORTED_MODULE& m_module;
  Netlist* m_netlist;
  const ENGINE_MODULE& m_body;
  std::vector<Net*> m_nets;       // by engine bit
  std::vector<int> m_alias;       // by engine bit: the bit it stands for
  std::vector<uint8_t> m_folded;  // by engine bit: a multiplexer bit that became its alias
  std::vector<uint8_t> m_named;   // by engine bit: its net has a user's name
  Net* m_constants[4] = {};       // 0, 1, x, z
  std::unordered_map<int, const ENGINE_CELL*> m_drivers;  // by engine bit of a Y, made when first asked
  bool m_drivers_made = false;
  std::vector<uint8_t> m_wire_bits;  // by engine bit: a wire other than a port names it
  std::optional<bool> m_joins;       // JoinsFeedthroughs(), once known
};

// Foreign modules: the netlist (cell, view, parameters, attributes) and
// its ports by the kit's names (ForeignImport.cpp).
void DeclareForeignModule(IMPORT_CONTEXT& context, IMPORTED_MODULE& module);
void DeclareForeignPorts(IMPORTED_MODULE& module);

// A value as text: a string as it is, an integer in decimal.
std::string ValueText(const ENGINE_VALUE* value);

// Kit-internal and engine-internal attribute names that are not the user's.
bool IsEngineAttribute(std::string_view name);
// The user's attributes of an engine object onto a kit object, their values
// as the HDL wrote them; names in also_skipped stay out too.
void PutUserAttributes(DesignObj& object, const ENGINE_VALUES& attributes,
                       std::initializer_list<const char*> also_skipped = {});

}  // namespace Verific
