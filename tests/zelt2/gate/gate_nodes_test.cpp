// Node creation: one gate node per kit instance, by the kit kind; refused
// kinds; node names; buffers; components and their registration in the store
// of elaborated netlists.
#include <string>

#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// A netlist "top" holding one instance "u" of the view, each pin on a port
// of the netlist of the pin's direction.
Netlist* around(Netlist* view) {
  NetlistBuilder b("top");
  b.netlist()->PutAttribute(" language", "verilog");
  Instance* u = b.netlist()->AddInstance("u", view, GateTest::at_line(3));
  // Every pin of the view gets its own net "p<i>" tied to a top port of the pin's direction, so no
  // pin is left open whatever kind the view is.
  for (unsigned i = 0; i < view->PortCount(); ++i) {
    Port* pin = view->PortAtIndex(i);
    const std::string name = "p" + std::to_string(i);
    Net* net = b.GetNet(name.c_str());
    net->AttachNetlistPort(b.netlist()->AddPort(new Port(name.c_str(), pin->GetDir())));
    u->ConnectPort(pin, net);
  }
  return b.netlist();
}

// Builds a bare view whose type is the given number, registered in library "odd" under a cell of
// its own name, with one output o and one input a.
Netlist* odd_view(unsigned type) {
  // For type 61 the view is named "kind61".
  auto* view = new Netlist(("kind" + std::to_string(type)).c_str(), type);
  Libset::Global()->AddLibrary("odd")->AddCell(new Cell(view->Name()))->AddNetlist(view);
  view->AddPort(new Port("o", DIR_OUT));
  view->AddPort(new Port("a", DIR_IN));
  return view;
}

// A case takes one of three outcomes: an internal error when broken is set, a refusal when
// refused_with is nonzero, otherwise a node whose kind/sub_kind is node, or no node when node is
// null.
struct KIND_CASE {
  unsigned kind;
  const char* node;  // kind/sub_kind of u's node; null: no node
  // Whether u's first output is expected to carry the inverted flag.
  bool inverted = false;
  unsigned refused_with = 0;  // message id when the instance is refused
  const char* broken = nullptr;  // the internal error the kind is
};

constexpr const char* kUnknownKind = "Unknown netlist object in SGATE conversion (see type above)";

// Chooses the view builder that gives an instance of the kit kind the pins it expects; any kind
// not listed falls back to Prim::View(kind, 2).
Netlist* view_of(unsigned kind) {
  switch (kind) {
    case OPER_ADDER:
    case OPER_MULTIPLIER:
    case OPER_DIVIDER:
    case OPER_MODULO:
    case OPER_REMAINDER:
    case OPER_SHIFT_LEFT:
    case OPER_SHIFT_RIGHT:
    case OPER_ROTATE_LEFT:
    case OPER_ROTATE_RIGHT:
    case OPER_LESSTHAN:
    case OPER_POW:
      return Oper::Binary(kind, 2, 2, 2);
    case OPER_REDUCE_AND:
    case OPER_REDUCE_OR:
    case OPER_REDUCE_XOR:
    case OPER_REDUCE_NAND:
    case OPER_REDUCE_NOR:
    case OPER_REDUCE_XNOR:
      return Oper::Reduce(kind, 3);
    case OPER_WIDE_MUX:
      return Oper::WideMux(1);
    case OPER_SELECTOR:
    case OPER_PRIO_SELECTOR:
      return Oper::Selector(kind, 2);
    case OPER_DECODER:
    case OPER_ENABLED_DECODER:
      return Oper::Decoder(2, kind == OPER_ENABLED_DECODER);
    case OPER_LUT:
    case OPER_PRIO_ENCODER:
    case OPER_ABS:
    // The raw kinds 61 and 67 also take the bare view; the table expects both to hit the
    // unknown-kind internal error.
    case 61:
    case 67:
      return odd_view(kind);
    default:
      return Prim::View(kind, 2);
  }
}

