/*
 * Forwards the signal-time cleanup to the kit's engine cleanup call.
 */
#include "analysis/zelt2_signal_cleanup.h"

#include "verific/elaborate/EngineProcess.h"

void zelt2_cleanup_on_signal() { Verific::CleanupEnginesOnSignal(); }
