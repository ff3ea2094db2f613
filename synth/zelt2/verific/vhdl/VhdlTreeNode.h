// The base of every node of a VHDL parse tree.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "verific/util/LineFile.h"

namespace Verific {

// What a node is; callers test it instead of casting blindly.
enum class VhdlKind : unsigned short {
  ID_DEF,
  // Expressions and names.
  SIMPLE_NAME, SELECTED_NAME, INDEXED_NAME, ATTRIBUTE_NAME, EXTERNAL_NAME, LITERAL, PHYSICAL_LITERAL,
  OPERATION, AGGREGATE, ASSOCIATION, KEYWORD_VALUE, QUALIFIED_EXPRESSION, ALLOCATOR, RANGE, NAMED_RANGE,
  SUBTYPE_INDICATION,
  // Type definitions.
  ENUMERATION_TYPE_DEF, RANGE_TYPE_DEF, PHYSICAL_TYPE_DEF, ARRAY_TYPE_DEF, RECORD_TYPE_DEF, ACCESS_TYPE_DEF,
  FILE_TYPE_DEF, PROTECTED_TYPE_DEF,
  // Declarations and clauses.
  LIBRARY_CLAUSE, USE_CLAUSE, CONTEXT_REFERENCE, INTERFACE_DECL, TYPE_DECL, SUBTYPE_DECL, OBJECT_DECL,
  ALIAS_DECL, ATTRIBUTE_DECL, ATTRIBUTE_SPEC, COMPONENT_DECL, SUBPROGRAM_DECL, CONFIGURATION_SPEC,
  BINDING_INDICATION, PACKAGE_INSTANTIATION_DECL, NESTED_PACKAGE, OTHER_DECL,
  // Concurrent statements.
  COMPONENT_INSTANTIATION, GENERATE_STATEMENT, GENERATE_BODY, BLOCK_STATEMENT, PROCESS_STATEMENT,
  CONCURRENT_STATEMENT,
  // Sequential statements.
  ASSIGNMENT_STATEMENT, CALL_STATEMENT, IF_STATEMENT, CASE_STATEMENT, ALTERNATIVE, LOOP_STATEMENT,
  EXIT_STATEMENT, RETURN_STATEMENT, WAIT_STATEMENT, ASSERT_STATEMENT,
  // Configuration items.
  BLOCK_CONFIGURATION, COMPONENT_CONFIGURATION,
  // Design units.
  ENTITY_DECL, ARCHITECTURE_BODY, PACKAGE_DECL, PACKAGE_BODY, PACKAGE_INSTANTIATION, CONFIGURATION_DECL,
  CONTEXT_DECL,
};

// A line-file handle in 32 bits, for the hundreds of thousands of nodes of a
// large design: the file index and the line side by side when both fit (all
// but the largest projects and files), else the place of the full handle in
// a table that only grows.
class VhdlShortLinefile {
 public:
  explicit VhdlShortLinefile(linefile_type linefile) : m_code(Encode(linefile)) {}
  linefile_type Get() const {
    if (m_code & kFar) return FarAt(m_code & ~kFar);
    return MakeLineFile(m_code >> kLineBits, m_code & kLineLimit);
  }

 private:
  static constexpr unsigned kLineBits = 17;
  static constexpr uint32_t kFar = 1u << 31;
  static constexpr uint32_t kLineLimit = (1u << kLineBits) - 1;
  static constexpr uint64_t kFileLimit = (kFar >> kLineBits) - 1;
  static uint32_t Encode(linefile_type linefile) {
    const uint64_t file = FileIndexOf(linefile);
    const unsigned line = LineOf(linefile);
    if (file <= kFileLimit && line <= kLineLimit) return uint32_t(file << kLineBits) | line;
    return kFar | FarIndex(linefile);
  }
  static uint32_t FarIndex(linefile_type linefile);
  static linefile_type FarAt(uint32_t index);
  uint32_t m_code;
};

// A pointer in 32 bits, for the fields of the most numerous nodes: the
// distance from where it is stored to its target (both live in arenas of one
// design, nearly always close together), else the place of the full pointer
// in a table that only grows. Stored in place in its node, never copied.
class VhdlNearPointer {
 public:
  explicit VhdlNearPointer(const void* target) : m_code(Encode(target)) {}
  VhdlNearPointer(const VhdlNearPointer&) = delete;
  VhdlNearPointer& operator=(const VhdlNearPointer&) = delete;
  const void* Get() const {
    if (m_code == kNull) return nullptr;
    if (m_code & kFar) return FarAt(uint32_t(m_code) >> 1);
    return reinterpret_cast<const void*>(Here() + (intptr_t(m_code) >> 1));
  }
  void Set(const void* target) { m_code = Encode(target); }

 private:
  // A target never lies at the field itself: distance 0 stands for null.
  static constexpr int32_t kNull = 0;
  static constexpr int32_t kFar = 1;
  static constexpr intptr_t kReach = intptr_t(1) << 30;
  uintptr_t Here() const { return reinterpret_cast<uintptr_t>(this); }
  int32_t Encode(const void* target) const {
    if (!target) return kNull;
    const intptr_t distance = intptr_t(reinterpret_cast<uintptr_t>(target) - Here());
    if (distance >= -kReach && distance < kReach) return int32_t(distance * 2);
    return int32_t(FarIndex(target) << 1) | kFar;
  }
  static uint32_t FarIndex(const void* target);
  static const void* FarAt(uint32_t index);
  int32_t m_code;
};

template <class T>
class VhdlNear : public VhdlNearPointer {
 public:
  explicit VhdlNear(T* target) : VhdlNearPointer(target) {}
  T* Get() const { return static_cast<T*>(const_cast<void*>(VhdlNearPointer::Get())); }
  void Set(T* target) { VhdlNearPointer::Set(target); }
};

// The names of the most numerous nodes.
using VhdlNearText = VhdlNear<const char>;

class VhdlTreeNode {
 public:
  explicit VhdlTreeNode(linefile_type linefile) : m_linefile(linefile) {}
  VhdlTreeNode(const VhdlTreeNode&) = delete;
  VhdlTreeNode& operator=(const VhdlTreeNode&) = delete;

  virtual VhdlKind KindCode() const = 0;
  linefile_type Linefile() const { return m_linefile.Get(); }

  // Writes the node as VHDL text. Expressions, names, ranges and subtype
  // indications have a printed form; other nodes print nothing. indent is the
  // nesting level of the text (two blanks per level) for multi-line output.
  virtual void PrintText(std::ostream& out, unsigned indent) const;
  // The printed text as a string.
  std::string Image() const;

 protected:
  // Nodes live in their unit's arena and go with it; nobody deletes one.
  ~VhdlTreeNode() = default;

 private:
  // Derived nodes put their fields of up to 4 bytes first: they fill the
  // room after this one.
  VhdlShortLinefile m_linefile;
};

}  // namespace Verific
