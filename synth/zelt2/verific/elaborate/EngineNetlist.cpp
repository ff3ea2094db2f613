/*
 * Reads the engine's JSON netlist text into an ENGINE_NETLIST. A JSON_CURSOR walks the text,
 * ENGINE_NETLIST::Read takes the "modules" object and hands each module to a MODULE_READER, which
 * fills that module's ports, netnames, cells and memories and copies their strings and bit vectors
 * into the module's own ENGINE_ARENA. Each named collection is sorted by name as it is read, and
 * names given twice are rejected, so the lookups further down can binary-search. Any read problem
 * throws a READ_FAULT holding a byte offset, which Read catches, clearing the modules and turning
 * the offset into a line and column. All memories of one netlist draw on one shared budget of
 * bits, and after reading, the modules are sorted and checked for duplicate names and for modules
 * that contain themselves.
 */
#include "verific/elaborate/EngineNetlist.h"
#include "verific/elaborate/EngineCellWidths.h"
#include "verific/util/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace Verific {

namespace {

// Nesting the engine never writes past a few levels; values the reader
// skips are walked no deeper than this.
constexpr unsigned kMaxSkippedDepth = 64;
// A vector's or a memory's indexes are the language's integers: its first
// index and its last (checked, so that an offset plus a width less one fits).
constexpr long long kMinIndex = std::numeric_limits<int>::min(), kMaxIndex = std::numeric_limits<int>::max();
// Upper bound passed to Integer for a memory's word width; width times size is checked separately
// in Memories.
constexpr long long kMaxMemoryWidth = 1LL << 24;
// Full size of an arena chunk; Allocate starts a module's arena with smaller chunks and doubles up
// to this.
constexpr size_t kChunkBytes = 64 * 1024;
// The bits all memories of a netlist may claim: the import allocates for
// each bit, while a memory's record costs a few bytes of text whatever its
// size. Large RAMs of real designs fit the free part; beyond it the budget
// grows with the text, so no netlist costs more than linear memory.
constexpr uint64_t kFreeMemoryBits = uint64_t(1) << 27;
// Example: a 1 MiB netlist text gives a budget of 2^27 + 64 × 2^20 = 201,326,592 memory bits for
// all its memories together.
constexpr uint64_t kMemoryBitsPerTextByte = 64;

// at is a byte offset into the whole netlist text, not into a module; only ENGINE_NETLIST::Read
// catches this and turns it into a line and column through located.
struct READ_FAULT {
  size_t at;
  std::string what;
};

// Every reader error goes through here, unwinding the nested Object and Array lambdas straight
// back to Read.
[[noreturn]] void fault(size_t at, std::string what) { throw READ_FAULT{at, std::move(what)}; }

// Length of the UTF-8 sequence at text[at], 0 when it is not one.
size_t utf8_length(std::string_view text, size_t at) {
  // Bytes past the end read as 0, so a sequence cut off at the end of the text fails follows() and
  // yields 0.
  const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = byte(at);
  const auto follows = [&](size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
  // Plain ASCII counts as one byte; String's slow path also sends ordinary characters that follow
  // an escape through here.
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 would only make overlong two-byte forms, so they are rejected as leads.
  if (lead >= 0xC2 && lead <= 0xDF) return follows(at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned second = byte(at + 1);
    // E0 with a second byte below A0 is an overlong form; ED with a second byte above 9F would
    // encode a surrogate, e.g. ED A0 80 is U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
    return follows(at + 1) && follows(at + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned second = byte(at + 1);
    // F0 with a second byte below 90 is overlong; F4 with one above 8F would lie past U+10FFFF.
    if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
    return follows(at + 1) && follows(at + 2) && follows(at + 3) ? 4 : 0;
  }
  // Continuation bytes 0x80–0xBF as leads and the leads F5–FF fall through to here.
  return 0;
}

// The JSON text under a cursor: tokens, strings (escapes decoded, UTF-8
// checked), integers, and values skipped whole.
class JSON_CURSOR {
 public:
  // The cursor only holds a view: the text must outlive it and every string_view String returns
  // without escapes.
  explicit JSON_CURSOR(std::string_view text) : m_text(text) {}

  // Where the next value starts.
  size_t At() {
    // Whitespace is skipped first, so the offset is the first character of the next value, as used
    // in error positions.
    SkipSpace();
    return m_at;
  }
  char Peek() {
    SkipSpace();
    return m_at < m_text.size() ? m_text[m_at] : '\0';
  }
  bool AtEnd() {
    SkipSpace();
    return m_at >= m_text.size();
  }
  // Consumes c only when it is there; otherwise Missing throws and m_at does not move.
  void Expect(char c, const char* what) {
    if (Peek() != c) Missing(what);
    ++m_at;
  }
  // What should stand here does not: the text ends early, or holds another
  // value.
  [[noreturn]] void Missing(const std::string& what) {
    // Whether only whitespace remains decides the message, so a truncated text reads differently
    // from a wrong token.
    fault(m_at, AtEnd() ? "the text ends where " + what + " should follow" : "expected " + what);
  }
  // The members of an object: each key, the cursor on its value, which
  // member() must read.
  template <class MEMBER>
  void Object(const char* what, MEMBER&& member) {
    // Enter counts the depth; the empty-object return and the normal end both decrement it again.
    if (Peek() != '{') Missing(std::string(what) + " (a JSON object)");
    Enter();
    ++m_at;
    if (Peek() == '}') {
      ++m_at;
      --m_depth;
      return;
    }
    for (;;) {
      // key_at is the offset handed to member, which duplicate-name checks use to point at the
      // later of two equal names.
      const size_t key_at = m_at;
      if (Peek() != '"') Missing("a member name");
      const std::string_view key = String();
      Expect(':', "':'");
      // When the key had escapes, its view lives in m_scratch and is overwritten by the next
      // String, so member must compare or copy the key before reading its value.
      member(key, key_at);
      if (Peek() == ',') {
        ++m_at;
        continue;
      }
      // After a ',' the loop needs another key, so a trailing comma fails with "a member name"
      // instead of closing the object.
      Expect('}', "',' or '}'");
      break;
    }
    --m_depth;
  }
  template <class ELEMENT>
  void Array(const char* what, ELEMENT&& element) {
    if (Peek() != '[') Missing(std::string(what) + " (a JSON array)");
    Enter();
    ++m_at;
    if (Peek() == ']') {
      ++m_at;
      --m_depth;
      return;
    }
    for (;;) {
      // element must consume exactly one value; a trailing comma leaves it facing ']', which it
      // rejects.
      element();
      if (Peek() == ',') {
        ++m_at;
        continue;
      }
      Expect(']', "',' or ']'");
      break;
    }
    --m_depth;
  }
  // A string, valid until the next string is read.
  std::string_view String() {
    // The returned view is either a slice of the text (no escapes, all ASCII) or m_scratch, which
    // the next call reuses.
    if (Peek() != '"') Missing("a string");
    const size_t start = ++m_at;
    // Most strings have no escape: they are a slice of the text.
    size_t k = start;
    while (k < m_text.size()) {
      const unsigned char c = static_cast<unsigned char>(m_text[k]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++k;
    }
    // Fast path: the run ended at the closing quote, so no copy is made.
    if (k < m_text.size() && m_text[k] == '"') {
      m_at = k + 1;
      return m_text.substr(start, k - start);
    }
    // Slow path: the plain prefix is copied into m_scratch and decoding resumes at the byte that
    // stopped the scan; for the JSON text "a\nb" the prefix is "a", Escape adds a newline and 'b'
    // follows.
    m_scratch.assign(m_text.substr(start, k - start));
    m_at = k;
    for (;;) {
      // start - 1 is the opening quote, so an unterminated string is reported where it begins.
      if (m_at >= m_text.size()) fault(start - 1, "a string that does not end");
      const unsigned char c = static_cast<unsigned char>(m_text[m_at]);
      if (c == '"') {
        ++m_at;
        return m_scratch;
      }
      // JSON allows no raw bytes below 0x20 inside a string; they must be escaped.
      if (c < 0x20) fault(m_at, "a control character in a string");
      if (c == '\\') {
        Escape();
        continue;
      }
      const size_t length = utf8_length(m_text, m_at);
      if (!length) fault(m_at, "a string that is not UTF-8");
      m_scratch.append(m_text.substr(m_at, length));
      m_at += length;
    }
  }
  // An integer within [low, high].
  long long Integer(long long low, long long high, const char* what) {
    const size_t start = m_at;
    const std::string_view number = Number();
    if (number.find_first_of(".eE") != std::string_view::npos) fault(start, std::string("expected ") + what);
    // Number guarantees at least one digit, so number[0] exists.
    const bool negative = number[0] == '-';
    const long long limit = negative ? -low : high;
    long long value = 0;
    // With the bounds used in this file (at most 2^32 − 1), value stays below the limit before
    // each step, so value * 10 + 9 cannot overflow a long long.
    for (size_t k = negative ? 1 : 0; k < number.size(); ++k) {
      value = value * 10 + (number[k] - '0');
      if (value > limit) fault(start, std::string(what) + " out of range");
    }
    return negative ? -value : value;
  }
  // A JSON number's text, checked against the grammar.
  std::string_view Number() {
    // Checks the JSON grammar only; the caller decides whether a fraction or exponent is
    // acceptable.
    SkipSpace();
    const size_t start = m_at;
    auto digits = [&] {
      const size_t from = m_at;
      while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
      return m_at - from;
    };
    if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
    const size_t first = m_at;
    const size_t whole = digits();
    if (!whole && m_at >= m_text.size()) Missing("a number");
    // Rejects a missing integer part ("-x", "+1") and leading zeros such as "012", while "0" and
    // "-0" pass.
    if (!whole || (whole > 1 && m_text[first] == '0')) fault(start, "expected a number");
    if (m_at < m_text.size() && m_text[m_at] == '.') {
      ++m_at;
      if (!digits()) fault(start, "a number with no digits after its point");
    }
    if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
      ++m_at;
      if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
      if (!digits()) fault(start, "a number with no digits in its exponent");
    }
    // Caps a number at 400 characters, so the text Value copies into an arena stays short.
    if (m_at - start > 400) fault(start, "a number of more than 400 characters");
    return m_text.substr(start, m_at - start);
  }
  // Any value, checked and passed over.
  void Skip() {
    // Anything not starting an object, array, string or literal falls to Number, which rejects it
    // with "expected a number".
    switch (Peek()) {
      case '{': return Object("a value", [this](std::string_view, size_t) { Skip(); });
      case '[': return Array("a value", [this] { Skip(); });
      case '"': String(); return;
      case 't': return Word("true");
      case 'f': return Word("false");
      case 'n': return Word("null");
      default: Number(); return;
    }
  }

 private:
  // Only JSON's four whitespace characters are skipped.
  void SkipSpace() {
    while (m_at < m_text.size() &&
           (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
      ++m_at;
  }
  void Enter() {
    // The limit covers every object and array the cursor enters, not only skipped ones; a cell's
    // bits array lies seven levels deep (netlist, modules, module, cells, cell, connections,
    // bits).
    if (++m_depth > kMaxSkippedDepth) fault(m_at, "values nested deeper than " + std::to_string(kMaxSkippedDepth));
  }
  void Word(std::string_view word) {
    // substr clamps at the end of the text, so a truncated literal such as "tru" compares unequal
    // and faults.
    if (m_text.substr(m_at, word.size()) != word) Missing("a value");
    m_at += word.size();
  }
  unsigned Hex4() {
    // Consumes exactly four hex digits; the end of the text reads as '\0' and faults.
    unsigned code = 0;
    for (int k = 0; k < 4; ++k, ++m_at) {
      const char c = m_at < m_text.size() ? m_text[m_at] : '\0';
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) fault(m_at, "a \\u escape without four hex digits");
      code = code * 16 + unsigned(digit);
    }
    return code;
  }
  bool SignExtendedByte() {
    const std::string_view rest = m_text.substr(m_at, 4);
    if (rest.size() < 4 || (rest[0] != 'F' && rest[0] != 'f') || (rest[1] != 'F' && rest[1] != 'f') ||
        std::string_view("89abcdefABCDEF").find(rest[2]) == std::string_view::npos ||
        !std::isxdigit(static_cast<unsigned char>(rest[3])))
      return false;
    m_scratch += char(Hex4() & 0xFF);
    return true;
  }
  void Escape() {
    const size_t start = m_at++;
    const char c = m_at < m_text.size() ? m_text[m_at++] : '\0';
    static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
    // A backslash at the very end of the text yields c = '\0', which is not a simple escape and
    // then fails as an unknown one.
    if (const size_t simple = kFrom.find(c); c && simple != std::string_view::npos) {
      m_scratch += kTo[simple];
      return;
    }
    if (c != 'u') fault(start, "an unknown escape in a string");
    unsigned code = Hex4();
    // The Verilog engine writes a byte past 0x7F of a string as its char
    // sign-extended, \uFFFFFFxx: the byte itself.
    if (code == 0xFFFF && SignExtendedByte()) return;
    // A low surrogate without a preceding high one is refused.
    if (code >= 0xDC00 && code <= 0xDFFF) fault(start, "a lone surrogate in a string");
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (m_text.substr(m_at, 2) != "\\u") fault(start, "a lone surrogate in a string");
      m_at += 2;
      const unsigned low = Hex4();
      if (low < 0xDC00 || low > 0xDFFF) fault(start, "a lone surrogate in a string");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(m_scratch, code);
  }

  // The whole netlist text; offsets in m_at and in faults index into it.
  std::string_view m_text;
  size_t m_at = 0;
  // Current nesting of objects and arrays, raised by Enter and lowered on each close.
  unsigned m_depth = 0;
  // Backs strings that needed decoding; reused by every String call.
  std::string m_scratch;
};

// Ordering used by the stable sort of the modules in ENGINE_NETLIST::Read.
template <class T>
bool by_name(const T& a, const T& b) {
  return a.name < b.name;
}

// items must already be sorted by name, as Named leaves them; answers null when the name is
// absent.
template <class T>
const T* find_named(const std::vector<T>& items, std::string_view name) {
  auto found = std::lower_bound(items.begin(), items.end(), name,
                                [](const T& item, std::string_view key) { return item.name < key; });
  return found != items.end() && found->name == name ? &*found : nullptr;
}

// Reads one module into its records, its strings and bit vectors in the
// module's arena.
class MODULE_READER {
 public:
  // memory_bits_left refers to the budget of the whole netlist, so each module's memories reduce
  // what later modules may claim.
  MODULE_READER(JSON_CURSOR& cursor, ENGINE_MODULE& module, uint64_t& memory_bits_left)
      : m_in(cursor), m(module), m_memory_bits_left(memory_bits_left) {}

  // Keys other than the six listed are skipped whole, and a repeated key is read again, the later
  // value replacing the earlier.
  void Read() {
    m_start = m_in.At();
    m_in.Object("a module", [this](std::string_view key, size_t) {
      if (key == "attributes") m.attributes = Values("the module's attributes");
      else if (key == "parameter_default_values") m.parameter_default_values = Values("parameter values");
      else if (key == "ports") Wires(m.ports, true);
      else if (key == "netnames") Wires(m.netnames, false);
      else if (key == "cells") Cells();
      else if (key == "memories") Memories();
      else m_in.Skip();
    });
    // The engine numbers a module's bits from 2 up, each written at least
    // once, so no bit number exceeds the module's length in the text.
    if (m_highest_bit > (long long)(m_in.At() - m_start) + 2)
      fault(m_highest_at, "bit " + std::to_string(m_highest_bit) + " beyond what the module's text can number");
  }

 private:
  // Named entries of an object, checked for names given twice.
  template <class T, class ENTRY>
  void Named(std::vector<T>& items, const char* what, ENTRY&& entry) {
    // Each key is copied into the arena before entry reads its value, so the value's own strings
    // cannot overwrite the name held in m_scratch.
    std::vector<T> read;
    std::vector<size_t> positions;
    m_in.Object(what, [&](std::string_view key, size_t at) {
      T item;
      item.name = m.arena.Copy(key);
      entry(item);
      read.push_back(item);
      positions.push_back(at);
    });
    Sort(read, positions, what);
    items = std::move(read);
  }
  template <class T>
  void Sort(std::vector<T>& items, const std::vector<size_t>& positions, const char* what) {
    // Indexes are sorted instead of items so each item keeps its offset; names "a" at offset 10
    // and "a" at offset 50 fault at 50.
    std::vector<size_t> order(items.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].name < items[b].name; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t k = 0; k < order.size(); ++k) {
      if (k > 0 && items[order[k]].name == items[order[k - 1]].name)
        fault(std::max(positions[order[k]], positions[order[k - 1]]),
              std::string("a name given twice in ") + what + ": '" + std::string(items[order[k]].name) + "'");
      sorted.push_back(items[order[k]]);
    }
    items = std::move(sorted);
  }

  // A string becomes text only; a number keeps its text and, where it is short enough, its integer
  // value too.
  ENGINE_VALUE Value() {
    ENGINE_VALUE value;
    const char c = m_in.Peek();
    if (c == '"') {
      value.text = m.arena.Copy(m_in.String());
      return value;
    }
    // Checked before Number so true, false, null, objects and arrays get the message "a string or
    // a number".
    if (c != '-' && (c < '0' || c > '9')) m_in.Missing("a string or a number");
    const std::string_view number = m_in.Number();
    value.text = m.arena.Copy(number);
    // Up to 18 characters, minus sign included, stay below 10^18 < 2^63, so the digit loop cannot
    // overflow; longer numbers and fractions are kept as NUMBER text only.
    if (number.find_first_of(".eE") != std::string_view::npos || number.size() > 18) {
      value.kind = ENGINE_VALUE::NUMBER;
      return value;
    }
    value.kind = ENGINE_VALUE::INTEGER;
    for (char digit : number)
      if (digit != '-') value.integer = value.integer * 10 + (digit - '0');
    if (number[0] == '-') value.integer = -value.integer;
    return value;
  }

  ENGINE_VALUES Values(const char* what) {
    std::vector<ENGINE_NAMED_VALUE> values;
    std::vector<size_t> positions;
    m_in.Object(what, [&](std::string_view key, size_t at) {
      ENGINE_NAMED_VALUE entry;
      entry.name = m.arena.Copy(key);
      entry.value = Value();
      values.push_back(entry);
      positions.push_back(at);
    });
    Sort(values, positions, what);
    return {m.arena.Copy(std::span<const ENGINE_NAMED_VALUE>(values))};
  }

  // m_bits is reused for every vector; the finished vector is copied into the arena.
  ENGINE_BITS Bits() {
    m_bits.clear();
    m_in.Array("bits", [this] {
      const size_t at = m_in.At();
      if (m_in.Peek() == '"') {
        const std::string_view constant = m_in.String();
        static constexpr std::string_view kConstants = "01xz";
        static constexpr int kBits[] = {BIT_0, BIT_1, BIT_X, BIT_Z};
        // A constant must be exactly one of the four characters, so "01" or "X" faults; the index
        // picks the matching BIT_ code.
        const size_t which = constant.size() == 1 ? kConstants.find(constant[0]) : std::string_view::npos;
        if (which == std::string_view::npos) fault(at, "a bit that is neither a number nor \"0\", \"1\", \"x\", \"z\"");
        m_bits.push_back(kBits[which]);
        return;
      }
      // Bit numbers lie in [0, INT_MAX]; the highest one and its offset are kept for Read's check
      // against the module's length.
      const long long bit = m_in.Integer(0, std::numeric_limits<int>::max(), "a bit number");
      if (bit > m_highest_bit) {
        m_highest_bit = bit;
        m_highest_at = at;
      }
      m_bits.push_back(int(bit));
    });
    return m.arena.Copy(std::span<const int>(m_bits));
  }

  ENGINE_DIRECTION Direction() {
    const size_t at = m_in.At();
    const std::string_view text = m_in.String();
    if (text == "input") return ENGINE_INPUT;
    if (text == "output") return ENGINE_OUTPUT;
    if (text == "inout") return ENGINE_INOUT;
    fault(at, "a direction that is not input, output or inout");
  }

  // Only 0 and 1 are accepted, so true or 2 faults.
  bool Flag(const char* what) { return m_in.Integer(0, 1, what) != 0; }

  void Wires(std::vector<ENGINE_WIRE>& wires, bool ports) {
    // Only ports read "direction"; in the netnames that key is skipped like any unknown one.
    Named(wires, ports ? "the ports" : "the netnames", [&](ENGINE_WIRE& wire) {
      const size_t at = m_in.At();
      m_in.Object("a port or wire", [&](std::string_view key, size_t) {
        if (key == "bits") wire.bits = Bits();
        else if (key == "offset") wire.offset = int(m_in.Integer(kMinIndex, kMaxIndex, "an offset"));
        else if (key == "upto") wire.upto = Flag("upto");
        else if (key == "hide_name") wire.hide_name = Flag("hide_name");
        else if (key == "direction" && ports) wire.direction = Direction();
        else if (key == "attributes") wire.attributes = Values("attributes");
        else m_in.Skip();
      });
      // Widening to long long lets the last index be checked without overflow: offset INT_MAX − 2
      // with 4 bits gives INT_MAX + 1 and faults.
      if (!wire.bits.empty() && wire.offset + (long long)wire.bits.size() - 1 > kMaxIndex)
        fault(at, "a vector whose last index is past the range of an integer");
    });
  }

  // Connections and directions are gathered apart and joined after the cell's object ends, since
  // "port_directions" may come before or after "connections"; each clear() makes a repeated key
  // replace the earlier one.
  void Cells() {
    Named(m.cells, "the cells", [&](ENGINE_CELL& cell) {
      std::vector<ENGINE_CONNECTION> connections;
      std::vector<size_t> positions;
      std::vector<std::pair<std::string_view, ENGINE_DIRECTION>> directions;
      bool typed = false;
      const size_t at = m_in.At();
      m_in.Object("a cell", [&](std::string_view key, size_t) {
        if (key == "type") {
          cell.type = m.arena.Copy(m_in.String());
          typed = true;
        } else if (key == "hide_name") {
          cell.hide_name = Flag("hide_name");
        } else if (key == "parameters") {
          cell.parameters = Values("parameters");
        } else if (key == "attributes") {
          cell.attributes = Values("attributes");
        } else if (key == "connections") {
          connections.clear();
          positions.clear();
          m_in.Object("connections", [&](std::string_view port, size_t port_at) {
            ENGINE_CONNECTION connection;
            connection.port = m.arena.Copy(port);
            connection.bits = Bits();
            connections.push_back(connection);
            positions.push_back(port_at);
          });
        } else if (key == "port_directions") {
          directions.clear();
          m_in.Object("port directions", [&](std::string_view port, size_t) {
            const std::string_view name = m.arena.Copy(port);
            directions.emplace_back(name, Direction());
          });
        } else {
          m_in.Skip();
        }
      });
      if (!typed) fault(at, "a cell without a type");
      std::vector<ENGINE_CONNECTION> sorted = connections;
      std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.port < b.port; });
      for (size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k].port == sorted[k - 1].port) fault(at, "a port connected twice: '" + std::string(sorted[k].port) + "'");
      // A direction naming a port without a connection is dropped; connections without one keep
      // their default direction.
      for (const auto& [port, direction] : directions) {
        auto found = std::lower_bound(sorted.begin(), sorted.end(), port,
                                      [](const ENGINE_CONNECTION& c, std::string_view key) { return c.port < key; });
        if (found != sorted.end() && found->port == port) found->direction = direction;
      }
      cell.connections = m.arena.Copy(std::span<const ENGINE_CONNECTION>(sorted));
      // The width check from EngineCellWidths runs on the finished cell, connections included; a
      // non-empty answer fails the whole read.
      if (const std::string widths = CellWidthFault(cell); !widths.empty())
        fault(at, "cell '" + std::string(cell.name) + "' (" + std::string(cell.type) + "): " + widths);
    });
  }

