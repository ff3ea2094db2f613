// For a host that ends its process on a signal (SIGINT, SIGTERM): ends the
// elaboration engine running now with everything it started, and removes the
// library's private directories. Async-signal-safe; the host's own files are
// the host's to remove.
#pragma once

#include "zelt2_platform.h"

ZELT2_EXPORT void zelt2_cleanup_on_signal();
