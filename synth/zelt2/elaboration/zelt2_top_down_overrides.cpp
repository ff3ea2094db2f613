/*
 * Builds the parameter override map for the top unit being elaborated. It first gets the declared
 * names: for Verilog the module's parameters, with the source re-analysed once if the module is
 * not found, and for VHDL the generics of the entity or of the entity a configuration configures.
 * The fill functions check for names that differ only in case, ask the elaboration info for each
 * value, and turn it into a literal through the zelt2_top_down_literals functions. Each literal is
 * entered as a kit-string pair, and the map is later freed by zelt2_free_overrides. A refused
 * value posts an error at the unit and makes the fill return false.
 */
#include "elaboration/zelt2_top_down_overrides.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <strings.h>
#include <unordered_map>

#include "analysis/zelt2_analyzer.h"
#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_top_down.h"
#include "elaboration/zelt2_top_down_literals.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_string.h"
#include "host/gen/stl_sprintf.h"
#include "host/gen/tst_value.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_source_file.h"
#include "host/msg/msg_internal_error.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/util/KitReporter.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// The section and keys of the regression-test value store where the first taken override's name
// and value are written.
constexpr const char* kTestSection = "General Section";
constexpr const char* kTestOverrideName = "ZELT_PARAMETER_OVERRIDE_NAME";
constexpr const char* kTestOverrideValue = "ZELT_PARAMETER_OVERRIDE_VALUE";

bool regtest_mode() {
  static const bool on = tst_is_regtest_mode();
  return on;
}

// In a regression test, a store key that reads "ON" asks for the value the
// request used.
void record_for_regression_test(const char* key, const std::string& value) {
  std::string asked;
  // "ON" is matched regardless of case. Once written, the key holds the value rather than "ON", so
  // only the first taken override is recorded.
  if (tst_get_value(kTestSection, key, &asked) && strcasecmp(asked.c_str(), "ON") == 0)
    tst_set_value(kTestSection, key, value);
}

const MSG_TEXT_LOCATION_SCHEMA* unit_location(const HDB_DESIGN_UNIT* unit) {
  // Null when the unit's location is not a text location.
  return dynamic_cast<const MSG_TEXT_LOCATION_SCHEMA*>(unit->get_location());
}

// "file(line)" of the unit, as messages of the kit name places; the unit's
// name when it has no location.
std::string unit_place(const HDB_DESIGN_UNIT* unit) {
  const MSG_TEXT_LOCATION_SCHEMA* location = unit_location(unit);
  if (!location) return unit->get_name();
  std::string place;
  // The file part is whatever zelt2_base_name gives for the location's file, followed by the line
  // in parentheses.
  MEM_DETAIL::stl_raw_sprintf(place, "%s(%d)", zelt2_base_name(location->get_file().c_str()), location->get_line());
  return place;
}

void post_at_unit(MSG_POST* message, const HDB_DESIGN_UNIT* unit) {
  // A location is attached only when the unit has one; the message is posted either way.
  if (const MSG_TEXT_LOCATION_SCHEMA* location = unit_location(unit))
    message->add_location(location->get_file(), location, "", "");
  zelt2_post(message);
}

void report_case_twins(const HDB_DESIGN_UNIT* unit, const std::string& name, const std::string& earlier) {
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_IDENTICAL_PARAM), unit->get_name().c_str(), name.c_str(),
                   earlier.c_str());
  error->set_id(zelt2_msg_id::EZELT2_IDENTICAL_PARAM);
  post_at_unit(error, unit);
}

// Each name that differs from an earlier one only in case is reported
// against the first of them; one pass, so a unit of many parameters costs
// no more than their count.
void check_case_twins(const std::vector<std::string>& names, const HDB_DESIGN_UNIT* unit) {
  std::unordered_map<std::string, size_t> first;
  first.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // try_emplace keeps the first index for a lower-cased name. For "Width", "WIDTH" and "width",
    // the last two are each reported against "Width".
    const auto [found, added] = first.try_emplace(gen_tolower(names[i]), i);
    if (!added) report_case_twins(unit, names[i], names[found->second]);
  }
}

bool super_debug_mode() {
  // Read once per process, like the regression-test flag.
  static const bool on = cfg_is_on("zelt2_super_debug_mode", false);
  return on;
}

