/*
 * Puts a buffer that takes a net's name in front of that net's loads. Everything that drives the
 * net, meaning its input ports and its driving pins, moves to a new net that feeds the buffer, and
 * the buffer's output is then aliased with the original net. The buffer is given a " buffer_type"
 * of "KEEP_BUFFER", which the instance conversion turns into the keep-buffer subtype. Nothing in
 * the netlist changes when the name is taken or an inout connection is found.
 */
#include "udm/zelt2_udm_keep_buffers.h"

#include <utility>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

using namespace Verific;

namespace {

// What drives the net from outside the keeper: its input ports and the
// instance pins that drive it. False when a bidirectional one is in the way.
bool collect_drivers(Net* net, std::vector<Port*>* ports, std::vector<std::pair<Instance*, Port*>>* pins) {
  // The check runs before anything is moved, so a refusal leaves the net untouched.
  for (Port* port : net->Ports()) {
    if (port->IsInout()) {
      zelt2_debug_print(2, "Can't insert KEEP_BUFFER on net %s with keep due to bidirectional port", net->Name());
      return false;
    }
    if (port->IsInput()) ports->push_back(port);
  }
  for (PortRef* pin : net->PortRefs()) {
    Port* port = pin->GetPort();
    if (port->IsInout()) {
      zelt2_debug_print(2, "Can't insert KEEP_BUFFER on net %s with keep due to bidirectional portref", net->Name());
      return false;
    }
    if (port->IsOutput()) pins->emplace_back(pin->GetInst(), port);
  }
  return true;
}

}  // namespace

bool insert_keep_buffer(Net* net) {
  Netlist* netlist = net->Owner();
  // The keeper is renamed to the net's name, so an existing instance with that name blocks it.
  if (netlist->FindInstance(net->Name())) {
    zelt2_kit_debug_print(
        "Can't insert KEEP_BUFFER with name %s keeper because another instance in the current netlist stole the name!",
        net->Name());
    return false;
  }
  std::vector<Port*> ports;
  std::vector<std::pair<Instance*, Port*>> pins;
  if (!collect_drivers(net, &ports, &pins)) return false;

  // The drivers move to the new net before the buffer is added, so the buffer's input sees all of
  // them while the loads stay on the original net.
  Net* driven = netlist->AddNet(new Net(nullptr));
  for (Port* port : ports) {
    net->DetachNetlistPort(port);
    driven->AttachNetlistPort(port);
  }
  for (auto [instance, port] : pins) {
    net->DetachInstancePort(instance, port);
    driven->AttachInstancePort(instance, port);
  }
  Net* output = netlist->AddBufferOnNet(driven, net->Linefile());
  Instance* keeper = output ? output->DriverInstance() : nullptr;
  if (!keeper) MSG_INTERNAL_ERROR::report("keeper", "ZELT2", __FILE__, __LINE__);
  keeper->Rename(net->Name());
  keeper->PutAttribute(" buffer_type", "KEEP_BUFFER");
  // After aliasing and collapsing, the loads read the net that the keeper drives.
  net->AliasWith(output);
  net->CollapseAliases();
  zelt2_debug_print(2, "Created keeper buffer %s for keep assignment on net %s", keeper->Name(), net->Name());
  // The new net that now carries the drivers copies the kept net's power-up value.
  driven->SetInitialValueChar(net->InitialValueChar());
  return true;
}
