// The kit's message handler: every diagnostic of the kit passes through here.
//
// A message is reported with a type, an id ("VERI-1137", or null), a line-file
// handle, a printf format and its arguments. The handler resolves the final
// type (a per-id type first, else the remap of the reported type), drops the
// message when the type is ignore or while muted, counts errors, prints to the
// console when that is on, and hands the message to the one registered
// callback.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>

#include "verific/util/LineFile.h"

namespace Verific {

enum msg_type_t : int {
  VERIFIC_NONE = 0,
  VERIFIC_ERROR = 1,
  VERIFIC_WARNING = 2,
  VERIFIC_IGNORE = 3,
  VERIFIC_INFO = 4,
  VERIFIC_COMMENT = 5,
  VERIFIC_PROGRAM_ERROR = 6,
};

using MessageCallback = void (*)(msg_type_t type, const char* id, linefile_type lf, const char* format,
                                 va_list args);
using MessageOnCallback = char (*)(const char* id);
using MessageOffCallback = void (*)(const char* id);
using DirectivesClearedCallback = void (*)();

// A copy of the handler's type overrides (per-id types and per-type remaps).
struct MessageTypeOverrides;
using MessageTypeOverridesPtr = std::shared_ptr<const MessageTypeOverrides>;

class MessageHandler {
 public:
  // Reporting. The id-only forms take the format from the kit's message table.
  static void Report(msg_type_t type, const char* id, linefile_type lf, const char* format, ...);
  static void VReport(msg_type_t type, const char* id, linefile_type lf, const char* format, va_list args);
  static void Error(const char* id, linefile_type lf, ...);
  static void Warning(const char* id, linefile_type lf, ...);
  static void Info(const char* id, linefile_type lf, ...);
  static void Comment(const char* id, linefile_type lf, ...);

  // The one message callback (null: none). Replaces any earlier one.
  static void RegisterMessageCallback(MessageCallback callback);
  static void EnableConsoleOutput(int on);

  // Type overrides: a per-id type wins over a per-type remap.
  static void SetIdType(const char* id, msg_type_t type);
  static void RemapType(msg_type_t from, msg_type_t to);
  static void ClearTypeOverrides();
  // A copy of the overrides now in force, and putting such a copy back in
  // place of whatever overrides are in force then: a caller that changes
  // types for a while gives the others theirs back.
  static MessageTypeOverridesPtr SaveTypeOverrides();
  static void RestoreTypeOverrides(const MessageTypeOverridesPtr& saved);
  // The type a message of this id and reported type would finally get.
  static msg_type_t ResolveType(const char* id, msg_type_t type);

  // Errors reported (after type resolution) since the last history reset.
  static unsigned NumErrorsReported();
  // Forgets the error count and the memory of reported messages.
  static void ResetHistory();
  // True the first time since the history reset that a message of this id,
  // place and text is asked about: for steps that run again and would say
  // the same again.
  static bool FirstReport(const char* id, linefile_type lf, const std::string& text);

  // While muted (counter above zero) nothing is reported at all.
  static void Mute();
  static void Unmute();
  static bool IsMuted();

  // HDL comment directives, raised by the readers.
  static void RegisterMessageOnCallback(MessageOnCallback callback);
  static void RegisterMessageOffCallback(MessageOffCallback callback);
  static void RegisterDirectivesClearedCallback(DirectivesClearedCallback callback);
  static char MessageOn(const char* id);
  static void MessageOff(const char* id);
  static void DirectivesCleared();
};

// The kit's message formats by id (generated from kit_message_formats.tsv);
// null for an id the kit does not know.
const char* KitMessageFormat(const char* id);
// Every id of the table, in id order, for tests and tools.
unsigned KitMessageFormatCount();
const char* KitMessageIdAt(unsigned index);

}  // namespace Verific
