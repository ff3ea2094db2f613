// The kit's Verilog and SystemVerilog reader: analysis of source files into
// named libraries, the reader's settings (search libraries, include
// directories, user macros, translate_off handling, the stream factory),
// expression parsing and the reset of the whole front end.
#pragma once

#include "verific/containers/Map.h"
#include "verific/containers/Set.h"
#include "verific/util/LineFile.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/VeriLibrary.h"
#include "verific/verilog/VeriMacroTable.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

class veri_file {
 public:
  // Dialect codes.
  enum : unsigned {
    VERILOG_95 = 0,
    VERILOG_2K = 1,
    SYSTEM_VERILOG_2005 = 2,
    SYSTEM_VERILOG_2009 = 3,
    SYSTEM_VERILOG = 4,  // SystemVerilog-2012
  };
  // Compilation-unit modes of AnalyzeSourceFile.
  enum : unsigned {
    MFCU = 0,  // the file joins the open compilation unit (closed by CloseCompilationUnit)
    SFCU = 1,  // the file is a compilation unit of its own
    CU_BY_DIALECT = 2,  // SystemVerilog files SFCU, Verilog files MFCU
  };

  // Analyses one file into the library (created when missing; null means
  // "work"). Answers 1 when the file was read without error, else 0; the
  // units read without syntax error are kept either way. A unit replaces
  // the library's unit of the same name; units that an earlier analysis of
  // the same file made and this one does not are dropped. A discovered file
  // (one the project does not list) keeps the units of other files instead.
  static unsigned AnalyzeSourceFile(const char* path, unsigned dialect, const char* library, unsigned cu_mode,
                                    bool discovered = false);
  // Ends the compilation unit: its macros and directive state are dropped.
  static void CloseCompilationUnit();
  // The next analysis, when of a single-file compilation unit, sees the
  // macros earlier files left as start gives them (the sorter's records
  // hold each file's start), besides the user macros.
  static void StartNextUnitWith(const VeriMacroStart& start);

  // Libraries searched for units by name, in order; a name counts once.
  static void AppendSearchLibrary(const char* library);
  static void ClearSearchLibraries();
  static unsigned NumSearchLibraries();
  static const char* SearchLibraryAt(unsigned index);

  // Directories searched for `include files, in order, after the directory
  // of the including file.
  static void AppendIncludeDirectory(const char* directory);
  static void ClearIncludeDirectories();

  // A macro for every later analysis (value and parameters may be null; a
  // later definition replaces an earlier one).
  static void DefineUserMacro(const char* name, const char* value, const char* parameters);
  static void UndefineUserMacro(const char* name);
  static const char* UserMacroValue(const char* name);  // null when undefined

  // 1: translate_off regions are read like any text; 0: they are skipped.
  static void SetIgnoreTranslateOff(unsigned ignore);
  static unsigned IgnoreTranslateOff();

  // The opener of every source file; null reads files directly.
  static void SetStreamFactory(verific_stream_factory factory);
  static verific_stream_factory StreamFactory();

  // The dialect of the latest analysis (Verilog-2001 before any).
  static unsigned CurrentDialect();

  // Parses a Verilog expression; null (with diagnostics) when the text is not
  // exactly one expression. Every part gets the handle lf (0: no location).
  // The caller deletes the expression.
  static VeriExpression* AnalyzeExpressionText(const char* text, unsigned dialect = VERILOG_2K, linefile_type lf = 0);

  // Libraries by name in creation order.
  static const StringMap<VeriLibrary*>& AllLibraries();
  static VeriLibrary* LookupLibrary(const char* name, unsigned create = 0);
  // The units of a library in analysis order, or null for an unknown library.
  static StringMap<VeriModule*>* LibraryModuleTable(const char* library);
  // A unit by name in the library, or (library null) in the search libraries
  // and then in every library.
  static VeriModule* LookupModule(const char* name, const char* library = nullptr);

  // Once every file of a request is analysed: reports each package that a
  // unit not checked before names before "::" or imports and that no
  // library holds (nor a class of that name is declared in the unit or a
  // package), once per unit and name. Answers the number of errors.
  static unsigned ReportUnknownPackages();

  // Paths of the files read through `include, each once, in the order first read.
  static const StringSet& IncludedFiles();
  // Forgets the included files after the first count: what a private
  // analysis read is no concern of later ones.
  static void ForgetIncludedFilesAfter(unsigned count);

  // Writes an IEEE 1685-2014 document to path with one component per module
  // of the library whose name lies in source_file (unit null: every such
  // module, else only that one): vendor, library, name and version, a view
  // with its parameters, the ports with their directions and dimensions, and
  // the file. The vendor-extension namespace gets the prefix "vauldry".
  // 1 on success; 0 for an unknown library (VERI-1518) or a file that cannot
  // be written (VDB-9200, at the first module of the file).
  static unsigned WriteIpxactFile(const char* path, const char* unit, const char* library, const char* vendor,
                                  const char* version, const char* extension_namespace, const char* source_file);

  // Elaborates the hierarchy under the module top of library (null: the
  // search libraries, then any) with parameter overrides (name -> Verilog
  // literal, may be null). Answers non-zero on success and makes the top's
  // netlist the current top netlist; problems are reported through the
  // message handler.
  static unsigned ElaborateTopModule(const char* top, const char* library, const StringMap<const char*>* overrides);
  // The $readmemh / $readmemb data files elaborations have read, as
  // absolute normalised paths (compared without case; the set only grows
  // until the front end is reset).
  static const CaseInsensitiveStringSet& ReadmemFiles();

  // Deletes every unit of every library; the libraries stay.
  static void DiscardAllModules();
  // Deletes the library and its units; false when there is no such library.
  static bool RemoveLibrary(const char* library);
  // Back to the state of a fresh process: libraries, units, search lists,
  // include directories, macros and settings. The stream factory stays.
  static void ResetFrontEnd();
};

}  // namespace Verific
