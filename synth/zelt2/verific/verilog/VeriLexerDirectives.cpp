// Compiler directives of the Verilog preprocessor.
#include <algorithm>
#include <array>
#include <cstring>

#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriLexerFrame.h"

namespace Verific {

using namespace veri_chars;

namespace {

// Pairs one version text accepted by `begin_keywords with the keyword dialect DoBeginKeywords
// pushes for it; several versions share a dialect, so "1364-2005" reads keywords as 2001 does and
// "1800-2017" as 2012 does.
struct KEYWORD_VERSION {
  const char* text;
  unsigned dialect;
};

// `begin_keywords version texts.
constexpr KEYWORD_VERSION kKeywordVersions[] = {
    {"1364-1995", VERI_DIALECT_1995},   {"1364-2001", VERI_DIALECT_2001},   {"1364-2001-noconfig", VERI_DIALECT_2001},
    {"1364-2005", VERI_DIALECT_2001},   {"1800-2005", VERI_DIALECT_SV2005}, {"1800-2009", VERI_DIALECT_SV2009},
    {"1800-2012", VERI_DIALECT_SV2012}, {"1800-2017", VERI_DIALECT_SV2012},
};

// The first characters of directive names (of the standard's alone, or of
// all).
template <typename ROWS>
std::array<bool, 256> DirectiveStarts(const ROWS& rows, bool standard_only) {
  // Value-initialized, so every byte starts false; only the first character of each chosen row's
  // name is set, e.g. "define" and "default_nettype" both set the 'd' slot.
  std::array<bool, 256> starts{};
  for (const auto& row : rows)
    if (row.standard || !standard_only) starts[static_cast<unsigned char>(row.name.front())] = true;
  return starts;
}

}  // namespace

// The standard's directives are predefined macro names: no macro may take
// one of them.
const VeriLexer::DirectiveRow VeriLexer::kDirectives[] = {
    {"define", &VeriLexer::DoDefine, true},
    {"undef", &VeriLexer::DoUndef, true},
    {"undefineall", &VeriLexer::DoUndefineAll, true},
    {"ifdef", &VeriLexer::DoIfdef, true},
    {"ifndef", &VeriLexer::DoIfndef, true},
    {"elsif", &VeriLexer::DoElsif, true},
    {"else", &VeriLexer::DoElse, true},
    {"endif", &VeriLexer::DoEndif, true},
    {"include", &VeriLexer::DoInclude, true},
    {"timescale", &VeriLexer::DoTimescale, true},
    {"default_nettype", &VeriLexer::DoDefaultNettype, true},
    {"resetall", &VeriLexer::DoResetall, true},
    {"celldefine", &VeriLexer::DoCelldefine, true},
    {"endcelldefine", &VeriLexer::DoEndcelldefine, true},
    {"unconnected_drive", &VeriLexer::DoUnconnectedDrive, true},
    {"nounconnected_drive", &VeriLexer::DoNounconnectedDrive, true},
    {"line", &VeriLexer::DoLine, true},
    {"__FILE__", &VeriLexer::DoFile, true},
    {"__LINE__", &VeriLexer::DoLineNumber, true},
    {"begin_keywords", &VeriLexer::DoBeginKeywords, true},
    {"end_keywords", &VeriLexer::DoEndKeywords, true},
    {"pragma", &VeriLexer::DoPragma, true},
    {"protect", &VeriLexer::DoIgnoreLine, false},
    {"endprotect", &VeriLexer::DoIgnoreLine, false},
    {"uselib", &VeriLexer::DoIgnoreLine, false},
    {"default_decay_time", &VeriLexer::DoIgnoreLine, false},
    {"default_trireg_strength", &VeriLexer::DoIgnoreLine, false},
    {"delay_mode_distributed", &VeriLexer::DoNothing, false},
    {"delay_mode_path", &VeriLexer::DoNothing, false},
    {"delay_mode_unit", &VeriLexer::DoNothing, false},
    {"delay_mode_zero", &VeriLexer::DoNothing, false},
    {"accelerate", &VeriLexer::DoNothing, false},
    {"noaccelerate", &VeriLexer::DoNothing, false},
    {"expand_vectornets", &VeriLexer::DoNothing, false},
    {"noexpand_vectornets", &VeriLexer::DoNothing, false},
    {"autoexpand_vectornets", &VeriLexer::DoNothing, false},
    {"remove_gatenames", &VeriLexer::DoNothing, false},
    {"noremove_gatenames", &VeriLexer::DoNothing, false},
    {"remove_netnames", &VeriLexer::DoNothing, false},
    {"noremove_netnames", &VeriLexer::DoNothing, false},
    {"suppress_faults", &VeriLexer::DoNothing, false},
    {"nosuppress_faults", &VeriLexer::DoNothing, false},
    {"enable_portfaults", &VeriLexer::DoNothing, false},
    {"disable_portfaults", &VeriLexer::DoNothing, false},
};

// Answers a view into the frame's own text, which stays valid only as long as that text does.
// Callers that keep the name copy it into a std::string.
std::string_view VeriLexer::ReadName() {
  Frame& f = Top();
  const char* start = f.cur;
  // An escaped name runs from after the backslash up to the first blank or newline. The backslash
  // itself is left out of the answer.
  if (f.cur < f.end && *f.cur == '\\') {
    for (++start, ++f.cur; f.cur < f.end && !Is(*f.cur, kSpace) && *f.cur != '\n';) ++f.cur;
    return std::string_view(start, size_t(f.cur - start));
  }
  // When the character is no identifier start, nothing is consumed and the view is empty. Callers
  // treat the empty view as a missing name.
  if (f.cur < f.end && Is(*f.cur, kIdStart)) {
    ++f.cur;
    while (f.cur < f.end && Is(*f.cur, kIdChar)) ++f.cur;
  }
  return std::string_view(start, size_t(f.cur - start));
}

// Moves past characters of kSpace only and never past the frame's end, so directive handlers can
// call it before reading an argument.
void VeriLexer::SkipBlanks() {
  Frame& f = Top();
  while (f.cur < f.end && Is(*f.cur, kSpace)) ++f.cur;
}

// The rest of the line, comments dropped; the newline stays unread.
std::string VeriLexer::ReadRestOfLine() {
  Frame& f = Top();
  std::string text;
  while (f.cur < f.end && *f.cur != '\n') {
    // A line comment ends the directive's text. The comment is skipped, but the newline after it
    // stays unread.
    if (*f.cur == '/' && f.cur + 1 < f.end && f.cur[1] == '/') {
      SkipLineComment();
      break;
    }
    if (*f.cur == '/' && f.cur + 1 < f.end && f.cur[1] == '*') {
      SkipBlockComment();
      text += ' ';
      continue;
    }
    text += *f.cur++;
  }
  return Trimmed(text);
}

// Called with the frame's cursor on the backquote. The position is taken before that character is
// consumed, so every message points at the backquote.
void VeriLexer::Directive() {
  Frame& f = Top();
  const linefile_type lf = Position();
  ++f.cur;  // the backquote
  const std::string_view name = ReadName();
  // A backquote followed by nothing that ReadName accepts, such as a digit or a blank, is reported
  // as VERI-1068.
  if (name.empty()) {
    m_reporter.Error("VERI-1068", lf);
    return;
  }
  // Macro names mostly start where no directive does: no search for them.
  static const std::array<bool, 256> kDirectiveStarts = DirectiveStarts(kDirectives, false);
  // A name whose first character starts no directive skips the search of the table. A name that
  // passes this test but matches no row still falls through to ExpandMacro.
  if (kDirectiveStarts[static_cast<unsigned char>(name.front())]) {
    for (const DirectiveRow& row : kDirectives) {
      if (name == row.name) {
        (this->*row.handler)(lf);
        return;
      }
    }
  }
  ExpandMacro(name, lf);
}

// Only rows marked standard count as predefined. Legacy names such as "protect" or "accelerate"
// may therefore be defined as macros; "define" or "line" may not.
bool VeriLexer::IsPredefinedMacroName(std::string_view name) {
  static const std::array<bool, 256> kStandardStarts = DirectiveStarts(kDirectives, true);
  if (name.empty() || !kStandardStarts[static_cast<unsigned char>(name.front())]) return false;
  for (const DirectiveRow& row : kDirectives)
    if (row.standard && name == row.name) return true;
  return false;
}

// Legacy directives with no argument: only the name is consumed, and the rest of the line is
// scanned as ordinary text.
void VeriLexer::DoNothing(linefile_type) {}

// Consumes the directive's arguments up to the newline and drops them.
void VeriLexer::DoIgnoreLine(linefile_type) { ReadRestOfLine(); }

// `pragma name [expressions]: only the name is required; none is known.
void VeriLexer::DoPragma(linefile_type lf) {
  const std::string rest = ReadRestOfLine();
  if (rest.empty() || !Is(rest.front(), kIdStart))
    m_reporter.Error("VERI-1137", lf, rest.empty() ? "`pragma" : rest.c_str());
}

std::string VeriLexer::ReadMacroBody() {
  Frame& f = Top();
  std::string body;
  while (f.cur < f.end && *f.cur != '\n') {
    const char c = *f.cur;
    // A backslash that ends the line, with or without a carriage return before the newline,
    // continues the body onto the next line.
    if (c == '\\' && f.cur + 1 < f.end && (f.cur[1] == '\n' || (f.cur[1] == '\r' && f.cur + 2 < f.end && f.cur[2] == '\n'))) {
      // Skips the backslash and the line end. The '\n' appended below keeps the body's line
      // breaks, and the line count stays in step with the file.
      f.cur += f.cur[1] == '\n' ? 2 : 3;
      ++f.line;
      body += '\n';
    } else if (c == '/' && f.cur + 1 < f.end && f.cur[1] == '/') {
      // The comment is dropped, but a backslash that ends its line still
      // continues the body.
      std::string_view comment = SkipLineComment();
      // Drops a trailing carriage return so that files with CRLF line ends behave like files with
      // LF.
      if (!comment.empty() && comment.back() == '\r') comment.remove_suffix(1);
      if (!comment.empty() && comment.back() == '\\' && f.cur < f.end) {
        // SkipLineComment leaves the newline unread. Consuming it here continues the body instead
        // of ending it there.
        ++f.cur;
        ++f.line;
        body += '\n';
      }
    } else if (c == '/' && f.cur + 1 < f.end && f.cur[1] == '*') {
      SkipBlockComment();
      body += ' ';
    } else if (c == '"') {
      const char* start = f.cur;
      SkipString();
      body.append(start, f.cur);
    } else {
      // Plain text up to the next character that needs a look, in one piece.
      const char* start = f.cur;
      // Starting past the first character means that a lone backslash not followed by a line end
      // is copied as plain text instead of looping on it.
      for (++f.cur; f.cur < f.end && *f.cur != '\\' && *f.cur != '/' && *f.cur != '"' && *f.cur != '\n';) ++f.cur;
      body.append(start, f.cur);
    }
  }
  const std::string_view trimmed = TrimmedView(body);
  // A new string is made only when trimming removed something.
  if (trimmed.size() != body.size()) body = std::string(trimmed);
  return body;
}

void VeriLexer::DoDefine(linefile_type lf) {
  Frame& f = Top();
  // Headers read again for another unit: the same definition as the last
  // time (headers read once keep nothing).
  const bool shared = f.kind == FrameKind::INCLUDE && f.read_before;
  const char* const start = f.cur;
  const unsigned start_line = f.line;
  if (const VeriDefinitionMemo::KNOWN* known = shared ? VeriDefinitionMemo::Find(start) : nullptr) {
    // Replays the earlier reading: the cursor and line jump past the definition without scanning
    // it, and the definition is entered again.
    f.cur = known->end;
    f.line += known->lines;
    if (m_options.macros->Define(*known->macro)) m_reporter.Warning("VERI-1295", lf, known->macro->NameText());
    return;
  }
  SkipBlanks();
  VeriMacroDefinition macro;
  const std::string_view name = ReadName();  // in the file's text, which outlives the definition
  macro.name = std::string(name);
  // Without a name, the rest of the line is consumed so that the scan goes on at the next line.
  if (macro.name.empty()) {
    const std::string rest = ReadRestOfLine();
    m_reporter.Error("VERI-1137", lf, rest.empty() ? "`define" : rest.c_str());
    return;
  }
  bool formals_ok = true;
  // Formals are read only when '(' follows the name directly. "`define M (a)" is a macro without
  // formals whose body is "(a)".
  if (f.cur < f.end && *f.cur == '(') {
    const char* start = ++f.cur;
    // A default value may hold parentheses of its own.
    for (int depth = 0; f.cur < f.end && (*f.cur != ')' || depth > 0) && *f.cur != '\n'; ++f.cur)
      depth += *f.cur == '(' ? 1 : *f.cur == ')' ? -1 : 0;
    // The formals are accepted only when their closing parenthesis is on the directive's line and
    // ParseVeriMacroFormals succeeds.
    formals_ok = f.cur < f.end && *f.cur == ')' &&
                 ParseVeriMacroFormals(std::string_view(start, size_t(f.cur - start)), macro);
    if (f.cur < f.end && *f.cur == ')') ++f.cur;
  }
  // The body is read even when the formals failed, so the whole definition is consumed before the
  // error is reported.
  macro.body = ReadMacroBody();
  if (!formals_ok) {
    m_reporter.Error("VERI-1688", lf, macro.name.c_str());
  } else if (IsPredefinedMacroName(macro.name)) {
    m_reporter.Error("VERI-1014", lf, macro.name.c_str());
  } else if (shared && std::string_view(start, size_t(f.cur - start)).find("/*") == std::string_view::npos) {
    // Kept only when reading it said nothing (a block comment may warn).
    VeriMacro* made = VeriMacro::Make(std::move(macro));
    if (m_options.macros->Define(*made)) m_reporter.Warning("VERI-1295", lf, made->NameText());
    // Records the text, the macro, the definition's end and the lines it spanned, which is all the
    // replay above needs.
    VeriDefinitionMemo::Keep(start, {f.text, made, f.cur, f.line - start_line});
  } else if (m_options.macros->Define(std::move(macro))) {
    // name views the file's text; a string copy provides the terminated text that the warning
    // takes.
    m_reporter.Warning("VERI-1295", lf, std::string(name).c_str());
  }
}

void VeriLexer::DoUndef(linefile_type lf) {
  SkipBlanks();
  const std::string name(ReadName());
  // Checked before emptiness; an empty name is no predefined name and falls through to VERI-1137.
  if (IsPredefinedMacroName(name)) {
    m_reporter.Error("VERI-1016", lf, name.c_str());
    return;
  }
  if (name.empty()) m_reporter.Error("VERI-1137", lf, "`undef");
  else m_options.macros->Undefine(name);
}

void VeriLexer::DoUndefineAll(linefile_type) { m_options.macros->UndefineAll(); }

// Whether the current file has an `ifdef open: conditionals do not reach
// across the end of a file.
bool VeriLexer::OpenConditional() const {
  // Conditionals above the innermost file's conditional_depth belong to that file. Without a FILE
  // or INCLUDE frame, depth stays 0 and every conditional counts.
  size_t depth = 0;
  for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
    if ((*it)->kind == FrameKind::FILE || (*it)->kind == FrameKind::INCLUDE) {
      depth = (*it)->conditional_depth;
      break;
    }
  }
  return m_conditionals.size() > depth;
}