  void Memories() {
    Named(m.memories, "the memories", [&](ENGINE_MEMORY& memory) {
      const size_t at = m_in.At();
      m_in.Object("a memory", [&](std::string_view key, size_t) {
        if (key == "width") memory.width = unsigned(m_in.Integer(0, kMaxMemoryWidth, "a memory width"));
        else if (key == "size") memory.size = unsigned(m_in.Integer(0, std::numeric_limits<unsigned>::max(), "a memory size"));
        else if (key == "start_offset") memory.start_offset = int(m_in.Integer(kMinIndex, kMaxIndex, "an offset"));
        else if (key == "hide_name") memory.hide_name = Flag("hide_name");
        else if (key == "attributes") memory.attributes = Values("attributes");
        else m_in.Skip();
      });
      // Width is at most 2^24 and size below 2^32, so the product fits in uint64; 2^24 × 256 =
      // 2^32 is already refused by the next line.
      const uint64_t bits = uint64_t(memory.width) * memory.size;
      if (bits > std::numeric_limits<unsigned>::max()) fault(at, "a memory of more than 2^32 bits");
      if (memory.size && memory.start_offset + (long long)memory.size - 1 > kMaxIndex)
        fault(at, "a memory whose last word's index is past the range of an integer");
      // The budget is spent memory by memory, so a netlist whose memories together pass it fails
      // at the first one that does not fit.
      if (bits > m_memory_bits_left)
        fault(at, "a memory of " + std::to_string(memory.width) + " x " + std::to_string(memory.size) +
                      " bits, more than a netlist of this size can hold");
      m_memory_bits_left -= bits;
    });
  }

