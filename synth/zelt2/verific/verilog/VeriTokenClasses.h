// What the parser asks of a token kind (is it a net type, a unary operator,
// how tightly does it bind, ...), as one table indexed by kind and built at
// compile time from the lists below: one look-up per question on the parser's
// hottest paths. Private to the parser.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>

#include "verific/verilog/VeriTokens.h"

namespace Verific::veri_classes {

constexpr unsigned kNetTypes[] = {VK_WIRE,   VK_TRI,  VK_TRI0, VK_TRI1,    VK_TRIAND,  VK_TRIOR, VK_TRIREG,
                                  VK_WAND,   VK_WOR,  VK_SUPPLY0, VK_SUPPLY1, VK_UWIRE, VK_INTERCONNECT};

constexpr unsigned kGateTypes[] = {VK_AND,    VK_NAND,   VK_OR,    VK_NOR,     VK_XOR,     VK_XNOR,   VK_BUF,
                                   VK_NOT,    VK_BUFIF0, VK_BUFIF1, VK_NOTIF0, VK_NOTIF1,  VK_NMOS,   VK_PMOS,
                                   VK_RNMOS,  VK_RPMOS,  VK_CMOS,  VK_RCMOS,   VK_TRAN,    VK_RTRAN,  VK_TRANIF0,
                                   VK_TRANIF1, VK_RTRANIF0, VK_RTRANIF1, VK_PULLUP, VK_PULLDOWN};

constexpr unsigned kStrengths[] = {VK_SUPPLY0, VK_SUPPLY1, VK_STRONG0, VK_STRONG1, VK_PULL0, VK_PULL1, VK_WEAK0,
                                   VK_WEAK1,   VK_HIGHZ0,  VK_HIGHZ1,  VK_SMALL,   VK_MEDIUM, VK_LARGE};

constexpr unsigned kAssignOperators[] = {VT_ASSIGN_OP,    VT_LE,        VT_PLUS_ASSIGN, VT_MINUS_ASSIGN,
                                         VT_STAR_ASSIGN,  VT_SLASH_ASSIGN, VT_PERCENT_ASSIGN, VT_AMP_ASSIGN,
                                         VT_PIPE_ASSIGN,  VT_CARET_ASSIGN, VT_SHL_ASSIGN, VT_SHR_ASSIGN,
                                         VT_ASHL_ASSIGN,  VT_ASHR_ASSIGN};

constexpr unsigned kUnaryOperators[] = {VT_PLUS,  VT_MINUS, VT_BANG,    VT_TILDE,    VT_AMP, VT_NAND_OP,
                                        VT_PIPE,  VT_NOR_OP, VT_CARET,  VT_XNOR_OP,  VT_XNOR_OP2, VT_INC,
                                        VT_DEC};

struct BINARY_OPERATOR {
  unsigned kind;
  unsigned precedence;  // higher binds tighter
  bool right_associative;
};

constexpr BINARY_OPERATOR kBinaryOperators[] = {
    {VT_ARROW, 1, true},   {VT_EQUIV, 1, true},   {VT_LOG_OR, 2, false},  {VT_LOG_AND, 3, false},
    {VT_PIPE, 4, false},   {VT_CARET, 5, false},  {VT_XNOR_OP, 5, false}, {VT_XNOR_OP2, 5, false},
    {VT_AMP, 6, false},    {VT_EQ, 7, false},     {VT_NE, 7, false},      {VT_CASE_EQ, 7, false},
    {VT_CASE_NE, 7, false}, {VT_WILD_EQ, 7, false}, {VT_WILD_NE, 7, false}, {VT_LT, 8, false},
    {VT_LE, 8, false},     {VT_GT, 8, false},     {VT_GE, 8, false},      {VK_INSIDE, 8, false},
    {VK_DIST, 8, false},   {VT_SHL, 9, false},    {VT_SHR, 9, false},     {VT_ASHL, 9, false},
    {VT_ASHR, 9, false},   {VT_PLUS, 10, false},  {VT_MINUS, 10, false},  {VT_STAR, 11, false},
    {VT_SLASH, 11, false}, {VT_PERCENT, 11, false}, {VT_POWER, 12, true},
};

// Keyword data types: the vector types take packed dimensions, the atoms a
// signing.
constexpr unsigned kVectorTypes[] = {VK_LOGIC, VK_REG, VK_BIT};
constexpr unsigned kAtomTypes[] = {VK_BYTE, VK_SHORTINT, VK_INT, VK_LONGINT, VK_INTEGER, VK_TIME};
constexpr unsigned kPlainTypes[] = {VK_REAL, VK_SHORTREAL, VK_REALTIME, VK_STRING, VK_CHANDLE, VK_EVENT, VK_VOID};
// Other keywords that start a data type.
constexpr unsigned kOtherKeywordTypes[] = {VK_STRUCT, VK_UNION, VK_ENUM, VK_VIRTUAL};

// Tokens that can continue a name: parameters and scope (C #(8)::x, p::x),
// members, selects, call arguments, a typed pattern, a with clause.
constexpr unsigned kNameSuffixes[] = {VT_HASH,   VT_SCOPE,       VT_DOT, VT_LBRACKET,
                                      VT_LPAREN, VT_APOS_LBRACE, VK_WITH};

// Tokens that end an expression when they follow its first token: a lone
// name or number is the whole expression.
constexpr unsigned kLoneOperandEnds[] = {VT_COLON, VT_RBRACKET, VT_COMMA,     VT_RPAREN,
                                         VT_SEMI,  VT_PLUS_COLON, VT_MINUS_COLON};

constexpr unsigned kProcesses[] = {VK_ALWAYS, VK_ALWAYS_COMB, VK_ALWAYS_FF, VK_ALWAYS_LATCH, VK_INITIAL, VK_FINAL};

// Items read over up to their semicolon.
constexpr unsigned kSkippedStatements[] = {VK_SPECPARAM, VK_LET,      VK_NETTYPE, VK_ALIAS,   VK_EXTERN,
                                           VK_TIMEUNIT,  VK_TIMEPRECISION, VK_MODPORT, VK_GLOBAL};

// Constructs read over up to their end keyword.
struct SKIPPED {
  unsigned start;
  unsigned end;
};
constexpr SKIPPED kSkippedBlocks[] = {
    {VK_SPECIFY, VK_ENDSPECIFY},   {VK_PROPERTY, VK_ENDPROPERTY}, {VK_SEQUENCE, VK_ENDSEQUENCE},
    {VK_COVERGROUP, VK_ENDGROUP},  {VK_CLOCKING, VK_ENDCLOCKING}, {VK_RANDSEQUENCE, VK_ENDSEQUENCE},
};

enum CLASS_FLAG : uint16_t {
  NET_TYPE = 1 << 0,
  GATE_TYPE = 1 << 1,
  STRENGTH = 1 << 2,
  ASSIGN_OPERATOR = 1 << 3,
  UNARY_OPERATOR = 1 << 4,
  VECTOR_TYPE = 1 << 5,
  ATOM_TYPE = 1 << 6,
  PLAIN_TYPE = 1 << 7,
  KEYWORD_TYPE = 1 << 8,  // any keyword that starts a data type
  PROCESS = 1 << 9,
  SKIPPED_STATEMENT = 1 << 10,
  NAME_SUFFIX = 1 << 11,
  ENDS_LONE_OPERAND = 1 << 12,
};

struct KIND_CLASS {
  uint16_t flags = 0;
  uint8_t precedence = 0;  // of a binary operator; 0: none
  bool right_associative = false;
  uint16_t skipped_end = 0;  // the end keyword of a construct read over, or 0
};

class KIND_TABLE {
 public:
  constexpr KIND_TABLE() {
    Mark(kNetTypes, NET_TYPE);
    Mark(kGateTypes, GATE_TYPE);
    Mark(kStrengths, STRENGTH);
    Mark(kAssignOperators, ASSIGN_OPERATOR);
    Mark(kUnaryOperators, UNARY_OPERATOR);
    Mark(kVectorTypes, VECTOR_TYPE | KEYWORD_TYPE);
    Mark(kAtomTypes, ATOM_TYPE | KEYWORD_TYPE);
    Mark(kPlainTypes, PLAIN_TYPE | KEYWORD_TYPE);
    Mark(kOtherKeywordTypes, KEYWORD_TYPE);
    Mark(kProcesses, PROCESS);
    Mark(kSkippedStatements, SKIPPED_STATEMENT);
    Mark(kNameSuffixes, NAME_SUFFIX);
    Mark(kLoneOperandEnds, ENDS_LONE_OPERAND);
    for (const BINARY_OPERATOR& op : kBinaryOperators) {
      m_classes[op.kind].precedence = uint8_t(op.precedence);
      m_classes[op.kind].right_associative = op.right_associative;
    }
    for (const SKIPPED& s : kSkippedBlocks) m_classes[s.start].skipped_end = uint16_t(s.end);
  }
  constexpr const KIND_CLASS& operator[](unsigned kind) const { return m_classes[kind < VT_COUNT ? kind : 0]; }

 private:
  constexpr void Mark(std::span<const unsigned> kinds, uint16_t flags) {
    for (unsigned kind : kinds) m_classes[kind].flags |= flags;
  }
  KIND_CLASS m_classes[VT_COUNT] = {};
};

inline constexpr KIND_TABLE kClasses;

constexpr bool Has(unsigned kind, uint16_t flags) { return (kClasses[kind].flags & flags) != 0; }

}  // namespace Verific::veri_classes
