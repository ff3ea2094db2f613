// The Verilog scanner and preprocessor.
//
// Reads sources through the kit's stream factory, keeps a stack of inputs
// (the file, included files, macro expansions) and hands out tokens with
// their line-file handles. Compiler directives, macros, conditional
// compilation, comments, translate_off regions and the message directives
// in comments are handled here, so the parser sees plain tokens.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/util/KitReporter.h"
#include "verific/util/SourceCache.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriMacroTable.h"
#include "verific/verilog/VeriTokens.h"

namespace Verific {

struct CommentDirective;
class VeriTextRecorder;

// Compiler-directive state that lasts for a compilation unit.
struct VeriDirectiveState {
  std::string timescale;
  std::string default_nettype = "wire";
  std::string unconnected_drive;
  bool celldefine = false;
  void Reset() { *this = VeriDirectiveState(); }
};

struct VeriLexOptions {
  unsigned dialect = VERI_DIALECT_2001;
  verific_stream_factory stream_factory = nullptr;
  const std::vector<std::string>* include_dirs = nullptr;
  bool ignore_translate_off = false;
  bool report_message_directives = true;  // hand message_off/message_on to the handler
  VeriMacroTable* macros = nullptr;       // required
  VeriDirectiveState* directives = nullptr;  // required
  VeriTextRecorder* recorder = nullptr;  // records every token and attribute handed out, when set
};

// The flags every reading of Verilog text obeys, looked up again only after
// a flag changed: each file's scan and analysis ask.
struct VeriReadLimits {
  unsigned long include_depth = 0;     // veri_include_depth_limit
  unsigned long macro_expansions = 0;  // veri_macro_expansion_limit
  unsigned long errors = 0;            // veri_error_limit
  static const VeriReadLimits& Current();
};

class VeriLexer {
 public:
  VeriLexer(const VeriLexOptions& options, KitReporter& reporter);
  ~VeriLexer();
  VeriLexer(const VeriLexer&) = delete;
  VeriLexer& operator=(const VeriLexer&) = delete;

  // Starts on a top-level file; false (with an error) when it cannot be read.
  // absolute: the path as PathUtil::AbsoluteNormalPath gives it, when the
  // caller has it; empty: made here.
  bool PushFile(const char* path, std::string_view absolute = {});
  // The source-file number of the file PushFile started on last (0 before).
  uint64_t FileNumber() const { return m_file_number; }
  // Starts on a text; every token gets the handle lf.
  void PushText(std::string text, linefile_type lf);

  // Writes the next token into token (a slot of the parser's read-ahead).
  void Next(VeriToken& token);
  // Writes the next tokens into out[0, room), at least one, and answers how
  // many. After the first come only names, operators and plain numbers that
  // follow one another in one input: the run stops before any comment,
  // directive, end of input or number whose size or value another input
  // completes, so everything with an effect (messages, directives) happens
  // when the caller asks for the token after it, as with Next.
  size_t NextRun(VeriToken* out, size_t room);
  VeriToken Next() {
    VeriToken token;
    Next(token);
    return token;
  }

  // The parser tells whether it is inside a design unit: message directives
  // are refused there.
  void SetInsideUnit(bool inside) { m_inside_unit = inside; }
  // Frees what no token handed out can still point into: the texts of
  // finished inputs when no token is in use any more (held is null), and the
  // file's text before held, the oldest token still in use (or before all
  // that has been read).
  void ReleaseRetired(const char* held = nullptr);
  // Paths of the files opened by `include, in order, each once.
  const std::vector<std::string>& IncludedFiles() const { return m_included; }
  // The lexer forgets them: an include after this is listed again.
  std::vector<std::string> TakeIncludedFiles();
  // The dialect keywords are read in (`begin_keywords may change it).
  unsigned KeywordDialect() const {
    return m_keyword_dialects.empty() ? m_options.dialect : m_keyword_dialects.back();
  }
  const VeriDirectiveState& Directives() const { return *m_options.directives; }

 private:
  enum class FrameKind { FILE, INCLUDE, MACRO, TEXT };
  // A run of an actual argument's text copied unchanged from the input that
  // used the macro: from `offset` in the actual, the text at `origin`.
  struct ArgumentPiece {
    size_t offset;
    const char* origin;
  };
  using ArgumentPieces = std::vector<ArgumentPiece>;
  // Offsets [first, second) of an expansion, copied from origin on.
  struct ArgumentSpan {
    size_t first, second;
    const char* origin;
  };
  struct Frame;
  struct Conditional {
    bool parent_active;
    bool active;
    bool taken;
    bool seen_else;
  };
  using DirectiveHandler = void (VeriLexer::*)(linefile_type);
  struct DirectiveRow {
    std::string_view name;
    DirectiveHandler handler;
    bool standard;  // a directive of the standard, not a legacy one
  };
  static const DirectiveRow kDirectives[];
  static bool IsPredefinedMacroName(std::string_view name);

