/*
 * Writes netlists as structural Verilog text. WriteNetlist collects the given netlist and,
 * breadth-first, every non-primitive view its instances use, then prints each one through its own
 * MODULE_WRITER: the header (parameters, port list, port declarations), then the body, then
 * "endmodule". One MODULE_NAMES is shared by all modules of a writing, so an instance names its
 * view exactly as that view's module was named. Within a writer, WriteBody relies on WriteHeader
 * having run first, and instances are printed last because they look up net names filled in
 * earlier. WriteModuleStub prints only the header.
 */
#include "verific/database/VeriWrite.h"

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriTokens.h"

namespace Verific {

namespace {

// Pairs a view type code with the Verilog text written for it. keyword_of takes the first matching
// entry, and two types may share one text (PRIM_TRI and PRIM_BUFIF1 both give "bufif1").
struct KEYWORD {
  unsigned type;
  const char* text;
};

// Primitives written as Verilog gate primitives, terminals in port order.
constexpr KEYWORD kGateKeywords[] = {
    {PRIM_INV, "not"},        {PRIM_BUF, "buf"},           {PRIM_AND, "and"},     {PRIM_NAND, "nand"},
    {PRIM_OR, "or"},          {PRIM_NOR, "nor"},           {PRIM_XOR, "xor"},     {PRIM_XNOR, "xnor"},
    {PRIM_TRI, "bufif1"},     {PRIM_BUFIF1, "bufif1"},     {PRIM_PULLUP, "pullup"}, {PRIM_PULLDOWN, "pulldown"},
    {PRIM_NMOS, "nmos"},      {PRIM_PMOS, "pmos"},         {PRIM_CMOS, "cmos"},   {PRIM_RNMOS, "rnmos"},
    {PRIM_RPMOS, "rpmos"},    {PRIM_RCMOS, "rcmos"},       {PRIM_TRAN, "tranif1"}, {PRIM_RTRAN, "rtranif1"},
};

// Constant drivers, written as assignments of their value.
constexpr KEYWORD kConstants[] = {{PRIM_PWR, "1'b1"}, {PRIM_GND, "1'b0"}, {PRIM_X, "1'bx"}, {PRIM_Z, "1'bz"}};

const char* keyword_of(const KEYWORD* table, size_t count, unsigned type) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].type == type) return table[i].text;
  // Null means the type has no entry, and WriteInstance then tries the next way of writing an
  // instance.
  return nullptr;
}

// Not a keyword of any Verilog or SystemVerilog dialect either.
bool is_plain_identifier(const std::string& name) {
  // The first character must be a letter or '_', while later characters may also be digits or '$'.
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  // Even a well-formed name is refused when the lexer reports it as an SV2012 keyword.
  return VeriKeywordKind(name, VERI_DIALECT_SV2012) == VT_IDENTIFIER;
}

// An escaped identifier ends at the first blank and holds printable ASCII
// only, so other characters are written as '_'.
std::string escaped(const char* name) {
  std::string text = name ? name : "";
  if (is_plain_identifier(text)) return text;
  for (char& c : text)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127) c = '_';
  // A name that already starts with a backslash is kept; any other name gets one. The trailing
  // blank ends the escaped identifier, so "a b" becomes "\a_b " and "x[0]" becomes "\x[0] ".
  return (text.size() > 1 && text.starts_with("\\") ? text : "\\" + text) + " ";
}

std::string bus_element(const std::string& bus, int index) { return bus + "[" + std::to_string(index) + "]"; }

// How the netlists of one writing are named as modules: the cell's name, made
// unique with the view's name when two views of one cell are written.
class MODULE_NAMES {
 public:
  // The first call fixes a netlist's module name, and later calls return the cached string.
  const std::string& Of(const Netlist* netlist) {
    auto found = m_names.find(netlist);
    if (found != m_names.end()) return found->second;
    std::string name = netlist->IsPrimitive() || !netlist->CellName() ? netlist->Name() : netlist->CellName();
    // A clash first appends the netlist's own name, then counters cumulatively: a second "alu"
    // view "gate" becomes "alu_gate", and if that is taken, "alu_gate_1", then "alu_gate_1_2".
    if (m_used.count(name)) name += std::string("_") + netlist->Name();
    for (unsigned n = 1; m_used.count(name); ++n) name += "_" + std::to_string(n);
    m_used.insert(name);
    return m_names.emplace(netlist, name).first->second;
  }

 private:
  std::unordered_map<const Netlist*, std::string> m_names;
  std::unordered_set<std::string> m_used;
};

class MODULE_WRITER {
 public:
  MODULE_WRITER(std::ostream& out, Netlist* netlist, MODULE_NAMES& modules)
      : m_out(out), m_netlist(netlist), m_modules(modules) {}

