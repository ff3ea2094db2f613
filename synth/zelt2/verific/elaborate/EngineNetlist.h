// The engine's netlist (its JSON output) as plain records: modules with
// their ports, cells, wires and memories, each bit vector a span of engine
// bit numbers. One pass over the text reads it and checks it: what the
// engine wrote is untrusted, so any fault (a broken or truncated text, a
// value of the wrong kind, a bit number or width beyond what the text can
// hold, a name that is not UTF-8, a module that contains itself) ends the
// read with where and what, and nothing larger than the text is allocated
// on the text's word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Verific {

// Bits of the engine's netlist: net numbers from 2 up; constants below.
enum : int { BIT_0 = 0, BIT_1 = 1, BIT_X = -1, BIT_Z = -2 };

using ENGINE_BITS = std::span<const int>;  // least significant first

// A parameter or attribute value: the engine writes a string (bits, most
// significant first, or text) or a number.
struct ENGINE_VALUE {
  enum KIND : uint8_t { TEXT, INTEGER, NUMBER } kind = TEXT;
  std::string_view text;  // TEXT: the string; NUMBER: the number as written
  long long integer = 0;  // INTEGER
};

struct ENGINE_NAMED_VALUE {
  std::string_view name;
  ENGINE_VALUE value;
};

// Named values, sorted by name.
struct ENGINE_VALUES {
  std::span<const ENGINE_NAMED_VALUE> entries;

  const ENGINE_VALUE* Find(std::string_view name) const;
  // A string value, or an empty text when there is none.
  std::string_view Text(std::string_view name) const;
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  size_t size() const { return entries.size(); }
};

enum ENGINE_DIRECTION : uint8_t { ENGINE_NO_DIRECTION, ENGINE_INPUT, ENGINE_OUTPUT, ENGINE_INOUT };

struct ENGINE_CONNECTION {
  std::string_view port;
  ENGINE_BITS bits;
  ENGINE_DIRECTION direction = ENGINE_NO_DIRECTION;  // from the cell's port_directions
};

struct ENGINE_CELL {
  std::string_view name;  // names are NUL-terminated
  std::string_view type;
  bool hide_name = false;
  ENGINE_VALUES parameters, attributes;
  std::span<const ENGINE_CONNECTION> connections;  // sorted by port

  // A port's bits; empty when the cell does not connect it.
  ENGINE_BITS Connection(std::string_view port) const;
  bool Has(std::string_view port) const;
  // The parameters as one text: equal for equal parameter sets.
  std::string ParameterKey() const;
};

// A port or a named wire.
struct ENGINE_WIRE {
  std::string_view name;
  ENGINE_BITS bits;
  int offset = 0;
  bool upto = false;
  bool hide_name = false;
  ENGINE_DIRECTION direction = ENGINE_NO_DIRECTION;  // ports
  ENGINE_VALUES attributes;
};

struct ENGINE_MEMORY {
  std::string_view name;
  bool hide_name = false;
  unsigned width = 0;
  int start_offset = 0;
  unsigned size = 0;  // words; width * size fits 32 bits
  ENGINE_VALUES attributes;
};

// Bump storage of one module's records, freed with it.
class ENGINE_ARENA {
 public:
  void* Allocate(size_t bytes, size_t align);
  template <class T>
  std::span<const T> Copy(std::span<const T> items) {
    if (items.empty()) return {};
    T* out = static_cast<T*>(Allocate(items.size() * sizeof(T), alignof(T)));
    std::copy(items.begin(), items.end(), out);
    return {out, items.size()};
  }
  std::string_view Copy(std::string_view text);  // NUL-terminated
  void Clear();

 private:
  std::vector<std::unique_ptr<std::byte[]>> m_chunks;
  std::byte* m_next = nullptr;
  size_t m_left = 0;
};

struct ENGINE_MODULE {
  std::string name;
  ENGINE_VALUES attributes, parameter_default_values;
  // Each sorted by name.
  std::vector<ENGINE_WIRE> ports, netnames;
  std::vector<ENGINE_CELL> cells;
  std::vector<ENGINE_MEMORY> memories;
  size_t position = 0;  // of the module in the text
  ENGINE_ARENA arena;

  const ENGINE_WIRE* Port(std::string_view name) const;
  const ENGINE_WIRE* Netname(std::string_view name) const;
  const ENGINE_CELL* Cell(std::string_view name) const;
  const ENGINE_MEMORY* Memory(std::string_view name) const;
  // Frees the body (all but the name) once it is imported.
  void Release();
};

class ENGINE_NETLIST {
 public:
  // Reads the engine's JSON text; false with the fault ("line L column C:
  // what") in error.
  bool Read(std::string_view text, std::string& error);
  const ENGINE_MODULE* Find(std::string_view name) const;
  ENGINE_MODULE* Find(std::string_view name);
  std::vector<ENGINE_MODULE>& Modules() { return m_modules; }
  const std::vector<ENGINE_MODULE>& Modules() const { return m_modules; }

 private:
  std::vector<ENGINE_MODULE> m_modules;  // sorted by name
};

// A value as the kit reads a number: an integer, or the bits of a string
// (most significant first); 0 otherwise.
unsigned EngineValueNumber(const ENGINE_VALUE* value);

}  // namespace Verific
