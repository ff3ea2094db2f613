// The units the kit is analysing or elaborating, innermost on top. Readers and
// the elaborator push a unit when they enter it and pop it when they leave.
#pragma once

namespace Verific {

class DesignStack {
 public:
  // name must outlive the entry (it is the unit's own name).
  static void Push(const char* name, bool is_verilog);
  static void Pop();
  static unsigned Depth();
  // The name of the top unit when it is a Verilog unit; null when the stack is
  // empty or its top is a VHDL unit.
  static const char* TopVerilogUnitName();
  static void Clear();
};

// Pushes for the life of a scope.
class DesignStackScope {
 public:
  DesignStackScope(const char* name, bool is_verilog) { DesignStack::Push(name, is_verilog); }
  ~DesignStackScope() { DesignStack::Pop(); }
  DesignStackScope(const DesignStackScope&) = delete;
  DesignStackScope& operator=(const DesignStackScope&) = delete;
};

}  // namespace Verific
