// Test support: raising kit diagnostics with argument lists chosen at run
// time, through the kit's message handler as the kit's readers do, and a
// project whose "names" model gives the kit message callback its context.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/hdb/hdb_instance_name.h"
#include "host/hdb/hdb_model.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/khd_root.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_index.h"
#include "host/msg/msg_report.h"
#include "verific/util/DesignStack.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"
#include "messages/zelt2_entity_msg_disable.h"
#include "messages/zelt2_kit_msg_tables.h"
#include "messages/zelt2_msg_handler_callback.h"

// One argument of a kit message, as the kit passes it through "...".
struct KIT_ARG {
  enum KIND { TEXT, SIGNED, UNSIGNED, REAL };
  KIT_ARG(const char* value) : kind(TEXT), text(value) {}
  KIT_ARG(std::string value) : kind(TEXT), text(std::move(value)) {}
  KIT_ARG(int value) : kind(SIGNED), signed_value(value) {}
  KIT_ARG(unsigned value) : kind(UNSIGNED), unsigned_value(value) {}
  KIT_ARG(double value) : kind(REAL), real_value(value) {}

  KIND kind;
  std::string text;
  int signed_value = 0;
  unsigned unsigned_value = 0;
  double real_value = 0;
};
using KIT_ARGS = std::vector<KIT_ARG>;

namespace kit_msg_raise_detail {

// The kit's formats take at most four arguments.
constexpr size_t kMaxArgs = 4;

template <class SINK, class... PASSED>
void call_with(const SINK& sink, const KIT_ARGS& args, size_t at, PASSED... passed) {
  if constexpr (sizeof...(PASSED) < kMaxArgs) {
    if (at < args.size()) {
      const KIT_ARG& arg = args[at];
      switch (arg.kind) {
        case KIT_ARG::TEXT:
          return call_with(sink, args, at + 1, passed..., arg.text.c_str());
        case KIT_ARG::SIGNED:
          return call_with(sink, args, at + 1, passed..., arg.signed_value);
        case KIT_ARG::UNSIGNED:
          return call_with(sink, args, at + 1, passed..., arg.unsigned_value);
        case KIT_ARG::REAL:
          return call_with(sink, args, at + 1, passed..., arg.real_value);
      }
    }
  }
  sink(passed...);
}

}  // namespace kit_msg_raise_detail

// Calls sink with the arguments spread out as variadic arguments.
template <class SINK>
void call_with_kit_args(const SINK& sink, const KIT_ARGS& args) {
  kit_msg_raise_detail::call_with(sink, args, 0);
}

// Reports a kit message of that type with the arguments through the kit's
// message handler (format null: the kit's own format of the id).
inline void raise_kit_message(Verific::msg_type_t type, const char* id, Verific::linefile_type lf,
                              const KIT_ARGS& args = {}, const char* format = nullptr) {
  if (!format) format = Verific::KitMessageFormat(id);
  call_with_kit_args([&](auto... passed) { Verific::MessageHandler::Report(type, id, lf, format, passed...); }, args);
}

// A current project whose "names" model has a namespace with the root
// instance "top"; closed again at destruction.
class NAMES_PROJECT {
 public:
  NAMES_PROJECT() {
    m_namespace.set_root(std::make_unique<HDB_INSTANCE_NAME>(nullptr, "top"));
    KHD_ROOT::get()->open_project(kName)->get_snapshot()->get_models()->add_model(
        "names", std::make_unique<HDB_MODEL>(&m_namespace));
  }
  ~NAMES_PROJECT() { KHD_ROOT::get()->close_project(kName); }
  NAMES_PROJECT(const NAMES_PROJECT&) = delete;
  NAMES_PROJECT& operator=(const NAMES_PROJECT&) = delete;

  HDB_NAMESPACE& name_space() { return m_namespace; }
  HDB_INSTANCE_NAME& root() { return *m_namespace.get_root(); }
  KHD_MODELS* models() { return KHD_ROOT::get()->get_project(kName)->get_snapshot()->get_models(); }

 private:
  static constexpr const char* kName = "kit_msg_test";
  HDB_NAMESPACE m_namespace;
};

// The kit's messages reach the host through the callback, with the tables
// filled, a current project with a names model, a quiet report and captured
// debug lines. kFile line 12 is "top.v(12)".
class KIT_MSG_TRANSLATION_TEST : public ::testing::Test {
 protected:
  static constexpr const char* kFile = "rtl/top.v";

  void SetUp() override {
    init_kit_msg_tables();
    use_linefile_entity = false;
    msg_id_entity_cache = MSG_ID_ENTITY_CACHE();  // namespaces of earlier tests may share an address
    Verific::MessageHandler::EnableConsoleOutput(0);
    Verific::MessageHandler::ClearTypeOverrides();
    Verific::MessageHandler::RegisterMessageCallback(zelt2_msg_handler_callback);
    Verific::DesignStack::Clear();
    MSG_INDEX::get_default_index()->clear();
    report()->reset();
    report()->set_echo(false);
    MSG_DEBUG_CAPTURE::clear();
    MSG_DEBUG_CAPTURE::enable(true);
    lf_ = Verific::SourceFileTable::Make(kFile, 12);
    absolute_file_ = Verific::SourceFileTable::AbsoluteFileName(lf_);
  }

  void TearDown() override {
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    Verific::MessageHandler::RegisterMessageCallback(nullptr);
    Verific::MessageHandler::ClearTypeOverrides();
    Verific::DesignStack::Clear();
    MSG_INDEX::get_default_index()->clear();
    report()->reset();
    init_kit_msg_tables();
    use_linefile_entity = false;
    msg_id_entity_cache = MSG_ID_ENTITY_CACHE();
  }

  static MSG_REPORT* report() { return msg_get_default_report(); }

  NAMES_PROJECT project_;
  Verific::linefile_type lf_ = 0;
  std::string absolute_file_;
};
