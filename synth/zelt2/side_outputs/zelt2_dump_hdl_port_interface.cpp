/*
 * Writes an XML file describing the ports of the top unit of each listed Verilog, SystemVerilog or
 * VHDL file. dump_xml opens the output, writes a version and time header, and passes each pair
 * through dump_file. dump_file analyses the file into a private kit library, finds the module or
 * entity named after the file, and writes one port element per port with its direction and, for
 * vectors, its folded range. XML_LINES holds the indentation and the stack of open elements that
 * every writer shares, so any writer can stop early and leave the closing to its caller.
 * KIT_STATE_SCOPE and PARSER_MESSAGES undo, on leaving, the kit state and message muting the dump
 * sets up.
 */
#include "side_outputs/zelt2_dump_hdl_port_interface.h"

#include <list>
#include <sstream>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/fio/fio_file_system.h"
#include "host/gen/gen_project.h"
#include "host/gen/gen_stamp.h"
#include "host/gen/gen_string.h"
#include "host/msg/msg_base.h"
#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/VhdlBinding.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/XmlText.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDeclaration.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "host/osi/osi_output_file.h"
#include "analysis/zelt2_utility.h"
#include "messages/zelt2_kit_msg_tables.h"
#include "messages/zelt2_msg_handler_callback.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;
using XML = ZELT2_DUMP_HDL_PORT_INTERFACE;

// Tag and attribute names of the XML; the S_ words are the values of the direction attribute.
const char* XML::X_KOVANE() { return "kovane"; }
const char* XML::X_GENERATION_TIME() { return "generation_time"; }
const char* XML::X_PORT_DIFF_INFO() { return "ip_port_diff_info"; }
const char* XML::X_FILE() { return "file"; }
const char* XML::X_MODULE() { return "module"; }
const char* XML::X_LANGUAGE() { return "language"; }
const char* XML::X_PORTS() { return "ports"; }
const char* XML::X_PORT() { return "port"; }
const char* XML::X_NAME() { return "name"; }
const char* XML::X_IS_SCALAR() { return "is_scalar"; }
const char* XML::X_DIRECTION() { return "direction"; }
const char* XML::X_RANGE() { return "range"; }
const char* XML::X_LEFT_INDEX() { return "left_index"; }
const char* XML::X_RIGHT_INDEX() { return "right_index"; }
const char* XML::X_VHDL_PORT_TYPE() { return "vhdl_port_type"; }
const char* XML::S_INPUT_DIRECTION() { return "input"; }
const char* XML::S_OUTPUT_DIRECTION() { return "output"; }
const char* XML::S_INOUT_DIRECTION() { return "inout"; }
const char* XML::S_UNKNOWN_DIRECTION() { return "unknown"; }

namespace {

// The dump analyses into a library of its own, which no HDL text can name,
// and drops it afterwards, so the project's analysed units stay as they are.
constexpr const char* kDumpLibrary = " zelt2_port_interface";

// Configuration key: when it is on, the kit's parser diagnostics are not muted during the dump
// (see PARSER_MESSAGES).
constexpr const char* kParserMessagesKey = "zelt2_pdiff_enable_parser_messages";

// Names and file names from the user's files: made legal XML text first.
std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : Verific::XmlText(text)) {
    // Replaces the four characters that would end a double-quoted attribute or start markup; an
    // apostrophe passes unchanged, and every attribute value here is written in double quotes.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Gives name="value" with the value escaped, e.g. ("name", "a<b") gives name="a&lt;b".
std::string attribute(const char* name, const std::string& value) {
  return std::string(name) + "=\"" + escaped(value) + "\"";
}

std::string text_element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + escaped(value) + "</" + name + ">";
}

// The XML, one element or text per line, indented by one tab per open
// element. Each open element is remembered, so a file whose dump stops
// early still has every element it opened closed.
class XML_LINES {
 public:
  explicit XML_LINES(std::ostream& out) : m_out(out) {}

