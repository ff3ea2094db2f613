// The engine holds no struct and no unpacked array in an interface: it
// reads a package's struct type there as unknown and turns an unpacked
// array member into one bit wherever a port or instance reaches it. Such
// members become vectors in the interface, and every unit that selects them
// through an interface port or instance selects the vector at the offset
// the interface's own code would, from types written in terms it can read.
#include <map>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

bool NamesModport(const VeriIdDef& port) {
  return port.IsInterfacePort() && port.DeclaredDataType() && !port.DeclaredDataType()->ModportName().empty();
}

std::string ModportPortsLine(const VeriModule& unit) {
  std::string names;
  const Array<VeriIdDef*>* ports = const_cast<VeriModule&>(unit).PortList();
  if (!ports) return names;
  for (const VeriIdDef* port : *ports) {
    const std::string_view name = port->NameView();
    if (!NamesModport(*port) || name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$") != name.npos)
      continue;
    names += (names.empty() ? "" : " ") + std::string(name);
  }
  return names.empty() ? names : "(* " + std::string(kModportPortsAttribute) + " = \"" + names + "\" *)";
}

bool LOWERING::IsInterfaceMember(const DECLARATOR& d) const {
  return m_unit.IsInterface() && !d.in_subroutine && !d.in_block && !d.parameter;
}

// A member's shape may depend on a parameter an instance overrides, which
// the units reaching it through a port cannot know: those stay, and a unit
// that selects one is told so.
bool LOWERING::FlattensAsInterfaceMember(const DECLARATOR& d, bool is_struct) {
  if (!IsInterfaceMember(d)) return false;
  OBJECT_TYPE& type = m_types.at(ObjectKey(d));
  if (type.unpacked.empty() && !is_struct) return false;
  if (m_interface_constants.empty())
    for (const DECLARATOR& p : m_declarators) {
      if (!p.parameter || p.in_subroutine || p.unpacked_to >= p.end || !At(p.unpacked_to).Is(VT_ASSIGN_OP)) continue;
      const VeriIdDef* id = m_unit.FindParameter(p.name.c_str());
      m_interface_constants[p.name] = {ELAB_TOKENS(m_tokens.begin() + long(p.unpacked_to + 1), m_tokens.begin() + long(p.end)),
                                       id && !id->IsLocalParam()};
    }
  std::string parameter;
  InterfaceTerms(type.full, &parameter);
  if (!parameter.empty()) {
    if (m_context.interfaces_lowered) (*m_context.interfaces_lowered)[m_context.engine_name].refused[d.name] = parameter;
    return false;
  }
  type.flat_all = true;
  return true;
}

// The tokens with the interface's own typedefs and constants written out;
// `parameter` (if given) names an overridable parameter they depend on.
ELAB_TOKENS LOWERING::InterfaceTerms(const ELAB_TOKENS& tokens, std::string* parameter, unsigned depth) const {
  ELAB_TOKENS out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const ELAB_TOKEN& token = tokens[k];
    const bool scoped = (k > 0 && (tokens[k - 1].Is(VT_SCOPE) || tokens[k - 1].Is(VT_DOT))) ||
                        (k + 1 < tokens.size() && tokens[k + 1].Is(VT_SCOPE));
    if (!IsIdentifier(token) || scoped || depth > 16) {
      out.push_back(token);
      continue;
    }
    if (auto type = m_typedefs.find(token.text); type != m_typedefs.end()) {
      const ELAB_TOKENS written = InterfaceTerms(type->second, parameter, depth + 1);
      out.insert(out.end(), written.begin(), written.end());
      continue;
    }
    auto constant = m_interface_constants.find(token.text);
    if (constant == m_interface_constants.end()) {
      out.push_back(token);
      continue;
    }
    if (constant->second.second && parameter && parameter->empty()) *parameter = token.text;
    out.push_back(MakeToken(VT_LPAREN, "(", token));
    const ELAB_TOKENS value = InterfaceTerms(constant->second.first, parameter, depth + 1);
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(MakeToken(VT_RPAREN, ")", token));
  }
  return out;
}

