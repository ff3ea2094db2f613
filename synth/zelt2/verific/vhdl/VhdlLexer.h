// The VHDL scanner: turns a file's text into tokens for the parser. It skips
// comments, honours translate_off regions and collects the message directives
// found in comments; the parser acts on a directive when it reaches the token
// that follows it, since only the parser knows whether that is inside a unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "verific/vhdl/VhdlDiagnostics.h"
#include "verific/vhdl/VhdlTokens.h"

namespace Verific {

struct VhdlTokenInfo {
  VhdlToken kind = VT_EOF;
  const char* text = nullptr;  // into the source text
  uint32_t length = 0;
  unsigned line = 0;
  // Message directives found between the previous token and this one:
  // indexes [first_directive, end_directive) of VhdlLexer::Directives.
  uint32_t first_directive = 0;
  uint32_t end_directive = 0;
};

struct VhdlDirective {
  bool on;  // message_on, else message_off
  unsigned line;
  std::vector<std::string> items;
};

class VhdlLexer {
 public:
  // The text must outlive the lexer and every token it gives.
  VhdlLexer(const char* text, size_t length, VhdlLevel level, VhdlDiagnostics& diagnostics,
            bool ignore_translate_off);

  VhdlTokenInfo Next();
  const VhdlDirective& DirectiveAt(uint32_t index) const { return m_directives[index]; }
  bool SawDirectives() const { return !m_directives.empty(); }
  VhdlLevel Level() const { return m_level; }
  const char* End() const { return m_end; }

 private:
  VhdlTokenInfo Scan();
  void SkipSpaceAndComments();
  void LineComment();
  void BlockComment();
  void Pragma(const char* begin, const char* end, unsigned line);
  VhdlToken Identifier(const char* start);
  VhdlToken ExtendedIdentifier(const char* start);
  VhdlToken Number(const char* start);
  VhdlToken StringBody(const char* start, VhdlToken kind);
  VhdlToken Delimiter(const char* start);
  void CheckBasedDigits(const char* start, const char* end, unsigned base);
  template <class... Args>
  void Error(const char* id, Args... args) {
    if (!m_translate_off) m_diagnostics.Error(id, m_line, args...);
  }
  void SyntaxErrorAt(const char* start, size_t length);

  const char* m_at;
  const char* m_end;
  unsigned m_line = 1;
  VhdlLevel m_level;
  VhdlDiagnostics& m_diagnostics;
  bool m_ignore_translate_off;
  bool m_translate_off = false;
  VhdlToken m_previous = VT_EOF;
  std::vector<VhdlDirective> m_directives;
};

}  // namespace Verific