  // The indent is the number of open elements, so a child is one tab deeper than its opener; with
  // ip_port_diff_info, file and ports open, a port line gets three tabs.
  void line(const std::string& text) { m_out << std::string(m_open.size(), '\t') << text << '\n'; }
  // The opening line is written before the name is pushed, so it keeps its parent's indent; name
  // must be the tag the text opens, since close_to writes it back as the closing tag.
  void open(const std::string& text, const char* name) {
    line(text);
    m_open.push_back(name);
  }
  size_t depth() const { return m_open.size(); }
  // Pops and writes closing tags, innermost first, until depth elements remain; each closing tag
  // gets the indent of its opening line. A depth at or above the current count writes nothing.
  void close_to(size_t depth) {
    while (m_open.size() > depth) {
      const std::string name = m_open.back();
      m_open.pop_back();
      line("</" + name + ">");
    }
  }

 private:
  std::ostream& m_out;
  std::vector<std::string> m_open;
};

// One port element's attributes; direction points at one of the S_ words.
struct PORT_LINE {
  std::string name;
  const char* direction;
  bool scalar;
};

// Opens a port element and leaves it open, so a range line or type line can go inside; the caller
// closes it.
void open_port(XML_LINES& xml, const PORT_LINE& port) {
  xml.open(std::string("<") + XML::X_PORT() + " " + attribute(XML::X_NAME(), port.name) + " " +
               attribute(XML::X_DIRECTION(), port.direction) + " " +
               attribute(XML::X_IS_SCALAR(), port.scalar ? "true" : "false") + " >",
           XML::X_PORT());
}

// A self-closing range element with the bounds in decimal, e.g. [7:0] gives left_index="7"
// right_index="0".
void range_line(XML_LINES& xml, long long left, long long right) {
  xml.line(std::string("<") + XML::X_RANGE() + " " + attribute(XML::X_LEFT_INDEX(), std::to_string(left)) + " " +
           attribute(XML::X_RIGHT_INDEX(), std::to_string(right)) + " />");
}

// The unit-name and language lines, and the opening of the port list.
void open_unit(XML_LINES& xml, const char* unit, FIO_FILE_TYPE type) {
  xml.line(text_element(XML::X_MODULE(), unit));
  // The type name stands between two literal double quotes.
  xml.line(std::string("<") + XML::X_LANGUAGE() + ">\"" + escaped(fio_get_file_type_name(type)) + "\"</" +
           XML::X_LANGUAGE() + ">");
  // The ports element stays open for the port lines; dump_file's close_to ends it, also when a
  // port fails.
  xml.open(std::string("<") + XML::X_PORTS() + ">", XML::X_PORTS());
}

// Works for both kits' identifier types. The tests run input, output, inout in that order; a port
// none of them matches is written as unknown after a debug line.
template <class ID>
const char* direction_of(const ID& port, const char* fallback_debug_format, const char* name) {
  if (port.IsInputPort()) return XML::S_INPUT_DIRECTION();
  if (port.IsOutputPort()) return XML::S_OUTPUT_DIRECTION();
  if (port.IsInoutPort()) return XML::S_INOUT_DIRECTION();
  zelt2_debug_print(2, fallback_debug_format, name);
  return XML::S_UNKNOWN_DIRECTION();
}

// --- Verilog ---

VeriModule* find_verilog_unit(const std::string& path) {
  // The module is matched, case ignored, against the name left after taking the path's base twice.
  // Only the dump library is searched, and KIT_STATE_SCOPE::verilog_file empties it after each
  // file, so only this file's modules are candidates.
  const std::string base = FIO_PATH(FIO_PATH(path).base()).base();
  if (StringMap<VeriModule*>* modules = veri_file::LibraryModuleTable(kDumpLibrary))
    for (auto& entry : *modules) {
      zelt2_debug_print(2, "Comparing Verilog module %s found in file to  file base %s ..",
                        entry.value->ModuleName(), base.c_str());
      if (gen_stricmp(entry.value->ModuleName(), base.c_str()) == 0) return entry.value;
    }
  zelt2_debug_print(2, "Error - Did not find module %s in file %s", base.c_str(), path.c_str());
  return nullptr;
}

// The parameters' default values, each folded with those before it: what
// bounds such as [W-1:0] read. A parameter that does not fold to an integer
// stays out, and bounds that use it do not fold either.
PARAMETER_VALUES parameter_defaults(const VeriModule& module) {
  PARAMETER_VALUES values;
  // Order matters: with W = 8 and D = W*2, W folds first to "8", so D then folds to "16"; a
  // parameter that refers to a later one finds no value for it and stays out.
  for (const VeriIdDef* parameter : module.AllParameters()) {
    const VeriExpression* initial = parameter->InitialValue();
    // Type parameters and parameters without a default have no integer to fold.
    if (parameter->IsTypeParam() || !initial) continue;
    std::string text;
    initial->Print(text);
    long long value = 0;
    if (EvaluateInteger(text, &values, value)) values[parameter->Name()] = std::to_string(value);
  }
  return values;
}

