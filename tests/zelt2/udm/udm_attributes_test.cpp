// HDL attributes in the UDM conversion: each is kept on its UDM object as a
// "GTN:ATTR:" property, and the known ones become "source_assignment"
// statements (or properties) of the module's database.
#include <string>
#include <vector>

#include "host/udm/udm_constraint.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/ram_fixture.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmAttributes = UdmTest;

// A statement in one line: "-name VARIABLE -to module/object -from source
// = value", then the wildcard flags and the position when there are any.
std::string text_of(const GTN_CONSTRAINT_STMT& statement) {
  // Renders the arguments in creation order, then the value, the wildcard markers and an optional
  // position, so that whole statements compare as single strings.
  std::string text;
  // In the order made: the statement holds them the other way round.
  for (auto at = statement.arguments().rbegin(); at != statement.arguments().rend(); ++at) {
    const auto& argument = *at;
    // The value is appended last after " = ", not among the options.
    if (argument->get_name() == "value") continue;
    text += (text.empty() ? "" : " ") + argument->get_name() + " ";
    // An argument is either a collection of objects or a plain string such as the variable name
    // after -name.
    if (const UDM_CONSTRAINT_COLLECTION* objects = argument->get_collection()) {
      // Only the first object is read. A type of 1 prints the module name alone (top), any other
      // type prints module/name (top/r1).
      const UDM_RELATIVE_OBJECT* object = objects->objects().at(0);
      text += object->get_module_name();
      if (object->get_type() != 1) text += "/" + object->get_name();
    } else {
      text += argument->get_string_value();
    }
  }
  text += " = " + statement.find_argument("value")->get_string_value();
  if (statement.has_flag(3)) text += " [to*]";
  if (statement.has_flag(4)) text += " [from*]";
  if (!statement.get_file().empty()) text += " @" + statement.get_file() + ":" + std::to_string(statement.get_line());
  return text;
}

// Keeps the database's order, so tests compare both the set and the order of statements.
std::vector<std::string> statements_of(const UDM_DB* db) {
  std::vector<std::string> texts;
  for (const auto& statement : db->constraint_statements()) texts.push_back(text_of(*statement));
  return texts;
}

// A linear search by name; nullptr when absent, which the callers' ASSERT_NE turns into a failure.
const UDM_PORT* port_of(const UDM_MODULE* module, const std::string& name) {
  for (const UDM_PORT* port : module->iter_ports())
    if (name == port->name()) return port;
  return nullptr;
}

// The object a case names ("module", "port a", "instance r1", "net q").
DesignObj* kit_object(Netlist* netlist, const std::string& what, const std::string& name) {
  // Prefix tests via rfind(...,0): "port a" starts with "port", and anything not matched, such as
  // "net q", falls through to FindNet.
  if (what == "module") return netlist;
  if (what.rfind("port", 0) == 0) return netlist->FindPort(name.c_str());
  if (what.rfind("instance", 0) == 0) return netlist->FindInstance(name.c_str());
  return netlist->FindNet(name.c_str());
}
// Mirrors kit_object on the converted side, so the same case string finds the UDM object matching
// the kit object.
const UDM_PROPERTY_HOLDER* udm_object(const UDM_MODULE* top, const std::string& what, const std::string& name) {
  if (what == "module") return top;
  if (what.rfind("port", 0) == 0) return port_of(top, name);
  if (what.rfind("instance", 0) == 0) return UdmTest::instance(top, name);
  return UdmTest::net(top, name);
}

// top: input a (with a bus b[1:0]), clock clk; register r1 (a -> q) and
// register r2 driving a net of its own name; a multiplier m (b * b -> p).
NetlistBuilder small_design() {
  NetlistBuilder b("top");
  b.Input("a").Input("clk").Input("b", 2).Output("q").Output("r2").Output("p", 4);
  b.Gate(PRIM_DFF, "r1", "q", {"a", "clk"});
  // The register's output net shares its name, which makes the "net r2" case see a register-driven
  // net.
  b.Gate(PRIM_DFF, "r2", "r2", {"a", "clk"});
  return b;
}

