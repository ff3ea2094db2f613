// What analysis keeps of a unit's text for elaboration: the unit's tokens as
// the preprocessor handed them out (macros expanded, includes and
// conditionals resolved, comments and translate_off regions gone), with the
// attributes written before them, as compact text. Tokens keep their source
// lines: a token on the next line follows a newline, a token on a line of its
// own elsewhere starts a mark with its line-file handle, so the engine can be
// given `line directives and its positions map back to the original files.
// Keeping the text instead of trees keeps analysis small; re-running the
// preprocessor at elaboration would need the macro state of every file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

struct VeriTextMark {
  uint32_t offset;  // in the text
  linefile_type linefile;  // of the token that starts there
};

class VeriUnitText {
 public:
  const std::string& Text() const { return m_text; }
  // Marks in offset order; the first is at offset 0.
  const std::vector<VeriTextMark>& Marks() const { return m_marks; }

 private:
  friend class VeriTextRecorder;
  std::string m_text;
  std::vector<VeriTextMark> m_marks;
};

}  // namespace Verific
