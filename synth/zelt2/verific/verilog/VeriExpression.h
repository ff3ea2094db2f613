// Expressions of the Verilog parse tree: parse results of the reader and of
// veri_file::AnalyzeExpressionText, printable and foldable into constants.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/LineFile.h"
#include "verific/verilog/VeriKeptStorage.h"

namespace Verific {

class VeriBits;
class VeriConst;
class VeriDataType;

enum veri_expr_kind : unsigned {
  VERI_EXPR_CONST,
  VERI_EXPR_ID,           // name, pkg::name, $, null, this
  VERI_EXPR_SELECTED,     // prefix.member
  VERI_EXPR_INDEXED,      // prefix[index] or prefix[range]
  VERI_EXPR_UNARY,
  VERI_EXPR_BINARY,
  VERI_EXPR_TERNARY,
  VERI_EXPR_CONCAT,
  VERI_EXPR_MULTI_CONCAT,
  VERI_EXPR_PATTERN,      // '{ ... }
  VERI_EXPR_CALL,         // f(...) and $f(...)
  VERI_EXPR_CAST,         // type'(...), size'(...), signed'(...)
  VERI_EXPR_TYPE,         // a data type used as a value
  VERI_EXPR_RANGE,        // [a:b] in an inside list, a:b:c in delays
  VERI_EXPR_NAMED,        // .name(value) or key: value
  VERI_EXPR_TAGGED,       // tagged member [value]
};

class VeriExpression;
using VeriExprPtr = std::unique_ptr<VeriExpression>;
using VeriExprList = std::vector<VeriExprPtr>;

// Nodes come from pools of equal-sized slots: the parser makes and drops
// many small nodes, and kept trees then carry no allocation headers.
class VeriExpression : public VeriPooled {
 public:
  explicit VeriExpression(linefile_type lf);
  virtual ~VeriExpression();
  VeriExpression(const VeriExpression&) = delete;
  VeriExpression& operator=(const VeriExpression&) = delete;

  virtual veri_expr_kind Kind() const = 0;
  linefile_type Linefile() const { return m_linefile; }

  // Verilog text of the expression.
  void Print(std::string& out) const;
  // The printed image as a new kit string (release with Strings::Release).
  char* Image() const;
  void PrettyPrint(std::ostream& out, unsigned indent) const;

  // The value of a number literal; any other expression gives 0.
  virtual long long IntegerValue() const { return 0; }
  // The expression folded to a constant, or null when it is not constant
  // (names, calls, ...). Owned by the expression.
  const VeriConst* AsConstantValue() const;
  // The value where the context makes the expression `width` bits wide (at
  // least its own width) and signed or not: the operands the context sizes
  // are worked out at that width ('1 fills it, a + b keeps its carry).
  // False when it is not an integral constant or is sized through operands
  // nested too deeply.
  bool SizedValue(unsigned width, bool is_signed, VeriBits& out, unsigned depth = 0) const;
  // The constant's value as an integer (exact for values of up to 64 bits,
  // sign-extended when signed); 0 when not constant.
  long long ToInteger() const;

  // Written inside parentheses in the source.
  void SetParenthesized() { m_parenthesized = true; }
  bool IsParenthesized() const { return m_parenthesized; }

 protected:
  // A new constant for this expression, or null. Called once.
  virtual VeriConst* Fold() const { return nullptr; }
  bool Folded() const { return m_folded; }
  // This node's part of SizedValue, for a context other than its own
  // width and signedness; the default extends its own value.
  virtual bool SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const;

  // Chains as long as the source (a + b + c ..., a.b.c, f(x)(y), a[1][2])
  // grow through one operand of each node: its link. Chains are printed and
  // deleted by walking along their links, not by recursion.
  virtual const VeriExprPtr* Link() const { return nullptr; }
  // The text before the link (all of it for a node without one) and after it.
  virtual void PrintHead(std::string& out) const = 0;
  virtual void PrintTail(std::string&) const {}
  // What a node's destructor calls for its link: deletes the chain hanging
  // off it one node at a time.
  static void DeleteChain(VeriExprPtr& link);
  void PrintOpen(std::string& out) const;
  void PrintClose(std::string& out) const;

 private:
  linefile_type m_linefile;
  bool m_parenthesized = false;
  mutable bool m_folded = false;
  mutable std::unique_ptr<VeriConst> m_constant;
};

class VeriIdRef : public VeriExpression {
 public:
  // Views: the parser names nodes it may not make, and pays for the copy
  // only when it does.
  VeriIdRef(linefile_type lf, std::string_view name, std::string_view package = {});
  veri_expr_kind Kind() const override { return VERI_EXPR_ID; }
  const std::string& Name() const { return m_name; }
  // The package or class scope of pkg::name, else empty.
  const std::string& Package() const;

 protected:
  void PrintHead(std::string& out) const override;

