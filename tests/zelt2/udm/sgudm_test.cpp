// The gate-netlist-to-UDM conversion on gate netlists built node by node: the
// modules and ports it makes or reconciles, the instances and their names,
// state machines and RAMs, the nets, and the exports' sequences over a
// two-level hierarchy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/basex/basex_elaborate_record.h"
#include "host/cdb/cdb_sgate_cell.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_sgudm.h"

namespace {

// A default-constructed UDM_BOX. Module allocation asks for a box, and these tests use no
// geometry.
UDM_BOX no_box() { return UDM_BOX{}; }

// Each test gets a fresh DMS_DESIGN and a root instance name "top". The fixture owns every
// instance name, design unit, elaborate record and not-yet-claimed hierarchy a test builds, so raw
// pointers into them stay valid for the whole test.
class SgudmTest : public ::testing::Test {
 protected:
  // reset() runs before anything is built, so converter caches, configuration or captured messages
  // left by an earlier test cannot leak in. Debug capture is switched on here so that traced() can
  // find messages the conversion emits, and report echo is turned off to keep output quiet.
  void SetUp() override {
    reset();
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    design = std::make_unique<DMS_DESIGN>();
    root = name(nullptr, "top");
  }
  // Records are dropped before the design they were given with set_design, and loose hierarchies
  // with them. reset() comes last and clears the converter cache, so the next test starts with
  // none of this test's component or module entries.
  void TearDown() override {
    records.clear();
    loose.clear();
    design.reset();
    reset();
  }
  // Shared by SetUp and TearDown. Capture is disabled before it is cleared, so clearing it cannot
  // itself record anything.
  static void reset() {
    zelt_udm_clear_cache();
    cfg_reset();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    msg_get_default_report()->reset();
  }

  // ---- Building gate netlists ----
  HDB_INSTANCE_NAME* name(const HDB_INSTANCE_NAME* parent, const std::string& text) {
    // Names are held by unique_ptr, so growing the vector moves only the owners. Every pointer
    // handed out, including parents passed to later calls, stays valid until the fixture dies.
    names.push_back(std::make_unique<HDB_INSTANCE_NAME>(parent, text));
    return names.back().get();
  }
  // A hierarchy for the instance; the test owns it until a context takes it.
  CDB_SGATE_HIERARCHY* hierarchy(const HDB_INSTANCE_NAME* instance) {
    // The netlist is allocated with new and passed to set_netlist. The hierarchy stays in loose
    // until context() releases it to a record, so it is deleted exactly once whether or not it is
    // ever converted.
    loose.push_back(std::make_unique<CDB_SGATE_HIERARCHY>());
    CDB_SGATE_HIERARCHY* made = loose.back().get();
    made->set_instance_name(instance);
    made->set_netlist(new CDB_SGATE_NETLIST());
    return made;
  }
  template <class NODE>
  static NODE* add(CDB_SGATE_HIERARCHY* h, NODE* node, const HDB_INSTANCE_NAME* instance) {
    node->set_instance_name(instance);
    if (instance) node->set_string_name(instance->get_name().c_str());
    h->get_netlist()->add_node(node, true);
    return node;
  }
  CDB_SGATE_IO* io(CDB_SGATE_HIERARCHY* h, const HDB_INSTANCE_NAME* parent, const std::string& port, CDB_IO_TYPE type) {
    // One scalar port node named port directly under parent, with the given direction.
    return add(h, new CDB_SGATE_IO(type), name(parent, port));
  }
  // The members of a vector port, in node order as given by indices.
  std::vector<CDB_SGATE_IO*> vector_port(CDB_SGATE_HIERARCHY* h, const HDB_INSTANCE_NAME* parent,
                                         const std::string& port, int left, int right, CDB_IO_TYPE type) {
    // The group name carries the declared range; each member is named port[index] and tied back to
    // the group with its index. Example: left 3, right 0 gives step 1, so the members are d[0],
    // d[1], d[2], d[3]; left 0, right 2 gives step -1, so the members are u[2], u[1], u[0]. The
    // loop ends only when index reaches left, and step always moves it that way.
    HDB_INSTANCE_NAME* group = name(parent, port);
    group->set_dimensions({{left, right}});
    std::vector<CDB_SGATE_IO*> members;
    const int step = left <= right ? -1 : 1;
    for (int index = right;; index += step) {
      HDB_INSTANCE_NAME* member = name(parent, port + "[" + std::to_string(index) + "]");
      member->set_group(group, index);
      members.push_back(add(h, new CDB_SGATE_IO(type), member));
      if (index == left) break;
    }
    return members;
  }
  static CDB_SGATE_ITERM* input_at(CDB_SGATE_NODE* node, unsigned position) {
    // Reuses an input term already sitting at position. Otherwise it makes one and places it
    // there, so callers can address inputs by position without caring whether the node pre-built
    // them.
    if (CDB_SGATE_ITERM* term = position < node->get_input_count() ? node->get_input_term(position) : nullptr)
      return term;
    auto* term = new CDB_SGATE_ITERM(node);
    node->set_input_term(term, position);
    return term;
  }
  static CDB_SGATE_ITERM* more_input(CDB_SGATE_NODE* node) {
    // Appends an input term with no position, for nodes such as AND gates and inverters whose
    // inputs are unordered.
    auto* term = new CDB_SGATE_ITERM(node);
    node->insert_unordered_fanin_term(term);
    return term;
  }
  // Adds the load to the driver's fanout; the converter later turns each such driver-to-loads set
  // into a net.
  static void wire(CDB_SGATE_OTERM* from, CDB_SGATE_ITERM* to) { from->insert_fanout(to); }

  // ---- Converting ----
  BASEX_ELABORATE_RECORD* context(const std::string& unit, CDB_SGATE_HIERARCHY* h,
                                  CDB_SGATE_COMPONENT* component = nullptr, CDB_SGATE_COMPONENT* parent = nullptr) {
    // A Verilog module unit named unit in library "work". The record ties it to the fixture's
    // design and to the component and parent, both null for a top-level conversion.
    units.push_back(std::make_unique<HDB_DESIGN_UNIT>(nullptr, nullptr, unit, HDB_DESIGN_UNIT::VERILOG_MODULE, "work"));
    records.push_back(std::make_unique<BASEX_ELABORATE_RECORD>());
    BASEX_ELABORATE_RECORD* record = records.back().get();
    record->set_entity(units.back().get());
    record->set_design(design.get());
    record->set_component(component, parent);
    // Transfers ownership of h to the record. The emptied unique_ptr stays in loose, and a
    // hierarchy not found there, such as one already claimed, leaves loose unchanged.
    for (auto& owned : loose)
      if (owned.get() == h) owned.release();
    record->set_sgate_hierarchy(h);
    return record;
  }
  UDM_MODULE* convert(const std::string& unit, CDB_SGATE_HIERARCHY* h, CDB_SGATE_COMPONENT* component = nullptr,
                      CDB_SGATE_COMPONENT* parent = nullptr, HDB_INSTANCE_NAME* master = nullptr) {
    // EXPECT_TRUE is non-fatal: a failed conversion is reported, but the record's module, possibly
    // null, is still returned for the caller to check.
    BASEX_ELABORATE_RECORD* record = context(unit, h, component, parent);
    EXPECT_TRUE(zelt_udm_convert_sgate_netlist(record, component, master));
    return record->udm_module();
  }
  void register_children(CDB_SGATE_COMPONENT* component, CDB_SGATE_HIERARCHY* h) {
    // Fills the converter cache that maps each component node of h to a module. Child conversions
    // for those components need it. A null component stands for the top, whose module is found
    // without one.
    zelt_udm_register_component(DMS_DESIGN_HANDLE(design.get()), component, h);
  }