// A bound folded with the parameter defaults; a bound that does not fold
// keeps the literal's value (0 for any other expression).
long long bound_value(const VeriExpression& bound, const PARAMETER_VALUES& parameters) {
  std::string text;
  bound.Print(text);
  long long value = 0;
  // Example: with W = 8 among the parameters, the bound W-1 prints as text that folds to 7.
  return EvaluateInteger(text, &parameters, value) ? value : bound.IntegerValue();
}

bool dump_verilog_port(XML_LINES& xml, const VeriIdDef& port, const PARAMETER_VALUES& parameters) {
  const char* name = port.Name();
  const char* direction = direction_of(port, "Could not extract port direction for port %s", name);
  const VeriDataType* type = port.DeclaredDataType();
  // A port with no declared type has no range, so it falls through to the scalar case below.
  if (!type) zelt2_debug_print(2, "Warning - assume that %s is a one-bit wire port", name);
  const VeriRange* range = type ? type->PackedRange() : nullptr;
  if (!range) {
    zelt2_debug_print(2, "Found Scalar Port %s", name);
    open_port(xml, {name, direction, true});
    // A scalar has nothing inside its element, so the element is closed right away.
    xml.close_to(xml.depth() - 1);
    return true;
  }
  const VeriExpression* left = range->LeftBound();
  const VeriExpression* right = range->RightBound();
  if (!left) zelt2_debug_print(2, "Error - could not get left range expr of port %s", name);
  if (!right) zelt2_debug_print(2, "Error - could not get right range expr of port %s", name);
  // A missing bound fails before any port element is opened, and the false stops the rest of this
  // file's ports.
  if (!left || !right) return false;
  const long long left_value = bound_value(*left, parameters), right_value = bound_value(*right, parameters);
  // The debug line narrows the bounds to int; the XML keeps the full values.
  zelt2_debug_print(2, "Found VEC port %s with range [ %d : %d ", name, int(left_value), int(right_value));
  open_port(xml, {name, direction, false});
  range_line(xml, left_value, right_value);
  xml.close_to(xml.depth() - 1);
  return true;
}

bool dump_verilog_file(XML_LINES& xml, const std::string& path, unsigned dialect, FIO_FILE_TYPE type) {
  // The analysis goes into the dump library, with the compilation unit chosen by dialect; a failed
  // analysis leaves the file element empty.
  if (!veri_file::AnalyzeSourceFile(path.c_str(), dialect, kDumpLibrary, veri_file::CU_BY_DIALECT)) return false;
  zelt2_debug_print(2, "Succesfully parsed file %s", path.c_str());
  VeriModule* module = find_verilog_unit(path);
  if (!module) return false;
  zelt2_debug_print(2, "FOUND MODULE %s in file %s ", module->ModuleName(), path.c_str());
  open_unit(xml, module->ModuleName(), type);
  zelt2_debug_print(2, "Starting on extracting ports...");
  const PARAMETER_VALUES parameters = parameter_defaults(*module);
  // Ports go out in the module's port-list order, each folded with the module's parameter
  // defaults; the first port that fails ends the file with false, and the open ports element is
  // left to dump_file.
  if (Array<VeriIdDef*>* ports = module->PortList())
    for (VeriIdDef* port : *ports)
      if (!dump_verilog_port(xml, *port, parameters)) return false;
  zelt2_debug_print(2, "Done extracting ports..");
  return true;
}

// --- VHDL ---

// Standard libraries are analysed once into the kit, unless the kit holds
// them already (the project's analysis put them there in its own version,
// which stays).
bool kit_has_standard_libraries() {
  const VhdlLibrary* library = vhdl_file::LookupLibrary("std");
  return library && library->LookupPrimaryUnit("standard");
}

void post_missing_standard_library_file(const std::string& path) {
  // The error carries the path of the missing standard library file.
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_VHDL_STANDARD_LIBRARY_MISSING), path.c_str());
  error->set_id(zelt2_msg_id::EZELT2_VHDL_STANDARD_LIBRARY_MISSING);
  zelt2_post(error);
}