 private:
  std::string m_name;
  std::unique_ptr<std::string> m_package;  // rare: kept apart to keep names small
};

class VeriSelectedName : public VeriExpression {
 public:
  VeriSelectedName(linefile_type lf, VeriExprPtr prefix, std::string member)
      : VeriExpression(lf), m_prefix(std::move(prefix)), m_member(std::move(member)) {}
  ~VeriSelectedName() override { DeleteChain(m_prefix); }
  veri_expr_kind Kind() const override { return VERI_EXPR_SELECTED; }
  const VeriExpression* Prefix() const { return m_prefix.get(); }
  const std::string& Member() const { return m_member; }

 protected:
  const VeriExprPtr* Link() const override { return &m_prefix; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;

 private:
  VeriExprPtr m_prefix;
  std::string m_member;
};

enum veri_range_mode : unsigned { VERI_RANGE_SINGLE, VERI_RANGE_COLON, VERI_RANGE_PLUS, VERI_RANGE_MINUS, VERI_RANGE_UNSIZED };

class VeriIndexedName : public VeriExpression {
 public:
  VeriIndexedName(linefile_type lf, VeriExprPtr prefix, veri_range_mode mode, VeriExprPtr left, VeriExprPtr right)
      : VeriExpression(lf), m_prefix(std::move(prefix)), m_mode(mode), m_left(std::move(left)), m_right(std::move(right)) {}
  ~VeriIndexedName() override { DeleteChain(m_prefix); }
  veri_expr_kind Kind() const override { return VERI_EXPR_INDEXED; }
  const VeriExpression* Prefix() const { return m_prefix.get(); }
  veri_range_mode Mode() const { return m_mode; }
  const VeriExpression* Left() const { return m_left.get(); }
  const VeriExpression* Right() const { return m_right.get(); }

 protected:
  const VeriExprPtr* Link() const override { return &m_prefix; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;

 private:
  VeriExprPtr m_prefix;
  veri_range_mode m_mode;
  VeriExprPtr m_left;
  VeriExprPtr m_right;
};

class VeriUnaryOperator : public VeriExpression {
 public:
  VeriUnaryOperator(linefile_type lf, unsigned op, VeriExprPtr operand, bool postfix = false)
      : VeriExpression(lf), m_op(op), m_operand(std::move(operand)), m_postfix(postfix) {}
  ~VeriUnaryOperator() override { DeleteChain(m_operand); }
  veri_expr_kind Kind() const override { return VERI_EXPR_UNARY; }
  unsigned Operator() const { return m_op; }  // a token kind
  const VeriExpression* Operand() const { return m_operand.get(); }

 protected:
  const VeriExprPtr* Link() const override { return &m_operand; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;
  VeriConst* Fold() const override;
  bool SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const override;

 private:
  unsigned m_op;
  VeriExprPtr m_operand;
  bool m_postfix;
};

class VeriBinaryOperator : public VeriExpression {
 public:
  VeriBinaryOperator(linefile_type lf, unsigned op, VeriExprPtr left, VeriExprPtr right)
      : VeriExpression(lf), m_op(op), m_left(std::move(left)), m_right(std::move(right)) {}
  ~VeriBinaryOperator() override { DeleteChain(m_left); }
  veri_expr_kind Kind() const override { return VERI_EXPR_BINARY; }
  unsigned Operator() const { return m_op; }
  const VeriExpression* Left() const { return m_left.get(); }
  const VeriExpression* Right() const { return m_right.get(); }

 protected:
  const VeriExprPtr* Link() const override { return &m_left; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;
  VeriConst* Fold() const override;
  bool SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const override;

 private:
  unsigned m_op;
  VeriExprPtr m_left;
  VeriExprPtr m_right;
};

class VeriQuestionColon : public VeriExpression {
 public:
  VeriQuestionColon(linefile_type lf, VeriExprPtr cond, VeriExprPtr then_expr, VeriExprPtr else_expr)
      : VeriExpression(lf), m_cond(std::move(cond)), m_then(std::move(then_expr)), m_else(std::move(else_expr)) {}
  veri_expr_kind Kind() const override { return VERI_EXPR_TERNARY; }

 protected:
  void PrintHead(std::string& out) const override;
  VeriConst* Fold() const override;
  bool SizeIn(unsigned width, bool is_signed, VeriBits& out, unsigned depth) const override;

 private:
  VeriExprPtr m_cond;
  VeriExprPtr m_then;
  VeriExprPtr m_else;
};

class VeriConcat : public VeriExpression {
 public:
  VeriConcat(linefile_type lf, VeriExprList items) : VeriExpression(lf), m_items(std::move(items)) {}
  veri_expr_kind Kind() const override { return VERI_EXPR_CONCAT; }
  const VeriExprList& Items() const { return m_items; }
  VeriExprList TakeItems() { return std::move(m_items); }

 protected:
  void PrintHead(std::string& out) const override;
  VeriConst* Fold() const override;

