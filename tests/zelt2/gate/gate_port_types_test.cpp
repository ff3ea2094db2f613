// Port types: host types built from the kit's type ranges of Verilog ports
// (packed, unpacked and multi-dimensional), entered with the ports into the
// unit's record; none for VHDL units; the dumps.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gate/zelt2_port_type_registrar.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_type.h"
#include "support/death_test_exit.h"
#include "support/temp_dir.h"
#include "verific/database/Bus.h"
#include "verific/database/TypeRange.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

std::string describe(const HDB_TYPE* type) {
  if (!type) return "none";
  std::string text = std::string(type->get_kind_name()) + " '" + type->get_text() + "'";
  for (const HDB_RANGE& range : type->get_ranges())
    text += " [" + std::to_string(range.left) + ":" + std::to_string(range.right) + (range.fixed ? "]!" : "]");
  if (type->get_flag()) text += " flag";
  if (type->get_element()) text += " of (" + describe(type->get_element()) + ")";
  return text;
}

// Builds a packed "logic" array range from left to right, optionally nesting another range as its
// element. The tests delete only the outermost range they create.
TypeRange* packed(int left, int right, TypeRange* element = nullptr) {
  return new TypeRangeArray("logic", left, right, element, true);
}

TEST(GatePortTypes, HostTypesOfTypeRanges) {
  struct CASE {
    const char* name;
    TypeRange* range;
    const char* type;
  };
  const CASE cases[] = {
      {"packed vector", packed(7, 0), "array ' packed array(line 12)' [7:0] of (logic 'logic')"},
      {"packed two dimensions", packed(3, 0, packed(7, 0)),
       "array ' packed array(line 12)(0)' [3:0] [7:0] of (logic 'logic')"},
      {"unpacked of packed", new TypeRangeArray("logic", 0, 3, packed(7, 0), false),
       "array ' unpacked array(line 12)' [0:3] flag of (array ' packed array(line 12)' [7:0] of (logic 'logic'))"},
      {"unpacked of bits", new TypeRangeArray("", 0, 1, nullptr, false),
       "array ' unpacked array(line 12)' [0:1] flag of (logic 'logic')"},
      {"bit", new TypeRangeScalar("logic", 0, 0), "logic 'logic [0:0]'"},
      {"integer range", new TypeRangeScalar("int", 0, 9), "scalar 'int [0:9]' [0:0]! flag"},
  };
  for (const CASE& c : cases) {
    // A fresh database per case, so no case can reuse a type entered by an earlier one.
    HDB_TYPE_DB types;
    EXPECT_EQ(describe(ZELT_VERILOG_PORT_REGISTRAR::build_type(c.range, 12, &types)), c.type) << c.name;
    // The type is described before its range is deleted.
    delete c.range;
  }
}

// Builds from structurally equal ranges must return the same pointer, and a different shape must
// return a new one.
TEST(GatePortTypes, TheDatabaseKeepsEachTypeOnce) {
  HDB_TYPE_DB types;
  TypeRange* first = packed(7, 0);
  TypeRange* second = packed(7, 0);
  TypeRange* other = packed(3, 0);
  const HDB_TYPE* a = ZELT_VERILOG_PORT_REGISTRAR::build_type(first, 4, &types);
  EXPECT_EQ(ZELT_VERILOG_PORT_REGISTRAR::build_type(second, 4, &types), a);
  EXPECT_NE(ZELT_VERILOG_PORT_REGISTRAR::build_type(other, 4, &types), a);
  // The three entries are the [7:0] array, the [3:0] array and one logic element used by both.
  EXPECT_EQ(types.db_size(), 3u);  // the bit type is shared
  delete first;
  delete second;
  delete other;
}

