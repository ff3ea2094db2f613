// The tokens of a unit's kept text (VeriUnitText), read back for the
// rewrites that come before the engine, and written out as the engine's
// input with `line directives that carry every token's source line, so that
// the engine's positions map back to the kit's line-file handles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/util/LineFile.h"
#include "verific/verilog/VeriTokens.h"
#include "verific/verilog/VeriUnitText.h"

namespace Verific {

// A "(* ... *)" attribute, kept as one token.
constexpr uint16_t ELAB_ATTRIBUTE = VT_COUNT + 1;
// A `line directive of the kit's own, written on a line of its own; the
// tokens after it that have a line-file get a `line directive of theirs.
constexpr uint16_t ELAB_DIRECTIVE = VT_COUNT + 2;

struct ELAB_TOKEN {
  uint16_t kind = VT_EOF;
  bool gap = true;  // blank space in front of it
  std::string text;
  linefile_type linefile = 0;

  bool Is(unsigned k) const { return kind == k; }
  bool IsWord(std::string_view word) const { return text == word; }
};

using ELAB_TOKENS = std::vector<ELAB_TOKEN>;

// Reads the text back; keywords are those of the dialect.
void ReadUnitTokens(const VeriUnitText& text, unsigned dialect, ELAB_TOKENS& out);
// The tokens of each unit text, read once per elaboration: several passes
// (gathering, hierarchical references, lowering) read the same texts.
class UNIT_TOKEN_CACHE {
 public:
  const ELAB_TOKENS& Tokens(const VeriUnitText& text, unsigned dialect);

 private:
  struct KEY_HASH {
    size_t operator()(const std::pair<const VeriUnitText*, unsigned>& key) const {
      return std::hash<const void*>()(key.first) ^ key.second;
    }
  };
  std::unordered_map<std::pair<const VeriUnitText*, unsigned>, ELAB_TOKENS, KEY_HASH> m_tokens;
};

// Reads a piece of Verilog the kit wrote itself; every token gets linefile.
ELAB_TOKENS ReadTextTokens(std::string_view text, unsigned dialect, linefile_type linefile);

// Engine file names of source files: "k<index of the kit's source-file table>".
std::string EngineFileName(linefile_type linefile);
// The kit's handle for an engine position "k<n>:<line>" (or a marker's,
// "k<n>m<marker>:<line>", or an anchor's, "k<n>o<anchor>:<line>"); 0 for
// other names.
linefile_type KitLinefile(std::string_view engine_file, unsigned line);

// Where the kit does a piece of the engine's work itself, it leaves the
// engine a marker in its place, so that the engine's netlist tells where the
// piece takes effect: a directive before the marker's tokens (which have no
// line-file) names the marker's file, "k<n>m<marker>", at the source's line.
ELAB_TOKEN EngineMarkerDirective(linefile_type linefile, size_t marker);
// The engine places the words of a $readmem call of an initial block among
// the memory's other initial values where the call ran, not before them all,
// only when an anchor stands in front of the call (an initial value of the
// memory at the address of all ones, of unknown bits, which sets nothing)
// and both are written under a file name of their own: "k<n>o<anchor>", or
// the call's marker's.
ELAB_TOKEN EngineAnchorDirective(linefile_type linefile, size_t anchor);
// The marker of an engine position ("k3m2:0.0-0.0"); false for another.
bool EngineMarkerOf(std::string_view position, size_t& marker);

// Appends the tokens to out as source text, with `line directives wherever
// the next token's line is not where the text stands.
class TOKEN_WRITER {
 public:
  explicit TOKEN_WRITER(std::string& out) : m_out(out) {}
  void Write(const ELAB_TOKENS& tokens, size_t from = 0, size_t to = SIZE_MAX);
  void Write(const ELAB_TOKEN& token);
  // Ends the current line, so that what follows starts a line of its own.
  void EndLine();
  // The next token gets a `line directive whatever came before, so that the
  // text before it can be cut out.
  void StartAfresh() { m_file = 0; }
  // A line of the kit's own (a directive) on a line of its own; the lines
  // after it keep their source lines.
  void WriteLine(std::string_view line);

 private:
  // Puts what the source had before token: a `line directive, line breaks or a blank.
  void Separate(const ELAB_TOKEN& token);

  std::string& m_out;
  uint64_t m_file = 0;
  unsigned m_line = 0;
  bool m_at_line_start = true;
  bool m_glued = false;  // the last token was "::" or "."
  bool m_after_escaped = false;
};

}  // namespace Verific
