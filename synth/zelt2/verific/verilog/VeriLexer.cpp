#include "verific/verilog/VeriLexer.h"

#include <algorithm>
#include <cstring>

#include "verific/util/CommentDirective.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/SourceCache.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/SpareRoom.h"
#include "verific/verilog/VeriKeywords.h"
#include "verific/verilog/VeriLexerFrame.h"
#include "verific/verilog/VeriTextRecorder.h"

namespace Verific {

using namespace veri_chars;

namespace {
// The letters that give a number's base.
constexpr struct BASE_LETTERS {
  bool is[256] = {};
  constexpr BASE_LETTERS() {
    for (char c : {'b', 'B', 'o', 'O', 'd', 'D', 'h', 'H'}) is[static_cast<unsigned char>(c)] = true;
  }
  bool operator[](unsigned char c) const { return is[c]; }
} kBaseLetters;

// Whether a time unit (fs ps ns us ms s) may start with c.
bool is_time_unit_start(char c) { return c == 's' || c == 'n' || c == 'p' || c == 'm' || c == 'u' || c == 'f'; }

// The end of the based value at p written without blanks ('hFF, 'sb01),
// or p when none stands there.
const char* SizedTail(const char* p) {
  if (*p != '\'') return p;
  const char* q = p + 1;
  if (*q == 's' || *q == 'S') ++q;
  if (!kBaseLetters[static_cast<unsigned char>(*q)] || !Is(q[1], kBasedDigit)) return p;
  for (q += 2; Is(*q, kBasedDigit);) ++q;
  return q;
}

// Whether digits followed by c make a whole number: most numbers end at an
// operator or a bracket, where no fraction, exponent, time unit or base can
// follow.
bool ends_plain_number(char c) { return !Is(c, kIdChar | kSpace) && c != '.' && c != '\'' && c != '`'; }

// A number written with blanks inside ("8 'h FF") is recorded without them.
VeriToken& mark_blanks(VeriToken& number) {
  number.respelled = std::any_of(number.text, number.text + number.len, [](char c) { return Is(c, kSpace); });
  return number;
}
}  // namespace

const VeriReadLimits& VeriReadLimits::Current() {
  static VeriReadLimits limits;
  static unsigned long read_at = ~0ul;
  if (read_at != RuntimeVariables::Changes()) {
    limits.include_depth = RuntimeVariables::GetValue("veri_include_depth_limit");
    limits.macro_expansions = RuntimeVariables::GetValue("veri_macro_expansion_limit");
    limits.errors = RuntimeVariables::GetValue("veri_error_limit");
    read_at = RuntimeVariables::Changes();
  }
  return limits;
}

VeriLexer::VeriLexer(const VeriLexOptions& options, KitReporter& reporter)
    : m_options(options),
      m_reporter(reporter),
      m_include_depth_limit(unsigned(VeriReadLimits::Current().include_depth)),
      m_macro_expansion_limit(unsigned(VeriReadLimits::Current().macro_expansions)) {
  // Every reading of Verilog text scans it: the limit of the reading's errors
  // is set here once for the scanner and the parser.
  m_reporter.SetErrorLimit(unsigned(VeriReadLimits::Current().errors), "VERI-9100");
  TakeSpare();
}

struct VeriLexer::SPARE {
  // What one large file grew is not kept for good.
  static constexpr size_t kFrames = 64;
  static constexpr size_t kEntries = 4096;
  static constexpr size_t kExpansion = 64 * 1024;
  std::vector<std::unique_ptr<Frame[]>> frame_blocks;  // one block, every frame free
  std::vector<Frame*> frames;
  std::vector<Frame*> stack;
  std::vector<std::shared_ptr<const void>> retired;
  std::vector<Conditional> conditionals;
  std::vector<uint64_t> included_files;
  std::vector<uint32_t> included_index;
  std::vector<std::unique_ptr<char[]>> macro_chunks;
  std::string expansion;
};

VeriLexer::SPARE& VeriLexer::Spare() {
  thread_local SPARE spare;
  return spare;
}

void VeriLexer::TakeSpare() {
  SPARE& spare = Spare();
  m_frame_blocks.swap(spare.frame_blocks);
  m_spare_frames.swap(spare.frames);
  m_frames.swap(spare.stack);
  m_retired.swap(spare.retired);
  m_conditionals.swap(spare.conditionals);
  m_included_files.swap(spare.included_files);
  m_included_index.swap(spare.included_index);
  m_macro_texts.chunks.swap(spare.macro_chunks);
  m_expansion.swap(spare.expansion);
  // A file, its includes and a few macro uses at once, without regrowing.
  m_frames.reserve(8);
}

VeriLexer::~VeriLexer() {
  for (Frame* frame : m_frames) frame->Reset();
  m_frames.clear();
  // The first block goes on, all its frames free.
  SPARE& spare = Spare();
  if (spare.frame_blocks.empty() && !m_frame_blocks.empty()) {
    m_frame_blocks.resize(1);
    m_spare_frames.clear();
    for (size_t k = kFrameBlock; k-- > 0;) m_spare_frames.push_back(&m_frame_blocks[0][k]);
    spare.frame_blocks.swap(m_frame_blocks);
    spare.frames.swap(m_spare_frames);
  }
  PassOnRoom(m_frames, spare.stack, SPARE::kFrames);
  PassOnRoom(m_retired, spare.retired, SPARE::kEntries);
  PassOnRoom(m_conditionals, spare.conditionals, SPARE::kEntries);
  PassOnRoom(m_included_files, spare.included_files, SPARE::kEntries);
  PassOnRoom(m_included_index, spare.included_index, SPARE::kEntries);
  PassOnRoom(m_expansion, spare.expansion, SPARE::kExpansion);
  // One chunk of macro texts goes on; the texts in it are done with.
  m_macro_texts.chunks.resize(std::min<size_t>(m_macro_texts.chunks.size(), 1));
  if (spare.macro_chunks.empty()) spare.macro_chunks.swap(m_macro_texts.chunks);
}

// Included files come through the request's cache: a header included many
// times is read once.
SourceCache::INCLUDED VeriLexer::ReadSource(const std::string& path) const {
  return SourceCache::ReadIncluded(m_options.stream_factory, path);
}

bool VeriLexer::PushFile(const char* path, std::string_view absolute) {
  KitTextPtr text = path ? ReadKitFile(m_options.stream_factory, path) : nullptr;
  // A file that cannot be read is registered too: its message is placed at
  // the file, with no line.
  const uint64_t file =
      absolute.empty() ? SourceFileTable::Register(path) : SourceFileTable::RegisterNormalised(absolute, path);
  if (!text) {
    m_reporter.Error("VERI-1012", MakeLineFile(file, 0), PrintableName(path ? path : "").c_str());
    return false;
  }
  const std::string_view view = text->view();
  const KitText* own = text.use_count() == 1 ? text.get() : nullptr;
  Frame& frame = PushFrame(FrameKind::FILE, std::move(text), view);
  frame.own_text = own;
  frame.file = file;
  frame.identity = frame.file;
  frame.path = path;
  m_file_number = frame.file;
  return true;
}

void VeriLexer::PushText(std::string text, linefile_type lf) { PushString(FrameKind::TEXT, std::move(text)).SetFixed(lf); }

VeriLexer::Frame& VeriLexer::PushString(FrameKind kind, std::string text) {
  auto owned = std::make_shared<const std::string>(std::move(text));
  const std::string_view view = *owned;
  return PushFrame(kind, std::move(owned), view);
}

VeriLexer::Frame& VeriLexer::PushMacroText(std::string_view text) {
  Frame& frame = PushFrame(FrameKind::MACRO, nullptr, m_macro_texts.Keep(text));
  frame.own_text_kept = true;
  return frame;
}

VeriLexer::Frame& VeriLexer::PushInPlace(std::string_view text) {
  const size_t below = m_frames.size() - 1;
  const size_t floor = m_frames[below]->in_place_floor;
  Frame& frame = PushFrame(FrameKind::MACRO, nullptr, text);
  frame.own_text_kept = true;
  frame.in_place_floor = floor == Frame::kNotInPlace ? below : floor;
  return frame;
}

std::string_view VeriLexer::MACRO_TEXTS::Keep(std::string_view text) {
  const size_t bytes = text.size() + 1;
  char* kept;
  if (bytes > kChunk) {
    kept = large.emplace_back(new char[bytes]).get();
  } else {
    if (bytes > size_t(end - at)) {
      if (used == chunks.size()) chunks.emplace_back(new char[kChunk]);
      at = chunks[used++].get();
      end = at + kChunk;
    }
    kept = at;
    at += bytes;
  }
  std::memcpy(kept, text.data(), text.size());
  kept[text.size()] = 0;
  return {kept, text.size()};
}

// The chunk being filled stays the one filled: a text kept next never starts
// where a token handed out before ended (the recorder tells gaps by that).
void VeriLexer::MACRO_TEXTS::Clear() {
  if (used > 1) std::swap(chunks[0], chunks[used - 1]);
  used = std::min<size_t>(used, 1);
  large.clear();
}

VeriLexer::Frame& VeriLexer::PushFrame(FrameKind kind, std::shared_ptr<const void> owner, std::string_view text) {
  if (m_spare_frames.empty()) {
    Frame* block = m_frame_blocks.emplace_back(new Frame[kFrameBlock]).get();
    for (size_t k = kFrameBlock; k-- > 0;) m_spare_frames.push_back(&block[k]);
  }
  Frame* frame = m_spare_frames.back();
  m_spare_frames.pop_back();
  frame->kind = kind;
  frame->begin = text.data();
  frame->cur = text.data();
  frame->end = text.data() + text.size();
  frame->text = std::move(owner);
  frame->conditional_depth = m_conditionals.size();
  frame->arguments_from = frame->arguments_to = m_argument_spans.size();
  if (kind != FrameKind::MACRO) m_source_bytes += text.size();
  m_frames.push_back(frame);
  SetState(NO_INPUT, false);
  return *m_frames.back();
}

void VeriLexer::ReleaseRetired(const char* held) {
  if (Has(PENDING)) return;
  if (!held) {
    m_retired.clear();
    if (m_macro_frames == 0) m_macro_texts.Clear();
  }
  // With the file alone on the stack nothing else points into what it has
  // been read of (a macro's expansion keeps where it was used).
  if (m_frames.size() != 1 || !m_frames.back()->own_text) return;
  const Frame& f = *m_frames.back();
  const char* before = held ? held : f.cur;
  if (before >= f.begin && before <= f.cur) f.own_text->Release(size_t(before - f.begin));
}

linefile_type VeriLexer::Position() const {
  const Frame& f = *m_frames.back();
  return f.fixed ? f.fixed : MakeLineFile(f.file, f.line);
}

bool VeriLexer::PopFrame() {
  if (m_frames.empty()) return false;
  Frame& f = Top();
  if (f.kind == FrameKind::FILE || f.kind == FrameKind::INCLUDE) {
    if (m_conditionals.size() > f.conditional_depth) {
      m_reporter.Error("VERI-1154", Position());
      m_conditionals.resize(f.conditional_depth);
      ConditionalsChanged();
    }
    if (f.kind == FrameKind::FILE) SetState(TRANSLATE_OFF, false);
  }
  if (m_frames.size() == 1) return false;  // the bottom input stays until the scanner goes
  if (f.text && !(f.kind == FrameKind::INCLUDE && RetiredLately(f.text))) m_retired.push_back(std::move(f.text));
  if (f.kind == FrameKind::MACRO) {
    m_argument_spans.resize(f.arguments_from);
    if (f.active && --*f.active == 0) m_active_macros.erase(f.name);
    if (--m_macro_frames == 0) {
      m_expansions = 0;
      m_matched.Reset();  // the texts they point into go
    }
  }
  f.Reset();
  m_spare_frames.push_back(m_frames.back());
  m_frames.pop_back();
  return true;
}

bool VeriLexer::RetiredLately(const std::shared_ptr<const void>& text) const {
  constexpr size_t kLately = 8;
  const size_t from = m_retired.size() - std::min(m_retired.size(), kLately);
  return std::find(m_retired.begin() + ptrdiff_t(from), m_retired.end(), text) != m_retired.end();
}

VeriToken VeriLexer::Make(unsigned kind, const char* start, const char* end, linefile_type lf) const {
  VeriToken t;
  Fill(t, kind, start, end, lf);
  return t;
}

void VeriLexer::Fill(VeriToken& t, unsigned kind, const char* start, const char* end, linefile_type lf) {
  t.kind = uint16_t(kind);
  t.text = start;
  t.len = uint32_t(end - start);
  t.escaped = false;
  t.reserved = false;
  t.respelled = false;
  t.linefile = lf;
}

inline const char* VeriLexer::ScanName(VeriToken& out, const char* start, unsigned dialect, linefile_type lf) {
  // Gathers the classes of the name's characters on the way: most names
  // hold a capital and skip the keyword look-up. The NUL after the text
  // ends the name at the latest.
  const char* p = start;
  unsigned char seen = 0;
  for (unsigned char cls; (cls = kTable.c[static_cast<unsigned char>(*p)]) & kIdChar; ++p) seen |= cls;
  bool reserved = false;
  const unsigned kind = seen & kNoKeyword ? unsigned(VT_IDENTIFIER)
                                          : veri_keywords::KindOf(start, size_t(p - start), dialect, &reserved);
  Fill(out, kind, start, p, lf);
  out.reserved = reserved;
  out.respelled = reserved && kind == VT_IDENTIFIER;
  return p;
}

// Names, numbers and operators in plain text, most of any source, one after
// another with the input's position in registers; everything else
// (comments, directives, the end of an input) is left to the general loop.
inline size_t VeriLexer::ScanRun(VeriToken* out, size_t room) {
  Frame& f = Top();
  // Every input's text ends in a NUL, which is in no class: the loops over
  // blanks and names need no bound check.
  const char* p = f.cur;
  const char* const end = f.end;
  unsigned line = f.line;
  const linefile_type fixed = f.fixed;
  const uint64_t file = f.file;
  const unsigned dialect = KeywordDialect();
  VeriTextRecorder* const recorder = m_options.recorder;
  // The handle changes with the line only: worked out at line ends, not per token.
  linefile_type lf = fixed ? fixed : MakeLineFile(file, line);
  size_t n = 0;
  for (; n < room; ++n) {
    unsigned char cls;
    // Blanks, most of them, in the tightest loop; line ends apart.
    for (;; ++p) {
      cls = kTable.c[static_cast<unsigned char>(*p)];
      if (cls & kSpace) continue;
      if (!(cls & kNewline)) break;
      lf = fixed ? fixed : MakeLineFile(file, ++line);
    }
    if (p >= end) [[unlikely]]
      break;
    const char* const start = p;
    const unsigned char c = static_cast<unsigned char>(*p);
    VeriToken& t = out[n];
    if (cls & kIdStart) {
      p = ScanName(t, p, dialect, lf);
    } else if (const unsigned kind = kSingleOperators.kind[c]; kind && (c != '(' || p + 1 == end || p[1] != '*')) {
      Fill(t, kind, start, ++p, lf);
    } else if (cls & kDigit) {
      const char* q = p;
      while (Is(*q, kDigit) || *q == '_') ++q;
      if (q < end && ends_plain_number(*q)) {
        Fill(t, VT_NUMBER, start, p = q, lf);
      } else if (const char* based = SizedTail(q); based != q) {
        // A size, a base and its digits, all together (8'hFF).
        Fill(t, VT_NUMBER, start, p = based, lf);
      } else {
        f.cur = p;
        t = ScanNumber(lf);
        if (m_state) [[unlikely]] {
          // Its size or value may come from a directive: it is read again
          // when asked for.
          m_state = 0;
          break;
        }
        p = f.cur;
      }
    } else if (kSingleOperators.longer[c]) {
      // The text ends in a NUL, which follows no operator character.
      if (const unsigned alone = kSingleOperators.alone[c];
          alone && !kSingleOperators.follows[static_cast<unsigned char>(p[1])]) {
        Fill(t, alone, start, ++p, lf);
      } else {
        unsigned length = 1;
        const unsigned matched = VeriMatchOperator(p, end, &length);
        Fill(t, matched, start, p += length, lf);
      }
    } else {
      break;
    }
  }
  f.cur = p;
  f.line = line;
  if (recorder && n) recorder->OnTokens(out, n);
  return n;
}

void VeriLexer::Next(VeriToken& token) {
  if (Plain() && ScanRun(&token, 1)) [[likely]]
    return;
  NextGeneral(token);
}

size_t VeriLexer::NextRun(VeriToken* out, size_t room) {
  if (Plain()) [[likely]] {
    if (const size_t n = ScanRun(out, room)) return n;
  }
  NextGeneral(*out);
  return room > 1 && Plain() ? 1 + ScanRun(out + 1, room - 1) : 1;
}

void VeriLexer::NextGeneral(VeriToken& token) {
  if (Has(PENDING)) token = TakePending();
  else ScanGeneral(token);
  // A size or base the number just scanned left open.
  if (Has(SIZE_OPEN)) token = CompleteSize(token);
  if (Has(VALUE_OPEN)) token = CompleteValue(token);
  if (m_options.recorder) m_options.recorder->OnToken(token);
}

VeriToken VeriLexer::TakePending() {
  SetState(PENDING, false);
  return m_pending;
}

// The size's input ended, or a directive or macro use follows it: the based
// value may come next from there. A number read ahead is handed out as it
// stands.
VeriToken VeriLexer::CompleteSize(const VeriToken& size) {
  VeriToken next;
  ScanGeneral(next);
  SetState(SIZE_OPEN, false);
  if (next.kind == VT_NUMBER && next.len && next.text[0] == '\'') return JoinSize(size, next);
  m_pending = next;
  SetState(PENDING, true);
  return size;
}

// A base whose digits its own input did not hold: they may come next from a
// macro (8'h`VALUE). Digits a macro gives may lex as a number or a name (FF).
VeriToken VeriLexer::CompleteValue(const VeriToken& base) {
  VeriToken next;
  ScanGeneral(next);
  SetState(VALUE_OPEN, false);
  const std::string_view digits = next.View();
  const bool is_digits = (next.kind == VT_NUMBER || next.kind == VT_IDENTIFIER) && !digits.empty() &&
                         std::all_of(digits.begin(), digits.end(), [](char ch) { return Is(ch, kBasedDigit); });
  if (is_digits) return JoinSize(base, next);
  m_pending = next;
  SetState(PENDING, true);
  return base;
}

VeriToken VeriLexer::JoinSize(const VeriToken& size, const VeriToken& value) {
  auto text = std::make_shared<const std::string>(std::string(size.View()) + std::string(value.View()));
  VeriToken joined = Make(VT_NUMBER, text->data(), text->data() + text->size(), size.linefile);
  mark_blanks(joined);
  m_retired.push_back(std::move(text));  // kept as long as the inputs' texts
  return joined;
}

void VeriLexer::ScanGeneral(VeriToken& out) {
  while (!m_frames.empty() && !m_reporter.Stopped()) {
    Frame& f = Top();
    if (f.cur >= f.end) {
      if (m_frames.size() <= m_floor || !PopFrame()) break;
      continue;
    }
    if (Has(TRANSLATE_OFF)) {
      SkipTranslateOff();
      continue;
    }
    if (!Active()) {
      SkipInactive();
      continue;
    }
    // Blanks and line ends, most of any source, in one tight loop.
    const char* p = f.cur;
    const char* const end = f.end;
    unsigned lines = 0;
    for (; p < end; ++p) {
      const unsigned char cls = kTable.c[static_cast<unsigned char>(*p)];
      if (!(cls & (kSpace | kNewline))) break;
      lines += cls >> kNewlineShift;
    }
    f.line += lines;
    f.cur = p;
    if (p == end) continue;
    const char c = *p;
    const linefile_type lf = Position();
    if (const unsigned kind = kSingleOperators.kind[static_cast<unsigned char>(c)];
        kind && (c != '(' || p + 1 == end || p[1] != '*')) {
      f.cur = p + 1;
      return Fill(out, kind, p, p + 1, lf);
    }
    if (c == '/' && p + 1 < f.end && (p[1] == '/' || p[1] == '*')) {
      HandlePragma(p[1] == '/' ? SkipLineComment() : SkipBlockComment(), lf);
      continue;
    }
    if (c == '`') {
      Directive();
      continue;
    }
    if (Is(c, kIdStart)) {
      f.cur = ScanName(out, p, KeywordDialect(), lf);
      return;
    }
    if (Is(c, kDigit)) {
      out = ScanNumber(lf);
      return;
    }
    switch (c) {
      case '\\': out = ScanEscapedIdentifier(lf); return;
      case '$': out = ScanSystemIdentifier(lf); return;
      case '\'': out = ScanApostrophe(lf); return;
      case '"': out = ScanString(lf); return;
      default: break;
    }
    if (c == '(' && p + 1 < f.end && p[1] == '*') {
      const char* q = p + 2;
      while (q < f.end && Is(*q, kSpace)) ++q;
      if (q < f.end && *q != ')') {
        const char* start = p;
        SkipAttribute();
        if (m_options.recorder) m_options.recorder->OnAttribute({start, size_t(Top().cur - start)}, lf);
        continue;
      }
    }
    unsigned length = 1;
    const unsigned kind = VeriMatchOperator(p, f.end, &length);
    f.cur = p + length;
    return Fill(out, kind, p, f.cur, lf);
  }
  Fill(out, VT_EOF, "", "", m_frames.empty() ? 0 : Position());
}

VeriToken VeriLexer::ScanEscapedIdentifier(linefile_type lf) {
  Frame& f = Top();
  const char* start = ++f.cur;  // the name is the text after the backslash
  while (f.cur < f.end && !Is(*f.cur, kSpace) && *f.cur != '\n') ++f.cur;
  if (f.cur == start) return Make(VT_ERROR, start - 1, start, lf);
  VeriToken t = Make(VT_IDENTIFIER, start, f.cur, lf);
  t.escaped = true;
  t.respelled = true;
  return t;
}

VeriToken VeriLexer::ScanSystemIdentifier(linefile_type lf) {
  Frame& f = Top();
  const char* start = f.cur++;
  while (f.cur < f.end && Is(*f.cur, kIdChar)) ++f.cur;
  return Make(f.cur - start > 1 ? VT_SYSTEM_ID : VT_DOLLAR, start, f.cur, lf);
}

// After the apostrophe of a based literal: [sS] base [blanks] digits.
bool VeriLexer::ScanBasedTail(const char*& p) {
  const Frame& f = *m_frames.back();
  const char* q = p + 1;
  if (q < f.end && (*q == 's' || *q == 'S')) ++q;
  if (q >= f.end || !std::strchr("bBoOdDhH", *q) || *q == 0) return false;
  const char* base_end = ++q;
  while (q < f.end && Is(*q, kSpace)) ++q;
  const char* digits = q;
  while (q < f.end && Is(*q, kBasedDigit)) ++q;
  if (q == digits) {
    // The digits may come from a macro or the input that follows.
    const bool open = q == f.end || *q == '`';
    SetState(VALUE_OPEN, open);
    if (!open) return false;
    q = base_end;
  }
  p = q;
  return true;
}

VeriToken VeriLexer::ScanNumber(linefile_type lf) {
  Frame& f = Top();
  const char* start = f.cur;
  const char* p = start;
  while (p < f.end && (Is(*p, kDigit) || *p == '_')) ++p;
  if (p < f.end && ends_plain_number(*p)) {
    SetState(SIZE_OPEN, false);
    f.cur = p;
    return Make(VT_NUMBER, start, p, lf);
  }
  unsigned kind = VT_NUMBER;
  if (p + 1 < f.end && *p == '.' && Is(p[1], kDigit)) {
    kind = VT_REAL;
    for (++p; p < f.end && (Is(*p, kDigit) || *p == '_');) ++p;
  }
  if (p + 1 < f.end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < f.end && (*q == '+' || *q == '-')) ++q;
    if (q < f.end && Is(*q, kDigit)) {
      kind = VT_REAL;
      for (p = q; p < f.end && (Is(*p, kDigit) || *p == '_');) ++p;
    }
  }
  if (IsSystemVerilog(m_options.dialect) && p < f.end && is_time_unit_start(*p)) {
    static constexpr const char* kUnits[] = {"fs", "ps", "ns", "us", "ms", "s"};
    for (const char* unit : kUnits) {
      const size_t n = std::strlen(unit);
      if (size_t(f.end - p) >= n && std::memcmp(p, unit, n) == 0 && (p + n == f.end || !Is(p[n], kIdChar))) {
        f.cur = p + n;
        return Make(VT_TIME, start, f.cur, lf);
      }
    }
  }
  if (kind == VT_NUMBER) {
    const char* q = p;
    while (q < f.end && Is(*q, kSpace)) ++q;
    if (q < f.end && *q == '\'' && ScanBasedTail(q)) p = q;
    else SetState(SIZE_OPEN, q == f.end || *q == '`');
  }
  f.cur = p;
  VeriToken number = Make(kind, start, p, lf);
  return mark_blanks(number);
}

