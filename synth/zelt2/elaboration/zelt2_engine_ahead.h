// For a host that is about to ask for a full elaboration of Verilog units:
// the elaboration engine starts now and loads while the files are analysed
// (its start costs tens of milliseconds); the elaboration takes it over. A
// host that ends its process without running its destructors ends one that
// no elaboration took first, so its private directory goes with it.
#pragma once

#include "zelt2_platform.h"

ZELT2_EXPORT void zelt2_start_elaboration_engine_ahead();
ZELT2_EXPORT void zelt2_end_elaboration_engine_ahead();
