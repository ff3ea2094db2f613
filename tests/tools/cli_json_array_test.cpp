#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tools/kovane_hdl/cli_json_array.h"

namespace {

using nlohmann::json;

// Written element by element, the array reads exactly as the whole array's
// dump does: nesting, empty members, and strings holding escaped line ends.
TEST(CliJsonArray, ElementByElementTextIsTheWholeArraysDump) {
  const json cases[] = {
      json::array(),
      json::array({1}),
      json::array({json::object(), json::array(), nullptr}),
      json::array({json{{"name", "a\nb"}, {"nodes", json::array({json{{"kind", "dff"}, {"in", {1, 2}}}})}},
                   json{{"hierarchy", nullptr}, {"buses", json::array({json::array({7, 0})})}}}),
  };
  for (const json& whole : cases) {
    CLI_JSON_ARRAY_TEXT array;
    std::string text;
    for (const json& element : whole) text += array.append(element);
    EXPECT_EQ(text + array.finish(), whole.dump(2)) << whole.dump();
  }
}

}  // namespace
