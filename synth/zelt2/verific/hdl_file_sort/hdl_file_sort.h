// The kit's HDL file sorter: takes the files of a project with their
// libraries and dialects, finds the files of units the project uses but does
// not list (discovery), and orders all files so that every file comes after
// the files it depends on, across Verilog and VHDL.
//
// Dialect modes: 1 Verilog-1995, 2 Verilog-2001, 3 SystemVerilog-2005,
// 4 SystemVerilog-2009, 5 SystemVerilog-2012, 6 and 7 later SystemVerilog;
// 8 VHDL-1987, 9 VHDL-1993, 10 VHDL-2002, 11 VHDL-2008, 12 VHDL-2019.
//
// Verilog macros hold from where a file defines them to the end of the
// compile: a file the project lists sees what the listed files before it
// defined and undefined, in the listed order, whatever order the sort gives;
// a discovered file sees what all the listed files left. The scans read each
// file so, and each record tells the analysis where the file starts.
//
// The sorter keeps its own copies of every text it is given.
#pragma once

#include <utility>

#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriMacroTable.h"

namespace Verific {

// One file in sorted order.
class HdlSortedFile {
 public:
  static constexpr unsigned kDiscovered = 0x80000000u;

  const char* Path() const { return m_path; }
  // Null for a file registered without a library.
  const char* Library() const { return m_library; }
  // The dialect mode, with kDiscovered set for a file found by discovery.
  unsigned Mode() const { return m_mode; }
  unsigned DialectMode() const { return m_mode & ~kDiscovered; }
  bool IsDiscovered() const { return (m_mode & kDiscovered) != 0; }
  // The macros earlier files left to a Verilog file (for
  // veri_file::StartNextUnitWith).
  const VeriMacroStart& StartMacros() const { return m_macros; }

  HdlSortedFile(const char* path, const char* library, unsigned mode, VeriMacroStart macros = {})
      : m_path(path), m_library(library), m_mode(mode), m_macros(std::move(macros)) {}

 private:
  const char* m_path;
  const char* m_library;
  unsigned m_mode;
  VeriMacroStart m_macros;
};

class hdl_file_sort {
 public:
  // Files. A file registered twice into one library counts once. cu_mode is
  // the compilation-unit mode the file is to be analysed with (kept for the
  // caller; the order does not depend on it).
  static void RegisterFile(const char* path, const char* library, unsigned mode, unsigned cu_mode);
  // A VHDL file by the VHDL reader's dialect code (0 VHDL-1993, 1 VHDL-1987,
  // 2 VHDL-2002, 3 VHDL-2008, 4 VHDL-2019).
  static void RegisterVhdlFile(const char* path, const char* library, unsigned vhdl_dialect);
  // Drops the registered files and the sorted list; settings stay.
  static void ClearRegisteredFiles();

  // Units: a requested unit must be found in the library (discovery looks
  // for it); an ignored unit is never looked for (library null: in any
  // library).
  static void RequestUnit(const char* name, const char* library);
  static void IgnoreUnit(const char* name, const char* library);

  // Where discovery looks for the files of a library's missing units: a
  // directory (its files named after the unit), or a file (when named after
  // the unit). Only files whose extension is in the extension table count.
  static void AddCandidateFile(const char* path, const char* library);
  // Libraries searched, in order, for units used without a library.
  static void AppendSearchLibrary(const char* library);

  // What the Verilog scans see. Changing these (and the file openers or the
  // translate_off switch) makes the registered files be read again.
  static void AppendIncludeDirectory(const char* directory);
  // value or parameters null: none. A later definition replaces an earlier one.
  static void DefineMacro(const char* name, const char* value, const char* parameters);
  static void SetIgnoreTranslateOff(int ignore);

  // Extensions (".v", case ignored) to dialect modes, for discovered files.
  static void ClearExtensionModes();
  static void MapExtensionToMode(const char* extension, unsigned mode);
  // The mode of a path by its extension, 0 when the table has none.
  static unsigned ExtensionMode(const char* path);

  // File openers: one for Verilog scans, one for VHDL scans. Null: plain
  // files.
  static void SetStreamFactory(verific_stream_factory factory);
  static void SetVhdlStreamFactory(verific_stream_factory factory);

  // Discovery, then the order of all files. Answers 1 when every requested
  // unit was found and no dependency cycle had to be broken.
  static unsigned DiscoverFiles();
  // The order DiscoverFiles gives, handed out while the files are read: the
  // file at index as soon as the order is certain up to it (for VHDL files
  // listed in dependency order, about as soon as the file is read). The
  // caller may analyse each file before asking for the next, so that the
  // parses of files read ahead wait only for files they depend on. The
  // sort's messages come once every registered file is read. The record is
  // valid until the next call.
  static bool DiscoverFileAt(unsigned index, const HdlSortedFile** record);
  // The order of the registered files alone.
  static unsigned SortFiles();
  // The sorted file at index; false past the end. The record stays valid
  // until the files change.
  static bool SortedFileAt(unsigned index, const HdlSortedFile** record);

  // The readers' dialect codes of a sorted record (0 when the record is of
  // the other language).
  static unsigned VerilogDialectOf(const HdlSortedFile* record);
  static unsigned VhdlDialectOf(const HdlSortedFile* record);

  // A sorter of its own for files wanted in the middle of another sort (the
  // standard VHDL libraries on first need): from Begin to End the files,
  // units and kept texts of the sort before wait untouched; the file openers
  // carry over. Nested sorts leave discovery settings empty.
  static void BeginNestedSort();
  static void EndNestedSort();

  // Forgets everything: files, units, candidates, libraries, directories,
  // macros, extensions, the translate_off switch and the file openers.
  static void ResetAll();
};

}  // namespace Verific
