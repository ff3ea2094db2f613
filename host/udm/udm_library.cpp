/*
 * Builds and hands out primitive modules for gate requests. read_shape takes the master name,
 * subtype, three counts and an optional sign from the request. The master name picks a fixed pin
 * table, or for "OPER" the subtype picks an operator table. plan_ports expands the chosen pins
 * into ordered ports and bus bits, and build_module makes the module and its properties.
 * get_module names the module from the shape and reuses any module of that name already in the
 * library's database, so each description is built once.
 */
#include "host/udm/udm_library.h"

#include <string>
#include <vector>

#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"

namespace {

// Where a pin's width comes from: a single port, one of the request's counts,
// or (for gates) one input port per count.
enum WIDTH : unsigned char { SINGLE, FIRST, SECOND, OUTPUTS, EACH_INPUT };

// One entry of a pin table: its name, direction, and where its width comes from.
struct PIN {
  const char* name;
  UDM_PORT::DIRECTION direction;
  WIDTH width;
};

constexpr UDM_PORT::DIRECTION IN = UDM_PORT::INPUT;
constexpr UDM_PORT::DIRECTION OUT = UDM_PORT::OUTPUT;

// pins holds up to six entries, and only the first count of them are used; kind is the value
// passed to uutil_set_sgate_type.
struct MASTER {
  const char* name;
  int kind;
  PIN pins[6];
  unsigned count;
};

// Every table lists its output first. Only COMB and TRI_BUS have an EACH_INPUT second pin, so only
// their module names carry the counts.
constexpr MASTER kMasters[] = {
    {"BUFFER", 0, {{"o", OUT, SINGLE}, {"i", IN, SINGLE}}, 2},
    {"COMB", 1, {{"o", OUT, SINGLE}, {"i", IN, EACH_INPUT}}, 2},
    {"DFFE", 2,
     {{"q", OUT, SINGLE}, {"d", IN, SINGLE}, {"clk", IN, SINGLE}, {"clrn", IN, SINGLE}, {"prn", IN, SINGLE},
      {"ena", IN, SINGLE}},
     6},
    {"IO_BUF", 4, {{"o", OUT, SINGLE}, {"i", IN, SINGLE}, {"oe", IN, SINGLE}}, 3},
    {"STATE", 7,
     {{"q", OUT, SINGLE}, {"d", IN, SINGLE}, {"clk", IN, SINGLE}, {"clrn", IN, SINGLE}, {"prn", IN, SINGLE},
      {"ena", IN, SINGLE}},
     6},
    {"MUX21", 23, {{"o", OUT, SINGLE}, {"a", IN, SINGLE}, {"b", IN, SINGLE}, {"s", IN, SINGLE}}, 4},
    {"CARRY_SUM", 24, {{"sout", OUT, SINGLE}, {"cout", OUT, SINGLE}, {"sin", IN, SINGLE}, {"cin", IN, SINGLE}}, 4},
    {"TRI_BUS", 25, {{"o", OUT, SINGLE}, {"i", IN, EACH_INPUT}}, 2},
    {"LATCH", 26,
     {{"q", OUT, SINGLE}, {"d", IN, SINGLE}, {"ena", IN, SINGLE}, {"aload", IN, SINGLE}, {"clrn", IN, SINGLE},
      {"prn", IN, SINGLE}},
     6},
};

// The pin table of an operator subtype, with up to five pins, count of them used.
struct OPERATOR {
  int subtype;
  PIN pins[5];
  unsigned count;
};

// FIRST pins take their width from num_inputs, SECOND pins from num_inputs2, and OUTPUTS pins from
// num_outputs.
constexpr PIN A{"a", IN, FIRST}, B{"b", IN, SECOND}, O{"o", OUT, OUTPUTS}, SEL{"sel", IN, FIRST},
    DATA{"data", IN, SECOND};

// Searched linearly by subtype, so the table's order carries no meaning.
constexpr OPERATOR kOperators[] = {
    {0, {A, B, {"cin", IN, SINGLE}, O, {"cout", OUT, SINGLE}}, 5},  // adder
    {1, {A, B, O}, 3},                                              // multiplier
    {2, {A, B, O}, 3},                                              // divider
    {3, {A, B, O}, 3},                                              // modulo
    {23, {A, B, O}, 3},                                             // remainder
    {4, {A, {"amount", IN, SECOND}, O}, 3},                         // shifts and rotations
    {5, {A, {"amount", IN, SECOND}, O}, 3},
    {6, {A, {"amount", IN, SECOND}, O}, 3},
    {7, {A, {"amount", IN, SECOND}, O}, 3},
    {8, {A, B, O}, 3},                         // less-than
    {9, {SEL, DATA, O}, 3},                    // N-to-1 multiplexer
    {10, {SEL, DATA, O}, 3},                   // selector
    {12, {SEL, DATA, O}, 3},                   // priority selector
    {11, {A, O}, 2},                           // decoder
    {21, {A, {"en", IN, SINGLE}, O}, 3},       // enabled decoder
};

// The sgate type given to every operator module.
constexpr int kOperatorKind = 44;

struct SHAPE {
  std::string master;
  int subtype = 0;
  // Filled from the request; plan_ports indexes this array by the pin's WIDTH.
  int counts[3] = {0, 0, 0};  // num_inputs, num_inputs2, num_outputs
  bool is_signed = false;
};

// Null when the name is absent or holds a different alternative of the variant.
template <class T>
const T* value_of(const DDM_LIBRARY_REQUEST& request, const char* name) {
  const auto found = request.find(name);
  return found == request.end() ? nullptr : boost::get<T>(&found->second);
}

// False when a count is missing or of the wrong kind.
bool read_shape(const DDM_LIBRARY_REQUEST& request, SHAPE* shape) {
  const std::string* master = value_of<std::string>(request, "GTN:LPRQ:master");
  const int* subtype = value_of<int>(request, "GTN:LPRQ:sgate_subtype");
  const int* counts[] = {value_of<int>(request, "GTN:LPRQ:num_inputs"), value_of<int>(request, "GTN:LPRQ:num_inputs2"),
                         value_of<int>(request, "GTN:LPRQ:num_outputs")};
  // All five values are required, whether or not the master uses the counts.
  if (!master || !subtype || !counts[0] || !counts[1] || !counts[2]) return false;
  shape->master = *master;
  shape->subtype = *subtype;
  for (int k = 0; k < 3; ++k) shape->counts[k] = *counts[k];
  // is_signed is optional and false when absent; present with a non-bool value, it fails the
  // request.
  if (request.count("GTN:LPOP:is_signed")) {
    const bool* is_signed = value_of<bool>(request, "GTN:LPOP:is_signed");
    if (!is_signed) return false;
    shape->is_signed = *is_signed;
  }
  return true;
}

// Linear search by name; "OPER" matches no entry here.
const MASTER* find_master(const std::string& name) {
  for (const MASTER& master : kMasters)
    if (name == master.name) return &master;
  return nullptr;
}

const OPERATOR* find_operator(int subtype) {
  for (const OPERATOR& op : kOperators)
    if (op.subtype == subtype) return &op;
  return nullptr;
}

// Builds names such as "DFFE_3", or with widths "OPER_0_8_8_8_signed" for subtype 0 with counts 8,
// 8 and 8, signed. Without widths, requests that differ only in counts share one module.
std::string module_name(const SHAPE& shape, bool with_widths) {
  std::string name = shape.master + "_" + std::to_string(shape.subtype);
  if (with_widths)
    for (int count : shape.counts) name += "_" + std::to_string(count);
  return shape.is_signed ? name + "_signed" : name;
}

// One port per pin, a bus of ports for a pin with a width; -1 when a width
// the pin needs is not positive.
struct PORT_PLAN {
  std::string name;
  UDM_PORT::DIRECTION direction;
  std::string bus;  // empty for a single port
  int bus_index;
};

// Appends to plan in table order. SINGLE pins never read the counts, so a DFFE plans fine with all
// counts at zero. For COMB with 3 inputs the plan is o, i0, i1, i2; an adder with counts 4, 4, 4
// gives a[3]..a[0], b[3]..b[0], cin, o[3]..o[0], cout.
bool plan_ports(const PIN* pins, unsigned count, const SHAPE& shape, std::vector<PORT_PLAN>* plan) {
  for (const PIN* pin = pins; pin != pins + count; ++pin) {
    if (pin->width == SINGLE) {
      plan->push_back({pin->name, pin->direction, {}, 0});
      continue;
    }
    // pin->width - FIRST maps FIRST, SECOND and OUTPUTS to counts 0, 1 and 2; EACH_INPUT also
    // reads count 0.
    const int width = shape.counts[pin->width == EACH_INPUT ? 0 : pin->width - FIRST];
    // A needed width that is not positive fails the whole plan.
    if (width <= 0) return false;
    for (int k = 0; k < width; ++k) {
      if (pin->width == EACH_INPUT) {
        plan->push_back({pin->name + std::to_string(k), pin->direction, {}, 0});
        continue;
      }
      // Bits run from the most significant down: width 4 gives 3, 2, 1, 0.
      const int bit = width - 1 - k;
      plan->push_back({std::string(pin->name) + "[" + std::to_string(bit) + "]", pin->direction, pin->name, bit});
    }
  }
  return true;
}

// Each port's index is its position in the plan. The module goes in view 0 with no library, and
// input_left_index is always set to 1.
UDM_MODULE* build_module(UDM_DB* db, const std::string& name, const SHAPE& shape, int kind,
                         const std::vector<PORT_PLAN>& plan) {
  UDM_MODULE* module = UDM_MODULE::allocate(db, name.c_str(), unsigned(plan.size()), 0, UDM_BOX(), nullptr, 0);
  uutil_set_sgate_type(module, kind);
  module->set_property("GTN:LIB:sgate_subtype", shape.subtype);
  module->set_property("GTN:LIB:master", shape.master);
  module->set_property("GTN:LIB:input_left_index", 1);
  gtn_set_entity_name(module, shape.master);
  UDM_PORT_BUS* bus = nullptr;
  for (unsigned index = 0; index < plan.size(); ++index) {
    const PORT_PLAN& port = plan[index];
    UDM_PORT* made = UDM_PORT::allocate(module, port.name.c_str(), index, nullptr);
    made->set_input(port.direction == UDM_PORT::INPUT);
    made->set_output(port.direction == UDM_PORT::OUTPUT);
    if (port.bus.empty()) continue;
    // A new bus starts whenever the bus name changes. Its left index is the first bit seen, width
    // - 1, and its right index is 0, so width 4 gives a bus [3:0]. This relies on plan_ports
    // pushing a pin's bits next to each other.
    if (!bus || port.bus != bus->name()) bus = UDM_PORT_BUS::allocate(module, port.bus.c_str(), port.bus_index, 0);
    bus->set_port(port.bus_index, made);
  }
  return module;
}

}  // namespace