// Converts one instance of each kit kind in turn and checks its single outcome: node kind and
// inversion, no node, a refusal with a located message, or an internal error.
TEST_F(GateTest, EveryKitKindMakesItsNodeOrIsRefusedByName) {
  const KIND_CASE cases[] = {
      {PRIM_PWR, nullptr},
      {PRIM_GND, nullptr},
      {PRIM_X, "buffer/gnd_input"},
      {PRIM_Z, "buffer/gnd_input"},
      {PRIM_INV, "comb/inverter"},
      {PRIM_AND, "comb/and"},
      {PRIM_NAND, "comb/and", true},
      {PRIM_OR, "comb/or"},
      {PRIM_NOR, "comb/or", true},
      {PRIM_XOR, "comb/xor"},
      {PRIM_XNOR, "comb/xor", true},
      {PRIM_MUX, "mux"},
      {PRIM_PULLUP, nullptr},  // the pull pass removes it
      {PRIM_TRI, "io_buf/tri"},
      {PRIM_BUFIF1, "io_buf/tri"},
      {PRIM_DLATCH, nullptr, false, 0, "Unexpected PRIM_DLATCH"},
      {PRIM_DLATCHRS, "latch"},
      {PRIM_DFF, "dff"},
      {PRIM_DFFRS, "dff"},
      {PRIM_NMOS, nullptr, false, zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_PRIM_GATE},
      {PRIM_CMOS, nullptr, false, zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_PRIM_GATE},
      {PRIM_TRAN, nullptr, false, zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_TRAN},
      {PRIM_FADD, "component"},
      {PRIM_RCMOS, nullptr, false, 0, kUnknownKind},
      {PRIM_RNMOS, nullptr, false, 0, kUnknownKind},
      {PRIM_RPMOS, nullptr, false, 0, kUnknownKind},
      {PRIM_RTRAN, nullptr, false, zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_TRAN},
      {PRIM_ASSERT, nullptr, false, 0, kUnknownKind},
      {OPER_ADDER, "operator/add"},
      {OPER_MULTIPLIER, "operator/multiply"},
      {OPER_DIVIDER, "operator/divide"},
      {OPER_MODULO, "operator/modulo"},
      {OPER_REMAINDER, "operator/remainder"},
      {OPER_SHIFT_LEFT, "operator/shift_left"},
      {OPER_SHIFT_RIGHT, "operator/shift_right"},
      {OPER_ROTATE_LEFT, "operator/rotate_left"},
      {OPER_ROTATE_RIGHT, "operator/rotate_right"},
      {OPER_REDUCE_AND, "comb/and"},
      {OPER_REDUCE_OR, "comb/or"},
      {OPER_REDUCE_XOR, "comb/xor"},
      {OPER_REDUCE_NAND, "comb/and", true},
      {OPER_REDUCE_NOR, "comb/or", true},
      {OPER_REDUCE_XNOR, "comb/xor", true},
      {OPER_LESSTHAN, "operator/less_than"},
      {OPER_WIDE_MUX, "operator/mux"},
      {OPER_SELECTOR, "operator/selector"},
      {OPER_DECODER, "operator/decoder"},
      {OPER_ENABLED_DECODER, "operator/enabled_decoder"},
      {OPER_PRIO_SELECTOR, "operator/priority_selector"},
      {OPER_LUT, nullptr, false, 0, "No support for OPER_LUT"},
      {OPER_POW, nullptr, false, zelt2_msg_id::EZELT2_UNSUPPORTED_POW},
      {OPER_PRIO_ENCODER, nullptr, false, 0, "No support for OPER_PRIO_ENCODER"},
      {OPER_ABS, nullptr, false, 0, "No support for OPER_ABS"},
      {61, nullptr, false, 0, kUnknownKind},
      {67, nullptr, false, 0, kUnknownKind},
  };
  for (const KIND_CASE& c : cases) {
    SCOPED_TRACE(std::string("kit kind ") + std::to_string(c.kind));
    TearDown();
    SetUp();
    Netlist* netlist = around(view_of(c.kind));
    // ADD_FAILURE is reached only if convert returns normally; a thrown error must carry the exact
    // condition and the "ZELT2" tag, and nothing may be reported as a message.
    if (c.broken) {
      // Kinds the kit never builds for an elaborated design: a broken invariant.
      try {
        convert(netlist);
        ADD_FAILURE() << "no internal error";
      } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
        EXPECT_EQ(error.condition(), c.broken);
        EXPECT_EQ(error.tag(), "ZELT2");
      }
      EXPECT_TRUE(message_ids().empty());
      continue;
    }
    const bool converted = convert(netlist);
    // Conversion succeeds exactly when the case names no refusal id.
    EXPECT_EQ(converted, c.refused_with == 0);
    if (c.refused_with) {
      // Nothing reaches the host, the refusal names the instance and where it is.
      EXPECT_TRUE(hierarchy().is_null());
      EXPECT_FALSE(info->netlist_created());
      ASSERT_EQ(message_ids(), std::vector<unsigned>{c.refused_with});
      const MSG_LOG_ENTRY& error = msg_get_default_report()->entries()[0];
      EXPECT_EQ(error.line, 3);
      // The refusal text must quote the file name and mention the line, besides the entry's line
      // field being 3.
      EXPECT_NE(error.text.find("\"design.v\""), std::string::npos) << error.text;
      EXPECT_NE(error.text.find("line"), std::string::npos) << error.text;
      continue;
    }
    const json u = node("u");
    // PWR, GND and PULLUP convert but leave no node for u.
    if (!c.node) {
      EXPECT_TRUE(u.is_null());
      continue;
    }
    ASSERT_FALSE(u.is_null());
    // Builds "kind/sub_kind", or just "kind" when the node has no sub_kind, as for "mux", "dff"
    // and "component".
    const std::string kind = u["kind"].get<std::string>() + (u.contains("sub_kind") ? "/" + u["sub_kind"].get<std::string>() : "");
    EXPECT_EQ(kind, c.node);
    // A node without outputs counts as not inverted; for example PRIM_NAND must give comb/and with
    // inverted true on its first output.
    EXPECT_EQ(u["outputs"].empty() ? false : u["outputs"][0].value("inverted", false), c.inverted);
  }
}

