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
#include <span>
#include <string_view>

#include "verific/util/LineFile.h"
#include "verific/verilog/VeriKeptStorage.h"

namespace Verific {

struct VeriTextMark {
  uint32_t offset;  // in the text
  linefile_type linefile;  // of the token that starts there
};

// The marks and the text sit in one piece of kept storage, shared with the
// texts of the units analysed before and after.
class VeriUnitText : public VeriPooled {
 public:
  VeriUnitText() = default;
  ~VeriUnitText() {
    if (m_block) VeriKeptRelease(m_block);
  }
  VeriUnitText(const VeriUnitText&) = delete;
  VeriUnitText& operator=(const VeriUnitText&) = delete;

  std::string_view Text() const { return {m_text, m_size}; }
  // Marks in offset order; the first is at offset 0.
  std::span<const VeriTextMark> Marks() const { return {m_marks, m_mark_count}; }

 private:
  friend class VeriTextRecorder;
  // Room for the marks and the text (zero-terminated); where the text goes.
  char* Allocate(size_t marks, size_t size) {
    char* piece = VeriKeptAllocate(marks * sizeof(VeriTextMark) + size + 1, m_block);
    m_marks = reinterpret_cast<VeriTextMark*>(piece);
    char* text = piece + marks * sizeof(VeriTextMark);
    text[size] = 0;
    m_text = text;
    m_mark_count = uint32_t(marks);
    m_size = uint32_t(size);
    return text;
  }

  VeriKeptBlock* m_block = nullptr;
  VeriTextMark* m_marks = nullptr;
  const char* m_text = "";
  uint32_t m_mark_count = 0;
  uint32_t m_size = 0;
};

}  // namespace Verific
