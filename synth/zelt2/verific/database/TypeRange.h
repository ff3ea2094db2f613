// Type ranges: the HDL types of a netlist's ports and nets, one dimension per
// object, linked to the next inner dimension (an array's element type).
//
// Kinds (KindCode): 1 array, 2 scalar, 3 record (a union is a record whose
// fields overlay each other), 4 enumeration. A range may be marked as a port's
// (with the port's direction) and as packed. Its origin is the code its creator
// gave it; cross-module routing marks the ranges of the nets it makes with
// kRoutedNet, which is not an ordinary origin.
#pragma once

#include <string>

#include "verific/containers/Map.h"
#include "verific/database/ViewKinds.h"

namespace Verific {

class TypeRange {
 public:
  enum Kind : unsigned { ARRAY = 1, SCALAR = 2, RECORD = 3, ENUM = 4 };
  static constexpr unsigned kRoutedNet = 3;
  using FieldTable = Map<const char*, TypeRange*, CStringHash, CStringEqual>;
  using LiteralMap = Map<const char*, const char*, CStringHash, CStringEqual>;

  virtual ~TypeRange();
  TypeRange(const TypeRange&) = delete;
  TypeRange& operator=(const TypeRange&) = delete;
  // A deep copy.
  TypeRange* Copy() const;

  unsigned KindCode() const { return m_kind; }
  bool IsArray() const { return m_kind == ARRAY; }
  bool IsScalar() const { return m_kind == SCALAR; }
  bool IsRecord() const { return m_kind == RECORD; }
  bool IsStruct() const { return m_kind == RECORD; }
  bool IsUnion() const { return m_kind == RECORD && m_union; }
  bool IsEnum() const { return m_kind == ENUM; }

  const char* TypeName() const { return m_type_name.c_str(); }
  int LeftBound() const { return m_left; }
  int RightBound() const { return m_right; }
  // The next inner dimension, or null.
  TypeRange* ElementType() const { return m_element; }
  // Bits an index needs to reach both bounds (one more when a bound is
  // negative), at least 1.
  unsigned IndexWidth() const;
  unsigned BitCount() const;
  // A text for debug lines.
  const char* Description() const;

  // A record's fields in declaration order (MemberTable is the same table).
  const FieldTable& RecordFields() const { return m_fields; }
  const FieldTable& MemberTable() const { return m_fields; }
  // An enumeration's literals and their value texts, in declaration order.
  const LiteralMap& LiteralTable() const { return m_literals; }

  bool IsPort() const { return m_port_dir != DIR_NONE; }
  bool IsInputPort() const { return m_port_dir == DIR_IN; }
  bool IsOutputPort() const { return m_port_dir == DIR_OUT; }
  bool IsInoutPort() const { return m_port_dir == DIR_INOUT; }
  void SetPortDirection(unsigned direction) { m_port_dir = direction; }
  bool IsPacked() const { return m_packed; }
  void SetPacked(bool packed) { m_packed = packed; }
  unsigned Origin() const { return m_origin; }
  bool HasOrdinaryOrigin() const { return m_origin != kRoutedNet; }

 protected:
  TypeRange(Kind kind, const char* type_name, int left, int right);

  Kind m_kind;
  std::string m_type_name;
  int m_left;
  int m_right;
  TypeRange* m_element = nullptr;
  bool m_union = false;
  bool m_packed = false;
  unsigned m_port_dir = DIR_NONE;
  unsigned m_origin = 0;
  unsigned m_enum_bits = 0;
  FieldTable m_fields;
  LiteralMap m_literals;
  mutable std::string m_description;
};

class TypeRangeScalar : public TypeRange {
 public:
  TypeRangeScalar(const char* type_name, int left, int right);
  // With the creator's code: a port direction (the range is then that port's)
  // or kRoutedNet.
  TypeRangeScalar(const char* type_name, unsigned code, int left, int right);
};

class TypeRangeArray : public TypeRange {
 public:
  // Takes element (the next inner dimension, or null for bits) over.
  TypeRangeArray(const char* type_name, int left, int right, TypeRange* element, bool packed = true);
};

class TypeRangeRecord : public TypeRange {
 public:
  explicit TypeRangeRecord(const char* type_name, bool is_union = false);
  // Takes the field's range over (and deletes it, answering false, for a
  // repeated or missing name).
  bool AddField(const char* name, TypeRange* range);
};

class TypeRangeEnum : public TypeRange {
 public:
  // bits: the width of the encoded values.
  TypeRangeEnum(const char* type_name, unsigned bits);
  // Value texts such as 2'b01; false for a repeated literal.
  bool AddLiteral(const char* name, const char* value);
};

}  // namespace Verific