// Three NMOS instances are each refused; every refusal is reported instead of only the first, and
// a failed conversion leaves no hierarchy, parameters or store entry behind.
TEST_F(GateTest, AllRefusalsOfANetlistAreReportedAndNoNodeOrStoreEntryRemains) {
  NetlistBuilder child = module("child");
  child.Input("i").Output("o");
  child.Gate(PRIM_INV, "g", "o", {"i"});
  NetlistBuilder b = module("top");
  b.Input("a").Input("c").Output("y1").Output("y2").Output("y3").Output("y4");
  b.Add("sub", child.netlist(), {{"i", "a"}, {"o", "y4"}});
  for (const char* name : {"m1", "m2", "m3"}) {
    Instance* mos = b.netlist()->AddInstance(name, Prim::View(PRIM_NMOS), at_line(9));
    mos->ConnectPort(mos->View()->FindPort("i"), b.GetNet("a"));
    mos->ConnectPort(mos->View()->FindPort("c"), b.GetNet("c"));
    // name + 1 skips the leading "m", so m1 drives y1, m2 drives y2 and m3 drives y3.
    mos->ConnectPort(mos->View()->FindPort("o"), b.GetNet(std::string("y").append(name + 1).c_str()));
  }
  EXPECT_FALSE(convert(b.netlist()));
  EXPECT_EQ(message_ids(), std::vector<unsigned>(3, zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_PRIM_GATE));
  EXPECT_TRUE(hierarchy().is_null());
  EXPECT_EQ(info->hierarchies_set(), 0u);
  EXPECT_TRUE(info->parameters().empty());
  // The component's registration waits for a conversion the host receives.
  EXPECT_EQ(get_topdown_mgr()->size(), 0u);
  // The child instance sub takes no component number either, since nothing reached the host.
  EXPECT_EQ(get_topdown_mgr()->next_component_number(), 0u);
}

