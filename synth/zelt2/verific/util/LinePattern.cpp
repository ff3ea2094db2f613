/*
 * A small backtracking matcher for patterns over a line of text. PARSER turns the pattern into
 * sequences of NODEs: anchors, character sets held as 256-bit sets, and groups that hold
 * alternatives. Capturing groups are numbered as their parentheses open. LinePattern wraps the
 * result in group 0 followed by an end anchor, so a match must cover the whole text from its
 * start. MATCHER walks the nodes recursively, carrying the rest of each enclosing sequence as a
 * chain of FRAMEs; it records a group's span when the group closes and restores the old span on
 * backtrack. A step budget bounds the work, and running out counts as no match.
 */
#include "verific/util/LinePattern.h"

#include <limits>

namespace Verific {

namespace {

using NODE = LinePattern::NODE;
using SEQUENCE = LinePattern::SEQUENCE;
using CHARS = std::bitset<256>;

constexpr size_t kNone = std::string_view::npos;
constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();
// Steps allowed per character of the text (and a few for a short one): far
// more than any pattern of the tables needs on any line.
constexpr long kStepsPerCharacter = 64;
// Example: a 100-character text gets 4096 + 64 * 100 = 10496 steps before matching gives up.
constexpr long kLeastSteps = 4096;

CHARS range(unsigned char first, unsigned char last) {
  CHARS set;
  for (unsigned c = first; c <= last; ++c) set.set(c);
  return set;
}

CHARS blanks() {
  CHARS set;
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) set.set((unsigned char)c);
  return set;
}

CHARS word_chars() {
  CHARS set = range('a', 'z') | range('A', 'Z') | range('0', '9');
  set.set('_');
  return set;
}

// The set an escape stands for: \d \D \s \S \w \W, else the character itself.
CHARS escaped(char c) {
  switch (c) {
    case 'd': return range('0', '9');
    case 'D': return ~range('0', '9');
    case 's': return blanks();
    case 'S': return ~blanks();
    case 'w': return word_chars();
    case 'W': return ~word_chars();
    default: {
      CHARS one;
      one.set((unsigned char)c);
      return one;
    }
  }
}

class PARSER {
 public:
  PARSER(std::string_view text, size_t& groups) : m_text(text), m_groups(groups) {}

  bool alternatives(std::vector<SEQUENCE>& out) {
    for (;;) {
      out.emplace_back();
      if (!sequence(out.back())) return false;
      if (m_at < m_text.size() && m_text[m_at] == '|') {
        ++m_at;
        continue;
      }
      return true;
    }
  }
  bool at_end() const { return m_at == m_text.size(); }

 private:
  bool sequence(SEQUENCE& out) {
    while (m_at < m_text.size() && m_text[m_at] != '|' && m_text[m_at] != ')') {
      NODE node;
      if (!atom(node) || !quantifier(node)) return false;
      out.push_back(std::move(node));
    }
    return true;
  }

  bool atom(NODE& node) {
    const char c = m_text[m_at++];
    switch (c) {
      case '^': node.kind = NODE::BEGIN; return true;
      case '$': node.kind = NODE::END; return true;
      // The dot takes any byte except line feed and carriage return.
      case '.': node.chars = ~(escaped('\n') | escaped('\r')); return true;
      case '[': return char_class(node.chars);
      case '(': return group(node);
      case '\\':
        if (m_at == m_text.size()) return false;
        node.chars = escaped(m_text[m_at++]);
        return true;
      // A quantifier with nothing before it, or a stray close parenthesis, fails the parse.
      case '*': case '+': case '?': case ')': return false;
      default: node.chars.set((unsigned char)c); return true;
    }
  }

  bool group(NODE& node) {
    node.kind = NODE::GROUP;
    // (?: opens a group that takes no number; any other form starting with (? is rejected.
    if (m_text.substr(m_at, 2) == "?:") {
      m_at += 2;
    } else if (m_at < m_text.size() && m_text[m_at] == '?') {
      return false;  // lookaround
    } else {
      node.group = int(m_groups++);
    }
    // Alternatives that run to the end of the text without a ')' leave the group unclosed, which
    // fails the parse.
    if (!alternatives(node.alternatives) || m_at == m_text.size()) return false;
    ++m_at;  // ')'
    return true;
  }

  bool char_class(CHARS& set) {
    const bool negated = m_at < m_text.size() && m_text[m_at] == '^';
    if (negated) ++m_at;
    bool first = true;
    // A ']' right after '[' or '[^' is taken as a member, not as the end of the class.
    while (m_at < m_text.size() && (m_text[m_at] != ']' || first)) {
      first = false;
      const char c = m_text[m_at++];
      if (c == '\\' && m_at < m_text.size()) {
        set |= escaped(m_text[m_at++]);
      } else if (m_at + 1 < m_text.size() && m_text[m_at] == '-' && m_text[m_at + 1] != ']') {
        set |= range((unsigned char)c, (unsigned char)m_text[m_at + 1]);
        m_at += 2;
      } else {
        set.set((unsigned char)c);
      }
    }
    if (m_at == m_text.size()) return false;
    ++m_at;  // ']'
    // Negation is applied only after every member and range is in, so [^a-z] is everything outside
    // a to z.
    if (negated) set = ~set;
    return true;
  }

  bool quantifier(NODE& node) {
    if (m_at == m_text.size()) return true;
    const char c = m_text[m_at];
    if (c != '*' && c != '+' && c != '?') return true;
    ++m_at;
    // Anchors cannot take a quantifier.
    if (node.kind == NODE::BEGIN || node.kind == NODE::END) return false;
    // * gives 0 to unbounded, + gives 1 to unbounded and ? gives 0 or 1; a trailing ? makes the
    // node lazy, so a*? tries the shortest run first.
    node.least = c == '+' ? 1 : 0;
    node.most = c == '?' ? 1 : kUnbounded;
    // A group may repeat at most once: the matcher's depth then stays the
    // pattern's, whatever the text.
    if (node.kind == NODE::GROUP && node.most != 1) return false;
    if (m_at < m_text.size() && m_text[m_at] == '?') {
      node.lazy = true;
      ++m_at;
    }
    return true;
  }

