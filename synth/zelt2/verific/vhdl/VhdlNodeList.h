// A list of a parse tree: a fixed number of pointers stored in the unit's
// arena. The parser builds it once it knows the elements; the elements may be
// replaced, not added.
#pragma once

#include <cstddef>

namespace Verific {

template <class T>
class VhdlNodeList {
 public:
  VhdlNodeList() = default;
  VhdlNodeList(T* items, size_t size) : m_items(items), m_size(unsigned(size)) {}

  unsigned Size() const { return m_size; }
  bool Empty() const { return m_size == 0; }
  T& At(unsigned i) { return m_items[i]; }
  const T& At(unsigned i) const { return m_items[i]; }
  T& operator[](unsigned i) { return m_items[i]; }
  const T& operator[](unsigned i) const { return m_items[i]; }
  T* begin() { return m_items; }
  T* end() { return m_items + m_size; }
  const T* begin() const { return m_items; }
  const T* end() const { return m_items + m_size; }

 private:
  T* m_items = nullptr;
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
