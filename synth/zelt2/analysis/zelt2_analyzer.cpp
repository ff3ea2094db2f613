/*
 * Exported analyzer that forwards the analysis of a project's HDL files to an implementation
 * object it owns; each analyzer has its own, and clone makes a new one. Two static helpers turn a
 * parameter value into the kit's printed Verilog or VHDL text by parsing it as an expression. A
 * third resets all the state that the kit and this library keep between requests, so that a later
 * request starts as in a fresh process.
 */
#include "analysis/zelt2_analyzer.h"

#include <memory>
#include <sstream>

#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_design.h"
#include "verific/database/Libset.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlExpression.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "messages/zelt2_entity_msg_disable.h"
#include "messages/zelt2_msg_directives.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "analysis/zelt2_utility.h"
#include "udm/zelt2_udm.h"

using namespace Verific;

namespace new_verific {

ZELT2_ANALYZER::ZELT2_ANALYZER(bool quick_elab) {
  zelt2_debug_print(2, "Using new verific analyzer");
  m_impl = new ZELT2_ANALYZER_IMPL(quick_elab);
}

ZELT2_ANALYZER::~ZELT2_ANALYZER() {
  delete m_impl;
  m_impl = nullptr;
}

bool ZELT2_ANALYZER::analyze(BASEX_ANALYZE_INFO*) {
  MSG_INTERNAL_ERROR::report(
      "Calling ZELT2_ANALYZER::analyze is not supported in the new Verific, you must call "
      "auto_discover_and_analyze_files",
      "ZELT2", __FILE__, __LINE__);
}

BASEX_ANALYZER* ZELT2_ANALYZER::clone(MEM_SEGMENT*) { return new ZELT2_ANALYZER(m_impl->m_quick_elab); }

bool ZELT2_ANALYZER::auto_discover_and_analyze_files(BASEX_ANALYZE_INFO* info, HDB_NAMESPACE* ns,
                                                     std::vector<HDB_SOURCE_FILE*>* files, const char* top) {
  return m_impl->auto_discover_and_analyze_files(info, ns, files, top);
}

bool ZELT2_ANALYZER::re_analyze_source_file(HDB_SOURCE_FILE* file, HDB_NAMESPACE* ns) {
  return m_impl->re_analyze_source_file(file, ns);
}

bool ZELT2_ANALYZER::convert_kii_parameter_to_verilog(std::string& value, std::string& error) {
  // The unique_ptr frees the parsed expression on every path. The printed image is a separate kit
  // string, which is given back with Strings::Release once it has been copied.
  std::unique_ptr<VeriExpression> expression(
      veri_file::AnalyzeExpressionText(value.c_str(), veri_file::CurrentDialect(), 0));
  if (expression) {
    // A null image leaves value as it was and still counts as success.
    if (char* image = expression->Image()) {
      value = image;
      Strings::Release(image);
    }
  } else {
    error = "failed to translate parameter '" + value + "' to verilog";
  }
  // Success means error is empty, so an error string that is not empty on entry makes even a good
  // parse fail.
  return error.empty();
}

bool ZELT2_ANALYZER::convert_kii_parameter_to_vhdl(std::string& value, std::string& error) {
  VhdlExpression* expression = vhdl_file::AnalyzeExpressionText(value.c_str(), 0, nullptr);
  if (expression) {
    std::ostringstream text;
    expression->PrintText(text, 0);
    value = text.str();
    // The expression is released through the kit's own call, after its text has been copied out.
    vhdl_file::ReleaseExpression(expression);
  } else {
    error = "failed to translate parameter '" + value + "' to vhdl";
  }
  return error.empty();
}

void ZELT2_ANALYZER::delete_all_zelt_static_data() {
  delete_topdown_mgr();

  registered_verilog_units.clear();
  registered_vhdl_units.clear();

  veri_file::ResetFrontEnd();
  vhdl_file::ResetFrontEnd();
  Libset::Reset();
  MessageHandler::ResetHistory();
  SourceFileTable::Clear();
  MessageHandler::ClearTypeOverrides();
  RuntimeVariables::ResetAll();
  ++kit_reset_count;  // the standard VHDL libraries are gone with the rest
  if (DCL_STATE_MANAGER::is_dni_mode()) zelt_udm_clear_cache();

  // Left behind by a request that stopped half way (an internal error), these
  // would change what the next request does: the sorter's tables, and the
  // directives of a file whose end never came.
  hdl_file_sort::ResetAll();
  if (active_msg_directives) on_directives_file_end();
  // The cache knows its namespace by address only; a new namespace may come
  // at the same address.
  msg_id_entity_cache = MSG_ID_ENTITY_CACHE();
}

}  // namespace new_verific
