/*
 * Looks for a keeper for each net that carries keep-like attributes. keep_attributes decides
 * whether the net asks for one and which names to drop if it cannot be honoured. keeper_candidate
 * inspects the driver: a buffer, the flip-flop behind a buffer, or a flip-flop named like the net;
 * a tri-state driver drops the attributes. find_keeper_for_net renames a buffer keeper to the net
 * as a KEEP_BUFFER, or, when allowed, asks insert_keeper to make one. add_keep_buffers runs this
 * over every net and prints a tally.
 */
#include "gate/zelt2_sgate_keep_buffers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_attribute_parsers.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/util/Strings.h"

using Verific::Instance;
using Verific::Net;

namespace {

struct KEEP_PAIR {
  const char* plain;
  const char* syn;
  bool keeps_assignment;  // the net's vauldry_attribute goes with it
};

// Each row pairs a plain name with its syn_ name; the last two rows also drop the vauldry
// assignment attribute.
constexpr KEEP_PAIR kKeepPairs[] = {
    {"maxfan", "syn_maxfan", false},
    {"direct_enable", "syn_direct_enable", false},
    {"keep", "syn_keep", true},
    {"keep_syn_only", "syn_keep_syn_only", true},
};

// Only DFF and DFFRS views count; a null instance or view yields ~0u, which matches neither.
bool is_flip_flop_instance(const Instance* instance) {
  const unsigned kind = instance && instance->View() ? instance->View()->Type() : ~0u;
  return kind == Verific::PRIM_DFF || kind == Verific::PRIM_DFFRS;
}

// The attributes that go when no keeper is found; empty when the net asks
// for none.
std::vector<std::string> keep_attributes(const Net* net) {
  std::vector<std::string> drop;
  if (!net->AttributeCount()) return drop;  // most nets: one look instead of one per name
  const auto add = [&](const char* name) {
    if (std::find(drop.begin(), drop.end(), name) == drop.end()) drop.push_back(name);
  };
  for (const KEEP_PAIR& pair : kKeepPairs) {
    // The pair asks for a keeper when either name is present with a true value.
    if (!attribute_value_present_and_true(net->AttributeValue(pair.plain)) &&
        !attribute_value_present_and_true(net->AttributeValue(pair.syn)))
      continue;
    // The plain name is dropped whenever it is present at all, otherwise the syn name is. For
    // example, a false "keep" beside a true "syn_keep" adds "keep".
    add(net->FindAttribute(pair.plain) ? pair.plain : pair.syn);
    if (!pair.keeps_assignment) continue;
    // vauldry_attribute is preferred, and the internal option is used only when it is absent. add
    // skips the name when both keep rows ask for it.
    if (net->FindAttribute("vauldry_attribute")) add("vauldry_attribute");
    else if (net->FindAttribute("vauldry_internal_option")) add("vauldry_internal_option");
  }
  return drop;
}

// The list is cleared after dropping, so a second call drops nothing.
void drop_all(Net* net, std::vector<std::string>* drop) {
  for (const std::string& name : *drop) net->DropAttribute(name.c_str());
  drop->clear();
}

// The instance that can keep the net: its buffer driver (or the flip-flop
// behind it that bears the net's name), or its flip-flop driver of that name.
// *insertable: no driver can keep the net, but a new keeper may (a tri-state
// driver excludes one).
Instance* keeper_candidate(Net* net, std::vector<std::string>* drop, bool debug, bool* insertable) {
  *insertable = false;
  // No driver or no view gives ~0u, which reaches the insertable case at the end.
  Instance* driver = net->DriverInstance();
  const unsigned kind = driver && driver->View() ? driver->View()->Type() : ~0u;
  if (kind == Verific::PRIM_BUF) {
    const Net* input = driver->InputPortNet();
    Instance* flip_flop = input ? input->DriverInstance() : nullptr;
    // A buffer fed by a flip-flop yields the flip-flop only when the flip-flop bears the net's
    // name; otherwise the buffer is used.
    if (!is_flip_flop_instance(flip_flop)) {
      if (debug) zelt2_debug_print(2, "Using buffer driver as keeper");
      return driver;
    }
    if (Verific::Strings::Equal(flip_flop->Name(), net->Name())) {
      if (debug) zelt2_debug_print(2, "Using indirect DFF driver as keeper");
      return flip_flop;
    }
    if (debug)
      zelt2_debug_print(2, "Can't use indirect DFF driver as keeper because it has the wrong name - using buffer "
                           "driver as keeper!");
    return driver;
  }
  // With a tri-state driver the attributes go and *insertable stays false, so no new keeper is
  // tried.
  if (kind == Verific::PRIM_TRI) {
    if (debug) zelt2_kit_debug_print("Turning off keep attribute because net has a tri-state driver");
    drop_all(net, drop);
    return nullptr;
  }
  if (is_flip_flop_instance(driver)) {
    if (Verific::Strings::Equal(driver->Name(), net->Name())) {
      if (debug) zelt2_kit_debug_print("Using DFF driver as keeper");
      return driver;
    }
    if (debug) zelt2_kit_debug_print("Can't use DFF driver as keeper because it has the wrong name!");
  }
  *insertable = true;
  return nullptr;
}

}  // namespace

