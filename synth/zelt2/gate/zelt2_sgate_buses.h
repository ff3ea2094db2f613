// Names of the elements of an HDL vector, array or record while bus grouping
// walks its type: a context holds the base name and a stack of records, one
// per array level (its current index) or record field; the element's name is
// the base name followed by each record's suffix ("mem[2].a").
#pragma once

#include <memory>
#include <string>
#include <vector>

class RECURSIVE_GROUPING_RECORD {
 public:
  enum KIND : int { BASE = 0, ARRAY = 1, FIELD = 3 };
  virtual ~RECURSIVE_GROUPING_RECORD() = default;
  // Moves to the next element; false when every element has been visited
  // (the record is then back at its first).
  virtual bool advance() { return true; }
  virtual std::string name_suffix() const { return ""; }
  virtual void reset() {}

  KIND kind() const { return m_kind; }
  // The innermost array record when this one was pushed, or null.
  RECURSIVE_GROUPING_RECORD* parent_array() const { return m_parent_array; }

 protected:
  explicit RECURSIVE_GROUPING_RECORD(KIND kind = BASE) : m_kind(kind) {}

 private:
  friend class RECURSIVE_GROUPING_CONTEXT;
  KIND m_kind;
  RECURSIVE_GROUPING_RECORD* m_parent_array = nullptr;
};

// One array level: its indices from the lower bound to the upper one. When it
// passes its upper bound it starts again and advances the enclosing array.
class RECURSIVE_GROUPING_RECORD_ARRAY : public RECURSIVE_GROUPING_RECORD {
 public:
  RECURSIVE_GROUPING_RECORD_ARRAY(int minimum, int maximum)
      : RECURSIVE_GROUPING_RECORD(ARRAY), m_minimum(minimum), m_maximum(maximum), m_current(minimum) {}
  bool advance() override;
  std::string name_suffix() const override { return "[" + std::to_string(m_current) + "]"; }
  void reset() override { m_current = m_minimum; }

 private:
  int m_minimum;
  int m_maximum;
  int m_current;
};

class RECURSIVE_GROUPING_RECORD_STRUCT : public RECURSIVE_GROUPING_RECORD {
 public:
  explicit RECURSIVE_GROUPING_RECORD_STRUCT(const std::string& field) : RECURSIVE_GROUPING_RECORD(FIELD), m_field(field) {}
  std::string name_suffix() const override { return "." + m_field; }

 private:
  std::string m_field;
};

class RECURSIVE_GROUPING_CONTEXT {
 public:
  explicit RECURSIVE_GROUPING_CONTEXT(const std::string& base_name) : m_base_name(base_name) {}

  const std::string& base_name() const { return m_base_name; }
  // Takes the record over and puts it last; an array record becomes the
  // innermost array.
  RECURSIVE_GROUPING_RECORD* push(std::unique_ptr<RECURSIVE_GROUPING_RECORD> record);
  // Removes the record and every record pushed after it; the innermost array
  // becomes the one that was innermost when the record was pushed.
  void pop_from(RECURSIVE_GROUPING_RECORD* record);
  RECURSIVE_GROUPING_RECORD* innermost_array() const { return m_innermost_array; }
  size_t size() const { return m_records.size(); }
  // The base name followed by every record's suffix, first to last.
  std::string element_name() const;

 private:
  std::string m_base_name;
  RECURSIVE_GROUPING_RECORD* m_innermost_array = nullptr;
  std::vector<std::unique_ptr<RECURSIVE_GROUPING_RECORD>> m_records;
};
