/*
 * Forwards the early engine's start and end to the kit's Verilog calls.
 */
#include "elaboration/zelt2_engine_ahead.h"

#include "verific/elaborate/VeriElaborate.h"

void zelt2_start_elaboration_engine_ahead() { Verific::StartVerilogEngineAhead(); }

void zelt2_end_elaboration_engine_ahead() { Verific::EndVerilogEngineAhead(); }