void analyze_standard_libraries() {
  // The standard libraries are analysed into their own library names, not the dump library, so
  // KIT_STATE_SCOPE leaves them in place and later VHDL files return here at once.
  if (kit_has_standard_libraries()) return;
  std::list<VHDL_STD_LIBRARY_FILE> found;
  collect_std_library_files(FIO_PATH(gen_get_library_path(GEN_LIB_VHDL_STANDARD)), found);
  for (const VHDL_STD_LIBRARY_FILE& file : found) {
    if (file.version == 1 || file.version == 3) continue;  // the 1987 and 2008 versions
    const std::string path = file.path.fullpath();
    // Existing files are registered for sorting; a missing one is reported and left out, and the
    // others are still analysed.
    if (FIO_FILE_SYSTEM::exists(file.path)) hdl_file_sort::RegisterVhdlFile(path.c_str(), file.library.c_str(), 0);
    else post_missing_standard_library_file(path);
  }
  // Warnings of the standard libraries are no concern of the user; the
  // project's own message types come back afterwards.
  const MessageTypeOverridesPtr saved = MessageHandler::SaveTypeOverrides();
  MessageHandler::RemapType(VERIFIC_WARNING, VERIFIC_IGNORE);
  MessageHandler::RemapType(VERIFIC_INFO, VERIFIC_IGNORE);
  MessageHandler::RemapType(VERIFIC_COMMENT, VERIFIC_IGNORE);
  // Files are analysed in the order SortFiles leaves them, each with the dialect the sort gives
  // it; analysis results are not checked.
  hdl_file_sort::SortFiles();
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), hdl_file_sort::VhdlDialectOf(record));
  // Clearing the registrations keeps these files out of any later sort; the overrides are restored
  // only after all analyses, so their warnings stay ignored.
  hdl_file_sort::ClearRegisteredFiles();
  MessageHandler::RestoreTypeOverrides(saved);
}

const VhdlEntityDecl* find_vhdl_entity(const std::string& path) {
  // Here the path's base is taken three times before the entity name is compared, case ignored;
  // only entity declarations in the dump library are candidates, and the first match wins.
  const std::string base = FIO_PATH(FIO_PATH(FIO_PATH(path).base()).base()).base();
  if (const VhdlLibrary* library = vhdl_file::LookupLibrary(kDumpLibrary))
    for (const auto& entry : library->PrimaryUnitTable()) {
      if (entry.value->KindCode() != VhdlKind::ENTITY_DECL) continue;
      zelt2_debug_print(2, "Comparing VHDL entity %s found in file to file base %s ..", entry.value->UnitName(),
                        base.c_str());
      if (gen_stricmp(entry.value->UnitName(), base.c_str()) == 0) return static_cast<const VhdlEntityDecl*>(entry.value);
    }
  zelt2_debug_print(2, "error! Did not find any entity decl in file %s", path.c_str());
  return nullptr;
}

int printed_bound(const VhdlExpression* bound) {
  // No expression gives -1; otherwise the printed text is read as an integer.
  if (!bound) return -1;
  std::ostringstream text;
  bound->PrintText(text, 0);
  return gen_atoi(text.str().c_str());
}

// A range folded with the generics' defaults; bounds that do not fold are
// read as written (0 for any expression but a number).
std::pair<int, int> vhdl_bounds(const VhdlDiscreteRange& range, VHDL_EVALUATOR& generics) {
  const VHDL_RANGE folded = generics.Range(&range);
  // Example: (WIDTH-1 downto 0) with a WIDTH default of 8 folds to {7, 0}; the folded bounds are
  // narrowed to int.
  if (folded.known) return {int(folded.left), int(folded.right)};
  return {printed_bound(range.LeftExpression()), printed_bound(range.RightExpression())};
}