void LOWERING::ExportInterfaceMembers() {
  if (!m_unit.IsInterface() || !m_context.interfaces_lowered) return;
  INTERFACE_SCOPE& scope = (*m_context.interfaces_lowered)[m_context.engine_name];
  // One modport per declaration by now.
  for (size_t i = 0; i + 1 < Size(); ++i)
    if (At(i).Is(VK_MODPORT) && IsIdentifier(At(i + 1))) scope.modports.insert(At(i + 1).text);
  for (const DECLARATOR& d : m_declarators) {
    if (!IsInterfaceMember(d) || !m_flat.count(d.name)) continue;
    const OBJECT_TYPE& type = m_types.at(d.name);
    scope.flat[d.name] = {InterfaceTerms(type.type, nullptr), InterfaceTerms(type.unpacked, nullptr),
                          InterfaceTerms(type.full, nullptr), true};
  }
}

void LOWERING::CollectInterfaceObjects() {
  m_interface_objects.clear();
  if (!m_context.interfaces_lowered) return;
  auto scope_of = [this](const std::string& written) -> const INTERFACE_SCOPE* {
    std::string engine = written;
    if (m_context.renames)
      if (auto renamed = m_context.renames->find(written); renamed != m_context.renames->end()) engine = renamed->second;
    auto found = m_context.interfaces_lowered->find(engine);
    return found == m_context.interfaces_lowered->end() ? nullptr : &found->second;
  };
  if (const Array<VeriIdDef*>* ports = const_cast<VeriModule&>(m_unit).PortList())
    for (const VeriIdDef* port : *ports)
      if (port->IsInterfacePort())
        if (const INTERFACE_SCOPE* scope = scope_of(port->DeclaredDataType()->TypeName())) m_interface_objects[port->Name()] = scope;
  for (const VeriModuleInstantiation* instantiation : m_unit.Instantiations()) {
    const INTERFACE_SCOPE* scope = instantiation->IsGatePrimitive() ? nullptr : scope_of(instantiation->ModuleName());
    if (!scope) continue;
    for (const VeriInstance* instance : instantiation->Instances()) m_interface_objects[instance->Name()] = scope;
  }
  std::unordered_set<std::string> told;
  for (size_t at = 0; at + 2 < Size(); ++at) {
    if (!IsIdentifier(At(at)) || !At(at + 1).Is(VT_DOT) || (at > 0 && At(at - 1).Is(VT_DOT))) continue;
    auto object = m_interface_objects.find(At(at).text);
    if (object == m_interface_objects.end()) continue;
    auto refused = object->second->refused.find(At(at + 2).text);
    if (refused == object->second->refused.end() || !told.insert(refused->first).second) continue;
    Refuse("a selection of interface member '" + At(at).text + "." + refused->first +
               "', whose shape depends on the interface's parameter '" + refused->second + "'",
           At(at).linefile);
  }
}

const OBJECT_TYPE* LOWERING::InterfaceMemberAt(size_t at) const {
  if (at + 2 >= Size() || !IsIdentifier(At(at)) || !At(at + 1).Is(VT_DOT) || !IsIdentifier(At(at + 2))) return nullptr;
  if (at > 0 && (At(at - 1).Is(VT_DOT) || At(at - 1).Is(VT_SCOPE))) return nullptr;
  auto object = m_interface_objects.find(At(at).text);
  if (object == m_interface_objects.end()) return nullptr;
  auto member = object->second->flat.find(At(at + 2).text);
  return member == object->second->flat.end() ? nullptr : &member->second;
}

// An interface connected with one of its modports (port(link.mp)): the
// engine finds no port for that, so the connection names the interface;
// the port's own declaration names the modport.
void LOWERING::DropModportSelections() {
  if (m_interface_objects.empty()) return;
  TOKEN_EDITS edits;
  ForEachInstance([&](const std::string&, size_t open, size_t close) {
    for (size_t k = open + 1; k + 3 <= close; ++k) {
      if (!At(k - 1).Is(VT_LPAREN) && !At(k - 1).Is(VT_COMMA)) continue;
      if (!IsIdentifier(At(k)) || !At(k + 1).Is(VT_DOT) || !IsIdentifier(At(k + 2))) continue;
      if (!At(k + 3).Is(VT_RPAREN) && !At(k + 3).Is(VT_COMMA)) continue;
      auto object = m_interface_objects.find(At(k).text);
      if (object != m_interface_objects.end() && object->second->modports.count(At(k + 2).text)) edits.Remove(k + 1, k + 3);
    }
  });
  ApplyEdits(edits);
}