  JSON_CURSOR& m_in;
  // The module being filled; its arena owns every copied string and span.
  ENGINE_MODULE& m;
  uint64_t& m_memory_bits_left;  // shared by the netlist's modules
  // Offset where this module's object starts; Read compares the highest bit number with the length
  // of the module's text from here.
  size_t m_start = 0;
  long long m_highest_bit = 0;
  size_t m_highest_at = 0;
  std::vector<int> m_bits;
};

// A module that contains itself, through its cells, would make every walk
// of the hierarchy endless: the first such cycle's module, or null.
const ENGINE_MODULE* self_containing(const std::vector<ENGINE_MODULE>& modules, const ENGINE_NETLIST& netlist) {
  // An iterative depth-first walk with three states: reaching a module that is still OPEN, i.e. on
  // the current path, means a cycle. If A has a cell of type B and B one of type A, the walk from
  // A opens B and finds A open, answering A.
  enum : uint8_t { UNSEEN, OPEN, DONE };
  std::vector<uint8_t> state(modules.size(), UNSEEN);
  auto index_of = [&](const ENGINE_MODULE* module) { return size_t(module - modules.data()); };
  for (size_t root = 0; root < modules.size(); ++root) {
    if (state[root] != UNSEEN) continue;
    // Each frame: a module and the next cell to look at.
    std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
    state[root] = OPEN;
    while (!stack.empty()) {
      // next is advanced before emplace_back can grow the stack, so the reference is not used
      // after a push.
      auto& [module, next] = stack.back();
      if (next == modules[module].cells.size()) {
        state[module] = DONE;
        stack.pop_back();
        continue;
      }
      const ENGINE_CELL& cell = modules[module].cells[next++];
      // Types starting with '$' are not looked up, and Find needs the modules sorted, which Read
      // has done before calling this.
      const ENGINE_MODULE* child = cell.type.empty() || cell.type[0] == '$' ? nullptr : netlist.Find(cell.type);
      if (!child) continue;
      // Find answers a pointer into the same vector that was passed as modules, so the difference
      // is its index.
      const size_t c = index_of(child);
      if (state[c] == OPEN) return child;
      if (state[c] == UNSEEN) {
        state[c] = OPEN;
        stack.emplace_back(c, 0);
      }
    }
  }
  return nullptr;
}

