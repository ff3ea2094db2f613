// Compiler directives of the Verilog preprocessor.
#include <cstdlib>
#include <cstring>

#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriLexerFrame.h"

namespace Verific {

using namespace veri_chars;

namespace {

constexpr std::string_view kPredefinedMacros[] = {"__FILE__", "__LINE__"};

bool is_predefined(std::string_view name) {
  for (std::string_view p : kPredefinedMacros)
    if (p == name) return true;
  return false;
}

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

}  // namespace

const VeriLexer::DirectiveRow VeriLexer::kDirectives[] = {
    {"define", &VeriLexer::DoDefine},
    {"undef", &VeriLexer::DoUndef},
    {"undefineall", &VeriLexer::DoUndefineAll},
    {"ifdef", &VeriLexer::DoIfdef},
    {"ifndef", &VeriLexer::DoIfndef},
    {"elsif", &VeriLexer::DoElsif},
    {"else", &VeriLexer::DoElse},
    {"endif", &VeriLexer::DoEndif},
    {"include", &VeriLexer::DoInclude},
    {"timescale", &VeriLexer::DoTimescale},
    {"default_nettype", &VeriLexer::DoDefaultNettype},
    {"resetall", &VeriLexer::DoResetall},
    {"celldefine", &VeriLexer::DoCelldefine},
    {"endcelldefine", &VeriLexer::DoEndcelldefine},
    {"unconnected_drive", &VeriLexer::DoUnconnectedDrive},
    {"nounconnected_drive", &VeriLexer::DoNounconnectedDrive},
    {"line", &VeriLexer::DoLine},
    {"__FILE__", &VeriLexer::DoFile},
    {"__LINE__", &VeriLexer::DoLineNumber},
    {"begin_keywords", &VeriLexer::DoBeginKeywords},
    {"end_keywords", &VeriLexer::DoEndKeywords},
    {"pragma", &VeriLexer::DoIgnoreLine},
    {"protect", &VeriLexer::DoIgnoreLine},
    {"endprotect", &VeriLexer::DoIgnoreLine},
    {"uselib", &VeriLexer::DoIgnoreLine},
    {"default_decay_time", &VeriLexer::DoIgnoreLine},
    {"default_trireg_strength", &VeriLexer::DoIgnoreLine},
    {"delay_mode_distributed", &VeriLexer::DoNothing},
    {"delay_mode_path", &VeriLexer::DoNothing},
    {"delay_mode_unit", &VeriLexer::DoNothing},
    {"delay_mode_zero", &VeriLexer::DoNothing},
    {"accelerate", &VeriLexer::DoNothing},
    {"noaccelerate", &VeriLexer::DoNothing},
    {"expand_vectornets", &VeriLexer::DoNothing},
    {"noexpand_vectornets", &VeriLexer::DoNothing},
    {"autoexpand_vectornets", &VeriLexer::DoNothing},
    {"remove_gatenames", &VeriLexer::DoNothing},
    {"noremove_gatenames", &VeriLexer::DoNothing},
    {"remove_netnames", &VeriLexer::DoNothing},
    {"noremove_netnames", &VeriLexer::DoNothing},
    {"suppress_faults", &VeriLexer::DoNothing},
    {"nosuppress_faults", &VeriLexer::DoNothing},
    {"enable_portfaults", &VeriLexer::DoNothing},
    {"disable_portfaults", &VeriLexer::DoNothing},
};

std::string_view VeriLexer::ReadName() {
  Frame& f = Top();
  const char* start = f.cur;
  if (f.cur < f.end && *f.cur == '\\') {
    for (++start, ++f.cur; f.cur < f.end && !Is(*f.cur, kSpace) && *f.cur != '\n';) ++f.cur;
    return std::string_view(start, size_t(f.cur - start));
  }
  if (f.cur < f.end && Is(*f.cur, kIdStart)) {
    ++f.cur;
    while (f.cur < f.end && Is(*f.cur, kIdChar)) ++f.cur;
  }
  return std::string_view(start, size_t(f.cur - start));
}

void VeriLexer::SkipBlanks() {
  Frame& f = Top();
  while (f.cur < f.end && Is(*f.cur, kSpace)) ++f.cur;
}

// The rest of the line, comments dropped; the newline stays unread.
std::string VeriLexer::ReadRestOfLine() {
  Frame& f = Top();
  std::string text;
  while (f.cur < f.end && *f.cur != '\n') {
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

void VeriLexer::Directive() {
  Frame& f = Top();
  const linefile_type lf = Position();
  ++f.cur;  // the backquote
  const std::string_view name = ReadName();
  if (name.empty()) {
    m_reporter.Error("VERI-1068", lf);
    return;
  }
  for (const DirectiveRow& row : kDirectives) {
    if (name == row.name) {
      (this->*row.handler)(lf);
      return;
    }
  }
  ExpandMacro(name, lf);
}

void VeriLexer::DoNothing(linefile_type) {}

void VeriLexer::DoIgnoreLine(linefile_type) { ReadRestOfLine(); }

std::string VeriLexer::ReadMacroBody() {
  Frame& f = Top();
  std::string body;
  while (f.cur < f.end && *f.cur != '\n') {
    const char c = *f.cur;
    if (c == '\\' && f.cur + 1 < f.end && (f.cur[1] == '\n' || (f.cur[1] == '\r' && f.cur + 2 < f.end && f.cur[2] == '\n'))) {
      f.cur += f.cur[1] == '\n' ? 2 : 3;
      ++f.line;
      body += '\n';
    } else if (c == '/' && f.cur + 1 < f.end && f.cur[1] == '/') {
      SkipLineComment();
    } else if (c == '/' && f.cur + 1 < f.end && f.cur[1] == '*') {
      SkipBlockComment();
      body += ' ';
    } else if (c == '"') {
      const char* start = f.cur;
      SkipString();
      body.append(start, f.cur);
    } else {
      body += c;
      ++f.cur;
    }
  }
  return Trimmed(body);
}

void VeriLexer::DoDefine(linefile_type lf) {
  Frame& f = Top();
  SkipBlanks();
  VeriMacro macro;
  macro.name = std::string(ReadName());
  macro.linefile = lf;
  if (macro.name.empty()) {
    const std::string rest = ReadRestOfLine();
    m_reporter.Error("VERI-1137", lf, rest.empty() ? "`define" : rest.c_str());
    return;
  }
  bool formals_ok = true;
  if (f.cur < f.end && *f.cur == '(') {
    const char* start = ++f.cur;
    // A default value may hold parentheses of its own.
    for (int depth = 0; f.cur < f.end && (*f.cur != ')' || depth > 0) && *f.cur != '\n'; ++f.cur)
      depth += *f.cur == '(' ? 1 : *f.cur == ')' ? -1 : 0;
    formals_ok = f.cur < f.end && *f.cur == ')' &&
                 ParseVeriMacroFormals(std::string_view(start, size_t(f.cur - start)), macro);
    if (f.cur < f.end && *f.cur == ')') ++f.cur;
  }
  macro.body = ReadMacroBody();
  if (!formals_ok) {
    m_reporter.Error("VERI-1688", lf, macro.name.c_str());
  } else if (is_predefined(macro.name)) {
    m_reporter.Error("VERI-1014", lf, macro.name.c_str());
  } else {
    const std::string name = macro.name;
    if (m_options.macros->Define(std::move(macro))) m_reporter.Warning("VERI-1295", lf, name.c_str());
  }
}

void VeriLexer::DoUndef(linefile_type lf) {
  SkipBlanks();
  const std::string name(ReadName());
  if (is_predefined(name)) {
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
  m_conditionals.push_back({parent, parent && condition, parent && condition, false});
}

void VeriLexer::DoIfdef(linefile_type lf) {
  SkipBlanks();
  const std::string_view name = ReadName();
  if (name.empty()) m_reporter.Error("VERI-1137", lf, "`ifdef");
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
  const std::string_view name = ReadName();
  if (!OpenConditional() || m_conditionals.back().seen_else) {
    m_reporter.Error("VERI-1024", lf);
    return;
  }
  Conditional& c = m_conditionals.back();
  c.active = c.parent_active && !c.taken && m_options.macros->IsDefined(name);
  c.taken |= c.active;
}

void VeriLexer::DoElse(linefile_type lf) {
  if (!OpenConditional() || m_conditionals.back().seen_else) {
    m_reporter.Error("VERI-1023", lf);
    return;
  }
  Conditional& c = m_conditionals.back();
  c.seen_else = true;
  c.active = c.parent_active && !c.taken;
  c.taken = true;
}

void VeriLexer::DoEndif(linefile_type lf) {
  if (!OpenConditional()) {
    m_reporter.Error("VERI-1026", lf);
    return;
  }
  m_conditionals.pop_back();
}

void VeriLexer::DoTimescale(linefile_type) { m_options.directives->timescale = ReadRestOfLine(); }

void VeriLexer::DoDefaultNettype(linefile_type lf) {
  SkipBlanks();
  const std::string_view name = ReadName();
  if (name.empty()) m_reporter.Error("VERI-1137", lf, "`default_nettype");
  else m_options.directives->default_nettype = std::string(name);
}

void VeriLexer::DoResetall(linefile_type) { m_options.directives->Reset(); }
void VeriLexer::DoCelldefine(linefile_type) { m_options.directives->celldefine = true; }
void VeriLexer::DoEndcelldefine(linefile_type) { m_options.directives->celldefine = false; }

void VeriLexer::DoUnconnectedDrive(linefile_type) {
  SkipBlanks();
  m_options.directives->unconnected_drive = std::string(ReadName());
}

void VeriLexer::DoNounconnectedDrive(linefile_type) { m_options.directives->unconnected_drive.clear(); }

// `line number "file" level: the next line is that line of that file.
void VeriLexer::DoLine(linefile_type lf) {
  Frame& f = Top();
  const std::string rest = ReadRestOfLine();
  const size_t open = rest.find('"');
  const size_t close = open == std::string::npos ? open : rest.find('"', open + 1);
  char* end = nullptr;
  const long line = std::strtol(rest.c_str(), &end, 10);
  if (end == rest.c_str() || line < 1 || close == std::string::npos) {
    m_reporter.Error("VERI-1137", lf, rest.empty() ? "`line" : rest.c_str());
    return;
  }
  if (f.kind != FrameKind::FILE && f.kind != FrameKind::INCLUDE) return;
  f.file = SourceFileTable::Register(rest.substr(open + 1, close - open - 1).c_str());
  f.line = unsigned(line - 1);  // the newline that ends the directive counts
}

void VeriLexer::DoFile(linefile_type lf) {
  const char* name = SourceFileTable::FileName(lf);
  PushText(std::string("\"") + (name ? name : "") + "\"", lf);
}

void VeriLexer::DoLineNumber(linefile_type lf) { PushText(std::to_string(LineOf(lf)), lf); }

void VeriLexer::DoBeginKeywords(linefile_type lf) {
  const std::string rest = ReadRestOfLine();
  for (const KEYWORD_VERSION& v : kKeywordVersions) {
    if (rest == std::string("\"") + v.text + "\"") {
      m_keyword_dialects.push_back(v.dialect);
      return;
    }
  }
  m_reporter.Error("VERI-1137", lf, rest.empty() ? "`begin_keywords" : rest.c_str());
}

void VeriLexer::DoEndKeywords(linefile_type) {
  if (!m_keyword_dialects.empty()) m_keyword_dialects.pop_back();
}

}  // namespace Verific