VeriToken VeriLexer::ScanApostrophe(linefile_type lf) {
  Frame& f = Top();
  const char* start = f.cur;
  const char* p = start;
  if (ScanBasedTail(p)) {
    f.cur = p;
    VeriToken number = Make(VT_NUMBER, start, p, lf);
    return mark_blanks(number);
  }
  if (start + 1 < f.end && std::strchr("01xXzZ", start[1]) && start[1] &&
      (start + 2 == f.end || !Is(start[2], kIdChar))) {
    f.cur = start + 2;
    return Make(VT_UNBASED, start, f.cur, lf);
  }
  // A cast may have blanks between its apostrophe and its parenthesis: W ' (x).
  const char* q = start + 1;
  while (q < f.end && (*q == ' ' || *q == '\t')) ++q;
  if (q > start + 1 && q < f.end && *q == '(') {
    f.cur = q + 1;
    return Make(VT_APOS_LPAREN, start, f.cur, lf);
  }
  unsigned length = 1;
  const unsigned kind = VeriMatchOperator(start, f.end, &length);
  f.cur = start + length;
  return Make(kind, start, f.cur, lf);
}

VeriToken VeriLexer::ScanString(linefile_type lf) {
  Frame& f = Top();
  const char* start = f.cur++;
  while (f.cur < f.end && *f.cur != '"' && *f.cur != '\n') {
    if (*f.cur == '\\' && f.cur + 1 < f.end) {
      if (f.cur[1] == '\r' && f.cur + 2 < f.end && f.cur[2] == '\n') ++f.cur;
      if (f.cur[1] == '\n') ++f.line;
      ++f.cur;
    }
    ++f.cur;
  }
  if (f.cur >= f.end || *f.cur != '"') return Make(VT_ERROR, start, f.cur, lf);  // unterminated
  ++f.cur;
  return Make(VT_STRING, start, f.cur, lf);
}

