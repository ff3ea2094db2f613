// Loops between bidirectional ports through chains of single-bit buffers.
#include "gate/zelt2_sgate_bidir_check.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;

namespace {

// One table row: build fills the module, clean is the result check_bidir_connectivity must return,
// and errors holds the exact message texts that must be reported.
struct LOOP_CASE {
  const char* name;
  void (*build)(NetlistBuilder& b);
  bool clean;
  std::vector<std::string> errors;  // texts, in order
};

// Adds a single-input buffer instance called name that drives net to from net from, which is one
// link of a buffer chain.
void chain(NetlistBuilder& b, const char* from, const char* to, const char* name) { b.Gate(PRIM_BUF, name, to, {from}); }

const LOOP_CASE kLoops[] = {
    {"two ports on one net",
     [](NetlistBuilder& b) {
       b.Inout("a").Inout("b");
       // Both ports sit on a's net with no buffer between them, so no feed path exists and the
       // case stays clean.
       b.GetNet("a")->AttachNetlistPort(b.netlist()->FindPort("b"));
     },
     true,
     {}},
    {"a pair feeding each other",
     [](NetlistBuilder& b) {
       b.Inout("a").Inout("b");
       chain(b, "a", "b", "ab");
       // The expected text names b before a, although a was declared first.
       chain(b, "b", "a", "ba");
     },
     false,
     {"Bidirectional ports \"b\" and \"a\" directly or indirectly feed each other."}},
    {"a port feeding itself",
     [](NetlistBuilder& b) {
       b.Inout("a");
       chain(b, "a", "n1", "x1");
       // The loop passes through the internal net n1, so a is the only port on it and the
       // self-loop message is expected.
       chain(b, "n1", "a", "x2");
     },
     false,
     {"Bidirectional port \"a\" directly or indirectly feeds itself."}},
    {"a self loop inside a mutual pair",
     [](NetlistBuilder& b) {
       b.Inout("a").Inout("b");
       chain(b, "a", "b", "ab");
       chain(b, "b", "a", "ba");
       chain(b, "a", "n", "an");
       // Port a also loops on itself through net n, but only the mutual-pair message is expected,
       // not an added self-loop message.
       chain(b, "n", "a", "na");
     },
     false,
     {"Bidirectional ports \"b\" and \"a\" directly or indirectly feed each other."}},
    {"one way only",
     [](NetlistBuilder& b) {
       b.Inout("a").Inout("b");
       chain(b, "a", "b", "ab");
     },
     true,
     {}},
    {"an inverter breaks the chain",
     [](NetlistBuilder& b) {
       b.Inout("a").Inout("b");
       chain(b, "a", "b", "ab");
       // The return path goes through an inverter instead of a buffer, so the chain is broken and
       // no loop is expected.
       b.Gate(PRIM_INV, "ba", "a", {"b"});
     },
     true,
     {}},
    {"outputs take no part",
     [](NetlistBuilder& b) {
       // o is an output, so the path through it counts like an internal net and is reported as a
       // self loop of a.
       b.Inout("a").Output("o");
       chain(b, "a", "o", "ao");
       chain(b, "o", "a", "oa");
     },
     false,
     {"Bidirectional port \"a\" directly or indirectly feeds itself."}},
    {"a port without a net",
     [](NetlistBuilder& b) { b.netlist()->AddPort(new Port("lonely", DIR_INOUT)); },
     true,
     {}},
};

TEST_F(GateTest, BidirectionalLoops) {
  for (const LOOP_CASE& c : kLoops) {
    SCOPED_TRACE(c.name);
    // Resetting the fixture for each case keeps messages and conversion state from carrying over
    // into the next case.
    TearDown();
    SetUp();
    NetlistBuilder b = module("top");
    c.build(b);
    for (Port* port : b.netlist()->Ports()) port->SetLinefile(at_line(10 + port->Index()));
    EXPECT_EQ(check_bidir_connectivity(b.netlist(), info.get()), c.clean);
    std::vector<std::string> texts;
    // Every reported message is collected, so clean cases must leave the report empty.
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) {
      texts.push_back(entry.text);
      EXPECT_EQ(entry.line, 10) << entry.text;  // located at port a, the first port
    }
    EXPECT_EQ(texts, c.errors);
  }
}

TEST_F(GateTest, AOneWayFeedIsOnlyTraced) {
  NetlistBuilder b = module("top");
  b.Inout("a").Inout("b");
  chain(b, "a", "b", "ab");
  EXPECT_TRUE(check_bidir_connectivity(b.netlist(), info.get()));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Bidir port b is fed by a unidirectional connection from bidir port a"));
}

TEST_F(GateTest, ALoopStopsTheConversionBeforeAnythingIsBuilt) {
  cfg_set_value("zelt2_write_verific_netlist", "off");
  NetlistBuilder b = module("top");
  b.Inout("a");
  chain(b, "a", "n1", "x1");
  chain(b, "n1", "a", "x2");
  EXPECT_FALSE(convert(b.netlist()));
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_BIDIR_HAS_SELF_LOOP});
  EXPECT_EQ(info->hierarchies_set(), 0u);
  EXPECT_FALSE(info->netlist_created());
  EXPECT_TRUE(info->io_nodes().empty());
  // The check changed nothing: the buffers are still there.
  EXPECT_NE(b.netlist()->FindInstance("x1"), nullptr);
}

}  // namespace