// The library keeps its modules in a database of its own.
DDM_LIBRARY_MANAGER::DDM_LIBRARY_MANAGER() : m_db(std::make_unique<UDM_DB>("primitive_library")) {}

DDM_LIBRARY_MANAGER::~DDM_LIBRARY_MANAGER() = default;

bool DDM_LIBRARY_MANAGER::is_lib_cell(const UDM_MODULE* module) const {
  // Membership is by database identity; null answers false.
  return module && module->get_db() == m_db.get();
}

UDM_MODULE* DDM_LIBRARY_MANAGER::get_module(const DDM_LIBRARY_REQUEST& request) {
  // Every call is counted, including those that answer null.
  ++m_requests;
  SHAPE shape;
  if (!read_shape(request, &shape)) return nullptr;
  const MASTER* master = find_master(shape.master);
  // op is looked up only for "OPER"; for other names master decides alone.
  const OPERATOR* op = shape.master == "OPER" ? find_operator(shape.subtype) : nullptr;
  if (!master && !op) return nullptr;
  // When op is null, master is non-null after the check above.
  const std::string name = module_name(shape, op || master->pins[1].width == EACH_INPUT);
  // A module made for an earlier equal description is returned unchanged.
  if (UDM_MODULE* made = m_db->find_module(name.c_str(), 0, false)) return made;
  std::vector<PORT_PLAN> plan;
  const bool planned = op ? plan_ports(op->pins, op->count, shape, &plan)
                          : plan_ports(master->pins, master->count, shape, &plan);
  // A failed plan makes no module, though the request was counted.
  if (!planned) return nullptr;
  return build_module(m_db.get(), name, shape, op ? kOperatorKind : master->kind, plan);
}
