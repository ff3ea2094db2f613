// Module properties from the kit netlist's declarations: its language and
// parameter values, and the text of its named type ranges.
#include <string>

#include "analysis/zelt2_utility.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_netlist.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Netlist.h"
#include "verific/database/TypeRange.h"

using namespace Verific;

namespace {

// Every token is followed by one blank, except the table's last ")".
void token(std::string& text, const std::string& word) {
  // Every token gets a trailing blank, so the pieces can be joined without any separator logic. A
  // null enum literal value becomes an empty token, which still adds its blank.
  text += word;
  text += ' ';
}

// ( dim dim ... ) element: the array's own bounds, then one dimension per
// element range that is an array too.
void array_text(const TypeRange* range, std::string& text) {
  // A two-dimensional array over a scalar gives "( ( l0 r0 ) ( l1 r1 ) ) " and then the scalar's
  // "( 4 ) ". The first element range that is not an array is written as the element type, through
  // type_range_text.
  token(text, "(");
  const TypeRange* element = range;
  // Each nested array range adds one bounds group. The walk stops at a null element as well, and
  // type_range_text writes that element as "( ) ".
  for (; element && element->IsArray(); element = element->ElementType()) {
    token(text, "(");
    token(text, std::to_string(element->LeftBound()));
    token(text, std::to_string(element->RightBound()));
    token(text, ")");
  }
  token(text, ")");
  type_range_text(element, text);
}

}  // namespace

// Trace for a scalar array with bounds 7 and 0: "( " then "3 " then "( ( 7 0 ) ) " then "( 4 ) "
// then ") ", giving "( 3 ( ( 7 0 ) ) ( 4 ) ) ". A null range gives "( ) ".
void type_range_text(const TypeRange* range, std::string& text) {
  token(text, "(");
  if (!range) {
    token(text, ")");
    return;
  }
  if (range->IsStruct()) {
    token(text, "2");
    token(text, "(");
    // Struct members are written in the walking order of the member table. Each member is "( name
    // <type> ) ", and the type recurses through this function.
    for (const auto& member : range->MemberTable()) {
      token(text, "(");
      token(text, member.key);
      type_range_text(member.value, text);
      token(text, ")");
    }
    token(text, ")");
  } else if (range->IsArray()) {
    token(text, "3");
    array_text(range, text);
  } else if (range->IsScalar()) {
    token(text, "4");
  } else if (range->IsEnum()) {
    token(text, "5");
    token(text, "(");
    for (const auto& literal : range->LiteralTable()) {
      token(text, "(");
      token(text, literal.key);
      token(text, literal.value ? literal.value : "");
      token(text, ")");
    }
    token(text, ")");
  } else {
    MSG_INTERNAL_ERROR::report("Unknown TypeRange type", "ZELT2", __FILE__, __LINE__);
  }
  token(text, ")");
}

// The whole table is "( 1 " followed by one "( name <type> ) " per entry. A single scalar entry t
// gives "( 1 ( t ( 4 ) ) )". A null netlist gives "( 1 )".
void type_range_table_text(const Netlist* netlist, std::string& text) {
  token(text, "(");
  token(text, "1");
  if (netlist)
    for (const auto& entry : netlist->TypeRangeTable()) {
      token(text, "(");
      token(text, entry.key);
      type_range_text(entry.value, text);
      token(text, ")");
    }
  text += ")";
}

// The source format is set only for Verilog or VHDL; otherwise it is left unset. Parameters
// without a name are skipped. A parameter whose value is null is only logged, so it gets no
// property. The function returns true in every case.
bool ZELT_UDM::register_netlist_parameters() {
  GEN_PROFILER profile("ZELT2", "ZELT_UDM::register_netlist_parameters", 0x7fffffff, nullptr, nullptr);
  if (m_netlist->IsVerilogLanguage())
    m_module->set_property("GTN:APP:src_format", "Verilog");
  else if (m_netlist->IsVhdlLanguage())
    m_module->set_property("GTN:APP:src_format", "Vhdl");
  for (unsigned index = 0; index < m_netlist->ParameterCount(); ++index) {
    const NetlistParameter& parameter = m_netlist->ParameterAt(index);
    if (!parameter.Name()) continue;
    if (m_param_verbose)
      zelt2_debug_print(2, "Registering module param %s - %s", parameter.Name(),
                        parameter.Value() ? parameter.Value() : "(null)");
    // The property name is "GTN:PARAM:" followed by the parameter name. For example, a parameter
    // WIDTH becomes "GTN:PARAM:WIDTH".
    if (parameter.Value()) m_module->set_property(std::string("GTN:PARAM:") + parameter.Name(), parameter.Value());
  }
  return true;
}
