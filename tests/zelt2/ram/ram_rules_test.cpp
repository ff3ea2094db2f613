// The RAM rules both converters share: style texts, maximum depths, initial
// values cut into words, and read-during-write codes.
#include <string>
#include <vector>

#include "ram/zelt2_ram_info.h"
#include "ram/zelt2_ram_rules.h"
#include "verific/util/RuntimeVariables.h"
#include "zelt2/support/ram_fixture.h"

using namespace Verific;

namespace {

using RamRules = GateTest;

// Text is split on commas, and surrounding blanks and quotes are dropped. Empty tokens after the
// first are allowed, but an empty first token or any unknown token rejects the whole text.
TEST_F(RamRules, StyleTextsParseAsAWholeOrNotAtAll) {
  struct CASE {
    const char* text;
    bool legal;
    int block_kind;  // -1: none
    bool no_rw_check, mixed_rw_old, force_to_zero;
  };
  const CASE cases[] = {
      {"c9k", true, 2, false, false, false},
      {" \" T20K , no_rw_check \" ", true, 8, true, false, false},
      {"logic,,force_to_zero,", true, 4, false, false, true},
      {"auto, lp9k", true, 6, false, false, false},  // a later kind wins
      {"mixed_rw_old", true, -1, false, true, false},
      {",c9k", false, -1, false, false, false},  // an empty first token
      {"c9k, bogus", false, -1, false, false, false},
      {"", false, -1, false, false, false},
  };
  for (const CASE& c : cases) {
    ZELT2_RAM_STYLE style;
    EXPECT_EQ(parse_ramstyle_attribute(c.text, &style), c.legal) << c.text;
    if (!c.legal) continue;
    // -1 stands for a style without a block kind. In "auto, lp9k" the later kind is the one kept.
    EXPECT_EQ(style.has_block_kind ? int(style.block_kind) : -1, c.block_kind) << c.text;
    EXPECT_EQ(style.no_rw_check, c.no_rw_check) << c.text;
    EXPECT_EQ(style.mixed_rw_old, c.mixed_rw_old) << c.text;
    EXPECT_EQ(style.force_to_zero, c.force_to_zero) << c.text;
  }
  // A rejected text is reported in the debug output with the whole value as written.
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Found illegal value (c9k, bogus) for ramstyle/romstyle attribute"));
  // Name and code round-trip for codes 0 to 9, and the lookup ignores case, so "AUTO" gives 0.
  for (unsigned code = 0; code < 10; ++code) EXPECT_EQ(ram_block_kind_code(ram_block_kind_name(code)), int(code));
  EXPECT_EQ(ram_block_kind_code("logic"), 4);
  EXPECT_EQ(ram_block_kind_code("AUTO"), 0);
}

// Attributes on the net win over those on the netlist. A ROM takes its romstyle (or syn_romstyle)
// before ramstyle, a RAM takes ramstyle first, and with nothing set the result is null.
TEST_F(RamRules, TheNetsStyleWinsAndAROMPrefersItsRomstyle) {
  struct CASE {
    std::vector<std::pair<const char*, const char*>> net, netlist;
    bool is_rom;
    const char* chosen;
  };
  const CASE cases[] = {
      {{{"ramstyle", "c9k"}, {"romstyle", "logic"}}, {}, true, "logic"},
      {{{"ramstyle", "c9k"}, {"romstyle", "logic"}}, {}, false, "c9k"},
      {{{"syn_romstyle", "logic"}}, {{"ramstyle", "c4k"}}, false, "logic"},
      {{}, {{"ramstyle", "c4k"}, {"romstyle", "t10k"}}, true, "t10k"},
      {{}, {{"ramstyle", "c4k"}}, true, "c4k"},
      {{}, {}, false, nullptr},
  };
  for (const CASE& c : cases) {
    SetUp();
    NetlistBuilder b = module("top");
    RAM_BUILDER ram(b);
    Net* mem = ram.ram("mem", RAM_SHAPE{});
    for (const auto& [name, value] : c.net) mem->PutAttribute(name, value);
    for (const auto& [name, value] : c.netlist) b.netlist()->PutAttribute(name, value);
    const char* chosen = choose_ram_style_text(mem, b.netlist(), c.is_rom, false);
    EXPECT_STREQ(chosen, c.chosen);
  }
}

// Only the listed depths are accepted, here 256, 8192 and 0. 1000, 2560, a suffix, a word or null
// are refused.
TEST_F(RamRules, MaximumDepthsAreMatchedWhole) {
  struct CASE {
    const char* text;
    bool accepted;
    unsigned depth;
  };
  const CASE cases[] = {{"256", true, 256},   {" \"8192\" ", true, 8192}, {"0", true, 0},
                        {"1000", false, 0},   {"2560", false, 0},         {"256k", false, 0},
                        {"deep", false, 0},   {nullptr, false, 0}};
  for (const CASE& c : cases) {
    // 7 is a marker value, and a refused text must leave it unchanged.
    unsigned depth = 7;
    EXPECT_EQ(parse_max_depth(c.text, &depth), c.accepted) << (c.text ? c.text : "null");
    EXPECT_EQ(depth, c.accepted ? c.depth : 7u) << (c.text ? c.text : "null");
  }
}

// Words come out in text order, or reversed when reverse is set. A text shorter than width times
// count is padded with zeros, and a text in no known format is an internal error.
TEST_F(RamRules, InitialValuesAreCutIntoWordsWithoutReadingPastTheText) {
  struct CASE {
    const char* text;
    unsigned width, count;
    bool reverse;
    std::vector<std::string> words;
  };
  const CASE cases[] = {
      {"8'b00011011", 2, 4, false, {"00", "01", "10", "11"}},
      {"8'b00011011", 2, 4, true, {"11", "10", "01", "00"}},
      {"(\"0001\",\"1011\")", 4, 2, false, {"0001", "1011"}},
      {"4'b101", 2, 3, false, {"10", "10", "00"}},  // a short text is padded with 0
  };
  for (const CASE& c : cases) {
    ZELT2_RAM_WORDS out;
    initial_value_to_words(c.text, &out.words, c.width, c.count, c.reverse);
    std::vector<std::string> words;
    for (const char* word : out.words) words.push_back(word);
    EXPECT_EQ(words, c.words) << c.text;
  }
  ZELT2_RAM_WORDS out;
  EXPECT_THROW(initial_value_to_words("12345", &out.words, 1, 1, false), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(RamRules, InitialValueTests) {
  struct CASE {
    const char* initial;
    // An empty string here stands for the attribute with no value, and it is put with a null value
    // below.
    const char* is_default;  // attribute value, "" for the attribute without value, null for none
    bool non_default, zero;
  };
  const CASE cases[] = {
      {nullptr, nullptr, false, true},      {"128'b0000", nullptr, true, true},  {"128'b0100", nullptr, true, false},
      {"128'b0100", "on", false, false},    {"128'b0100", "TRUE", false, false}, {"128'b0100", "2", false, false},
      {"128'b0100", "0", true, false},      {"128'b0100", "", true, false},      {"(\"01\")", nullptr, true, false},
  };
  // "on", "TRUE" and "2" mark the value as the default, while "0" and the valueless attribute do
  // not. The zero test ignores the attribute, and a RAM with no initial value counts as zero.
  for (const CASE& c : cases) {
    SetUp();
    NetlistBuilder b = module("top");
    RAM_BUILDER ram(b);
    Net* mem = ram.ram("mem", RAM_SHAPE{}, c.initial);
    if (c.is_default) mem->PutAttribute("is_default_initial_value", *c.is_default ? c.is_default : nullptr);
    EXPECT_EQ(ram_has_non_default_initial_value(mem), c.non_default) << (c.initial ? c.initial : "none");
    EXPECT_EQ(ram_initial_value_is_zero(mem), c.zero) << (c.initial ? c.initial : "none");
  }
}

// The limit is expected to be 2 to the power of the variable: 7 gives 128, and 63 gives 1u << 31.
// ResetAll puts the runtime variables back for later tests.
TEST_F(RamRules, TheSizeLimitIsComputedUnsigned) {
  RuntimeVariables::Assign("veri_max_array_size", 31 + 32);
  EXPECT_EQ(ram_initialization_size_limit(), 1u << 31);
  RuntimeVariables::Assign("veri_max_array_size", 7);
  EXPECT_EQ(ram_initialization_size_limit(), 128u);
  RuntimeVariables::ResetAll();
}

// The expected codes are: 1 for a blocking write before the read in the same process, and 0 when
// the write comes after the read or is non-blocking. A write in another process or outside any
// process gives 3, and a read outside any process gives 2.
TEST_F(RamRules, ReadDuringWriteCodes) {
  struct CASE {
    const char* name;
    const char* read_process;
    const char* write_process;
    bool blocking;
    int write_position, read_position;
    unsigned code;
  };
  const CASE cases[] = {
      {"blocking write before the read", "p1", "p1", true, 0, 1, 1},
      {"blocking write after the read", "p1", "p1", true, 2, 1, 0},
      {"blocking write in another process", "p1", "p2", true, 0, 1, 3},
      {"blocking write outside any process", "p1", nullptr, true, 0, 1, 3},
      {"read outside any process", nullptr, "p1", true, 0, 1, 2},
      {"non-blocking write", "p1", "p1", false, 0, 1, 0},
  };
  for (const CASE& c : cases) {
    ZELT2_RAM_PORT_GROUP read, write;
    read.m_process_id = c.read_process;
    write.m_process_id = c.write_process;
    write.m_is_blocking = c.blocking;
    write.m_position = c.write_position;
    read.m_position = c.read_position;
    EXPECT_EQ(read_during_write_behavior(&read, &write, false, info.get(), false), c.code) << c.name;
  }
  ZELT2_RAM_PORT_GROUP read;
  // With no write group at all, the code is 3.
  EXPECT_EQ(read_during_write_behavior(&read, nullptr, false, info.get(), false), 3u);
}

// With the mixed_rw_old flag set (third argument), differing addresses give code 0 and messages
// 18081 and 18082. A shared address gives code 1 and no message.
TEST_F(RamRules, MixedRwOldGivesOldDataWhereTheAddressesDiffer) {
  for (const bool same_address : {false, true}) {
    SetUp();
    NetlistBuilder b = module("top");
    b.Input("a", 4).Input("ra", 4).Input("d", 8).Input("we").Input("clk").Output("q", 8);
    RAM_BUILDER ram(b);
    ram.ram("mem", RAM_SHAPE{});
    Instance* w = ram.write("w", RAM_BUILDER::bus("a", 4), "d", 8, "we");
    Instance* r = ram.read("r", RAM_BUILDER::bus(same_address ? "a" : "ra", 4), "q", 8);
    // The read gets a source line so that the messages it raises carry a location.
    r->SetLinefile(at_line(12));
    ZELT2_RAM_PORT_GROUP read, write;
    read.m_instances = {r};
    write.m_instances = {w};
    read.m_process_id = write.m_process_id = "p";
    write.m_is_blocking = true;
    read.m_position = 1;
    EXPECT_EQ(read_during_write_behavior(&read, &write, true, info.get(), false), same_address ? 1u : 0u);
    EXPECT_EQ(message_ids(), same_address ? std::vector<unsigned>{} : (std::vector<unsigned>{18081, 18082}));
  }
}

}  // namespace
