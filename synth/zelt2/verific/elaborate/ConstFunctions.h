// Constant function calls the kit evaluates itself where the engine cannot
// (a package's parameter calling a function): the function's statements are
// run on the values of its arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

// What a running function may name besides its own arguments and
// variables: functions and constants of a package ("" for the unit whose
// function runs). Both answer null/empty for names they do not know.
struct CONST_FUNCTION_SCOPE {
  std::function<const ELAB_TOKENS*(const std::string& package, const std::string& name)> function;
  std::function<std::string(const std::string& package, const std::string& name)> constant;
};

// The value of tokens [from, to) of an expression as a Verilog literal,
// with calls of the scope's functions evaluated; empty when it is not
// constant, with *reason (when given) saying why. `package` is the scope
// of unqualified names.
std::string EvaluateConstantCalls(const ELAB_TOKENS& tokens, size_t from, size_t to, const std::string& package,
                                  const CONST_FUNCTION_SCOPE& scope, std::string* reason = nullptr);

}  // namespace Verific
