// Parser: expressions that analysis keeps (bounds, defaults, actuals) are
// kept as the text their tree prints. The common shapes (names, numbers,
// selects, calls, concatenations, unary and left-associative binary
// operators, parentheses) are printed straight from their tokens without
// making the tree; any other shape goes through the tree.
#include <algorithm>

#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

using namespace veri_classes;

namespace {

// Brackets deeper than this go through the tree, which counts their depth.
constexpr unsigned kMaxKeptNesting = 16;
// Stack the tree needs for kMaxKeptNesting levels, with room to spare: where
// less is left, the tree's own depth check decides.
constexpr uintptr_t kKeptStackMargin = 64 * 1024;
// Tokens a kept expression holds read ahead at most: past them it gives up
// those it read to their text. A generated or macro-made expression of
// millions of terms then takes the memory of its text, not of its tokens.
constexpr size_t kKeptWindow = size_t(1) << 16;

bool is_kept_unary(unsigned kind) { return Has(kind, UNARY_OPERATOR) && kind != VT_INC && kind != VT_DEC; }

// Binary operators whose tree prints as "left op right" and that group to
// the left; the others (inside, dist, ->, **) go through the tree.
bool is_kept_binary(unsigned kind) {
  const KIND_CLASS& op = kClasses[kind];
  return op.precedence != 0 && !op.right_associative && kind != VK_INSIDE && kind != VK_DIST;
}

}  // namespace

bool VeriParser::KEPT_SCAN::Open(char bracket) {
  if (max_nesting > kMaxKeptNesting) return false;
  text += bracket;
  ++at;
  return true;
}

// An expression that analysis keeps; empty while trees are not kept.
VeriKeptExpression VeriParser::ParseKept(bool value_or_type) {
  if (m_keep) {
    KEPT_SCAN scan{0, 0, 0, m_kept_text};
    scan.text.clear();
    KEPT_SHAPE shape;
    const linefile_type first = Peek().linefile;
    if (ScanKeptExpression(scan, shape) && Has(PeekKind(scan.at), ENDS_LONE_OPERAND) &&
        m_depth + scan.max_nesting + 1 <= kMaxDepth && !BelowStackFloor(m_stack_floor + kKeptStackMargin)) {
      DepthGuard guard(*this);  // as deep as the primary it stands for
      m_cur += scan.at;         // all of them read ahead
      return VeriKeptExpression(scan.text, shape.linefile, m_dialect);
    }
    // A reading that stopped ends at its next token: nothing to read again.
    if (scan.committed && !m_reporter.Stopped()) RestoreKept(scan, first);
  }
  VeriExprPtr e = value_or_type ? ParseValueOrType() : ParseExpression();
  return m_keep ? VeriKeptExpression(std::move(e), m_dialect) : VeriKeptExpression();
}

// Operands joined by binary operators. The tree's root, whose position the
// kept text carries, is the last operator of the lowest precedence.
bool VeriParser::ScanKeptExpression(KEPT_SCAN& scan, KEPT_SHAPE& shape) {
  unsigned operators = 0, lowest = ~0u;
  for (;;) {
    KEPT_SHAPE operand;
    if (!ScanKeptOperand(scan, operand)) return false;
    if (operators == 0) shape = operand;
    const VeriToken t = Peek(scan.at);
    if (!kClasses[t.kind].precedence) break;
    if (!is_kept_binary(t.kind)) return false;
    if (kClasses[t.kind].precedence <= lowest) {
      lowest = kClasses[t.kind].precedence;
      shape.linefile = t.linefile;
    }
    scan.text += ' ';
    scan.text += VeriTokenSpelling(t.kind);
    scan.text += ' ';
    ++scan.at;
    ++operators;
    CommitKept(scan);
  }
  if (operators) shape.parenthesized_only = false;
  return true;
}

// Unary operators and a primary; the tree's root is the first operator.
bool VeriParser::ScanKeptOperand(KEPT_SCAN& scan, KEPT_SHAPE& shape) {
  bool prefixed = false;
  linefile_type first_operator = 0;
  for (;;) {
    const VeriToken t = Peek(scan.at);
    if (!is_kept_unary(t.kind)) break;
    if (!prefixed) first_operator = t.linefile;
    prefixed = true;
    scan.text += VeriTokenSpelling(t.kind);
    ++scan.at;
  }
  if (!ScanKeptPrimary(scan, shape)) return false;
  if (prefixed) shape = {first_operator, false};
  return true;
}

bool VeriParser::ScanKeptPrimary(KEPT_SCAN& scan, KEPT_SHAPE& shape) {
  const VeriToken t = Peek(scan.at);
  shape = {t.linefile, false};
  switch (t.kind) {
    case VT_NUMBER: {
      std::string image;
      if (!VeriConst::NumberImage(t.View(), &image)) return false;  // the tree reports it
      scan.text += image;
      ++scan.at;
      return true;
    }
    case VT_IDENTIFIER: case VT_SYSTEM_ID:
      PrintVeriIdentifier(t.View(), scan.text);
      ++scan.at;
      return ScanKeptNameSuffixes(scan, shape);
    case VT_LPAREN: {
      KEPT_SCAN::Nested nested(scan);
      if (!scan.Open('(')) return false;
      KEPT_SHAPE inner;
      // A parenthesized primary in parentheses prints its parentheses once.
      if (!ScanKeptExpression(scan, inner) || inner.parenthesized_only) return false;
      if (!ScanKeptClose(scan, VT_RPAREN)) return false;
      shape = {inner.linefile, true};
      return true;
    }
    case VT_LBRACE: return ScanKeptConcatenation(scan);
    default: return false;
  }
}

