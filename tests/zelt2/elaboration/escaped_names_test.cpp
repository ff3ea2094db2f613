// Escaped names of Verilog ports, nets and buses, and illegal instance
// names, in an elaborated hierarchy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elaboration/zelt2_escaped_names.h"
#include "host/cfg/cfg.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_report.h"
#include "verific/database/Bus.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// Resets the library set, the configuration and the report around each test. It keeps the report
// quiet and captures debug lines, so both messages and search traces can be read back.
class EscapedNames : public ::testing::Test {
 protected:
  void SetUp() override {
    Libset::Reset();
    cfg_reset();
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    MSG_DEBUG_CAPTURE::clear();
  }
  void TearDown() override {
    Libset::Reset();
    cfg_reset();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    msg_get_default_report()->reset();
  }

  static NetlistBuilder netlist(const char* name, const char* language = "verilog") {
    NetlistBuilder builder(name);
    builder.netlist()->PutAttribute(" language", language);
    builder.netlist()->SetLinefile(SourceFileTable::Make("/src/design.v", 10));
    return builder;
  }
  // A name declared in the source: a type range under it, and a source
  // position on every port and net it names.
  static void declare(Netlist* netlist, const char* name) {
    // Registering a type range is what marks the name as declared.
    netlist->RegisterTypeRange(name, new TypeRangeScalar("logic", 0, 0));
    const linefile_type at = SourceFileTable::Make("/src/design.v", 3);
    if (Port* port = netlist->FindPort(name)) port->SetLinefile(at);
    if (Net* net = netlist->FindNet(name)) net->SetLinefile(at);
    // A bus name also gives its member ports and nets the position, so bus members count as
    // declared too.
    if (PortBus* bus = netlist->FindPortBus(name))
      for (Port* member : bus->Elements()) member->SetLinefile(at);
    if (NetBus* bus = netlist->FindNetBus(name))
      for (Net* member : bus->Elements()) member->SetLinefile(at);
  }
  static std::vector<std::string> port_names(Netlist* netlist) {
    std::vector<std::string> names;
    for (const Port* port : netlist->Ports()) names.push_back(port->Name());
    return names;
  }
  static std::vector<std::string> net_names(Netlist* netlist) {
    std::vector<std::string> names;
    for (const Net* net : netlist->Nets()) names.push_back(net->Name());
    return names;
  }
  // Ids in the order the report received them.
  static std::vector<unsigned> message_ids() {
    std::vector<unsigned> ids;
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) ids.push_back(entry.id);
    return ids;
  }
};

// Only declared names that end in a bracketed number or hold a path character are escaped. "a[3]"
// becomes "\a[3]". The 2-bit "b[3]" becomes the bus "\b[3]." with members "\b[3].[1]" and
// "\b[3].[0]". "\c[1]" is already escaped and stays. The undeclared "d[4]" stays. "x|y" and "n~1"
// are escaped, but "x*y" is not, since '*' is no path character.
TEST_F(EscapedNames, DeclaredVerilogNamesWithBracketsOrPathCharactersAreEscaped) {
  NetlistBuilder top = netlist("top");
  top.Input("a[3]").Input("b[3]", 2).Input("\\c[1]").Output("plain").Output("d[4]");
  top.GetNet("x|y");
  top.GetNet("x*y");
  top.GetNet("n~1");
  for (const char* name : {"a[3]", "b[3]", "\\c[1]", "plain", "x|y", "x*y", "n~1"}) declare(top.netlist(), name);
  // d[4] has no type range: the source did not declare that name.
  ASSERT_TRUE(zelt2_rename_escaped_names(top.netlist()));
  EXPECT_EQ(port_names(top.netlist()),
            (std::vector<std::string>{"\\a[3]", "\\b[3].[1]", "\\b[3].[0]", "\\c[1]", "plain", "d[4]"}));
  EXPECT_NE(top.netlist()->FindPortBus("\\b[3]."), nullptr);
  EXPECT_EQ(net_names(top.netlist()), (std::vector<std::string>{"\\a[3]", "\\b[3].[1]", "\\b[3].[0]", "\\c[1]", "plain",
                                                                "d[4]", "\\x|y", "x*y", "\\n~1"}));
  EXPECT_NE(top.netlist()->FindNetBus("\\b[3]."), nullptr);
  // The renamed objects keep their type ranges under the new names.
  EXPECT_NE(top.netlist()->FindTypeRange("\\a[3]"), nullptr);
  EXPECT_NE(top.netlist()->FindTypeRange("\\b[3]."), nullptr);
}