  // ---- Looking at the result ----
  UDM_DB* db() const { return design->get_udm_db(); }
  // Looks a module up by name in the design's UDM database; tests use it both to find made modules
  // and to check that one was removed.
  UDM_MODULE* module(const std::string& text) const { return db()->find_module(text.c_str(), 0, false); }
  static UDM_PORT* port(const UDM_MODULE* module, const std::string& text) {
    // Linear search by exact name; null when the module has no such port.
    for (UDM_PORT* found : module->iter_ports())
      if (text == found->name()) return found;
    return nullptr;
  }
  static std::vector<std::string> port_names(const UDM_MODULE* module) {
    std::vector<std::string> out;
    for (const UDM_PORT* found : module->iter_ports()) out.push_back(found->name());
    return out;
  }
  static UDM_INSTANCE* instance(const UDM_MODULE* module, const std::string& text) {
    for (UDM_INSTANCE* found : module->iter_instances())
      if (text == found->name()) return found;
    return nullptr;
  }
  static UDM_INST_PORT* pin(const UDM_INSTANCE* inst, const std::string& text) {
    for (UDM_INST_PORT* found : inst->iter_inst_ports())
      if (text == found->name()) return found;
    return nullptr;
  }
  // An empty string means no pin or port, or one with no net, so tests compare against "" to
  // assert that something is unconnected.
  static std::string net_of(const UDM_INST_PORT* p) { return p && p->get_net() ? p->get_net()->name() : ""; }
  static std::string net_of(const UDM_PORT* p) { return p && p->get_net() ? p->get_net()->name() : ""; }
  static std::vector<std::string> net_names(const UDM_MODULE* module) {
    std::vector<std::string> out;
    for (const UDM_NET* net : module->iter_nets()) out.push_back(net->name());
    return out;
  }
  std::string created_by(const UDM_MODULE* module) const {
    // The trait is found or created on each call. Tests compare the module's value only with the
    // short codes the conversion is expected to set.
    UDM_STRING_TRAIT* trait = UDM_MODULE::find_or_create_string_trait(db(), "GTN:APP:created_by", "", "", "", "");
    return module->get_value(trait);
  }
  template <class T>
  static T property(const UDM_PROPERTY_HOLDER* object, const char* key) {
    // Yields T() when the key is absent or holds another alternative: pointer-form boost::get
    // returns null on a type mismatch. A wrongly typed property thus reads as 0, false or "".
    if (!object->has_property(key)) return T();
    const T* value = boost::get<T>(&object->get_property(key));
    return value ? *value : T();
  }
  // Works only because SetUp turned capture on; reset clears it between tests.
  static bool traced(const std::string& text) { return MSG_DEBUG_CAPTURE::contains(text); }

  std::unique_ptr<DMS_DESIGN> design;
  std::vector<std::unique_ptr<HDB_INSTANCE_NAME>> names;
  std::vector<std::unique_ptr<HDB_DESIGN_UNIT>> units;
  std::vector<std::unique_ptr<BASEX_ELABORATE_RECORD>> records;
  // Hierarchies not yet given to a record; context() releases each one it hands over.
  std::vector<std::unique_ptr<CDB_SGATE_HIERARCHY>> loose;
  // The root instance name "top". Hierarchies and ports built on it convert into the top module.
  HDB_INSTANCE_NAME* root = nullptr;
};

// ---- Modules and ports ----

TEST_F(SgudmTest, ANewTopModuleHasAPortPerIoNodeAndBusesForGroups) {
  // A top hierarchy with a 4-bit input group, a 3-bit output group and one scalar bidirectional
  // port.
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  const std::vector<CDB_SGATE_IO*> down = vector_port(h, root, "d", 3, 0, CDB_IO_INPUT);
  const std::vector<CDB_SGATE_IO*> up = vector_port(h, root, "u", 0, 2, CDB_IO_OUTPUT);
  // The C++ text "\\e" is the escaped name \e; the port is expected to appear as "e", with the
  // backslash dropped.
  io(h, root, "\\e", CDB_IO_BIDIR);
  UDM_MODULE* top = convert("top", h);
  ASSERT_NE(top, nullptr);
  // The new module must be registered as the database's top.
  EXPECT_EQ(db()->get_top_module(4), top);
  EXPECT_EQ(created_by(top), "SS");
  EXPECT_EQ(gtn_get_entity_name(top), "top");
  // Ports follow the I/O nodes' order as vector_port added them: d[0] to d[3], then u[2] down to
  // u[0], then e.
  EXPECT_EQ(port_names(top), (std::vector<std::string>{"d[0]", "d[1]", "d[2]", "d[3]", "u[2]", "u[1]", "u[0]", "e"}));
  // The first member sits at the right index, the last at the left one.
  const UDM_PORT_BUS* d = port(top, "d[0]")->get_bus();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name(), "d");
  // The bus indexes its members by bit, so get_port(index) must return d[index] whatever the
  // declared direction.
  for (int index = 0; index < 4; ++index)
    EXPECT_STREQ(d->get_port(index)->name(), ("d[" + std::to_string(index) + "]").c_str());
  const UDM_PORT_BUS* u = port(top, "u[0]")->get_bus();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->get_left_index(), 0);
  EXPECT_EQ(u->get_right_index(), 2);
  EXPECT_STREQ(u->get_port(2)->name(), "u[2]");
  EXPECT_STREQ(u->get_port(0)->name(), "u[0]");
  EXPECT_TRUE(port(top, "d[3]")->is_input());
  EXPECT_TRUE(port(top, "u[1]")->is_output());
  EXPECT_TRUE(port(top, "e")->is_bidir());
  // A scalar port belongs to no bus.
  EXPECT_EQ(port(top, "e")->get_bus(), nullptr);
}

// ---- Instances ----

TEST_F(SgudmTest, InstanceNamesForNamedTemporaryAndUnnamedNodes) {
  // The node's instance name is `\g` under top|sub.
  HDB_INSTANCE_NAME* below = name(name(root, "sub"), "\\g");
  CDB_SGATE_COMB named(CDB_COMB_AND, true);
  named.set_instance_name(below);
  CDB_SGATE_COMB temporary(CDB_COMB_AND, true);
  temporary.set_string_name("n");
  temporary.set_temporary_name(true);
  CDB_SGATE_COMB bare(CDB_COMB_AND, true);
  // The path below the hierarchy, one leading backslash gone.
  EXPECT_EQ(zelt_sgudm_node_instance_name(&named, "top"), "sub|\\g");
  // With the parent path top|sub as the hierarchy, only the leaf remains and its backslash is
  // dropped.
  EXPECT_EQ(zelt_sgudm_node_instance_name(&named, "top|sub"), "g");
  // A temporary name gets "__" and the node's debug number appended, which keeps repeated
  // temporaries apart.
  EXPECT_EQ(zelt_sgudm_node_instance_name(&temporary, "top"), "n__" + std::to_string(temporary.get_debug_number()));
  // A node with no name is called noname. Once it is marked temporary (next lines), it also gets
  // the debug-number suffix.
  EXPECT_EQ(zelt_sgudm_node_instance_name(&bare, "top"), "noname");
  bare.set_temporary_name(true);
  EXPECT_EQ(zelt_sgudm_node_instance_name(&bare, "top"), "noname__" + std::to_string(bare.get_debug_number()));
}

