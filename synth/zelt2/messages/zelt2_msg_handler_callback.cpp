#include "messages/zelt2_msg_handler_callback.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/gen/stl_sprintf.h"
#include "host/hdb/hdb_model.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/khd_root.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "verific/util/DesignStack.h"
#include "verific/util/KitReporter.h"
#include "verific/util/SourceFileTable.h"
#include "messages/zelt2_entity_msg_disable.h"
#include "messages/zelt2_kit_msg_tables.h"
#include "zelt2_msg_handler_auto.h"
#include "analysis/zelt2_utility.h"

namespace {

// Internal errors name the translation's place in the generated handler.
constexpr const char* kTag = "ZELT2";
constexpr const char* kPath = "synth/zelt2/zelt2_msg_handler_auto";
constexpr int kBadTypeLine = 19188;

// What a section does with a kit message: its map, its generic messages, and
// whether those pass the entity test.
struct SECTION_RULE {
  ZELT2_KIT_MSG_SECTION section;
  const ZELT2_KIT_ID_MAP* map;
  MSG_POST* (*generic)(const std::string& text);
  MSG_POST* (*generic_at)(const std::string& text, const std::string& location);
  bool entity_test_on_generic;
  int bad_number_line;  // of the internal error for a number without a branch
};

constexpr SECTION_RULE kErrorSection = {
    ZELT2_KIT_MSG_SECTION_ERROR,
    &kit_error_id_map,
    [](const std::string& text) -> MSG_POST* { return make_EZELT2_GENERIC_ERROR(text); },
    [](const std::string& text, const std::string& at) -> MSG_POST* {
      return make_EZELT2_GENERIC_ERROR_WITH_LOC(text, at);
    },
    false,
    13614};
constexpr SECTION_RULE kWarningSection = {
    ZELT2_KIT_MSG_SECTION_WARNING,
    &kit_warning_id_map,
    [](const std::string& text) -> MSG_POST* { return make_WZELT2_GENERIC_WARNING(text); },
    [](const std::string& text, const std::string& at) -> MSG_POST* {
      return make_WZELT2_GENERIC_WARNING_WITH_LOC(text, at);
    },
    true,
    18555};
constexpr SECTION_RULE kInfoSection = {
    ZELT2_KIT_MSG_SECTION_INFO,
    &kit_info_id_map,
    [](const std::string& text) -> MSG_POST* { return make_IZELT2_GENERIC_INFO(text); },
    [](const std::string& text, const std::string& at) -> MSG_POST* {
      return make_IZELT2_GENERIC_INFO_WITH_LOC(text, at);
    },
    false,
    19149};

// The texts of the current call. They are kept from call to call only to reuse
// their storage: every call empties them first.
struct KIT_MSG_TEXTS {
  std::string location;  // "<base name>(<line>)"; empty without a file
  std::string kit;       // the kit's text; a debug note may extend it
  std::string kit_copy;  // the kit's text as formatted
};

KIT_MSG_TEXTS& kit_msg_texts() {
  static KIT_MSG_TEXTS texts;
  return texts;
}

// One kit message as the sections see it.
struct KIT_CALL {
  const char* id;
  const char* file;  // the kit's absolute file name; null without a file
  int line;
  KIT_MSG_TEXTS& texts;
  HDB_NAMESPACE* name_space;          // the names model's namespace; null without one
  const HDB_INSTANCE_NAME* instance;  // its root instance; null without one
  std::string entity;                 // the design unit the message is attributed to, or empty
};

// The current project's "names" model. A run outside a project (a side output,
// say) has none; its messages then carry no instance context and no entity
// test applies.
HDB_MODEL* names_model() {
  KHD_PROJECT* project = KHD_ROOT::get()->get_project("");
  if (!project) return nullptr;
  return cast_to_hdb_model(project->get_snapshot()->get_models()->get_model("names", false));
}

std::string entity_text(const char* file) {
  if (use_linefile_entity) return msg_id_entity_cache.entity_name_from_file(file);
  const char* unit = Verific::DesignStack::TopVerilogUnitName();
  return unit ? unit : "";
}

std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location_of(const KIT_CALL& call) {
  if (!call.file) return nullptr;
  return std::make_unique<MSG_TEXT_LOCATION_SCHEMA>(call.file, call.line, 0);
}

// Attaches the location, posts unless the entity test says the message is
// disabled for the entity, and deletes the message.
void finish(std::unique_ptr<MSG_POST> message, const MSG_TEXT_LOCATION_SCHEMA* location, const KIT_CALL& call,
            bool entity_test) {
  if (location) message->add_location(call.file, location, "", "");
  if (entity_test &&
      msg_id_entity_cache.is_msg_disabled_for_entity(int(message->get_id()), call.entity, call.name_space))
    return;
  message->post();
}

void post_generic(const SECTION_RULE& rule, const KIT_CALL& call) {
  const std::string& text = call.texts.kit_copy;
  std::unique_ptr<MSG_POST> message(call.file ? rule.generic_at(text, call.texts.location) : rule.generic(text));
  const std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location = location_of(call);
  finish(std::move(message), location.get(), call, rule.entity_test_on_generic);
}

[[noreturn]] void report_bad_number(const SECTION_RULE& rule, int number, const char* id) {
  std::string condition;
  MEM_DETAIL::stl_raw_sprintf(condition, "Bad Vauldry ID %d for ZELT2 message ID %s found.", number, id);
  MSG_INTERNAL_ERROR::report(condition.c_str(), kTag, kPath, rule.bad_number_line);
}

void run_section(const SECTION_RULE& rule, const KIT_CALL& call, va_list args) {
  const int* value = call.id ? rule.map->find(call.id) : nullptr;
  if (!value) {
    post_generic(rule, call);
    return;
  }
  const std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location = location_of(call);
  const int number = *value;
  switch (number) {
    case KIT_MSG_DROP:
      return;
    case KIT_MSG_DEBUG_TEXT_AT:
      call.texts.kit += " at " + call.texts.location;
      zelt2_debug_print_text(call.texts.kit.c_str());
      return;
    case KIT_MSG_DEBUG_TEXT:
      zelt2_debug_print_text(call.texts.kit.c_str());
      return;
  }
  std::unique_ptr<MSG_POST> message(
      zelt2_make_host_message(rule.section, number, args, call.texts.location, call.instance));
  if (!message) report_bad_number(rule, number, call.id);
  finish(std::move(message), location.get(), call, true);
}

[[noreturn]] void report_bad_type(int type) {
  std::string condition;
  MEM_DETAIL::stl_raw_sprintf(condition, "Bad Verific message type: %d", type);
  MSG_INTERNAL_ERROR::report(condition.c_str(), kTag, kPath, kBadTypeLine);
}

}  // namespace

