/*
 * Folds calls of constant functions in a unit's parameter values into the values they give, before
 * the engine sees them. KeepFunctions collects the unit's functions first. A package also
 * publishes its functions in the shared package map, so other units can call them through
 * FunctionOf. EvaluateParameterCalls then walks the header's parameter list and the body's
 * parameter declarations, and a package records its own constants for the declarations after them.
 * EvaluateCallsIn evaluates each call with FunctionOf and ConstantOf as lookups, and replaces it
 * with the value's tokens.
 */
#include "verific/elaborate/ConstFunctions.h"
#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

// Bit width that an integer type keyword gives a package constant cast in KeepOwnConstants.
struct INTEGER_WIDTH {
  unsigned kind;
  const char* width;
};
constexpr INTEGER_WIDTH kIntegerWidths[] = {
    {VK_INT, "32"}, {VK_INTEGER, "32"}, {VK_SHORTINT, "16"}, {VK_LONGINT, "64"}, {VK_BYTE, "8"}};

}  // namespace

void LOWERING::KeepFunctions() {
  CollectFunctions(m_tokens, BodyStart(), m_functions);
  if (m_unit.IsPackage() && m_context.packages) (*m_context.packages)[m_unit.ModuleName()].functions = m_functions;
}

// Parameter values: the header's parameter list and the body's parameter
// declarations (outside functions and tasks). A package's parameters are
// its constants for the values after them.
void LOWERING::EvaluateParameterCalls() {
  TOKEN_EDITS edits;
  const size_t keyword = UnitKeyword(), header_end = UnitHeaderEnd(m_tokens, keyword);
  // Only the first #( between the unit keyword and the header's end is the parameter list, and the
  // loop stops at it.
  for (size_t i = keyword; i + 1 < header_end; ++i)
    if (At(i).Is(VT_HASH) && At(i + 1).Is(VT_LPAREN)) {
      EvaluateCallsIn(i + 1, SkipGroup(m_tokens, i + 1), edits);
      break;
    }
  for (size_t i = BodyStart(); i < Size(); ++i) {
    // Function and task bodies are skipped whole, because their declarations are not the unit's
    // parameters.
    if (At(i).Is(VK_FUNCTION) || At(i).Is(VK_TASK)) {
      i = SkipToMatchingEnd(m_tokens, i) - 1;
    } else if (At(i).Is(VK_PARAMETER) || At(i).Is(VK_LOCALPARAM)) {
      const size_t end = FindAtDepth0(m_tokens, i, VT_SEMI);
      EvaluateCallsIn(i, end, edits);
      // The kept text is the value as written, calls included, because edits are applied only at
      // the end; a declaration's own names become constants only after its calls are evaluated.
      if (m_unit.IsPackage()) KeepOwnConstants(i, end);
      i = end;
    }
  }
  ApplyEdits(edits);
}

// name = value, ... after a parameter keyword at `keyword`: each value as
// written, cut to the type where it is an integer type.
void LOWERING::KeepOwnConstants(size_t keyword, size_t end) {
  // Width and sign carry through the whole declaration: the last integer type keyword before a
  // name applies, and once unsigned appears it stays.
  const char* width = nullptr;
  bool is_signed = true;
  for (size_t k = keyword + 1; k < end; ++k) {
    if (IsIdentifier(At(k)) && k + 1 < end && At(k + 1).Is(VT_ASSIGN_OP)) {
      const size_t stop = std::min(FindAtDepth0(m_tokens, k, VT_COMMA, end), end);
      const std::string value = "(" + JoinText(m_tokens, k + 2, stop) + ")";
      // Example: `parameter int unsigned W = 4, D = W*2` keeps W as $unsigned((32)'(4)) and D as
      // $unsigned((32)'(W*2)); without an integer type, D would be just (W*2).
      m_own_constants[At(k).text] =
          width ? std::string(is_signed ? "$signed(" : "$unsigned(") + "(" + width + ")'" + value + ")" : value;
      k = stop;
      continue;
    }
    if (At(k).Is(VK_UNSIGNED)) is_signed = false;
    for (const INTEGER_WIDTH& type : kIntegerWidths)
      if (At(k).Is(type.kind)) width = type.width;
  }
}

const ELAB_TOKENS* LOWERING::FunctionOf(const std::string& package, const std::string& name) const {
  const std::unordered_map<std::string, ELAB_TOKENS>* functions = &m_functions;
  // For a module OwnScope is empty, so an unscoped call reads the unit's own functions; a package
  // reaches them under its own name.
  if (package != OwnScope()) {
    if (!m_context.packages) return nullptr;
    auto p = m_context.packages->find(package);
    if (p == m_context.packages->end()) return nullptr;
    functions = &p->second.functions;
  }
  auto found = functions->find(name);
  return found != functions->end() ? &found->second : nullptr;
}

// A module's own parameters take each instance's values: only a package's
// are constants here.
std::string LOWERING::ConstantOf(const std::string& package, const std::string& name) const {
  const std::unordered_map<std::string, std::string>* constants = &m_own_constants;
  // An unscoped name answers nothing, so in a module, whose OwnScope is empty, m_own_constants is
  // never read.
  if (package.empty()) return {};
  if (package != OwnScope()) {
    if (!m_context.packages) return {};
    auto p = m_context.packages->find(package);
    if (p == m_context.packages->end()) return {};
    constants = &p->second.constants;
  }
  auto found = constants->find(name);
  return found != constants->end() ? found->second : std::string();
}

std::string LOWERING::OwnScope() const { return m_unit.IsPackage() ? m_unit.ModuleName() : ""; }

void LOWERING::EvaluateCallsIn(size_t from, size_t to, TOKEN_EDITS& edits) {
  const std::string own = OwnScope();
  CONST_FUNCTION_SCOPE scope;
  scope.function = [this](const std::string& package, const std::string& name) { return FunctionOf(package, name); };
  scope.constant = [this](const std::string& package, const std::string& name) { return ConstantOf(package, name); };
  for (size_t k = from; k + 1 < to; ++k) {
    // An identifier after . or :: is a member or the name half of a scoped call, which is handled
    // from its package name.
    if (!IsIdentifier(At(k)) || (k > 0 && (At(k - 1).Is(VT_DOT) || At(k - 1).Is(VT_SCOPE)))) continue;
    const bool scoped = k + 3 < to && At(k + 1).Is(VT_SCOPE) && IsIdentifier(At(k + 2));
    const std::string home = scoped ? At(k).text : own;
    const size_t name = scoped ? k + 2 : k;
    // Only calls of functions that the unit or the named package holds are evaluated; every other
    // call stays.
    if (name + 1 >= to || !At(name + 1).Is(VT_LPAREN) || !FunctionOf(home, At(name).text)) continue;
    const size_t end = SkipGroup(m_tokens, name + 1);
    std::string reason;
    // An empty value means the call could not be evaluated, and reason tells what the evaluation
    // met.
    const std::string value = EvaluateConstantCalls(m_tokens, k, end, own, scope, &reason);
    if (!value.empty()) {
      edits.Replace(k, end, MakeTokens(value, m_context.dialect, At(k)));
    } else if (m_unit.IsPackage() && home != own) {
      // The engine calls no other package's function in a package.
      Refuse("a call of function '" + home + "::" + At(name).text +
                 "' in a package parameter, whose evaluation meets " + reason + ",",
             At(k).linefile);
    }
    // The walk resumes after the call, so calls inside its arguments are not visited on their own.
    k = end - 1;
  }
}

}  // namespace Verific
