// Files the process must not leave behind when a signal ends it: the
// temporaries of output files being written. The list is fixed in size and
// filled before a file is made, so a signal handler can walk it without
// allocating or locking.
#pragma once

// Lists path; answers its slot, or -1 when the list is full (the file is then
// not removed by a signal).
int osi_cleanup_add(const char* path);
// Takes a slot off the list (-1 is ignored).
void osi_cleanup_drop(int slot);
// Removes every listed file. Async-signal-safe.
void osi_cleanup_on_signal();
