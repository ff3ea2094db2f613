// The kit's named runtime flags: unsigned values with kit defaults, and a few
// text settings.
#pragma once

namespace Verific {

class RuntimeVariables {
 public:
  // Sets a flag; a name the kit does not define is kept all the same.
  static void Assign(const char* name, unsigned long value);
  // The flag's value: what was assigned, else the kit's default, else 0.
  static unsigned long GetValue(const char* name);
  // Text settings (the elaboration engine's program, ...), kept apart from
  // the flags: the value is copied; GetString answers the assigned text, else
  // the kit's default, else null.
  static void AssignString(const char* name, const char* value);
  static const char* GetString(const char* name);
  // Every flag and text setting back to the kit's default.
  static void ResetAll();
  // Counts the changes of the flags: what was derived from them stays good
  // while the count stays.
  static unsigned long Changes();
};

}  // namespace Verific
