// The importer: the engine's netlist (its JSON) into the netlist database.
// One user netlist per engine module (a module and parameter set), named
// after the kit's unit, in a library named after the unit's library; ports,
// nets, buses and type ranges from the kit's own knowledge of the
// declarations; engine cells to the database's primitive and operator views
// through one table; memories to RAM nets with their port instances; state
// machines to Fsm entries; attributes and source positions onto the objects.
// Linear in the size of the engine's netlist.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "verific/containers/Array.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/EngineNetlist.h"
#include "verific/util/LineFile.h"

namespace Verific {

class Netlist;

// The netlists of the design, the tops' first (a new array), or null when the
// engine's netlist lacks what the kit needs (reported). fsm_codes and
// fsm_one_hot are the engine's state machines before and after one-hot
// recoding, or null when no state machines were extracted. The imported
// modules' bodies are freed from netlist as they are built (the wrapper
// module stays).
Array<Netlist*>* ImportEngineNetlist(ENGINE_DESIGN& design, ENGINE_NETLIST& netlist, const ENGINE_NETLIST* fsm_codes,
                                     const ENGINE_NETLIST* fsm_one_hot, const std::string& engine);

// The kit's position of an engine source text ("k3:12.5-12.9|..."), 0 when
// it names no kit file.
linefile_type EngineSourcePosition(std::string_view src);
// A user's attribute value as the HDL wrote it, from the engine's form of it.
std::string AttributeText(const ENGINE_VALUE& value);
// A parameter's value as the engine computed with it, as a Verilog literal:
// its bits sized, signed where the engine says so, or its string quoted.
std::string EngineParameterLiteral(const ENGINE_VALUE& value, bool is_signed);
// The position of a cell or wire of an engine module; 0 when unknown.
linefile_type LocateEngineObject(const ENGINE_NETLIST& netlist, const std::string& module, const std::string& object);

// The position of a wire the engine names without its module: known only when
// one module has a wire so named.
linefile_type LocateEngineWire(const ENGINE_NETLIST& netlist, const std::string& wire);
// Whether a wire of an engine module connects to an instance of a module the
// engine's netlist does not define. The bits such instances connect are
// gathered once per module: the engine may say something of each of
// thousands of black boxes.
class BLACK_BOX_BITS {
 public:
  explicit BLACK_BOX_BITS(const ENGINE_NETLIST& netlist) : m_netlist(netlist) {}
  bool Touches(const std::string& module, const std::string& wire);

 private:
  const ENGINE_NETLIST& m_netlist;
  std::unordered_map<std::string, std::unordered_set<int>> m_bits;
};

}  // namespace Verific
