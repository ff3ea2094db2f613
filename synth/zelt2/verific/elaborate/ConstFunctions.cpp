/*
 * Runs SystemVerilog constant functions directly from their tokens, so an expression that calls
 * them can be folded to a literal. EvaluateConstantCalls starts a top-level RUN that substitutes
 * each name in the expression. Local variables become their values, package constants become their
 * substituted text, and calls become the result of a nested RUN over the function's tokens, found
 * through the scope callbacks. Each RUN holds its variables as sized literals and walks blocks,
 * if, for, while, repeat, case, assignments and return, while all nested RUNs share one step
 * counter. The first reason for giving up is kept and passed upward, and any failure yields an
 * empty string.
 */
#include "verific/elaborate/ConstFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

// Bounds that keep a runaway function (a loop that never ends, endless
// recursion) from stalling elaboration: it is then not constant.
constexpr unsigned kCallDepth = 64;
// kSteps counts statements run across a whole evaluation, nested calls included; kConstantDepth
// bounds constants defined through other constants.
constexpr unsigned kSteps = 100000;
constexpr unsigned kConstantDepth = 32;

// A compound assignment token and the binary operator it applies; ++ and -- apply + or - with 1.
struct COMPOUND {
  unsigned kind;
  const char* op;
};
constexpr COMPOUND kCompounds[] = {
    {VT_PLUS_ASSIGN, "+"},    {VT_MINUS_ASSIGN, "-"}, {VT_STAR_ASSIGN, "*"},  {VT_SLASH_ASSIGN, "/"},
    {VT_PERCENT_ASSIGN, "%"}, {VT_AMP_ASSIGN, "&"},   {VT_PIPE_ASSIGN, "|"},  {VT_CARET_ASSIGN, "^"},
    {VT_SHL_ASSIGN, "<<"},    {VT_SHR_ASSIGN, ">>"},  {VT_ASHL_ASSIGN, "<<<"}, {VT_ASHR_ASSIGN, ">>>"},
    {VT_INC, "+"},            {VT_DEC, "-"},
};

// Width and signedness for each integer type keyword. Any other type (logic, bit, reg) starts at 1
// bit, unsigned, before its dimensions multiply it.
struct INTEGER_TYPE {
  unsigned kind, width;
  bool is_signed;
};
constexpr INTEGER_TYPE kIntegerTypes[] = {{VK_INT, 32, true},  {VK_INTEGER, 32, true}, {VK_SHORTINT, 16, true},
                                          {VK_LONGINT, 64, true}, {VK_BYTE, 8, true},   {VK_TIME, 64, false}};

// What may start a declaration of a function's variable.
constexpr unsigned kDeclarationHeads[] = {VK_INPUT, VK_VAR,    VK_AUTOMATIC, VK_STATIC, VK_CONST,   VK_LOGIC,
                                          VK_BIT,   VK_REG,    VK_SIGNED,    VK_UNSIGNED, VK_INT,   VK_INTEGER,
                                          VK_SHORTINT, VK_LONGINT, VK_BYTE,  VK_TIME,    VK_REAL,  VK_REALTIME,
                                          VK_SHORTREAL, VK_STRING};
constexpr unsigned kOtherTypes[] = {VK_REAL, VK_REALTIME, VK_SHORTREAL, VK_STRING};
constexpr unsigned kCaseKeywords[] = {VK_CASE, VK_CASEZ, VK_CASEX};

