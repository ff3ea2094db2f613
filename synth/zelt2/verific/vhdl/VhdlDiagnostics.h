// The VHDL reader's messages: their kit ids and the reporter that counts the
// errors of one analysis.
#pragma once

#include <cstdint>

#include "verific/util/KitReporter.h"
#include "verific/util/LineFile.h"

namespace Verific {

// Kit message ids of the VHDL reader; their formats are rows of the kit's
// message-format table.
namespace VhdlMsg {
constexpr const char* kSyntaxError = "VHDL-1261";          // near text %s
constexpr const char* kUnexpectedEof = "VHDL-1283";        // experienced unexpected end-of-file
constexpr const char* kIllegalIdentifier = "VHDL-1392";    // %s is an invalid identifier in VHDL
constexpr const char* kBasedDigit = "VHDL-1053";           // digit '%c' in based literal "%s" ...
constexpr const char* kLabelMismatch = "VHDL-1135";        // name used in construct must match ...
constexpr const char* kEndLabelWithoutLabel = "VHDL-1701"; // an ending label %s found but there was no main label
constexpr const char* kEntityNotDeclared = "VHDL-1059";    // entity "%s" is used but not declared
constexpr const char* kEntityNotDefined = "VHDL-1231";     // entity "%s" is used in Architecture Body...
constexpr const char* kComponentNotDeclared = "VHDL-1225"; // component "%s" is used but not declared
constexpr const char* kAlreadyDeclared = "VHDL-1223";      // name "%s" cannot be used because ...
constexpr const char* kTypeNotDeclared = "VHDL-1238";      // %s type is used but not declared
constexpr const char* kNotDeclared = "VHDL-1241";          // object "%s" is used but not declared
constexpr const char* kNotLibraryOrPackage = "VHDL-1467";  // prefix of %s in the use clause must be ...
constexpr const char* kUnitNotInLibrary = "VHDL-1491";     // unit %s not found in library %s
constexpr const char* kNotInPackage = "VHDL-1628";         // '%s' is not compiled in package %s
constexpr const char* kCannotOpen = "VHDL-1515";           // cannot open vhdl file %s
constexpr const char* kUnitIgnored = "VHDL-1284";          // Ignored construct %s due to previous errors
constexpr const char* kDirectiveInUnit = "VHDL-9003";      // %s pragma cannot be specified inside a design unit
}  // namespace VhdlMsg

// The messages of one analysis (or none, when quiet, as for the file
// sorter's scans) at lines of the file being read, and the count of those
// that end up errors.
class VhdlDiagnostics {
 public:
  VhdlDiagnostics(uint64_t file_index, bool quiet) : m_file(file_index), m_reporter(quiet) {}
  // Records into the log for a later analysis to report (see KitDiagnosticLog).
  VhdlDiagnostics(uint64_t file_index, KitDiagnosticLog* log) : m_file(file_index), m_reporter(log) {}

  // At a line of the file being read.
  template <class... Args>
  void Error(const char* id, unsigned line, Args... args) {
    m_reporter.Error(id, Linefile(line), args...);
  }
  // At a node's position.
  template <class... Args>
  void ErrorAt(const char* id, linefile_type lf, Args... args) {
    m_reporter.Error(id, lf, args...);
  }

  linefile_type Linefile(unsigned line) const { return m_file ? MakeLineFile(m_file, line) : 0; }
  unsigned Errors() const { return m_reporter.Errors(); }
  bool Recording() const { return m_reporter.Recording(); }
  void NoteDirective() { m_reporter.NoteDirective(); }
  KitReporter& Reporter() { return m_reporter; }

 private:
  uint64_t m_file;
  KitReporter m_reporter;
};

}  // namespace Verific
