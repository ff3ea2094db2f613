/*
 * Keeps one process-wide stack of name and language pairs in a static vector. It stores the name
 * pointers as given, and Pop on an empty stack does nothing, so an unmatched Pop is harmless.
 */
#include "verific/util/DesignStack.h"

#include <vector>

namespace Verific {

namespace {
struct ENTRY {
  const char* name;
  bool is_verilog;
};
std::vector<ENTRY>& stack() {
  static std::vector<ENTRY> entries;
  return entries;
}
}  // namespace

void DesignStack::Push(const char* name, bool is_verilog) { stack().push_back({name, is_verilog}); }
void DesignStack::Pop() {
  if (!stack().empty()) stack().pop_back();
}
unsigned DesignStack::Depth() { return unsigned(stack().size()); }
const char* DesignStack::TopVerilogUnitName() {
  if (stack().empty() || !stack().back().is_verilog) return nullptr;
  return stack().back().name;
}
void DesignStack::Clear() { stack().clear(); }

}  // namespace Verific