  void WriteHeader(const std::string& name) {
    m_out << "module " << escaped(name.c_str());
    // The separator starts as " #(" and becomes ", " after the first parameter printed, so ")"
    // closes the list only when at least one parameter was written.
    const char* separator = " #(";
    for (unsigned i = 0; i < m_netlist->ParameterCount(); ++i) {
      const NetlistParameter& parameter = m_netlist->ParameterAt(i);
      if (!parameter.Name() || !parameter.Value()) continue;
      m_out << separator << "parameter " << escaped(parameter.Name()) << " = " << parameter.Value();
      separator = ", ";
    }
    if (separator[0] == ',') m_out << ")";
    m_out << " (";
    separator = "";
    for (Port* port : m_netlist->Ports()) {
      // A port bus is listed once, at its first element.
      if (port->Bus() && port->Bus()->Elements()[0] != port) continue;
      m_out << separator << escaped(port->Bus() ? port->Bus()->Name() : port->Name());
      separator = ", ";
    }
    m_out << ");\n";
    WritePortDeclarations();
  }

  // Port nets are named before other nets, so that a net on a port is written under the port's
  // name and gets no wire of its own.
  void WriteBody() {
    NamePortNets();
    NameOtherNets();
    for (const std::string& assignment : m_port_assignments) m_out << "  " << assignment << ";\n";
    for (Instance* instance : m_netlist->Instances()) WriteInstance(instance);
  }

 private:
  void WritePortDeclarations() {
    static constexpr const char* kDirections[] = {"inout", "input", "output"};
    for (Port* port : m_netlist->Ports()) {
      const PortBus* bus = port->Bus();
      if (bus && bus->Elements()[0] != port) continue;
      // Codes follow PortDir (0 inout, 1 input, 2 output); DIR_NONE and anything higher fall back
      // to "inout".
      m_out << "  " << kDirections[port->GetDir() < 3 ? port->GetDir() : 0] << " ";
      if (bus) m_out << "[" << bus->LeftIndex() << ":" << bus->RightIndex() << "] " << escaped(bus->Name());
      else m_out << escaped(port->Name());
      m_out << ";\n";
    }
  }

  static std::string PortReference(const Port* port) {
    const PortBus* bus = port->Bus();
    return bus ? bus_element(escaped(bus->Name()), bus->BusIndexOf(port)) : escaped(port->Name());
  }

  // A net on ports is named after its first port; the other ports follow it.
  void NamePortNets() {
    for (Port* port : m_netlist->Ports()) {
      Net* net = port->GetNet();
      if (!net) continue;
      auto found = m_net_names.find(net);
      if (found == m_net_names.end()) {
        m_net_names.emplace(net, PortReference(port));
        continue;
      }
      // The net keeps the first port's name, and each later port on it is tied by an assign that
      // goes from input to net or from net to output. For example, ports a (input) then y (output)
      // on one net give "assign y = a".
      m_port_assignments.push_back(port->IsInput() ? "assign " + found->second + " = " + PortReference(port)
                                                   : "assign " + PortReference(port) + " = " + found->second);
    }
  }

  void NameOtherNets() {
    std::unordered_set<const NetBus*> declared;
    for (Net* net : m_netlist->Nets()) {
      if (m_net_names.count(net)) continue;
      if (const NetBus* bus = net->Bus()) {
        // A net bus gets one vector declaration, made when the first of its nets not on a port is
        // met.
        if (declared.insert(bus).second)
          m_out << "  wire [" << bus->LeftIndex() << ":" << bus->RightIndex() << "] " << escaped(bus->Name()) << ";\n";
        m_net_names.emplace(net, bus_element(escaped(bus->Name()), bus->BusIndexOf(net)));
        continue;
      }
      // FreshWire prints its own declaration, so only named nets are declared here.
      const std::string name = net->Name() ? escaped(net->Name()) : FreshWire();
      if (net->Name()) m_out << "  wire " << name << ";\n";
      m_net_names.emplace(net, name);
    }
  }

  // Declares a wire under a name nothing in the module has.
  std::string FreshWire() {
    std::string name;
    // The counter persists for the whole module, so earlier "n<k>" names are never reissued, and
    // Declared skips names the netlist already uses.
    do name = "n" + std::to_string(++m_unnamed);
    while (Declared(name.c_str()));
    m_out << "  wire " << name << ";\n";
    return name;
  }

  // Nets, ports, buses and instances share the module's name space.
  bool Declared(const char* name) const {
    return m_netlist->FindNet(name) || m_netlist->FindPort(name) || m_netlist->FindPortBus(name) ||
           m_netlist->FindNetBus(name) || m_netlist->FindInstance(name);
  }

  std::string NetReference(const Net* net) const {
    // A missing net is written as "1'bz". This covers open gate inputs and open elements of a bus
    // pin.
    if (!net) return "1'bz";
    auto found = m_net_names.find(net);
    // Nets missing from the map are written under their own escaped name.
    return found != m_net_names.end() ? found->second : escaped(net->Name());
  }

