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
// index the parser counts: attributes are not tokens). Tokens are written as
// they come into one running text, each after its separator (a blank, line
// ends or a new mark), from the first token still to be cut on; a cut is
// then one copy. Text that reads differently from the source (escaped names,
// numbers with blanks inside, attributes over several lines) is written as
// it must read.
class VeriTextRecorder : public VeriTokenSink {
 public:
  // Room for a unit or two from the start: a scan of many small files
  // would otherwise grow the text step by step in each.
  VeriTextRecorder() { m_text.reserve(16 * 1024); }
  void OnToken(const VeriToken& token) override;
  void OnAttribute(std::string_view text, linefile_type linefile) override;

  // The text of tokens [first, end) with the attributes in front of first;
  // everything before end is forgotten.
  std::unique_ptr<VeriUnitText> Cut(size_t first, size_t end);

 private:
  // Where a token starts in m_text, with the attributes in front of it.
  // Offsets are 32-bit as the marks' are: a unit's text is far below 4 GB,
  // and a unit of many tokens keeps one start per token.
  struct START {
    uint32_t separator;  // offset of the separator before its first attribute or itself
    uint32_t text;       // offset of the text of that attribute or itself
    linefile_type linefile;
  };
  struct SEPARATOR {
    uint8_t newlines;  // 0: a blank when there is a gap, else nothing
    bool mark;         // a new mark after the line ends
  };
  static SEPARATOR SeparatorBefore(linefile_type lf, linefile_type previous);
  // Writes the separator before an entry on line-file linefile; where it starts.
  START Separate(linefile_type linefile, bool gap);
  // The start of token index token; tokens not read yet start at the end.
  START StartOf(size_t token) const;

  std::string m_text;
  std::vector<VeriTextMark> m_marks;  // offsets in m_text
  std::vector<START> m_starts;        // per token from m_base
  size_t m_base = 0;                  // token index of m_starts[0]
  bool m_pending = false;             // attributes waiting for their token
  START m_pending_start{};
  const char* m_previous_end = nullptr;
  linefile_type m_last_linefile = 0;  // of the last entry
};

}  // namespace Verific