// The literal of one value, for the parameter at its position.
using LITERAL_OF = std::function<ZELT2_LITERAL(size_t position, const std::string& value, unsigned kind)>;
// A refused value stops the elaboration: its error says so (the kit's
// "ignored" messages would not).
void report_refusal(const HDB_DESIGN_UNIT* unit, const std::string& value, const std::string& name,
                    const ZELT2_LITERAL& literal, const char* language) {
  // The reason is added in parentheses only when the literal carries one.
  std::string text = std::string("value ") + PrintableName(value) + " given for parameter \"" + name + "\" gives no " + language +
                     " literal" + (literal.why.empty() ? "" : " (" + literal.why + ")") + ", so \"" +
                     unit->get_name() + "\" is not elaborated";
  post_at_unit(make_EZELT2_GENERIC_ERROR_WITH_LOC(text, unit_place(unit)), unit);
}

// A name whose value was refused is a key without a literal: the request
// does not elaborate, and the name is still one the unit has.
bool fill_overrides(const std::vector<std::string>& names, ZELT2_OVERRIDES* overrides, BASEX_ELABORATE_INFO* info,
                    const LITERAL_OF& literal_of, const char* language) {
  const HDB_DESIGN_UNIT* unit = info->get_entity();
  bool all_taken = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The kind starts untyped and is handed to the host by pointer together with the name and its
    // position.
    unsigned kind = ACF_PARAM_UNTYPED;
    const char* value = info->get_parameter_value(name.c_str(), int(i), &kind);
    if (super_debug_mode())
      zelt2_debug_print(2, "BASEX returned parameter %s = %s", name.c_str(), value ? value : "<no value>");
    // A project setting handed over like a parameter is none.
    if (!value || acf_is_variable_allowed_in_section_type(int(kind), HDB_SECTION_SYNTHESIS_SETTINGS)) continue;
    const ZELT2_LITERAL literal = literal_of(i, value, kind);
    // A literal without text counts as a refusal too, even when it was not marked refused.
    const bool refused = literal.refused || !literal.text;
    if (refused) {
      report_refusal(unit, value, name, literal, language);
      // The loop goes on after a refusal, so each refused value gets its own error.
      all_taken = false;
    }
    char* key = Strings::Duplicate(name.c_str());
    char* text = refused ? nullptr : Strings::Duplicate(literal.text->c_str());
    // A refused name is still entered, with a null literal. If Insert does not take the pair, both
    // copies are released here.
    if (!overrides->Insert(key, text)) {
      Strings::Release(key);
      Strings::Release(text);
    }
    // Refused values are not recorded for the regression test.
    if (refused) continue;
    if (regtest_mode()) {
      record_for_regression_test(kTestOverrideName, name);
      record_for_regression_test(kTestOverrideValue, value);
    }
  }
  return all_taken;
}

// The entity of a unit: itself, or the entity a configuration configures
// (in the configuration's library).
const VhdlEntityDecl* entity_of(const VhdlPrimaryUnit* unit) {
  if (unit && unit->KindCode() == VhdlKind::CONFIGURATION_DECL) {
    const VhdlExpression* entity_name = static_cast<const VhdlConfigurationDecl*>(unit)->EntityName();
    const VhdlLibrary* library = unit->Owner();
    // The entity is looked up by the configuration's entity designator in the library that owns
    // the configuration. It is null when the name or the library is missing.
    unit = entity_name && library ? library->LookupPrimaryUnit(entity_name->Designator()) : nullptr;
  }
  // Any unit that is not an entity in the end yields null, and the caller then adds no generics.
  return unit && unit->KindCode() == VhdlKind::ENTITY_DECL ? static_cast<const VhdlEntityDecl*>(unit) : nullptr;
}

}  // namespace

