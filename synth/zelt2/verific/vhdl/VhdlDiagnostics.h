// The VHDL reader's messages: their kit ids and the reporter that counts the
// errors of one analysis.
#pragma once

#include <cstdint>

#include "verific/util/KitReporter.h"
#include "verific/util/LineFile.h"
#include "verific/util/RuntimeVariables.h"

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
constexpr const char* kVerilogUnnameable = "VHDL-9216";   // entity "%s" names a Verilog module VHDL cannot reach: %s
constexpr const char* kNotVerilogFormal = "VHDL-9217";    // '%s' is not a %s of Verilog module '%s'
constexpr const char* kEntityNotDefined = "VHDL-1231";     // entity "%s" is used in Architecture Body...
constexpr const char* kComponentNotDeclared = "VHDL-1225"; // component "%s" is used but not declared
constexpr const char* kAlreadyDeclared = "VHDL-1223";      // name "%s" cannot be used because ...
constexpr const char* kHomograph = "VHDL-1005";            // subprogram "%s" is a homograph of another ...
constexpr const char* kTypeNotDeclared = "VHDL-1238";      // %s type is used but not declared
constexpr const char* kNotDeclared = "VHDL-1241";          // object "%s" is used but not declared
constexpr const char* kNotLibraryOrPackage = "VHDL-1467";  // prefix of %s in the use clause must be ...
constexpr const char* kUnitNotInLibrary = "VHDL-1491";     // unit %s not found in library %s
constexpr const char* kNotInPackage = "VHDL-1628";         // '%s' is not compiled in package %s
constexpr const char* kCannotOpen = "VHDL-1515";           // cannot open vhdl file %s
constexpr const char* kUnitIgnored = "VHDL-1284";          // Ignored construct %s due to previous errors
// Names and types in expressions and statements.
constexpr const char* kNotInRecord = "VHDL-1056";          // element "%s" is not contained in record type "%s"
constexpr const char* kIntegerLiteral = "VHDL-1278";       // %s type does not match integer literal
constexpr const char* kRealLiteral = "VHDL-1279";          // %s type does not match real literal
constexpr const char* kStringLiteral = "VHDL-1276";        // %s type does not match string literal
constexpr const char* kBitStringLiteral = "VHDL-1277";     // type %s used with bit string literal must be BIT type
constexpr const char* kCharacterNotInType = "VHDL-1040";   // character '%s' used but not declared for type "%s"
constexpr const char* kIdentifierType = "VHDL-1235";       // type of identifier "%s" does not agree with its usage as "%s" type
constexpr const char* kOperatorDefinitions = "VHDL-1052";  // found %d possible definitions of operator "%s"
constexpr const char* kAmbiguousType = "VHDL-1402";        // type of expression is ambiguous - "%s" or "%s" ...
constexpr const char* kAmbiguousCall = "VHDL-1146";        // can't determine object and type ... near text "%s" -- found %d ...
constexpr const char* kFunctionArgument = "VHDL-1088";     // function "%s" does not accept type %s
constexpr const char* kArgumentCount = "VHDL-1311";        // call to function or procedure "%s" must specify exactly %d ...
constexpr const char* kNotSubprogram = "VHDL-1237";        // item "%s" cannot be used as subprogram
constexpr const char* kAggregateType = "VHDL-1275";        // can't determine type of aggregate -- found %d possible types
constexpr const char* kQualifiedType = "VHDL-1272";        // %s type specified in Qualified Expression must match %s type ...
constexpr const char* kConversion = "VHDL-1029";           // cannot convert type "%s" to type "%s"
constexpr const char* kAttributeNotDeclared = "VHDL-1230"; // attribute "%s" is used but not declared
constexpr const char* kNotArray = "VHDL-1122";             // object cannot be indexed because it has %s type rather than array type
constexpr const char* kFormalNotDeclared = "VHDL-1084";    // formal "%s" does not exist
constexpr const char* kAssignConstant = "VHDL-1027";       // value cannot be assigned to constant "%s"
constexpr const char* kWriteInput = "VHDL-1327";           // can't write to interface object "%s" of mode IN
constexpr const char* kSignalNeedsLe = "VHDL-1288";        // Signal Assignment Statement must use <= ... signal "%s"
constexpr const char* kVariableNeedsAssign = "VHDL-1289";  // Variable Assignment Statement must use := ... variable "%s"
constexpr const char* kNotAssignable = "VHDL-1028";        // cannot assign value to non-object "%s"
constexpr const char* kNestingLimit = "VHDL-1073";       // %s (nesting of ... exceeds the limit of N)
constexpr const char* kDirectiveInUnit = "VHDL-9003";      // %s pragma cannot be specified inside a design unit
constexpr const char* kReadOutput = "VHDL-1033";         // interface object "%s" of mode out cannot be read ...
constexpr const char* kActualNotStatic = "VHDL-1443";      // actual for formal port "%s" is neither a static name ...
constexpr const char* kStopped = "VHDL-9100";              // analysis of the file stopped after %d errors
}  // namespace VhdlMsg

// The messages of one analysis (or none, when quiet, as for the file
// sorter's scans) at lines of the file being read, and the count of those
// that end up errors.
class VhdlDiagnostics {
 public:
  // The reading stops after the errors the runtime flag vhdl_error_limit allows.
  VhdlDiagnostics(uint64_t file_index, bool quiet) : m_file(file_index), m_reporter(quiet) { SetLimit(); }
  // Records into the log instead of reporting.
  VhdlDiagnostics(uint64_t file_index, KitDiagnosticLog* log) : m_file(file_index), m_reporter(log) { SetLimit(); }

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
  template <class... Args>
  void WarningAt(const char* id, linefile_type lf, Args... args) {
    m_reporter.Warning(id, lf, args...);
  }

  linefile_type Linefile(unsigned line) const { return m_file ? MakeLineFile(m_file, line) : 0; }
  unsigned Errors() const { return m_reporter.Errors(); }
  bool Stopped() const { return m_reporter.Stopped(); }

 private:
  void SetLimit() {
    m_reporter.SetErrorLimit(unsigned(RuntimeVariables::GetValue("vhdl_error_limit")), VhdlMsg::kStopped);
  }

  uint64_t m_file;
  KitReporter m_reporter;
};

}  // namespace Verific
