// Macro expansion and file inclusion of the Verilog preprocessor.
#include <algorithm>
#include <utility>

#include "verific/util/PathUtil.h"
#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriLexerFrame.h"

namespace Verific {

using namespace veri_chars;

namespace {

constexpr std::string_view kNullDevice = "/dev/null";

// dir and name joined into out.
void join(std::string_view dir, const std::string& name, std::string& out) {
  out.assign(dir);
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') out += '/';
  out += name;
}

}  // namespace

void VeriLexer::TrimmedPieces(std::string_view untrimmed, const ArgumentPieces& pieces, ArgumentPieces& kept) {
  const std::string_view trimmed = TrimmedView(untrimmed);
  const size_t lead = size_t(trimmed.data() - untrimmed.data());
  for (size_t k = 0; k < pieces.size(); ++k) {
    const size_t next = k + 1 < pieces.size() ? pieces[k + 1].offset : untrimmed.size();
    if (next <= lead || pieces[k].offset >= lead + trimmed.size()) continue;
    if (pieces[k].offset >= lead) kept.push_back({pieces[k].offset - lead, pieces[k].origin});
    else kept.push_back({0, pieces[k].origin + (lead - pieces[k].offset)});
  }
}

// Whether the use of name (whose text name points into the innermost input)
// lies in the body of that macro's own expansion. Text that came in as an
// actual argument belongs to where it was written: it is followed back there,
// so `M(`M(x)) is no loop, nor is an actual passed on through other macros'
// bodies (`define M2(a) `ADD(a,a) and `M2(`M2(x))).
bool VeriLexer::InsideMacro(std::string_view name) const {
  const char* at = name.data();
  for (size_t i = m_frames.size(); i-- > 0;) {
    const Frame& frame = *m_frames[i];
    if (frame.in_place_floor != Frame::kNotInPlace) {
      i = frame.in_place_floor + 1;
      continue;
    }
    if (frame.kind != FrameKind::MACRO) return false;
    const size_t offset = size_t(at - frame.begin);
    const auto first = m_argument_spans.begin() + std::ptrdiff_t(frame.arguments_from);
    const auto last = m_argument_spans.begin() + std::ptrdiff_t(frame.arguments_to);
    const auto span = std::find_if(first, last, [offset](const ArgumentSpan& s) {
      return offset >= s.first && offset < s.second;
    });
    if (span != last) {
      at = span->origin + (offset - span->first);
      continue;
    }
    if (frame.name == name) return true;
    at = frame.use;
  }
  return false;
}

// The name of the macro whose use the expansions being read came from.
std::string VeriLexer::OutermostMacroName(const char* innermost) const {
  for (const auto& frame : m_frames)
    if (frame->kind == FrameKind::MACRO) return std::string(frame->name);
  return innermost;
}

void VeriLexer::ExpandMacro(std::string_view name, linefile_type lf) {
  const VeriMacro* macro = m_options.macros->Find(name);
  if (!macro) {
    m_reporter.Warning("VERI-1158", lf, std::string(name).c_str());
    return;
  }
  // One look-up serves the loop check and the count of the macro's frames.
  const auto active = m_active_macros.find(name);
  if (active != m_active_macros.end() && InsideMacro(name)) {
    m_reporter.Error("VERI-1228", lf, macro->NameText());
    return;
  }
  // Uses that fan out (each body using the next macro twice) make more
  // expansions than any text could need, with no loop among them.
  // The reading ends there, as at the bound on macro text.
  if (++m_expansions > m_macro_expansion_limit) {
    if (m_expansions == m_macro_expansion_limit + 1)
      m_reporter.Error("VERI-9260", lf, OutermostMacroName(macro->NameText()).c_str(), int(m_macro_expansion_limit));
    m_reporter.StopReading();
    return;
  }
  ACTUALS& actuals = m_actuals;
  actuals.Clear();
  if (macro->HasFormals() && !(CollectArguments(*macro, actuals, lf) && BindArguments(*macro, actuals, lf))) return;
  // The expansion's spans go on the stack of spans as its frame will.
  const size_t spans_from = m_argument_spans.size();
  // Most macros are constants: their body is the expansion.
  std::string_view text = macro->Body();
  bool within = true;
  size_t forwarded = 0;  // an actual's text passed on makes no new text
  const std::string_view in_place = InPlaceActual(*macro, actuals);
  if (!in_place.empty()) {
    text = in_place;
    forwarded = text.size();
    m_argument_spans.push_back({0, text.size(), text.data()});
  } else if (!actuals.texts.empty() || text.find('`') != std::string_view::npos) {
    within = Substitute(*macro, actuals, MacroTextLeft(), m_argument_spans, m_expansion, forwarded);
    text = m_expansion;
  }
  if (!TakeMacroText(within ? text.size() - forwarded : SIZE_MAX, *macro, lf)) {
    m_argument_spans.resize(spans_from);
    return;
  }
  Frame& frame = in_place.empty() ? PushMacroText(text) : PushInPlace(text);
  ++m_macro_frames;
  unsigned& count = active != m_active_macros.end() ? active->second : m_active_macros.emplace(name, 0).first->second;
  ++count;
  frame.active = &count;
  frame.SetFixed(lf);
  frame.name = name;
  frame.use = name.data();
  frame.arguments_from = spans_from;
  frame.arguments_to = m_argument_spans.size();
}

size_t VeriLexer::MacroTextLeft() const {
  const size_t limit = kMacroTextFloor + kMacroTextPerSourceByte * m_source_bytes;
  return m_macro_text_overflow ? 0 : limit - std::min(limit, m_macro_text);
}

// False, reported once, when the expansion would take the reading past its
// limit of macro text. The reading ends there: the text around the missing
// expansion means nothing, and parsing it would cost what the limit spares.
bool VeriLexer::TakeMacroText(size_t bytes, const VeriMacro& macro, linefile_type lf) {
  const size_t limit = kMacroTextFloor + kMacroTextPerSourceByte * m_source_bytes;
  if (!m_macro_text_overflow && bytes <= MacroTextLeft()) {
    m_macro_text += bytes;
    return true;
  }
  if (!m_macro_text_overflow) m_reporter.Error("VERI-9235", lf, macro.NameText(), int(limit >> 20));
  m_macro_text_overflow = true;
  m_reporter.StopReading();
  return false;
}

namespace {

// Whether the parenthesis at open follows a macro's name: "`NAME(", blanks
// between allowed.
bool opens_macro_actuals(const char* begin, const char* open) {
  const char* p = open;
  while (p > begin && Is(p[-1], kSpace)) --p;
  const char* name_end = p;
  while (p > begin && Is(p[-1], kIdChar)) --p;
  return p < name_end && p > begin && p[-1] == '`';
}

}  // namespace

bool VeriLexer::MatchedArgument(const char* open, ACTUALS& actuals) {
  const Frame& f = Top();
  if (!f.own_text_kept) return false;
  const MATCHED* found = m_matched.Find(open);
  if (!found || !found->one_piece || found->close >= f.end) return false;
  const std::string_view text = TrimmedView(std::string_view(open + 1, size_t(found->close - open - 1)));
  actuals.texts.push_back(text);
  actuals.starts.push_back(actuals.pieces.size());
  if (!text.empty()) actuals.pieces.push_back({0, text.data()});
  Top().cur = found->close + 1;
  Top().line += found->lines;
  return true;
}

// Reads the actual arguments "( a, b )" that follow a macro name. In the
// scanner's own text it notes where the parentheses of the macro uses inside
// close, for the uses an actual hands down.
bool VeriLexer::CollectArguments(const VeriMacro& macro, ACTUALS& actuals, linefile_type lf) {
  Frame& f = Top();
  const char* p = f.cur;
  unsigned lines = 0;
  while (p < f.end && (Is(*p, kSpace) || *p == '\n')) lines += *p++ == '\n';
  if (p >= f.end || *p != '(') {
    m_reporter.Error("VERI-1067", lf, macro.NameText());
    return false;
  }
  f.line += lines;
  if (MatchedArgument(p, actuals)) return true;
  f.cur = p + 1;
  const bool note = f.own_text_kept;
  m_open_brackets.clear();
  size_t comments = 0;
  std::string& current = m_actual_text;
  ArgumentPieces& current_pieces = m_actual_pieces;
  current.clear();
  current_pieces.clear();
  // The input is copied a run at a time: from run up to where the run ends.
  const char* run = nullptr;
  const auto copy_run = [&](const char* to) {
    if (!run) return;
    current_pieces.push_back({current.size(), run});
    current.append(run, to);
    run = nullptr;
  };
  // One actual read: the text itself where it is one piece of the input.
  const auto finish = [&] {
    const size_t start = actuals.pieces.size();
    actuals.starts.push_back(start);
    TrimmedPieces(current, current_pieces, actuals.pieces);
    const std::string_view trimmed = TrimmedView(current);
    if (actuals.pieces.size() - start == 1) {
      actuals.texts.emplace_back(actuals.pieces[start].origin, trimmed.size());
    } else {
      actuals.owned.emplace_back(trimmed);
      actuals.texts.push_back(actuals.owned.back());
    }
    current.clear();
    current_pieces.clear();
  };
  int depth = 0;
  while (f.cur < f.end) {
    const char c = *f.cur;
    if (c == '"') {
      if (!run) run = f.cur;
      SkipString();
      continue;
    }
    if (c == '/' && f.cur + 1 < f.end && (f.cur[1] == '/' || f.cur[1] == '*')) {
      const char* start = f.cur;
      copy_run(start);
      if (f.cur[1] == '/') SkipLineComment();
      else SkipBlockComment();
      ++comments;
      current_pieces.push_back({current.size(), start});  // the blank stands for the comment
      current += ' ';
      continue;
    }
    const char* at = f.cur++;
    if (c == '\n') ++f.line;
    if ((c == ',' || c == ')') && depth == 0) {
      copy_run(at);
      finish();
      if (c == ')') return true;
      continue;
    }
    if (!run) run = at;
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
      if (note) m_open_brackets.push_back({at, false, c == '(' && opens_macro_actuals(f.begin, at), comments, f.line});
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
      if (note && !m_open_brackets.empty()) {
        const OPEN_BRACKET open = m_open_brackets.back();
        m_open_brackets.pop_back();
        if (open.call && c == ')')
          m_matched.Insert(open.at, {at, !open.comma && open.comments == comments, f.line - open.line}, true);
      }
    } else if (c == ',' && note && !m_open_brackets.empty()) {
      m_open_brackets.back().comma = true;
    }
  }
  m_reporter.Error("VERI-1790", lf, macro.NameText());
  return false;
}