void VeriLexer::PushConditional(bool condition) {
  const bool parent = Active();
  // If the parent branch is inactive, active and taken both start false; DoElsif and DoElse then
  // keep every later branch inactive through parent_active.
  m_conditionals.push_back({parent, parent && condition, parent && condition, false});
  ConditionalsChanged();
}

void VeriLexer::DoIfdef(linefile_type lf) {
  SkipBlanks();
  const std::string_view name = ReadName();
  if (name.empty()) m_reporter.Error("VERI-1137", lf, "`ifdef");
  // Even with a missing name a conditional is pushed, so the matching `endif still pairs with it.
  PushConditional(m_options.macros->IsDefined(name));
}

void VeriLexer::DoIfndef(linefile_type lf) {
  SkipBlanks();
  const std::string_view name = ReadName();
  if (name.empty()) m_reporter.Error("VERI-1137", lf, "`ifndef");
  PushConditional(!m_options.macros->IsDefined(name));
}

void VeriLexer::DoElsif(linefile_type lf) {
  SkipBlanks();
  // The name is consumed before the checks, so an `elsif that is refused still leaves no name
  // behind for the scanner.
  const std::string_view name = ReadName();
  if (!OpenConditional() || m_conditionals.back().seen_else) {
    m_reporter.Error("VERI-1024", lf);
    return;
  }
  Conditional& c = m_conditionals.back();
  // For "`ifdef A" false then "`elsif B" true, this branch becomes active; a later "`elsif C" sees
  // taken and stays inactive whatever C is.
  c.active = c.parent_active && !c.taken && m_options.macros->IsDefined(name);
  c.taken |= c.active;
  ConditionalsChanged();
}