std::string located(std::string_view text, const READ_FAULT& problem) {
  // An offset past the end, from a fault at the end of the text, is clamped to the end.
  const size_t at = std::min(problem.at, text.size());
  size_t line = 1, line_start = 0;
  for (size_t k = 0; k < at; ++k)
    if (text[k] == '\n') {
      ++line;
      line_start = k + 1;
    }
  return "line " + std::to_string(line) + " column " + std::to_string(at - line_start + 1) + ": " + problem.what;
}

}  // namespace

// A bump allocator: pad aligns the next pointer, e.g. an address ending in 5 with align 8 needs a
// pad of 3; with no chunk yet, m_next is null, pad is 0 and a chunk is made first.
void* ENGINE_ARENA::Allocate(size_t bytes, size_t align) {
  size_t pad = (align - reinterpret_cast<uintptr_t>(m_next) % align) % align;
  if (!m_next || pad + bytes > m_left) {
    // Chunks grow to their full size: a design of many small modules has an
    // arena each.
    const size_t chunk = m_chunks.size() < 6 ? kChunkBytes >> (6 - m_chunks.size()) : kChunkBytes;
    // At least bytes + align, so a request larger than a chunk still fits after any padding.
    const size_t size = std::max(chunk, bytes + align);
    // The new chunk is left uninitialised; earlier chunks stay where they are, so handed-out
    // memory remains valid until Clear.
    m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    m_next = m_chunks.back().get();
    m_left = size;
    pad = (align - reinterpret_cast<uintptr_t>(m_next) % align) % align;
  }
  std::byte* out = m_next + pad;
  m_next = out + bytes;
  m_left -= pad + bytes;
  return out;
}