// Dff q clashes with port q and becomes "q~reg0"; component y clashes with port y and becomes
// "y_reg0" tied to cell "child"; inverter " x" becomes "x_1" because x is a port and x_0 is an
// instance.
TEST_F(GateTest, NodeNamesAvoidPortsAndKitMadeNamesAvoidEverything) {
  Netlist* child = child_cell(PRIM_BUF);
  NetlistBuilder b = module("top");
  b.Input("d").Input("clk").Input("x").Output("q").Output("y");
  b.Gate(PRIM_DFF, "q", "q", {"d", "clk"});
  b.Add("y", child, {{"i", "d"}, {"o", "y"}});
  b.Gate(PRIM_INV, " x", "nx", {"x"});
  b.Gate(PRIM_INV, "x_0", "nx0", {"nx"});
  b.netlist()->FindInstance("q")->SetLinefile(at_line(5));
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_FALSE(node("q~reg0").is_null());
  EXPECT_FALSE(node("y_reg0").is_null());
  EXPECT_STREQ(info->second_text_of("child:y_reg0"), "child");
  EXPECT_FALSE(node("x_1").is_null());
  // A name the host changed is remembered, with the instance's location.
  ASSERT_FALSE(info->name_locations().empty());
  EXPECT_EQ(info->name_locations()[0].name, "q~reg0");
  EXPECT_EQ(info->name_locations()[0].line, 5);
}

TEST_F(GateTest, MakeNodeNameRecordsRequestedNames) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("q");
  b.Gate(PRIM_INV, "q", "q", {"a"});
  ZELT2_SGATE_CONVERTER converter(info.get(), b.netlist());
  // A clash with port q gives "q~reg0"; with a cell it gives "cell:q_reg0"; with a suffix it gives
  // "q$latch"; a name without a clash such as "a2" comes back unchanged.
  EXPECT_STREQ(converter.make_node_name("q", nullptr, nullptr), "q~reg0");
  EXPECT_STREQ(converter.make_node_name("q", "cell", nullptr), "cell:q_reg0");
  EXPECT_STREQ(info->second_text_of(converter.make_node_name("q", "cell", nullptr)), "cell");
  EXPECT_STREQ(converter.make_node_name("q", nullptr, "$latch"), "q$latch");
  EXPECT_STREQ(converter.make_node_name("a2", nullptr, nullptr), "a2");
  // Only names that were changed are recorded, mapped back to the name asked for, so "a2" has no
  // entry.
  EXPECT_EQ(converter.requested_names().at("q$latch"), "q");
  EXPECT_EQ(converter.requested_names().count("a2"), 0u);
}

TEST_F(GateTest, VhdlGenerateNames) {
  struct CASE {
    const char* name;
    const char* converted;
  };
  // Dots and indexes inside generate paths become colons under a leading backslash, as in
  // "gen[0].u1" to "\gen:0:u1", while "plain" and a lone index "a[1]" stay as written.
  const CASE cases[] = {{"gen[0].u1", "\\gen:0:u1"}, {"blk.u", "\\blk:u"}, {"plain", "plain"}, {"a[1]", "a[1]"}};
  for (const CASE& c : cases) EXPECT_EQ(ZELT2_SGATE_CONVERTER::convert_vhdl_generate_name(c.name), c.converted);
}

// The latch whose output net q carries keep becomes node "lat_latch", while the latch driving the
// unkept q2 keeps its instance name "l2".
TEST_F(GateTest, LatchesWhoseOutputIsKeptAreNamedAfterTheirOutput) {
  NetlistBuilder b = module("top");
  b.Input("d").Input("en").Input("s").Input("r").Output("q").Output("q2");
  b.Gate(PRIM_DLATCHRS, "lat", "q", {"d", "en", "s", "r"});
  b.Gate(PRIM_DLATCHRS, "l2", "q2", {"d", "en", "s", "r"});
  b.GetNet("q")->PutAttribute("keep", "1");
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_FALSE(node("lat_latch").is_null());
  EXPECT_FALSE(node("l2").is_null());
}

