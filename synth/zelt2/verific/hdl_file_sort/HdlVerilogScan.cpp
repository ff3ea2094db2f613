// The sorter's view of a Verilog file. The Verilog reader's scan is not in
// the kit yet: until it is, a Verilog file defines and uses nothing the
// sorter knows of, and keeps its registration order.
#include "verific/hdl_file_sort/HdlFileUnits.h"

namespace Verific {

void ScanVerilogFile(const char*, unsigned, const HdlScanSettings&, HdlFileUnits& units) { units.read = true; }

}  // namespace Verific
