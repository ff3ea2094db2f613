/*
 * Prints Verilog expression trees back to source text and folds them to constants on demand. Each
 * node splits its text into a head and a tail around one operand, its link. Print walks a chain
 * along those links, writing heads from the outermost node in and then tails from the innermost
 * node out, so a long left-leaning chain is not printed by recursion. DeleteChain frees such
 * chains the same way, one node at a time. AsConstantValue keeps the result of Fold in the node
 * after the first request, and ToInteger reads through that cache.
 */
#include "verific/verilog/VeriExpression.h"

#include <ostream>

#include "verific/util/Strings.h"
#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/VeriTokens.h"

namespace Verific {

namespace {

// Items are joined with ", ". A null item prints nothing but keeps its comma, so an empty argument
// position stays visible: [a, null, b] prints "a, , b".
void print_list(const VeriExprList& items, std::string& out) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    if (items[i]) items[i]->Print(out);
  }
}

// Simple identifiers, and system names such as $clog2.
bool is_simple_identifier(std::string_view name) {
  // An empty name is not simple, so it takes the escaped form.
  if (name.empty()) return false;
  const char first = name[0];
  // A leading digit fails here, so "1x" is printed as "\1x ".
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' || first == '$'))
    return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
      return false;
  return true;
}

}  // namespace

void PrintVeriIdentifier(std::string_view name, std::string& out) {
  if (is_simple_identifier(name)) {
    out += name;
  } else {
    // The trailing blank ends the escaped name, so "a.b" becomes "\a.b ".
    out += '\\';
    out += name;
    out += ' ';
  }
}

VeriExpression::VeriExpression(linefile_type lf) : m_linefile(lf) {}

VeriExpression::~VeriExpression() = default;

void VeriExpression::DeleteChain(VeriExprPtr& link) {
  VeriExprPtr next = std::move(link);
  while (next) {
    // The node is ours to change: its link is emptied before it goes.
    auto* inner = const_cast<VeriExprPtr*>(next->Link());
    // The node's own link is moved out before `next` is reassigned. The destructor of the dropped
    // node then finds its link empty, so its DeleteChain does nothing and destructor depth stays
    // at one however long the chain is.
    VeriExprPtr after = inner ? std::move(*inner) : nullptr;
    next = std::move(after);
  }
}

void VeriExpression::Print(std::string& out) const {
  // A node without a link prints its head and tail directly.
  if (!Link()) {
    PrintHead(out);
    PrintTail(out);
    return;
  }
  // Heads from the outermost node in, then tails from the innermost out;
  // most chains are short enough to be held without an allocation.
  constexpr size_t kShort = 16;
  const VeriExpression* short_chain[kShort];
  std::vector<const VeriExpression*> long_chain;
  size_t length = 0;
  // For (a + b) + c, linked through left operands, the heads give only optional "(" for both
  // operators and then "a". The tails in reverse give " + b" and then " + c", so the result is "a
  // + b + c".
  for (const VeriExpression* e = this; e; e = e->Link() ? e->Link()->get() : nullptr) {
    e->PrintHead(out);
    if (length < kShort) short_chain[length] = e;
    else long_chain.push_back(e);
    ++length;
  }
  // Nodes past the first kShort come from long_chain at i - kShort, so node 17 is long_chain[1].
  for (size_t i = length; i-- > 0;) (i < kShort ? short_chain[i] : long_chain[i - kShort])->PrintTail(out);
}

char* VeriExpression::Image() const {
  std::string text;
  Print(text);
  return Strings::Duplicate(text.c_str());
}

void VeriExpression::PrettyPrint(std::ostream& out, unsigned indent) const {
  std::string text;
  Print(text);
  out << std::string(indent, ' ') << text;
}

const VeriConst* VeriExpression::AsConstantValue() const {
  // A constant is its own value. For other nodes a null Fold result is cached as well, so a
  // non-constant is folded only once.
  if (Kind() == VERI_EXPR_CONST) return static_cast<const VeriConst*>(this);
  if (!m_folded) {
    m_folded = true;
    m_constant.reset(Fold());
  }
  return m_constant.get();
}

long long VeriExpression::ToInteger() const {
  const VeriConst* value = AsConstantValue();
  // A non-constant and a constant zero both give 0. AsConstantValue tells them apart.
  return value ? value->IntegerValue() : 0;
}

void VeriExpression::PrintOpen(std::string& out) const {
  if (m_parenthesized) out += '(';
}

void VeriExpression::PrintClose(std::string& out) const {
  if (m_parenthesized) out += ')';
}

VeriIdRef::VeriIdRef(linefile_type lf, std::string_view name, std::string_view package)
    : VeriExpression(lf), m_name(name) {
  // An empty package leaves m_package null, so Package returns the shared empty string and
  // PrintHead writes no "::".
  if (!package.empty()) m_package = std::make_unique<std::string>(package);
}

const std::string& VeriIdRef::Package() const {
  static const std::string none;
  return m_package ? *m_package : none;
}

