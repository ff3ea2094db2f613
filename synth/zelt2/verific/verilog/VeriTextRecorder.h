// Records a file's scan for the unit texts of elaboration (VeriUnitText.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/verilog/VeriTokens.h"
#include "verific/verilog/VeriUnitText.h"

namespace Verific {

// Gets every token and attribute of a scan, in order (attributes before the
// token they stand in front of).
class VeriTokenSink {
 public:
  virtual ~VeriTokenSink() = default;
  virtual void OnToken(const VeriToken& token) = 0;
  virtual void OnAttribute(std::string_view text, linefile_type linefile) = 0;
};

// Records one file's scan and cuts unit texts out of it by token index (the
// index the parser counts: attributes are not tokens). Only the tokens from
// the first one still to be cut are kept, as views of the scanned text: the
// lexer keeps the text of finished macro expansions and includes until the
// parser holds no token read ahead, which is after the cuts of a unit. Only
// text that reads differently from the source (escaped names, numbers with
// blanks inside) is copied.
class VeriTextRecorder : public VeriTokenSink {
 public:
  void OnToken(const VeriToken& token) override;
  void OnAttribute(std::string_view text, linefile_type linefile) override;

  // The text of tokens [first, end) with the attributes in front of first;
  // everything before end is forgotten.
  std::unique_ptr<VeriUnitText> Cut(size_t first, size_t end);

 private:
  struct ENTRY {
    const char* text;  // null: the text is in m_chars from offset on
    uint32_t offset;
    uint32_t length;
    linefile_type linefile;
    bool gap;         // blank space before it in the source
    bool attribute;
    // Before it in a unit text, unless it starts the text: this many line
    // ends (else a blank when gap), and after them a new mark when mark.
    uint8_t newlines;
    bool mark;
  };
  struct SEPARATOR {
    uint8_t newlines;
    bool mark;
  };
  static SEPARATOR SeparatorBefore(linefile_type lf, linefile_type previous);
  void Append(std::string_view text, linefile_type linefile, bool gap, bool attribute);
  void AppendCopy(std::string_view text, linefile_type linefile, bool gap);
  // The entry index of parser token index.
  size_t EntryOf(size_t token) const;

  std::string m_chars;  // copied texts
  std::vector<ENTRY> m_entries;
  std::vector<uint32_t> m_token_entry;  // per token from m_base: its first entry
  size_t m_base = 0;  // token index of m_token_entry[0]
  size_t m_pending_first = SIZE_MAX;  // first entry of attributes waiting for their token
  const char* m_previous_end = nullptr;
  linefile_type m_last_linefile = 0;  // of the last entry
};

}  // namespace Verific