// The attribute on buffer b decides its node: " buffer_type" maps directly, syn_keep and maxfan
// give a keep buffer, keep "0" gives a plain one, ip_debug_visible counts only with IP debugging,
// and vauldry_attribute gives comb/buffer.
TEST_F(GateTest, BufferKinds) {
  struct CASE {
    const char* attribute;
    const char* value;
    bool ip_debug;
    const char* node;
  };
  const CASE cases[] = {
      {" buffer_type", "KEEP_BUFFER", false, "buffer/keep"},
      {" buffer_type", "DIRECTIONAL_BUFFER", false, "buffer/directional"},
      {" buffer_type", "user_net_buffer", false, "comb/buffer"},
      {"syn_keep", "on", false, "buffer/keep"},
      {"maxfan", "8", false, "buffer/keep"},
      {"keep", "0", false, "buffer/plain"},
      {"ip_debug_visible", "1", false, "buffer/plain"},
      {"ip_debug_visible", "1", true, "buffer/keep"},
      {"vauldry_attribute", "-name X", false, "comb/buffer"},
      {nullptr, nullptr, false, "buffer/plain"},
  };
  // Set once before the loop; each case then resets the library set and the context and sets only
  // the IP debugging key.
  cfg_set_value("zelt2_skip_user_net_removal", "on");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.attribute ? c.attribute : "none");
    Libset::Reset();
    new_context();
    cfg_set_value("zelt_enable_ip_debug", c.ip_debug ? "on" : "off");
    NetlistBuilder b = module("top");
    b.Input("a").Output("y");
    Instance* buffer = b.Gate(PRIM_BUF, "b", "y", {"a"});
    if (c.attribute) buffer->PutAttribute(c.attribute, c.value);
    ASSERT_TRUE(convert(b.netlist()));
    const json node_b = node("b");
    ASSERT_FALSE(node_b.is_null());
    EXPECT_EQ(node_b["kind"].get<std::string>() + "/" + node_b["sub_kind"].get<std::string>(), c.node);
  }
  // A buffer keeps its name when no port has it, and takes "~buf0" when one does.
  Libset::Reset();
  new_context();
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_BUF, "y", "y", {"a"});
  ASSERT_TRUE(convert(b.netlist()));
  // The output port y takes the buffer's name, so the node becomes "y~buf0".
  EXPECT_FALSE(node("y~buf0").is_null());
}

// A KEEP_BUFFER gets exactly two assignments, both on k, and the debug summary counts this one
// buffer.
TEST_F(GateTest, KeepBuffersGetTheirTwoAssignments) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_BUF, "k", "y", {"a"})->PutAttribute(" buffer_type", "KEEP_BUFFER");
  ASSERT_TRUE(convert(b.netlist()));
  ASSERT_EQ(info->assignments().size(), 2u);
  EXPECT_EQ(info->assignments()[0].target, "k");
  EXPECT_EQ(info->assignments()[0].id, 416);
  EXPECT_EQ(info->assignments()[1].id, 409);
  EXPECT_EQ(info->assignments()[1].value, "off");
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(
      "Added IGNORE_LCELL = OFF and REMOVE_REDUNDANT_USER_CELLS = OFF assignments to 1 keep lcell buffers"));
}