bool dump_vhdl_port(XML_LINES& xml, const VhdlIdDef& port, VHDL_EVALUATOR& generics) {
  const char* name = port.IdName();
  const VhdlIdDef* type = port.TypeMark();
  const char* direction = direction_of(port, "Could not extract VHDL port direction for port %s", name);
  // The depth before the port opens: the success path closes back to it, while the two failure
  // returns below leave the port open for dump_file's close_to.
  const size_t depth = xml.depth();
  if (port.IsArrayTyped()) {
    open_port(xml, {name, direction, false});
    zelt2_debug_print(2, "Found Array type port %s", name);
    // Only one-dimensional arrays are written; others fail after the port element was opened.
    if (port.DimensionCount() != 1) {
      zelt2_debug_print(2, "Found a VHDL array with unsupported dimension( %d ) ", int(port.DimensionCount()));
      return false;
    }
    const VhdlDiscreteRange* range = port.IndexRangeAt(0);
    if (!range) {
      zelt2_debug_print(2, "Err - cannot extract range even though port %s is identified as a vector!", name);
      return false;
    }
    const auto [left, right] = vhdl_bounds(*range, generics);
    zelt2_debug_print(2, "Adding VHDL port dimensions: %d and %d for %s", left, right, name);
    range_line(xml, left, right);
  } else {
    zelt2_debug_print(2, "Found VHDL Scalar Port %s", name);
    open_port(xml, {name, direction, true});
  }
  // Array and scalar ports alike carry their type mark's name when there is one.
  if (type) xml.line(text_element(XML::X_VHDL_PORT_TYPE(), type->IdName()));
  xml.close_to(depth);
  return true;
}

bool dump_vhdl_file(XML_LINES& xml, const std::string& path) {
  zelt2_debug_print(2, "Analyzing standard libraries in language version VHDL 93");
  analyze_standard_libraries();
  // Unlike the Verilog path, the units analysed here stay in the dump library until
  // KIT_STATE_SCOPE ends.
  if (!vhdl_file::AnalyzeSourceFile(path.c_str(), kDumpLibrary, 0)) return false;
  const VhdlEntityDecl* entity = find_vhdl_entity(path);
  if (!entity) return false;
  zelt2_debug_print(2, "Found VHDL entity name %s", entity->UnitName());
  open_unit(xml, entity->UnitName(), FIO_FILE_TYPE_VHDL);
  // No declared values and no overrides: each generic takes its default from the generic clause,
  // and the evaluator folds port ranges with those defaults.
  const VHDL_DECLARED_VALUES declared;
  const VHDL_ENV defaults = EntityGenerics(entity->GenericClause(), declared, {});
  VHDL_EVALUATOR generics(declared, defaults);
  if (const VhdlInterfaceList* clause = entity->PortClause())
    for (const VhdlInterfaceDecl* declaration : *clause) {
      if (!declaration) continue;
      // Each name of a declaration such as a, b : in bit becomes its own port element; null
      // declarations and identifiers are skipped.
      for (const VhdlIdDef* port : *declaration->IdList())
        if (port && !dump_vhdl_port(xml, *port, generics)) return false;
    }
  return true;
}

// --- The dump ---

// Kit diagnostics stay quiet unless the key asks for them; the key is read
// once, so the mute counter comes back to where it was on every path.
class PARSER_MESSAGES {
 public:
  // The key defaults to off, so the kit is muted unless it is set.
  PARSER_MESSAGES() : m_muted(!cfg_is_on(kParserMessagesKey, false)) {
    if (m_muted) MessageHandler::Mute();
  }
  ~PARSER_MESSAGES() {
    if (m_muted) MessageHandler::Unmute();
  }
  PARSER_MESSAGES(const PARSER_MESSAGES&) = delete;
  PARSER_MESSAGES& operator=(const PARSER_MESSAGES&) = delete;

 private:
  bool m_muted;
};

// What the dump's own analyses leave in the kit goes again at the end: its
// library, the files its Verilog files included and its compilation unit.
class KIT_STATE_SCOPE {
 public:
  // Only the included-file count is remembered; files the dump's analyses include after it are
  // forgotten at the end.
  KIT_STATE_SCOPE() : m_included(unsigned(veri_file::IncludedFiles().Size())) {}
  ~KIT_STATE_SCOPE() {
    veri_file::RemoveLibrary(kDumpLibrary);
    vhdl_file::RemoveLibrary(kDumpLibrary);
    veri_file::ForgetIncludedFilesAfter(m_included);
    // The compilation unit is closed only when a Verilog file was passed to analysis.
    if (m_verilog) veri_file::CloseCompilationUnit();
  }
  KIT_STATE_SCOPE(const KIT_STATE_SCOPE&) = delete;
  KIT_STATE_SCOPE& operator=(const KIT_STATE_SCOPE&) = delete;