// modport a (...), b (...); is two declarations: the engine reads one
// modport per declaration.
void LOWERING::SplitModportDeclarations() {
  if (!m_unit.IsInterface()) return;
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_MODPORT)) continue;
    const size_t semi = FindAtDepth0(m_tokens, i, VT_SEMI);
    for (size_t comma = FindAtDepth0(m_tokens, i, VT_COMMA, semi); comma < semi;
         comma = FindAtDepth0(m_tokens, comma + 1, VT_COMMA, semi))
      edits.Replace(comma, comma + 1, {MakeToken(VT_SEMI, ";", At(comma)), MakeToken(VK_MODPORT, "modport", At(comma))});
    i = semi;
  }
  ApplyEdits(edits);
}

// The engine gives the last of several instances of one interface in a unit
// no members when none of them sets a parameter, and so too a unit's only
// instance when the unit also has an interface port: what it connects reads
// single bits or nothing, with no error. An unused instance after them takes
// that place.
void LOWERING::AddSpareInterfaceInstances() {
  if (!m_context.interfaces) return;
  bool interface_port = false;
  if (const Array<VeriIdDef*>* ports = const_cast<VeriModule&>(m_unit).PortList())
    for (const VeriIdDef* port : *ports) interface_port = interface_port || port->IsInterfacePort();
  std::map<std::string, size_t> instances;  // interface -> instances without parameters
  for (size_t i = BodyStart(); i + 1 < Size(); ++i) {
    if (!StartsInstantiation(i) || At(i + 1).Is(VT_HASH) || !m_context.interfaces->count(At(i).text)) continue;
    const size_t semi = FindAtDepth0(m_tokens, i, VT_SEMI);
    size_t& count = instances[At(i).text];
    for (size_t comma = i; comma < semi; comma = FindAtDepth0(m_tokens, comma + 1, VT_COMMA, semi)) ++count;
    i = semi;
  }
  size_t end = Size();
  while (end > 0 && !among(At(end - 1).kind, kUnitEnds)) --end;
  if (end == 0) return;
  std::string spares;
  for (const auto& [name, count] : instances)
    if (count > 1 || interface_port) spares += name + " kovane_spare_" + std::to_string(spares.size()) + " ();\n";
  if (spares.empty()) return;
  TOKEN_EDITS edits;
  edits.Insert(end - 1, MakeTokens(spares, m_context.dialect, At(end - 1)));
  ApplyEdits(edits);
}

// An interface port of a modport that the unit hands on to an instance: the
// engine looks for every member of the interface in the unit then, and stops
// on those the modport leaves out. Such a port names the whole interface.
void LOWERING::WidenPassedModportPorts() {
  std::unordered_set<std::string> modport_ports;
  if (const Array<VeriIdDef*>* ports = const_cast<VeriModule&>(m_unit).PortList())
    for (const VeriIdDef* port : *ports)
      if (port->IsInterfacePort() && !port->DeclaredDataType()->ModportName().empty()) modport_ports.insert(port->Name());
  if (modport_ports.empty()) return;
  std::unordered_set<std::string> passed;
  ForEachInstance([&](const std::string& unit, size_t open, size_t close) {
    const UNIT_PORTS* child = m_context.ports_of ? m_context.ports_of(unit) : nullptr;
    for (size_t k = open + 1; k < close; ++k) {
      if (IsIdentifier(At(k)) && modport_ports.count(At(k).text) && At(k - 1).Is(VT_LPAREN) && At(k + 1).Is(VT_RPAREN))
        passed.insert(At(k).text);
      if (At(k).Is(VT_DOT_STAR) && child)
        for (const std::string& name : child->names)
          if (modport_ports.count(name)) passed.insert(name);
    }
  });
  if (passed.empty()) return;
  TOKEN_EDITS edits;
  const size_t end = UnitHeaderEnd(m_tokens, UnitKeyword());
  for (size_t k = UnitKeyword(); k + 3 < end; ++k)
    if (IsIdentifier(At(k)) && At(k + 1).Is(VT_DOT) && IsIdentifier(At(k + 2)) && IsIdentifier(At(k + 3)) &&
        passed.count(At(k + 3).text))
      edits.Remove(k + 1, k + 3);
  ApplyEdits(edits);
}

}  // namespace Verific
