// The host's file types of the file layer (16 bits), the ones a front end
// hands the HDL side outputs, and their display names.
#pragma once

#include <cstdint>
#include <string>

class FIO_PATH;

enum FIO_FILE_TYPE : uint16_t {
  FIO_FILE_TYPE_UNKNOWN = 0,
  FIO_FILE_TYPE_VHDL = 7,
  FIO_FILE_TYPE_VERILOG = 8,
  FIO_FILE_TYPE_SYSTEMVERILOG = 9,
  FIO_FILE_TYPE_TEXT = 19,
};

// "VHDL File", "Verilog HDL File", ...; "Unknown File" for a type without name.
std::string fio_get_file_type_name(FIO_FILE_TYPE type);
// The type a path has by its extension (case ignored); unknown when none fits.
FIO_FILE_TYPE fio_get_file_type_of_path(const FIO_PATH& path);
