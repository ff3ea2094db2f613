#include "host/osi/osi_json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

// Writes a tree through the streaming writer, member by member.
void write_tree(const json& value, OSI_JSON_WRITER& out) {
  switch (value.type()) {
    case json::value_t::object:
      out.begin_object();
      for (const auto& [key, member] : value.items()) write_tree(member, out.key(key));
      out.end_object();
      break;
    case json::value_t::array:
      out.begin_array();
      for (const json& element : value) write_tree(element, out);
      out.end_array();
      break;
    case json::value_t::string:
      out.value(value.get_ref<const std::string&>());
      break;
    case json::value_t::boolean:
      out.value(value.get<bool>());
      break;
    case json::value_t::number_integer:
      out.value(value.get<long long>());
      break;
    case json::value_t::number_unsigned:
      out.value(value.get<unsigned long long>());
      break;
    case json::value_t::number_float:
      out.value(value.get<double>());
      break;
    default:
      out.null();
  }
}

std::string streamed(const json& value) {
  OSI_STRING_SINK sink;
  {
    OSI_JSON_WRITER out(sink);
    write_tree(value, out);
  }
  return sink.text();
}

// Streamed, a document reads exactly as the whole tree's two-blank dump:
// nesting deeper than the writer's ready-made indentation, empty containers,
// escapes, numbers of every kind, text past the writer's buffer.
TEST(OsiJsonWriter, StreamedTextIsTheWholeTreesDump) {
  json large = json::array();
  for (int i = 0; i < 20000; ++i) large.push_back({{"node", i}, {"name", "n" + std::to_string(i)}});
  large.push_back(std::string(100000, 'x'));
  json deep = json::array({1, 2});
  for (int i = 0; i < 90; ++i) deep = json{{"level", deep}, {"at", i}};
  const json cases[] = {
      json::array(),
      json::object(),
      json::array({1}),
      json::array({json::object(), json::array(), nullptr, true, false}),
      json{{"name", "a\nb\t\"q\"\\ \x01\x1f\x7f caf\xC3\xA9 \xF0\x9F\x98\x80"},
           {"nodes", json::array({json{{"kind", "dff"}, {"in", {1, -2}}}})}},
      json{{"hierarchy", nullptr}, {"buses", json::array({json::array({7, 0})})}},
      json{{"big", 18446744073709551615ull}, {"small", -9223372036854775807ll - 1}},
      json::array({0.5, 1.0, -0.0, 1e300, 3.4028234663852886e38, 1.5e-7, 0.1f}),
      large,
      deep,
  };
  for (const json& whole : cases) EXPECT_EQ(streamed(whole), whole.dump(2)) << whole.dump().substr(0, 200);
}

// A character that needs care (or one next to those that do) at any place
// of a longer name or text, as a key and as a value, reads as the dump.
TEST(OsiJsonWriter, CharactersNeedingCareAreFoundAtAnyPlace) {
  for (const std::string special : {"\x01", "\x1f", "\"", "\\", "\xC3\xA9", "\x7f", " ", "!", "#", "[", "]", "~"})
    for (size_t at = 0; at <= 24; ++at) {
      std::string text(24, 'a');
      text.insert(at, special);
      const json whole{{text, text}};
      EXPECT_EQ(streamed(whole), whole.dump(2)) << at;
    }
}

// Member names known when compiling are written as the same names given as
// text, wherever the buffer's end falls and however deep the object.
TEST(OsiJsonWriter, LiteralNamesReadAsTextNames) {
  const auto document = [](bool literal) {
    OSI_STRING_SINK sink;
    {
      OSI_JSON_WRITER out(sink);
      out.begin_array();
      for (int i = 0; i < 7000; ++i) {
        out.begin_object();
        if (literal) {
          out.member("a_name_of_twenty_eight_bytes", i);
          out.key("nested").begin_object();
          out.member("x", "y");
        } else {
          out.member(std::string("a_name_of_twenty_eight_bytes"), i);
          out.key(std::string("nested")).begin_object();
          out.member(std::string("x"), "y");
        }
        out.end_object();
        out.end_object();
      }
      out.end_array();
    }
    return sink.text();
  };
  const std::string text = document(false);
  EXPECT_EQ(document(true), text);
  EXPECT_EQ(json::parse(text).size(), 7000u);
}

// Bytes that start no valid UTF-8 sequence (a Latin-1 file name, a lone
// continuation byte, an overlong form, a surrogate, a cut-off sequence)
// become U+FFFD each, and the document stays readable; valid neighbours stay.
TEST(OsiJsonWriter, InvalidUtf8BecomesReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xE9.v", "caf\xEF\xBF\xBD.v"},
      {"\x80x", "\xEF\xBF\xBDx"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"ok \xE2\x82\xAC", "ok \xE2\x82\xAC"},
  };
  for (const auto& [raw, shown] : cases) {
    OSI_STRING_SINK sink;
    {
      OSI_JSON_WRITER out(sink);
      out.begin_object();
      out.member(raw, raw);
      out.end_object();
    }
    const json read = json::parse(sink.text());
    ASSERT_TRUE(read.contains(shown)) << sink.text();
    EXPECT_EQ(read[shown], shown);
  }
}

}  // namespace
