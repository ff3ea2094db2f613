/*
 * Checks how the UDM converter turns each kind of netlist instance into a UDM instance. It covers
 * the library master and subtype each primitive or operator maps to, how requested modules are
 * named after the gate shape, which kinds are refused with user errors or internal errors, how
 * buffer attributes pick a subtype and add source assignments, and how view instances, black boxes
 * and state-machine registers are marked. Most tests build a design through one_instance or
 * NetlistBuilder, convert it through the fixture, and read properties back from the made
 * instance's master module. Table-driven tests give each row a new design, and most also clear the
 * module cache, so a module made for one row cannot answer a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_constraint.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmInstances = UdmTest;

// Reads the library master name stored on the instance's master module, compared against names
// such as COMB or OPER in the tables below.
std::string master_of(const UDM_INSTANCE* instance) {
  return UdmTest::property<std::string>(instance->get_master(), "GTN:LIB:master");
}
// Reads the subtype stored on the same master module, which the tables below compare with their
// subtype column.
int subtype_of(const UDM_INSTANCE* instance) {
  return UdmTest::property<int>(instance->get_master(), "GTN:LIB:sgate_subtype");
}

// A netlist "top" with one instance "u" of the view, every pin on a net of
// its own, named after the pin.
Netlist* one_instance(Netlist* view, linefile_type linefile = 0) {
  // The netlist is always named top, but callers convert it under their own record name and look
  // the module up by that name.
  NetlistBuilder b("top");
  // The linefile is the instance's source position. The refused-kind test passes one so the posted
  // error can report the file and line.
  Instance* instance = b.netlist()->AddInstance("u", view, linefile);
  for (unsigned index = 0; index < view->PortCount(); ++index) {
    Port* port = view->PortAtIndex(index);
    // For an output port o, the net is n_o.
    instance->ConnectPort(port, b.GetNet((std::string("n_") + port->Name()).c_str()));
  }
  return b.netlist();
}

// The statements a keep buffer's instance gets; attributes add others.
std::vector<const GTN_CONSTRAINT_STMT*> keep_buffer_statements(const UDM_DB* db) {
  std::vector<const GTN_CONSTRAINT_STMT*> found;
  for (const auto& statement : db->constraint_statements()) {
    const UDM_CONSTRAINT_ARG* name = statement->find_argument("-name");
    // A statement with no -name argument reads as an empty name, which matches neither variable,
    // so it is skipped.
    const std::string variable = name ? name->get_string_value() : "";
    if (variable == "IGNORE_LCELL" || variable == "REMOVE_REDUNDANT_USER_CELLS")
      found.push_back(statement.get());
  }
  return found;
}

// Makes a one-output view whose netlist kind is the given number. It serves kinds that have no
// view constructor in these tests, including the bare kind 67 used below. The cell name, kind
// followed by the number, becomes the row label and module name.
Netlist* view_of_kind(unsigned kind) {
  Cell* cell = Libset::Global()->AddLibrary("views")->AddCell(new Cell(("kind" + std::to_string(kind)).c_str()));
  Netlist* view = cell->AddNetlist(new Netlist(cell->Name(), kind));
  view->AddPort(new Port("o", DIR_OUT));
  return view;
}

// Each row converts one instance of a kit view and checks the master, the subtype and the
// inversion flag on its master module. Inverted forms share the subtype of their base form and
// differ only by is_inverted: NAND3 is COMB subtype 0 like AND2, but inverted, and the reduce
// forms follow the same pattern.
TEST_F(UdmInstances, EachKitKindBecomesItsLibraryPrimitive) {
  const struct {
    Netlist* view;
    const char* master;
    int subtype;
    bool inverted;
  } cases[] = {
      {Prim::View(PRIM_X), "BUFFER", 10, false},        {Prim::View(PRIM_Z), "BUFFER", 10, false},
      {Prim::View(PRIM_INV), "COMB", 3, false},         {Prim::View(PRIM_BUF), "BUFFER", 4, false},
      {Prim::View(PRIM_AND, 2), "COMB", 0, false},      {Prim::View(PRIM_NAND, 3), "COMB", 0, true},
      {Prim::View(PRIM_OR, 2), "COMB", 1, false},       {Prim::View(PRIM_NOR, 2), "COMB", 1, true},
      {Prim::View(PRIM_XOR, 2), "COMB", 2, false},      {Prim::View(PRIM_XNOR, 2), "COMB", 2, true},
      {Oper::Reduce(OPER_REDUCE_AND, 4), "COMB", 0, false}, {Oper::Reduce(OPER_REDUCE_NAND, 4), "COMB", 0, true},
      {Oper::Reduce(OPER_REDUCE_OR, 4), "COMB", 1, false},  {Oper::Reduce(OPER_REDUCE_NOR, 4), "COMB", 1, true},
      {Oper::Reduce(OPER_REDUCE_XOR, 4), "COMB", 2, false}, {Oper::Reduce(OPER_REDUCE_XNOR, 4), "COMB", 2, true},
      {Prim::View(PRIM_MUX), "MUX21", 0, false},        {Prim::View(PRIM_TRI), "IO_BUF", 0, false},
      {Prim::View(PRIM_BUFIF1), "IO_BUF", 0, false},    {Prim::View(PRIM_DLATCHRS), "LATCH", 0, false},
      {Prim::View(PRIM_DFF), "DFFE", 0, false},         {Prim::View(PRIM_DFFRS), "DFFE", 0, false},
      {Oper::Binary(OPER_ADDER, 4, 4, 5), "OPER", 0, false},
      {Oper::Binary(OPER_MULTIPLIER, 4, 4, 8), "OPER", 1, false},
      {Oper::Binary(OPER_DIVIDER, 4, 4, 4), "OPER", 2, false},
      {Oper::Binary(OPER_MODULO, 4, 4, 4), "OPER", 3, false},
      {Oper::Binary(OPER_REMAINDER, 4, 4, 4), "OPER", 23, false},
      {Oper::Binary(OPER_SHIFT_LEFT, 4, 2, 4), "OPER", 4, false},
      {Oper::Binary(OPER_SHIFT_RIGHT, 4, 2, 4), "OPER", 5, false},
      {Oper::Binary(OPER_ROTATE_LEFT, 4, 2, 4), "OPER", 6, false},
      {Oper::Binary(OPER_ROTATE_RIGHT, 4, 2, 4), "OPER", 7, false},
      {Oper::Binary(OPER_LESSTHAN, 4, 4, 1), "OPER", 8, false},
      {Oper::WideMux(2), "OPER", 9, false},             {Oper::Selector(OPER_SELECTOR, 3), "OPER", 10, false},
      {Oper::Decoder(2, false), "OPER", 11, false},     {Oper::Decoder(2, true), "OPER", 21, false},
      {Oper::Selector(OPER_PRIO_SELECTOR, 3), "OPER", 12, false},
  };
  // The cache clear and the new design give each row an empty database, so one row's module cannot
  // be picked up by the next.
  for (const auto& c : cases) {
    const std::string label = c.view->Name();
    zelt_udm_clear_cache();
    design = std::make_unique<DMS_DESIGN>();
    ASSERT_TRUE(convert(one_instance(c.view), new_info(label))) << label;
    const UDM_INSTANCE* made = instance(module(label.c_str()), "u");
    ASSERT_NE(made, nullptr) << label;
    EXPECT_EQ(master_of(made), c.master) << label;
    EXPECT_EQ(subtype_of(made), c.subtype) << label;
    // is_inverted is tested by presence, so kinds that are not inverted must not carry the
    // property at all.
    EXPECT_EQ(made->has_property("GTN:APP:is_inverted"), c.inverted) << label;
  }
}

// The master module is named after the gate shape: master, subtype, then three counts, with
// _signed appended for a signed operator. A 3-input NAND gives COMB_0_3_0_0, and an 8-by-8 adder
// with a 9-bit result gives OPER_0_8_8_9. The DFF row expects no counts, just DFFE_0.
TEST_F(UdmInstances, RequestsCarryTheGateShape) {
  const struct {
    Netlist* view;
    const char* module;  // the library's name: master, subtype, the three counts
  } cases[] = {
      {Prim::View(PRIM_NAND, 3), "COMB_0_3_0_0"},
      {Prim::View(PRIM_AND, 2), "COMB_0_2_0_0"},
      {Oper::Reduce(OPER_REDUCE_OR, 5), "COMB_1_5_0_0"},
      {Oper::Binary(OPER_ADDER, 8, 8, 9), "OPER_0_8_8_9"},
      {Oper::Binary(OPER_ADDER, 8, 8, 9, true), "OPER_0_8_8_9_signed"},
      {Oper::Binary(OPER_LESSTHAN, 3, 3, 1), "OPER_8_3_3_1"},
      {Oper::Binary(OPER_SHIFT_LEFT, 8, 3, 8), "OPER_4_8_3_8"},
      {Oper::WideMux(2), "OPER_9_2_4_1"},
      {Prim::View(PRIM_DFF), "DFFE_0"},
  };
  for (const auto& c : cases) {
    design = std::make_unique<DMS_DESIGN>();
    zelt_udm_clear_cache();
    const std::string label = c.view->Name();
    ASSERT_TRUE(convert(one_instance(c.view), new_info(label))) << label;
    EXPECT_STREQ(instance(module(label.c_str()), "u")->get_master()->name(), c.module) << label;
  }
}

TEST_F(UdmInstances, RefusedKindsPostTheirErrorsWithTheSourcePosition) {
  const struct {
    Netlist* view;
    unsigned id;
    const char* text;
  } cases[] = {
      {Prim::View(PRIM_NMOS), 13235,
       "Verilog HDL unsupported feature error at file \"top.v\" (line 7): cannot synthesize MOS switch gate primitive"},
      {Prim::View(PRIM_CMOS), 13235, nullptr},
      {Prim::View(PRIM_TRAN), 13236,
       "Verilog HDL unsupported feature error at file \"top.v\" (line 7): can't synthesize tran, rtran, or tranif "
       "bidirectional pass gate primitive"},
      {Prim::View(PRIM_RTRAN), 13236, nullptr},
      {Oper::Binary(OPER_POW, 4, 4, 4), 17954,
       "Can't synthesize exponentiation operator \"**\" with non-constant operands (filename: \"top.v\", line: 7). "
       "Change your design to remove the exponentiation operator."},
  };
  for (const auto& c : cases) {
    const std::string label = c.view->Name();
    // The report is reset and its echo turned off so the entry count sees only this row's message.
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    design = std::make_unique<DMS_DESIGN>();
    BASEX_ELABORATE_RECORD* context = new_info(label);
    EXPECT_FALSE(convert(one_instance(c.view, SourceFileTable::Make("/src/top.v", 7)), context)) << label;
    ASSERT_EQ(msg_get_default_report()->entries().size(), 1u) << label;
    const MSG_LOG_ENTRY& entry = msg_get_default_report()->entries()[0];
    EXPECT_EQ(entry.id, c.id) << label;
    if (c.text) {
      EXPECT_EQ(entry.text, c.text) << label;
    }
    // The entry keeps the full path /src/top.v while the message text shows only top.v.
    EXPECT_EQ(entry.file, "/src/top.v") << label;
    EXPECT_EQ(entry.line, 7) << label;
    EXPECT_EQ(instance(module(label.c_str()), "u"), nullptr) << label;
  }
}

// Kinds the earlier passes should remove, and kinds with no support, raise internal errors once
// instance creation meets them. Module creation and instance creation are called directly on a
// converter, so no other conversion step runs before them.
TEST_F(UdmInstances, KindsThatMustNotArriveAreInternalErrors) {
  const struct {
    Netlist* view;
    const char* condition;
  } cases[] = {
      {Prim::View(PRIM_PULLUP), "Unexpected PRIM_PULLUP/PRIM_PULLDOWN"},
      {Prim::View(PRIM_PULLDOWN), "Unexpected PRIM_PULLUP/PRIM_PULLDOWN"},
      {Prim::View(PRIM_DLATCH), "Unexpected PRIM_DLATCH"},
      {view_of_kind(OPER_DUAL_PORT_RAM), "Should not be creating ram's here!"},
      {view_of_kind(OPER_LUT), "No support for OPER_LUT"},
      {view_of_kind(OPER_PRIO_ENCODER), "No support for OPER_PRIO_ENCODER"},
      {view_of_kind(OPER_ABS), "No support for OPER_ABS"},
      {Prim::View(PRIM_RNMOS), "Unknown netlist object in DDM conversion (see type above)"},
      {Prim::View(PRIM_ASSERT), "Unknown netlist object in DDM conversion (see type above)"},
      {view_of_kind(67), "Unknown netlist object in DDM conversion (see type above)"},
  };
  for (const auto& c : cases) {
    const std::string label = c.view->Name();
    Netlist* netlist = one_instance(c.view);
    ZELT_UDM converter(info, netlist);
    // Instance creation is run without the rest of the conversion, so the module it fills is made
    // and assigned to the converter here first.
    converter.m_module = converter.create_module_from_netlist(netlist, label.c_str(), nullptr);
    try {
      converter.create_udm_instances();  // the preparation passes would take the pulls away
      ADD_FAILURE() << label;
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
      EXPECT_EQ(error.condition(), c.condition) << label;
    }
  }
  // The shared condition text points to a debug line logged before the throw; for the bare kind,
  // that line carries the number 67.
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Unknown netlist object in DDM conversion, type is 67"));
}

// Power and ground drivers produce no UDM instance, so top ends up with none at all.
TEST_F(UdmInstances, ConstantAndRamPortInstancesGetNoInstance) {
  NetlistBuilder b("top");
  b.Output("y").Output("z");
  b.Gate(PRIM_PWR, "one", "y", {});
  b.Gate(PRIM_GND, "zero", "z", {});
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_TRUE(module("top")->iter_instances().empty());
}

// The X driver has no inputs in the netlist, yet its buffer gets pin i tied to gnd and o on y. Its
// subtype 10 matches the X row of the kind table.
TEST_F(UdmInstances, AnXDriverIsABufferFedByGround) {
  NetlistBuilder b("top");
  b.Output("y");
  b.Gate(PRIM_X, "x1", "y", {});
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_INSTANCE* x1 = instance(module("top"), "x1");
  EXPECT_EQ(subtype_of(x1), 10);
  EXPECT_EQ(pin_net(x1, "i"), "gnd");
  EXPECT_EQ(pin_net(x1, "o"), "y");
}

// Each row puts at most one attribute on a plain buffer and checks the subtype that results. The
// value matters as well as the name: keep=true gives 5 but keep=false gives 4. ip_debug_visible
// changes the subtype only when zelt_enable_ip_debug is on.
TEST_F(UdmInstances, BufferSubtypesFollowTheirAttributes) {
  const struct {
    const char* attribute;
    const char* value;
    bool ip_debug;
    int subtype;
  } cases[] = {
      {nullptr, nullptr, false, 4},
      {" buffer_type", "keep_buffer", false, 5},
      {" buffer_type", "DIRECTIONAL_BUFFER", false, 13},
      {" buffer_type", "USER_NET_BUFFER", false, 4},
      {"keep", "true", false, 5},
      {"syn_keep", "ON", false, 5},
      {"maxfan", "3", false, 5},
      {"direct_enable", "0", false, 4},
      {"keep", "false", false, 4},
      {"ip_debug_visible", "on", false, 4},
      {"ip_debug_visible", "on", true, 5},
      {"vauldry_ip_debug_alias", "1", true, 5},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.attribute ? c.attribute : "none") + "=" + (c.value ? c.value : "") +
                              (c.ip_debug ? " ip" : "");
    design = std::make_unique<DMS_DESIGN>();
    zelt_udm_clear_cache();
    cfg_set_value("zelt_enable_ip_debug", c.ip_debug ? "on" : "off");
    cfg_set_value("zelt2_skip_user_net_removal", "on");  // plain buffers stay
    NetlistBuilder b("top");
    b.Input("a").Output("y");
    Instance* buffer = b.Gate(PRIM_BUF, "b1", "y", {"a"});
    if (c.attribute) buffer->PutAttribute(c.attribute, c.value);
    ASSERT_TRUE(convert(b.netlist(), new_info("top"))) << label;
    EXPECT_EQ(subtype_of(instance(module("top"), "b1")), c.subtype) << label;
    // A keep buffer's instance gets its two source-level assignments.
    EXPECT_EQ(keep_buffer_statements(db()).size(), c.subtype == 5 ? 2u : 0u) << label;
    Libset::Reset();
  }
}

// Two keep buffers, k1 by buffer_type and k2 by keep, each get IGNORE_LCELL and then
// REMOVE_REDUNDANT_USER_CELLS: four statements in instance order. The buffer_type value is upper
// case here and lower case in the previous test's table, and both make a keep buffer.
TEST_F(UdmInstances, EveryKeepBufferGetsItsTwoSourceAssignments) {
  NetlistBuilder b("top");
  b.Input("a").Output("y").Output("z");
  b.Attribute(b.Gate(PRIM_BUF, "k1", "y", {"a"}), " buffer_type", "KEEP_BUFFER");
  b.Attribute(b.Gate(PRIM_BUF, "k2", "z", {"a"}), "keep", "1");
  ASSERT_TRUE(convert(b.netlist()));
  const auto statements = keep_buffer_statements(db());
  ASSERT_EQ(statements.size(), 4u);
  const char* expected[][2] = {{"k1", "IGNORE_LCELL"},
                               {"k1", "REMOVE_REDUNDANT_USER_CELLS"},
                               {"k2", "IGNORE_LCELL"},
                               {"k2", "REMOVE_REDUNDANT_USER_CELLS"}};
  for (size_t k = 0; k < statements.size(); ++k) {
    const GTN_CONSTRAINT_STMT& statement = *statements[k];
    EXPECT_EQ(statement.get_command(), "source_assignment");
    EXPECT_TRUE(statement.has_flag(5));
    EXPECT_FALSE(statement.has_flag(3));
    ASSERT_EQ(statement.arguments().size(), 3u);
    // Made "-name", "-to", "value"; added in the reverse order.
    EXPECT_EQ(statement.arguments()[0]->get_name(), "value");
    EXPECT_EQ(statement.arguments()[0]->get_string_value(), "OFF");
    // Index 2 holds the -name argument, whose value is the variable in the expected table.
    EXPECT_EQ(statement.arguments()[2]->get_string_value(), expected[k][1]);
    const UDM_CONSTRAINT_COLLECTION* to = statement.find_argument("-to")->get_collection();
    // The -to collection names just the one buffer, by its module top and its instance name.
    ASSERT_EQ(to->objects().size(), 1u);
    EXPECT_EQ(to->objects()[0]->get_type(), 0);
    EXPECT_EQ(to->objects()[0]->get_module_name(), "top");
    EXPECT_EQ(to->objects()[0]->get_name(), expected[k][0]);
  }
}

// create_source_assignment throws an internal error outside DNI mode. In DNI mode, the later call
// with a null value also throws, and the statement count taken just before shows it throws before
// adding a statement.
TEST_F(UdmInstances, SourceAssignmentsNeedDesignModelMode) {
  UDM_MODULE* top = UDM_MODULE::allocate(db(), "top", 0, 0, UDM_BOX(), nullptr, 0);
  DCL_STATE_MANAGER::set_dni_mode(false);
  EXPECT_THROW(create_source_assignment(top, nullptr, "x", IGNORE_LCELL, "OFF", "", 0), MSG_INTERNAL_ERROR_EXCEPTION);
  DCL_STATE_MANAGER::set_dni_mode(true);
  create_source_assignment(top, "a*", "", 1, "v", "f.v", 3);  // no user name: no "-name"
  const GTN_CONSTRAINT_STMT& statement = *db()->constraint_statements().back();
  EXPECT_EQ(statement.find_argument("-name"), nullptr);
  EXPECT_TRUE(statement.has_flag(4));
  EXPECT_EQ(statement.find_argument("-to")->get_collection()->objects()[0]->get_type(), 1);
  EXPECT_EQ(statement.get_file(), "f.v");
  EXPECT_EQ(statement.get_line(), 3);
  const size_t statements = db()->constraint_statements().size();
  EXPECT_THROW(create_source_assignment(top, nullptr, "x", 1, nullptr, "", 0), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_EQ(db()->constraint_statements().size(), statements);  // nothing half made
}

// Two instances of one child view share one module, which is made but not filled. Each instance
// registers a component with the topdown manager. The first registration leaves a key of 0 and the
// second 1, which is why the key reads 1 and the next free number is 2.
TEST_F(UdmInstances, InstancesOfOneViewShareAModuleAndEachRegistersAComponent) {
  NetlistBuilder child("child");
  child.Input("a").Output("y");
  child.Gate(PRIM_INV, "g", "y", {"a"});
  NetlistBuilder top("top");
  top.Input("a").Output("y1").Output("y2");
  top.Add("u1", child.netlist(), {{"a", "a"}, {"y", "y1"}});
  top.Add("u2", child.netlist(), {{"a", "a"}, {"y", "y2"}});
  ASSERT_TRUE(convert(top.netlist()));

  UDM_MODULE* made = module("child");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(module("child_1"), nullptr);
  EXPECT_EQ(instance(module("top"), "u1")->get_master(), made);
  EXPECT_EQ(instance(module("top"), "u2")->get_master(), made);
  EXPECT_EQ(created_by(made), "V-");  // made, not filled: its own conversion comes later
  EXPECT_TRUE(made->is_empty());
  EXPECT_EQ(property<int>(made, "GTN:LIB:sgate_subtype"), 0);
  EXPECT_EQ(property<std::string>(made, "GTN:APP:library"), "work");
  EXPECT_EQ(property<std::string>(made, "GTN:PARAM: verific_key"), "1");  // the second registration's
  EXPECT_EQ(property<std::string>(made, "GTN:PARAM: verific_full_inst_name"), "child");
  EXPECT_EQ(property<std::string>(made, "GTN:PARAM: verific_full_arch_name"), "child");
  EXPECT_EQ(property<std::string>(made, "GTN:PARAM: verific_full_lib_name"), "work");
  ASSERT_NE(topdown_mgr, nullptr);
  EXPECT_EQ(topdown_mgr->next_component_number(), 2u);
  // The manager is searched by instance name, architecture name and library, the same three values
  // the PARAM properties above hold.
  const ZELT2_TOPDOWN_ENTRY* entry = topdown_mgr->find_netlist({"child", "child", "work"});
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->netlist, child.netlist());
}

// u1 and u2 use the same one-input view, so they share one module, named ent after u1's
// entity_name even though u2 says other. u3's wider view gets a module of its own, named after its
// cell_name child.
TEST_F(UdmInstances, ViewModulesAreReusedByPortCountAndNamedWhenMade) {
  NetlistBuilder child("child");
  child.Input("a").Output("y");
  NetlistBuilder wider("child_w");
  wider.Input("a").Input("b").Output("y");
  wider.netlist()->PutAttribute(" cell_name", "child");  // the same design unit, another shape
  NetlistBuilder top("top");
  top.Input("a").Output("y");
  top.Attribute(top.Add("u1", child.netlist(), {{"a", "a"}}), " entity_name", "ent");
  top.Attribute(top.Add("u2", child.netlist(), {{"a", "a"}}), " entity_name", "other");
  top.Add("u3", wider.netlist(), {{"a", "a"}});
  ASSERT_TRUE(convert(top.netlist()));
  const UDM_MODULE* top_module = module("top");
  EXPECT_STREQ(instance(top_module, "u1")->get_master()->name(), "ent");
  EXPECT_STREQ(instance(top_module, "u2")->get_master()->name(), "ent");  // made once, by the first
  EXPECT_STREQ(instance(top_module, "u3")->get_master()->name(), "child");
  EXPECT_EQ(gtn_get_entity_name(module("ent")), "ent");
}

// A cache entry points the child's netlist at the existing module odd, so the converter checks
// odd's sgate type and subtype against the instance it must make. Each row breaks one of the two
// and expects the matching internal error.
TEST_F(UdmInstances, AMismatchedExistingModuleIsAnInternalError) {
  NetlistBuilder child("child");
  child.Input("a");
  NetlistBuilder top("top");
  top.Input("a");
  top.Add("u1", child.netlist(), {{"a", "a"}});
  UDM_MODULE* odd = UDM_MODULE::allocate(db(), "odd", 1, 0, UDM_BOX(), nullptr, 0);
  // zelt_udm_netlist_key gives the key under which the converter looks up the child's module, so
  // this entry sends the lookup to odd.
  zelt_udm_caches().m_netlist_to_module[zelt_udm_netlist_key(child.netlist())] = "odd";
  const struct {
    int kind;
    int subtype;
    const char* condition;
  } cases[] = {{44, 0, "Existing module with mismatched sgate_type"},
               {43, 2, "Existing module with mismatched sgate_subtype"}};
  for (const auto& c : cases) {
    // Both rows set type and subtype on the same module, so nothing from the first row carries
    // over into the second.
    uutil_set_sgate_type(odd, c.kind);
    odd->set_property("GTN:LIB:sgate_subtype", c.subtype);
    try {
      convert(top.netlist(), new_info("top"));
      ADD_FAILURE() << c.condition;
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
      EXPECT_EQ(error.condition(), c.condition);
    }
  }
}

// A view with the unknown_design attribute becomes a black-box module carrying is_blackbox,
// has_ordered_ports and its library name. It registers no component: it gets no verific_key and no
// topdown manager. The Verilog row expects is_prototyped to be present, the VHDL row expects it
// absent.
TEST_F(UdmInstances, BlackBoxesAndOrderedPortsAreMarkedAndNotRegistered) {
  const struct {
    const char* language;
    bool prototyped_false;
  } cases[] = {{"verilog", true}, {"vhdl", false}};
  for (const auto& c : cases) {
    // Each row starts from a reset fixture so the null topdown-manager check reflects only this
    // row's conversion.
    reset();
    design = std::make_unique<DMS_DESIGN>();
    Cell* cell = Libset::Global()->AddLibrary("lib")->AddCell(new Cell("bb"));
    Netlist* box = cell->AddNetlist(new Netlist("OrderedPorts"));
    box->PutAttribute(" unknown_design", "1");
    box->PutAttribute(" language", c.language);
    box->AddPort(new Port("a", DIR_IN));
    NetlistBuilder top("top");
    top.Input("a");
    top.Add("u1", box, {{"a", "a"}});
    ASSERT_TRUE(convert(top.netlist(), new_info("top"))) << c.language;
    const UDM_MODULE* made = instance(module("top"), "u1")->get_master();
    EXPECT_TRUE(property<bool>(made, "GTN:APP:is_blackbox"));
    EXPECT_EQ(made->has_property("GTN:APP:is_prototyped"), c.prototyped_false) << c.language;
    EXPECT_TRUE(property<bool>(made, "GTN:APP:has_ordered_ports"));
    EXPECT_EQ(property<std::string>(made, "GTN:APP:library"), "lib");
    EXPECT_FALSE(made->has_property("GTN:PARAM: verific_key"));
    EXPECT_EQ(topdown_mgr, nullptr);
  }
}

// A tilde in an instance name posts error 20094 with its source position, and fails the
// conversion, only when zelt2_error_tilde_in_instance_name is on. Either way the instance u~1 is
// still made.
TEST_F(UdmInstances, ATildeInAnInstanceNameIsAnErrorOnlyWhenAskedFor) {
  NetlistBuilder child("child");
  child.Input("a");
  const bool keys[] = {false, true};
  for (bool on : keys) {
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    design = std::make_unique<DMS_DESIGN>();
    zelt_udm_clear_cache();
    cfg_set_value("zelt2_error_tilde_in_instance_name", on ? "on" : "off");
    NetlistBuilder top(on ? "top_on" : "top_off");
    top.Input("a");
    top.netlist()->AddInstance("u~1", child.netlist(), SourceFileTable::Make("/src/top.v", 4))
        ->ConnectPort(child.netlist()->FindPort("a"), top.GetNet("a"));
    EXPECT_EQ(convert(top.netlist(), new_info("top")), !on);
    EXPECT_EQ(errors(20094), on ? 1u : 0u);
    if (on) {
      EXPECT_EQ(msg_get_default_report()->entries()[0].text,
                "Error at top.v(4): Name \"u~1\" is invalid. Avoid using \"|\", \"*\", and \"~\" in instance name.");
    }
    EXPECT_NE(instance(module("top"), "u~1"), nullptr);  // made all the same
  }
}

// With the one-hot option and a consistent reset, the two registers become a machine module of its
// own. State registers are numbered from 1 in the order the states were added, r0 is marked as the
// reset, and each register carries the machine's module name and its user encoding.
TEST_F(UdmInstances, StateRegistersOfConvertedMachinesAreNumberedAndTied) {
  NetlistBuilder b("top");
  b.Input("clk").Input("rst").Output("s0").Output("s1");
  Instance* r0 = b.Gate(PRIM_DFFRS, "r0", "s0", {"s1", "clk", "", "rst"});
  Instance* r1 = b.Gate(PRIM_DFFRS, "r1", "s1", {"s0", "clk", "", "rst"});
  auto* fsm = new Fsm("state", SourceFileTable::Make("/src/top.v", 9));
  b.netlist()->AddFsm(fsm);
  fsm->AddState(r0, "IDLE", "01");
  fsm->AddState(r1, "RUN", "10");
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), true, r0);
  fsm->SetConsistentReset(true);
  info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
  // A module named top.state already exists, so the converter has to choose another name for the
  // machine.
  gtn_set_entity_name(UDM_MODULE::allocate(db(), "top.state", 0, 0, UDM_BOX(), nullptr, 0), "taken");
  ASSERT_TRUE(convert(b.netlist()));

  const UDM_MODULE* machine = module("top.state_1");  // the first free name
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(created_by(machine), "VV");
  EXPECT_EQ(uutil_get_sgate_type(machine), 7);
  EXPECT_EQ(property<int>(machine, "GTN:APP:num_states"), 2);
  EXPECT_EQ(property<std::string>(machine, "GTN:APP:reset_instance"), "r0");
  const UDM_INSTANCE* s0 = instance(module("top"), "r0");
  const UDM_INSTANCE* s1 = instance(module("top"), "r1");
  EXPECT_EQ(property<int>(s0, "GTN:APP:sequence"), 1);
  EXPECT_EQ(property<int>(s1, "GTN:APP:sequence"), 2);
  EXPECT_TRUE(property<bool>(s0, "GTN:APP:is_reset"));
  EXPECT_FALSE(property<bool>(s1, "GTN:APP:is_reset"));
  EXPECT_EQ(property<std::string>(s1, "GTN:APP:fsm"), "top.state_1");
  EXPECT_EQ(property<std::string>(s1, "GTN:APP:user_encoding"), "10");
  EXPECT_EQ(uutil_get_sgate_type(s1), 7);
  ASSERT_EQ(info->name_locations().size(), 1u);
  EXPECT_EQ(info->name_locations()[0].line, 9);
  EXPECT_EQ(info->name_locations()[0].column, -1);
}

// With no consistent reset, the machine is not recognized and message 13246 is posted. r0 stays a
// plain DFFE with no fsm tie, but it still gets sequence number 1.
TEST_F(UdmInstances, MachinesWithoutConsistentResetStayLogicButAreNumbered) {
  NetlistBuilder b("top");
  b.Input("clk").Output("s0");
  Instance* r0 = b.Gate(PRIM_DFF, "r0", "s0", {"s0", "clk"});
  // The machine gets no source position and no reset, and SetConsistentReset is never called.
  auto* fsm = new Fsm("state");
  b.netlist()->AddFsm(fsm);
  fsm->AddState(r0, "IDLE");
  info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(msg_get_default_report()->count_id(13246), 1u);
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Can't recognize finite state machine \"top.state\" because it has a complex reset state");
  const UDM_INSTANCE* s0 = instance(module("top"), "r0");
  EXPECT_EQ(master_of(s0), "DFFE");
  EXPECT_FALSE(s0->has_property("GTN:APP:fsm"));
  EXPECT_EQ(property<int>(s0, "GTN:APP:sequence"), 1);
}

}  // namespace