// Selects and call arguments after a name; a name goes on no further (a
// member, a scope, parameters, a pattern, a with clause) only through the
// tree.
bool VeriParser::ScanKeptNameSuffixes(KEPT_SCAN& scan, KEPT_SHAPE& shape) {
  for (bool indexed = false;;) {
    const VeriToken t = Peek(scan.at);
    if (t.kind == VT_LBRACKET) {
      shape.linefile = t.linefile;
      if (!ScanKeptSelect(scan)) return false;
      indexed = true;
    } else if (t.kind == VT_LPAREN && !indexed) {
      shape.linefile = t.linefile;
      if (!ScanKeptCall(scan)) return false;
    } else {
      return !Has(t.kind, NAME_SUFFIX) || t.kind == VT_LPAREN;
    }
  }
}

// [index], [left:right], [base+:width], [base-:width]
bool VeriParser::ScanKeptSelect(KEPT_SCAN& scan) {
  KEPT_SCAN::Nested nested(scan);
  if (!scan.Open('[')) return false;
  KEPT_SHAPE bound;
  if (!ScanKeptExpression(scan, bound)) return false;
  const unsigned k = PeekKind(scan.at);
  if (k == VT_COLON || k == VT_PLUS_COLON || k == VT_MINUS_COLON) {
    scan.text += VeriTokenSpelling(k);
    ++scan.at;
    if (!ScanKeptExpression(scan, bound)) return false;
  }
  return ScanKeptClose(scan, VT_RBRACKET);
}

// (a, b): positional arguments only, none left empty.
bool VeriParser::ScanKeptCall(KEPT_SCAN& scan) {
  KEPT_SCAN::Nested nested(scan);
  if (!scan.Open('(')) return false;
  if (PeekKind(scan.at) != VT_RPAREN) {
    KEPT_SHAPE argument;
    if (!ScanKeptList(scan, argument)) return false;
  }
  return ScanKeptClose(scan, VT_RPAREN);
}

// {a, b} and {n{a, b}}; empty and streaming concatenations go through the
// tree.
bool VeriParser::ScanKeptConcatenation(KEPT_SCAN& scan) {
  const unsigned after = PeekKind(scan.at + 1);
  if (after == VT_RBRACE || after == VT_SHL || after == VT_SHR) return false;
  KEPT_SCAN::Nested nested(scan);
  if (!scan.Open('{')) return false;
  KEPT_SHAPE item;
  if (!ScanKeptExpression(scan, item)) return false;
  if (PeekKind(scan.at) == VT_LBRACE) {
    if (!ScanKeptConcatenation(scan)) return false;  // the repeated items
  } else {
    while (PeekKind(scan.at) == VT_COMMA) {
      scan.text += ", ";
      ++scan.at;
      CommitKept(scan);
      if (!ScanKeptExpression(scan, item)) return false;
    }
  }
  return ScanKeptClose(scan, VT_RBRACE);
}

// Expressions separated by commas.
bool VeriParser::ScanKeptList(KEPT_SCAN& scan, KEPT_SHAPE& shape) {
  for (;;) {
    if (!ScanKeptExpression(scan, shape)) return false;
    if (PeekKind(scan.at) != VT_COMMA) return true;
    scan.text += ", ";
    ++scan.at;
    CommitKept(scan);
  }
}

// Past the window the tokens read so far are taken: the text stands for them.
void VeriParser::CommitKept(KEPT_SCAN& scan) {
  if (scan.at < kKeptWindow) return;
  m_cur += scan.at;
  scan.committed += scan.at;
  scan.at = 0;
  scan.committed_text = scan.text.size();
}

// The expression is no kept shape after all: the tokens it gave up come back,
// read from their text again (at the expression's first position), in front
// of those still held, for the tree to read from the start. The count of
// tokens taken is right again once they are.
void VeriParser::RestoreKept(const KEPT_SCAN& scan, linefile_type lf) {
  m_relexed.push_back(std::make_unique<RELEXED>(m_dialect));
  VeriLexer& lexer = m_relexed.back()->lexer;
  lexer.PushText(scan.text.substr(0, scan.committed_text), lf);
  std::vector<VeriToken> tokens;
  for (VeriToken t = lexer.Next(); t.kind != VT_EOF; t = lexer.Next()) tokens.push_back(t);
  const size_t taken = Taken(), relexed = tokens.size();
  const size_t held = size_t(m_filled - m_cur), seen = size_t(m_end - m_cur);
  tokens.insert(tokens.end(), m_cur, m_filled);
  tokens.resize(std::max(tokens.size(), m_tokens.size()));
  m_tokens = std::move(tokens);
  m_cur = m_tokens.data();
  m_end = m_cur + relexed + seen;
  m_filled = m_cur + relexed + held;
  m_dropped = taken - std::min(taken, relexed);
}

bool VeriParser::ScanKeptClose(KEPT_SCAN& scan, unsigned kind) {
  if (PeekKind(scan.at) != kind) return false;
  scan.text += VeriTokenSpelling(kind);
  ++scan.at;
  return true;
}

}  // namespace Verific