// Fills missing actuals from the defaults; false when the counts cannot match.
bool VeriLexer::BindArguments(const VeriMacro& macro, ACTUALS& actuals, linefile_type lf) {
  std::vector<std::string_view>& args = actuals.texts;
  const std::vector<VeriMacroFormal>& formal_list = macro.Formals();
  const size_t formals = formal_list.size();
  if (formals == 0 && args.size() == 1 && args[0].empty()) args.clear();
  bool ok = args.size() <= formals;
  actuals.defaulted.assign(formals, 0);
  for (size_t i = 0; ok && i < formals; ++i) {
    const bool missing = i >= args.size() || args[i].empty();
    if (!missing) continue;
    if (formal_list[i].default_text) {
      if (i >= args.size()) args.resize(i + 1);
      args[i] = *formal_list[i].default_text;
      actuals.defaulted[i] = true;
    } else if (i >= args.size()) {
      ok = false;
    }
  }
  if (!ok) m_reporter.Error("VERI-1053", lf, int(args.size()), int(formals), macro.NameText());
  return ok;
}

// The macro's body with formals replaced by actuals; `` joins, `" quotes.
bool VeriLexer::Substitute(const VeriMacro& macro, const ACTUALS& actuals, size_t limit,
                           std::vector<ArgumentSpan>& spans, std::string& out, size_t& forwarded) {
  const std::vector<std::string_view>& args = actuals.texts;
  const std::string_view body = macro.Body();
  const std::vector<VeriMacroFormal>& formals = macro.Formals();
  out.clear();
  forwarded = 0;
  std::vector<bool> passed_on(args.size(), false);
  const auto made = [&] { return out.size() - forwarded; };
  for (size_t i = 0; i < body.size();) {
    if (made() > limit) return false;
    const char c = body[i];
    if (c == '`' && i + 1 < body.size()) {
      const char n = body[i + 1];
      if (n == '`') {
        i += 2;
        continue;
      }
      if (n == '"') {
        out += '"';
        i += 2;
        continue;
      }
      if (n == '\\' && body.substr(i, 4) == "`\\`\"") {
        out += "\\\"";
        i += 4;
        continue;
      }
      size_t j = i + 1;
      while (j < body.size() && Is(body[j], kIdChar)) ++j;
      out.append(body, i, j - i);  // a macro use inside the body stays as it is
      i = j;
      continue;
    }
    if (c == '"') {
      size_t j = i + 1;
      while (j < body.size() && body[j] != '"') j += body[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, body.size());
      out.append(body, i, j - i);
      i = j;
      continue;
    }
    if (Is(c, kIdStart)) {
      size_t j = i + 1;
      while (j < body.size() && Is(body[j], kIdChar)) ++j;
      const std::string_view word(body.data() + i, j - i);
      const auto found = std::find_if(formals.begin(), formals.end(),
                                      [&](const VeriMacroFormal& formal) { return formal.name == word; });
      const size_t at = size_t(found - formals.begin());
      if (found != formals.end() && at < args.size()) {
        // A user's actual passed on the first time is text read already.
        const bool user = at >= actuals.defaulted.size() || !actuals.defaulted[at];
        const bool first = user && !passed_on[at];
        if (!first && args[at].size() > limit - std::min(limit, made())) return false;
        if (first) {
          passed_on[at] = true;
          forwarded += args[at].size();
        }
        // A default is the macro's own text: a use of the macro in it is a loop.
        if (user && at < actuals.starts.size()) {
          const std::span<const ArgumentPiece> from = actuals.PiecesOf(at);
          for (size_t k = 0; k < from.size(); ++k) {
            const size_t end = k + 1 < from.size() ? from[k + 1].offset : args[at].size();
            spans.push_back({out.size() + from[k].offset, out.size() + end, from[k].origin});
          }
        }
        out += args[at];
      } else {
        out.append(word);
      }
      i = j;
      continue;
    }
    // Plain text up to the next word, quote or backquote, in one piece.
    size_t j = i + 1;
    while (j < body.size() && body[j] != '`' && body[j] != '"' && !Is(body[j], kIdStart)) ++j;
    out.append(body, i, j - i);
    i = j;
  }
  return made() <= limit;
}

