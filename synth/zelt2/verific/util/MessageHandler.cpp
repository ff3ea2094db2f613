/*
 * Every report ends in VReport, which works on one process-wide HANDLER_STATE: it checks the mute
 * counter, resolves the type with ResolveType, counts errors by the resolved type, prints to
 * stderr when console output is on, and then calls the registered callback. The id-only forms take
 * their format from KitMessageFormat and report an unknown id as a program error. Overrides are
 * saved as shared immutable copies and put back whole. The directive calls only forward to their
 * callbacks when one is registered.
 */
#include "verific/util/MessageHandler.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "verific/util/SourceFileTable.h"

namespace Verific {

// A named struct so SaveTypeOverrides can copy both maps into one immutable snapshot and
// RestoreTypeOverrides can put both back in a single assignment.
struct MessageTypeOverrides {
  std::unordered_map<std::string, msg_type_t> id_types;
  std::unordered_map<int, msg_type_t> type_remaps;
};

namespace {

struct HANDLER_STATE {
  MessageCallback callback = nullptr;
  MessageOnCallback on_callback = nullptr;
  MessageOffCallback off_callback = nullptr;
  DirectivesClearedCallback cleared_callback = nullptr;
  bool console = true;
  unsigned errors = 0;
  std::unordered_set<std::string> once;  // keys of messages reported once per history
  int mute = 0;
  MessageTypeOverrides overrides;
};

// Function-local static, built on first use and shared by every MessageHandler call.
HANDLER_STATE& state() {
  static HANDLER_STATE s;
  return s;
}

// Types without a word here, such as VERIFIC_NONE, print as "NONE".
const char* type_word(msg_type_t type) {
  switch (type) {
    case VERIFIC_ERROR: return "ERROR";
    case VERIFIC_WARNING: return "WARNING";
    case VERIFIC_INFO: return "INFO";
    case VERIFIC_COMMENT: return "COMMENT";
    case VERIFIC_PROGRAM_ERROR: return "PROGRAM_ERROR";
    default: return "NONE";
  }
}

// With a file name the line reads like "top.v(12): WARNING: text (VERI-1137)"; when FileName gives
// null the location is left out, and without an id so is the suffix.
void print_to_console(msg_type_t type, const char* id, linefile_type lf, const char* format, va_list args) {
  const char* file = SourceFileTable::FileName(lf);
  if (file) std::fprintf(stderr, "%s(%u): ", file, LineOf(lf));
  std::fprintf(stderr, "%s: ", type_word(type));
  std::vfprintf(stderr, format ? format : "", args);
  if (id) std::fprintf(stderr, " (%s)", id);
  std::fprintf(stderr, "\n");
}

// The unknown-id report goes through VReport too, so muting and overrides apply to it, and the
// caller's arguments are never read.
void report_by_id(msg_type_t type, const char* id, linefile_type lf, va_list args) {
  const char* format = KitMessageFormat(id);
  if (!format) {
    MessageHandler::Report(VERIFIC_PROGRAM_ERROR, nullptr, lf, "unknown kit message id %s", id ? id : "");
    return;
  }
  MessageHandler::VReport(type, id, lf, format, args);
}

}  // namespace

// Example: after SetIdType("VERI-1137", VERIFIC_WARNING) and RemapType(VERIFIC_WARNING,
// VERIFIC_ERROR), a VERI-1137 error resolves to warning; the remap is not applied again to a
// per-id type.
msg_type_t MessageHandler::ResolveType(const char* id, msg_type_t type) {
  HANDLER_STATE& s = state();
  if (id) {
    auto found = s.overrides.id_types.find(id);
    if (found != s.overrides.id_types.end()) return found->second;
  }
  auto remap = s.overrides.type_remaps.find(type);
  return remap == s.overrides.type_remaps.end() ? type : remap->second;
}

void MessageHandler::VReport(msg_type_t type, const char* id, linefile_type lf, const char* format,
                             va_list args) {
  HANDLER_STATE& s = state();
  // The return comes before the count, so muted errors are not counted either.
  if (s.mute > 0) return;
  const msg_type_t final_type = ResolveType(id, type);
  if (final_type == VERIFIC_IGNORE) return;
  // The count follows the resolved type: a warning remapped to error counts, an error set to
  // ignore does not.
  if (final_type == VERIFIC_ERROR) ++s.errors;
  if (s.console) {
    // A va_list can be walked only once, so the console and the callback each get their own copy
    // from the start.
    va_list copy;
    va_copy(copy, args);
    print_to_console(final_type, id, lf, format, copy);
    va_end(copy);
  }
  if (s.callback) {
    va_list copy;
    va_copy(copy, args);
    s.callback(final_type, id, lf, format, copy);
    va_end(copy);
  }
}

void MessageHandler::Report(msg_type_t type, const char* id, linefile_type lf, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VReport(type, id, lf, format, args);
  va_end(args);
}

// The variadic arguments start after lf, because the id stands where the format would be.
#define ZELT2_KIT_REPORT_BY_ID(NAME, TYPE)                        \
  void MessageHandler::NAME(const char* id, linefile_type lf, ...) { \
    va_list args;                                                  \
    va_start(args, lf);                                            \
    report_by_id(TYPE, id, lf, args);                              \
    va_end(args);                                                  \
  }
ZELT2_KIT_REPORT_BY_ID(Error, VERIFIC_ERROR)
ZELT2_KIT_REPORT_BY_ID(Warning, VERIFIC_WARNING)
ZELT2_KIT_REPORT_BY_ID(Info, VERIFIC_INFO)
ZELT2_KIT_REPORT_BY_ID(Comment, VERIFIC_COMMENT)
#undef ZELT2_KIT_REPORT_BY_ID

void MessageHandler::RegisterMessageCallback(MessageCallback callback) { state().callback = callback; }
void MessageHandler::EnableConsoleOutput(int on) { state().console = on != 0; }

void MessageHandler::SetIdType(const char* id, msg_type_t type) {
  if (id) state().overrides.id_types[id] = type;
}
void MessageHandler::RemapType(msg_type_t from, msg_type_t to) { state().overrides.type_remaps[from] = to; }
void MessageHandler::ClearTypeOverrides() { state().overrides = {}; }

MessageTypeOverridesPtr MessageHandler::SaveTypeOverrides() {
  return std::make_shared<const MessageTypeOverrides>(state().overrides);
}

void MessageHandler::RestoreTypeOverrides(const MessageTypeOverridesPtr& saved) {
  // A null snapshot leaves no overrides in force rather than keeping the current ones.
  state().overrides = saved ? *saved : MessageTypeOverrides{};
}

unsigned MessageHandler::NumErrorsReported() { return state().errors; }
// Mute, overrides and callbacks are kept.
void MessageHandler::ResetHistory() {
  state().errors = 0;
  state().once.clear();
}

bool MessageHandler::FirstReport(const char* id, linefile_type lf, const std::string& text) {
  // The insert reports true only when the key is new, so the same id, place and text answer false
  // until ResetHistory.
  return state().once.insert(std::string(id) + '\n' + std::to_string(lf) + '\n' + text).second;
}

void MessageHandler::Mute() { ++state().mute; }
// Mute nests, so two Mute calls need two Unmute calls; an extra Unmute at zero is ignored and
// cannot make a later Mute ineffective.
void MessageHandler::Unmute() {
  if (state().mute > 0) --state().mute;
}
bool MessageHandler::IsMuted() { return state().mute > 0; }

void MessageHandler::RegisterMessageOnCallback(MessageOnCallback callback) { state().on_callback = callback; }
void MessageHandler::RegisterMessageOffCallback(MessageOffCallback callback) { state().off_callback = callback; }
void MessageHandler::RegisterDirectivesClearedCallback(DirectivesClearedCallback callback) {
  state().cleared_callback = callback;
}
// With no callback registered the answer is 0.
char MessageHandler::MessageOn(const char* id) { return state().on_callback ? state().on_callback(id) : 0; }
void MessageHandler::MessageOff(const char* id) {
  if (state().off_callback) state().off_callback(id);
}
void MessageHandler::DirectivesCleared() {
  if (state().cleared_callback) state().cleared_callback();
}

}  // namespace Verific
