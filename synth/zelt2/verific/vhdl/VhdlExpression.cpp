/*
 * Prints VHDL expression, name and range trees back as source text, and gives a named range the
 * bounds of the subtype it names. Chains of prefixes such as a.b(1)'high and left-nested binary
 * operations such as a + b + c are first collected into a vector by Chain. They are then printed
 * from the innermost element outward, so walking along the chain does not recurse. Each PrintText
 * writes to the given stream and passes indent unchanged to the parts it prints.
 */
#include "verific/vhdl/VhdlExpression.h"

#include <ostream>
#include <vector>

#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// The separator goes only between elements. A null element prints nothing but still gets its
// separators, so a, null, c prints as "a, , c".
void PrintList(std::ostream& out, const VhdlExpressionList& list, const char* separator, unsigned indent) {
  const char* between = "";
  for (const VhdlExpression* e : list) {
    out << between;
    if (e) e->PrintText(out, indent);
    between = separator;
  }
}

// Unlike PrintList, the elements here are not checked for null.
template <class RANGES>
void PrintRanges(std::ostream& out, const RANGES& ranges, unsigned indent) {
  out << '(';
  const char* between = "";
  for (const VhdlDiscreteRange* r : ranges) {
    out << between;
    r->PrintText(out, indent);
    between = ", ";
  }
  out << ')';
}

// Operators written as words take a blank after them when unary.
bool IsWordOperator(VhdlToken op) { return IsKeywordToken(op) || op == VT_CONDITION; }

// Chains of names (a.b(1)'high) and of operations (a + b + c) can be as long
// as the source: they are printed by walking them, not by recursion.
const VhdlExpression* NamePrefix(const VhdlExpression* e) {
  // Only the three name kinds with a prefix continue the chain; any other kind ends it and is
  // printed whole.
  switch (e->KindCode()) {
    case VhdlKind::SELECTED_NAME: return static_cast<const VhdlSelectedName*>(e)->Prefix();
    case VhdlKind::INDEXED_NAME: return static_cast<const VhdlIndexedName*>(e)->Prefix();
    case VhdlKind::ATTRIBUTE_NAME: return static_cast<const VhdlAttributeName*>(e)->Prefix();
    default: return nullptr;
  }
}

// A unary operation has a null Left, so it ends the chain and prints through its own PrintText.
const VhdlOperation* BinaryOperation(const VhdlExpression* e) {
  if (e->KindCode() != VhdlKind::OPERATION) return nullptr;
  const auto* operation = static_cast<const VhdlOperation*>(e);
  return operation->Left() ? operation : nullptr;
}

template <class NEXT>
std::vector<const VhdlExpression*> Chain(const VhdlExpression* e, NEXT next) {
  // Collects e, next(e), and so on until next returns null. For a.b(1) the result is [a.b(1), a.b,
  // a]: the outermost comes first and the root last.
  std::vector<const VhdlExpression*> chain;
  for (; e; e = next(e)) chain.push_back(e);
  return chain;
}

// The name without its prefix chain, then each suffix in turn.
void VhdlPrintName(std::ostream& out, const VhdlExpression* name, unsigned indent) {
  const std::vector<const VhdlExpression*> chain = Chain(name, NamePrefix);
  chain.back()->PrintText(out, indent);
  // The i-- > 0 test visits from size-2 down to 0 without unsigned wrap-around. A one-element
  // chain prints only its root.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    const VhdlExpression* e = chain[i];
    switch (e->KindCode()) {
      case VhdlKind::SELECTED_NAME: out << '.' << static_cast<const VhdlSelectedName*>(e)->Suffix(); break;
      case VhdlKind::INDEXED_NAME:
        out << '(';
        PrintList(out, static_cast<const VhdlIndexedName*>(e)->Arguments(), ", ", indent);
        out << ')';
        break;
      // Only an attribute name reaches this, since every element but the last was accepted by
      // NamePrefix.
      default: static_cast<const VhdlAttributeName*>(e)->PrintSuffix(out, indent); break;
    }
  }
}

}  // namespace

void VhdlRange::PrintText(std::ostream& out, unsigned indent) const {
  m_left->PrintText(out, indent);
  out << (m_direction == VT_DOWNTO ? " downto " : " to ");
  m_right->PrintText(out, indent);
}

void VhdlNamedRange::PrintText(std::ostream& out, unsigned indent) const { m_name->PrintText(out, indent); }

// A name of a subtype with a range constraint stands for that range.
VhdlDiscreteRange* VhdlNamedRange::SubtypeRange() const {
  const VhdlIdDef* id = m_name->ResolvedId();
  // The cap of 64 steps ends the walk even if type marks lead back on themselves; past it the
  // result is null.
  for (unsigned depth = 0; id && id->IsType() && depth < 64; ++depth) {
    if (const VhdlSubtypeIndication* subtype = id->SubtypeIndication()) {
      // A range constraint on the subtype wins; otherwise its type mark is followed. For example,
      // subtype s is t with type t is range 0 to 7 yields 0 to 7.
      if (subtype->RangeConstraint()) return subtype->RangeConstraint();
      id = subtype->TypeMark();
      continue;
    }
    const VhdlTypeDef* def = id->TypeDef();
    // Only a range type definition supplies bounds; any other type gives null.
    if (def && def->KindCode() == VhdlKind::RANGE_TYPE_DEF) return static_cast<const VhdlRangeTypeDef*>(def)->Range();
    return nullptr;
  }
  return nullptr;
}