TEST_F(SgudmTest, ModuleNamesOfComponentsAndCells) {
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  BASEX_ELABORATE_RECORD* record = context("top", h);
  // Built directly on a record so that naming can be tested without a full conversion.
  ZELT_SGUDM converter(record, nullptr);
  struct CASE {
    const char* node_name;
    const char* instance;
    const char* module;
  };
  // The module name is the node's string name less a trailing ":instance". For example,
  // "lib_mod:x:u1" with instance u1 loses only ":u1" and leaves "lib_mod:x". A name with no such
  // suffix stays whole.
  const CASE cases[] = {
      {"lib_mod:u1", "u1", "lib_mod"},
      {"lib_mod:x:u1", "u1", "lib_mod:x"},
      {"plain", "u1", "plain"},
      // Not longer than its instance name: no character before it to test.
      {"u1", "u1", "u1"},
  };
  for (const CASE& c : cases) {
    CDB_SGATE_COMPONENT component(true);
    component.set_string_name(c.node_name);
    component.set_instance_name(name(root, c.instance));
    EXPECT_EQ(converter.node_module_name(&component), c.module) << c.node_name;
  }
  // The host names a component with its cell: its module is the cell's.
  CDB_SGATE_COMPONENT made(true);
  // A name built by the record from instance u2 and cell leaf must give back leaf as the module
  // and u2 as the instance.
  made.set_string_name(record->make_name("u2", "leaf", nullptr, 0, 0, 0));
  made.set_instance_name(name(root, "u2"));
  EXPECT_EQ(converter.node_module_name(&made), "leaf");
  EXPECT_EQ(converter.node_instance_name(&made), "u2");
  CDB_SGATE_CELL cell(60, "LCELL (COMB)", 3, {DB_DATAA, DB_DATAB, DB_DATAC}, {DB_COMBOUT});
  // All three input terms are made before naming. The next test's two-input cell is expected to
  // map to LCELL_COMB_2_1, a name a user module already has there.
  for (unsigned position = 0; position < 3; ++position) cell.get_or_make_input(position);
  EXPECT_EQ(converter.node_module_name(&cell), "LCELL_COMB_3_1");
}

TEST_F(SgudmTest, DeviceCellsGetModulesNamedByCellWithPortsByPinKind) {
  // A user module already bears the cell's name: it never becomes the master.
  UDM_MODULE* user = UDM_MODULE::allocate(db(), "LCELL_COMB_2_1", 1, 0, no_box(), nullptr, 0);
  UDM_PORT::allocate(user, "x", 0, nullptr)->set_input(true);
  // a feeds cell lc, lc feeds lc2, and lc2 drives output y.
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  CDB_SGATE_IO* a = io(h, root, "a", CDB_IO_INPUT);
  CDB_SGATE_IO* y = io(h, root, "y", CDB_IO_OUTPUT);
  auto* cell = add(h, new CDB_SGATE_CELL(60, "LCELL (COMB)", -2, {DB_DATAA, DB_DATAB}, {DB_COMBOUT}),
                   name(root, "lc"));
  auto* twin = add(h, new CDB_SGATE_CELL(60, "LCELL (COMB)", -2, {DB_DATAA, DB_DATAB}, {DB_COMBOUT}),
                   name(root, "lc2"));
  // Cells have a term per pin, connected or not.
  for (CDB_SGATE_CELL* each : {cell, twin})
    for (unsigned position = 0; position < 2; ++position) each->get_or_make_input(position);
  // Input position 1 of the cell is its datab pin.
  wire(a->get_preferred_oterm(), cell->get_or_make_input(1));
  wire(cell->get_output_term(0), twin->get_or_make_input(0));
  wire(twin->get_output_term(0), input_at(y, 0));
  UDM_MODULE* top = convert("top", h);
  UDM_INSTANCE* lc = instance(top, "lc");
  ASSERT_NE(lc, nullptr);
  UDM_MODULE* master = lc->get_master();
  // The user module with the cell's name is not reused; a separate master is made.
  EXPECT_NE(master, user);
  // Both cells share a single master.
  EXPECT_EQ(instance(top, "lc2")->get_master(), master);
  EXPECT_EQ(port_names(master), (std::vector<std::string>{"dataa", "datab", "combout"}));
  EXPECT_TRUE(port(master, "dataa")->is_input());
  EXPECT_TRUE(port(master, "combout")->is_output());
  // The cell's subtype and type are stored on the master as given to its constructor.
  EXPECT_EQ(property<int>(master, "GTN:LIB:sgate_subtype"), -2);
  EXPECT_EQ(uutil_get_sgate_type(master), 60);
  EXPECT_EQ(created_by(master), "S-");
  // Inputs first, then outputs, by position.
  EXPECT_EQ(net_of(pin(lc, "datab")), "a");
  // dataa exists as a pin, since every cell pin has a term, but nothing drives it.
  EXPECT_EQ(net_of(pin(lc, "dataa")), "");
  EXPECT_EQ(net_of(pin(lc, "combout")), net_of(pin(instance(top, "lc2"), "dataa")));
  EXPECT_EQ(net_of(pin(instance(top, "lc2"), "combout")), net_of(port(top, "y")));
}

TEST_F(SgudmTest, TheRamModuleHasItsTwentyTwoPortsInOrder) {
  // One synchronous RAM node mem, with input we and output q.
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  // Read width 4 on port A, 2 on port B; byte enables of 1 bit.
  auto* ram = add(h, new CDB_SGATE_SYNCHRONOUS_RAM(3, 3, 4, 4, 3, 3, 2, 2, 1, 1), name(root, "mem"));
  CDB_SGATE_IO* we = io(h, root, "we", CDB_IO_INPUT);
  CDB_SGATE_IO* q = io(h, root, "q", CDB_IO_OUTPUT);
  // Terms are fetched by kind and bit; write enable A and read-data B bit 1 are the only ones
  // wired.
  wire(we->get_preferred_oterm(), ram->get_iterm_by_type(DB_RAM_WE_A, 0));
  wire(ram->get_oterm_by_type(DB_RAM_DATAOUT_B, 1), input_at(q, 0));
  UDM_MODULE* top = convert("top", h);
  UDM_INSTANCE* mem = instance(top, "mem");
  ASSERT_NE(mem, nullptr);
  UDM_MODULE* master = mem->get_master();
  // The master is named after the hierarchy path and node, top.mem.
  EXPECT_STREQ(master->name(), "top.mem");
  EXPECT_EQ(uutil_get_sgate_type(master), CDB_SGATE_SYNCHRONOUS_RAM_ENUM);
  EXPECT_EQ(created_by(master), "SS");
  EXPECT_EQ(property<int>(master, "GTN:APP:block_type"), 0);
  // Widths: write data 4 + 2, enables 1 + 1, addresses 3 x 4, twelve single
  // ports, read data 4 + 2.
  EXPECT_EQ(master->get_num_ports(), 6u + 2u + 12u + 12u + 6u);
  const std::vector<std::string> ports = port_names(master);
  // Buses list their highest bit first: write data on port A starts at bit 3, and read data on
  // port B ends at bit 0.
  EXPECT_EQ(ports.front(), "clk_write_port0.write_data[3]");
  EXPECT_EQ(ports.back(), "read_port1.read_data[0]");
  struct SINGLE {
    const char* name;
    int type;
    int bit_type;
  };
  // Each single control port, its expected type and bit-type values as the conversion is expected
  // to set them.
  const SINGLE singles[] = {{"clk_write_port0.write_enable", 9, 5}, {"clk_write_port1.write_enable", 10, 5},
                            {"port0.clk0", 13, 4},  {"port1.clk0", 15, 4},  {"port0.clr0", 17, 6},
                            {"port1.clr0", 19, 6},  {"port0.clk1", 14, 4},  {"port1.clk1", 16, 4},
                            {"port0.clk1_enable", 11, 4}, {"port1.clk1_enable", 12, 4},
                            {"port0.clr1", 18, 6},  {"port1.clr1", 20, 6}};
  for (const SINGLE& s : singles) {
    const UDM_PORT* p = port(master, s.name);
    ASSERT_NE(p, nullptr) << s.name;
    EXPECT_TRUE(p->is_input()) << s.name;
    EXPECT_EQ(property<int>(p, "GTN:APP:ram_port_type"), s.type) << s.name;
    EXPECT_EQ(property<int>(p, "GTN:APP:ram_port_bit_type"), s.bit_type) << s.name;
  }
  // Read data on port B is two bits wide, so its bus runs from 1 down to 0.
  const UDM_PORT_BUS* read_b = port(master, "read_port1.read_data[1]")->get_bus();
  ASSERT_NE(read_b, nullptr);
  EXPECT_EQ(read_b->get_left_index(), 1);
  EXPECT_EQ(read_b->get_right_index(), 0);
  EXPECT_EQ(property<int>(read_b, "GTN:APP:ram_port_type"), 3);
  EXPECT_TRUE(port(master, "read_port1.read_data[1]")->is_output());
  // Pins of the instance carry the nets wired above, looked up by the master's port names.
  EXPECT_EQ(net_of(pin(mem, "clk_write_port0.write_enable")), "we");
  EXPECT_EQ(net_of(pin(mem, "read_port1.read_data[1]")), net_of(port(top, "q")));
}