void VeriIdRef::PrintHead(std::string& out) const {
  PrintOpen(out);
  if (m_package) {
    PrintVeriIdentifier(*m_package, out);
    out += "::";
  }
  PrintVeriIdentifier(m_name, out);
  PrintClose(out);
}

void VeriSelectedName::PrintHead(std::string& out) const { PrintOpen(out); }

void VeriSelectedName::PrintTail(std::string& out) const {
  out += '.';
  PrintVeriIdentifier(m_member, out);
  PrintClose(out);
}

void VeriIndexedName::PrintHead(std::string& out) const { PrintOpen(out); }

void VeriIndexedName::PrintTail(std::string& out) const {
  // The separators are indexed in veri_range_mode order. Single and unsized print none (a[3]),
  // colon prints a[7:0], and plus prints a[i+:4].
  static constexpr const char* kSeparators[] = {"", ":", "+:", "-:", ""};
  out += '[';
  if (m_left) m_left->Print(out);
  out += kSeparators[m_mode];
  if (m_right) m_right->Print(out);
  out += ']';
  PrintClose(out);
}

void VeriUnaryOperator::PrintHead(std::string& out) const {
  PrintOpen(out);
  // A prefix operator goes in the head before the operand. A postfix one goes in the tail after
  // it, as in i++.
  if (!m_postfix) out += VeriTokenSpelling(m_op);
}

void VeriUnaryOperator::PrintTail(std::string& out) const {
  if (m_postfix) out += VeriTokenSpelling(m_op);
  PrintClose(out);
}

void VeriBinaryOperator::PrintHead(std::string& out) const { PrintOpen(out); }

void VeriBinaryOperator::PrintTail(std::string& out) const {
  out += ' ';
  out += VeriTokenSpelling(m_op);
  out += ' ';
  // Only the left operand is the link. The right one is printed by its own Print.
  m_right->Print(out);
  PrintClose(out);
}

void VeriQuestionColon::PrintHead(std::string& out) const {
  PrintOpen(out);
  m_cond->Print(out);
  out += " ? ";
  m_then->Print(out);
  out += " : ";
  m_else->Print(out);
  PrintClose(out);
}

void VeriConcat::PrintHead(std::string& out) const {
  PrintOpen(out);
  out += '{';
  print_list(m_items, out);
  out += '}';
  PrintClose(out);
}

// For example {4{a, b}}.
void VeriMultiConcat::PrintHead(std::string& out) const {
  PrintOpen(out);
  out += '{';
  m_count->Print(out);
  out += '{';
  print_list(m_items, out);
  out += "}}";
  PrintClose(out);
}

void VeriAssignmentPattern::PrintHead(std::string& out) const { PrintOpen(out); }

// The type, if any, is printed through the link before this tail, giving T'{a, b}. With a null
// type the result is '{a, b}.
void VeriAssignmentPattern::PrintTail(std::string& out) const {
  out += "'{";
  print_list(m_items, out);
  out += '}';
  PrintClose(out);
}

void VeriTaggedValue::PrintHead(std::string& out) const {
  PrintOpen(out);
  out += "tagged ";
  PrintVeriIdentifier(m_member, out);
  if (m_value) {
    out += ' ';
    m_value->Print(out);
  }
  PrintClose(out);
}

void VeriFunctionCall::PrintHead(std::string& out) const { PrintOpen(out); }

void VeriFunctionCall::PrintTail(std::string& out) const {
  out += '(';
  print_list(m_args, out);
  out += ')';
  PrintClose(out);
}

void VeriCast::PrintHead(std::string& out) const { PrintOpen(out); }

void VeriCast::PrintTail(std::string& out) const {
  // The target is printed first through the link, giving int'(x).
  out += "'(";
  m_operand->Print(out);
  out += ')';
  PrintClose(out);
}

VeriTypeOperand::VeriTypeOperand(linefile_type lf, std::unique_ptr<VeriDataType> type)
    : VeriExpression(lf), m_type(std::move(type)) {}

VeriTypeOperand::~VeriTypeOperand() = default;

void VeriTypeOperand::PrintHead(std::string& out) const {
  PrintOpen(out);
  m_type->Print(out);
  PrintClose(out);
}

void VeriRangeExpr::PrintHead(std::string& out) const {
  PrintOpen(out);
  if (m_bracketed) out += '[';
  for (size_t i = 0; i < m_parts.size(); ++i) {
    if (i) out += ':';
    if (m_parts[i]) m_parts[i]->Print(out);
  }
  if (m_bracketed) out += ']';
  PrintClose(out);
}

void VeriNamedValue::PrintHead(std::string& out) const {
  PrintOpen(out);
  // The dotted form prints empty parentheses when the value is null. The other form prints the key
  // expression or, lacking one, the name unescaped.
  if (m_dotted) {
    out += '.';
    PrintVeriIdentifier(m_name, out);
    out += '(';
    if (m_value) m_value->Print(out);
    out += ')';
  } else {
    if (m_key) m_key->Print(out);
    else out += m_name;
    out += ": ";
    if (m_value) m_value->Print(out);
  }
  PrintClose(out);
}

}  // namespace Verific