  Frame& Top() { return *m_frames.back(); }
  // Starts reading text as the innermost input. A NUL must follow the text:
  // the loops over blanks and names stop on it instead of checking the end.
  Frame& PushFrame(FrameKind kind, std::shared_ptr<const void> owner, std::string_view text);
  Frame& PushString(FrameKind kind, std::string text);
  // A macro's expansion, copied into the macro texts.
  Frame& PushMacroText(std::string_view text);
  // A macro's expansion that is text of the input below, read where it is.
  Frame& PushInPlace(std::string_view text);
  bool PopFrame();
  // Whether text is among the last few retired.
  bool RetiredLately(const std::shared_ptr<const void>& text) const;
  bool Active() const { return m_conditionals.empty() || m_conditionals.back().active; }
  // Bits of m_state: what sends a token off the scanner's fast path. One
  // word tested once per token.
  enum STATE : unsigned {
    PENDING = 1,         // m_pending holds a token read ahead
    SIZE_OPEN = 2,       // the number just scanned may be a bare size
    VALUE_OPEN = 4,      // the number just scanned may be a bare base
    TRANSLATE_OFF = 8,   // inside a translate_off region
    INACTIVE = 16,       // inside a false conditional branch
    NO_INPUT = 32,       // nothing pushed yet
  };
  void SetState(unsigned bit, bool on) { m_state = on ? m_state | bit : m_state & ~bit; }
  bool Has(unsigned bit) const { return (m_state & bit) != 0; }
  // Called whenever m_conditionals changes.
  void ConditionalsChanged() { SetState(INACTIVE, !Active()); }
  // The token after a pending one, a directive or an end of input: the
  // fast path's checks one by one; recorded.
  void NextGeneral(VeriToken& token);
  linefile_type Position() const;
  // Neither a pending token nor an open number nor anything else leaves the
  // plain path, and the reading goes on.
  bool Plain() const { return m_state == 0 && !m_reporter.Stopped(); }
  // The commonest tokens (names, operators, plain numbers) one after another
  // into out[0, room), recorded; answers how many. Stops without reading it
  // at anything else. Only called when Plain().
  [[gnu::always_inline]] inline size_t ScanRun(VeriToken* out, size_t room);
  // Writes the next token of the inputs into out, any token.
  void ScanGeneral(VeriToken& out);
  // A size written apart from its based value ("`W'd3", "4`V"): both halves
  // become one number, as they would in the expanded text.
  VeriToken CompleteSize(const VeriToken& size);
  VeriToken CompleteValue(const VeriToken& base);
  VeriToken TakePending();
  VeriToken JoinSize(const VeriToken& size, const VeriToken& value);
  VeriToken Make(unsigned kind, const char* start, const char* end, linefile_type lf) const;
  static void Fill(VeriToken& t, unsigned kind, const char* start, const char* end, linefile_type lf);

  // Scanning.
  void SkipInactive();
  void SkipTranslateOff();
  // Both answer the comment's text without its delimiters.
  std::string_view SkipLineComment();
  std::string_view SkipBlockComment();
  void SkipAttribute();
  void SkipString();
  // The name from start into out, a keyword of dialect or not; its end.
  [[gnu::always_inline]] static inline const char* ScanName(VeriToken& out, const char* start, unsigned dialect,
                                                            linefile_type lf);
  VeriToken ScanEscapedIdentifier(linefile_type lf);
  VeriToken ScanSystemIdentifier(linefile_type lf);
  VeriToken ScanNumber(linefile_type lf);
  VeriToken ScanApostrophe(linefile_type lf);
  VeriToken ScanString(linefile_type lf);
  bool ScanBasedTail(const char*& p);
  void HandlePragma(std::string_view body, linefile_type lf);
  void HandleMessageDirective(const CommentDirective& directive, linefile_type lf);

