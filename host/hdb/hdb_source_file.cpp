/*
 * Gives a source file its file type from the path's extension, maps that type to the file layer's
 * type, and stores per-file arguments and flag bits. Both mappings scan small constant tables in
 * order. An extension or type not listed falls back to OTHER_FILE or FIO_OTHER.
 */
#include "host/hdb/hdb_source_file.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "host/fio/fio_path.h"

namespace {

struct EXTENSION_TYPE {
  std::string_view extension;
  HDB_SOURCE_FILE::TYPE type;
};

constexpr std::array<EXTENSION_TYPE, 11> kExtensionTypes = {{
    {"v", HDB_SOURCE_FILE::VERILOG_FILE},
    {"vh", HDB_SOURCE_FILE::VERILOG_FILE},
    {"vlg", HDB_SOURCE_FILE::VERILOG_FILE},
    {"vqm", HDB_SOURCE_FILE::VERILOG_FILE},
    {"sv", HDB_SOURCE_FILE::SYSTEMVERILOG_FILE},
    {"svh", HDB_SOURCE_FILE::SYSTEMVERILOG_FILE},
    {"vhd", HDB_SOURCE_FILE::VHDL_FILE},
    {"vhdl", HDB_SOURCE_FILE::VHDL_FILE},
    {"hex", HDB_SOURCE_FILE::MEMORY_INIT_FILE},
    {"mif", HDB_SOURCE_FILE::MEMORY_INIT_FILE},
    {"mem", HDB_SOURCE_FILE::MEMORY_INIT_FILE},
}};

struct FIO_TYPE_OF {
  HDB_SOURCE_FILE::TYPE type;
  HDB_SOURCE_FILE::FIO_TYPE fio_type;
};

constexpr std::array<FIO_TYPE_OF, 4> kFioTypes = {{
    {HDB_SOURCE_FILE::VERILOG_FILE, HDB_SOURCE_FILE::FIO_VERILOG},
    {HDB_SOURCE_FILE::VHDL_FILE, HDB_SOURCE_FILE::FIO_VHDL},
    {HDB_SOURCE_FILE::SYSTEMVERILOG_FILE, HDB_SOURCE_FILE::FIO_SYSTEMVERILOG},
    {HDB_SOURCE_FILE::MEMORY_INIT_FILE, HDB_SOURCE_FILE::FIO_MEMORY_INIT},
}};

}  // namespace

std::string HDB_SOURCE_FILE::get_fullpath() const { return fio_full_path(m_path); }

bool HDB_SOURCE_FILE::get_argument_value(int argument, std::string* text) const {
  const auto found = m_arguments.find(argument);
  if (found == m_arguments.end()) return false;
  // A null text only asks whether the argument exists.
  if (text) *text = found->second;
  return true;
}

void HDB_SOURCE_FILE::set_flag(int flag) {
  // Flags outside the 32-bit set are ignored instead of making bitset::set throw.
  if (flag >= 0 && flag < int(m_flags.size())) m_flags.set(size_t(flag));
}

bool HDB_SOURCE_FILE::test_flag(int flag) const {
  return flag >= 0 && flag < int(m_flags.size()) && m_flags.test(size_t(flag));
}

HDB_SOURCE_FILE::TYPE HDB_SOURCE_FILE::path_to_file_type(std::string_view path) {
  const std::string_view extension = fio_extension(path);
  // Only the path's letter is lowered, so table extensions must be written in lower case; "V" and
  // "SV" match "v" and "sv".
  const auto same_letter = [](char a, char b) { return a == std::tolower((unsigned char)b); };
  for (const EXTENSION_TYPE& entry : kExtensionTypes)
    if (std::equal(entry.extension.begin(), entry.extension.end(), extension.begin(), extension.end(), same_letter))
      return entry.type;
  return OTHER_FILE;
}

int HDB_SOURCE_FILE::hdb_type_to_fio_type(TYPE type) {
  for (const FIO_TYPE_OF& entry : kFioTypes)
    if (entry.type == type) return entry.fio_type;
  return FIO_OTHER;
}
