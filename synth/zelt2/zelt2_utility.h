// Small services of the front end used across the library: the debug trace.
#pragma once

// Debug lines through the host's local debug channel under the tag "ZELT2";
// level 2 general trace, 3 detail, 4 finer detail. Answers whether the host
// showed the line.
bool zelt2_debug_print(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A finished text at level 2; a '%' in it is not a conversion.
bool zelt2_debug_print_text(const char* text);
// The kit's own debug lines, under the tag "VERIFIC".
bool zelt2_kit_debug_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