void VeriLexer::SkipString() {
  Frame& f = Top();
  for (++f.cur; f.cur < f.end && *f.cur != '"' && *f.cur != '\n'; ++f.cur) {
    if (*f.cur != '\\' || f.cur + 1 >= f.end) continue;
    ++f.cur;  // the escaped character; an escaped line end continues the string
    if (*f.cur == '\r' && f.cur + 1 < f.end && f.cur[1] == '\n') ++f.cur;
    if (*f.cur == '\n') ++f.line;
  }
  if (f.cur < f.end && *f.cur == '"') ++f.cur;
}

std::string_view VeriLexer::SkipLineComment() {
  Frame& f = Top();
  const char* body = f.cur + 2;
  const char* eol = static_cast<const char*>(std::memchr(body, '\n', size_t(f.end - body)));
  if (!eol) eol = f.end;
  f.cur = eol;
  return std::string_view(body, size_t(eol - body));
}

std::string_view VeriLexer::SkipBlockComment() {
  Frame& f = Top();
  const linefile_type lf = Position();
  const char* body = f.cur + 2;
  bool warned_nested = false;
  for (const char* p = body; p + 1 < f.end; ++p) {
    if (*p == '\n') {
      ++f.line;
    } else if (p[0] == '*' && p[1] == '/') {
      f.cur = p + 2;
      return std::string_view(body, size_t(p - body));
    } else if (p[0] == '/' && p[1] == '*' && !warned_nested) {
      m_reporter.Warning("VERI-1049", Position());
      warned_nested = true;
    }
  }
  if (f.end > body && f.end[-1] == '\n') ++f.line;
  f.cur = f.end;
  m_reporter.Error("VERI-1202", lf);
  return {};
}

