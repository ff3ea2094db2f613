// A few-line way to write a netlist, for tests and small tools:
//
//   NetlistBuilder b("top");
//   b.Input("a", 4).Input("clk").Output("q");
//   b.Gate(PRIM_AND, "g1", "n1", {"a[0]", "a[1]"});
//   b.Gate(PRIM_DFF, "r1", "q", {"n1", "clk"});
//   b.Add("u1", sub_view, {{"i", "n1"}, {"o", ""}});
//
// Nets are named and made on first mention. A port of width w is a bus
// [w-1:0] of ports "<name>[k]" on nets of the same names, which make a net bus.
#pragma once

#include <initializer_list>
#include <utility>

#include "verific/database/ViewKinds.h"

namespace Verific {

class DesignObj;
class Instance;
class Net;
class Netlist;

class NetlistBuilder {
 public:
  // A new user netlist in a new cell of the same name in library (made when
  // missing).
  explicit NetlistBuilder(const char* name, const char* library = "work");
  // Goes on building an existing netlist.
  explicit NetlistBuilder(Netlist* netlist) : m_netlist(netlist) {}

  Netlist* netlist() const { return m_netlist; }

  NetlistBuilder& Input(const char* name, unsigned width = 0) { return AddPort(name, DIR_IN, width); }
  NetlistBuilder& Output(const char* name, unsigned width = 0) { return AddPort(name, DIR_OUT, width); }
  NetlistBuilder& Inout(const char* name, unsigned width = 0) { return AddPort(name, DIR_INOUT, width); }
  // The net of that name, made when missing.
  Net* GetNet(const char* name);

  // An instance of view; each pin (a port name of the view, or a bus name
  // whose element k goes to "<net>[k]") goes to the named net, "" leaves it
  // open.
  Instance* Add(const char* instance, Netlist* view,
                std::initializer_list<std::pair<const char*, const char*>> pins);
  // A primitive: output on its first port, inputs on the ports after it, in
  // order (gates take as many inputs as given).
  Instance* Gate(unsigned type, const char* instance, const char* output, std::initializer_list<const char*> inputs);
  NetlistBuilder& Attribute(DesignObj* object, const char* name, const char* value);

 private:
  NetlistBuilder& AddPort(const char* name, unsigned direction, unsigned width);
  Netlist* m_netlist;
};

}  // namespace Verific
