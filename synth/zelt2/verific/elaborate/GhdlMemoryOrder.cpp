#include "verific/elaborate/GhdlMemoryOrder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <limits>
#include <set>
#include <unordered_map>

#include "verific/elaborate/GhdlOutput.h"
#include "verific/elaborate/GhdlSignalFlow.h"
#include "verific/util/LinePattern.h"

namespace Verific {

namespace {

// One clocked port block of the engine: "  always @(posedge CLK)",
// "    if (EN)" and "      MEM[ADDR] <= DATA;" (a write) or
// "      TARGET <= MEM[ADDR];" (a read); or a read of a clocked process that
// the engine made asynchronous, "  assign TARGET = MEM[ADDR];", its clock
// that of the registers its value reaches.
struct PORT_BLOCK {
  size_t first = 0, last = 0;  // line indices
  std::string clock, enable, memory, address, data, target;
  bool write = false;
  bool asynchronous = false;
};

struct MEMORY_PORTS {
  std::vector<PORT_BLOCK> blocks;  // in the order of the text
  bool readable = true;            // every block naming it was understood
};

// "MEM[ADDR]" as a whole expression, MEM the memory's name as the engine
// writes it ("name" or "\\name "): MEM and ADDR.
bool indexed(std::string_view expression, const std::string& memory, std::string& written, std::string& address) {
  for (const std::string& name : {memory, "\\" + memory + " "}) {
    if (expression.size() < name.size() + 3 || expression.substr(0, name.size()) != name ||
        expression[name.size()] != '[' || expression.back() != ']')
      continue;
    written = name;
    address = std::string(expression.substr(name.size() + 1, expression.size() - name.size() - 2));
    return address.find(']') == std::string::npos;
  }
  return false;
}

// Whether a line names the memory ("name[" or "\\name [" after no part of a
// name).
bool names(const std::string& line, const std::string& memory) {
  for (const std::string& name : {memory + "[", "\\" + memory + " ["})
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
      if (at == 0 || !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_' ||
                       line[at - 1] == '$' || line[at - 1] == '\\'))
        return true;
  return false;
}

// The module's memories by name: a module of many memories has each line
// looked up, not compared with every memory.
class MEMORY_INDEX {
 public:
  explicit MEMORY_INDEX(const std::vector<GHDL_MEMORY>& memories) : m_memories(memories) {
    for (size_t k = 0; k < memories.size(); ++k) {
      m_by_name.emplace(memories[k].name, k);
      const bool plain = std::all_of(memories[k].name.begin(), memories[k].name.end(), is_name_char);
      if (!plain) m_other_names.push_back(k);
    }
  }

  // The first memory, in the module's order, that the whole expression
  // "MEM[ADDR]" indexes (its name before the '[', or escaped before the
  // blank), as indexed() reads it; kNone for none.
  size_t Indexed(std::string_view expression) const {
    size_t found = kNone;
    const size_t open = expression.find('[');
    const size_t blank = expression.find(' ');
    for (const std::string_view name :
         {expression.substr(0, open), expression.size() > 1 && expression[0] == '\\'
                                          ? expression.substr(1, blank == std::string_view::npos ? 0 : blank - 1)
                                          : std::string_view()}) {
      const size_t k = Find(name);
      std::string written, address;
      if (k < found && indexed(expression, m_memories[k].name, written, address)) found = k;
    }
    return found;
  }

  // The memories the line names, as names() reads it: a name before a
  // '[' (or escaped, before " ["), and those whose names are no plain
  // identifiers, tried on every line.
  template <class CALL>
  void Named(const std::string& line, CALL call) const {
    std::vector<size_t> candidates = m_other_names;
    for (size_t open = line.find('['); open != std::string::npos; open = line.find('[', open + 1)) {
      size_t from = open;
      while (from > 0 && is_name_char(line[from - 1])) --from;
      candidates.push_back(Find(std::string_view(line).substr(from, open - from)));
      if (open < 2 || line[open - 1] != ' ') continue;
      const size_t escape = line.rfind('\\', open - 2);
      if (escape != std::string::npos && line.find(' ', escape) == open - 1)
        candidates.push_back(Find(std::string_view(line).substr(escape + 1, open - 2 - escape)));
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const size_t k : candidates)
      if (k != kNone && names(line, m_memories[k].name)) call(m_memories[k]);
  }

  const GHDL_MEMORY& operator[](size_t k) const { return m_memories[k]; }
  size_t Find(std::string_view name) const {
    auto found = m_by_name.find(name);
    return found == m_by_name.end() ? kNone : found->second;
  }
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();

