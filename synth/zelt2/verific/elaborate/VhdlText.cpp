#include "verific/elaborate/VhdlText.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "verific/elaborate/VhdlBinding.h"
#include "verific/util/MessageHandler.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLexer.h"

namespace Verific {

namespace {

struct TOKEN {
  VhdlToken kind;
  size_t begin, end;  // offsets in the text
  unsigned line;      // counted from 1 at the text's start
};

// The tokens of a kept unit text, as the unit's analysis saw them.
std::vector<TOKEN> tokens_of(const VhdlDesignUnit& unit) {
  std::vector<TOKEN> tokens;
  const char* text = unit.SourceText();
  if (!text) return tokens;
  VhdlDiagnostics quiet(0, true);
  VhdlLexer lexer(text, std::strlen(text), unit.SourceLevel(), quiet, unit.SourceIgnoredTranslateOff(), false);
  for (;;) {
    const VhdlTokenInfo token = lexer.Next();
    if (token.kind == VT_EOF) break;
    tokens.push_back({token.kind, size_t(token.text - text), size_t(token.text - text) + token.length, token.line});
  }
  return tokens;
}

// The text between tokens with everything but line ends blanked: comments,
// translate_off regions.
std::string blanked(const char* text, const std::vector<TOKEN>& tokens, size_t from, size_t to) {
  std::string out;
  if (from >= to || to > tokens.size()) return out;
  size_t at = tokens[from].begin;
  for (size_t k = from; k < to; ++k) {
    for (; at < tokens[k].begin; ++at) out += text[at] == '\n' ? '\n' : ' ';
    out.append(text + tokens[k].begin, tokens[k].end - tokens[k].begin);
    at = tokens[k].end;
  }
  return out;
}

// An external name (VHDL-2008 << signal .a.b : t >>), which the engine cannot
// take.
bool refuse_external_names(const VhdlDesignUnit& unit, const std::vector<TOKEN>& tokens) {
  for (size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].kind != VT_DLT) continue;
    const VhdlToken next = tokens[k + 1].kind;
    if (next != VT_SIGNAL && next != VT_CONSTANT && next != VT_VARIABLE) continue;
    const linefile_type lf = MakeLineFile(FileIndexOf(unit.Linefile()), unit.SourceLine() + tokens[k].line - 1);
    MessageHandler::Error("VHDL-9213", lf, "an external name");
    return true;
  }
  return false;
}

// The semicolon that closes the clause opened at from.
size_t clause_end(const std::vector<TOKEN>& tokens, size_t from) {
  int depth = 0;
  for (size_t k = from; k < tokens.size(); ++k) {
    if (tokens[k].kind == VT_LPAREN) ++depth;
    if (tokens[k].kind == VT_RPAREN) --depth;
    if (tokens[k].kind == VT_SEMICOLON && depth == 0) return k;
  }
  return tokens.size();
}

}  // namespace

std::string VhdlEngineFileName(uint64_t file_index, unsigned ordinal) {
  return "k" + std::to_string(file_index) + (ordinal ? "_" + std::to_string(ordinal + 1) : std::string()) + ".vhd";
}

uint64_t VhdlEngineFileIndex(const std::string& name) {
  if (name.size() < 2 || name[0] != 'k') return 0;
  uint64_t index = 0;
  size_t k = 1;
  for (; k < name.size() && name[k] >= '0' && name[k] <= '9'; ++k) index = index * 10 + uint64_t(name[k] - '0');
  if (k == 1 || (k < name.size() && name[k] != '_' && name[k] != '.')) return 0;
  return index;
}

bool EngineSourceFiles(const std::vector<const VhdlDesignUnit*>& units, std::vector<VHDL_SOURCE_FILE>& files) {
  // By file, then library; each file's units by line.
  std::map<uint64_t, std::map<std::string, std::vector<const VhdlDesignUnit*>>> by_file;
  bool ok = true;
  for (const VhdlDesignUnit* unit : units) {
    if (!unit->SourceText()) {
      MessageHandler::Error("VHDL-9213", unit->Linefile(), (std::string("unit '") + unit->UnitName() + "' without text").c_str());
      ok = false;
      continue;
    }
    by_file[FileIndexOf(unit->Linefile())][UnitLibrary(unit)].push_back(unit);
  }
  for (auto& [file, libraries] : by_file) {
    unsigned ordinal = 0;
    for (auto& [library, list] : libraries) {
      std::stable_sort(list.begin(), list.end(), [](const VhdlDesignUnit* a, const VhdlDesignUnit* b) {
        return a->SourceLine() < b->SourceLine();
      });
      VHDL_SOURCE_FILE out{library, VhdlEngineFileName(file, ordinal++), {}};
      unsigned line = 1;
      for (const VhdlDesignUnit* unit : list) {
        const std::vector<TOKEN> tokens = tokens_of(*unit);
        if (refuse_external_names(*unit, tokens)) {
          ok = false;
          continue;
        }
        if (unit->SourceLine() > line) {
          out.text.append(unit->SourceLine() - line, '\n');
          line = unit->SourceLine();
        } else if (!out.text.empty()) {
          out.text += ' ';
        }
        const std::string text = blanked(unit->SourceText(), tokens, 0, tokens.size());
        out.text += text;
        line += unsigned(std::count(text.begin(), text.end(), '\n'));
      }
      out.text += '\n';
      files.push_back(std::move(out));
    }
  }
  return ok;
}

bool EntityHeaderClauses(const VhdlEntityDecl& entity, UNIT_TEXT_CLAUSES& clauses) {
  const std::vector<TOKEN> tokens = tokens_of(entity);
  if (tokens.empty()) return false;
  const char* text = entity.SourceText();
  size_t k = 0;
  while (k < tokens.size() && tokens[k].kind != VT_ENTITY) ++k;
  clauses.context = blanked(text, tokens, 0, k);
  while (k < tokens.size() && tokens[k].kind != VT_IS) ++k;
  for (++k; k < tokens.size() && (tokens[k].kind == VT_GENERIC || tokens[k].kind == VT_PORT);) {
    const size_t end = clause_end(tokens, k);
    (tokens[k].kind == VT_GENERIC ? clauses.generics : clauses.ports) = blanked(text, tokens, k, std::min(end + 1, tokens.size()));
    k = end + 1;
  }
  return true;
}

}  // namespace Verific
