// IP-XACT descriptions of the design units analysed from one source file,
// and Verilog stub files of design partitions.
#pragma once

#include "zelt2_platform.h"

class HDB_ENTITY;
class HDB_SOURCE_FILE;
class KHD_PARTITION;

namespace new_verific {

class ZELT2_EXPORT ZELT2_IPXACT_PRINTER {
 public:
  ZELT2_IPXACT_PRINTER() = default;

  // Writes "<file name>.xml" into the current directory: an IEEE 1685-2014
  // description of the units of the file's library ("vauldry_work" when it
  // has none) that were read from the file. True when it was written; false
  // for a file that is no Verilog, SystemVerilog or VHDL file, an unknown
  // library or an output that cannot be written. A null file is an internal
  // error.
  bool print_ipxact(HDB_SOURCE_FILE* file);

  // Writes "<partition name>_stub.v" into the synthesis dump directory: the
  // module declaration of the netlist at the partition's hierarchy path below
  // the current top netlist. True when it was written, and when the unit is
  // not a Verilog module (nothing to write); false, with a message, when
  // there is no elaborated design or the file cannot be written.
  bool write_stub_file(KHD_PARTITION& partition, HDB_ENTITY* entity);
};

}  // namespace new_verific
