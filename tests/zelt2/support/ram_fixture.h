// Kit RAMs built in a few lines for the RAM tests: a RAM net of given
// dimensions and its read and write port instances, each address bit on a
// named net (constants "zero" and "one" are driven by constant gates).
#pragma once

#include <string>
#include <vector>

#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/RamNet.h"
#include "verific/database/TypeRange.h"
#include "zelt2/support/gate_fixture.h"

struct RAM_SHAPE {
  int left = 0, right = 15;            // words
  int word_left = 7, word_right = 0;  // bits of a word
  Verific::TypeRange* make() const {
    return new Verific::TypeRangeArray("mem_t", left, right,
                                       new Verific::TypeRangeArray("word_t", word_left, word_right, nullptr));
  }
  unsigned words() const { return unsigned(std::abs(left - right) + 1); }
  unsigned word_bits() const { return unsigned(std::abs(word_left - word_right) + 1); }
};

class RAM_BUILDER {
 public:
  explicit RAM_BUILDER(Verific::NetlistBuilder& b) : m_b(b) {
    m_b.Gate(Verific::PRIM_GND, "gnd", "zero", {});
    m_b.Gate(Verific::PRIM_PWR, "vcc", "one", {});
  }
  Verific::Net* ram(const char* name, const RAM_SHAPE& shape, const char* initial = nullptr,
                    Verific::linefile_type at = 0) {
    m_shape = shape;
    m_ram = name;
    return m_b.netlist()->AddNet(
        new Verific::RamNet(name, shape.make(), shape.words() * shape.word_bits(), initial, at));
  }
  // A write port: address nets most significant first, data bus net, enable
  // and clock nets ("" for an unclocked port).
  Verific::Instance* write(const char* name, const std::vector<std::string>& address, const char* data,
                           unsigned data_width, const char* enable, const char* clock = "clk") {
    const bool clocked = *clock != 0;
    Verific::Netlist* view = Verific::Oper::WritePort(m_shape.make(), unsigned(address.size()), data_width, clocked);
    Verific::Instance* port = m_b.Add(name, view, {{"write_data", data}, {"write_enable", enable}, {"ram", m_ram}});
    if (clocked) port->ConnectPort(view->FindPort("clk"), m_b.GetNet(clock));
    connect_address(port, address);
    return port;
  }
  Verific::Instance* read(const char* name, const std::vector<std::string>& address, const char* data,
                          unsigned data_width) {
    Verific::Netlist* view = Verific::Oper::ReadPort(m_shape.make(), unsigned(address.size()), data_width);
    Verific::Instance* port = m_b.Add(name, view, {{"read_data", data}, {"ram", m_ram}});
    connect_address(port, address);
    return port;
  }
  // n address nets "<base>[n-1]" .. "<base>[0]", most significant first.
  static std::vector<std::string> bus(const char* base, unsigned n) {
    std::vector<std::string> nets;
    for (unsigned k = n; k-- > 0;) nets.push_back(std::string(base) + "[" + std::to_string(k) + "]");
    return nets;
  }

 private:
  void connect_address(Verific::Instance* port, const std::vector<std::string>& address) {
    for (unsigned position = 0; position < address.size(); ++position)
      port->ConnectPort(port->View()->AddressPort(position), m_b.GetNet(address[position].c_str()));
  }
  Verific::NetlistBuilder& m_b;
  RAM_SHAPE m_shape;
  const char* m_ram = "mem";
};
