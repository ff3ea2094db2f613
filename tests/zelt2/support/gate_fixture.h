// Gate-netlist conversion of kit netlists built in a few lines: each test
// gets a clean database, store, configuration and message log, an
// elaboration context that records what the conversion registers, and the
// converted hierarchy as JSON to look at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_mgr.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_parameters.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Primitives.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2_msg_handler_auto.h"

class GateTest : public ::testing::Test {
 public:
  // A Verilog module in library "work".
  static Verific::NetlistBuilder module(const char* name, const char* library = "work") {
    Verific::NetlistBuilder builder(name, library);
    builder.netlist()->PutAttribute(" language", "verilog");
    return builder;
  }
  // Module and cell "child" of one gate: o = gate(i).
  static Verific::Netlist* child_cell(unsigned gate = Verific::PRIM_INV, const char* library = "work") {
    Verific::NetlistBuilder child = module("child", library);
    child.Input("i").Output("o");
    child.Gate(gate, "g", "o", {"i"});
    child.netlist()->PutAttribute(" cell_name", "child");
    return child.netlist();
  }
  // A handle on a line of the fixture file "design.v".
  static Verific::linefile_type at_line(unsigned line, const char* file = "/src/design.v") {
    return Verific::SourceFileTable::Make(file, line);
  }

 protected:
  void SetUp() override {
    Verific::Libset::Reset();
    delete_topdown_mgr();
    cfg_reset();
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    MSG_DEBUG_CAPTURE::clear();
    info = std::make_unique<BASEX_ELABORATE_RECORD>();
    info->set_settings_namespace(&ns);
  }
  void TearDown() override {
    info.reset();
    delete_topdown_mgr();
    Verific::Libset::Reset();
    cfg_reset();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    msg_get_default_report()->reset();
  }

  // Converts the netlist with the context info (a fresh one per call).
  bool convert(Verific::Netlist* netlist, ZELT2_TOPDOWN_ENTRY* entry = nullptr) {
    ZELT2_SGATE_CONVERTER converter(info.get(), netlist);
    return converter.netlist_conversion(entry);
  }
  void new_context() {
    info = std::make_unique<BASEX_ELABORATE_RECORD>();
    info->set_settings_namespace(&ns);
  }

  nlohmann::json hierarchy() const { return info->to_json()["hierarchy"]; }
  nlohmann::json nodes() const {
    const nlohmann::json h = hierarchy();
    return h.is_null() ? nlohmann::json::array() : h["nodes"];
  }
  // The first node of that name, else the component of that instance (the
  // host names it "cell:instance"), or null.
  nlohmann::json node(const std::string& name) const {
    for (const nlohmann::json& n : nodes())
      if (n["name"] == name) return n;
    const std::string tail = ":" + name;
    for (const nlohmann::json& n : nodes()) {
      if (n["kind"] != "component" || !n["name"].is_string()) continue;
      const std::string text = n["name"].get<std::string>();
      if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) return n;
    }
    return nullptr;
  }
  nlohmann::json node_at(size_t id) const { return nodes().at(id); }
  // "kind" or "kind/sub_kind" of every node, in order.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const nlohmann::json& n : nodes())
      out.push_back(n["kind"].get<std::string>() + (n.contains("sub_kind") ? "/" + n["sub_kind"].get<std::string>() : ""));
    return out;
  }
  // The name of the node driving input term k of the named node, or "".
  std::string driver_of(const std::string& name, size_t k) const {
    const nlohmann::json driver = node(name)["inputs"].at(k)["driver"];
    if (driver.is_null()) return "";
    const nlohmann::json d = node_at(driver["node"].get<size_t>());
    return d["name"].is_null() ? "#" + std::to_string(d["id"].get<int>()) : d["name"].get<std::string>();
  }
  static std::vector<unsigned> message_ids() {
    std::vector<unsigned> ids;
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) ids.push_back(entry.id);
    return ids;
  }

  HDB_NAMESPACE ns;
  std::unique_ptr<BASEX_ELABORATE_RECORD> info;
};