std::string_view VeriLexer::InPlaceActual(const VeriMacro& macro, const ACTUALS& actuals) {
  const std::string_view body = TrimmedView(macro.Body());
  const std::vector<VeriMacroFormal>& formals = macro.Formals();
  const auto found = std::find_if(formals.begin(), formals.end(),
                                  [&](const VeriMacroFormal& formal) { return formal.name == body; });
  const size_t at = size_t(found - formals.begin());
  if (found == formals.end() || at >= actuals.texts.size() || actuals.defaulted[at] ||
      actuals.texts[at].empty() || actuals.PiecesOf(at).size() != 1)
    return {};
  // The actual's text is read already: the NUL goes where a blank, a comma
  // or the closing parenthesis after it was.
  const Frame& f = Top();
  const std::string_view text = actuals.texts[at];
  if (!f.own_text_kept || text.data() < f.begin || text.data() + text.size() >= f.cur) return {};
  char* origin = const_cast<char*>(text.data());
  origin[text.size()] = 0;
  return text;
}

std::string_view VeriLexer::IncludeDirectoryOf() const {
  for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
    if ((*it)->kind != FrameKind::FILE && (*it)->kind != FrameKind::INCLUDE) continue;
    const std::string_view path = (*it)->path;
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  }
  return {};
}

