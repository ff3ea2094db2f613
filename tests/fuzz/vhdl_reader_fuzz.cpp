// Fuzz entry point of the VHDL reader and the file sorter's VHDL scan: any
// bytes, read as a VHDL file in each dialect, scanned and sorted as the
// sorter does, and parsed as expression text, must give diagnostics and a
// result, never a crash or a hang. A small standard library is analysed
// first so that names resolve and the type queries have something to walk.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kit/support/kit_test_support.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;

namespace {

// Analysed into library std before every input; its types cover each kind Walk asks about:
// enumerations, integer and real ranges, a physical type with units, and unconstrained arrays
// indexed by natural and positive.
const char* const kStandard = R"(
package standard is
  type boolean is (false, true);
  type bit is ('0', '1');
  type character is (nul, ' ', '0', '1', 'a', 'z', del);
  type integer is range -2147483648 to 2147483647;
  type real is range -1.0e308 to 1.0e308;
  type time is range -9223372036854775807 to 9223372036854775807 units fs; ps = 1000 fs; ns = 1000 ps; end units;
  subtype natural is integer range 0 to integer'high;
  subtype positive is integer range 1 to integer'high;
  type string is array (positive range <>) of character;
  type bit_vector is array (natural range <>) of bit;
end standard;
)";

// Analysed into ieee after std, whose natural and boolean it names; rec_t gives NumRecordElements
// and GetElementAt two elements to walk, and the file is also registered with the sorter beside
// the input.
const char* const kLogic = R"(
package std_logic_1164 is
  type std_ulogic is ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-');
  type std_ulogic_vector is array (natural range <>) of std_ulogic;
  function resolved (s : std_ulogic_vector) return std_ulogic;
  subtype std_logic is resolved std_ulogic;
  type std_logic_vector is array (natural range <>) of std_logic;
  type rec_t is record a : std_logic; b : std_logic_vector(3 downto 0); end record;
  function rising_edge (signal s : std_ulogic) return boolean;
end std_logic_1164;
)";


// Asks every question the front end asks of an identifier's type.
void Walk(const VhdlIdDef* id, std::ostringstream& out) {
  if (!id) return;
  // Each answer goes into out so that every query is made and its result used.
  out << id->IdName() << id->IsInputPort() << id->IsIntegerType() << id->IsRealType() << id->IsRecordType()
      << id->IsPhysicalType() << id->IsEnumerationType();
  if (const VhdlIdDef* mark = id->TypeMark()) out << mark->IdName();
  // The bound is DimensionCount() plus one, so one index past the last dimension is asked too: a
  // one-dimensional array asks indexes 0 and 1, a scalar index 0; an index with no range is passed
  // over.
  for (unsigned d = 0; d < id->DimensionCount() + 1; ++d)
    if (const VhdlDiscreteRange* range = id->IndexRangeAt(d)) {
      range->PrintText(out, 0);
      if (range->LeftExpression()) range->LeftExpression()->PrintText(out, 0);
      if (range->RightExpression()) range->RightExpression()->PrintText(out, 0);
    }
  if (const VhdlIdDef* element = id->ElementType()) out << element->IsArrayType() << element->DimensionCount();
  // GetElementAt is not null-checked, so every index below NumRecordElements is expected to give
  // an element.
  for (unsigned e = 0; e < id->NumRecordElements(); ++e) out << id->GetElementAt(e)->IdName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process: the two library texts never change, so their memory files are set here,
  // while seed.vhd is replaced on every input.
  static const bool once = [] {
    MessageHandler::EnableConsoleOutput(0);
    kit_test::SetMemoryFile("standard.vhd", kStandard);
    kit_test::SetMemoryFile("logic.vhd", kLogic);
    return true;
  }();
  (void)once;
  const std::string text(reinterpret_cast<const char*>(data), size);
  kit_test::SetMemoryFile("seed.vhd", text);
  // The front end and file table are cleared before each input, so std and ieee are analysed again
  // every time.
  vhdl_file::ResetFrontEnd();
  SourceFileTable::Clear();
  vhdl_file::SetStreamFactory(kit_test::OpenMemoryFile);
  vhdl_file::AnalyzeSourceFile("standard.vhd", "std", 0);
  vhdl_file::AnalyzeSourceFile("logic.vhd", "ieee", 0);
  // The same text is analysed once for each dialect value with no reset between, so later analyses
  // meet the units the earlier ones left in work.
  for (unsigned dialect : {0u, 1u, 3u}) vhdl_file::AnalyzeSourceFile("seed.vhd", "work", dialect);

  std::ostringstream out;
  // Every primary unit of every library is named; only entities go on to have their generics and
  // ports walked.
  for (const auto& library : vhdl_file::LibraryTable())
    for (const auto& unit : library.value->PrimaryUnitTable()) {
      out << unit.value->UnitName();
      if (unit.value->KindCode() != VhdlKind::ENTITY_DECL) continue;
      // Valid only because of the kind check just above.
      const auto* entity = static_cast<const VhdlEntityDecl*>(unit.value);
      for (const VhdlIdDef* generic : entity->Generics()) Walk(generic, out);
      for (const VhdlIdDef* port : entity->Ports()) Walk(port, out);
    }

  // Null when the text gives no expression; a result is printed, then given back through vhdl_file
  // rather than deleted here.
  if (VhdlExpression* expression = vhdl_file::AnalyzeExpressionText(text.c_str(), 3, nullptr)) {
    expression->PrintText(out, 0);
    vhdl_file::ReleaseExpression(expression);
  }

  // The sorter keeps its own state and stream factories, so it is reset before the two files are
  // registered and again after sorting.
  hdl_file_sort::ResetAll();
  hdl_file_sort::SetVhdlStreamFactory(kit_test::OpenMemoryFile);
  hdl_file_sort::SetStreamFactory(kit_test::OpenMemoryFile);
  hdl_file_sort::RegisterFile("seed.vhd", "work", 11, 2);
  hdl_file_sort::RegisterFile("logic.vhd", "ieee", 9, 2);
  hdl_file_sort::SortFiles();
  hdl_file_sort::ResetAll();
  vhdl_file::ResetFrontEnd();
  return 0;
}
