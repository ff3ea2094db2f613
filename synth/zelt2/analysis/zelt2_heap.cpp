/*
 * Passes the host's huge-page heap setting on to the kit.
 */
#include "analysis/zelt2_heap.h"

#include "verific/util/HugeRegions.h"

void zelt2_set_heap_in_huge_pages(bool on) { Verific::SetHeapInHugePages(on); }
