// The preparation passes as the UDM conversion runs them, where they differ
// from the gate-netlist conversion's.
#include <gtest/gtest.h>

#include "gate/zelt2_sgate_keep_buffers.h"
#include "udm/zelt2_udm_keep_buffers.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmPasses = UdmTest;

// These keep options are passed to add_keep_buffers in every test here, with insert_keep_buffer
// supplying the keeper.
const ZELT2_KEEP_OPTIONS kUdmKeep{false, insert_keep_buffer};

// k is an input port's net with no driver instance, so a keeper named k is inserted. The port
// moves to a new net that takes over the initial value '1', and the keeper then drives the
// original net, which keeps its keep attribute.
TEST_F(UdmPasses, AKeepNetWithoutAUsableDriverGetsANewKeeper) {
  NetlistBuilder b("top");
  b.Input("k").Output("y");
  b.Gate(PRIM_INV, "g", "y", {"k"});
  Net* k = b.GetNet("k");
  k->PutAttribute("keep", "1");
  k->SetInitialValueChar('1');
  add_keep_buffers(b.netlist(), kUdmKeep);

  Instance* keeper = b.netlist()->FindInstance("k");
  ASSERT_NE(keeper, nullptr);
  EXPECT_STREQ(keeper->AttributeValue(" buffer_type"), "KEEP_BUFFER");
  EXPECT_EQ(keeper->OutputPortNet(), k);  // it drives the net's loads
  const Net* driven = keeper->InputPortNet();
  ASSERT_NE(driven, nullptr);
  EXPECT_NE(driven, k);
  EXPECT_EQ(driven->PortWithDirection(DIR_IN), b.netlist()->FindPort("k"));  // the input port moved
  EXPECT_EQ(driven->InitialValueChar(), '1');
  EXPECT_STREQ(k->AttributeValue("keep"), "1");
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Created keeper buffer k for keep assignment on net k"));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Added keep buffers to 1/1 nets with keep attributes"));
}

TEST_F(UdmPasses, AKeeperIsNotInsertedWhereItCannotBe) {
  const struct {
    const char* label;
    bool name_taken;
    bool bidirectional;
    const char* line;
    bool keep_stays;
  } cases[] = {
      {"name taken", true, false,
       "Can't insert KEEP_BUFFER with name k keeper because another instance in the current netlist stole the name!",
       true},
      {"bidirectional port", false, true, "Can't insert KEEP_BUFFER on net k with keep due to bidirectional port",
       false},
  };
  for (const auto& c : cases) {
    MSG_DEBUG_CAPTURE::clear();
    NetlistBuilder b(c.label);
    b.Output("y");
    if (c.bidirectional)
      b.Inout("k");
    else
      b.Input("k");
    b.Gate(PRIM_INV, "g", "y", {"k"});
    if (c.name_taken) b.Gate(PRIM_INV, "k", "", {"y"});
    b.GetNet("k")->PutAttribute("keep", "1");
    // The count is taken before the pass, so the check after it shows that nothing was inserted.
    const unsigned instances = b.netlist()->InstanceCount();
    add_keep_buffers(b.netlist(), kUdmKeep);
    EXPECT_EQ(b.netlist()->InstanceCount(), instances) << c.label;
    EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(c.line)) << c.label;
    EXPECT_EQ(b.GetNet("k")->AttributeValue("keep") != nullptr, c.keep_stays) << c.label;
    EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Added keep buffers to 0/1 nets with keep attributes")) << c.label;
  }
}

TEST_F(UdmPasses, DriversThatCanKeepAreUsedAsInTheGateConversion) {
  NetlistBuilder b("top");
  b.Input("a").Output("q").Output("t");
  b.Gate(PRIM_DFF, "q", "q", {"a", "a"});
  b.Gate(PRIM_TRI, "tb", "t", {"a", "a"});
  // syn_keep counts as a keep attribute here, making the tally's denominator 2. Only q, driven by
  // the flip-flop, counts as handled, while the keep on t is removed.
  b.GetNet("q")->PutAttribute("syn_keep", "on");
  b.GetNet("t")->PutAttribute("keep", "1");
  const unsigned instances = b.netlist()->InstanceCount();
  add_keep_buffers(b.netlist(), kUdmKeep);
  EXPECT_EQ(b.netlist()->InstanceCount(), instances);  // the flip-flop keeps q; the tri-state forbids a keeper
  EXPECT_EQ(b.GetNet("t")->AttributeValue("keep"), nullptr);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Added keep buffers to 1/2 nets with keep attributes"));
}

// The noprune attribute stops buf7 from being swept; the line file does not count among the out
// net's attributes, which number 1 in the log. After conversion the buffer appears under the net's
// name mid.
TEST_F(UdmPasses, AUserNetBufferStaysForItsOutputNetsAttributesAndTakesItsName) {
  NetlistBuilder b("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_BUF, "buf7", "mid", {"a"});
  b.Gate(PRIM_INV, "g", "y", {"mid"});
  Net* mid = b.GetNet("mid");
  mid->PutAttribute("noprune", "1");
  mid->SetLinefile(SourceFileTable::Make("/src/top.v", 8));
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_INSTANCE* kept = instance(module("top"), "mid");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(pin_net(kept, "o"), "mid");
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Don't remove buffer buf7 because out net mid has 1 attributes"));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Renaming buffer buf7 to out net name mid"));
}

// After the conversion the buffer b1 is gone, so g's input shares port a's net. The pull-up is
// dropped and port z of the kit netlist gets default_value "1".
TEST_F(UdmPasses, TheConversionPreparesTheNetlistFirst) {
  NetlistBuilder other("other");
  other.Output("sig");
  NetlistBuilder b("top");
  b.Input("a").Output("y").Output("z");
  b.Gate(PRIM_BUF, "b1", "mid", {"a"});      // swept
  b.Gate(PRIM_INV, "g", "y", {"mid"});
  b.Gate(PRIM_PULLUP, "pu", "z", {});         // becomes the port's default value
  // h's second port is tied to a net of another netlist. The conversion brings it in through a
  // fourth, bidirectional port, named global.bp.sig.
  b.Gate(PRIM_INV, "h", "", {"x"})->ConnectPort(Prim::View(PRIM_INV)->PortAtIndex(1), other.GetNet("sig"));
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  EXPECT_EQ(instance(top, "b1"), nullptr);
  EXPECT_EQ(instance(top, "pu"), nullptr);
  EXPECT_STREQ(b.netlist()->FindPort("z")->AttributeValue(" default_value"), "1");
  EXPECT_EQ(top->get_port(0)->get_net(), instance(top, "g")->get_inst_port_by_index(1)->get_net());
  // The foreign net came in through a new port, without a line for it.
  ASSERT_EQ(top->get_num_ports(), 4u);
  EXPECT_STREQ(top->get_port(3)->name(), "global.bp.sig");
  EXPECT_TRUE(top->get_port(3)->is_bidir());
  EXPECT_FALSE(MSG_DEBUG_CAPTURE::contains("Created new port global.bp.sig and new net sig for global signal in netlist top"));
  // The profiler entry shows that constant-fed wysiwyg processing ran as part of the conversion.
  EXPECT_NE(GEN_PROFILER::find("ZELT2", "ZELT_UDM::process_wysiwygs_fed_by_constants"), nullptr);
}

}  // namespace
