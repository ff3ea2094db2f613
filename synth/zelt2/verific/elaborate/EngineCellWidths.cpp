/*
 * Checks that an engine cell's ports connect as many bits as its width parameters imply. A table
 * gives each known cell type rules of the form "PORT=PRODUCT". rule_width multiplies the named
 * parameters, each read by width_value, and saturates at kHuge. CellWidthFault applies a cell's
 * rules in table order and describes the first port whose connected bit count differs, or returns
 * an empty string.
 */
#include "verific/elaborate/EngineCellWidths.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "verific/elaborate/EngineNetlist.h"

namespace Verific {

namespace {

// Each port's width as a product of parameters ("WIDTH*S_WIDTH").
constexpr std::string_view kUnaryWidths = "A=A_WIDTH Y=Y_WIDTH";
constexpr std::string_view kBinaryWidths = "A=A_WIDTH B=B_WIDTH Y=Y_WIDTH";
constexpr std::string_view kFlipFlopWidths = "D=WIDTH Q=WIDTH";
constexpr std::string_view kSetResetWidths = "D=WIDTH Q=WIDTH SET=WIDTH CLR=WIDTH";

// Several types share one rule string; types absent from this table are never checked.
constexpr struct {
  std::string_view type, widths;
} kCellWidths[] = {
    {"$not", kUnaryWidths},         {"$pos", kUnaryWidths},          {"$neg", kUnaryWidths},
    {"$reduce_and", kUnaryWidths},  {"$reduce_or", kUnaryWidths},    {"$reduce_xor", kUnaryWidths},
    {"$reduce_xnor", kUnaryWidths}, {"$reduce_bool", kUnaryWidths},  {"$logic_not", kUnaryWidths},
    {"$and", kBinaryWidths},        {"$or", kBinaryWidths},          {"$xor", kBinaryWidths},
    {"$xnor", kBinaryWidths},       {"$add", kBinaryWidths},         {"$sub", kBinaryWidths},
    {"$mul", kBinaryWidths},        {"$div", kBinaryWidths},         {"$mod", kBinaryWidths},
    {"$divfloor", kBinaryWidths},   {"$modfloor", kBinaryWidths},    {"$pow", kBinaryWidths},
    {"$shl", kBinaryWidths},        {"$shr", kBinaryWidths},         {"$sshl", kBinaryWidths},
    {"$sshr", kBinaryWidths},       {"$shift", kBinaryWidths},       {"$shiftx", kBinaryWidths},
    {"$lt", kBinaryWidths},         {"$le", kBinaryWidths},          {"$eq", kBinaryWidths},
    {"$ne", kBinaryWidths},         {"$eqx", kBinaryWidths},         {"$nex", kBinaryWidths},
    {"$ge", kBinaryWidths},         {"$gt", kBinaryWidths},          {"$logic_and", kBinaryWidths},
    {"$logic_or", kBinaryWidths},   {"$mux", "A=WIDTH B=WIDTH Y=WIDTH"},
    {"$pmux", "A=WIDTH B=WIDTH*S_WIDTH S=S_WIDTH Y=WIDTH"},
    {"$tribuf", "A=WIDTH Y=WIDTH"}, {"$dff", kFlipFlopWidths},       {"$adff", kFlipFlopWidths},
    {"$dffe", kFlipFlopWidths},     {"$adffe", kFlipFlopWidths},     {"$dlatch", kFlipFlopWidths},
    {"$adlatch", kFlipFlopWidths},  {"$dffsr", kSetResetWidths},     {"$dlatchsr", kSetResetWidths},
    {"$aldff", "D=WIDTH Q=WIDTH AD=WIDTH"},
    {"$memrd", "ADDR=ABITS DATA=WIDTH"},                             {"$memrd_v2", "ADDR=ABITS DATA=WIDTH"},
    {"$memwr", "ADDR=ABITS DATA=WIDTH EN=WIDTH"},                    {"$memwr_v2", "ADDR=ABITS DATA=WIDTH EN=WIDTH"},
    {"$meminit", "ADDR=ABITS DATA=WIDTH*WORDS"},                     {"$meminit_v2", "ADDR=ABITS DATA=WIDTH*WORDS EN=WIDTH"},
};

// Past any width a netlist text can connect: a value this large or one that
// is no width at all stands for "too many".
constexpr uint64_t kHuge = uint64_t(1) << 48;

// An integer is taken as is, and a negative one becomes kHuge; text is read as binary digits, so
// "101" gives 5. Any other digit, any other kind, or a value reaching kHuge yields kHuge.
uint64_t width_value(const ENGINE_VALUE& value) {
  if (value.kind == ENGINE_VALUE::INTEGER) return value.integer < 0 ? kHuge : uint64_t(value.integer);
  if (value.kind != ENGINE_VALUE::TEXT) return kHuge;
  uint64_t number = 0;
  for (const char c : value.text) {
    if (c != '0' && c != '1') return kHuge;
    number = number * 2 + (c == '1');
    if (number >= kHuge) return kHuge;
  }
  return number;
}

// The product a rule names; false when a parameter in it is absent.
bool rule_width(const ENGINE_CELL& cell, std::string_view product, uint64_t& width) {
  // Starting from 1, each starred factor multiplies the width, and the result saturates at kHuge
  // instead of overflowing. For example, WIDTH=4 and S_WIDTH=2 make "WIDTH*S_WIDTH" give 8. A zero
  // factor gives 0 without saturating.
  width = 1;
  while (!product.empty()) {
    const size_t star = product.find('*');
    const ENGINE_VALUE* value = cell.parameters.Find(product.substr(0, star));
    if (!value) return false;
    const uint64_t factor = width_value(*value);
    width = factor && width >= kHuge / factor ? kHuge : width * factor;
    // With no star left, the last factor has just been used, so the product is emptied and the
    // loop ends.
    product = star == std::string_view::npos ? std::string_view() : product.substr(star + 1);
  }
  return true;
}

}  // namespace

// Only the first table entry whose type matches is used. For a $pmux with WIDTH=4 and S_WIDTH=2
// whose B port has 6 bits, the result is "port B connects 6 bits where WIDTH*S_WIDTH gives 8".
std::string CellWidthFault(const ENGINE_CELL& cell) {
  for (const auto& kind : kCellWidths) {
    if (kind.type != cell.type) continue;
    std::string_view rules = kind.widths;
    while (!rules.empty()) {
      const size_t blank = rules.find(' ');
      const std::string_view rule = rules.substr(0, blank);
      rules = blank == std::string_view::npos ? std::string_view() : rules.substr(blank + 1);
      const size_t equals = rule.find('=');
      const std::string_view port = rule.substr(0, equals), product = rule.substr(equals + 1);
      uint64_t width = 0;
      // A rule that names an absent parameter is skipped, not reported.
      if (!rule_width(cell, product, width)) continue;
      const size_t connected = cell.Connection(port).size();
      if (connected == width) continue;
      // A saturated width is printed as "more" instead of a number.
      return "port " + std::string(port) + " connects " + std::to_string(connected) + " bits where " +
             std::string(product) + " gives " + (width >= kHuge ? std::string("more") : std::to_string(width));
    }
    // The type matched and every rule held, so there is no fault.
    return {};
  }
  // An unlisted cell type is reported as having no fault.
  return {};
}

}  // namespace Verific
