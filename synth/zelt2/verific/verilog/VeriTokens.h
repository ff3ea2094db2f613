// Tokens of the Verilog and SystemVerilog scanner: kinds, keywords with the
// dialect that introduces them, and operator spellings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "verific/util/LineFile.h"

namespace Verific {

// Dialect codes of the Verilog reader.
enum veri_dialect : unsigned {
  // The codes are ordered by age, so a later dialect compares greater: IsSystemVerilog and
  // VeriKnownDialect rely on plain comparisons rather than lists. The third column of
  // VERI_KEYWORDS holds these same numbers, from 0 for keywords reserved since 1995 up to 4.
  VERI_DIALECT_1995 = 0,
  VERI_DIALECT_2001 = 1,
  VERI_DIALECT_SV2005 = 2,
  VERI_DIALECT_SV2009 = 3,
  // The latest dialect known. VeriKnownDialect maps any higher code to it. VeriTokens.cpp asserts
  // at compile time that no keyword's dialect exceeds it, so a name that any dialect reserves is
  // also reserved here.
  VERI_DIALECT_SV2012 = 4,
};
// Every code from SV2005 up counts as SystemVerilog, including codes past SV2012. For example,
// SV2009 (3) gives true and 2001 (1) gives false.
constexpr bool IsSystemVerilog(unsigned dialect) { return dialect >= VERI_DIALECT_SV2005; }
// Codes of later dialects read as SystemVerilog-2012.
constexpr unsigned VeriKnownDialect(unsigned dialect) { return dialect < VERI_DIALECT_SV2012 ? dialect : VERI_DIALECT_SV2012; }

// Keywords: enumerator suffix, spelling, first dialect that reserves it.
#define VERI_KEYWORDS(X)                                                                            \
  X(ALWAYS, "always", 0) X(AND, "and", 0) X(ASSIGN, "assign", 0) X(BEGIN, "begin", 0)                \
  X(BUF, "buf", 0) X(BUFIF0, "bufif0", 0) X(BUFIF1, "bufif1", 0) X(CASE, "case", 0)                  \
  X(CASEX, "casex", 0) X(CASEZ, "casez", 0) X(CMOS, "cmos", 0) X(DEASSIGN, "deassign", 0)            \
  X(DEFAULT, "default", 0) X(DEFPARAM, "defparam", 0) X(DISABLE, "disable", 0) X(EDGE, "edge", 0)    \
  X(ELSE, "else", 0) X(END, "end", 0) X(ENDCASE, "endcase", 0) X(ENDFUNCTION, "endfunction", 0)      \
  X(ENDMODULE, "endmodule", 0) X(ENDPRIMITIVE, "endprimitive", 0) X(ENDSPECIFY, "endspecify", 0)     \
  X(ENDTABLE, "endtable", 0) X(ENDTASK, "endtask", 0) X(EVENT, "event", 0) X(FOR, "for", 0)          \
  X(FORCE, "force", 0) X(FOREVER, "forever", 0) X(FORK, "fork", 0) X(FUNCTION, "function", 0)        \
  X(HIGHZ0, "highz0", 0) X(HIGHZ1, "highz1", 0) X(IF, "if", 0) X(IFNONE, "ifnone", 0)                \
  X(INITIAL, "initial", 0) X(INOUT, "inout", 0) X(INPUT, "input", 0) X(INTEGER, "integer", 0)        \
  X(JOIN, "join", 0) X(LARGE, "large", 0) X(MACROMODULE, "macromodule", 0) X(MEDIUM, "medium", 0)    \
  X(MODULE, "module", 0) X(NAND, "nand", 0) X(NEGEDGE, "negedge", 0) X(NMOS, "nmos", 0)              \
  X(NOR, "nor", 0) X(NOT, "not", 0) X(NOTIF0, "notif0", 0) X(NOTIF1, "notif1", 0) X(OR, "or", 0)     \
  X(OUTPUT, "output", 0) X(PARAMETER, "parameter", 0) X(PMOS, "pmos", 0) X(POSEDGE, "posedge", 0)    \
  X(PRIMITIVE, "primitive", 0) X(PULL0, "pull0", 0) X(PULL1, "pull1", 0) X(PULLDOWN, "pulldown", 0)  \
  X(PULLUP, "pullup", 0) X(RCMOS, "rcmos", 0) X(REAL, "real", 0) X(REALTIME, "realtime", 0)          \
  X(REG, "reg", 0) X(RELEASE, "release", 0) X(REPEAT, "repeat", 0) X(RNMOS, "rnmos", 0)              \
  X(RPMOS, "rpmos", 0) X(RTRAN, "rtran", 0) X(RTRANIF0, "rtranif0", 0) X(RTRANIF1, "rtranif1", 0)    \
  X(SCALARED, "scalared", 0) X(SMALL, "small", 0) X(SPECIFY, "specify", 0)                           \
  X(SPECPARAM, "specparam", 0) X(STRONG0, "strong0", 0) X(STRONG1, "strong1", 0)                     \
  X(SUPPLY0, "supply0", 0) X(SUPPLY1, "supply1", 0) X(TABLE, "table", 0) X(TASK, "task", 0)          \
  X(TIME, "time", 0) X(TRAN, "tran", 0) X(TRANIF0, "tranif0", 0) X(TRANIF1, "tranif1", 0)            \
  X(TRI, "tri", 0) X(TRI0, "tri0", 0) X(TRI1, "tri1", 0) X(TRIAND, "triand", 0) X(TRIOR, "trior", 0) \
  X(TRIREG, "trireg", 0) X(VECTORED, "vectored", 0) X(WAIT, "wait", 0) X(WAND, "wand", 0)            \
  X(WEAK0, "weak0", 0) X(WEAK1, "weak1", 0) X(WHILE, "while", 0) X(WIRE, "wire", 0)                  \
  X(WOR, "wor", 0) X(XNOR, "xnor", 0) X(XOR, "xor", 0)                                               \
  X(AUTOMATIC, "automatic", 1) X(CELL, "cell", 1) X(CONFIG, "config", 1) X(DESIGN, "design", 1)      \
  X(ENDCONFIG, "endconfig", 1) X(ENDGENERATE, "endgenerate", 1) X(GENERATE, "generate", 1)           \
  X(GENVAR, "genvar", 1) X(INCDIR, "incdir", 1) X(INCLUDE, "include", 1) X(INSTANCE, "instance", 1)  \
  X(LIBLIST, "liblist", 1) X(LIBRARY, "library", 1) X(LOCALPARAM, "localparam", 1)                   \
  X(NOSHOWCANCELLED, "noshowcancelled", 1) X(PULSESTYLE_ONDETECT, "pulsestyle_ondetect", 1)          \
  X(PULSESTYLE_ONEVENT, "pulsestyle_onevent", 1) X(SHOWCANCELLED, "showcancelled", 1)                \
  X(SIGNED, "signed", 1) X(UNSIGNED, "unsigned", 1) X(USE, "use", 1) X(UWIRE, "uwire", 1)            \
  X(ALIAS, "alias", 2) X(ALWAYS_COMB, "always_comb", 2) X(ALWAYS_FF, "always_ff", 2)                 \
  X(ALWAYS_LATCH, "always_latch", 2) X(ASSERT, "assert", 2) X(ASSUME, "assume", 2)                   \
  X(BEFORE, "before", 2) X(BIND, "bind", 2) X(BINS, "bins", 2) X(BINSOF, "binsof", 2)                \
  X(BIT, "bit", 2) X(BREAK, "break", 2) X(BYTE, "byte", 2) X(CHANDLE, "chandle", 2)                  \
  X(CLASS, "class", 2) X(CLOCKING, "clocking", 2) X(CONST, "const", 2)                               \
  X(CONSTRAINT, "constraint", 2) X(CONTEXT, "context", 2) X(CONTINUE, "continue", 2)                 \
  X(COVER, "cover", 2) X(COVERGROUP, "covergroup", 2) X(COVERPOINT, "coverpoint", 2)                 \
  X(CROSS, "cross", 2) X(DIST, "dist", 2) X(DO, "do", 2) X(ENDCLASS, "endclass", 2)                  \
  X(ENDCLOCKING, "endclocking", 2) X(ENDGROUP, "endgroup", 2) X(ENDINTERFACE, "endinterface", 2)     \
  X(ENDPACKAGE, "endpackage", 2) X(ENDPROGRAM, "endprogram", 2) X(ENDPROPERTY, "endproperty", 2)     \
  X(ENDSEQUENCE, "endsequence", 2) X(ENUM, "enum", 2) X(EXPECT, "expect", 2)                         \
  X(EXPORT, "export", 2) X(EXTENDS, "extends", 2) X(EXTERN, "extern", 2) X(FINAL, "final", 2)        \
  X(FIRST_MATCH, "first_match", 2) X(FOREACH, "foreach", 2) X(FORKJOIN, "forkjoin", 2)               \
  X(IFF, "iff", 2) X(IGNORE_BINS, "ignore_bins", 2) X(ILLEGAL_BINS, "illegal_bins", 2)               \
  X(IMPORT, "import", 2) X(INSIDE, "inside", 2) X(INT, "int", 2) X(INTERFACE, "interface", 2)        \
  X(INTERSECT, "intersect", 2) X(JOIN_ANY, "join_any", 2) X(JOIN_NONE, "join_none", 2)               \
  X(LOCAL, "local", 2) X(LOGIC, "logic", 2) X(LONGINT, "longint", 2) X(MATCHES, "matches", 2)        \
  X(MODPORT, "modport", 2) X(NEW, "new", 2) X(NULL_, "null", 2) X(PACKAGE, "package", 2)             \
  X(PACKED, "packed", 2) X(PRIORITY, "priority", 2) X(PROGRAM, "program", 2)                         \
  X(PROPERTY, "property", 2) X(PROTECTED, "protected", 2) X(PURE, "pure", 2) X(RAND, "rand", 2)      \
  X(RANDC, "randc", 2) X(RANDCASE, "randcase", 2) X(RANDSEQUENCE, "randsequence", 2)                 \
  X(REF, "ref", 2) X(RETURN, "return", 2) X(SEQUENCE, "sequence", 2) X(SHORTINT, "shortint", 2)      \
  X(SHORTREAL, "shortreal", 2) X(SOLVE, "solve", 2) X(STATIC, "static", 2) X(STRING, "string", 2)    \
  X(STRUCT, "struct", 2) X(SUPER, "super", 2) X(TAGGED, "tagged", 2) X(THIS, "this", 2)              \
  X(THROUGHOUT, "throughout", 2) X(TIMEPRECISION, "timeprecision", 2) X(TIMEUNIT, "timeunit", 2)     \
  X(TYPE, "type", 2) X(TYPEDEF, "typedef", 2) X(UNION, "union", 2) X(UNIQUE, "unique", 2)            \
  X(VAR, "var", 2) X(VIRTUAL, "virtual", 2) X(VOID, "void", 2) X(WAIT_ORDER, "wait_order", 2)        \
  X(WILDCARD, "wildcard", 2) X(WITH, "with", 2) X(WITHIN, "within", 2)                               \
  X(ACCEPT_ON, "accept_on", 3) X(CHECKER, "checker", 3) X(ENDCHECKER, "endchecker", 3)               \
  X(EVENTUALLY, "eventually", 3) X(GLOBAL, "global", 3) X(IMPLIES, "implies", 3) X(LET, "let", 3)    \
  X(NEXTTIME, "nexttime", 3) X(REJECT_ON, "reject_on", 3) X(RESTRICT, "restrict", 3)                 \
  X(S_ALWAYS, "s_always", 3) X(S_EVENTUALLY, "s_eventually", 3) X(S_NEXTTIME, "s_nexttime", 3)       \
  X(S_UNTIL, "s_until", 3) X(S_UNTIL_WITH, "s_until_with", 3) X(STRONG, "strong", 3)                 \
  X(SYNC_ACCEPT_ON, "sync_accept_on", 3) X(SYNC_REJECT_ON, "sync_reject_on", 3)                      \
  X(UNIQUE0, "unique0", 3) X(UNTIL, "until", 3) X(UNTIL_WITH, "until_with", 3)                       \
  X(UNTYPED, "untyped", 3) X(WEAK, "weak", 3)                                                        \
  X(IMPLEMENTS, "implements", 4) X(INTERCONNECT, "interconnect", 4) X(NETTYPE, "nettype", 4)         \
  X(SOFT, "soft", 4)

// Operators and punctuation: enumerator suffix and spelling.
#define VERI_OPERATORS(X)                                                                           \
  X(LPAREN, "(") X(RPAREN, ")") X(LBRACKET, "[") X(RBRACKET, "]") X(LBRACE, "{") X(RBRACE, "}")      \
  X(SEMI, ";") X(COMMA, ",") X(DOT, ".") X(COLON, ":") X(QUESTION, "?") X(HASH, "#") X(AT, "@")      \
  X(ASSIGN_OP, "=") X(PLUS, "+") X(MINUS, "-") X(STAR, "*") X(SLASH, "/") X(PERCENT, "%")            \
  X(BANG, "!") X(TILDE, "~") X(AMP, "&") X(PIPE, "|") X(CARET, "^") X(LT, "<") X(GT, ">")            \
  X(APOSTROPHE, "'") X(DOLLAR, "$")                                                                  \
  X(LE, "<=") X(GE, ">=") X(EQ, "==") X(NE, "!=") X(CASE_EQ, "===") X(CASE_NE, "!==")                \
  X(WILD_EQ, "==?") X(WILD_NE, "!=?") X(LOG_AND, "&&") X(LOG_OR, "||") X(POWER, "**")                \
  X(SHL, "<<") X(SHR, ">>") X(ASHL, "<<<") X(ASHR, ">>>") X(NAND_OP, "~&") X(NOR_OP, "~|")           \
  X(XNOR_OP, "~^") X(XNOR_OP2, "^~") X(PLUS_COLON, "+:") X(MINUS_COLON, "-:") X(SCOPE, "::")         \
  X(INC, "++") X(DEC, "--") X(PLUS_ASSIGN, "+=") X(MINUS_ASSIGN, "-=") X(STAR_ASSIGN, "*=")          \
  X(SLASH_ASSIGN, "/=") X(PERCENT_ASSIGN, "%=") X(AMP_ASSIGN, "&=") X(PIPE_ASSIGN, "|=")             \
  X(CARET_ASSIGN, "^=") X(SHL_ASSIGN, "<<=") X(SHR_ASSIGN, ">>=") X(ASHL_ASSIGN, "<<<=")             \
  X(ASHR_ASSIGN, ">>>=") X(ARROW, "->") X(EQUIV, "<->") X(DARROW, "->>") X(OVERLAP_IMPL, "|->")      \
  X(NONOVERLAP_IMPL, "|=>") X(CYCLE_DELAY, "##") X(DOT_STAR, ".*") X(ATAT, "@@")                     \
  X(FOLLOW_OVERLAP, "#-#") X(FOLLOW_NONOVERLAP, "#=#") X(APOS_LBRACE, "'{") X(APOS_LPAREN, "'(")

// The order of the kinds carries meaning. The nine named kinds come first and are indexed by
// kOtherNames in VeriTokens.cpp. Operators follow, in VERI_OPERATORS order, and keywords follow
// them, in VERI_KEYWORDS order. VeriTokenSpelling finds an operator's text as kOperators[kind -
// VT_LPAREN] and a keyword's as kKeywords[kind - VK_ALWAYS]. VT_COUNT sizes the parser's
// KIND_TABLE. A kind must fit in 16 bits, the width that KIND_CLASS stores for a skipped block's
// end keyword.
enum veri_token_kind : uint16_t {
  // Zero also serves as "none" in the tables built from these kinds. The operator trie stores 0
  // for a node that ends no operator, and KIND_TABLE reads entry 0 for any kind at or past
  // VT_COUNT. It is also the kind of a default VeriToken.
  VT_EOF = 0,
  VT_IDENTIFIER,     // plain or escaped identifier
  VT_SYSTEM_ID,      // $name
  VT_NUMBER,         // integral literal: sized, based or plain decimal
  VT_REAL,           // real literal
  VT_TIME,           // time literal such as 10ns
  VT_UNBASED,        // '0 '1 'x 'z
  VT_STRING,         // "text", quotes included
  // VeriMatchOperator returns this kind, with a length of 1, when no operator starts at the text.
  // It is the last of the nine kinds whose names kOtherNames lists, so a new named kind needs a
  // name there too.
  VT_ERROR,          // a character that starts no token
// kOperators in VeriTokens.cpp expands the same macro in the same order, so entry kind - VT_LPAREN
// is this kind's spelling. The first kind past the operators is VK_ALWAYS, which bounds the
// operator range in VeriTokenSpelling.
#define VERI_OPERATOR_ENUM(NAME, TEXT) VT_##NAME,
  VERI_OPERATORS(VERI_OPERATOR_ENUM)
#undef VERI_OPERATOR_ENUM
#define VERI_KEYWORD_ENUM(NAME, TEXT, DIALECT) VK_##NAME,
  VERI_KEYWORDS(VERI_KEYWORD_ENUM)
#undef VERI_KEYWORD_ENUM
  VT_COUNT
};

// Keywords are the last block before VT_COUNT. A kind added after them would be taken for a
// keyword here.
constexpr bool IsVeriKeyword(unsigned kind) { return kind >= VK_ALWAYS && kind < VT_COUNT; }

// One scanned token, as the scanner hands it to the parser and to VeriTextRecorder. The recorder
// treats text as a position in the source: a token whose text begins exactly where the previous
// one ended is recorded with no blank before it.
struct VeriToken {
  uint16_t kind = VT_EOF;
  // Default member initializers on bit-fields need C++20.
  bool escaped : 1 = false;   // an identifier written with a backslash
  bool reserved : 1 = false;  // an identifier that some dialect reserves as a keyword
  // Recorded otherwise than it stands: an escaped name, a name that some
  // dialect reserves, a number with blanks inside.
  bool respelled : 1 = false;
  // A length of 0 marks the end of input. The recorder's inline path takes only lengths 1 to 16
  // through the single test len - 1u >= 16u: for a length of 0 the subtraction wraps to
  // 4294967295, so that case goes out of line along with long tokens.
  uint32_t len = 0;
  // It defaults to an empty literal rather than null, so View() on a default token yields an empty
  // view.
  const char* text = "";
  // The recorder compares line-files of consecutive tokens. An equal value keeps the token on the
  // same line. When both are in the same file, the difference counts the lines between them, and
  // up to eight lines are bridged with newlines.
  linefile_type linefile = 0;

  // A view over the token's text that owns nothing, so it is only valid as long as the text it
  // points to.
  std::string_view View() const { return {text, len}; }
  // It compares the kind alone. A reserved name scanned as an identifier therefore answers for
  // VT_IDENTIFIER, not for the keyword's kind.
  bool Is(unsigned k) const { return kind == k; }
};

// The keyword of text in a dialect, or VT_IDENTIFIER when the dialect does not
// reserve it.
unsigned VeriKeywordKind(std::string_view text, unsigned dialect);
// The same, and whether any dialect reserves the text, from one look-up.
unsigned VeriKeywordKind(std::string_view text, unsigned dialect, bool* reserved);
// The spelling of a keyword or operator kind, or a short name of the others.
const char* VeriTokenSpelling(unsigned kind);
// Operators starting at text, longest first: the kind and length of the
// longest match, or VT_ERROR with length 1.
unsigned VeriMatchOperator(const char* text, const char* end, unsigned* length);

}  // namespace Verific
