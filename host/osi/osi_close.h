// Closing descriptors of finished files. A closing costs a system call of its
// own, and a project reads thousands of files one after another, whose
// descriptors get consecutive numbers: they are closed in runs, one call for
// each run. A pending descriptor stays open, so no one else can be given its
// number, until its run is closed; at most 32 wait, in at most 4 runs.
#pragma once

// Closes fd, now or with its run.
void osi_close_soon(int fd);
// Closes every pending descriptor now: before opening again when the process
// ran out of descriptors, say.
void osi_close_pending();