// The bool overload passes no insert_keeper, so it never creates keepers.
bool find_keeper_for_net(Net* net, int* requires_keep_buffer, bool debug) {
  return find_keeper_for_net(net, requires_keep_buffer, ZELT2_KEEP_OPTIONS{debug, nullptr});
}

bool find_keeper_for_net(Net* net, int* requires_keep_buffer, const ZELT2_KEEP_OPTIONS& options) {
  const bool debug = options.debug;
  // udm only enables insertion and changes the wording of the debug lines.
  const bool udm = options.insert_keeper != nullptr;
  if (!requires_keep_buffer) MSG_INTERNAL_ERROR::report("requires_keep_buffer", "ZELT2", __FILE__, __LINE__);
  *requires_keep_buffer = 0;
  // A nameless net never asks for a keeper, and *requires_keep_buffer stays 0.
  if (!net->Name()) return false;
  std::vector<std::string> drop = keep_attributes(net);
  if (drop.empty()) return false;
  *requires_keep_buffer = 1;

  if (debug) zelt2_debug_print(2, "Hunting for keeper for net %s...", net->Name());
  bool insertable = false;
  if (Instance* keeper = keeper_candidate(net, &drop, debug, &insertable)) {
    // The net's name must be free in the keeper's netlist or already belong to the keeper; a
    // flip-flop named like the net finds itself and is accepted.
    const Instance* holder = keeper->Owner()->FindInstance(net->Name());
    if (holder && holder != keeper) {
      if (debug) zelt2_kit_debug_print("Can't rename keeper because another instance in the current netlist stole the name!");
    } else {
      // Only a buffer is marked and renamed; a flip-flop keeper already bears the net's name.
      if (keeper->View()->Type() == Verific::PRIM_BUF) {
        keeper->PutAttribute(" buffer_type", "KEEP_BUFFER");
        keeper->Rename(net->Name());
        if (debug)
          zelt2_kit_debug_print(udm ? "DDM: Change buffer feeding net %s to a KEEP_BUFFER with same name"
                                    : "Change buffer feeding net %s to a KEEP_BUFFER with same name",
                                net->Name());
      }
      return true;
    }
  }
  // A keeper is inserted only when keeper_candidate returned null with insertable set; a name
  // clash with a found keeper skips insertion and goes straight to failure.
  if (insertable && udm && options.insert_keeper(net)) return true;
  if (debug) zelt2_kit_debug_print(udm ? "Couldn't find or create appropriate keeper" : "Couldn't find appropriate keeper");
  // After failure the attributes are dropped only for nets on an inout port; other nets keep them.
  if (net->PortWithDirection(Verific::DIR_INOUT)) {
    if (debug) zelt2_kit_debug_print("Removing keep attribute from net w/o keeper and w/ direct connection to bidir port");
    drop_all(net, &drop);
  }
  return false;
}

void add_keep_buffers(Verific::Netlist* netlist, bool debug) {
  add_keep_buffers(netlist, ZELT2_KEEP_OPTIONS{debug, nullptr});
}

// keepers counts the nets that got a keeper, and nets_with_keep counts the nets that asked for
// one. The line prints only when either is nonzero, for example "3/5".
void add_keep_buffers(Verific::Netlist* netlist, const ZELT2_KEEP_OPTIONS& options) {
  int nets_with_keep = 0;
  int keepers = 0;
  for (Net* net : netlist->Nets()) {
    int requires_keeper = 0;
    keepers += find_keeper_for_net(net, &requires_keeper, options);
    nets_with_keep += requires_keeper;
  }
  if (nets_with_keep || keepers)
    zelt2_kit_debug_print("Added keep buffers to %d/%d nets with keep attributes", keepers, nets_with_keep);
}
