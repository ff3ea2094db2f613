// What the kit knows of an engine module that it did not write itself (the
// VHDL engine's output): the unit, architecture and generic values it stands
// for, and the kit's own names and types of its ports, signals and instances,
// which the engine's netlist flattened or lost. The importer asks it while it
// builds the module's netlist. Neutral: it includes neither reader.
#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

class Netlist;

// One kit object (a port or net, or a bus of them) whose bits lie in an
// engine vector.
struct NAME_LEAF {
  std::string name;     // "q", "r.b", "a[0].x", "g[2].t"
  unsigned offset = 0;  // its first bit in the engine vector (least significant first)
  unsigned width = 1;
  bool vector = false;  // a bus (bits "name[i]"), else one bit named name
  int left = 0;         // the bus's bounds: the bit at offset is index right,
  int right = 0;        // the next one right + 1 (left > right) or right - 1
  linefile_type linefile = 0;

  int IndexAt(unsigned bit) const { return left >= right ? right + int(bit) : right - int(bit); }
};

// A unit may have tens of thousands of parameters: the name is the
// unit's own, the type one of the module's parameter_types.
struct MODULE_PARAMETER {
  const char* name;
  std::string value;  // as a literal of the unit's language
  const char* type;   // the type's name in upper case ("INTEGER", "STD_LOGIC_VECTOR")
};

class FOREIGN_MODULE {
 public:
  virtual ~FOREIGN_MODULE() = default;

  std::string cell_name;  // unique per unit and parameter set
  std::string unit_name;  // the design unit's name (" cell_name")
  std::string view_name;  // the netlist's name (the architecture)
  std::string library;
  std::string language;  // " language"
  linefile_type linefile = 0;
  std::vector<MODULE_PARAMETER> parameters;
  std::unordered_set<std::string> parameter_types;  // each once, where parameters point
  // The engine module is a black box: a unit of the kit's another language
  // or none at all (then " unknown_design").
  bool unknown = false;
  // Engine names of signals the engine must treat specially: state
  // registers (of enumeration types) and signals the user asked to keep.
  std::vector<std::string> state_signals;
  std::vector<std::string> kept_signals;
  // A black box's ports in order, as the engine names them, for the kit to
  // declare its module (the engine writes only its instances).
  struct BOX_PORT {
    std::string engine_name;
    const char* direction = "input";  // "input", "output" or "inout"
    unsigned width = 1;
  };
  std::vector<BOX_PORT> box_ports;
  // Ports of no bits (a null range): the engine's module has none of them.
  std::vector<std::string> null_ports;

  // The kit objects an engine port or net stands for, in the engine
  // vector's bit order; false when the name is not one of the unit's (a name
  // the engine made up, which the netlist does not keep).
  virtual bool Leaves(const std::string& engine_name, bool is_port, unsigned width,
                      std::vector<NAME_LEAF>& leaves) const = 0;
  // The kit's name of an engine instance; empty when it is the engine's.
  virtual std::string InstanceName(const std::string& engine_name) const = 0;
  // The user's attributes of a kit object (a port, signal or instance by
  // its base name; the unit itself by an empty name).
  virtual std::vector<std::pair<std::string, std::string>> Attributes(const std::string& name) const = 0;
  // Registers the type ranges of the netlist's ports and signals.
  virtual void RegisterTypeRanges(Netlist& netlist) const = 0;
  // The names of the states of a state register (by its kit name), by
  // their encoding value; empty when the kit does not know them.
  virtual std::vector<std::string> StateNames(const std::string& register_name) const = 0;
  // The initial contents of a memory (by its kit name), most significant
  // bit of the highest engine address first; empty when the kit keeps the
  // engine's. by_offset: the engine addresses the memory by the index's
  // offset from its low bound (else the rightmost element is address 0).
  virtual std::string MemoryInit(const std::string& memory_name, unsigned width, unsigned size,
                                 bool by_offset) const = 0;
};

}  // namespace Verific
