// The host's word on its process heap. The library never changes process-wide
// heap settings; a host that owns its process may set its heap up in huge
// pages (the command-line host does for a large run) and then says so: the
// analysis's stores take their memory from that heap instead of mapping 2 MiB
// regions of their own, each store's last one partly unused. A host that
// leaves its heap alone need not call it.
#pragma once

#include "zelt2_platform.h"

ZELT2_EXPORT void zelt2_set_heap_in_huge_pages(bool on);
