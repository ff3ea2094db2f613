// The message controls are asked for every kit diagnostic: a map lookup per
// diagnostic and a per-entity question per built message must stay cheap,
// also for large projects.
#include <benchmark/benchmark.h>

#include <string>

#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_report.h"
#include "messages/zelt2_entity_msg_disable.h"
#include "messages/zelt2_kit_msg_tables.h"
#include "messages/zelt2_msg_directives.h"

namespace {

void BM_KitWarningMapLookup(benchmark::State& state) {
  init_kit_msg_tables();
  const char* ids[] = {"VERI-1049", "VERI-1017", "SORT-1015", "VHDL-1263"};
  size_t at = 0;
  for (auto _ : state) benchmark::DoNotOptimize(kit_warning_id_map.find(ids[at++ & 3]));
}
BENCHMARK(BM_KitWarningMapLookup);

// A project of range(0) entities, each disabling two numbers.
void BM_EntityQuestion(benchmark::State& state) {
  HDB_NAMESPACE ns;
  for (int i = 0; i < state.range(0); ++i) {
    HDB_SECTION* assignments = ns.create_source_component("unit" + std::to_string(i))->create_section(37, "");
    assignments->add_assignment(150, std::to_string(13300 + i % 500));
    assignments->add_assignment(150, "13469");
  }
  MSG_ID_ENTITY_CACHE cache;
  for (auto _ : state) benchmark::DoNotOptimize(cache.is_msg_disabled_for_entity(13400, "unit100", &ns));
}
BENCHMARK(BM_EntityQuestion)->Arg(1000)->Arg(20000);

void BM_IsMsgSuppressed(benchmark::State& state) {
  msg_get_default_report()->suppress_msg_id(13469);
  for (auto _ : state) benchmark::DoNotOptimize(is_msg_suppressed(13469));
}
BENCHMARK(BM_IsMsgSuppressed);

}  // namespace

BENCHMARK_MAIN();
