#include "host/basex/basex_elaborate_info.h"

BASEX_ELABORATE_INFO::~BASEX_ELABORATE_INFO() = default;

void BASEX_ELABORATE_INFO::get_design_handle(DMS_DESIGN_HANDLE*) const {}