TEST_F(UdmAttributes, EachObjectKindKeepsItsAttributesAndTheirStatements) {
  const struct {
    const char* object;  // "module", "port a", "instance r1", "net q"
    const char* name;
    const char* value;
    // An empty list means the attribute is kept only as a GTN:ATTR: property and yields no
    // statement, e.g. " language", a two-pin chip_pin or keep=maybe.
    std::vector<std::string> statements;
  } cases[] = {
      {"module", "preserve", "1", {"-name PRESERVE_REGISTER -to top = on"}},
      {"module", "syn_allow_retiming", "0", {"-name ALLOW_REGISTER_RETIMING -to top = off"}},
      {"module", "maxfan", "12", {"-name MAXIMUM_FANOUT -to top = 12"}},
      {"module", " language", "verilog", {}},
      {"port a", "useioff", "1", {"-name FAST_INPUT_REGISTER -to top/a = on"}},
      {"port q", "useioff", "0", {"-name FAST_OUTPUT_REGISTER -to top/q = off"}},
      {"port a", "chip_pin", "\"A3\"", {"-name LOCATION -to top/a = Pin_A3"}},
      {"port a", "chip_pin", "\"A3, B4\"", {}},
      {"instance r1", "syn_allow_retiming", "0", {"-name ALLOW_REGISTER_RETIMING -to top/r1 = Off"}},
      {"instance r1", "keep", "1", {"-name PRESERVE_REGISTER -to top/r1 = on"}},
      {"instance r1", "noprune", "1",
       {"-name PRESERVE_REGISTER -to top/r1 = on", "-name PRESERVE_FANOUT_FREE_NODE -to top/r1 = on"}},
      {"instance r1", "dont_merge", "true", {"-name DONT_MERGE_REGISTER -to top/r1 = on"}},
      {"instance r1", "ramstyle", "logic", {"-name RAM_BLOCK_TYPE -to top/r1 = logic"}},
      {"instance r1", "keep", "maybe", {}},
      {"net q", "keep", "1", {"-name IGNORE_LCELL -to top/q = OFF", "-name REMOVE_REDUNDANT_USER_CELLS -to top/q = OFF", "-name KEEP_COMBINATIONAL_NODE -to top/q = on"}},
      {"net r2", "keep", "1", {"-name PRESERVE_REGISTER -to top/r2 = on"}},
      {"net q", "keep_syn_only", "1", {"-name IGNORE_LCELL -to top/q = OFF", "-name REMOVE_REDUNDANT_USER_CELLS -to top/q = OFF", "-name KEEP_LUT_SYN_ONLY -to top/q = on"}},
      {"net q", "direct_enable", "1", {"-name IGNORE_LCELL -to top/q = OFF", "-name REMOVE_REDUNDANT_USER_CELLS -to top/q = OFF", "-name IMPLEMENT_AS_CLOCK_ENABLE -to top/q = on"}},
  };
  // SetUp and TearDown run by hand around each case so that one case's statements do not carry
  // into the next.
  for (const auto& c : cases) {
    const std::string label = std::string(c.object) + " " + c.name + "=" + c.value;
    SetUp();
    NetlistBuilder b = small_design();
    const std::string object = c.object;
    // For "port a", find gives 4 and name is "a". For "module", find returns npos, npos+1 wraps to
    // 0, and name is the whole string, which the module branches ignore.
    const std::string name = object.substr(object.find(' ') + 1);
    DesignObj* target = kit_object(b.netlist(), object, name);
    ASSERT_NE(target, nullptr) << label;
    b.Attribute(target, c.name, c.value);
    ASSERT_TRUE(convert(b.netlist())) << label;

    const UDM_MODULE* top = module("top");
    const UDM_PROPERTY_HOLDER* made = udm_object(top, object, name);
    ASSERT_NE(made, nullptr) << label;
    // The property holds the raw value, quotes included: "\"A3\"" stays quoted while its statement
    // value becomes Pin_A3.
    EXPECT_EQ(property<std::string>(made, (std::string("GTN:ATTR:") + c.name).c_str()), c.value) << label;
    const std::vector<std::string> statements = statements_of(db());
    // Compares the whole list, so an extra statement or a different order fails.
    EXPECT_EQ(statements, c.statements) << label;
    TearDown();
  }
}