void VeriLexer::DoElse(linefile_type lf) {
  if (!OpenConditional() || m_conditionals.back().seen_else) {
    m_reporter.Error("VERI-1023", lf);
    return;
  }
  Conditional& c = m_conditionals.back();
  c.seen_else = true;
  // Active exactly when the parent is active and no earlier branch was taken.
  c.active = c.parent_active && !c.taken;
  c.taken = true;
  ConditionalsChanged();
}

void VeriLexer::DoEndif(linefile_type lf) {
  if (!OpenConditional()) {
    m_reporter.Error("VERI-1026", lf);
    return;
  }
  m_conditionals.pop_back();
  ConditionalsChanged();
}

// The text is stored as written, with comments dropped; it is not checked here.
void VeriLexer::DoTimescale(linefile_type) { m_options.directives->timescale = ReadRestOfLine(); }

void VeriLexer::DoDefaultNettype(linefile_type lf) {
  SkipBlanks();
  const std::string_view name = ReadName();
  if (name.empty()) m_reporter.Error("VERI-1137", lf, "`default_nettype");
  else m_options.directives->default_nettype = std::string(name);
}

void VeriLexer::DoResetall(linefile_type lf) {
  // Refused inside a design unit (see SetInsideUnit). Otherwise default_nettype returns to "wire"
  // and the other fields are cleared; the `begin_keywords stack is left as it is.
  if (m_inside_unit) m_reporter.Error("VERI-1250", lf, "`resetall");
  else m_options.directives->Reset();
}
void VeriLexer::DoCelldefine(linefile_type) { m_options.directives->celldefine = true; }
void VeriLexer::DoEndcelldefine(linefile_type) { m_options.directives->celldefine = false; }

