// Hierarchical references in Verilog bodies ("u_core.u_alu.flag" downward,
// "top.dbg" upward, read or written). The engine has no notion of them: it
// would make each one an undriven 1-bit wire. So the kit finds them in its
// own parse before the engine runs, resolves them against the units'
// instances, and hands the engine a kept wire of the referenced net's
// dimensions in their place; after the import each such wire's connections
// move onto the referenced net of the netlist that owns it. The net then
// carries pins of other netlists (a global net), which the elaboration
// request routes into ports.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/elaborate/EngineNetlist.h"
#include "verific/elaborate/UnitTokens.h"

namespace Verific {

struct ENGINE_DESIGN;
struct ENGINE_UNIT;
struct IMPORTED_MODULE;
struct IMPORT_CONTEXT;
class Net;
class VeriModule;

// Prefix of the wires the kit declares for references.
inline constexpr const char* kCrossReferenceWire = "kovane_xmr_";
inline bool IsCrossReferenceWire(const std::string& name) { return name.rfind(kCrossReferenceWire, 0) == 0; }

struct CROSS_REFERENCE {
  std::string text;  // as written, "u_core.u_alu.flag"
  linefile_type linefile = 0;
  size_t from = 0, to = 0;  // its tokens in the unit's text
  std::string wire;         // the kit's wire in the referring unit
  // Upward: the path starts at the ancestor unit named root; downward at
  // the referring unit itself.
  bool upward = false;
  std::string root;
  std::vector<std::string> path;  // instance names down to the owner
  const ENGINE_UNIT* owner = nullptr;
  std::string net;
  std::string declaration;  // the wire's sign and dimensions
  bool written = false;
  std::string select;  // the part of the wire a struct member is ("[5:2]"), or empty
  bool signed_member = false;  // a select loses the member's sign: a read gets it back
};

struct CROSS_REFERENCE_TABLE {
  std::unordered_map<const ENGINE_UNIT*, std::vector<CROSS_REFERENCE>> by_unit;  // by referring unit
  // Referenced nets by owner unit, with whether something writes them.
  std::unordered_map<const ENGINE_UNIT*, std::unordered_map<std::string, bool>> targets;
  // The dimensions the kit declares each wire with, by referring unit.
  std::unordered_map<const ENGINE_UNIT*, std::vector<std::string>> declarations;
  // By owner unit: the tokens where referenced nets are declared (kept), and
  // wires the kit adds after a token (a memory word read from elsewhere).
  std::unordered_map<const ENGINE_UNIT*, std::unordered_set<size_t>> kept;
  std::unordered_map<const ENGINE_UNIT*, std::vector<std::pair<size_t, std::string>>> taps;
};

// Finds and resolves the references of every unit of the design; an
// unresolvable one is reported with its position (false).
// resolve: the unit a referring unit means by a module name.
bool FindCrossReferences(ENGINE_DESIGN& design, const std::function<VeriModule*(const std::string&, const VeriModule&)>& resolve);

// The lowering's hook, on a unit's tokens as read from its text: references
// become their wires, declared (and kept) at the top of the body, and nets
// that others reference are kept.
void RewriteCrossReferences(const ENGINE_DESIGN& design, const ENGINE_UNIT& unit, ELAB_TOKENS& tokens);

// Whether the engine's warning that a wire of an engine module has no
// driver is about bits of a wire the kit made for a reference, or of a net
// that a reference writes from elsewhere. The bits of such wires are
// gathered once per module: the engine may warn of each of thousands.
class CROSS_REFERENCE_DRIVES {
 public:
  CROSS_REFERENCE_DRIVES(const ENGINE_DESIGN& design, const ENGINE_NETLIST& netlist)
      : m_design(design), m_netlist(netlist) {}
  bool Driven(const std::string& module, const std::string& wire);

 private:
  const std::unordered_set<int>& DrivenBits(const std::string& module, const ENGINE_MODULE& body);
  const ENGINE_DESIGN& m_design;
  const ENGINE_NETLIST& m_netlist;
  std::unordered_map<std::string, std::unordered_set<int>> m_bits;
};

// The importer's hooks: keep the nets of the wires and referenced nets of a
// module as it is built (bits: the nets of engine bits), then bind each
// wire's connections to the referenced net once all modules are built
// (false: a reference could not be bound, reported at its line).
void RecordCrossReferenceNets(const ENGINE_DESIGN& design, IMPORTED_MODULE& module,
                              const std::function<std::vector<Net*>(ENGINE_BITS)>& bits);
bool BindCrossReferences(IMPORT_CONTEXT& context);

}  // namespace Verific
