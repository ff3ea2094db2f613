#include "verific/verilog/VeriReport.h"

#include <cstdarg>

#include "verific/util/MessageHandler.h"

namespace Verific {

namespace {

// Reports by id; answers whether the message is an error after the type
// overrides. It counts even while the handler is muted, so a muted analysis
// still fails.
bool report(msg_type_t type, const char* id, linefile_type lf, va_list args) {
  const char* format = KitMessageFormat(id);
  MessageHandler::VReport(type, id, lf, format ? format : id, args);
  return MessageHandler::ResolveType(id, type) == VERIFIC_ERROR;
}

}  // namespace

// Whatever the reported type, a message that ends up an error (a warning the
// program raised to an error, say) fails the analysis.
#define ZELT2_VERI_REPORT(NAME, TYPE)                              \
  void VeriReporter::NAME(const char* id, linefile_type lf, ...) { \
    va_list args;                                                  \
    va_start(args, lf);                                            \
    if (report(TYPE, id, lf, args)) ++m_errors;                    \
    va_end(args);                                                  \
  }
ZELT2_VERI_REPORT(Error, VERIFIC_ERROR)
ZELT2_VERI_REPORT(Warning, VERIFIC_WARNING)
#undef ZELT2_VERI_REPORT

}  // namespace Verific
