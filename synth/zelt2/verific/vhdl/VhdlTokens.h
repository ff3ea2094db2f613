// Tokens of the VHDL scanner and the language levels that decide which words
// are reserved.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Verific {

// Language levels in the order the standard grew. The reader's dialect codes
// (0 VHDL-1993, 1 VHDL-1987, 2 VHDL-2002, 3 VHDL-2008, 4 VHDL-2019) map onto
// them with VhdlLevelOfDialect.
enum VhdlLevel : unsigned char { VHDL_87 = 0, VHDL_93 = 1, VHDL_2002 = 2, VHDL_2008 = 3 };

VhdlLevel VhdlLevelOfDialect(unsigned dialect);

enum VhdlToken : unsigned char {
  VT_EOF = 0,
  VT_IDENTIFIER,
  VT_EXTENDED_IDENTIFIER,
  VT_INTEGER,    // decimal integer literal
  VT_REAL,       // decimal literal with a point
  VT_BASED,      // based literal, 16#FF#
  VT_CHARACTER,  // 'a'
  VT_STRING,     // "text"
  VT_BIT_STRING, // x"FF", 8ux"1"
  // Delimiters.
  VT_AMPERSAND, VT_TICK, VT_LPAREN, VT_RPAREN, VT_STAR, VT_PLUS, VT_COMMA, VT_MINUS, VT_DOT, VT_SLASH,
  VT_COLON, VT_SEMICOLON, VT_LT, VT_EQ, VT_GT, VT_BAR, VT_LBRACKET, VT_RBRACKET, VT_QUESTION, VT_AT,
  VT_CARET, VT_ARROW /* => */, VT_POWER /* ** */, VT_ASSIGN /* := */, VT_NE /* /= */, VT_GE /* >= */,
  VT_LE /* <= */, VT_BOX /* <> */, VT_DLT /* << */, VT_DGT /* >> */, VT_CONDITION /* ?? */,
  VT_MATCH_EQ /* ?= */, VT_MATCH_NE /* ?/= */, VT_MATCH_LT /* ?< */, VT_MATCH_LE /* ?<= */,
  VT_MATCH_GT /* ?> */, VT_MATCH_GE /* ?>= */, VT_LBRACE /* { */, VT_RBRACE /* } */,
  // Reserved words, in alphabetical order (the keyword table follows it).
  VT_ABS, VT_ACCESS, VT_AFTER, VT_ALIAS, VT_ALL, VT_AND, VT_ARCHITECTURE, VT_ARRAY, VT_ASSERT, VT_ASSUME,
  VT_ASSUME_GUARANTEE, VT_ATTRIBUTE, VT_BEGIN, VT_BLOCK, VT_BODY, VT_BUFFER, VT_BUS, VT_CASE, VT_COMPONENT,
  VT_CONFIGURATION, VT_CONSTANT, VT_CONTEXT, VT_COVER, VT_DEFAULT, VT_DISCONNECT, VT_DOWNTO, VT_ELSE,
  VT_ELSIF, VT_END, VT_ENTITY, VT_EXIT, VT_FAIRNESS, VT_FILE, VT_FOR, VT_FORCE, VT_FUNCTION, VT_GENERATE,
  VT_GENERIC, VT_GROUP, VT_GUARDED, VT_IF, VT_IMPURE, VT_IN, VT_INERTIAL, VT_INOUT, VT_IS, VT_LABEL,
  VT_LIBRARY, VT_LINKAGE, VT_LITERAL, VT_LOOP, VT_MAP, VT_MOD, VT_NAND, VT_NEW, VT_NEXT, VT_NOR, VT_NOT,
  VT_NULL, VT_OF, VT_ON, VT_OPEN, VT_OR, VT_OTHERS, VT_OUT, VT_PACKAGE, VT_PARAMETER, VT_PORT,
  VT_POSTPONED, VT_PROCEDURE, VT_PROCESS, VT_PROPERTY, VT_PROTECTED, VT_PURE, VT_RANGE, VT_RECORD,
  VT_REGISTER, VT_REJECT, VT_RELEASE, VT_REM, VT_REPORT, VT_RESTRICT, VT_RESTRICT_GUARANTEE, VT_RETURN,
  VT_ROL, VT_ROR, VT_SELECT, VT_SEQUENCE, VT_SEVERITY, VT_SHARED, VT_SIGNAL, VT_SLA, VT_SLL, VT_SRA,
  VT_SRL, VT_STRONG, VT_SUBTYPE, VT_THEN, VT_TO, VT_TRANSPORT, VT_TYPE, VT_UNAFFECTED, VT_UNITS, VT_UNTIL,
  VT_USE, VT_VARIABLE, VT_VMODE, VT_VPROP, VT_VUNIT, VT_WAIT, VT_WHEN, VT_WHILE, VT_WITH, VT_XNOR, VT_XOR,
  VT_COUNT
};

constexpr bool IsKeywordToken(VhdlToken t) { return t >= VT_ABS && t < VT_COUNT; }

// The reserved word spelled by a lower-case text of the given length, or
// VT_IDENTIFIER when the word is not reserved at that level.
VhdlToken VhdlKeyword(const char* lower, size_t length, VhdlLevel level);

// The spelling of a token kind for messages ("entity", ";", "end of file").
const char* VhdlTokenSpelling(VhdlToken t);

}  // namespace Verific