  // Directives.
  std::string_view ReadName();
  void SkipBlanks();
  std::string ReadRestOfLine();
  void Directive();
  void DoDefine(linefile_type lf);
  void DoUndef(linefile_type lf);
  void DoUndefineAll(linefile_type lf);
  void DoIfdef(linefile_type lf);
  void DoIfndef(linefile_type lf);
  void DoElsif(linefile_type lf);
  void DoElse(linefile_type lf);
  void DoEndif(linefile_type lf);
  void DoInclude(linefile_type lf);
  void DoTimescale(linefile_type lf);
  void DoDefaultNettype(linefile_type lf);
  void DoResetall(linefile_type lf);
  void DoCelldefine(linefile_type lf);
  void DoEndcelldefine(linefile_type lf);
  void DoUnconnectedDrive(linefile_type lf);
  void DoNounconnectedDrive(linefile_type lf);
  void DoLine(linefile_type lf);
  void DoFile(linefile_type lf);
  void DoLineNumber(linefile_type lf);
  void DoBeginKeywords(linefile_type lf);
  void DoEndKeywords(linefile_type lf);
  void DoIgnoreLine(linefile_type lf);
  void DoPragma(linefile_type lf);
  void DoNothing(linefile_type lf);
  void PushConditional(bool condition);
  bool OpenConditional() const;
  std::string ReadMacroBody();

  // Macros and includes.
  void ExpandMacro(std::string_view name, linefile_type lf);
  // The actuals of a macro use: their texts (in the input, in owned, or a
  // formal's default), where each came from, and which are defaults.
  struct ACTUALS {
    std::vector<std::string_view> texts;
    // The pieces of every actual, one after another: actual k's begin at
    // starts[k] and end where the next one's begin.
    ArgumentPieces pieces;
    std::vector<size_t> starts;
    std::vector<char> defaulted;  // not vector<bool>: filling that is slow
    // Actuals that are no one piece of the input. A list: most uses have none,
    // and an empty deque already allocates.
    std::list<std::string> owned;
    std::span<const ArgumentPiece> PiecesOf(size_t k) const {
      const size_t end = k + 1 < starts.size() ? starts[k + 1] : pieces.size();
      return {pieces.data() + starts[k], end - starts[k]};
    }
    void Clear() {
      texts.clear();
      pieces.clear();
      starts.clear();
      defaulted.clear();
      owned.clear();
    }
  };
  bool CollectArguments(const VeriMacro& macro, ACTUALS& actuals, linefile_type lf);
  // The actual "( ... )" at open, one piece of the scanner's own text whose
  // brackets an earlier reading matched; false when no such reading did.
  bool MatchedArgument(const char* open, ACTUALS& actuals);
  // Fills the missing actuals with their defaults.
  bool BindArguments(const VeriMacro& macro, ACTUALS& actuals, linefile_type lf);
  // spans: where the user's actuals landed (defaults are the macro's own
  // text). False, with out cut short, once out would grow past limit bytes:
  // a few actuals used many times must not build gigabytes before the
  // macro-text bound is checked. forwarded: the bytes of out that are the
  // first copy of an actual; the limit is on the others, the text the
  // expansion makes.
  static bool Substitute(const VeriMacro& macro, const ACTUALS& actuals, size_t limit,
                         std::vector<ArgumentSpan>& spans, std::string& out, size_t& forwarded);
  // Where a macro whose body is one of its actuals may be read in place (the
  // actual is one piece of the scanner's own text, which ends it with a NUL
  // where the use's text was read), or nothing.
  std::string_view InPlaceActual(const VeriMacro& macro, const ACTUALS& actuals);
  // Appends to kept the pieces of an actual once the blanks around it are cut.
  static void TrimmedPieces(std::string_view untrimmed, const ArgumentPieces& pieces, ArgumentPieces& kept);
  // The macro text the reading may still make.
  size_t MacroTextLeft() const;
  // (name is among m_active_macros)
  bool InsideMacro(std::string_view name) const;
  std::string OutermostMacroName(const char* innermost) const;
  bool TakeMacroText(size_t bytes, const VeriMacro& macro, linefile_type lf);
  std::string ExpandIncludeName();
  bool OpenInclude(const std::string& name, bool angle, linefile_type lf);
  SourceCache::INCLUDED ReadSource(const std::string& path) const;
  bool BeingRead(uint64_t identity) const;
  std::string_view IncludeDirectoryOf() const;