template <size_t N>
bool one_of(unsigned kind, const unsigned (&kinds)[N]) {
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// value is the binary image of the current value, kept cut to width and signedness by Sized on
// each declaration and assignment.
struct VARIABLE {
  std::string value;  // a literal
  unsigned width = 1;
  bool is_signed = false;
};

// One activation of a function, or at depth 0 the expression being evaluated. m_steps is shared by
// every nested RUN and m_depth counts calls. Once m_failed or m_returned is set, statements are
// only passed over to find their ends.
class RUN {
 public:
  RUN(const CONST_FUNCTION_SCOPE& scope, unsigned& steps, unsigned depth)
      : m_scope(scope), m_steps(steps), m_depth(depth) {}

  const std::string& Reason() const { return m_reason; }

  // The value of [from, to) in `package`'s scope, a literal; empty when not
  // constant.
  std::string Value(const ELAB_TOKENS& t, size_t from, size_t to, const std::string& package) {
    std::string text;
    if (from >= to || !Substitute(t, from, to, package, text, 0)) return Fail("a value that is not constant"), "";
    // Unlike Text, this folds at once, so the value has the width the expression gives on its own;
    // conditions and repeat counts use it.
    const CONST_VALUE value = EvaluateConstant(text);
    if (value.kind != CONST_VALUE::BITS || value.bits.HasUnknown())
      return Fail("a value that is not a constant integer"), "";
    return value.bits.BinaryImage();
  }

  // The text of [from, to) with its names replaced by their values, for a
  // place that sizes it (an assignment's value, an argument, a case
  // item): a + b keeps its carry where the target is wider. Empty when
  // not constant.
  std::string Text(const ELAB_TOKENS& t, size_t from, size_t to, const std::string& package) {
    std::string text;
    if (from >= to || !Substitute(t, from, to, package, text, 0)) return Fail("a value that is not constant"), "";
    return "(" + text + ")";
  }

  // Runs function `f` (its tokens, function .. endfunction) of `package`.
  std::string Call(const ELAB_TOKENS& f, const std::string& package, const std::vector<std::string>& arguments) {
    m_package = package;
    m_arguments = arguments;
    // f[0] is the function keyword, and automatic or static may follow it before the return type.
    size_t k = 1;
    while (k < f.size() && (f[k].Is(VK_AUTOMATIC) || f[k].Is(VK_STATIC))) ++k;
    const size_t open = FindAtDepth0(f, k, VT_LPAREN), semi = FindAtDepth0(f, k, VT_SEMI);
    // The name is the identifier just before the first '(' or ';' at depth 0. The tokens between
    // the qualifiers and the name are the return type, which declares a variable of the function's
    // own name. That variable starts at 0 and holds the result.
    size_t name = std::min(open, semi);
    if (name >= f.size() || name <= k || !IsIdentifier(f[name - 1])) return Fail("a function header it cannot read"), "";
    m_name = f[name - 1].text;
    if (!Declare(f, k, name - 1, {m_name}, {""})) return {};
    // The header declares arguments only when its '(' comes before its ';'; otherwise input
    // declarations in the body take the arguments in order.
    if (open < semi && !Arguments(f, open)) return {};
    size_t at = semi + 1;
    while (at < f.size() && !f[at].Is(VK_ENDFUNCTION) && !m_failed && !m_returned) at = Statement(f, at, true);
    if (m_failed) return {};
    // m_next counts the arguments taken by the header or by body inputs, so any left over means
    // the call gave too many.
    if (m_next < m_arguments.size()) return Fail("more arguments than the function takes"), "";
    return m_variables[m_name].value;
  }

 private:
  // The arguments declared in the header's parentheses at `open`; an
  // argument without a type takes the one before it.
  bool Arguments(const ELAB_TOKENS& f, size_t open) {
    // close is the header's ')'. type_from..type_to carries the last type seen, an empty range (1
    // bit, unsigned) at first, so in (input [7:0] a, b) b is also 8 bits.
    const size_t close = SkipGroup(f, open) - 1;
    size_t type_from = open + 1, type_to = open + 1;
    for (size_t a = open + 1; a < close;) {
      const size_t end = std::min(FindAtDepth0(f, a, VT_COMMA, close), close);
      size_t n = std::min(FindAtDepth0(f, a, VT_ASSIGN_OP, end), end);
      if (n <= a || !IsIdentifier(f[n - 1])) return Fail("an argument it cannot read");
      size_t from = a;
      if (f[from].Is(VK_OUTPUT) || f[from].Is(VK_INOUT) || f[from].Is(VK_REF)) return Fail("an output argument");
      while (from < n - 1 && (f[from].Is(VK_INPUT) || f[from].Is(VK_CONST) || f[from].Is(VK_VAR))) ++from;
      // Tokens left between the direction keywords and the name form a new type; with none, the
      // previous type stays.
      if (from < n - 1) type_from = from, type_to = n - 1;
      std::string value = NextArgument();
      // A positional argument the call left out takes the default after '=', read in the
      // function's own package.
      if (value.empty() && n < end) value = Text(f, n + 1, end, m_package);  // its default
      if (value.empty()) return Fail("a call that leaves out an argument");
      if (!Declare(f, type_from, type_to, {f[n - 1].text}, {value})) return false;
      a = end + 1;
    }
    return true;
  }

  std::string NextArgument() { return m_next < m_arguments.size() ? m_arguments[m_next++] : std::string(); }

  // Only the first reason is kept, so the reported reason is where the run first stopped.
  bool Fail(const char* reason) {
    if (!m_failed) m_reason = reason;
    m_failed = true;
    return false;
  }

  // Each name of a declaration of type [from, to), with its value (empty:
  // none given, 0).
  bool Declare(const ELAB_TOKENS& t, size_t from, size_t to, const std::vector<std::string>& names,
               const std::vector<std::string>& values) {
    VARIABLE variable;
    unsigned width = 1;
    std::string dimensions;
    // Integer keywords set width and sign, and signed or unsigned then override the sign. Packed
    // ranges are substituted and collected as text, and a named type fails.
    for (size_t k = from; k < to; ++k) {
      for (const INTEGER_TYPE& type : kIntegerTypes)
        if (t[k].Is(type.kind)) width = type.width, variable.is_signed = type.is_signed;
      if (t[k].Is(VK_SIGNED)) variable.is_signed = true;
      if (t[k].Is(VK_UNSIGNED)) variable.is_signed = false;
      if (one_of(t[k].kind, kOtherTypes)) return Fail("a variable that is not integral");
      if (t[k].Is(VT_LBRACKET)) {
        const size_t end = SkipGroup(t, k);
        std::string text;
        if (!Substitute(t, k, end, m_package, text, 0)) return Fail("a variable whose range is not constant");
        dimensions += text;
        k = end - 1;
      } else if (IsIdentifier(t[k]) || t[k].Is(VT_SCOPE)) {
        return Fail("a variable of a named type");
      }
    }
    std::vector<std::pair<int, int>> bounds;
    if (!dimensions.empty() && !EvaluateDimensions(dimensions, nullptr, bounds))
      return Fail("a variable whose range is not constant");
    // Each dimension multiplies the width by its size: logic [3:0][1:0] is 1*4*2 = 8 bits, int
    // [1:0] is 32*2 = 64.
    for (const auto& [left, right] : bounds) width *= unsigned(std::abs(left - right) + 1);
    variable.width = width;
    for (size_t i = 0; i < names.size(); ++i) {
      VARIABLE& v = m_variables[names[i]] = variable;
      v.value = Sized(v, values[i].empty() ? "0" : values[i]);
      if (v.value.empty()) return Fail("a value that is not a constant integer");
    }
    return true;
  }

  // The value cut or extended to the variable's width, with its signedness.
  static std::string Sized(const VARIABLE& v, const std::string& value) {
    // The value is cast to the width, then to the signedness: at width 4, unsigned, a value of 20
    // folds to 4 (20 mod 16). A result with x or z is empty, which fails the caller.
    const std::string cast = "(" + std::to_string(v.width) + ")'(" + value + ")";
    const CONST_VALUE folded = EvaluateConstant(v.is_signed ? "$signed(" + cast + ")" : "$unsigned(" + cast + ")");
    if (folded.kind != CONST_VALUE::BITS || folded.bits.HasUnknown()) return {};
    return folded.bits.BinaryImage();
  }

  // The text of [from, to) with variables, constants and calls replaced by
  // their values.
  bool Substitute(const ELAB_TOKENS& t, size_t from, size_t to, const std::string& package, std::string& out,
                  unsigned depth) {
    if (depth > kConstantDepth) return false;
    for (size_t k = from; k < to; ++k) {
      const bool member = k > from && t[k - 1].Is(VT_DOT);
      if (!IsIdentifier(t[k]) || member) {
        out += " " + t[k].text;
        continue;
      }
      // pkg::name looks the name up in pkg. home is then where a constant or function is found,
      // and the scope its text is read in.
      const bool scoped = k + 2 < to && t[k + 1].Is(VT_SCOPE) && IsIdentifier(t[k + 2]);
      const std::string& home = scoped ? t[k].text : package;
      const size_t name = scoped ? k + 2 : k;
      // A name followed by '(' is a call, and the whole call up to its ')' is replaced by its
      // result.
      if (name + 1 < to && t[name + 1].Is(VT_LPAREN)) {
        const size_t close = SkipGroup(t, name + 1) - 1;
        std::string result;
        if (!CallAt(t, name, close, home, package, result)) return false;
        out += " (" + result + ")";
        k = close;
        continue;
      }
      // Local variables hide constants of the same name; a scoped name never refers to a local.
      auto variable = scoped ? m_variables.end() : m_variables.find(t[k].text);
      if (variable != m_variables.end()) {
        out += " (" + variable->second.value + ")";
        continue;
      }
      // Any other name must be a constant of home. Its text is substituted in home's scope one
      // depth deeper, so constants defined through each other stop at kConstantDepth.
      const std::string constant = m_scope.constant ? m_scope.constant(home, t[name].text) : std::string();
      if (constant.empty()) return false;
      const ELAB_TOKENS value = ReadTextTokens(constant, VERI_DIALECT_SV2012, 0);
      out += " (";
      if (!Substitute(value, 0, value.size(), home, out, depth + 1)) return false;
      out += ")";
      k = name;
    }
    return true;
  }

  // The call of `home`'s function named at `name`, its arguments up to
  // `close`, evaluated in `package`'s scope.
  bool CallAt(const ELAB_TOKENS& t, size_t name, size_t close, const std::string& home, const std::string& package,
              std::string& result) {
    const ELAB_TOKENS* f = m_scope.function ? m_scope.function(home, t[name].text) : nullptr;
    if (!f) return Fail("a call of a function it does not hold");
    std::vector<std::string> arguments;
    // Arguments are taken by position as unfolded text in the caller's scope, so the inner
    // declaration sizes them; f() passes none.
    for (size_t a = name + 2; a < close;) {
      const size_t end = std::min(FindAtDepth0(t, a, VT_COMMA, close), close);
      if (t[a].Is(VT_DOT)) return Fail("an argument given by name");
      arguments.push_back(Text(t, a, end, package));
      if (arguments.back().empty()) return false;
      a = end + 1;
    }
    // Checked after the arguments, whose own calls have already run one level down.
    if (m_depth >= kCallDepth) return Fail("calls nested too deeply");
    RUN inner(m_scope, m_steps, m_depth + 1);
    // The inner run shares m_steps, so a loop in any callee counts toward the one kSteps bound.
    result = inner.Call(*f, home, arguments);
    if (result.empty()) {
      // An inner failure fails this run too, carrying the inner reason unless this run already had
      // one.
      if (!m_failed) m_reason = inner.Reason();
      m_failed = true;
      return false;
    }
    return true;
  }

  // Runs (or with run false only passes over) the statement at `at`;
  // answers the index past it.
  size_t Statement(const ELAB_TOKENS& t, size_t at, bool run) {
    // Only statements actually run count as steps. Passing over one with run false costs nothing
    // and still finds its end, which is how untaken branches and finished loop bodies are skipped.
    if (run && ++m_steps > kSteps) Fail("a loop that runs too long");
    if (m_failed || m_returned) run = false;
    // Each failure returns t.size(), which ends every enclosing walk over statements.
    if (at >= t.size()) return Fail("a statement it cannot read"), t.size();
    const ELAB_TOKEN& head = t[at];
    if (head.Is(VK_BEGIN)) return Block(t, at, run);
    if (head.Is(VK_IF)) {
      if (at + 1 >= t.size() || !t[at + 1].Is(VT_LPAREN)) return Fail("a statement it cannot read"), t.size();
      const size_t close = SkipGroup(t, at + 1);
      // The condition is evaluated only while running. The else branch runs when it is false and
      // nothing has failed.
      const bool taken = run && Condition(t, at + 2, close - 1);
      size_t k = Statement(t, close, run && taken);
      if (k < t.size() && t[k].Is(VK_ELSE)) k = Statement(t, k + 1, run && !taken && !m_failed);
      return k;
    }
    if (head.Is(VK_FOR)) return For(t, at, run);
    if (head.Is(VK_WHILE) || head.Is(VK_REPEAT)) return Loop(t, at, run);
    if (one_of(head.kind, kCaseKeywords)) return Case(t, at, run);
    if (head.Is(VT_SEMI)) return at + 1;
    // Any keyword not handled above, other than return or a declaration head, stops the run.
    // Everything else, up to its ';' at depth 0, goes to Simple.
    if (IsVeriKeyword(head.kind) && !head.Is(VK_RETURN) && !one_of(head.kind, kDeclarationHeads))
      return Fail("a statement it does not run"), t.size();
    const size_t semi = FindAtDepth0(t, at, VT_SEMI);
    if (semi >= t.size()) return Fail("a statement it cannot read"), t.size();
    if (run) Simple(t, at, semi);
    return semi + 1;
  }

  size_t Block(const ELAB_TOKENS& t, size_t at, bool run) {
    size_t k = at + 1;
    // Skips a label after begin and after end, as in begin : name ... end : name.
    if (k + 1 < t.size() && t[k].Is(VT_COLON)) k += 2;
    while (k < t.size() && !t[k].Is(VK_END)) k = Statement(t, k, run);
    k = std::min(k + 1, t.size());
    if (k + 1 < t.size() && t[k].Is(VT_COLON)) k += 2;
    return k;
  }

  size_t For(const ELAB_TOKENS& t, size_t at, bool run) {
    if (at + 1 >= t.size() || !t[at + 1].Is(VT_LPAREN)) return Fail("a statement it cannot read"), t.size();
    const size_t close = SkipGroup(t, at + 1) - 1;
    // The header's two ';' at depth 0 split it into init, condition and step; the body starts
    // after ')'.
    const size_t first = FindAtDepth0(t, at + 2, VT_SEMI), second = FindAtDepth0(t, first + 1, VT_SEMI);
    if (second >= close) return Fail("a loop it cannot read"), t.size();
    if (run) Simple(t, at + 2, first);
    // Init runs once, then condition, body and step in turn: for (i = 0; i < 3; i++) runs the body
    // 3 times and the condition 4 times. A return inside the body skips the step.
    while (run && !m_failed && !m_returned && Condition(t, first + 1, second)) {
      Statement(t, close + 1, true);
      if (!m_returned) Simple(t, second + 1, close);
    }
    // The body is passed over once more to find where the loop ends.
    return Statement(t, close + 1, false);
  }

  // while (condition) and repeat (count).
  size_t Loop(const ELAB_TOKENS& t, size_t at, bool run) {
    if (at + 1 >= t.size() || !t[at + 1].Is(VT_LPAREN)) return Fail("a statement it cannot read"), t.size();
    const size_t close = SkipGroup(t, at + 1);
    if (t[at].Is(VK_WHILE)) {
      while (run && !m_failed && !m_returned && Condition(t, at + 2, close - 1)) Statement(t, close, true);
    } else if (run) {
      const std::string count = Value(t, at + 2, close - 1, m_package);
      // The count is folded once, before the first pass. A count of 0 or less gives no pass, and a
      // count that is not constant gives none either, with the run already failed by Value.
      const long long n = count.empty() ? 0 : EvaluateConstant(count).bits.ToInteger();
      for (long long i = 0; !m_failed && !m_returned && i < n; ++i) Statement(t, close, true);
    }
    return Statement(t, close, false);
  }

  // case (x) a, b: statement ... default: statement endcase.
  size_t Case(const ELAB_TOKENS& t, size_t at, bool run) {
    if (at + 1 >= t.size() || !t[at + 1].Is(VT_LPAREN)) return Fail("a statement it cannot read"), t.size();
    const size_t close = SkipGroup(t, at + 1);
    // The selector stays unfolded text, so each label is sized against it in the === comparison.
    // casez and casex are refused.
    const std::string selector = run ? Text(t, at + 2, close - 1, m_package) : std::string();
    if (!t[at].Is(VK_CASE)) return Fail("a casez or casex statement"), t.size();
    // done becomes true once an item has run. It starts true when nothing is run or the selector
    // failed, and then the items are only passed over to reach endcase.
    bool done = !run || selector.empty();
    size_t k = close, default_at = t.size();
    while (k < t.size() && !t[k].Is(VK_ENDCASE) && !m_failed) {
      const size_t colon = FindRangeColon(t, k);
      if (colon >= t.size()) return Fail("a statement it cannot read"), t.size();
      bool match = false;
      if (t[k].Is(VK_DEFAULT)) {
        default_at = colon + 1;
      } else {
        for (size_t a = k; a < colon && !done && !match;) {
          const size_t end = std::min(FindAtDepth0(t, a, VT_COMMA, colon), colon);
          const std::string label = Text(t, a, end, m_package);
          // An item's labels are tried in order until one matches. === compares x and z bits as
          // themselves.
          match = !label.empty() && !EvaluateConstant("(" + selector + ") === (" + label + ")").bits.IsZero();
          a = end + 1;
        }
      }
      k = Statement(t, colon + 1, run && match && !done);
      done = done || match;
    }
    // default is remembered where it stands, and runs only after every item was tried without a
    // match.
    if (run && !done && default_at < t.size()) Statement(t, default_at, true);
    return std::min(k + 1, t.size());
  }

  bool Condition(const ELAB_TOKENS& t, size_t from, size_t to) {
    const std::string value = Value(t, from, to, m_package);
    // Non-zero is true. A value that is not constant is false and has already failed the run,
    // which ends any loop testing it.
    return !value.empty() && !EvaluateConstant(value).bits.IsZero();
  }

  // A declaration, an assignment or a return in [from, to).
  void Simple(const ELAB_TOKENS& t, size_t from, size_t to) {
    if (from >= to) return;
    if (t[from].Is(VK_RETURN)) {
      // return with a value sets the variable named after the function; a bare return only ends
      // the run.
      if (from + 1 < to) Assign(m_name, Text(t, from + 1, to, m_package));
      m_returned = true;
      return;
    }
    if (one_of(t[from].kind, kDeclarationHeads)) return Declaration(t, from, to);
    if ((t[from].Is(VT_INC) || t[from].Is(VT_DEC)) && from + 2 == to)  // ++i
      return Step(t[from + 1].text, t[from].Is(VT_INC) ? "+" : "-", "1");
    if (!IsIdentifier(t[from]) || from + 1 >= to) return void(Fail("a statement it does not run"));
    const ELAB_TOKEN& op = t[from + 1];
    if (op.Is(VT_ASSIGN_OP)) return Assign(t[from].text, Text(t, from + 2, to, m_package));
    // Compound forms become name = (old) op (right). A postfix i++ must be the whole statement, or
    // it breaks out to the failure below.
    for (const COMPOUND& c : kCompounds)
      if (op.Is(c.kind)) {
        const bool step = op.Is(VT_INC) || op.Is(VT_DEC);
        if (step && from + 2 != to) break;
        return Step(t[from].text, c.op, step ? "1" : Text(t, from + 2, to, m_package));
      }
    // Anything else, such as a[i] = ... or a task call, is not run.
    Fail("an assignment to part of a variable, or a call of a task");
  }

  void Step(const std::string& name, const char* op, const std::string& right) {
    auto variable = m_variables.find(name);
    if (variable == m_variables.end()) return void(Fail("an assignment to an object outside the function"));
    if (right.empty()) return void(Fail("a value that is not constant"));
    // The old value is folded with the right side and then cut to the variable's width: a 4-bit i
    // holding 15 holds 0 after i++.
    Assign(name, "(" + variable->second.value + ") " + op + " (" + right + ")");
  }

  void Declaration(const ELAB_TOKENS& t, size_t from, size_t to) {
    size_t first = from;  // the first declarator: an identifier followed by = , or the end
    while (first < to && !(IsIdentifier(t[first]) && (first + 1 == to || t[first + 1].Is(VT_ASSIGN_OP) ||
                                                      t[first + 1].Is(VT_COMMA))))
      ++first;
    if (first >= to) return void(Fail("a declaration it cannot read"));
    // Storage and lifetime keywords are skipped; what remains up to the first declarator is the
    // type.
    size_t type_from = from;
    while (type_from < first && (t[type_from].Is(VK_VAR) || t[type_from].Is(VK_AUTOMATIC) ||
                                 t[type_from].Is(VK_STATIC) || t[type_from].Is(VK_CONST)))
      ++type_from;
    // An input declared in the body takes the next call argument for each of its declarators, in
    // order.
    const bool input = t[type_from].Is(VK_INPUT);
    for (size_t k = type_from; k < first; ++k)
      if (one_of(t[k].kind, kOtherTypes)) return void(Fail("a variable that is not integral"));
    for (size_t k = first; k < to;) {
      const size_t end = std::min(FindAtDepth0(t, k, VT_COMMA, to), to);
      // Each declarator must be a name, optionally followed by = value; an unpacked dimension or
      // anything else fails.
      if (!IsIdentifier(t[k]) || (k + 1 < end && !t[k + 1].Is(VT_ASSIGN_OP)))
        return void(Fail("a declaration it cannot read"));  // an unpacked array, ...
      std::string value = input ? NextArgument() : std::string();
      if (k + 1 < end) value = Text(t, k + 2, end, m_package);
      if ((input || k + 1 < end) && value.empty()) return void(Fail("a value that is not constant"));
      // The input keyword itself is left out of the type that Declare reads.
      if (!Declare(t, type_from + (input ? 1 : 0), first, {t[k].text}, {value})) return;
      k = end + 1;
    }
  }

  void Assign(const std::string& name, const std::string& value) {
    auto variable = m_variables.find(name);
    // Only names declared in the function, its arguments and its own name can be assigned.
    if (variable == m_variables.end()) return void(Fail("an assignment to an object outside the function"));
    if (value.empty()) return void(Fail("a value that is not constant"));
    variable->second.value = Sized(variable->second, value);
    if (variable->second.value.empty()) Fail("a value that is not a constant integer");
  }

  // The scope's constant(package, name) callback gives a constant's text and function(package,
  // name) gives a function's tokens. Either one may be unset, which makes such a name not
  // constant.
  const CONST_FUNCTION_SCOPE& m_scope;
  unsigned& m_steps;
  unsigned m_depth;
  // m_package is the package of the running function, where its own names are looked up. m_name is
  // the function's name and also the variable holding its result.
  std::string m_package, m_name, m_reason;
  std::vector<std::string> m_arguments;
  size_t m_next = 0;
  std::unordered_map<std::string, VARIABLE> m_variables;
  bool m_failed = false, m_returned = false;
};

}  // namespace

std::string EvaluateConstantCalls(const ELAB_TOKENS& tokens, size_t from, size_t to, const std::string& package,
                                  const CONST_FUNCTION_SCOPE& scope, std::string* reason) {
  // A fresh step count for each evaluation. The expression runs at depth 0 with no variables, so
  // its names resolve only to constants and calls.
  unsigned steps = 0;
  RUN run(scope, steps, 0);
  std::string value = run.Value(tokens, from, to, package);
  // reason is written only on failure, and only when a pointer is given.
  if (value.empty() && reason) *reason = run.Reason();
  return value;
}

}  // namespace Verific
