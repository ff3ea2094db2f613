/*
 * Checks the zelt2 netlist predicates. Language comes from the netlist's language attribute.
 * Black-box status comes either from the unknown-design attribute or, with that rule's key off,
 * from the language, the source location, the nets and whether the netlist is the current top.
 * Each test starts and ends with a reset library set, so netlists made by netlist_in do not carry
 * over between tests.
 */
#include <gtest/gtest.h>

#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "analysis/zelt2_utility.h"

using Verific::Libset;
using Verific::MakeLineFile;
using Verific::Netlist;
using Verific::NetlistBuilder;

namespace {

class NetlistPredicates : public ::testing::Test {
 protected:
  void SetUp() override { Libset::Reset(); }
  void TearDown() override { Libset::Reset(); }
};

// Builds a named netlist. It can add a language attribute, a line-file as if read from source, and
// one net; a null language leaves the attribute unset.
Netlist* netlist_in(const char* name, const char* language, bool from_source, bool with_net = false) {
  Netlist* netlist = NetlistBuilder(name).netlist();
  if (language) netlist->PutAttribute(" language", language);
  if (from_source) netlist->SetLinefile(MakeLineFile(1, 4));
  if (with_net) netlist->AddNet(new Verific::Net("n"));
  return netlist;
}

}  // namespace

TEST_F(NetlistPredicates, LanguageComesFromTheLanguageAttributeIgnoringCase) {
  EXPECT_FALSE(zelt2_netlist_is_verilog(nullptr));
  EXPECT_FALSE(zelt2_netlist_is_vhdl(nullptr));
  EXPECT_TRUE(zelt2_netlist_is_vhdl(netlist_in("a", "VHDL", false)));
  EXPECT_FALSE(zelt2_netlist_is_verilog(netlist_in("b", "VHDL", false)));
  EXPECT_TRUE(zelt2_netlist_is_verilog(netlist_in("c", "Verilog", false)));
  EXPECT_FALSE(zelt2_netlist_is_verilog(netlist_in("d", nullptr, false)));
}

TEST_F(NetlistPredicates, BlackBoxesByTheUnknownDesignAttribute) {
  Netlist* empty = netlist_in("empty", "vhdl", false);
  EXPECT_FALSE(zelt2_netlist_is_black_box_rule(empty, true));
  empty->PutAttribute(" unknown_design", "1");
  EXPECT_TRUE(zelt2_netlist_is_black_box_rule(empty, true));
  // The key is on unless the ini file says otherwise.
  EXPECT_TRUE(zelt2_netlist_is_black_box(empty));
  EXPECT_FALSE(zelt2_netlist_is_black_box(netlist_in("other", "vhdl", false)));
}

TEST_F(NetlistPredicates, BlackBoxesByEmptinessWithTheKeyOff) {
  struct CASE {
    const char* language;
    bool from_source, with_net, is_top, black_box;
  };
  // With the key off, a VHDL netlist without nets is a black box whether or not it came from
  // source. A Verilog one is a black box only when it has neither a source location nor a net. The
  // current top is not a black box.
  const CASE cases[] = {
      {"vhdl", true, false, false, true},      {"vhdl", false, false, false, true},
      {"verilog", true, false, false, false},  {"verilog", false, false, false, true},
      {"verilog", false, true, false, false},  {"vhdl", false, false, true, false},
  };
  int n = 0;
  for (const CASE& c : cases) {
    // Each case gets a fresh name, "u0", "u1" and so on. The current top is set to null for every
    // case except the one marked as top.
    Netlist* netlist = netlist_in(("u" + std::to_string(n++)).c_str(), c.language, c.from_source, c.with_net);
    Netlist::SetCurrentTopNetlist(c.is_top ? netlist : nullptr);
    EXPECT_EQ(zelt2_netlist_is_black_box_rule(netlist, false), c.black_box) << n;
  }
  EXPECT_FALSE(zelt2_netlist_is_black_box_rule(nullptr, false));
}