VhdlExpression* VhdlNamedRange::LeftExpression() const {
  const VhdlDiscreteRange* range = SubtypeRange();
  // Null when no range is found, so callers must allow for unknown bounds.
  return range ? range->LeftExpression() : nullptr;
}

VhdlExpression* VhdlNamedRange::RightExpression() const {
  const VhdlDiscreteRange* range = SubtypeRange();
  return range ? range->RightExpression() : nullptr;
}

bool VhdlNamedRange::IsDownto() const {
  const VhdlDiscreteRange* range = SubtypeRange();
  return range && range->IsDownto();
}

void VhdlSubtypeIndication::PrintText(std::ostream& out, unsigned indent) const {
  // Prints the resolution, the type mark, then a range or an index constraint (never both, as
  // m_index_constraint picks one), then any element constraint.
  if (const VhdlExpression* resolution = Resolution()) {
    resolution->PrintText(out, indent);
    out << ' ';
  }
  m_type_mark->PrintText(out, indent);
  if (const VhdlDiscreteRange* range = RangeConstraint()) {
    out << " range ";
    range->PrintText(out, indent);
  }
  if (const VhdlRangeList* index = IndexConstraint()) PrintRanges(out, *index, indent);
  if (const VhdlRangeList* element = ElementConstraint()) PrintRanges(out, *element, indent);
}

void VhdlSimpleName::PrintText(std::ostream& out, unsigned) const { out << m_name.Get(); }

void VhdlSelectedName::PrintText(std::ostream& out, unsigned indent) const { VhdlPrintName(out, this, indent); }

void VhdlIndexedName::PrintText(std::ostream& out, unsigned indent) const { VhdlPrintName(out, this, indent); }

const char* VhdlIndexedName::Designator() const {
  const VhdlExpression* e = m_prefix;
  while (e->KindCode() == VhdlKind::INDEXED_NAME) e = static_cast<const VhdlIndexedName*>(e)->Prefix();
  return e->Designator();
}

void VhdlAttributeName::PrintText(std::ostream& out, unsigned indent) const { VhdlPrintName(out, this, indent); }

void VhdlAttributeName::PrintSuffix(std::ostream& out, unsigned indent) const {
  if (m_signature) out << m_signature;
  out << '\'' << m_attribute;
  if (m_argument) {
    out << '(';
    m_argument->PrintText(out, indent);
    out << ')';
  }
}

void VhdlExternalName::PrintText(std::ostream& out, unsigned indent) const {
  out << "<< " << VhdlTokenSpelling(m_class) << ' ' << m_path << " : ";
  m_subtype->PrintText(out, indent);
  out << " >>";
}

void VhdlLiteral::PrintText(std::ostream& out, unsigned) const { out << Text(); }

void VhdlPhysicalLiteral::PrintText(std::ostream& out, unsigned indent) const {
  m_value->PrintText(out, indent);
  out << ' ' << m_unit;
}

void VhdlOperation::PrintText(std::ostream& out, unsigned indent) const {
  // A word operator takes a blank ("not a"); a symbol does not ("-a").
  if (!m_left) {
    out << VhdlTokenSpelling(m_operator);
    if (IsWordOperator(m_operator)) out << ' ';
    m_right->PrintText(out, indent);
    return;
  }
  // a + b + c is held as ((a + b) + c), giving the chain [outer, inner, a]. It prints a, then " +
  // b", then " + c". Right operands print recursively, and no parentheses are added except those
  // held as one-element aggregates.
  const std::vector<const VhdlExpression*> chain =
      Chain(this, [](const VhdlExpression* e) -> const VhdlExpression* {
        const VhdlOperation* operation = BinaryOperation(e);
        return operation ? operation->Left() : nullptr;
      });
  chain.back()->PrintText(out, indent);
  for (size_t i = chain.size() - 1; i-- > 0;) {
    // Every element but the last is an operation with a left operand, as BinaryOperation returned
    // it.
    const auto* operation = static_cast<const VhdlOperation*>(chain[i]);
    out << ' ' << VhdlTokenSpelling(operation->Operator()) << ' ';
    operation->Right()->PrintText(out, indent);
  }
}

void VhdlAggregate::PrintText(std::ostream& out, unsigned indent) const {
  out << '(';
  PrintList(out, m_elements, ", ", indent);
  out << ')';
}

void VhdlAssociation::PrintText(std::ostream& out, unsigned indent) const {
  // Choices are joined with " | ", as in 1 | 2 => x.
  PrintList(out, m_choices, " | ", indent);
  out << " => ";
  m_actual->PrintText(out, indent);
}

void VhdlKeywordValue::PrintText(std::ostream& out, unsigned) const { out << VhdlTokenSpelling(m_word); }

void VhdlQualifiedExpression::PrintText(std::ostream& out, unsigned indent) const {
  m_type_mark->PrintText(out, indent);
  out << '\'';
  // No parentheses are added here; an aggregate operand prints its own, giving t'(x).
  m_operand->PrintText(out, indent);
}

void VhdlAllocator::PrintText(std::ostream& out, unsigned indent) const {
  out << "new ";
  m_subject->PrintText(out, indent);
}

}  // namespace Verific
