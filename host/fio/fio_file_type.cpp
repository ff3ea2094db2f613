/*
 * Maps file types to display names and path extensions to file types, each by a linear scan of a
 * small constant table. A type or extension missing from its table falls back to the unknown
 * answer.
 */
#include "host/fio/fio_file_type.h"

#include <strings.h>

#include "host/fio/fio_path.h"

namespace {

struct TYPE_NAME {
  FIO_FILE_TYPE type;
  const char* name;
};

constexpr TYPE_NAME kTypeNames[] = {{FIO_FILE_TYPE_VHDL, "VHDL File"},
                                    {FIO_FILE_TYPE_VERILOG, "Verilog HDL File"},
                                    {FIO_FILE_TYPE_SYSTEMVERILOG, "SystemVerilog HDL File"},
                                    {FIO_FILE_TYPE_TEXT, "Text File"}};

struct EXTENSION_TYPE {
  const char* extension;
  FIO_FILE_TYPE type;
};

constexpr EXTENSION_TYPE kExtensionTypes[] = {
    {"vhd", FIO_FILE_TYPE_VHDL},           {"vhdl", FIO_FILE_TYPE_VHDL}, {"v", FIO_FILE_TYPE_VERILOG},
    {"vh", FIO_FILE_TYPE_VERILOG},         {"vlg", FIO_FILE_TYPE_VERILOG}, {"sv", FIO_FILE_TYPE_SYSTEMVERILOG},
    {"svh", FIO_FILE_TYPE_SYSTEMVERILOG},  {"txt", FIO_FILE_TYPE_TEXT},
};

}  // namespace

std::string fio_get_file_type_name(FIO_FILE_TYPE type) {
  for (const TYPE_NAME& entry : kTypeNames)
    if (entry.type == type) return entry.name;
  return "Unknown File";
}

FIO_FILE_TYPE fio_get_file_type_of_path(const FIO_PATH& path) {
  const std::string extension = path.extension();
  // Extensions are compared ignoring case, so "Top.SV" gives "SV", which matches "sv" and yields
  // SystemVerilog. A name without an extension gives empty text, which matches no entry.
  for (const EXTENSION_TYPE& entry : kExtensionTypes)
    if (strcasecmp(entry.extension, extension.c_str()) == 0) return entry.type;
  return FIO_FILE_TYPE_UNKNOWN;
}
