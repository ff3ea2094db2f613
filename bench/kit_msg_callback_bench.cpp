// Every kit diagnostic passes through the kit message callback: one text
// formatting, one map lookup, one dispatch and at most one host message each.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/hdb/hdb_model.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/khd_root.h"
#include "host/msg/msg_report.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"
#include "messages/zelt2_kit_msg_tables.h"
#include "messages/zelt2_msg_handler_callback.h"

namespace {

// A current project with a names model, the callback registered, a quiet report.
struct KIT_TO_HOST {
  // The project, its names model and the message tables are set up before the callback is
  // registered, so the first message the callback receives already finds them in place.
  KIT_TO_HOST() {
    name_space.set_root(std::make_unique<HDB_INSTANCE_NAME>(nullptr, "top"));
    KHD_ROOT::get()->open_project("bench")->get_snapshot()->get_models()->add_model(
        "names", std::make_unique<HDB_MODEL>(&name_space));
    init_kit_msg_tables();
    Verific::MessageHandler::EnableConsoleOutput(0);
    Verific::MessageHandler::RegisterMessageCallback(zelt2_msg_handler_callback);
    msg_get_default_report()->set_echo(false);
    lf = Verific::SourceFileTable::Make("rtl/top.v", 12);
  }
  // The callback is unregistered before the project closes, so no message sent during or after
  // teardown reaches a callback whose project is gone.
  ~KIT_TO_HOST() {
    Verific::MessageHandler::RegisterMessageCallback(nullptr);
    KHD_ROOT::get()->close_project("bench");
  }
  HDB_NAMESPACE name_space;
  Verific::linefile_type lf = 0;
};

void BM_DispatchedWarning(benchmark::State& state) {
  KIT_TO_HOST kit;
  for (auto _ : state) {
    Verific::MessageHandler::Warning("VERI-1216", kit.lf, 5, 7, 0, "mem");
    // The default report keeps what it receives; clearing it after 10000 entries bounds its
    // growth, and the clear runs only about once in 10000 iterations.
    if (msg_get_default_report()->entries().size() > 10000) msg_get_default_report()->clear_log();
  }
}
BENCHMARK(BM_DispatchedWarning);

void BM_GenericError(benchmark::State& state) {
  KIT_TO_HOST kit;
  for (auto _ : state) {
    // No message id here, so the callback works from the severity and the formatted text alone.
    Verific::MessageHandler::Report(Verific::VERIFIC_ERROR, nullptr, kit.lf, "unknown %s", "thing");
    if (msg_get_default_report()->entries().size() > 10000) msg_get_default_report()->clear_log();
  }
}
BENCHMARK(BM_GenericError);

void BM_Comment(benchmark::State& state) {
  KIT_TO_HOST kit;
  // Comment severity with one printf-style argument, which becomes "note 1"; this loop never
  // clears the report.
  for (auto _ : state) Verific::MessageHandler::Report(Verific::VERIFIC_COMMENT, nullptr, kit.lf, "note %d", 1);
}
BENCHMARK(BM_Comment);

}  // namespace

BENCHMARK_MAIN();