// The kit's own bookkeeping (a unit's ports of no bits) is no attribute of
// the design: the UDM objects keep the kit's public names but not it.
TEST_F(UdmAttributes, TheKitsPrivateAttributesStayInTheKit) {
  NetlistBuilder b = small_design();
  // The leading space is part of the name, and the attribute is still kept as a property.
  b.Attribute(b.netlist(), " language", "vhdl");
  // Put beside a public attribute to show that only the public one reaches the UDM module.
  b.Attribute(b.netlist(), kNullPortsAttribute, "be");
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  EXPECT_EQ(property<std::string>(top, "GTN:ATTR: language"), "vhdl");
  EXPECT_FALSE(top->has_property((std::string("GTN:ATTR:") + kNullPortsAttribute).c_str()));
  EXPECT_TRUE(statements_of(db()).empty());
}

TEST_F(UdmAttributes, StatementsTakeTheirArgumentsInReverseOrder) {
  NetlistBuilder b = small_design();
  b.Attribute(b.netlist()->FindInstance("r1"), "preserve", "1");
  ASSERT_TRUE(convert(b.netlist()));
  // A single preserve on r1 gives exactly one statement.
  ASSERT_EQ(db()->constraint_statements().size(), 1u);
  const GTN_CONSTRAINT_STMT& statement = *db()->constraint_statements()[0];
  EXPECT_EQ(statement.get_command(), "source_assignment");
  EXPECT_TRUE(statement.has_flag(5));
  std::vector<std::string> names;
  for (const auto& argument : statement.arguments()) names.push_back(argument->get_name());
  // The raw order is the reverse of creation, which is why text_of walks arguments from rbegin.
  EXPECT_EQ(names, (std::vector<std::string>{"value", "-to", "-name"}));
  EXPECT_EQ(statement.get_file(), "");
  EXPECT_EQ(statement.get_line(), 0);
}

TEST_F(UdmAttributes, AssignmentTextsBecomeStatementsWithTheirPosition) {
  NetlistBuilder b = small_design();
  // The module has a position, yet its statements are expected without one.
  b.netlist()->SetLinefile(SourceFileTable::Make("/src/top.v", 1));
  // Two assignments separated by ';'. The first gives its value (4) before -to r*, which becomes
  // top/r* with the to marker. The second has no -to and so targets the module, top.
  b.Attribute(b.netlist(), "vauldry_attribute", "\"-name MAXIMUM_FANOUT 4 -to r*; -name DONT_MERGE_REGISTER on\"");
  Instance* r1 = b.netlist()->FindInstance("r1");
  r1->SetLinefile(SourceFileTable::Make("/src/top.v", 7));
  // On an instance, the instance itself becomes the -to target (top/r1) and -from a* becomes
  // top/a*.
  b.Attribute(r1, "vauldry_attribute", "\"-name PRESERVE_REGISTER on -from a*\"");
  ASSERT_TRUE(convert(b.netlist()));
  // A module's text carries no position, an object's text its own.
  EXPECT_EQ(statements_of(db()), (std::vector<std::string>{
                                     "-name MAXIMUM_FANOUT -to top/r* = 4 [to*]",
                                     "-name DONT_MERGE_REGISTER -to top = on",
                                     "-name PRESERVE_REGISTER -to top/r1 -from top/a* = on [from*] @/src/top.v:7",
                                 }));
}

