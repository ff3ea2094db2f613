#include <string>

#include "verific/containers/Map.h"
#include "verific/containers/Set.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/RamNet.h"
#include "verific/database/TypeRange.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

namespace {

// Brings the contents of one instance's view into the instance's netlist.
class FLATTENER {
 public:
  FLATTENER(Netlist* parent, Instance* instance, const std::string& separator)
      : m_parent(parent), m_instance(instance), m_view(instance->View()),
        m_prefix(std::string(instance->Name()) + separator) {}

  void Run() {
    MapPortNets();
    CopyNets();
    CopyNetBuses();
    CopyInstances();
    CopyFsms();
    CopyTypeRanges();
    delete m_instance;
  }

 private:
  std::string Named(const char* name) const { return m_prefix + name; }

  Net* Mapped(Net* net) const {
    Net* const* found = m_nets.Find(net);
    return found ? *found : net;
  }

  // Nets on the view's ports become the nets at the instance's pins; two
  // ports on one inner net join their outer nets.
  void MapPortNets() {
    for (Port* port : m_view->Ports()) {
      Net* inner = port->GetNet();
      Net* outer = m_instance->NetAtPort(port);
      if (!inner || !outer) continue;
      Net* const* found = m_nets.Find(inner);
      if (!found) {
        m_nets.Insert(inner, outer);
        if (!outer->InitialValueChar()) outer->SetInitialValueChar(inner->InitialValueChar());
        continue;
      }
      Net* kept = *found;
      if (kept == outer) continue;
      kept->AliasWith(outer);
      kept->CollapseAliases();
      for (auto& entry : m_nets)
        if (entry.value == outer) entry.value = kept;
    }
  }

  void CopyNets() {
    for (Net* inner : m_view->Nets()) {
      if (m_nets.Contains(inner)) continue;
      const std::string name = inner->Name() ? Named(inner->Name()) : std::string();
      const char* text = inner->Name() ? name.c_str() : nullptr;
      Net* copy = inner->IsRamNet() ? new RamNet(text, inner->RamTypeRange() ? inner->RamTypeRange()->Copy() : nullptr,
                                                 inner->Width(), inner->InitialValue(), inner->Linefile())
                                    : new Net(text, inner->Linefile());
      copy->CopyAttributesFrom(inner);
      m_nets.Insert(inner, m_parent->AddNet(copy));
    }
  }

  void CopyNetBuses() {
    for (NetBus* bus : m_view->NetBuses()) {
      NetBus* copy = m_parent->AddNetBus(
          new NetBus(Named(bus->Name()).c_str(), bus->LeftIndex(), bus->RightIndex(), bus->Linefile()));
      copy->CopyAttributes(*bus);
      for (Net* net : bus->Elements()) copy->AddNet(net ? Mapped(net) : nullptr);
    }
  }

  void CopyInstances() {
    for (Instance* inner : m_view->Instances()) {
      Instance* copy = m_parent->AddInstance(Named(inner->Name()).c_str(), inner->View(), inner->Linefile());
      copy->CopyAttributes(*inner);
      for (PortRef* pin : inner->PortRefs()) copy->ConnectPort(pin->GetPort(), Mapped(pin->GetNet()));
      m_instances.Insert(inner, copy);
    }
  }

  void CopyFsms() {
    for (Fsm* fsm : m_view->Fsms()) {
      Fsm* copy = new Fsm(fsm->Name() ? Named(fsm->Name()).c_str() : nullptr, fsm->Linefile());
      copy->CopyAttributes(*fsm);
      // A state flip-flop that is not an instance of the view has no copy.
      for (Instance* state : fsm->StateInstances())
        if (Instance* const* state_copy = m_instances.Find(state))
          copy->AddState(*state_copy, fsm->StateNameOf(state), fsm->StateEncodingText(state));
      copy->SetClock(fsm->Clock() ? Mapped(fsm->Clock()) : nullptr);
      Net* reset = fsm->Reset(1);
      Instance* const* reset_state = m_instances.Find(fsm->ResetState(1));
      copy->SetReset(reset ? Mapped(reset) : nullptr, fsm->ResetIsAsynchronous(),
                     reset_state ? *reset_state : nullptr);
      copy->SetConsistentReset(fsm->HasConsistentReset());
      m_parent->AddFsm(copy);
    }
  }

  void CopyTypeRanges() {
    for (const auto& entry : m_view->TypeRangeTable())
      m_parent->RegisterTypeRange(Named(entry.key).c_str(), entry.value->Copy());
  }

  Netlist* m_parent;
  Instance* m_instance;
  Netlist* m_view;
  std::string m_prefix;
  Map<Net*, Net*, PointerHash> m_nets;
  Map<Instance*, Instance*, PointerHash> m_instances;
};

// A view with nothing to bring in is a black box: no instances, and no net
// that joins two of its ports.
bool has_contents(Netlist* view) {
  if (view->InstanceCount()) return true;
  for (Net* net : view->Nets())
    if (net->PortCount() > 1) return true;
  return false;
}

// The first view below netlist that instantiates itself, directly or through
// other views, or null. Such a hierarchy cannot be flattened: it never ends.
Netlist* recursive_view(Netlist* netlist, Set<Netlist*, PointerHash>& on_path, Set<Netlist*, PointerHash>& done) {
  if (done.Contains(netlist)) return nullptr;
  if (!on_path.Insert(netlist)) return netlist;
  for (Instance* instance : netlist->Instances()) {
    Netlist* view = instance->View();
    if (view->IsPrimitive() || !has_contents(view)) continue;
    if (Netlist* found = recursive_view(view, on_path, done)) return found;
  }
  on_path.Remove(netlist);
  done.Insert(netlist);
  return nullptr;
}

}  // namespace

bool Netlist::FlattenAllInstances(const char* separator) {
  Set<Netlist*, PointerHash> on_path, done;
  if (Netlist* view = recursive_view(this, on_path, done)) {
    MessageHandler::Error("VDB-1102", Linefile(), Name() ? Name() : "", view->Name() ? view->Name() : "");
    return false;
  }
  const std::string text = separator ? separator : "/";
  // Copies added by the walk are walked too, so nested levels flatten as well.
  for (Instance* instance : Instances()) {
    Netlist* view = instance->View();
    if (view->IsPrimitive() || view == this || !has_contents(view)) continue;
    FLATTENER(this, instance, text).Run();
  }
  return true;
}

}  // namespace Verific