 private:
  VeriExprList m_items;
};

class VeriMultiConcat : public VeriExpression {
 public:
  VeriMultiConcat(linefile_type lf, VeriExprPtr count, VeriExprList items)
      : VeriExpression(lf), m_count(std::move(count)), m_items(std::move(items)) {}
  veri_expr_kind Kind() const override { return VERI_EXPR_MULTI_CONCAT; }

 protected:
  void PrintHead(std::string& out) const override;
  VeriConst* Fold() const override;

 private:
  VeriExprPtr m_count;
  VeriExprList m_items;
};

class VeriAssignmentPattern : public VeriExpression {
 public:
  // type: the T of T'{...}, or null.
  VeriAssignmentPattern(linefile_type lf, VeriExprPtr type, VeriExprList items)
      : VeriExpression(lf), m_type(std::move(type)), m_items(std::move(items)) {}
  ~VeriAssignmentPattern() override { DeleteChain(m_type); }
  veri_expr_kind Kind() const override { return VERI_EXPR_PATTERN; }

 protected:
  const VeriExprPtr* Link() const override { return &m_type; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;

 private:
  VeriExprPtr m_type;
  VeriExprList m_items;
};

// tagged member [value]: a value of a tagged union.
class VeriTaggedValue : public VeriExpression {
 public:
  VeriTaggedValue(linefile_type lf, std::string member, VeriExprPtr value)
      : VeriExpression(lf), m_member(std::move(member)), m_value(std::move(value)) {}
  veri_expr_kind Kind() const override { return VERI_EXPR_TAGGED; }

 protected:
  void PrintHead(std::string& out) const override;

 private:
  std::string m_member;
  VeriExprPtr m_value;  // null for a member of type void
};

class VeriFunctionCall : public VeriExpression {
 public:
  VeriFunctionCall(linefile_type lf, VeriExprPtr name, VeriExprList args)
      : VeriExpression(lf), m_name(std::move(name)), m_args(std::move(args)) {}
  ~VeriFunctionCall() override { DeleteChain(m_name); }
  veri_expr_kind Kind() const override { return VERI_EXPR_CALL; }
  const VeriExpression* FunctionName() const { return m_name.get(); }
  // Arguments; an empty position is null.
  const VeriExprList& Arguments() const { return m_args; }

 protected:
  const VeriExprPtr* Link() const override { return &m_name; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;
  VeriConst* Fold() const override;

 private:
  VeriExprPtr m_name;
  VeriExprList m_args;
};

class VeriCast : public VeriExpression {
 public:
  VeriCast(linefile_type lf, VeriExprPtr target, VeriExprPtr operand)
      : VeriExpression(lf), m_target(std::move(target)), m_operand(std::move(operand)) {}
  ~VeriCast() override { DeleteChain(m_target); }
  veri_expr_kind Kind() const override { return VERI_EXPR_CAST; }

 protected:
  const VeriExprPtr* Link() const override { return &m_target; }
  void PrintHead(std::string& out) const override;
  void PrintTail(std::string& out) const override;
  VeriConst* Fold() const override;

 private:
  VeriExprPtr m_target;  // a type, a size or signed/unsigned
  VeriExprPtr m_operand;
};

class VeriTypeOperand : public VeriExpression {
 public:
  VeriTypeOperand(linefile_type lf, std::unique_ptr<VeriDataType> type);
  ~VeriTypeOperand() override;
  veri_expr_kind Kind() const override { return VERI_EXPR_TYPE; }
  const VeriDataType* DataType() const { return m_type.get(); }

 protected:
  void PrintHead(std::string& out) const override;

 private:
  std::unique_ptr<VeriDataType> m_type;
};

class VeriRangeExpr : public VeriExpression {
 public:
  VeriRangeExpr(linefile_type lf, VeriExprList parts, bool bracketed)
      : VeriExpression(lf), m_parts(std::move(parts)), m_bracketed(bracketed) {}
  veri_expr_kind Kind() const override { return VERI_EXPR_RANGE; }

 protected:
  void PrintHead(std::string& out) const override;

 private:
  VeriExprList m_parts;
  bool m_bracketed;
};

class VeriNamedValue : public VeriExpression {
 public:
  // dotted: .name(value); otherwise key: value (the key an expression).
  VeriNamedValue(linefile_type lf, std::string_view name, VeriExprPtr key, VeriExprPtr value, bool dotted)
      : VeriExpression(lf), m_name(name), m_key(std::move(key)), m_value(std::move(value)), m_dotted(dotted) {}
  veri_expr_kind Kind() const override { return VERI_EXPR_NAMED; }

 protected:
  void PrintHead(std::string& out) const override;

 private:
  std::string m_name;
  VeriExprPtr m_key;
  VeriExprPtr m_value;
  bool m_dotted;
};

// Verilog text of an identifier: escaped (backslash and a blank) when it is
// not a simple identifier.
void PrintVeriIdentifier(std::string_view name, std::string& out);

}  // namespace Verific