// u1 and u2 share view child, so the store holds a single entry for it, each instance takes a
// component number, and the black box bb takes neither a number nor hidden parameters.
TEST_F(GateTest, ComponentsAreRegisteredInTheStoreWithHiddenParameters) {
  Netlist* child = child_cell(PRIM_INV, "lib1");
  NetlistBuilder box = module("box");
  box.Input("i").Output("o");
  box.netlist()->PutAttribute(" unknown_design", "1");
  NetlistBuilder b = module("top");
  b.Input("a").Output("y1").Output("y2").Output("y3");
  b.Add("u1", child, {{"i", "a"}, {"o", "y1"}});
  b.Add("u2", child, {{"i", "a"}, {"o", "y2"}});
  b.Add("bb", box.netlist(), {{"i", "a"}, {"o", "y3"}});
  ASSERT_TRUE(convert(b.netlist()));

  const json u1 = node("u1");
  EXPECT_EQ(u1["library"], "lib1");
  EXPECT_EQ(u1["black_box"], false);
  std::map<std::string, std::string> hidden;
  for (const json& p : u1["parameters"]) {
    EXPECT_EQ(p["type"], 499);
    hidden[p["name"]] = p["value"];
  }
  EXPECT_EQ(hidden, (std::map<std::string, std::string>{{" verific_full_inst_name", "child"},
                                                        {" verific_full_arch_name", "child"},
                                                        {" verific_full_lib_name", "lib1"},
                                                        {" verific_key", "0"}}));
  // Index 3 relies on the parameter order seen on u1, where " verific_key" comes last; u2, the
  // second instance, gets key "1".
  EXPECT_EQ(node("u2")["parameters"][3]["value"], "1");
  // A black box gets no hidden parameters and no entry.
  EXPECT_EQ(node("bb")["black_box"], true);
  EXPECT_TRUE(node("bb")["parameters"].empty());
  ZELT2_TOPDOWN_MGR* store = get_topdown_mgr();
  EXPECT_EQ(store->size(), 1u);
  ASSERT_NE(store->find_netlist({"child", "child", "lib1"}), nullptr);
  EXPECT_EQ(store->find_netlist({"child", "child", "lib1"})->netlist, child);
  // Two numbers were given out, one for u1 and one for u2.
  EXPECT_EQ(store->next_component_number(), 2u);
}

// u1's view is renamed to "OrderedPorts" and its node has ordered_ports set; the Verilog black box
// has an unknown prototype while the VHDL one has a known prototype.
TEST_F(GateTest, ComponentShapes) {
  NetlistBuilder ordered = module("child");
  ordered.netlist()->Rename("OrderedPorts");
  ordered.Input("i").Output("o");
  ordered.Gate(PRIM_INV, "g", "o", {"i"});
  NetlistBuilder verilog_box = module("vbox");
  verilog_box.Input("i").Output("o");
  verilog_box.netlist()->PutAttribute(" unknown_design", "1");
  NetlistBuilder vhdl_box("hbox");
  vhdl_box.netlist()->PutAttribute(" language", "vhdl");
  vhdl_box.netlist()->PutAttribute(" unknown_design", "1");
  vhdl_box.Input("I").Output("O");
  NetlistBuilder b = module("top");
  b.Input("a").Output("y1").Output("y2").Output("y3");
  b.Add("u1", ordered.netlist(), {{"i", "a"}, {"o", "y1"}});
  b.Add("u2", verilog_box.netlist(), {{"i", "a"}, {"o", "y2"}});
  b.Add("u3", vhdl_box.netlist(), {{"I", "a"}, {"O", "y3"}});
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(node("u1")["ordered_ports"], true);
  EXPECT_EQ(node("u2")["prototype_known"], false);
  EXPECT_EQ(node("u3")["prototype_known"], true);
}

TEST_F(GateTest, ATildeInAComponentNameIsRefusedWhenAsked) {
  cfg_set_value("zelt2_error_tilde_in_instance_name", "on");
  NetlistBuilder child = module("child");
  child.Input("i").Output("o");
  child.Gate(PRIM_INV, "g", "o", {"i"});
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  b.Add("u~1", child.netlist(), {{"i", "a"}, {"o", "y"}})->SetLinefile(at_line(4));
  EXPECT_FALSE(convert(b.netlist()));
  ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_INVALID_NAME});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Error at design.v(4): Name \"u~1\" is invalid. Avoid using \"|\", \"*\", and \"~\" in instance name.");
}

}  // namespace
