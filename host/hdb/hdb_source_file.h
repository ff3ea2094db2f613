// A source file of the project: its path as the project gave it, its library,
// its file type, the per-file arguments of its assignment, the host's file
// type for the file layer, and flag bits.
#pragma once

#include <bitset>
#include <map>
#include <string>
#include <string_view>

class FIO_PATH;

class HDB_SOURCE_FILE {
 public:
  enum TYPE : int {
    OTHER_FILE = 0,
    VERILOG_FILE = 4,
    VHDL_FILE = 5,
    SYSTEMVERILOG_FILE = 9,
    MEMORY_INIT_FILE = 13,  // $readmem data and memory-initialisation files
  };
  // Per-file arguments of the source-file assignment.
  enum ARGUMENT : int {
    HDL_VERSION_ARGUMENT = 1,  // "-hdl_version"
    KIP_FILE_ARGUMENT = 2,     // the IP file (KIP) the source file belongs to
    TAG_ARGUMENT = 9,          // a free tag the IP generator writes
  };
  // Flags: a file read through an include directive; a record the tool made
  // for a file the project does not list.
  enum FLAG : int { INCLUDED_FILE_FLAG = 2, TOOL_CREATED_FLAG = 3 };
  // File types of the host's file layer.
  enum FIO_TYPE : int {
    FIO_OTHER = 0,
    FIO_VERILOG = 1,
    FIO_VHDL = 2,
    FIO_SYSTEMVERILOG = 3,
    FIO_INCLUDE = 10,
    FIO_MEMORY_INIT = 11,
  };

  HDB_SOURCE_FILE(const std::string& path, TYPE type) : m_path(path), m_type(type) {}
  HDB_SOURCE_FILE(const HDB_SOURCE_FILE&) = delete;
  HDB_SOURCE_FILE& operator=(const HDB_SOURCE_FILE&) = delete;

  // The path as the project gave it.
  const std::string& get_unmodified_filename() const { return m_path; }
  // The absolute path (a relative path is taken from the project directory,
  // which is the working directory).
  std::string get_fullpath() const;
  TYPE get_type() const { return m_type; }

  // Null when the file has no library.
  const char* get_library() const { return m_library.empty() ? nullptr : m_library.c_str(); }
  void set_library(const std::string& library) { m_library = library; }

  // False, with text unchanged, when the file has no such argument.
  bool get_argument_value(int argument, std::string* text) const;
  void set_argument_value(int argument, const std::string& text) { m_arguments[argument] = text; }

  int get_fio_user_type() const { return m_fio_user_type; }
  void set_fio_user_type(int type) { m_fio_user_type = type; }

  void set_flag(int flag);
  bool test_flag(int flag) const;

  // The file type a path has by its extension (case ignored); the text is
  // read in place, as it is asked once for every file of a project.
  static TYPE path_to_file_type(std::string_view path);
  static int hdb_type_to_fio_type(TYPE type);

 private:
  std::string m_path;
  TYPE m_type;
  std::string m_library;
  std::map<int, std::string> m_arguments;
  int m_fio_user_type = FIO_OTHER;
  std::bitset<32> m_flags;
};