// Copies the text with a NUL after it; the answered view covers only the text and lives until the
// arena is cleared.
std::string_view ENGINE_ARENA::Copy(std::string_view text) {
  char* out = static_cast<char*>(Allocate(text.size() + 1, 1));
  // An empty view may have a null data pointer, so memcpy is skipped for it.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return {out, text.size()};
}

// Frees every chunk; any view or span handed out by Copy or Allocate is left dangling.
void ENGINE_ARENA::Clear() {
  m_chunks.clear();
  m_chunks.shrink_to_fit();
  m_next = nullptr;
  m_left = 0;
}

// Binary search over entries that Values has sorted by name; answers null when the name is absent.
const ENGINE_VALUE* ENGINE_VALUES::Find(std::string_view name) const {
  auto found = std::lower_bound(entries.begin(), entries.end(), name,
                                [](const ENGINE_NAMED_VALUE& entry, std::string_view key) { return entry.name < key; });
  return found != entries.end() && found->name == name ? &found->value : nullptr;
}

// Answers an empty view when the value is missing or is not text.
std::string_view ENGINE_VALUES::Text(std::string_view name) const {
  const ENGINE_VALUE* value = Find(name);
  return value && value->kind == ENGINE_VALUE::TEXT ? value->text : std::string_view();
}

