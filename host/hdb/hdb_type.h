// The project's type database: the HDL types of design-unit ports, kept once
// each. A type is an array (ranges outermost first over an element type), a
// scalar (a range of values) or a logic bit, named by its text.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct HDB_RANGE {
  HDB_RANGE(int left_bound, int right_bound, bool is_fixed) : left(left_bound), right(right_bound), fixed(is_fixed) {}
  bool operator==(const HDB_RANGE&) const = default;
  int left;
  int right;
  bool fixed;
};

struct HDB_TYPE_BASIC_INFO {
  explicit HDB_TYPE_BASIC_INFO(const std::string& type_text) : text(type_text) {}
  std::string text;
};

class HDB_TYPE {
 public:
  enum KIND { ARRAY, SCALAR, LOGIC };
  virtual ~HDB_TYPE() = default;
  HDB_TYPE(const HDB_TYPE&) = delete;
  HDB_TYPE& operator=(const HDB_TYPE&) = delete;

  KIND get_kind() const { return m_kind; }
  const char* get_kind_name() const;
  const std::string& get_text() const { return m_info.text; }
  const std::vector<HDB_RANGE>& get_ranges() const { return m_ranges; }
  // An unpacked array; for scalars the host's own flag.
  bool get_flag() const { return m_flag; }
  // An array's element type (a type of the same database), else null.
  const HDB_TYPE* get_element() const { return m_element; }
  // Same kind, text, ranges, flag and element.
  bool same_as(const HDB_TYPE& other) const;

 protected:
  HDB_TYPE(KIND kind, const HDB_TYPE_BASIC_INFO& info, std::vector<HDB_RANGE> ranges, bool flag)
      : m_kind(kind), m_info(info), m_ranges(std::move(ranges)), m_flag(flag) {}
  const HDB_TYPE* m_element = nullptr;

 private:
  KIND m_kind;
  HDB_TYPE_BASIC_INFO m_info;
  std::vector<HDB_RANGE> m_ranges;
  bool m_flag;
};

class HDB_ARRAY_TYPE : public HDB_TYPE {
 public:
  HDB_ARRAY_TYPE(const HDB_TYPE_BASIC_INFO& info, std::vector<HDB_RANGE> ranges, bool unpacked)
      : HDB_TYPE(ARRAY, info, std::move(ranges), unpacked) {}
  void set_element(const HDB_TYPE* element) { m_element = element; }
};

class HDB_SCALAR_TYPE : public HDB_TYPE {
 public:
  HDB_SCALAR_TYPE(const HDB_TYPE_BASIC_INFO& info, const HDB_RANGE& range, bool flag)
      : HDB_TYPE(SCALAR, info, {range}, flag) {}
};

class HDB_LOGIC_TYPE : public HDB_TYPE {
 public:
  HDB_LOGIC_TYPE(const HDB_TYPE_BASIC_INFO& info, bool flag) : HDB_TYPE(LOGIC, info, {}, flag) {}
};

class HDB_TYPE_DB {
 public:
  // Takes the type over and answers the database's type for it: the type
  // itself, or an equal one added before (the new one is deleted).
  const HDB_TYPE* add_type(HDB_TYPE* type);
  size_t db_size() const { return m_types.size(); }
  const std::vector<std::unique_ptr<HDB_TYPE>>& get_types() const { return m_types; }
  // The position of a type of this database, or -1.
  int index_of(const HDB_TYPE* type) const;
  // One line per type, in the order they were added.
  void dump_debug_file(std::ostream& out) const;

 private:
  std::vector<std::unique_ptr<HDB_TYPE>> m_types;
};
