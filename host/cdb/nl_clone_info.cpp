#include "host/cdb/nl_clone_info.h"

NL_CLONE_INFO::~NL_CLONE_INFO() = default;