void VeriLexer::SkipAttribute() {
  Frame& f = Top();
  for (f.cur += 2; f.cur < f.end; ++f.cur) {
    if (*f.cur == '\n') ++f.line;
    else if (*f.cur == '"') {
      SkipString();
      --f.cur;
    } else if (*f.cur == '*' && f.cur + 1 < f.end && f.cur[1] == ')') {
      f.cur += 2;
      return;
    }
  }
}

void VeriLexer::HandlePragma(std::string_view body, linefile_type lf) {
  const CommentDirective directive = ReadCommentDirective(body, false);
  switch (directive.kind) {
    case CommentDirectiveKind::TRANSLATE_OFF:
      if (!m_options.ignore_translate_off) SetState(TRANSLATE_OFF, true);
      return;
    case CommentDirectiveKind::MESSAGE_OFF:
    case CommentDirectiveKind::MESSAGE_ON: return HandleMessageDirective(directive, lf);
    default: return;
  }
}

void VeriLexer::HandleMessageDirective(const CommentDirective& directive, linefile_type lf) {
  // A reading recorded ahead of its analysis cannot stand for it once a
  // directive would change what the analysis reports.
  if (m_reporter.Recording()) return m_reporter.NoteDirective();
  if (!m_options.report_message_directives) return;
  const bool on = directive.kind == CommentDirectiveKind::MESSAGE_ON;
  if (m_inside_unit) {
    m_reporter.Error("VERI-9005", lf, on ? "message_on" : "message_off");
    return;
  }
  for (const std::string& id : directive.items) {
    if (on) MessageHandler::MessageOn(id.c_str());
    else MessageHandler::MessageOff(id.c_str());
  }
}