 private:
  static bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

  const std::vector<GHDL_MEMORY>& m_memories;
  std::unordered_map<std::string_view, size_t> m_by_name;  // the first of each name
  std::vector<size_t> m_other_names;
};

// The memory a block's last line writes or reads, with the block's parts;
// null when it is no such line.
const GHDL_MEMORY* port_of(const std::string& last, const MEMORY_INDEX& memories, PORT_BLOCK& block) {
  static const LinePattern assignment(R"(^      (\S.*\S) <= (\S.*);$)");
  LineMatch match;
  if (!assignment.Match(last, match)) return nullptr;
  const std::string left = match[1], right = match[2];
  // The first memory either side names; a write where both do.
  const size_t written = memories.Indexed(left);
  const size_t read = left.find('[') == std::string::npos ? memories.Indexed(right) : MEMORY_INDEX::kNone;
  if (written == MEMORY_INDEX::kNone && read == MEMORY_INDEX::kNone) return nullptr;
  const GHDL_MEMORY& memory = memories[std::min(written, read)];
  indexed(written <= read ? left : right, memory.name, block.memory, block.address);
  if (written <= read) {
    block.write = true;
    block.data = right;
  } else {
    block.target = left;
  }
  return &memory;
}

// The memory an asynchronous read reads, with the block's parts; null when
// the line is no such read.
const GHDL_MEMORY* asynchronous_read_of(const std::string& line, const MEMORY_INDEX& memories, PORT_BLOCK& block) {
  static const LinePattern read(R"(^  assign (\S.*\S) = (\S.*);$)");
  LineMatch match;
  if (!read.Match(line, match)) return nullptr;
  const std::string left = match[1], right = match[2];
  if (left.find('[') != std::string::npos) return nullptr;
  const size_t k = memories.Indexed(right);
  if (k == MEMORY_INDEX::kNone) return nullptr;
  indexed(right, memories[k].name, block.memory, block.address);
  block.target = left;
  block.asynchronous = true;
  return &memories[k];
}

// Clocked port blocks by memory.
std::map<std::string, MEMORY_PORTS> port_blocks(const std::vector<std::string>& lines, const MEMORY_INDEX& memories) {
  static const LinePattern always(R"(^  always @\(((posedge|negedge) .+)\)$)");
  static const LinePattern condition(R"(^    if \((.+)\)$)");
  std::map<std::string, MEMORY_PORTS> by_memory;
  std::unique_ptr<GHDL_SIGNAL_FLOW> flow;  // read when an asynchronous read needs it
  for (size_t k = 0; k < lines.size(); ++k) {
    PORT_BLOCK read;
    if (const GHDL_MEMORY* memory = asynchronous_read_of(lines[k], memories, read)) {
      if (!flow) flow = std::make_unique<GHDL_SIGNAL_FLOW>(lines);
      read.clock = flow->RegisterClock(read.target);
      // A read outside any clocked process keeps no place in the order.
      if (read.clock.empty()) continue;
      read.first = read.last = k;
      by_memory[memory->name].blocks.push_back(std::move(read));
      continue;
    }
    LineMatch clock, enable;
    if (!always.Match(lines[k], clock)) continue;
    size_t end = k + 1;  // after the block's body
    while (end < lines.size() && lines[end].rfind("   ", 0) == 0) ++end;
    PORT_BLOCK block;
    block.first = k;
    block.last = k + 2;
    block.clock = clock[1];
    const GHDL_MEMORY* memory = end == k + 3 ? port_of(lines[k + 2], memories, block) : nullptr;
    if (!memory || !condition.Match(lines[k + 1], enable)) {
      // A block of a form the rewrite does not know leaves the memories it
      // names as the engine wrote them.
      for (size_t j = k + 1; j < end; ++j)
        memories.Named(lines[j], [&](const GHDL_MEMORY& m) { by_memory[m.name].readable = false; });
      continue;
    }
    block.enable = enable[1];
    by_memory[memory->name].blocks.push_back(std::move(block));
  }
  return by_memory;
}

// The escaped name of the wire a read's memory word gets.
std::string read_wire(const std::string& target) {
  const std::string plain = target[0] == '\\' ? target.substr(1, target.size() - 2) : target;
  return "\\" + plain + "$mem ";
}

std::string numbers(const std::vector<unsigned>& values) {
  std::string text;
  for (const unsigned value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
  return text;
}

void add_port_edits(const MEMORY_PORTS& ports, unsigned width, std::map<size_t, GHDL_PORT_EDIT>& edits) {
  std::vector<std::string> clocks;  // by group
  auto group_of = [&](const std::string& clock) {
    for (size_t g = 0; g < clocks.size(); ++g)
      if (clocks[g] == clock) return unsigned(g);
    clocks.push_back(clock);
    return unsigned(clocks.size() - 1);
  };
  std::vector<unsigned> write_groups;
  for (const PORT_BLOCK& block : ports.blocks) {
    const unsigned group = group_of(block.clock);
    if (block.write) write_groups.push_back(group);
  }
  std::vector<const PORT_BLOCK*> writes;
  for (const PORT_BLOCK& block : ports.blocks) {
    if (block.write) {
      writes.push_back(&block);
      GHDL_PORT_EDIT& edit = edits[block.last];
      edit.declarations = "`line " + std::to_string(writes.size()) + " \"" + kMemoryWriteFile + "\" 0\n";
      edit.write = true;
      continue;
    }
    const std::string wire = read_wire(block.target);
    std::string value = wire;
    std::vector<unsigned> before;
    for (size_t w = 0; w < writes.size(); ++w) {
      if (writes[w]->clock != block.clock) continue;
      before.push_back(unsigned(w));
      // A later write of the process wins over an earlier one.
      value = "((" + writes[w]->enable + ") && (" + writes[w]->address + ") == (" + block.address + ")) ? (" +
              writes[w]->data + ") : (" + value + ")";
    }
    GHDL_PORT_EDIT& declare = edits[block.first];
    declare.declarations = "  (* " + std::string(kMemoryReadOrderAttribute) + " = \"" +
                           std::to_string(group_of(block.clock)) + ";" + numbers(write_groups) + ";" +
                           numbers(before) + "\" *)\n  wire [" + std::to_string(width - 1) + ":0] " + wire + ";\n" +
                           "  assign " + wire + " = " + block.memory + "[" + block.address + "];\n";
    edits[block.last].assignment = block.asynchronous ? "  assign " + block.target + " = " + value + ";"
                                                      : "      " + block.target + " <= " + value + ";";
  }
}

// The last memory of the name, as the engine declared it.
const GHDL_MEMORY& last_named(const std::vector<GHDL_MEMORY>& memories, const std::string& name) {
  auto found = std::find_if(memories.rbegin(), memories.rend(), [&](const GHDL_MEMORY& m) { return m.name == name; });
  return *found;
}

}  // namespace

std::map<size_t, GHDL_PORT_EDIT> GhdlMemoryPortEdits(const std::vector<std::string>& lines,
                                                     const std::vector<GHDL_MEMORY>& memories) {
  std::map<size_t, GHDL_PORT_EDIT> edits;
  if (memories.empty()) return edits;
  const MEMORY_INDEX index(memories);
  for (const auto& [name, ports] : port_blocks(lines, index)) {
    if (!ports.readable) continue;
    std::map<size_t, GHDL_PORT_EDIT> added;
    add_port_edits(ports, last_named(memories, name).width, added);
    for (auto& [line, edit] : added) edits[line] = std::move(edit);
  }
  return edits;
}

bool MemoryWritePlace(std::string_view src, unsigned& place) {
  const std::string_view file = kMemoryWriteFile;
  if (src.size() <= file.size() + 1 || src.substr(0, file.size()) != file || src[file.size()] != ':') return false;
  const char* first = src.data() + file.size() + 1;
  unsigned line = 0;
  const auto [end, error] = std::from_chars(first, src.data() + src.size(), line);
  if (error != std::errc() || line == 0 || (end != src.data() + src.size() && *end != '.')) return false;
  place = line - 1;
  return true;
}

bool ParseMemoryReadOrder(std::string_view text, MEMORY_READ_ORDER& order) {
  auto list = [](std::string_view part, std::vector<unsigned>& out) {
    while (!part.empty()) {
      const size_t comma = part.find(',');
      const std::string_view item = part.substr(0, comma);
      unsigned value = 0;
      const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
      if (error != std::errc() || end != item.data() + item.size()) return false;
      out.push_back(value);
      part = comma == std::string_view::npos ? std::string_view() : part.substr(comma + 1);
    }
    return true;
  };
  const size_t first = text.find(';');
  const size_t second = first == std::string_view::npos ? first : text.find(';', first + 1);
  if (second == std::string_view::npos) return false;
  std::vector<unsigned> group;
  order = {};
  return list(text.substr(0, first), group) && group.size() == 1 &&
         list(text.substr(first + 1, second - first - 1), order.write_groups) &&
         list(text.substr(second + 1), order.writes_before) && ((order.group = group[0]), true);
}

}  // namespace Verific