void VeriLexer::DoInclude(linefile_type lf) {
  Frame& f = Top();
  SkipBlanks();
  std::string name;
  bool angle = false;
  if (f.cur < f.end && (*f.cur == '"' || *f.cur == '<')) {
    angle = *f.cur == '<';
    const char close = angle ? '>' : '"';
    const char* start = ++f.cur;
    while (f.cur < f.end && *f.cur != close && *f.cur != '\n') ++f.cur;
    name.assign(start, f.cur);
    if (f.cur < f.end && *f.cur == close) ++f.cur;
  } else if (f.cur < f.end && *f.cur == '`') {
    name = ExpandIncludeName();
  }
  const std::string rest = ReadRestOfLine();
  if (name.empty()) {
    m_reporter.Error("VERI-1137", lf, rest.empty() ? "`include" : rest.c_str());
    return;
  }
  OpenInclude(name, angle, lf);
}

// The file name of "`include `MACRO(...)": the expansion must be one string
// literal. Only the expansion's own inputs are read for it.
std::string VeriLexer::ExpandIncludeName() {
  const size_t base = m_frames.size();
  Directive();
  if (m_frames.size() == base) return {};  // nothing expanded (reported)
  const size_t floor = std::exchange(m_floor, base + 1);
  const VeriToken name = Next();
  const bool alone = Next().kind == VT_EOF;
  m_floor = floor;
  if (name.kind != VT_STRING || !alone || name.len < 2) return {};
  return std::string(name.text + 1, name.len - 2);
}

// Whether the file of that source-file index is being read already, as the
// file or an include.
bool VeriLexer::BeingRead(uint64_t identity) const {
  for (const auto& frame : m_frames)
    if ((frame->kind == FrameKind::FILE || frame->kind == FrameKind::INCLUDE) && frame->identity == identity)
      return true;
  return false;
}

namespace {
constexpr uint32_t kNoInclude = ~uint32_t(0);
}  // namespace

ptrdiff_t VeriLexer::FindIncluded(std::string_view path, size_t& slot) const {
  if (m_included_index.empty()) return -1;
  const size_t mask = m_included_index.size() - 1;
  for (slot = std::hash<std::string_view>()(path) & mask;; slot = (slot + 1) & mask) {
    const uint32_t at = m_included_index[slot];
    if (at == kNoInclude) return -1;
    if (m_included[at] == path) return ptrdiff_t(at);
  }
}

