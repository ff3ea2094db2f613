// A list of a parse tree: a fixed number of pointers stored in the unit's
// arena. The parser builds it once it knows the elements; the elements may be
// replaced, not added.
#pragma once

#include <cstddef>
#include <cstring>

namespace Verific {

//
// 12 bytes aligned to 4 (the pointer kept as bytes): a node holding lists
// and pointers does not pad each list to 16.
template <class T>
class VhdlNodeList {
 public:
  VhdlNodeList() = default;
  VhdlNodeList(T* items, size_t size) : m_size(unsigned(size)) { std::memcpy(m_items, &items, sizeof(items)); }

  unsigned Size() const { return m_size; }
  bool Empty() const { return m_size == 0; }
  T& At(unsigned i) { return Items()[i]; }
  const T& At(unsigned i) const { return Items()[i]; }
  T& operator[](unsigned i) { return Items()[i]; }
  const T& operator[](unsigned i) const { return Items()[i]; }
  T* begin() { return Items(); }
  T* end() { return Items() + m_size; }
  const T* begin() const { return Items(); }
  const T* end() const { return Items() + m_size; }

 private:
  T* Items() const {
    T* items;
    std::memcpy(&items, m_items, sizeof(items));
    return items;
  }
  unsigned char m_items[sizeof(T*)] = {};
  unsigned m_size = 0;
};

class VhdlTreeNode;
class VhdlExpression;
class VhdlDiscreteRange;
class VhdlIdDef;
class VhdlDeclaration;
class VhdlStatement;
class VhdlGenerateBody;

using VhdlExpressionList = VhdlNodeList<VhdlExpression*>;
using VhdlRangeList = VhdlNodeList<VhdlDiscreteRange*>;
using VhdlIdList = VhdlNodeList<VhdlIdDef*>;
using VhdlDeclarationList = VhdlNodeList<VhdlDeclaration*>;
using VhdlStatementList = VhdlNodeList<VhdlStatement*>;

}  // namespace Verific