TEST_F(UdmAttributes, ARefusedAssignmentTextFailsTheConversion) {
  const struct {
    const char* object;
    const char* text;
  } cases[] = {
      {"module", "-name NO_SUCH_VARIABLE on"},
      {"instance", "-name PRESERVE_REGISTER on -to elsewhere"},  // no target on a node
      {"port", "-name"},
  };
  for (const auto& c : cases) {
    SetUp();
    NetlistBuilder b = small_design();
    const std::string object = c.object;
    // The static_casts give every branch of the chained conditional the same type, DesignObj*.
    DesignObj* target = object == "module"     ? static_cast<DesignObj*>(b.netlist())
                        : object == "instance" ? static_cast<DesignObj*>(b.netlist()->FindInstance("r1"))
                                               : b.netlist()->FindPort("a");
    b.Attribute(target, "vauldry_attribute", c.text);
    // One refused text fails the whole conversion.
    EXPECT_FALSE(convert(b.netlist())) << c.text;
    // No statement survives a refusal, not even a partial one.
    EXPECT_TRUE(db()->constraint_statements().empty()) << c.text;
    // The attribute is reported with the refusal's outcome.
    ASSERT_EQ(info->unused_attributes().size(), 1u) << c.text;
    // Every case expects the same outcome code, whichever way the text was refused.
    EXPECT_EQ(info->unused_attributes()[0].outcome, 7) << c.text;
    TearDown();
  }
}

TEST_F(UdmAttributes, KeepOnInstancesFollowsWhatTheyAre) {
  NetlistBuilder sub("sub");
  sub.Input("i").Output("o");
  // The buffer makes sub a real hierarchy, so its instance u is a hierarchy instance.
  sub.Gate(PRIM_BUF, "bb", "o", {"i"});
  NetlistBuilder b = small_design();
  b.Output("y");
  // Gate returns the new instance, so the attribute goes straight onto the AND gate g.
  b.Attribute(b.Gate(PRIM_AND, "g", "y", {"a", "q"}), "keep", "1");
  // keep on the hierarchy instance u yields no statement, only the debug message checked below.
  b.Attribute(b.Add("u", sub.netlist(), {{"i", "a"}, {"o", "p[0]"}}), "keep", "1");
  b.Attribute(b.netlist()->FindInstance("r1"), "keep_syn_only", "on");
  ASSERT_TRUE(convert(b.netlist()));
  // keep on combinational g gives KEEP_COMBINATIONAL_NODE, and keep_syn_only on register r1 gives
  // KEEP_LUT_SYN_ONLY, in this order.
  EXPECT_EQ(statements_of(db()), (std::vector<std::string>{
                                     "-name KEEP_LUT_SYN_ONLY -to top/r1 = on",
                                     "-name KEEP_COMBINATIONAL_NODE -to top/g = on",
                                 }));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("DDM: ignore keep on hierarchy instance u"));
  // keep and keep_syn_only are consumed where they are: never reported.
  EXPECT_TRUE(info->unused_attributes().empty());
}

TEST_F(UdmAttributes, EncodingsAndMultiplierStyles) {
  NetlistBuilder b("top");
  b.Input("clk").Input("rst").Input("x", 4).Output("s0").Output("s1").Output("p", 8);
  // An empty string leaves that kit pin unconnected. r0 and r1 feed each other, forming the two
  // state registers.
  Instance* r0 = b.Gate(PRIM_DFFRS, "r0", "s0", {"s1", "clk", "", "rst"});
  Instance* r1 = b.Gate(PRIM_DFFRS, "r1", "s1", {"s0", "clk", "", "rst"});
  auto* fsm = new Fsm("state");
  b.netlist()->AddFsm(fsm);
  fsm->AddState(r0, "IDLE");
  fsm->AddState(r1, "RUN");
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), true, r0);
  fsm->SetConsistentReset(true);
  // The quoted list splits into two statements: SAFE_STATE_MACHINE on and STATE_MACHINE_PROCESSING
  // ONE-HOT.
  b.Attribute(r0, "syn_encoding", "\"safe, one-hot\"");
  // r1 is the second state added, so its gray encoding is skipped with the debug message below.
  b.Attribute(r1, "syn_encoding", "gray");
  Instance* m = b.Add("m", Oper::Binary(OPER_MULTIPLIER, 4, 4, 8), {});
  b.Attribute(m, "multstyle", "logic");
  // Set before convert so that the conversion sees it.
  info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
  ASSERT_TRUE(convert(b.netlist()));
  // Only the machine's first state sets its encoding, on the machine's module.
  EXPECT_EQ(statements_of(db()), (std::vector<std::string>{
                                     "-name SAFE_STATE_MACHINE -to top.state = on",
                                     "-name STATE_MACHINE_PROCESSING -to top.state = ONE-HOT",
                                     "-name MULTIPLIER_STYLE -to top/m = LOGIC",
                                 }));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(
      "Skip setting encoding because state buffer r1 is not the first one in machine top.state"));
  EXPECT_EQ(property<int>(instance(module("top"), "m"), "GTN:APP:dedicated_hardware"), 1);  // logic
}

