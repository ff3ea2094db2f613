/*
 * Removes tran and rtran instances whose control net is constant or absent. A gate tied high first
 * merges its two side nets by aliasing; every other such gate is simply deleted. Gates with a
 * varying control stay.
 */
#include "gate/zelt2_sgate_pass_gates.h"

#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"

void remove_pass_gates(Verific::Netlist* netlist) {
  for (Verific::Instance* gate : netlist->Instances()) {
    const Verific::Netlist* view = gate->View();
    if (view->Type() != Verific::PRIM_TRAN && view->Type() != Verific::PRIM_RTRAN) continue;
    const Verific::Net* control = gate->NetAtPort(view->GetControl());
    if (control && !control->IsConstantDriven(0)) continue;
    if (control && control->IsTiedHigh()) {
      Verific::Net* a = gate->NetAtPort(view->FirstInputPort());
      Verific::Net* b = gate->NetAtPort(view->SecondInputPort());
      delete gate;
      if (a && b && a != b) {
        a->AliasWith(b);
        a->CollapseAliases();
      }
    } else {
      delete gate;
    }
  }
}