HDB_MODEL* cast_to_hdb_model(KHD_MODEL* model) {
  if (!model || std::strcmp(model->get_model_type_string(), HDB_MODEL::s_model_type_string) != 0) return nullptr;
  return static_cast<HDB_MODEL*>(model);
}

void zelt2_msg_handler_callback(Verific::msg_type_t type, const char* id, Verific::linefile_type lf, const char* format,
                                va_list args) {
  KIT_MSG_TEXTS& texts = kit_msg_texts();
  texts.location.clear();
  texts.kit.clear();
  texts.kit_copy.clear();
  // The dispatch reads the arguments again from the first one.
  va_list for_text;
  va_copy(for_text, args);
  stl_vsprintf(texts.kit, format, for_text);
  va_end(for_text);
  texts.kit_copy = texts.kit;

  const char* file = Verific::SourceFileTable::AbsoluteFileName(lf);
  const int line = int(Verific::SourceFileTable::LineNumber(lf));
  // A file name may hold control characters: shown escaped, they neither split
  // the message nor reach a terminal.
  // Line 0 places a message at the whole file (one that cannot be read, say).
  if (file) {
    const std::string name = Verific::PrintableName(zelt2_base_name(file));
    if (line > 0)
      MEM_DETAIL::stl_raw_sprintf(texts.location, "%s(%d)", name.c_str(), line);
    else
      texts.location = name;
  }

  HDB_MODEL* model = names_model();
  HDB_NAMESPACE* name_space = model ? model->get_namespace() : nullptr;
  const KIT_CALL call{
      id, file, line, texts, name_space, name_space ? name_space->get_root() : nullptr, entity_text(file)};

  switch (type) {
    case Verific::VERIFIC_ERROR:
    case Verific::VERIFIC_PROGRAM_ERROR:
      return run_section(kErrorSection, call, args);
    case Verific::VERIFIC_WARNING:
      return run_section(kWarningSection, call, args);
    case Verific::VERIFIC_INFO:
      return run_section(kInfoSection, call, args);
    case Verific::VERIFIC_COMMENT:
      zelt2_debug_print_text(texts.kit_copy.c_str());
      return;
    default:
      report_bad_type(int(type));
  }
}
