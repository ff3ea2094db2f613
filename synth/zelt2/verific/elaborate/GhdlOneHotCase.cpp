#include "verific/elaborate/GhdlOneHotCase.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <unordered_map>

namespace Verific {

namespace {

// Below this many choices the engine's own comparisons are about as small.
constexpr size_t kMinOneHotChoices = 8;

constexpr std::string_view kOneHotHead = "    case (";
constexpr std::string_view kOneHotItemIndent = "      ";

// Past this width a shifted label is not written out bit by bit: the
// shift means the same to the next engine.
constexpr size_t kMaxSpelledLabel = size_t(1) << 16;

// "      W'b": the width, and where the bits (or "1 << K") start.
bool label_width(std::string_view line, size_t& width, size_t& bits) {
  if (line.substr(0, kOneHotItemIndent.size()) != kOneHotItemIndent) return false;
  size_t at = kOneHotItemIndent.size();
  const size_t digits_from = at;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
  if (at == digits_from || at - digits_from > 9 || line.substr(at, 2) != "'b") return false;
  width = size_t(std::strtoul(std::string(line.substr(digits_from, at - digits_from)).c_str(), nullptr, 10));
  bits = at + 2;
  return width > 0;
}

// "      W'b1 << K: ..." (the engine's label of item K): the set bit's
// position from the left, and where the label's colon is.
bool shifted_label(std::string_view line, size_t width, size_t bits, size_t& set, size_t& colon) {
  constexpr std::string_view kShift = "1 << ";
  if (line.substr(bits, kShift.size()) != kShift) return false;
  size_t at = bits + kShift.size();
  const size_t digits_from = at;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
  if (at == digits_from || at - digits_from > 9 || at >= line.size() || line[at] != ':') return false;
  const size_t shift = size_t(std::strtoul(std::string(line.substr(digits_from, at - digits_from)).c_str(), nullptr, 10));
  if (shift >= width) return false;
  set = width - 1 - shift;
  colon = at;
  return true;
}

// "      W'bBITS: ..." with one bit set, or the same label as a shift: the
// width and the set bit's position from the left.
bool one_hot_label(std::string_view line, size_t& width, size_t& set) {
  size_t bits = 0, colon = 0;
  if (!label_width(line, width, bits)) return false;
  if (shifted_label(line, width, bits, set, colon)) return true;
  if (line.size() <= bits + width || line[bits + width] != ':') return false;
  const std::string_view pattern = line.substr(bits, width);
  set = pattern.find('1');
  if (set == std::string_view::npos || pattern.find_first_not_of('0', set + 1) != std::string_view::npos ||
      pattern.substr(0, set).find_first_not_of('0') != std::string_view::npos)
    return false;
  return true;
}

// A case over a one-hot vector: its head line, the vector, its width and
// its items (line, set bit).
struct ONE_HOT_CASE {
  size_t head = 0;
  std::string selector;
  size_t width = 0;
  struct ITEM {
    size_t line, set;
  };
  std::vector<ITEM> items;
};

// The case after an "always @*" line at k, when each of its items tests
// another bit of one vector.
bool one_hot_case(const std::vector<std::string_view>& lines, size_t k, ONE_HOT_CASE& out) {
  if (lines[k] != "  always @*" || k + 1 >= lines.size()) return false;
  const std::string_view head = lines[k + 1];
  if (head.substr(0, kOneHotHead.size()) != kOneHotHead || head.back() != ')') return false;
  out.head = k + 1;
  out.selector = std::string(head.substr(kOneHotHead.size(), head.size() - kOneHotHead.size() - 1));
  out.items.clear();
  std::set<size_t> bits;
  for (size_t j = k + 2; j < lines.size(); ++j) {
    const std::string_view line = lines[j];
    if (line == "    endcase") return out.items.size() >= kMinOneHotChoices;
    if (line.substr(0, kOneHotItemIndent.size()) != kOneHotItemIndent || line.size() == kOneHotItemIndent.size() ||
        line[kOneHotItemIndent.size()] == ' ')
      continue;  // the body of an item
    if (line.substr(kOneHotItemIndent.size(), 8) == "default:") continue;
    size_t width = 0, set = 0;
    if (!one_hot_label(line, width, set) || (out.width && width != out.width) || !bits.insert(set).second)
      return false;
    out.width = width;
    out.items.push_back({j, set});
  }
  return false;
}

// The declared width of each wire "  wire [H:0] name;".
std::unordered_map<std::string, size_t> vector_widths(const std::vector<std::string_view>& lines) {
  std::unordered_map<std::string, size_t> widths;
  for (const std::string_view line : lines) {
    if (line.substr(0, 8) != "  wire [" || line.back() != ';') continue;
    const size_t colon = line.find(":0] ", 8);
    if (colon == std::string_view::npos) continue;
    const std::string high(line.substr(8, colon - 8));
    if (high.empty() || high.find_first_not_of("0123456789") != std::string::npos || high.size() > 9) continue;
    widths[std::string(line.substr(colon + 4, line.size() - colon - 5))] = size_t(std::atol(high.c_str())) + 1;
  }
  return widths;
}

// An escaped name of the rewrite's own beside the vector's.
std::string one_hot_wire(const std::string& selector, const std::string& suffix) {
  const std::string plain = selector[0] == '\\' ? selector.substr(1, selector.size() - 2) : selector;
  return "\\" + plain + "$" + suffix + " ";
}

std::string bit_range(size_t high, size_t low) { return "[" + std::to_string(high) + ":" + std::to_string(low) + "]"; }

// The vector with only its one set bit, all zero when two or more are set:
// whether any bit and whether two bits are set, pairwise up a tree (the
// upper half's bits with the lower half's, an odd top bit carried up).
std::string one_hot_logic(const std::string& selector, size_t width) {
  const std::string vector = selector[0] == '\\' ? selector : "\\" + selector + " ";
  std::string text;
  std::string any = vector, two;
  size_t n = width;
  for (unsigned level = 1; n > 1; ++level) {
    const size_t half = n / 2, next = half + n % 2;
    const std::string low = bit_range(half - 1, 0), high = bit_range(2 * half - 1, half);
    const std::string top = "[" + std::to_string(n - 1) + "], ";
    const std::string next_any = one_hot_wire(selector, "any" + std::to_string(level));
    const std::string next_two = one_hot_wire(selector, "two" + std::to_string(level));
    // (the root's "any" is not needed)
    text += "  wire " + bit_range(next - 1, 0) + " " + (next > 1 ? next_any + ", " : "") + next_two + ";\n";
    if (next > 1)
      text += "  assign " + next_any + " = {" + (n % 2 ? any + top : "") + any + low + " | " + any + high + "};\n";
    const std::string pair = "(" + any + low + " & " + any + high + ")";
    text += "  assign " + next_two + " = {" + (n % 2 ? (two.empty() ? "1'b0, " : two + top) : "") +
            (two.empty() ? pair : two + low + " | " + two + high + " | " + pair) + "};\n";
    any = next_any;
    two = next_two;
    n = next;
  }
  const std::string one = one_hot_wire(selector, "one");
  text += "  wire " + bit_range(width - 1, 0) + " " + one + ";\n";
  text += "  assign " + one + " = " + vector + " & {" + std::to_string(width) + "{~" + two + "[0]}};\n";
  return text;
}

using ASSIGNED_VALUES = std::unordered_map<std::string_view, std::string_view>;

// The right side of each "  assign NAME = VALUE;" line, by name.
ASSIGNED_VALUES assigned_values(const std::vector<std::string_view>& lines) {
  constexpr std::string_view kAssign = "  assign ";
  ASSIGNED_VALUES values;
  for (const std::string_view line : lines) {
    if (line.substr(0, kAssign.size()) != kAssign || line.back() != ';') continue;
    const size_t equals = line.find(" = ", kAssign.size());
    if (equals == std::string_view::npos) continue;
    values.emplace(line.substr(kAssign.size(), equals - kAssign.size()),
                   line.substr(equals + 3, line.size() - equals - 4));
  }
  return values;
}

// "X == W'bBITS" with every bit known: the tested value and the constant.
bool constant_test(std::string_view value, std::string_view& tested, std::string_view& constant) {
  const size_t equals = value.rfind(" == ");
  if (equals == std::string_view::npos) return false;
  tested = value.substr(0, equals);
  const std::string_view right = value.substr(equals + 4);
  const size_t base = right.find("'b");
  constant = base == std::string_view::npos ? std::string_view() : right.substr(base + 2);
  return base != std::string_view::npos && base > 0 &&
         right.substr(0, base).find_first_not_of("0123456789") == std::string_view::npos && !constant.empty() &&
         constant.find_first_not_of("01") == std::string_view::npos;
}

// Whether the vector is a concatenation of tests of one value against
// distinct constants ("{a, b, ...}", each "X == W'bBITS"): then at most one
// of its bits is set, and the items may test its bits as they are.
bool exclusive_tests(const ASSIGNED_VALUES& values, const std::string& selector, size_t width) {
  auto vector = values.find(selector);
  if (vector == values.end() || vector->second.size() < 2 || vector->second.front() != '{' ||
      vector->second.back() != '}')
    return false;
  std::string_view rest = vector->second.substr(1, vector->second.size() - 2), tested;
  std::set<std::string_view> constants;
  for (size_t count = 0; !rest.empty(); ++count) {
    const size_t comma = rest.find(", ");
    auto bit = values.find(rest.substr(0, comma));
    std::string_view this_tested, constant;
    if (bit == values.end() || !constant_test(bit->second, this_tested, constant) ||
        (count && (this_tested != tested || constant.size() != constants.begin()->size())) ||
        !constants.insert(constant).second)
      return false;
    tested = this_tested;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  return constants.size() == width;
}

}  // namespace

std::string SpellOneHotLabel(std::string line) {
  size_t width = 0, bits = 0, set = 0, colon = 0;
  if (!label_width(line, width, bits) || width > kMaxSpelledLabel || !shifted_label(line, width, bits, set, colon))
    return line;
  std::string pattern(width, '0');
  pattern[set] = '1';
  return line.replace(bits, colon - bits, pattern);
}

std::map<size_t, GHDL_LINE_EDIT> GhdlOneHotCaseEdits(const std::vector<std::string_view>& lines) {
  std::map<size_t, GHDL_LINE_EDIT> edits;
  std::vector<ONE_HOT_CASE> cases;
  ONE_HOT_CASE found;
  for (size_t k = 0; k < lines.size(); ++k)
    if (one_hot_case(lines, k, found)) cases.push_back(std::move(found));
  if (cases.empty()) return edits;
  const std::unordered_map<std::string, size_t> widths = vector_widths(lines);
  const ASSIGNED_VALUES values = assigned_values(lines);
  std::set<std::string> declared;
  for (const ONE_HOT_CASE& c : cases) {
    auto width = widths.find(c.selector);
    if (width == widths.end() || width->second != c.width) continue;
    // A vector whose bits exclude each other needs no clearing; the engine's
    // state machine extraction also reads a machine's own state tests there
    // (behind the clearing it would test every bit for every state).
    const bool exclusive = exclusive_tests(values, c.selector, c.width);
    // The logic of a vector, once, before the first case over it.
    if (!exclusive && declared.insert(c.selector).second)
      edits[c.head - 1].before = one_hot_logic(c.selector, c.width);
    // Each item names its bit: its text stays short where the engine's
    // held the whole vector.
    edits[c.head].start = "    (* parallel_case, " + std::string(kOneHotCaseAttribute) + " *) case (1'b1)";
    const std::string one = exclusive ? c.selector : one_hot_wire(c.selector, "one");
    for (const ONE_HOT_CASE::ITEM& item : c.items)
      edits[item.line] = {{}, std::string(kOneHotItemIndent) + one + "[" + std::to_string(c.width - 1 - item.set) + "]:", true};
  }
  return edits;
}

}  // namespace Verific