void VeriLexer::DoUnconnectedDrive(linefile_type) {
  SkipBlanks();
  // Whatever name follows is stored unchecked, including an empty one.
  m_options.directives->unconnected_drive = std::string(ReadName());
}

void VeriLexer::DoNounconnectedDrive(linefile_type) { m_options.directives->unconnected_drive.clear(); }

// `line number "file" level: the next line is that line of that file. The
// number is a positive 31-bit integer, the level 0, 1 or 2.
void VeriLexer::DoLine(linefile_type lf) {
  Frame& f = Top();
  const std::string rest = ReadRestOfLine();
  const char* p = rest.c_str();
  uint64_t line = 0;  // held at kLineMask + 1 once past the largest line
  bool ok = Is(*p, kDigit);
  // The value saturates at kLineMask + 1, so an overlong number cannot wrap around and is rejected
  // below. For "12 \"a.v\" 1", line becomes 12 and p stops on the blank.
  for (; Is(*p, kDigit); ++p) line = std::min<uint64_t>(line * 10 + unsigned(*p - '0'), kLineMask + 1);
  ok &= line <= kLineMask && Is(*p, kSpace);
  while (Is(*p, kSpace)) ++p;
  // Points past the opening quote; close stays null unless p really is on a quote.
  const char* name = p + 1;
  const char* close = *p == '"' ? std::strchr(name, '"') : nullptr;
  ok &= close != nullptr && line >= 1;
  if (close) {
    for (p = close + 1; Is(*p, kSpace); ++p) {
    }
    // At least one blank must follow the closing quote, then a single level digit from 0 to 2 as
    // the last character, so "5 \"x.v\" 3" is refused.
    ok &= p > close + 1 && *p >= '0' && *p <= '2' && p[1] == 0;
  }
  if (!ok) {
    m_reporter.Error("VERI-1137", lf, rest.empty() ? "`line" : rest.c_str());
    return;
  }
  // Inside a macro expansion or pushed text, the directive is checked but changes nothing.
  if (f.kind != FrameKind::FILE && f.kind != FrameKind::INCLUDE) return;
  f.file = SourceFileTable::Register(std::string(name, close).c_str());
  f.line = unsigned(line - 1);  // the newline that ends the directive counts
}

void VeriLexer::DoFile(linefile_type lf) {
  const char* name = SourceFileTable::FileName(lf);
  // Pushes a string literal holding the file name of the directive's position; an unknown file
  // gives "\"\"".
  PushText(std::string("\"") + (name ? name : "") + "\"", lf);
}

void VeriLexer::DoLineNumber(linefile_type lf) { PushText(std::to_string(LineOf(lf)), lf); }

void VeriLexer::DoBeginKeywords(linefile_type lf) {
  const std::string rest = ReadRestOfLine();
  for (const KEYWORD_VERSION& v : kKeywordVersions) {
    // The whole rest of the line, quotes included, must match: "\"1800-2012\"" pushes the SV2012
    // dialect.
    if (rest == std::string("\"") + v.text + "\"") {
      m_keyword_dialects.push_back(v.dialect);
      return;
    }
  }
  m_reporter.Error("VERI-1137", lf, rest.empty() ? "`begin_keywords" : rest.c_str());
}

void VeriLexer::DoEndKeywords(linefile_type) {
  // An `end_keywords with none open is ignored.
  if (!m_keyword_dialects.empty()) m_keyword_dialects.pop_back();
}

}  // namespace Verific
