// HDL comment directives that switch host messages off and on for the rest of
// one source file, and the record of what the directives of the current file
// changed, so that the end of the file can undo it.
#pragma once

#include <memory>

#include "verific/containers/Set.h"

class ZELT2_MSG_DIRECTIVES {
 public:
  ZELT2_MSG_DIRECTIVES() = default;

  // Puts the current file's directives back in force over a message level
  // that was applied after them.
  void reapply_msg_directives() const;

  // Numbers that the directives of the current file have enabled and that
  // were suppressed before the file.
  Verific::Set<int> on_ids;
  // Numbers that the directives of the current file have suppressed and that
  // were enabled before the file.
  Verific::Set<int> off_ids;
  // Project message level of the analysis request: 0 low, 1 medium, 2 high.
  int level = 1;
};

// The record of the current analysis request; each request installs a new one,
// which releases the one before. The kit callbacks find the record only here.
extern std::unique_ptr<ZELT2_MSG_DIRECTIVES> active_msg_directives;

// Kit callbacks, one call per number of a directive. The text is read as atoi
// reads it. on_message_on answers whether it enabled the number.
char on_message_on(const char* id_text);
void on_message_off(const char* id_text);
// Kit callback at the end of each top-level source file: undoes its directives.
void on_directives_file_end();

// True when the host's default report would not show a message of this number.
bool is_msg_suppressed(unsigned int number);
// True exactly for the error numbers that the library registers with the host.
bool is_error_msg_id(unsigned int number);