// ---- State machines ----

// The module has one port per term of the RAM node: a node with a term its
// widths do not account for stops the conversion.
TEST_F(SgudmTest, ARamNodeWhoseWidthsMissATermIsABrokenInvariant) {
  // Each case pairs an extra term with the failing condition text the internal error reports.
  const struct {
    bool extra_output;
    const char* condition;
  } cases[] = {{false, "pidx == ram->get_input_count()"},
               {true, "pidx == ram->get_input_count() + ram->get_output_count()"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // A fresh fixture per case, so records, names and caches of the previous case do not carry
    // over.
    TearDown();
    SetUp();
    CDB_SGATE_HIERARCHY* h = hierarchy(root);
    // All RAM width arguments after the first four are 0. The term added next is the only one
    // these widths leave unaccounted for.
    auto* ram = add(h, new CDB_SGATE_SYNCHRONOUS_RAM(3, 3, 4, 4, 0, 0, 0, 0, 0, 0), name(root, "mem"));
    if (c.extra_output)
      ram->insert_unordered_fanout_term(new CDB_SGATE_OTERM(ram));
    else
      ram->insert_unordered_fanin_term(new CDB_SGATE_ITERM(ram));
    // Conversion must throw; reaching the next line means it did not.
    try {
      convert("top", h);
      ADD_FAILURE() << "no internal error";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
      // An extra input fails the input-count check; an extra output fails the check on the sum of
      // inputs and outputs.
      EXPECT_EQ(error.condition(), c.condition);
    }
  }
}

TEST_F(SgudmTest, StatesAreNumberedEncodedAndGetTheMachinesControls) {
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  CDB_SGATE_IO* clk = io(h, root, "clk", CDB_IO_INPUT);
  CDB_SGATE_IO* en = io(h, root, "en", CDB_IO_INPUT);
  // A three-state machine held by the hierarchy's machine list; its states are state nodes in the
  // netlist.
  auto* machine = new CDB_STATE_MACHINE();
  machine->set_string_name("fsm");
  machine->set_num_states(3);
  h->get_machines()->push_back(machine);
  // Encodings map to text by position: {0, 1, 2} becomes "01X" and {1, 0, 0} becomes "100". The
  // empty one on s1 gives no user_encoding property at all.
  auto* s0 = add(h, new CDB_SGATE_STATE(machine, {0, 1, 2}, true), name(root, "s0"));
  auto* s1 = add(h, new CDB_SGATE_STATE(machine, {}, false), name(root, "s1"));
  auto* s2 = add(h, new CDB_SGATE_STATE(machine, {1, 0, 0}, false), name(root, "s2"));
  machine->set_states({s0, s1, s2});
  machine->set_reset_state(s0);
  // The clock's own inversion and the term's cancel; the enable keeps its
  // own flag; there is no reset.
  clk->get_preferred_oterm()->invert();
  // The true flag with the inverted term sets clock_inverted on the machine's module, while each
  // flip-flop's clock pin stays uninverted.
  machine->set_clk(clk->get_preferred_oterm(), true);
  // The enable's true flag reaches each enable pin as an inversion.
  machine->set_clk_en(en->get_preferred_oterm(), true);
  wire(s0->get_output_term(0), input_at(s1, 0));
  UDM_MODULE* top = convert("top", h);
  UDM_MODULE* fsm = module("top.fsm");
  ASSERT_NE(fsm, nullptr);
  EXPECT_EQ(uutil_get_sgate_type(fsm), CDB_SGATE_STATE_ENUM);
  EXPECT_EQ(created_by(fsm), "SS");
  EXPECT_EQ(property<int>(fsm, "GTN:APP:num_states"), 3);
  EXPECT_TRUE(property<bool>(fsm, "GTN:APP:is_clocked"));
  // The machine's module carries num_states, is_clocked, clock_inverted and the reset state's
  // name.
  EXPECT_TRUE(property<bool>(fsm, "GTN:APP:clock_inverted"));
  EXPECT_EQ(property<std::string>(fsm, "GTN:APP:reset_instance"), "s0");
  struct STATE {
    const char* name;
    int sequence;
    bool reset;
    const char* encoding;
  };
  // Sequence numbers count from 1 in set_states order.
  const STATE states[] = {{"s0", 1, true, "01X"}, {"s1", 2, false, nullptr}, {"s2", 3, false, "100"}};
  for (const STATE& s : states) {
    UDM_INSTANCE* ff = instance(top, s.name);
    ASSERT_NE(ff, nullptr) << s.name;
    EXPECT_EQ(property<int>(ff, "GTN:LIB:sgate_type"), CDB_SGATE_STATE_ENUM);
    EXPECT_EQ(property<std::string>(ff, "GTN:APP:fsm"), "top.fsm");
    EXPECT_EQ(property<int>(ff, "GTN:APP:sequence"), s.sequence) << s.name;
    EXPECT_EQ(property<bool>(ff, "GTN:APP:is_reset"), s.reset) << s.name;
    EXPECT_EQ(ff->has_property("GTN:APP:user_encoding"), s.encoding != nullptr) << s.name;
    if (s.encoding) {
      EXPECT_EQ(property<std::string>(ff, "GTN:APP:user_encoding"), s.encoding);
    }
    UDM_INST_PORT* clock = uutil_get_dff_clk(ff);
    UDM_INST_PORT* enable = uutil_get_dff_ena(ff);
    ASSERT_TRUE(clock && enable);
    EXPECT_EQ(net_of(clock), "clk");
    EXPECT_FALSE(clock->is_inverted());
    EXPECT_EQ(net_of(enable), "en");
    EXPECT_TRUE(enable->is_inverted());
    // No reset was set, so clear pins have no net.
    EXPECT_EQ(net_of(uutil_get_dff_clr(ff)), "");
  }
  // State flip-flops connect through their data and output pins.
  EXPECT_EQ(net_of(uutil_get_dff_data(instance(top, "s1"))), net_of(uutil_get_dff_oport(instance(top, "s0"))));
  EXPECT_NE(net_of(uutil_get_dff_data(instance(top, "s1"))), "");
}

// A host netlist may flag two reset states: both instances say so and the
// later one names the machine's reset.
TEST_F(SgudmTest, WithTwoResetStatesTheLaterOneNamesTheReset) {
  // s0 and s2 are both built as reset states, while the machine's reset_state is s0.
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  io(h, root, "clk", CDB_IO_INPUT);
  auto* machine = new CDB_STATE_MACHINE();
  machine->set_string_name("fsm");
  machine->set_num_states(3);
  h->get_machines()->push_back(machine);
  auto* s0 = add(h, new CDB_SGATE_STATE(machine, {}, true), name(root, "s0"));
  auto* s1 = add(h, new CDB_SGATE_STATE(machine, {}, false), name(root, "s1"));
  auto* s2 = add(h, new CDB_SGATE_STATE(machine, {}, true), name(root, "s2"));
  machine->set_states({s0, s1, s2});
  machine->set_reset_state(s0);
  UDM_MODULE* top = convert("top", h);
  // The later flagged state, s2, names the reset, overriding the machine's reset_state s0.
  EXPECT_EQ(property<std::string>(module("top.fsm"), "GTN:APP:reset_instance"), "s2");
  for (const char* state : {"s0", "s2"}) EXPECT_TRUE(property<bool>(instance(top, state), "GTN:APP:is_reset")) << state;
  EXPECT_FALSE(property<bool>(instance(top, "s1"), "GTN:APP:is_reset"));
  // No report entry is expected for the duplicate.
  EXPECT_TRUE(msg_get_default_report()->entries().empty());
}

TEST_F(SgudmTest, AResetDrivenFromInsideReachesTheClearsOnADrivenNet) {
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  CDB_SGATE_IO* clk = io(h, root, "clk", CDB_IO_INPUT);
  CDB_SGATE_IO* rst = io(h, root, "rst", CDB_IO_INPUT);
  // The reset comes from a gate that drives nothing else: its net is made
  // for the controls and still has the gate as its driver.
  auto* gate = add(h, new CDB_SGATE_COMB(CDB_COMB_INVERTER, true), name(root, "rn"));
  // rst drives inverter rn; rn's output drives no node and is used only as the machine's reset.
  wire(rst->get_preferred_oterm(), more_input(gate));
  auto* machine = new CDB_STATE_MACHINE();
  machine->set_string_name("m");
  machine->set_num_states(2);
  h->get_machines()->push_back(machine);
  auto* s0 = add(h, new CDB_SGATE_STATE(machine, {}, true), name(root, "s0"));
  auto* s1 = add(h, new CDB_SGATE_STATE(machine, {}, false), name(root, "s1"));
  machine->set_states({s0, s1});
  // The false flag leaves clock_inverted false on the machine's module.
  machine->set_clk(clk->get_preferred_oterm(), false);
  // The reset's true flag shows up as an inversion on each state's clear pin.
  machine->set_reset(gate->get_preferred_oterm(), true);
  UDM_MODULE* top = convert("top", h);
  for (const char* state : {"s0", "s1"}) {
    UDM_INST_PORT* clear = uutil_get_dff_clr(instance(top, state));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(net_of(clear), "rn") << state;
    EXPECT_TRUE(clear->is_inverted()) << state;
    // No clock enable was set, so enable pins stay unconnected.
    EXPECT_EQ(net_of(uutil_get_dff_ena(instance(top, state))), "") << state;
  }
  // rn's output pin o is the driver of the net the clears use.
  EXPECT_EQ(net_of(pin(instance(top, "rn"), "o")), "rn");
  EXPECT_FALSE(property<bool>(module("top.m"), "GTN:APP:clock_inverted"));
}

// ---- Connections ----

TEST_F(SgudmTest, NetsInversionsConstantsAndSweeping) {
  // Inputs a and b feed AND gate g; g drives y, inverted, and flip-flop q; flip-flop sub|q feeds
  // q; q drives z.
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  CDB_SGATE_IO* a = io(h, root, "a", CDB_IO_INPUT);
  CDB_SGATE_IO* b = io(h, root, "b", CDB_IO_INPUT);
  CDB_SGATE_IO* y = io(h, root, "y", CDB_IO_OUTPUT);
  CDB_SGATE_IO* z = io(h, root, "z", CDB_IO_OUTPUT);
  auto* g = add(h, new CDB_SGATE_COMB(CDB_COMB_AND, true), name(root, "g"));
  auto* q = add(h, new CDB_SGATE_DFF(true), name(root, "q"));
  auto* q2 = add(h, new CDB_SGATE_DFF(true), name(name(root, "sub"), "q"));
  CDB_SGATE_ITERM* g0 = more_input(g);
  CDB_SGATE_ITERM* g1 = more_input(g);
  wire(a->get_preferred_oterm(), g0);
  // b is inverted at its driver and at its load: no mark.
  b->get_preferred_oterm()->invert();
  g1->invert();
  wire(b->get_preferred_oterm(), g1);
  // Exactly one side inverted: a mark on the driven port.
  CDB_SGATE_ITERM* out = input_at(y, 0);
  out->invert();
  wire(g->get_preferred_oterm(), out);
  // The same driver feeds a second load, so y's port and q's data pin share net g.
  wire(g->get_preferred_oterm(), input_at(q, 0));
  // Constants: the clock to vdd, the clear to gnd.
  input_at(q, 1)->set_vcc();
  input_at(q, 2)->set_gnd();
  input_at(q2, 1)->set_vcc();
  wire(q->get_preferred_oterm(), input_at(z, 0));
  // Two drivers whose unit names are both q: q and q_0.
  wire(q2->get_preferred_oterm(), input_at(q, 3));
  UDM_MODULE* top = convert("top", h);
  UDM_INSTANCE* gate = instance(top, "g");
  UDM_INSTANCE* ff = instance(top, "q");
  ASSERT_TRUE(gate && ff);
  EXPECT_EQ(net_of(port(top, "a")), "a");
  EXPECT_EQ(net_of(port(top, "b")), "b");
  EXPECT_EQ(net_of(port(top, "y")), "g");
  EXPECT_TRUE(port(top, "y")->is_inverted());
  EXPECT_FALSE(port(top, "a")->is_inverted());
  EXPECT_FALSE(port(top, "b")->is_inverted());
  // The double inversion on b cancels, so none of g's pins is marked.
  for (const UDM_INST_PORT* p : gate->iter_inst_ports()) EXPECT_FALSE(p->is_inverted()) << p->name();
  EXPECT_EQ(net_of(uutil_get_dff_data(ff)), "g");
  EXPECT_EQ(net_of(uutil_get_dff_clk(ff)), "vdd");
  EXPECT_EQ(net_of(uutil_get_dff_clr(ff)), "gnd");
  EXPECT_EQ(net_of(uutil_get_dff_oport(ff)), "q");
  EXPECT_EQ(net_of(port(top, "z")), "q");
  // The flip-flop under sub is named by its path below the top, sub|q.
  EXPECT_EQ(net_of(uutil_get_dff_oport(instance(top, "sub|q"))), "q_0");
  // gnd has a single connection and stays; nothing else ends with one.
  for (const UDM_NET* net : top->iter_nets()) {
    // Each net's connections are counted across both module ports and instance pins.
    const size_t connections = net->iter_ports().size() + net->iter_inst_ports().size();
    const std::string net_name = net->name();
    if (net_name != "gnd" && net_name != "vdd") {
      EXPECT_GE(connections, 2u) << net_name;
    }
  }
  EXPECT_NE(std::find(net_names(top).begin(), net_names(top).end(), std::string("gnd")), net_names(top).end());
}

TEST_F(SgudmTest, OperatorBitsMeetTheLibraryPrimitivesBusPins) {
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  // x and y are 2-bit groups. With left 1 and right 0, member 0 is bit 0, so x[bit] is the node
  // for bit bit.
  const std::vector<CDB_SGATE_IO*> x = vector_port(h, root, "x", 1, 0, CDB_IO_INPUT);
  const std::vector<CDB_SGATE_IO*> y = vector_port(h, root, "y", 1, 0, CDB_IO_OUTPUT);
  CDB_SGATE_IO* c = io(h, root, "c", CDB_IO_OUTPUT);
  auto* sum = add(h, new CDB_SGATE_OPERATOR(CDB_OPER_ADDITION), name(root, "add"));
  for (unsigned bit = 0; bit < 2; ++bit) {
    wire(x[bit]->get_preferred_oterm(), sum->get_iterm(CDB_OPER_PORT_A, bit));
    // Every B bit is tied to ground, so pin b[1] is expected on net gnd.
    sum->get_iterm(CDB_OPER_PORT_B, bit)->set_gnd();
    wire(sum->get_oterm(CDB_OPER_PORT_RESULT, bit), input_at(y[bit], 0));
  }
  // Carry-out bit 0 drives scalar output c.
  wire(sum->get_oterm(CDB_OPER_PORT_CARRY_OUT, 0), input_at(c, 0));
  UDM_MODULE* top = convert("top", h);
  UDM_INSTANCE* adder = instance(top, "add");
  ASSERT_NE(adder, nullptr);
  EXPECT_EQ(net_of(pin(adder, "a[1]")), "x[1]");
  EXPECT_EQ(net_of(pin(adder, "a[0]")), "x[0]");
  EXPECT_EQ(net_of(pin(adder, "b[1]")), "gnd");
  EXPECT_EQ(net_of(pin(adder, "o[1]")), net_of(port(top, "y[1]")));
  // Each result bit has its own net.
  EXPECT_NE(net_of(pin(adder, "o[0]")), net_of(pin(adder, "o[1]")));
  EXPECT_EQ(net_of(pin(adder, "cout")), net_of(port(top, "c")));
  // Nothing drives carry-in, so its pin has no net.
  EXPECT_EQ(net_of(pin(adder, "cin")), "");
}

// Every operator the gate netlist makes has a library primitive; shifts take
// their second width from the amount, selectors call their operands select
// and data. A type no front end makes stays a broken invariant.
TEST_F(SgudmTest, EveryOperatorTypeOfTheGateNetlistMeetsItsPrimitive) {
  struct PIN_BITS {
    CDB_OPER_PORT_TYPE port;
    unsigned width;
    const char* last_pin;  // the pin of the highest bit
  };
  const struct {
    CDB_OPER_TYPE type;
    std::vector<PIN_BITS> pins;
    const char* master;
  } cases[] = {
      {CDB_OPER_SHIFT_LEFT,
       {{CDB_OPER_PORT_A, 2, "a[1]"}, {CDB_OPER_PORT_AMOUNT, 1, "amount[0]"}, {CDB_OPER_PORT_RESULT, 2, "o[1]"}},
       "OPER_4_2_1_2"},
      {CDB_OPER_SELECTOR,
       {{CDB_OPER_PORT_A, 2, "sel[1]"}, {CDB_OPER_PORT_B, 2, "data[1]"}, {CDB_OPER_PORT_RESULT, 1, "o[0]"}},
       "OPER_10_2_2_1"},
      {CDB_OPER_MUX,
       {{CDB_OPER_PORT_A, 1, "sel[0]"}, {CDB_OPER_PORT_B, 2, "data[1]"}, {CDB_OPER_PORT_RESULT, 1, "o[0]"}},
       "OPER_9_1_2_1"},
      {CDB_OPER_ENABLED_DECODER,
       {{CDB_OPER_PORT_A, 1, "a[0]"}, {CDB_OPER_PORT_ENABLE, 1, "en"}, {CDB_OPER_PORT_RESULT, 2, "o[1]"}},
       "OPER_21_1_0_2"},
      {CDB_OPER_DIVIDE,
       {{CDB_OPER_PORT_A, 2, "a[1]"}, {CDB_OPER_PORT_B, 2, "b[1]"}, {CDB_OPER_PORT_RESULT, 2, "o[1]"}},
       "OPER_2_2_2_2"},
  };
  for (const auto& c : cases) {
    // Each case gets its own top unit, named after the operator's type number, so modules of
    // different cases do not collide.
    const std::string unit = "op" + std::to_string(int(c.type));
    HDB_INSTANCE_NAME* top_name = name(nullptr, unit);
    CDB_SGATE_HIERARCHY* h = hierarchy(top_name);
    CDB_SGATE_IO* x = io(h, top_name, "x", CDB_IO_INPUT);
    auto* op = add(h, new CDB_SGATE_OPERATOR(c.type), name(top_name, "op"));
    // Every input bit is driven from x. Each result bit drives its own output y<bit>, so the
    // result's width shows in the pins made.
    for (const PIN_BITS& p : c.pins)
      for (unsigned bit = 0; bit < p.width; ++bit) {
        if (p.port != CDB_OPER_PORT_RESULT) {
          wire(x->get_preferred_oterm(), op->get_iterm(p.port, bit));
          continue;
        }
        CDB_SGATE_IO* y = io(h, top_name, "y" + std::to_string(bit), CDB_IO_OUTPUT);
        wire(op->get_oterm(p.port, bit), input_at(y, 0));
      }
    UDM_MODULE* top = convert(unit, h);
    UDM_INSTANCE* made = instance(top, "op");
    ASSERT_NE(made, nullptr) << c.master;
    // The master's name depends on the operator type and its port widths, as listed in cases.
    EXPECT_EQ(made->get_master()->name(), std::string(c.master));
    // The highest-bit pin of each port must be connected, which shows each width was carried over.
    for (const PIN_BITS& p : c.pins) EXPECT_NE(net_of(pin(made, p.last_pin)), "") << c.master << " " << p.last_pin;
  }
  CDB_SGATE_HIERARCHY* other = hierarchy(name(nullptr, "other"));
  // Operator type 30 is expected to have no library primitive, so conversion throws.
  add(other, new CDB_SGATE_OPERATOR(CDB_OPER_TYPE(30)), name(root, "strange"));
  BASEX_ELABORATE_RECORD* record = context("other", other);
  EXPECT_THROW(zelt_udm_convert_sgate_netlist(record, nullptr, nullptr), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(SgudmTest, ADrivenPinThatHasANetAlreadyMergesTheTwoNets) {
  // A bidirectional component port stands for one pin with both terms: the
  // component drives it first, then a port drives it too.
  CDB_SGATE_HIERARCHY* h = hierarchy(root);
  auto* child = add(h, new CDB_SGATE_COMPONENT(true), name(root, "u1"));
  child->set_string_name("sub:u1");
  CDB_SGATE_ITERM* in = nullptr;
  CDB_SGATE_OTERM* out = nullptr;
  // Asks the component for a bidirectional port p, making both of its terms.
  ASSERT_TRUE(child->retrieve_known_port("p", CDB_SGATE_COMPONENT::PORT_BIDIR, &in, &out, true));
  CDB_SGATE_IO* y = io(h, root, "y", CDB_IO_OUTPUT);
  CDB_SGATE_IO* a = io(h, root, "a", CDB_IO_INPUT);
  // The component's output term drives y; a drives its input term. The single pin p is therefore
  // driven twice.
  wire(out, input_at(y, 0));
  wire(a->get_preferred_oterm(), in);
  UDM_MODULE* top = convert("top", h);
  UDM_INSTANCE* u1 = instance(top, "u1");
  ASSERT_NE(u1, nullptr);
  // The master is named from "sub:u1" less its instance suffix.
  EXPECT_STREQ(u1->get_master()->name(), "sub");
  EXPECT_TRUE(port(u1->get_master(), "p")->is_bidir());
  const std::string merged = net_of(pin(u1, "p"));
  // Both drivers meet on one net, named after the component, that also holds a's and y's ports.
  EXPECT_EQ(merged, "u1");
  EXPECT_EQ(net_of(port(top, "a")), merged);
  EXPECT_EQ(net_of(port(top, "y")), merged);
  // The merge leaves no second net behind.
  EXPECT_EQ(net_names(top), std::vector<std::string>{merged});
}

// ---- The exports over a two-level hierarchy ----

class SgudmHierarchyTest : public SgudmTest {
 protected:
  // A top with two instances u1 and u2 of sub, as the kit's conversion made
  // it: one shared, filled module. Then the top's gate hierarchy with one
  // component node per instance.
  void SetUp() override {
    // sub has ports A and y plus a net inside, and is the master of both u1 and u2 in top.
    SgudmTest::SetUp();
    sub = UDM_MODULE::allocate(db(), "sub", 2, 0, no_box(), nullptr, 0);
    UDM_PORT::allocate(sub, "A", 0, nullptr)->set_input(true);
    // y is made an input here; the copy's conversion is expected to turn it into an output.
    UDM_PORT::allocate(sub, "y", 1, nullptr)->set_input(true);
    UDM_NET::allocate(sub, "inside");
    gtn_set_entity_name(sub, "sub");
    UDM_MODULE* top = UDM_MODULE::allocate(db(), "top", 0, 0, no_box(), nullptr, 0);
    db()->set_top_module(top);
    for (const char* instance_name : {"u1", "u2"}) {
      // Each instance gets one pin per port of sub.
      UDM_INSTANCE* inst = UDM_INSTANCE::allocate(top, instance_name, sub, UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
      for (UDM_PORT* p : sub->iter_ports()) UDM_INST_PORT::allocate(inst, p, nullptr);
    }
    top_gates = hierarchy(root);
    for (const char* instance_name : {"u1", "u2"}) {
      HDB_INSTANCE_NAME* iname = name(root, instance_name);
      auto* component = add(top_gates, new CDB_SGATE_COMPONENT(true), iname);
      component->set_string_name((std::string("sub:") + instance_name).c_str());
      CDB_SGATE_ITERM* in = nullptr;
      CDB_SGATE_OTERM* out = nullptr;
      // Each component node gets input A and output y, matching sub's ports by name.
      component->retrieve_known_port("A", CDB_SGATE_COMPONENT::PORT_INPUT, &in, &out, true);
      component->retrieve_known_port("y", CDB_SGATE_COMPONENT::PORT_OUTPUT, &in, &out, true);
      components.push_back(component);
      instance_names.push_back(iname);
    }
  }
  // The child's gate hierarchy: an input, y out, a buffer between.
  CDB_SGATE_HIERARCHY* child_gates(size_t which, const char* input = "a") {
    // The child's nodes are named under its own instance name, so paths match the component's. The
    // input is lower-case a by default, against sub's A.
    CDB_SGATE_HIERARCHY* h = hierarchy(instance_names[which]);
    CDB_SGATE_IO* a = io(h, instance_names[which], input, CDB_IO_INPUT);
    CDB_SGATE_IO* y = io(h, instance_names[which], "y", CDB_IO_OUTPUT);
    auto* buffer = add(h, new CDB_SGATE_BUFFER(CDB_BUFFER_PLAIN, true), name(instance_names[which], "b"));
    wire(a->get_preferred_oterm(), input_at(buffer, 0));
    wire(buffer->get_preferred_oterm(), input_at(y, 0));
    return h;
  }
  // Converts the child's gates under its component, as unit sub.
  UDM_MODULE* convert_child(size_t which) { return convert("sub", child_gates(which), components[which]); }

  // The shared module made in SetUp.
  UDM_MODULE* sub = nullptr;
  // The top's gate hierarchy, which has one component node per instance.
  CDB_SGATE_HIERARCHY* top_gates = nullptr;
  // Component nodes for u1 and u2, in order; instance_names holds their names in the same order.
  std::vector<CDB_SGATE_COMPONENT*> components;
  std::vector<HDB_INSTANCE_NAME*> instance_names;
};

TEST_F(SgudmHierarchyTest, ASharedChildIsCopiedAndItsLastOwnerKeepsIt) {
  UDM_MODULE* top = convert("top", top_gates);
  EXPECT_EQ(top, db()->get_top_module(4));
  EXPECT_EQ(top->iter_instances().size(), 2u);  // filled already: not rebuilt
  // Registration maps u1's component to module sub, with a null second member.
  register_children(nullptr, top_gates);
  EXPECT_EQ(zelt_udm_caches().m_component_to_module[components[0]->get_debug_number()],
            (std::pair<std::string, CDB_SGATE_COMPONENT*>{"sub", nullptr}));

  // sub still has two instances, so converting u1 is expected to make a copy rather than change
  // sub.
  UDM_MODULE* copy = convert_child(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, sub);
  // A copied module gets a different created_by code from one built from scratch.
  EXPECT_EQ(created_by(copy), "US");
  EXPECT_EQ(gtn_get_entity_name(copy), "sub");
  EXPECT_EQ(instance(top, "u1")->get_master(), copy);
  // Only u1 is moved to the copy; u2 keeps sub.
  EXPECT_EQ(instance(top, "u2")->get_master(), sub);
  // The copy was filled from the gates; its ports took the I/O nodes' names
  // (a matched A ignoring case) and direction (y became an output).
  EXPECT_EQ(port_names(copy), (std::vector<std::string>{"a", "y"}));
  EXPECT_TRUE(port(copy, "y")->is_output());
  // The direction change is reported in the debug trace with the copy's generated name.
  EXPECT_TRUE(traced("Changing port direction for y on module " + std::string(copy->name()) + " to output"));
  EXPECT_NE(instance(copy, "b"), nullptr);
  EXPECT_EQ(net_of(port(copy, "a")), "a");

  // u2 is now the only instance of sub: it keeps it, unchanged.
  const size_t modules_before = db()->modules().size();
  UDM_MODULE* kept = convert_child(1);
  EXPECT_EQ(kept, sub);
  EXPECT_EQ(db()->modules().size(), modules_before);
  // Keeping sub means its content and port names stay as they were: no buffer is added and A is
  // not renamed.
  EXPECT_EQ(instance(sub, "b"), nullptr);
  EXPECT_EQ(port_names(sub), (std::vector<std::string>{"A", "y"}));
}

TEST_F(SgudmHierarchyTest, ConvertingOneHierarchyTwiceIsAnInternalError) {
  convert("top", top_gates);
  register_children(nullptr, top_gates);
  // Component 0 is converted once with another fresh child hierarchy. Converting it again with
  // again must then raise an internal error.
  CDB_SGATE_HIERARCHY* again = child_gates(0);
  convert("sub", child_gates(0), components[0]);
  BASEX_ELABORATE_RECORD* record = context("sub", again, components[0]);
  EXPECT_THROW(zelt_udm_convert_sgate_netlist(record, components[0], nullptr), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(SgudmHierarchyTest, RegistrationNeedsItsParentModuleAndTheChildInstances) {
  // A component that was never converted has no module to look in.
  EXPECT_THROW(register_children(components[0], child_gates(0)), MSG_INTERNAL_ERROR_EXCEPTION);
  // A component node whose instance the parent module lacks.
  HDB_INSTANCE_NAME* stray = name(root, "u9");
  add(top_gates, new CDB_SGATE_COMPONENT(true), stray);
  convert("top", top_gates);
  EXPECT_THROW(register_children(nullptr, top_gates), MSG_INTERNAL_ERROR_EXCEPTION);
  // Without a UDM database registration does nothing.
  DMS_DESIGN bare(false);
  // A design made with false has no UDM database; registration must return without throwing even
  // though top_gates holds u9.
  EXPECT_NO_THROW(zelt_udm_register_component(DMS_DESIGN_HANDLE(&bare), nullptr, top_gates));
}

TEST_F(SgudmHierarchyTest, ReregistrationMovesAnEntryOnlyOntoAnEmptyOne) {
  convert("top", top_gates);
  register_children(nullptr, top_gates);
  // A reference to the cache's map, used to watch entries move and vanish, including after the
  // cache is cleared.
  auto& map = zelt_udm_caches().m_component_to_module;
  CDB_SGATE_COMPONENT replacement(true);
  // components[0]'s entry moves to the replacement, and the old key is removed.
  zelt_udm_reregister_component(components[0], &replacement);
  EXPECT_EQ(map[replacement.get_debug_number()].first, "sub");
  EXPECT_EQ(map.count(components[0]->get_debug_number()), 0u);
  // Onto a component that has a module already.
  EXPECT_THROW(zelt_udm_reregister_component(components[1], &replacement), MSG_INTERNAL_ERROR_EXCEPTION);
  // From a component without an entry: the new one gets an empty entry.
  CDB_SGATE_COMPONENT unknown(true);
  CDB_SGATE_COMPONENT fresh(true);
  zelt_udm_reregister_component(&unknown, &fresh);
  ASSERT_EQ(map.count(fresh.get_debug_number()), 1u);
  // The empty first member marks a component without a module.
  EXPECT_TRUE(map[fresh.get_debug_number()].first.empty());
  // After clearing, nothing is remembered.
  zelt_udm_clear_cache();
  EXPECT_TRUE(map.empty());
}

TEST_F(SgudmHierarchyTest, PortsMatchIgnoringCaseOnlyWhileNamesStayApart) {
  // A second port named like the first but for case turns such matching off:
  // the node a then takes the port a, and A is left over and removed.
  UDM_PORT* twin = nullptr;
  // The port count is raised before allocating index 2. A third port, a, is then added beside A.
  sub->increase_num_ports(1);
  twin = UDM_PORT::allocate(sub, "a", 2, nullptr);
  twin->set_input(true);
  // Every instance of sub gets a pin for the new port, so instances keep matching their master.
  for (UDM_INSTANCE* inst : sub->iter_instances_of()) UDM_INST_PORT::allocate(inst, twin, nullptr);
  convert("top", top_gates);
  register_children(nullptr, top_gates);
  UDM_MODULE* copy = convert_child(0);
  // With case matching off, node a takes port a. Port A matches no node and is removed, leaving y
  // before a.
  EXPECT_EQ(port_names(copy), (std::vector<std::string>{"y", "a"}));
  EXPECT_EQ(net_of(port(copy, "a")), "a");
}

TEST_F(SgudmHierarchyTest, ABusLargerThanItsGroupShrinksAndFreesItsPorts) {
  // u1's module has a bus d[7:0]; its gates have a group d[3:0].
  UDM_MODULE* top = db()->get_top_module(4);
  // Module wide has eight input ports in a bus d[7:0], with bus index bit holding d[bit].
  UDM_MODULE* wide = UDM_MODULE::allocate(db(), "wide", 8, 0, no_box(), nullptr, 0);
  UDM_PORT_BUS* bus = UDM_PORT_BUS::allocate(wide, "d", 7, 0);
  for (int bit = 0; bit < 8; ++bit) {
    UDM_PORT* p = UDM_PORT::allocate(wide, ("d[" + std::to_string(bit) + "]").c_str(), unsigned(bit), nullptr);
    p->set_input(true);
    bus->set_port(bit, p);
  }
  // Still empty: it is filled without a copy.
  instance(top, "u1")->deallocate();
  // u1 is rebuilt on wide with one pin per port, so wide has a single user.
  UDM_INSTANCE* u1 = UDM_INSTANCE::allocate(top, "u1", wide, UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
  for (UDM_PORT* p : wide->iter_ports()) UDM_INST_PORT::allocate(u1, p, nullptr);
  design->get_udm_db_cache()->clear();
  convert("top", top_gates);
  register_children(nullptr, top_gates);
  CDB_SGATE_HIERARCHY* h = hierarchy(instance_names[0]);
  // The child's gates have only a 4-bit group d[3:0].
  vector_port(h, instance_names[0], "d", 3, 0, CDB_IO_INPUT);
  UDM_MODULE* result = convert("wide", h, components[0]);
  // wide is filled in place, and its bus shrinks to the group's range.
  ASSERT_EQ(result, wide);
  // Ports d[4] to d[7] are freed, leaving four.
  EXPECT_EQ(wide->get_num_ports(), 4u);
  const UDM_PORT_BUS* shrunk = port(wide, "d[0]")->get_bus();
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(shrunk->get_left_index(), 3);
  EXPECT_EQ(shrunk->get_right_index(), 0);
  for (int bit = 0; bit < 4; ++bit) EXPECT_STREQ(shrunk->get_port(bit)->name(), ("d[" + std::to_string(bit) + "]").c_str());
}

TEST_F(SgudmHierarchyTest, AMasterHierarchyLendsItsModuleAndGrowsTheOldOne) {
  convert("top", top_gates);
  register_children(nullptr, top_gates);
  // u1 converts into its own copy, with a third port.
  CDB_SGATE_HIERARCHY* first = child_gates(0, "A");
  // u1's gates use port name A and add an output extra, so its module must differ from sub.
  io(first, instance_names[0], "extra", CDB_IO_OUTPUT);
  UDM_MODULE* master = convert("sub", first, components[0]);
  ASSERT_EQ(master->get_num_ports(), 3u);
  // u2's gates are a copy of u1's: u2 takes u1's module, sub has no user left.
  BASEX_ELABORATE_RECORD* record = context("sub", child_gates(1, "A"), components[1], nullptr);
  // instance_names[0] names u1's hierarchy as master: u2 is expected to take u1's module instead
  // of being converted on its own.
  EXPECT_TRUE(zelt_udm_convert_sgate_netlist(record, components[1], instance_names[0]));
  EXPECT_EQ(record->udm_module(), master);
  UDM_MODULE* top = db()->get_top_module(4);
  EXPECT_EQ(instance(top, "u2")->get_master(), master);
  // Once u2 moves, sub has no instances left and is removed.
  EXPECT_EQ(module("sub"), nullptr);
  EXPECT_EQ(zelt_udm_caches().m_component_to_module[components[1]->get_debug_number()].first, master->name());
  // The cache maps u2's component to the master's name, and the old module name sub to the
  // master's name.
  EXPECT_EQ(zelt_udm_caches().m_module_to_master["sub"], master->name());
  // A module later made under the freed name is not taken for the master.
  UDM_MODULE::allocate(db(), "sub", 0, 0, no_box(), nullptr, 0);
  // A master hierarchy named elsewhere that maps to module name sub. That name now belongs to the
  // new empty module just made, not to the master.
  zelt_udm_caches().m_hierarchy_to_module["elsewhere"] = "sub";
  HDB_INSTANCE_NAME* elsewhere = name(nullptr, "elsewhere");
  CDB_SGATE_COMPONENT* third = components[1];
  BASEX_ELABORATE_RECORD* again = context("sub", child_gates(1, "A"), third, nullptr);
  EXPECT_TRUE(zelt_udm_convert_sgate_netlist(again, third, elsewhere));
  // The conversion still resolves to the first master rather than the new module that took the
  // freed name.
  EXPECT_EQ(again->udm_module(), master);
}

}  // namespace