  VeriLexOptions m_options;
  KitReporter& m_reporter;
  std::vector<Frame*> m_frames;
  // The frames, made kFrameBlock at a time, and those free for the next
  // inputs: a macro use costs no frame allocation, nor do uses nested in
  // each other's actuals, which hold a frame each.
  static constexpr size_t kFrameBlock = 64;
  std::vector<std::unique_ptr<Frame[]>> m_frame_blocks;
  std::vector<Frame*> m_spare_frames;
  // A scanner is made for each file: it takes over the frames and the room
  // of its lists that the thread's last scanner left, and hands them on.
  struct SPARE;
  static SPARE& Spare();
  void TakeSpare();
  size_t m_macro_frames = 0;  // macro expansions on m_frames
  // How many frames on m_frames expand each macro: a use of a macro none
  // expands is no loop, without walking the frames (a chain of thousands of
  // macros, each using the one before, stays linear).
  std::unordered_map<std::string_view, unsigned> m_active_macros;
  // Texts of finished inputs. An included file's text is shared by all its
  // inclusions: one included again soon after is kept once.
  std::vector<std::shared_ptr<const void>> m_retired;
  // The texts of macro expansions, one after another in chunks: a macro use
  // costs no allocation. They go with the retired texts, once no macro is
  // being read.
  struct MACRO_TEXTS {
    static constexpr size_t kChunk = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> chunks;  // kChunk bytes each, kept for reuse
    std::vector<std::unique_ptr<char[]>> large;   // texts longer than a chunk, each alone
    size_t used = 0;                              // chunks in use, the last one being filled
    char* at = nullptr;
    char* end = nullptr;
    // A copy of text, zero-terminated.
    std::string_view Keep(std::string_view text);
    void Clear();
  };
  MACRO_TEXTS m_macro_texts;
  std::string m_expansion;  // built for a macro with arguments, then kept
  // A macro use's actuals, and an actual being read; their room is kept for
  // the next use.
  ACTUALS m_actuals;
  std::string m_actual_text;
  ArgumentPieces m_actual_pieces;
  // The argument spans of the macro frames on m_frames, one frame's after
  // another, as the frames stand.
  std::vector<ArgumentSpan> m_argument_spans;
  // The parenthesized actuals of macro uses that reading a longer actual
  // (in the scanner's own text) passed over, by their opening parenthesis:
  // an actual handed down through nested uses is read once, not once per
  // level. Kept while a macro is being read.
  struct MATCHED {
    const char* close;
    bool one_piece;  // no comma of its own, no comment inside
    unsigned lines;  // line ends inside
  };
  Map<const char*, MATCHED> m_matched;  // its room kept: a use costs no allocation
  struct OPEN_BRACKET {
    const char* at;
    bool comma;
    bool call;  // opens a macro use's actuals
    size_t comments;
    unsigned line;
  };
  std::vector<OPEN_BRACKET> m_open_brackets;
  VeriToken m_pending;  // read ahead after a bare size, with PENDING
  unsigned m_state = NO_INPUT;
  std::vector<Conditional> m_conditionals;
  std::vector<unsigned> m_keyword_dialects;  // `begin_keywords stack
  // Paths of the files opened by `include, in order, each once, with their
  // source-file numbers, and an index of both by path (open-addressed: a
  // design that includes thousands of headers keeps it small).
  std::vector<std::string> m_included;
  std::vector<uint64_t> m_included_files;
  // Listings of the include directories, once an include missed in many.
  SourceCache::INCLUDE_SEARCH m_include_search;
  uint64_t m_file_number = 0;
  std::vector<uint32_t> m_included_index;  // power-of-two size, at most half full
  // The position in m_included of the path, or -1; slot tells where it is or
  // would go in the index.
  ptrdiff_t FindIncluded(std::string_view path, size_t& slot) const;
  // The next include-directory position from `from` that may hold name.
  size_t NextIncludeDirectory(const std::string& name, size_t from, size_t misses);
  // file: the path's source-file number.
  void AddIncluded(const std::string& path, uint64_t file, size_t slot);
  // The runtime flags veri_include_depth_limit and veri_macro_expansion_limit
  // (expansions caused by one macro use), read when the scanner starts.
  const unsigned m_include_depth_limit;
  const unsigned m_macro_expansion_limit;
  unsigned m_expansions = 0;  // caused by the current outermost macro use
  // The text macro expansions may make in one reading grows with the text
  // read (the file and its includes): a few lines of macros fanning out
  // cannot make gigabytes.
  static constexpr size_t kMacroTextFloor = size_t(16) << 20;
  static constexpr size_t kMacroTextPerSourceByte = 32;
  size_t m_source_bytes = 0;
  size_t m_macro_text = 0;
  bool m_macro_text_overflow = false;  // past the limit: reported, nothing more expanded
  // When not 0, Next() answers the end of input rather than finish one of
  // the m_floor outermost inputs (it reads a macro's expansion alone).
  size_t m_floor = 0;
  bool m_include_overflow = false;  // an `include went past the depth limit
  bool m_inside_unit = false;
};

}  // namespace Verific
