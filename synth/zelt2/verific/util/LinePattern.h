// Patterns over one line of an engine's output, in the notation of ordinary
// regular expressions (the subset the kit's tables use: literals, '.', \d \s
// \S \w, classes, anchors, groups, (?: ), alternatives, * + ? and their lazy
// forms; a group may only be optional). Unlike a general matcher it never
// recurses once per character of the text, whatever its length: a run of
// characters is one step, and the work for one line is bounded by its length
// (a line needing more counts as not matching).
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace Verific {

// One group of a match, or none.
struct LineGroup {
  bool matched = false;
  std::string_view view;

  std::string str() const { return std::string(view); }
  operator std::string() const { return str(); }
  size_t length() const { return view.size(); }
  bool operator==(std::string_view other) const { return view == other; }
};

class LineMatch {
 public:
  // Group 0 is the whole match.
  LineGroup operator[](size_t group) const;
  // Where group starts in the text.
  size_t position(size_t group) const { return group < m_spans.size() ? m_spans[group].first : 0; }

 private:
  friend class LinePattern;
  std::string_view m_text;
  std::vector<std::pair<size_t, size_t>> m_spans;  // npos: not matched
};

class LinePattern {
 public:
  explicit LinePattern(std::string_view pattern);
  LinePattern(const LinePattern&) = delete;
  LinePattern& operator=(const LinePattern&) = delete;

  // False when the pattern uses what the notation above does not have (it
  // then matches nothing).
  bool Valid() const { return m_valid; }
  // Whether the whole text matches; the groups in match.
  bool Match(std::string_view text, LineMatch& match) const;
  bool Match(std::string_view text) const;

  struct NODE;
  using SEQUENCE = std::vector<NODE>;
  struct NODE {
    enum KIND { CHARS, GROUP, BEGIN, END } kind = CHARS;
    std::bitset<256> chars;
    std::vector<SEQUENCE> alternatives;  // a group's
    int group = -1;                       // capture index; -1: none
    size_t least = 1, most = 1;
    bool lazy = false;
  };

 private:
  SEQUENCE m_whole;  // the pattern as group 0, then the text's end
  size_t m_groups = 1;
  bool m_valid = true;
};

}  // namespace Verific
