// The kit's named runtime flags: unsigned values with kit defaults.
#pragma once

namespace Verific {

class RuntimeVariables {
 public:
  // Sets a flag; a name the kit does not define is kept all the same.
  static void Assign(const char* name, unsigned long value);
  // The flag's value: what was assigned, else the kit's default, else 0.
  static unsigned long GetValue(const char* name);
  // Every flag back to the kit's default.
  static void ResetAll();
};

}  // namespace Verific
