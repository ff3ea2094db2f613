// Line-file handles: one 64-bit value naming a source line. Bits 0-30 hold the
// line, bits 31-63 the index of the file in the SourceFileTable (0: no file).
#pragma once

#include <cstdint>

namespace Verific {

using linefile_type = uint64_t;

constexpr linefile_type kLineMask = 0x7FFFFFFFull;
constexpr unsigned kFileShift = 31;

constexpr linefile_type MakeLineFile(uint64_t file_index, uint64_t line) {
  return (file_index << kFileShift) | (line & kLineMask);
}
constexpr unsigned LineOf(linefile_type lf) { return unsigned(lf & kLineMask); }
constexpr uint64_t FileIndexOf(linefile_type lf) { return lf >> kFileShift; }

}  // namespace Verific