  void WriteInstance(Instance* instance) {
    const Netlist* view = instance->View();
    if (const char* value = keyword_of(kConstants, std::size(kConstants), view->Type())) {
      // A constant with no output net produces no text.
      if (const Net* output = instance->OutputPortNet())
        m_out << "  assign " << NetReference(output) << " = " << value << ";\n";
      return;
    }
    if (const char* keyword = keyword_of(kGateKeywords, std::size(kGateKeywords), view->Type())) {
      // A gate's output terminal must be a net: an open output gets a wire.
      std::string terminals;
      for (unsigned i = 0; i < view->PortCount(); ++i) {
        const Port* port = view->PortAtIndex(i);
        const Net* net = instance->NetAtPort(port);
        // Terminals follow the view's port order, so the output comes first. An open output gets a
        // new wire, and an open input gets "1'bz".
        terminals += (i ? ", " : "") + (net || !port->IsOutput() ? NetReference(net) : FreshWire());
      }
      m_out << "  " << keyword << " " << escaped(instance->Name()) << " (" << terminals << ");\n";
      return;
    }
    // Modules are named from the shared MODULE_NAMES entry for the view, so the reference matches
    // the module written for that view.
    m_out << "  " << escaped(m_modules.Of(view).c_str()) << " " << escaped(instance->Name()) << " (";
    const char* separator = "";
    for (const Port* port : view->Ports()) {
      const PortBus* bus = port->Bus();
      if (bus && bus->Elements()[0] != port) continue;
      m_out << separator << "." << escaped(bus ? bus->Name() : port->Name()) << "(" << PinExpression(instance, port)
            << ")";
      separator = ", ";
    }
    m_out << ");\n";
  }

  // A single pin's net, or a bus pin's nets as a concatenation.
  std::string PinExpression(const Instance* instance, const Port* port) const {
    const PortBus* bus = port->Bus();
    // An unconnected single pin is written as an empty connection "()".
    if (!bus) return instance->NetAtPort(port) ? NetReference(instance->NetAtPort(port)) : "";
    std::string text;
    bool any = false;
    for (const Port* element : bus->Elements()) {
      const Net* net = element ? instance->NetAtPort(element) : nullptr;
      any |= net != nullptr;
      text += (text.empty() ? "" : ", ") + NetReference(net);
    }
    // A bus with no connected element is also left empty. Otherwise every element appears, with
    // open ones as "1'bz".
    if (!any) return "";
    // A one-element bus needs no braces. For example, elements on n1, n2 give "{n1, n2}".
    return bus->Elements().Size() == 1 ? text : "{" + text + "}";
  }

  std::ostream& m_out;
  Netlist* m_netlist;
  MODULE_NAMES& m_modules;
  std::unordered_map<const Net*, std::string> m_net_names;
  std::vector<std::string> m_port_assignments;
  unsigned m_unnamed = 0;  // wires named n<k> so far
};

const char* stub_name(const Netlist* netlist) {
  // The attribute " cell_name" (with its leading blank) takes precedence over the cell's and
  // netlist's names.
  if (const char* name = netlist->AttributeValue(" cell_name")) return name;
  return netlist->CellName() ? netlist->CellName() : netlist->Name();
}

}  // namespace

int VeriWrite::WriteNetlistFile(const char* path, Netlist* netlist) {
  if (!netlist) return 0;
  // The writer callback reports success only when WriteNetlist returns nonzero, and the file
  // helper's boolean is mapped to 1 or 0.
  return WriteKitOutputFile(path, netlist->Linefile(), [&](std::ostream& out) { return WriteNetlist(out, netlist) != 0; })
             ? 1
             : 0;
}

int VeriWrite::WriteNetlist(std::ostream& out, Netlist* netlist) {
  if (!netlist) return 0;
  // The netlist first, then the user netlists it brings in, each once.
  std::vector<Netlist*> order{netlist};
  std::unordered_set<const Netlist*> seen{netlist};
  // order doubles as the queue, and seen keeps each view to one module even when several instances
  // or deeper levels use it.
  for (size_t next = 0; next < order.size(); ++next)
    for (Instance* instance : order[next]->Instances())
      if (!instance->View()->IsPrimitive() && seen.insert(instance->View()).second) order.push_back(instance->View());
  MODULE_NAMES modules;
  for (size_t i = 0; i < order.size(); ++i) {
    // A blank line separates consecutive modules.
    if (i) out << "\n";
    MODULE_WRITER writer(out, order[i], modules);
    writer.WriteHeader(modules.Of(order[i]));
    writer.WriteBody();
    out << "endmodule\n";
  }
  return 1;
}

int VeriWrite::WriteModuleStub(std::ostream& out, Netlist* netlist) {
  if (!netlist) return 0;
  MODULE_NAMES modules;
  // The stub uses a fresh name table and passes stub_name directly, so its name is not made unique
  // against other modules.
  MODULE_WRITER(out, netlist, modules).WriteHeader(stub_name(netlist));
  out << "endmodule\n";
  return 1;
}

}  // namespace Verific
