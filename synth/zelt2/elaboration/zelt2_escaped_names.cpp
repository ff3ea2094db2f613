/*
 * Walks an elaborated hierarchy breadth first from the top, visiting each netlist once by address.
 * In each non-VHDL netlist, the ports and then the nets that qualify get their escaped form, a bus
 * together with its source members. In every netlist, each instance of a user netlist with an
 * illegal name is reported as an error, and the walk goes on.
 */
#include "elaboration/zelt2_escaped_names.h"

#include <cstring>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "host/cfg/cfg.h"
#include "host/msg/msg_base.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "verific/database/ViewKinds.h"
#include "verific/util/SourceFileTable.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

bool rename_trace() {
  static const bool on = cfg_is_on("zelt2_escaped_names_msgs", false);
  return on;
}

// The escaped form: a bus gets a trailing "."; a member of a bus whose name
// holds the bus name gets a "." after that many characters (a[3][0] of the
// bus a[3] becomes a[3].[0]); then a leading backslash.
std::string escaped_name(const char* name, const char* bus_name, bool is_bus) {
  std::string escaped = name;
  if (is_bus) escaped += '.';
  // The dot goes after as many characters as the bus name has. With bus "a[3]", the member
  // "a[3][0]" becomes "a[3].[0]" and then "\a[3].[0]"; the bus itself becomes "\a[3].".
  if (bus_name && escaped.find(bus_name) != std::string::npos) escaped.insert(std::strlen(bus_name), 1, '.');
  return "\\" + escaped;
}

template <class OBJECT>
void rename_object(OBJECT* object, Netlist* netlist, const char* bus_name, bool is_bus, const char* kind) {
  const std::string old_name = object->Name();
  const std::string new_name = escaped_name(old_name.c_str(), bus_name, is_bus);
  if (rename_trace()) zelt2_debug_print(2, "REPLACED %s%s WITH %s", kind, old_name.c_str(), new_name.c_str());
  // The type range is looked up under the old name and registered as a copy under the new name
  // before the rename, so the renamed object still finds it.
  if (const TypeRange* range = netlist->FindTypeRange(old_name.c_str()))
    netlist->RegisterTypeRange(new_name.c_str(), range->Copy());
  object->Rename(new_name.c_str());
}

// Whether a port or net (or, for a bus, the member met) named so is renamed.
bool qualifies(const char* name, Netlist* netlist, bool has_source_position) {
  // A leading backslash means the name is already escaped, so no name is escaped twice. A name
  // also needs a registered type range and a source position to qualify.
  return name && name[0] != '\\' && netlist->FindTypeRange(name) && has_source_position &&
         (zelt2_name_ends_in_bracketed_number(name) || zelt2_name_holds_path_characters(name));
}

// Renames the qualifying objects (ports or nets) of a netlist; a bus is
// handled once, when its first member is met.
template <class OBJECT, class BUS>
void rename_candidates(Netlist* netlist, const std::vector<OBJECT*>& objects, const char* kind, const char* bus_kind) {
  std::unordered_set<const BUS*> handled;
  for (OBJECT* object : objects) {
    BUS* bus = object->Bus();
    if (!bus) {
      if (qualifies(object->Name(), netlist, object->IsFromUserSource()))
        rename_object(object, netlist, nullptr, false, kind);
      continue;
    }
    // The bus is marked as handled before it is tested, so the later members of a bus that does
    // not qualify are skipped too. The test uses the source flag of the first member met.
    if (!handled.insert(bus).second) continue;
    if (!qualifies(bus->Name(), netlist, object->IsFromUserSource())) continue;
    // Members are renamed before their bus, using a copy of the bus's old name. Members that are
    // not from the user's source keep their names.
    const std::string bus_name = bus->Name();
    for (OBJECT* member : bus->Elements())
      if (member && member->IsFromUserSource()) rename_object(member, netlist, bus_name.c_str(), false, kind);
    rename_object(bus, netlist, nullptr, true, bus_kind);
  }
}

void rename_ports_and_nets(Netlist* netlist) {
  // Ports and nets are copied out first, so the renames run over lists taken before any name
  // changed.
  const std::vector<Port*> ports(netlist->Ports().begin(), netlist->Ports().end());
  rename_candidates<Port, PortBus>(netlist, ports, "PORT ", "PORTBUS ");
  std::vector<Net*> nets;
  for (Net* net : netlist->Nets()) nets.push_back(net);
  rename_candidates<Net, NetBus>(netlist, nets, "NET ", "NETBUS ");
}

void report_illegal_instance_name(const Instance* instance, const Netlist* netlist) {
  // The error points at the line of the netlist that holds the instance. The message text uses the
  // file name as the table gives it; the attached location uses the absolute path.
  const linefile_type where = netlist->Linefile();
  const char* file = SourceFileTable::FileName(where);
  MSG_E* error = make_EZELT2_INVALID_NAME(instance->Name(), file ? file : "", int(SourceFileTable::LineNumber(where)));
  zelt2_add_linefile_location(error, &where);
  zelt2_post(error);
}

}  // namespace

bool zelt2_name_ends_in_bracketed_number(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  if (length < 3 || name[length - 1] != ']') return false;
  // Steps back over the digits. For "a[12]", the scan stops with '[' just before the digits, so
  // the result is true. "a[]" has no digits and "a12]" has no '[', so both give false.
  size_t at = length - 1;
  while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') --at;
  return at < length - 1 && at > 0 && name[at - 1] == '[';
}

bool zelt2_name_holds_path_characters(const char* name) { return name && std::strpbrk(name, "|~"); }

bool zelt2_name_is_illegal_instance_name(const char* name) { return name && std::strpbrk(name, "|*~"); }

bool zelt2_rename_escaped_names(Netlist* top) {
  const bool cell_trace = cfg_is_on("zelt2_escaped_names_msgs", false);
  std::queue<Netlist*> queue;
  std::unordered_set<const Netlist*> visited;
  queue.push(top);
  visited.insert(top);
  bool result = true;
  while (!queue.empty()) {
    Netlist* netlist = queue.front();
    queue.pop();
    if (cell_trace) zelt2_debug_print(2, "SEARCHING CELL: %s", netlist->CellName() ? netlist->CellName() : "");
    if (!netlist->IsVhdlLanguage()) rename_ports_and_nets(netlist);
    for (Instance* instance : netlist->Instances()) {
      Netlist* view = instance->View();
      // The key "zelt2_err_on_inst_names" (on by default) is read only for an instance that fails
      // the name test.
      if (view && view->Type() == NETLIST_USER && zelt2_name_is_illegal_instance_name(instance->Name()) &&
          cfg_is_on("zelt2_err_on_inst_names", true)) {
        report_illegal_instance_name(instance, netlist);
        result = false;
      }
      // A netlist instantiated many times is queued only at its first instance.
      if (view && visited.insert(view).second) queue.push(view);
    }
  }
  return result;
}