// Binary search over connections that Cells has sorted by port; a missing port yields an empty
// bits vector, which Has tells apart from an empty connection.
ENGINE_BITS ENGINE_CELL::Connection(std::string_view port) const {
  auto found = std::lower_bound(connections.begin(), connections.end(), port,
                                [](const ENGINE_CONNECTION& c, std::string_view key) { return c.port < key; });
  return found != connections.end() && found->port == port ? found->bits : ENGINE_BITS();
}

bool ENGINE_CELL::Has(std::string_view port) const {
  auto found = std::lower_bound(connections.begin(), connections.end(), port,
                                [](const ENGINE_CONNECTION& c, std::string_view key) { return c.port < key; });
  return found != connections.end() && found->port == port;
}

// Each name and text carries its length, so names "ab" and "c" cannot run together into the same
// key as "a" and "bc"; for parameter W with text "8" the key holds "1:W", a kind digit, then
// "1:8". Parameters come in name order, so the key does not depend on their order in the text.
std::string ENGINE_CELL::ParameterKey() const {
  std::string key;
  for (const ENGINE_NAMED_VALUE& entry : parameters) {
    key += std::to_string(entry.name.size()) + ':';
    key += entry.name;
    key += char('0' + entry.value.kind);
    key += std::to_string(entry.value.text.size()) + ':';
    key += entry.value.text;
  }
  return key;
}