// The VHDL netlist keeps "a[3]" although it is declared with a position, and "p[1]" has a type
// range but no source position; both are left unrenamed.
TEST_F(EscapedNames, VhdlNetlistsAndNamesWithoutSourcePositionAreLeftAlone) {
  NetlistBuilder vhdl = netlist("ent", "vhdl");
  vhdl.Input("a[3]");
  declare(vhdl.netlist(), "a[3]");
  NetlistBuilder top = netlist("top");
  top.Input("p[1]");
  top.netlist()->RegisterTypeRange("p[1]", new TypeRangeScalar("logic", 0, 0));  // declared, but made by the kit
  top.Add("u_ent", vhdl.netlist(), {});
  ASSERT_TRUE(zelt2_rename_escaped_names(top.netlist()));
  EXPECT_EQ(port_names(vhdl.netlist()), std::vector<std::string>{"a[3]"});
  EXPECT_EQ(port_names(top.netlist()), std::vector<std::string>{"p[1]"});
}

TEST_F(EscapedNames, IllegalInstanceNamesOfUserNetlistsAreErrorsAtTheirNetlist) {
  // Turns on the escaped-names messages for this test.
  cfg_set_value("zelt2_escaped_names_msgs", "on");
  NetlistBuilder leaf = netlist("leaf");
  NetlistBuilder mid = netlist("mid");
  mid.netlist()->SetLinefile(SourceFileTable::Make("/src/mid.v", 7));
  mid.Add("u|1", leaf.netlist(), {});
  // The gate "g~1" holds an illegal character yet gives no error; only the instances of netlists
  // are reported.
  mid.Gate(PRIM_AND, "g~1", "n", {"a", "b"});
  NetlistBuilder top = netlist("top");
  top.Add("u|1", mid.netlist(), {});
  top.Add("u*2", mid.netlist(), {});
  top.Add("ok", leaf.netlist(), {});
  // Posting errors makes the pass return false. Each error's location is the netlist holding the
  // instance: top at design.v(10), mid at mid.v(7). Top's instances come before mid's.
  EXPECT_FALSE(zelt2_rename_escaped_names(top.netlist()));
  std::vector<std::string> texts;
  for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) texts.push_back(entry.text);
  EXPECT_EQ(
      texts,
      (std::vector<std::string>{
          "Error at /src/design.v(10): Name \"u|1\" is invalid. Avoid using \"|\", \"*\", and \"~\" in instance name.",
          "Error at /src/design.v(10): Name \"u*2\" is invalid. Avoid using \"|\", \"*\", and \"~\" in instance name.",
          "Error at /src/mid.v(7): Name \"u|1\" is invalid. Avoid using \"|\", \"*\", and \"~\" in instance name.",
      }));
  EXPECT_EQ(message_ids(), std::vector<unsigned>(3, zelt2_msg_id::EZELT2_INVALID_NAME));
  // Each netlist is searched once, however often it is instantiated.
  size_t searched_mid = 0;
  // mid is instantiated twice but searched once, so its "u|1" is reported only once.
  for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines()) searched_mid += line.text == "SEARCHING CELL: mid";
  EXPECT_EQ(searched_mid, 1u);
}

TEST_F(EscapedNames, IllegalInstanceNamesCanBeAllowed) {
  // With this setting off, illegal instance names pass silently, and the pass returns true.
  cfg_set_value("zelt2_err_on_inst_names", "off");
  NetlistBuilder leaf = netlist("leaf");
  NetlistBuilder top = netlist("top");
  top.Add("u|1", leaf.netlist(), {});
  EXPECT_TRUE(zelt2_rename_escaped_names(top.netlist()));
  EXPECT_TRUE(message_ids().empty());
}

TEST(EscapedNameTests, BracketedNumbersAndPathCharacters) {
  struct CASE {
    const char* name;
    bool bracketed;
    bool path;
    bool illegal_instance;
  };
  // A bracketed number needs at least one digit between brackets that end the name, though "[3]"
  // with nothing before it counts. '*' makes an instance name illegal without being a path
  // character, and the empty name matches none.
  const std::vector<CASE> cases = {
      {"a[12]", true, false, false}, {"[3]", true, false, false},    {"a[]", false, false, false},
      {"a[x]", false, false, false}, {"a[1]b", false, false, false}, {"a]", false, false, false},
      {"x|y", false, true, true},    {"x~y", false, true, true},     {"x*y", false, false, true},
      {"", false, false, false},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(zelt2_name_ends_in_bracketed_number(c.name), c.bracketed) << c.name;
    EXPECT_EQ(zelt2_name_holds_path_characters(c.name), c.path) << c.name;
    EXPECT_EQ(zelt2_name_is_illegal_instance_name(c.name), c.illegal_instance) << c.name;
  }
}

}  // namespace