// The kit puts a bus's attribute on each element; the first port of the
// UDM bus places the whole bus, pin by pin in the bus's order.
TEST_F(UdmAttributes, ChipPinsOfABusArePlacedOnce) {
  const struct {
    const char* pins;
    std::vector<std::string> statements;
    // Holds the error id expected once, here 13248, checked with errors() below.
    unsigned warning;  // 0: none
  } cases[] = {
      {"\"A1, B2\"", {"-name LOCATION -to top/b[1] = Pin_A1", "-name LOCATION -to top/b[0] = Pin_B2"}, 0},
      {"\"A1\"", {}, 13248},
  };
  for (const auto& c : cases) {
    SetUp();
    NetlistBuilder b = small_design();
    // Every port element of bus b gets the same chip_pin, as the kit does itself.
    for (Port* port : b.netlist()->Ports())
      if (port->Bus() && std::string(port->Bus()->Name()) == "b") port->PutAttribute("chip_pin", c.pins);
    ASSERT_TRUE(convert(b.netlist())) << c.pins;
    EXPECT_EQ(statements_of(db()), c.statements) << c.pins;
    EXPECT_EQ(errors(13248), c.warning ? 1u : 0u) << c.pins;
    TearDown();
  }
}

TEST_F(UdmAttributes, AnEncodingTheFirstStateCannotTakeIsReportedAtTheMachine) {
  NetlistBuilder b("top");
  b.Input("clk").Input("rst").Output("s0");
  Instance* r0 = b.Gate(PRIM_DFFRS, "r0", "s0", {"s0", "clk", "", "rst"});
  auto* fsm = new Fsm("state", SourceFileTable::Make("/src/top.v", 4));
  b.netlist()->AddFsm(fsm);
  fsm->AddState(r0, "IDLE");
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), true, r0);
  fsm->SetConsistentReset(true);
  // Three codes are given for a machine with a single state.
  b.Attribute(r0, "syn_encoding", "\"01 10 11\"");  // three codes for one state
  info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
  ASSERT_TRUE(convert(b.netlist()));
  // The refusal is an error, yet convert still returns true.
  ASSERT_EQ(errors(19215), 1u);
  for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) {
    if (entry.id != 19215) continue;
    // Every entry with id 19215 must carry the machine's line, 4.
    EXPECT_EQ(entry.line, 4);
  }
  ASSERT_EQ(info->unused_attributes().size(), 1u);
  // The attribute is also reported unused, with outcome 9.
  EXPECT_EQ(info->unused_attributes()[0].outcome, 9);
}

// A RAM port has no UDM instance of its own: its attributes are dropped.
TEST_F(UdmAttributes, ARamPortsAttributesAreDroppedSilently) {
  NetlistBuilder b("top");
  b.Input("a", 4).Input("ra", 4).Input("d", 8).Input("we").Input("clk").Output("q", 8);
  RAM_BUILDER ram(b);
  ram.ram("mem", RAM_SHAPE{});
  // preserve is put on the write port only, which has no UDM instance of its own.
  ram.write("w", RAM_BUILDER::bus("a", 4), "d", 8, "we")->PutAttribute("preserve", "1");
  ram.read("r", RAM_BUILDER::bus("ra", 4), "q", 8);
  ASSERT_TRUE(convert(b.netlist()));
  ASSERT_NE(instance(module("top"), "mem"), nullptr);
  // The RAM's instance does not take over the port's attribute.
  EXPECT_FALSE(instance(module("top"), "mem")->has_property("GTN:ATTR:preserve"));
  EXPECT_TRUE(db()->constraint_statements().empty());
  // Dropped without any unused-attribute report.
  EXPECT_TRUE(info->unused_attributes().empty());
}

}  // namespace