namespace new_verific {

void ZELT2_EXTRACTOR::get_expected_parameters_verilog(const char* module_name, const char* library,
                                                      std::vector<std::string>& parameters,
                                                      BASEX_ELABORATE_INFO* info) {
  VeriModule* module = veri_file::LookupModule(module_name, library);
  if (!module) {
    const bool non_user = info->is_non_user_hierarchy();
    HDB_DESIGN_UNIT* unit = info->get_entity();
    HDB_SOURCE_FILE* file = unit ? unit->get_file() : nullptr;
    if (file && m_analyzer) {
      // A file without a library is given the requested one before re-analysis, so the second
      // lookup searches the library the first one did.
      if (!file->get_library() && library) file->set_library(library);
      zelt2_debug_print(3, "Re-analyzing file %s", file->get_unmodified_filename().c_str());
      m_analyzer->re_analyze_source_file(file, info->get_namespace());
      // A single re-analysis is tried; a module still missing after it is reported as an internal
      // error.
      module = veri_file::LookupModule(module_name, library);
    }
    if (!module) {
      std::string condition;
      MEM_DETAIL::stl_raw_sprintf(condition, "Could not find entity '%s:%s'%s", library ? library : "", module_name,
                                  non_user ? " (when elaborating non-user-hierarchy)" : "");
      MSG_INTERNAL_ERROR::report(condition.c_str(), "ZELT2", __FILE__, __LINE__);
    }
  }
  // Names are appended in the order GetParameters gives them, and positions in this vector are the
  // positions later passed to the host.
  for (const VeriIdDef* parameter : module->GetParameters()) parameters.push_back(parameter->Name());
}

}  // namespace new_verific

void zelt2_expected_generics_vhdl(const char* unit_name, const char* library_name, std::vector<VhdlIdDef*>& generics) {
  const VhdlLibrary* library = vhdl_file::LookupLibrary(library_name, false);
  const VhdlPrimaryUnit* unit = library ? library->LookupPrimaryUnit(unit_name) : nullptr;
  // A unit not found in the named library (or in a library that is not found) is searched for in
  // every library.
  if (!unit) unit = VhdlLibrary::LookupPrimaryUnitAnywhere(unit_name);
  if (!unit) MSG_INTERNAL_ERROR::report("entity_unit", "ZELT2", __FILE__, __LINE__);
  const VhdlEntityDecl* entity = entity_of(unit);
  // A unit that is not an entity and does not configure one has no generics, so the vector is left
  // unchanged.
  if (!entity) return;
  for (VhdlIdDef* generic : entity->Generics()) generics.push_back(generic);
}

bool zelt2_fill_verilog_overrides(const std::vector<std::string>& expected, ZELT2_OVERRIDES* overrides,
                                  BASEX_ELABORATE_INFO* info) {
  const HDB_DESIGN_UNIT* unit = info->get_entity();
  const VeriModule* module =
      unit ? veri_file::LookupModule(unit->get_name().c_str(), unit->get_library().c_str()) : nullptr;
  // Every Verilog name is checked here, whereas only extended identifiers are checked for VHDL.
  check_case_twins(expected, unit);
  return fill_overrides(
      expected, overrides, info,
      [module, &expected](size_t i, const std::string& value, unsigned kind) {
        const bool names_constants = module && VerilogParameterTakesNames(*module, expected[i]);
        return zelt2_verilog_literal(value, kind, names_constants);
      },
      "Verilog");
}

bool zelt2_fill_vhdl_overrides(const std::vector<VhdlIdDef*>& expected, ZELT2_OVERRIDES* overrides,
                               BASEX_ELABORATE_INFO* info) {
  std::vector<std::string> names, extended;
  names.reserve(expected.size());
  for (const VhdlIdDef* generic : expected) names.push_back(generic->IdName());
  // Plain VHDL names are held in lower case, so only extended identifiers
  // (\Name\) can differ from another name in case alone.
  std::copy_if(names.begin(), names.end(), std::back_inserter(extended),
               [](const std::string& name) { return !name.empty() && name[0] == '\\'; });
  check_case_twins(extended, info->get_entity());
  return fill_overrides(
      names, overrides, info,
      [&expected](size_t i, const std::string& value, unsigned kind) {
        return zelt2_vhdl_literal(value, kind, expected[i]);
      },
      "VHDL");
}

void zelt2_free_overrides(ZELT2_OVERRIDES* overrides) {
  for (auto& entry : *overrides) {
    // The map stores const pointers, but the strings are the kit copies made in fill_overrides, so
    // they are released here.
    Strings::Release(const_cast<char*>(entry.key));
    Strings::Release(const_cast<char*>(entry.value));
  }
  // Reset empties the map so that it can be filled again.
  overrides->Reset();
}