// Each lookup relies on the sorting Named did while reading.
const ENGINE_WIRE* ENGINE_MODULE::Port(std::string_view key) const { return find_named(ports, key); }
const ENGINE_WIRE* ENGINE_MODULE::Netname(std::string_view key) const { return find_named(netnames, key); }
const ENGINE_CELL* ENGINE_MODULE::Cell(std::string_view key) const { return find_named(cells, key); }
const ENGINE_MEMORY* ENGINE_MODULE::Memory(std::string_view key) const { return find_named(memories, key); }

// The spans point into the arena, so they are emptied before the arena frees its chunks; name and
// position stay.
void ENGINE_MODULE::Release() {
  attributes = parameter_default_values = {};
  ports = {};
  netnames = {};
  cells = {};
  memories = {};
  arena.Clear();
}

// Binary search; valid only after a successful Read, which sorts the modules.
const ENGINE_MODULE* ENGINE_NETLIST::Find(std::string_view name) const {
  auto found = std::lower_bound(m_modules.begin(), m_modules.end(), name,
                                [](const ENGINE_MODULE& module, std::string_view key) { return module.name < key; });
  return found != m_modules.end() && found->name == name ? &*found : nullptr;
}

ENGINE_MODULE* ENGINE_NETLIST::Find(std::string_view name) {
  return const_cast<ENGINE_MODULE*>(std::as_const(*this).Find(name));
}