void VeriLexer::AddIncluded(const std::string& path, uint64_t file, size_t slot) {
  if ((m_included.size() + 1) * 2 > m_included_index.size()) {
    m_included_index.assign(std::max<size_t>(64, m_included_index.size() * 2), kNoInclude);
    for (uint32_t at = 0; at < m_included.size(); ++at) {
      FindIncluded(m_included[at], slot);
      m_included_index[slot] = at;
    }
    FindIncluded(path, slot);
  }
  m_included_index[slot] = uint32_t(m_included.size());
  m_included.push_back(path);
  m_included_files.push_back(file);
}

std::vector<std::string> VeriLexer::TakeIncludedFiles() {
  m_included_files.clear();
  m_included_index.clear();
  return std::move(m_included);
}

size_t VeriLexer::NextIncludeDirectory(const std::string& name, size_t from, size_t misses) {
  if (misses < SourceCache::MissesBeforeListing()) return from;
  if (!SourceCache::Usable(m_include_search))
    m_include_search = SourceCache::IncludeSearch(m_options.stream_factory, *m_options.include_dirs, join);
  return SourceCache::Usable(m_include_search) ? SourceCache::NextIncludeDirectory(m_include_search, name, from)
                                               : from;
}

// Files may include each other, or themselves, behind `ifndef guards: only
// the depth limit stops an inclusion that never ends. Once it has, such
// loops are not entered again, so a file that includes itself twice costs
// no more than one that includes itself once.
bool VeriLexer::OpenInclude(const std::string& name, bool angle, linefile_type lf) {
  unsigned depth = 0;
  for (const auto& frame : m_frames) depth += frame->kind == FrameKind::INCLUDE;
  // The name is looked for beside the including file (a quoted name), in
  // each include directory, then as given; an absolute path and the null
  // device only as given.
  const bool as_given = name == kNullDevice || PathUtil::IsAbsolute(name.c_str());
  const size_t dirs = as_given || !m_options.include_dirs ? 0 : m_options.include_dirs->size();
  std::string path;
  size_t misses = 0;
  for (size_t candidate = as_given || angle ? 1 : 0; candidate <= dirs + 1; ++candidate) {
    if (candidate >= 1 && candidate <= dirs) candidate = 1 + NextIncludeDirectory(name, candidate - 1, misses++);
    if (candidate == 0) join(IncludeDirectoryOf(), name, path);
    else if (candidate <= dirs) join((*m_options.include_dirs)[candidate - 1], name, path);
    else path = name;
    // The null device is the one device an include may name: an empty file.
    SourceCache::INCLUDED included =
        path == kNullDevice ? SourceCache::INCLUDED{std::make_shared<const KitText>(0)} : ReadSource(path);
    if (!included.text) continue;
    size_t slot = 0;
    const ptrdiff_t known = FindIncluded(path, slot);
    // A file being read has a number; one never read before is not. The
    // path is normalised once, for the look-up and the registration, and
    // the number kept with the cached text for the next files.
    const bool cached = known < 0 && included.file && SourceFileTable::Holds(*included.file);
    const std::string absolute =
        known >= 0 || cached ? std::string() : PathUtil::AbsoluteNormalPath(path.c_str());
    const uint64_t identity = known >= 0 ? m_included_files[size_t(known)]
                              : cached   ? *included.file
                                         : SourceFileTable::FindNormalised(absolute);
    const bool again = identity && BeingRead(identity);
    if (again && m_include_overflow) return false;  // the loop was reported
    if (depth >= m_include_depth_limit) {
      m_include_overflow |= again;
      if (again) m_reporter.Error("VERI-1801", lf, PrintableName(name).c_str());
      else m_reporter.Error("VERI-1244", lf, PrintableName(name).c_str(), int(m_include_depth_limit));
      return false;
    }
    const uint64_t file = identity ? identity : SourceFileTable::RegisterNormalised(absolute, path.c_str());
    if (known < 0) AddIncluded(path, file, slot);
    if (included.file) *included.file = file;
    const std::string_view view = included.text->view();
    Frame& frame = PushFrame(FrameKind::INCLUDE, std::move(included.text), view);
    frame.file = file;
    frame.identity = file;
    frame.path = path;
    frame.read_before = included.read_before;
    return true;
  }
  m_reporter.Error("VERI-1245", lf, PrintableName(name).c_str());
  return false;
}

}  // namespace Verific
