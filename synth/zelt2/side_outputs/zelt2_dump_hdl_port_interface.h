// The port-interface dump: the host hands a list of HDL files, and the
// library writes one XML file that lists, per file, the design unit named
// after the file, the file's language and the unit's ports with their
// directions, index ranges and (VHDL) type names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/fio/fio_file_type.h"
#include "zelt2_platform.h"

class ZELT2_EXPORT ZELT2_DUMP_HDL_PORT_INTERFACE {
 public:
  ZELT2_DUMP_HDL_PORT_INTERFACE() = delete;

  // Analyses each file by itself (types 7 VHDL, 8 Verilog-2001, 9
  // SystemVerilog; other types are listed without content, missing files
  // not at all) and writes the XML to output. The project's kit state is
  // left as it was. False when the output cannot be written; otherwise the
  // result of the last file analysed, true when none was.
  static bool dump_xml(const std::vector<std::pair<std::string, FIO_FILE_TYPE>>& files, const std::string& output);

  // Element and attribute names of the XML.
  static const char* X_KOVANE();
  static const char* X_GENERATION_TIME();
  static const char* X_PORT_DIFF_INFO();
  static const char* X_FILE();
  static const char* X_MODULE();
  static const char* X_LANGUAGE();
  static const char* X_PORTS();
  static const char* X_PORT();
  static const char* X_NAME();
  static const char* X_IS_SCALAR();
  static const char* X_DIRECTION();
  static const char* X_RANGE();
  static const char* X_LEFT_INDEX();
  static const char* X_RIGHT_INDEX();
  static const char* X_VHDL_PORT_TYPE();
  // Port directions.
  static const char* S_INPUT_DIRECTION();
  static const char* S_OUTPUT_DIRECTION();
  static const char* S_INOUT_DIRECTION();
  static const char* S_UNKNOWN_DIRECTION();
};