// The bits budget grows with the length of the whole text, so it is fixed before any module is
// read.
bool ENGINE_NETLIST::Read(std::string_view text, std::string& error) {
  m_modules.clear();
  JSON_CURSOR in(text);
  uint64_t memory_bits_left = kFreeMemoryBits + kMemoryBitsPerTextByte * text.size();
  try {
    in.Object("the netlist", [&](std::string_view key, size_t) {
      // Every top-level key other than "modules" is checked and passed over.
      if (key != "modules") return in.Skip();
      in.Object("the modules", [&](std::string_view name, size_t at) {
        // The reader's reference to this module is used only while this module is read, before the
        // next emplace_back can move the vector.
        ENGINE_MODULE& module = m_modules.emplace_back();
        module.name = name;
        module.position = at;
        MODULE_READER(in, module, memory_bits_left).Read();
      });
    });
    // Only whitespace may follow the top-level object.
    if (!in.AtEnd()) fault(in.At(), "more text after the netlist");
    // Sorting makes modules of the same name adjacent for the duplicate check and readies the
    // vector for Find's binary search.
    std::stable_sort(m_modules.begin(), m_modules.end(), by_name<ENGINE_MODULE>);
    for (size_t k = 1; k < m_modules.size(); ++k)
      if (m_modules[k].name == m_modules[k - 1].name)
        fault(std::max(m_modules[k].position, m_modules[k - 1].position),
              "a module given twice: '" + m_modules[k].name + "'");
    // Runs after the sort because self_containing looks cell types up through Find.
    if (const ENGINE_MODULE* cycle = self_containing(m_modules, *this))
      fault(cycle->position, "module '" + cycle->name + "' contains itself");
  } catch (const READ_FAULT& problem) {
    // A failed read leaves no modules behind, only the located message in error.
    m_modules.clear();
    error = located(text, problem);
    return false;
  }
  return true;
}

// Answers 0 for a missing value and for a NUMBER value.
unsigned EngineValueNumber(const ENGINE_VALUE* value) {
  if (!value) return 0;
  if (value->kind == ENGINE_VALUE::INTEGER) return unsigned(value->integer);
  if (value->kind != ENGINE_VALUE::TEXT) return 0;
  unsigned number = 0;
  // Text is read as binary digits, any character other than '1' counting as 0: "0101" gives 5, and
  // past 32 characters the high bits shift out.
  for (char c : value->text) number = (number << 1) | (c == '1' ? 1u : 0u);
  return number;
}

}  // namespace Verific