// The registration key is read once per process, so the conversions run in a
// fresh one; a mismatch is printed and fails the exit code.
TEST_F(GateTest, VerilogPortsAreRegisteredWithTheirTypesAndDumped) {
  // The threadsafe style re-executes the test binary for the child, so the registration key is
  // read afresh in that process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The inner block closes before end_death_test_child, so the temporary directory and both units
  // are destroyed first. The child's exit code carries the failure count, and only zero passes.
  EXPECT_EXIT(
      {
        int failures = 0;
        {
        TEMP_DIR dumps;
        cfg_set_value("zelt_register_port_types", "on");
        cfg_set_value("zelt_print_port_types", "on");
        cfg_set_value("synth_dump_directory", dumps.path());
        const auto expect = [&failures](bool ok, const std::string& what) {
          // A mismatch is printed and counted instead of stopping, so every later check still
          // runs.
          if (ok) return;
          std::fprintf(stderr, "mismatch: %s\n", what.c_str());
          ++failures;
        };
        HDB_ENTITY unit(nullptr, nullptr, "top", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
        info->set_entity(&unit);
        info->set_port_type_registration(true);
        NetlistBuilder b = module("top");
        b.Input("p", 8).Output("q", 32).Input("mem", 32).Output("n", 4);
        b.netlist()->FindNetBus("p")->SetLinefile(at_line(21));
        b.netlist()->FindNetBus("q")->SetLinefile(at_line(22));
        b.netlist()->FindNetBus("mem")->SetLinefile(at_line(23));
        TypeRange* p = packed(7, 0);
        p->SetPortDirection(DIR_IN);
        TypeRange* q = packed(3, 0, packed(7, 0));
        q->SetPortDirection(DIR_OUT);
        TypeRange* mem = new TypeRangeArray("logic", 0, 3, packed(7, 0), false);
        mem->SetPortDirection(DIR_IN);
        b.netlist()->RegisterTypeRange("p", p);
        b.netlist()->RegisterTypeRange("q", q);
        b.netlist()->RegisterTypeRange("mem", mem);
        b.netlist()->RegisterTypeRange("n", packed(3, 0));  // without a direction: no port type
        expect(convert(b.netlist()), "converted");
        const json ports = info->to_json()["port_types"];
        expect(ports.size() == 3, "three ports: " + ports.dump());
        if (ports.size() == 3) {
          // Ports come back in registration order, so index 2 is mem. n is missing because its
          // range has no direction.
          expect(ports[0]["name"] == "p" && ports[0]["direction"] == "input", ports[0].dump());
          // The line in the text, 21, comes from the linefile set on the net bus p.
          expect(ports[0]["type"]["text"] == " packed array(line 21)", ports[0].dump());
          expect(ports[1]["name"] == "q" && ports[1]["direction"] == "output", ports[1].dump());
          // For the two-dimensional packed port, the outer range [3:0] comes before the inner
          // [7:0].
          expect(ports[1]["type"]["ranges"] == json::array({json::array({3, 0}), json::array({7, 0})}), ports[1].dump());
          expect(ports[1]["type"]["text"] == " packed array(line 22)(0)", ports[1].dump());
          // mem is unpacked, so its type carries the flag and a packed array as its element.
          expect(ports[2]["type"]["flag"] == true && ports[2]["type"]["element"]["kind"] == "array", ports[2].dump());
        }
        std::ifstream port_dump(dumps.path() + "/top.hdb_port");
        std::stringstream text;
        text << port_dump.rdbuf();
        expect(text.str().find("  q output \" packed array(line 22)(0)\"") != std::string::npos, text.str());
        expect(std::filesystem::exists(dumps.path() + "/top.hdb_type"), "type dump");

        // A VHDL unit gets no registrar: no ports, and only its port dump.
        HDB_NAMESPACE fresh;
        new_context();
        info->set_settings_namespace(&fresh);
        HDB_ENTITY vhdl_unit(nullptr, nullptr, "ent", nullptr, HDB_DESIGN_UNIT::VHDL_UNIT, "work");
        info->set_entity(&vhdl_unit);
        info->set_port_type_registration(true);
        NetlistBuilder v("ent");
        v.netlist()->PutAttribute(" language", "vhdl");
        v.Input("p", 8);
        TypeRange* vp = packed(7, 0);
        vp->SetPortDirection(DIR_IN);
        v.netlist()->RegisterTypeRange("p", vp);
        expect(convert(v.netlist()), "vhdl converted");
        expect(vhdl_unit.get_ports().empty() && fresh.get_type_db() == nullptr, "no vhdl port types");
        expect(!std::filesystem::exists(dumps.path() + "/ent.hdb_port"), "no vhdl dump");
        }
        end_death_test_child(failures);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