  std::string_view m_text;
  size_t m_at = 0;
  size_t& m_groups;
};

// Where to go on once a group closes: the rest of the enclosing sequence.
struct FRAME {
  // sequence and next say where to resume, group and start give the span to record (start is where
  // the group opened), and outer is the next frame out; frames live on the matcher's call stack.
  const SEQUENCE* sequence;
  size_t next;
  int group;
  size_t start;
  const FRAME* outer;
};

class MATCHER {
 public:
  MATCHER(std::string_view text, std::vector<std::pair<size_t, size_t>>& spans)
      : m_text(text), m_spans(spans), m_steps(kLeastSteps + kStepsPerCharacter * long(text.size())) {}

  bool sequence(const SEQUENCE& nodes, size_t i, size_t at, const FRAME* outer) {
    // Every call costs one step; once the budget goes negative every path fails, which ends the
    // search.
    if (--m_steps < 0) return false;
    if (i == nodes.size()) return close(outer, at);
    const NODE& node = nodes[i];
    switch (node.kind) {
      case NODE::BEGIN: return at == 0 && sequence(nodes, i + 1, at, outer);
      case NODE::END: return at == m_text.size() && sequence(nodes, i + 1, at, outer);
      case NODE::CHARS: return run(nodes, i, at, outer);
      case NODE::GROUP: break;
    }
    // Each alternative runs with this frame, so when it reaches its end, close records the span
    // and resumes after the group.
    const FRAME frame{&nodes, i + 1, node.group, at, outer};
    const auto enter = [&] {
      for (const SEQUENCE& alternative : node.alternatives)
        if (sequence(alternative, 0, at, &frame)) return true;
      return false;
    };
    const auto skip = [&] { return sequence(nodes, i + 1, at, outer); };
    // A group's least is 0 only under ?: greedy tries entering first, lazy tries skipping first.
    if (node.least > 0) return enter();
    return node.lazy ? skip() || enter() : enter() || skip();
  }

 private:
  bool fits(const NODE& node, size_t at) const {
    return at < m_text.size() && node.chars.test((unsigned char)m_text[at]);
  }

  // A run of the node's characters: the longest first, or the shortest when
  // lazy.
  bool run(const SEQUENCE& nodes, size_t i, size_t at, const FRAME* outer) {
    const NODE& node = nodes[i];
    if (node.lazy) {
      // Counts go up from 0, stopping at most or at the first character that does not fit.
      for (size_t count = 0;; ++count) {
        if (count >= node.least && sequence(nodes, i + 1, at + count, outer)) return true;
        if (count == node.most || !fits(node, at + count) || m_steps < 0) return false;
      }
    }
    size_t count = 0;
    while (count < node.most && fits(node, at + count)) ++count;
    m_steps -= long(count);
    // The longest run is measured and charged to the budget, then counts are tried from it down to
    // least. Example: three fitting characters with least 1 try 3, 2 and 1; with least 0 they also
    // try 0.
    for (++count; count-- > node.least;) {
      if (sequence(nodes, i + 1, at + count, outer)) return true;
      if (m_steps < 0) return false;
    }
    return false;
  }

  bool close(const FRAME* frame, size_t at) {
    if (!frame) return true;
    if (frame->group < 0) return sequence(*frame->sequence, frame->next, at, frame->outer);
    // The old span is put back if the rest fails, so a group undone by backtracking leaves no
    // stale span.
    const auto kept = m_spans[size_t(frame->group)];
    m_spans[size_t(frame->group)] = {frame->start, at};
    if (sequence(*frame->sequence, frame->next, at, frame->outer)) return true;
    m_spans[size_t(frame->group)] = kept;
    return false;
  }

  std::string_view m_text;
  std::vector<std::pair<size_t, size_t>>& m_spans;
  long m_steps;
};

}  // namespace

LineGroup LineMatch::operator[](size_t group) const {
  // A group out of range, or one the last match did not set, gives an empty LineGroup.
  if (group >= m_spans.size() || m_spans[group].first == kNone) return {};
  return {true, m_text.substr(m_spans[group].first, m_spans[group].second - m_spans[group].first)};
}

LinePattern::LinePattern(std::string_view pattern) {
  // The whole pattern is group 0, and the text must end where it ends.
  NODE whole;
  whole.kind = NODE::GROUP;
  whole.group = 0;
  PARSER parser(pattern, m_groups);
  // A parse failure or text left over (a stray ')') makes the pattern invalid, and Match then
  // fails.
  m_valid = parser.alternatives(whole.alternatives) && parser.at_end();
  if (!m_valid) return;
  NODE end;
  end.kind = NODE::END;
  m_whole = {std::move(whole), std::move(end)};
}

bool LinePattern::Match(std::string_view text, LineMatch& match) const {
  match.m_text = text;
  // Spans are reset before the validity check, so matching with an invalid pattern leaves every
  // group unset.
  match.m_spans.assign(m_groups, {kNone, kNone});
  if (!m_valid) return false;
  MATCHER matcher(text, match.m_spans);
  // Matching starts at offset 0 only; no later start is tried.
  return matcher.sequence(m_whole, 0, 0, nullptr);
}

bool LinePattern::Match(std::string_view text) const {
  LineMatch ignored;
  return Match(text, ignored);
}

}  // namespace Verific
