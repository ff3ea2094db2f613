/*
 * Implements pieces of the Verilog parse tree: unit-kind names, kept expressions, ranges,
 * data-type printing, instantiation ownership, and a unit's lookups of ports, parameters,
 * references and scope names. A kept expression holds a type expression as its tree and anything
 * else as printed text, which Get turns back into a tree on first use. A unit's port, parameter,
 * reference and scope-name lookups scan linearly up to 32 entries and then switch to a hash index
 * that is kept alongside the list.
 */
#include "verific/verilog/VeriModule.h"

#include <cstring>

#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTokens.h"

namespace Verific {

namespace {

// VeriUnitKindName indexes this array directly by veri_unit_kind, so the order follows that enum's
// values.
constexpr const char* kUnitKindNames[] = {"module", "macromodule", "primitive", "interface",
                                          "program", "package", "checker", "config"};

// Indexed by a data type's m_type. The empty entries make Print write no kind word for those
// values.
constexpr const char* kTypeKindNames[] = {"", "", "struct", "union", "enum", "interface", "type"};

}  // namespace

const char* VeriUnitKindName(veri_unit_kind kind) { return kUnitKindNames[kind]; }

VeriKeptExpression::VeriKeptExpression(VeriExprPtr expression, unsigned dialect) {
  if (!expression) return;
  m_linefile = expression->Linefile();
  if (expression->Kind() == VERI_EXPR_TYPE) {
    // The tree becomes owned by the kept expression, which deletes it while its text is empty.
    m_tree = expression.release();
    return;
  }
  std::string text;
  expression->Print(text);
  m_text = VeriShortText(text);
  // The tree and the dialect share storage. With no text it must read as a null tree; otherwise it
  // holds the dialect.
  if (m_text.empty()) m_tree = nullptr;
  else m_dialect = dialect;
}

VeriKeptExpression& VeriKeptExpression::operator=(VeriKeptExpression&& other) noexcept {
  if (this == &other) return *this;
  // Empty text means the storage holds an owned tree.
  if (m_text.empty()) delete m_tree;
  m_linefile = other.m_linefile;
  m_text = std::move(other.m_text);
  m_tree = other.m_tree;  // or the dialect: the same bytes
  other.m_tree = nullptr;
  return *this;
}

// The text was printed from a tree the parser made, so it parses again; the
// handler stays quiet all the same.
VeriExpression* VeriKeptExpression::Get() const {
  if (m_text.empty()) return m_tree;
  // Most kept values are one literal: what the parser would make of it,
  // without a lexer and a parser of its own.
  if (VeriConst::IsNumberToken(m_text.View()))
    if (VeriConst* number = VeriConst::FromNumberText(m_linefile, m_text.View())) {
      // Clearing the text makes the shared storage read as the tree from here on.
      m_text.Reset();
      m_tree = number;
      return m_tree;
    }
  // A private lexer with an empty macro table and fresh directive state reparses the text in its
  // kept dialect, so no macros from the sources apply.
  VeriMacroTable macros;
  VeriDirectiveState directives;
  VeriLexOptions options;
  options.dialect = m_dialect;
  options.macros = &macros;
  options.directives = &directives;
  KitReporter quiet(true);
  VeriLexer lexer(options, quiet);
  lexer.PushText(std::string(m_text.View()), m_linefile);
  VeriParser parser(lexer, quiet, m_dialect);
  VeriExprPtr tree = parser.ParseExpressionText();
  if (!tree) return nullptr;  // the text stays for the next try
  m_text.Reset();
  m_tree = tree.release();
  return m_tree;
}

VeriRange::~VeriRange() {
  // Each link is moved out before the one holding it is destroyed, so a long chain is freed in a
  // loop rather than by nested destructor calls.
  for (std::unique_ptr<VeriRange> next = std::move(m_next); next;) next = std::move(next->m_next);
}

void VeriRange::Print(std::string& out) const {
  // Indexed by m_mode, giving [l:r], [b+:w] or [b-:w]. The empty entries print the bounds with
  // nothing between them.
  static constexpr const char* kSeparators[] = {"", ":", "+:", "-:", ""};
  for (const VeriRange* range = this; range; range = range->Next()) {
    out += '[';
    if (range->LeftBound()) range->LeftBound()->Print(out);
    out += kSeparators[range->m_mode];
    if (range->RightBound()) range->RightBound()->Print(out);
    out += ']';
  }
}

namespace {
// A shared empty string lets the name getters return a reference when no NAMES was allocated.
const std::string& no_name() {
  static const std::string none;
  return none;
}
}  // namespace

const std::string& VeriDataType::TypeName() const { return m_names ? m_names->name : no_name(); }
const std::string& VeriDataType::PackageName() const { return m_names ? m_names->package : no_name(); }
const std::string& VeriDataType::ModportName() const { return m_names ? m_names->modport : no_name(); }

void VeriDataType::SetName(std::string name, std::string package) {
  // NAMES is allocated only when a name or modport is set.
  if (!m_names) m_names = std::make_unique<NAMES>();
  m_names->name = std::move(name);
  m_names->package = std::move(package);
}

void VeriDataType::SetModport(std::string modport) {
  if (!m_names) m_names = std::make_unique<NAMES>();
  m_names->modport = std::move(modport);
}

void VeriDataType::Print(std::string& out) const {
  const size_t start = out.size();
  // A space is added only after text written since start, so appending to a non-empty out adds no
  // leading space.
  auto word = [&](const char* text) {
    if (out.size() > start) out += ' ';
    out += text;
  };
  if (m_net_type) word(VeriTokenSpelling(m_net_type));
  if (IsVeriKeyword(m_type)) {
    word(VeriTokenSpelling(m_type));
  } else if (m_type == VERI_TYPE_NAMED || m_type == VERI_TYPE_INTERFACE) {
    if (out.size() > start) out += ' ';
    if (!PackageName().empty()) {
      PrintVeriIdentifier(PackageName(), out);
      out += "::";
    }
    PrintVeriIdentifier(TypeName(), out);
    if (!ModportName().empty()) {
      out += '.';
      PrintVeriIdentifier(ModportName(), out);
    }
  } else if (m_type < std::size(kTypeKindNames) && *kTypeKindNames[m_type]) {
    word(kTypeKindNames[m_type]);
    if (m_packed_struct) word("packed");
  }
  if (m_signed) word("signed");
  if (m_unsigned) word("unsigned");
  if (m_packed) {
    if (out.size() > start) out += ' ';
    m_packed->Print(out);
  }
}

bool VeriIdDef::IsInterfacePort() const { return m_type && m_type->Type() == VERI_TYPE_INTERFACE; }

VeriInstance::~VeriInstance() {
  for (VeriPortConnect* c : m_ports) delete c;
}

VeriModuleInstantiation::~VeriModuleInstantiation() {
  for (VeriPortConnect* c : m_params) delete c;
  for (VeriInstance* i : m_instances) delete i;
}

VeriModule::VeriModule(veri_unit_kind kind, std::string name, linefile_type lf)
    : m_kind(kind), m_name(std::move(name)), m_linefile(lf) {}

VeriModule::~VeriModule() {
  for (VeriModuleInstantiation* i : m_instantiations) delete i;
  for (VeriIdDef* port : m_ports) delete port;
  for (VeriIdDef* parameter : m_all_parameters) delete parameter;
}

void VeriModule::AddPort(VeriIdDef* port) { m_ports.Insert(port); }

void VeriModule::AddParameter(VeriIdDef* parameter) {
  // Every parameter is kept in order, and only non-local ones are also listed as overridable.
  m_all_parameters.Insert(parameter);
  if (!parameter->IsLocalParam()) m_parameters.Insert(parameter);
  constexpr size_t kScanLimit = 32;
  if (m_parameter_index) {
    m_parameter_index->emplace(parameter->NameView(), parameter);
  } else if (m_all_parameters.Size() > kScanLimit) {
    m_parameter_index = std::make_unique<std::unordered_map<std::string_view, VeriIdDef*>>();
    for (VeriIdDef* known : m_all_parameters) m_parameter_index->emplace(known->NameView(), known);
  }
}

VeriIdDef* VeriModule::FindPort(const char* name) const { return name ? FindPort(std::string_view(name)) : nullptr; }

// Every declaration of a unit asks: lengths first, so most ports are passed
// over without reading their names; a unit of many ports answers from its
// index.
VeriIdDef* VeriModule::FindPort(std::string_view name) const {
  constexpr size_t kScanLimit = 32;
  if (m_ports.Size() <= kScanLimit) {
    for (VeriIdDef* port : m_ports)
      if (port->NameView() == name) return port;
    return nullptr;
  }
  // Past 32 ports the index is made on first lookup and extended from m_ports_indexed, so ports
  // added since the last lookup are included. emplace keeps the first port of a name, as the scan
  // would.
  if (!m_port_index) m_port_index = std::make_unique<std::unordered_map<std::string_view, VeriIdDef*>>();
  for (; m_ports_indexed < m_ports.Size(); ++m_ports_indexed)
    m_port_index->emplace(m_ports.At(m_ports_indexed)->NameView(), m_ports.At(m_ports_indexed));
  const auto found = m_port_index->find(name);
  return found == m_port_index->end() ? nullptr : found->second;
}

VeriIdDef* VeriModule::FindParameter(const char* name) const {
  // Uses the index when it exists; otherwise it scans with strcmp. A null name finds nothing.
  if (name && m_parameter_index) {
    auto found = m_parameter_index->find(name);
    return found == m_parameter_index->end() ? nullptr : found->second;
  }
  for (VeriIdDef* parameter : m_all_parameters)
    if (name && std::strcmp(parameter->Name(), name) == 0) return parameter;
  return nullptr;
}

void VeriModule::AddReference(const std::string& name, linefile_type lf) {
  // Empty names and references to the unit itself are skipped.
  if (name.empty() || name == m_name) return;
  // A scan is cheapest for the few references most units make.
  constexpr size_t kScanLimit = 32;
  if (m_reference_index) {
    if (!m_reference_index->insert(name).second) return;
  } else {
    for (const VeriUnitReference& r : m_references)
      if (r.name == name) return;
    // Each name is kept once, with the linefile of its first reference. When a 33rd distinct name
    // arrives, the set is built from the 32 plus the new one, and from then on the set alone
    // rejects duplicates.
    if (m_references.size() == kScanLimit) {
      m_reference_index = std::make_unique<std::unordered_set<std::string>>();
      for (const VeriUnitReference& r : m_references) m_reference_index->insert(r.name);
      m_reference_index->insert(name);
    }
  }
  m_references.push_back({name, lf});
}

// Units name few packages and classes: a scan keeps each once.
void VeriModule::AddScopeName(const VeriScopeName& scope) {
  // A unit naming itself is skipped unless the name is a class.
  if (scope.name == m_name && !scope.is_class) return;
  // The prefix keeps a class and a non-class scope of the same name apart, as "cP" and "tP".
  auto key = [](const VeriScopeName& named) { return (named.is_class ? "c" : "t") + named.name; };
  constexpr size_t kScanLimit = 32;
  if (m_scope_index) {
    if (!m_scope_index->insert(key(scope)).second) return;
  } else {
    for (const VeriScopeName& known : m_scope_names)
      if (known.name == scope.name && known.is_class == scope.is_class) return;
    if (m_scope_names.size() == kScanLimit) {
      m_scope_index = std::make_unique<std::unordered_set<std::string>>();
      for (const VeriScopeName& known : m_scope_names) m_scope_index->insert(key(known));
      m_scope_index->insert(key(scope));
    }
  }
  m_scope_names.push_back(scope);
}

}  // namespace Verific
