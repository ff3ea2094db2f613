/*
 * Walks the kit's current top netlist and the non-primitive netlists below it breadth first,
 * visiting each once. Each netlist is summarised by its counts of ports, nets and instances by
 * kind. The summary also lists the ports carrying the global-net attribute and the black-box
 * instances with the place they are written.
 */
#include "elaboration/zelt2_netlist_summary.h"

#include <map>
#include <unordered_set>

#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/util/SourceFileTable.h"
#include "analysis/zelt2_utility.h"

namespace new_verific {

namespace {

ZELT2_BLACK_BOX_INSTANCE black_box_instance(const Verific::Instance& instance) {
  ZELT2_BLACK_BOX_INSTANCE box;
  const char* cell = instance.View()->CellName();
  box.unit = cell ? cell : "";
  box.instance = instance.Name() ? instance.Name() : "";
  if (const Verific::linefile_type at = instance.Linefile()) {
    const char* file = Verific::SourceFileTable::AbsoluteFileName(at);
    box.file = file ? file : "";
    box.line = unsigned(Verific::SourceFileTable::LineNumber(at));
  }
  return box;
}

ZELT2_NETLIST_SUMMARY summary_of(Verific::Netlist* netlist) {
  ZELT2_NETLIST_SUMMARY summary;
  summary.library = netlist->GetLibrary() ? netlist->GetLibrary()->Name() : "";
  summary.cell = netlist->CellName() ? netlist->CellName() : "";
  summary.ports = netlist->PortCount();
  summary.nets = netlist->NetCount();
  std::map<std::string, unsigned> kinds;
  for (Verific::Instance* instance : netlist->Instances()) {
    const unsigned type = instance->View()->Type();
    ++kinds[type == Verific::NETLIST_USER ? "instance" : Verific::Prim::KindName(type)];
    // Only views of design units are tested for black boxes; a primitive view never is.
    if (type == Verific::NETLIST_USER && zelt2_netlist_is_black_box(instance->View()))
      summary.black_boxes.push_back(black_box_instance(*instance));
  }
  summary.instances.assign(kinds.begin(), kinds.end());
  for (const Verific::Port* port : netlist->Ports())
    if (port->AttributeValue(" global_net_port")) summary.routed_ports.push_back(port->Name());
  return summary;
}

}  // namespace

std::vector<ZELT2_NETLIST_SUMMARY> zelt2_summarise_elaborated_netlists() {
  std::vector<ZELT2_NETLIST_SUMMARY> summaries;
  Verific::Netlist* top = Verific::Netlist::CurrentTopNetlist();
  if (!top) return summaries;
  std::vector<Verific::Netlist*> pending{top};
  std::unordered_set<const Verific::Netlist*> seen{top};
  // An index is used rather than an iterator because push_back below may move the vector's storage
  // during the walk.
  for (size_t at = 0; at < pending.size(); ++at) {
    summaries.push_back(summary_of(pending[at]));
    for (Verific::Instance* instance : pending[at]->Instances()) {
      Verific::Netlist* view = instance->View();
      // Primitive views and views already seen are not queued, so a unit used many times gets one
      // entry.
      if (view && !view->IsPrimitive() && seen.insert(view).second) pending.push_back(view);
    }
  }
  return summaries;
}

}  // namespace new_verific