  // Each Verilog file's modules go before the next file is read.
  bool verilog_file(XML_LINES& xml, const std::string& path, unsigned dialect, FIO_FILE_TYPE type) {
    // Set before the analysis, so a failed analysis still gets its compilation unit closed.
    m_verilog = true;
    const bool result = dump_verilog_file(xml, path, dialect, type);
    // Removing the library after each file keeps find_verilog_unit from matching a module of an
    // earlier file.
    veri_file::RemoveLibrary(kDumpLibrary);
    return result;
  }

 private:
  unsigned m_included;
  bool m_verilog = false;
};

// One pair of the list: true when nothing was analysed or the analysis
// succeeded; analysed says whether the file counted.
bool dump_file(XML_LINES& xml, KIT_STATE_SCOPE& kit, const std::string& path, FIO_FILE_TYPE type, bool* analysed) {
  zelt2_debug_print(2, "file name: %s type: %s", path.c_str(), fio_get_file_type_name(type).c_str());
  *analysed = false;
  // A missing file writes nothing and leaves analysed false, so it does not touch the result.
  if (!FIO_FILE_SYSTEM::exists(FIO_PATH(path))) {
    zelt2_debug_print(2, "File %s does not exist", path.c_str());
    return true;
  }
  const size_t depth = xml.depth();
  // The file element is opened whatever the type; for a type that is neither Verilog,
  // SystemVerilog nor VHDL it stays empty and analysed stays false.
  xml.open(std::string("<") + XML::X_FILE() + " " + attribute(XML::X_NAME(), path) + " >", XML::X_FILE());
  bool result = true;
  if (type == FIO_FILE_TYPE_VERILOG || type == FIO_FILE_TYPE_SYSTEMVERILOG) {
    zelt2_debug_print(2, "Initiating VERILOG parse of file %s", path.c_str());
    *analysed = true;
    result = kit.verilog_file(xml, path, type == FIO_FILE_TYPE_VERILOG ? veri_file::VERILOG_2K : veri_file::SYSTEM_VERILOG,
                              type);
  } else if (type == FIO_FILE_TYPE_VHDL) {
    zelt2_debug_print(2, "Initiating VHDL parse of file %s", path.c_str());
    *analysed = true;
    result = dump_vhdl_file(xml, path);
  }
  // Closes the file element and whatever a failing dump left open inside it, such as the ports
  // element or a port.
  xml.close_to(depth);
  return result;
}

}  // namespace

bool XML::dump_xml(const std::vector<std::pair<std::string, FIO_FILE_TYPE>>& files, const std::string& output) {
  zelt2_debug_print(2, "Calling dump_xml ...");
  init_kit_msg_tables();
  // Diagnostics the key lets through reach the host like those of an analysis.
  MessageHandler::EnableConsoleOutput(0);
  MessageHandler::RegisterMessageCallback(zelt2_msg_handler_callback);
  // Muting lasts until dump_xml returns, covering every analysis below.
  const PARSER_MESSAGES messages;

  OSI_OUTPUT_FILE out(output);
  // An output that cannot be created fails before any analysis.
  if (!out.is_open()) {
    zelt2_debug_print(2, "Error - Can't create file %s ", output.c_str());
    return false;
  }
  XML_LINES xml(out);
  // The header lines go before the root element, which stays open across all files.
  xml.line(std::string("<") + X_KOVANE() + " version=\"" + escaped(ver_get_full_version(true)) + "\"/>");
  xml.line(text_element(X_GENERATION_TIME(), gen_get_current_date_and_time()));
  xml.open(std::string("<") + X_PORT_DIFF_INFO() + ">", X_PORT_DIFF_INFO());
  bool result = true;
  {
    // The inner scope ends the kit cleanup before the root is closed and the file committed.
    KIT_STATE_SCOPE kit;
    for (const auto& [path, type] : files) {
      bool analysed = false;
      const bool file_result = dump_file(xml, kit, path, type, &analysed);
      // A file that was skipped or not analysed leaves result as it was.
      if (analysed) result = file_result;
    }
  }
  // Closes ip_port_diff_info, the only element still open.
  xml.close_to(0);
  // A failed commit fails the dump even when every file succeeded.
  if (!out.commit()) {
    zelt2_debug_print(2, "Error - Can't write file %s ", output.c_str());
    return false;
  }
  return result;
}