// Text between translate_off and translate_on is dropped unread: only
// comments are looked at, for the pragma that ends the region.
void VeriLexer::SkipTranslateOff() {
  Frame& f = Top();
  while (f.cur < f.end && Has(TRANSLATE_OFF)) {
    const char c = *f.cur;
    if (c == '\n') {
      ++f.line;
      ++f.cur;
    } else if (c == '"') {
      SkipString();
    } else if (c == '/' && f.cur + 1 < f.end && (f.cur[1] == '/' || f.cur[1] == '*')) {
      const std::string_view text = f.cur[1] == '/' ? SkipLineComment() : SkipBlockComment();
      if (ReadCommentDirective(text, false).kind == CommentDirectiveKind::TRANSLATE_ON) SetState(TRANSLATE_OFF, false);
    } else {
      ++f.cur;
    }
  }
}

// Skips the text of a false conditional branch; only conditional directives
// are acted on.
void VeriLexer::SkipInactive() {
  Frame& f = Top();
  while (f.cur < f.end && !Active()) {
    // Line ends are counted on the way, not stopped at.
    unsigned lines = 0;
    f.cur = SkipToInactiveStop(f.cur, f.end, lines);
    f.line += lines;
    if (f.cur == f.end) break;
    const char c = *f.cur;
    if (c == '"') {
      SkipString();
    } else if (c == '/' && f.cur + 1 < f.end && (f.cur[1] == '/' || f.cur[1] == '*')) {
      if (f.cur[1] == '/') SkipLineComment();
      else SkipBlockComment();
    } else if (c == '`' && f.cur + 1 < f.end && f.cur[1] != 'e' && f.cur[1] != 'i' && f.cur[1] != '\\') {
      // No conditional directive: its name is skipped as plain text.
      ++f.cur;
    } else if (c == '`') {
      const char* save = f.cur;
      ++f.cur;
      const std::string_view name = ReadName();
      if (name == "ifdef" || name == "ifndef" || name == "elsif" || name == "else" || name == "endif") {
        f.cur = save;
        Directive();
        return;
      }
    } else {
      ++f.cur;
    }
  }
}

}  // namespace Verific
