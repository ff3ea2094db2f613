/*
 * Defines the elaboration context's defaulted virtual destructor.
 */
#include "host/basex/basex_elaborate_info.h"

BASEX_ELABORATE_INFO::~BASEX_ELABORATE_INFO() = default;
