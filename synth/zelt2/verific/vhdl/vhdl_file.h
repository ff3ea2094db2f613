// The kit's VHDL reader: analyses VHDL files into named libraries and keeps
// the analysed units until the front end is reset.
//
// Dialect codes: 0 VHDL-1993, 1 VHDL-1987, 2 VHDL-2002, 3 VHDL-2008,
// 4 VHDL-2019 (read as VHDL-2008). Other codes read as VHDL-1993.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/util/VerificStream.h"

namespace Verific {

class VhdlExpression;
class VhdlLibrary;

class vhdl_file {
 public:
  // Analyses every design unit of the file into the library (null: "work"),
  // replacing units of the same names. Units with errors are not stored.
  // Answers 1 when the file was read and no error was reported, else 0.
  static unsigned AnalyzeSourceFile(const char* path, const char* library, unsigned dialect);

  // Parses a text as one VHDL expression. Diagnostics name file_name when
  // given. The expression belongs to the kit: print it (PrintText) and give
  // it back with ReleaseExpression. Null when the text is not an expression.
  static VhdlExpression* AnalyzeExpressionText(const char* text, unsigned dialect, const char* file_name);
  static void ReleaseExpression(VhdlExpression* expression);

  // The library of that name (any case), made when create is set; null for
  // an unknown library otherwise.
  static VhdlLibrary* LookupLibrary(const char* name, bool create = false);
  // Every library, in the order they were made.
  static const StringMap<VhdlLibrary*>& LibraryTable();
  // Takes the library (any case) and its units out of the reader; false when
  // there is none. Units elsewhere that name its units must go first.
  static bool RemoveLibrary(const char* name);

  // Writes an IEEE 1685-2014 document to path with one component per entity
  // of the library whose name lies in source_file (unit null: every such
  // entity, else only that one, any case): vendor, library, name and version,
  // a view per architecture with the generics, the ports with their
  // directions, index ranges and type names, and the file. The
  // vendor-extension namespace gets the prefix "vauldry". 1 on success; 0 for
  // an unknown library (nothing reported) or a file that cannot be written
  // (VDB-9200, at the first unit of the file).
  static unsigned WriteIpxactFile(const char* path, const char* unit, const char* library, const char* vendor,
                                  const char* version, const char* extension_namespace, const char* source_file);

  // Libraries the elaboration searches for units a design names without a
  // library. A name appended twice counts once.
  static void AppendSearchLibrary(const char* name);
  static void ClearSearchLibraries();
  static unsigned NumSearchLibraries();
  static const char* SearchLibraryAt(unsigned index);
  // The library whose unit of that name (any case) a design finds without
  // naming a library: the first of the search order that holds one, else the
  // first library that does; null when none.
  static const VhdlLibrary* LibraryOfUnit(const char* name);
  // Drops what LibraryOfUnit knows: the libraries or their units changed.
  static void ForgetUnitIndex();

  // Directories where a relative file path that does not name a file as
  // given is looked for, in the order appended.
  static void AppendFileSearchDirectory(const char* directory);
  static void ClearFileSearchDirectories();

  // 1: read translate_off regions as ordinary text; 0: skip them.
  static void SetIgnoreTranslateOff(int ignore);
  // Opens every file the reader reads; null: plain files.
  static void SetStreamFactory(verific_stream_factory factory);

  // Elaborates the hierarchy under the unit (an entity with the architecture
  // given, else its default one, or a configuration) of library (null: the
  // search libraries, then any) with generic overrides (generic name ->
  // VHDL literal; may be null). Answers non-zero on success and makes the
  // unit's netlist the current top netlist; problems are reported through
  // the message handler. saved is unused.
  static unsigned ElaborateUnit(const char* name, const char* library, const char* architecture,
                                const StringMap<const char*>* overrides, void* saved);

  // Libraries made on first need (the standard ones, which most runs never
  // use): load runs once, before the first file or expression is analysed
  // or one of the named libraries is looked up. The reset forgets it.
  static void SetPendingLibraries(std::vector<std::string> names, std::function<void()> load);
  // Runs the pending load now, if there is one.
  static void LoadPendingLibraries();

  // Forgets every library, unit, expression, search list, pending load and
  // the stream factory.
  static void ResetFrontEnd();
};

}  // namespace Verific
