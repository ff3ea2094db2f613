// Late keep buffers: a net with "keep" or a keep-like attribute survives as a
// named signal. When its driver's node already carries the net's name that
// node keeps it; otherwise a keep buffer goes between the driver and the
// loads, and the attributes that need a node of their own become assignments
// on that buffer.
#include <initializer_list>
#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_attribute_parsers.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_acf.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"

using Verific::Net;

namespace {

// Read from the configuration once, on the first call; the default is off.
bool maxfan_and_direct_enable_need_preserve() {
  static const bool on = cfg_is_on("zelt2_maxfan_and_direct_enable_need_preserve", false);
  return on;
}

bool is_set(const Net* net, const char* name) {
  const char* value = net->AttributeValue(name);
  // An absent attribute counts as not set.
  return value && attribute_value_is_true(value);
}

bool either_set(const Net* net, const char* name, const char* syn_name) {
  return is_set(net, name) || is_set(net, syn_name);
}

// Dropped from a net on a bidirectional port, which can take no keeper.
constexpr const char* kKeepLikeAttributes[] = {
    "maxfan",        "syn_maxfan",    "direct_enable",         "syn_direct_enable",
    "ip_debug_alias", "vauldry_ip_debug_alias", "ip_debug_visible", "vauldry_ip_debug_visible",
    "keep",          "syn_keep",      "keep_syn_only",         "syn_keep_syn_only",
};

// needs_keeper is true when any flag is set. real_keep leaves out syn_only, and counts max_fanout
// and direct_enable only when the configuration switch is on.
struct KEEP_FLAGS {
  bool max_fanout;
  bool direct_enable;
  bool ip_debug;
  bool syn_only;
  bool keep;
  bool needs_keeper() const { return keep || max_fanout || direct_enable || ip_debug || syn_only; }
  bool real_keep() const {
    return keep || ip_debug || (maxfan_and_direct_enable_need_preserve() && (max_fanout || direct_enable));
  }
};

KEEP_FLAGS keep_flags(const Net* net, bool ip_debug_on) {
  KEEP_FLAGS flags{};
  if (!net->AttributeCount()) return flags;  // most nets: one look instead of ten
  flags.max_fanout = either_set(net, "maxfan", "syn_maxfan");
  flags.direct_enable = either_set(net, "direct_enable", "syn_direct_enable");
  // The ip_debug attributes count only when m_ip_debug is on.
  flags.ip_debug = ip_debug_on && (either_set(net, "ip_debug_alias", "vauldry_ip_debug_alias") ||
                                   either_set(net, "ip_debug_visible", "vauldry_ip_debug_visible"));
  flags.syn_only = either_set(net, "keep_syn_only", "syn_keep_syn_only");
  flags.keep = either_set(net, "keep", "syn_keep");
  return flags;
}

bool is_kind(const CDB_SGATE_NODE* node, std::initializer_list<CDB_SGATE_TYPE> kinds) {
  for (CDB_SGATE_TYPE kind : kinds)
    if (node->get_sgate_type() == kind) return true;
  return false;
}

}  // namespace

// Returns the oterm the net's loads should come from. That is the driver itself when no keeper is
// needed or an existing node already named after the net keeps it, and a new keep buffer's oterm
// otherwise. *force_tri_bus_name is set when the keeper sits behind a tri-bus or a buffer is added
// on a tri-bus output. The keeper's preferred oterm always takes the keeper's name.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::insert_keep_buffer(CDB_SGATE_OTERM* driver, Net* net, bool* force_tri_bus_name) {
  *force_tri_bus_name = false;
  if (!net || !driver) zelt2_report_broken("net && oterm", __LINE__);
  // Nets without a source location pass through untouched.
  if (!net->Linefile()) return driver;
  const KEEP_FLAGS flags = keep_flags(net, m_ip_debug);
  if (!flags.needs_keeper()) return driver;
  const char* net_name = net->Name() ? net->Name() : "";

  if (net->PortCount()) {
    if (const Verific::Port* bidir = net->PortWithDirection(Verific::DIR_INOUT)) {
      zelt2_debug_print(2,
                        "Net %s requiring keep support has a connection to the bidir port %s - removing keep and "
                        "keep-like attributes to avoid internal errors",
                        net_name, bidir->Name());
      // All twelve keep-like names are dropped and the driver is returned unchanged.
      for (const char* name : kKeepLikeAttributes) net->DropAttribute(name);
      return driver;
    }
  }

  // The kit name a node was made from.
  const auto kit_name = [this](const CDB_SGATE_NODE* node) -> std::string {
    const char* name = node->get_string_name();
    if (!name) return {};
    // m_requested_names maps a node name to the kit name it was requested under; when there is no
    // entry, the node name itself is used.
    const auto requested = m_requested_names.find(name);
    return requested == m_requested_names.end() ? std::string(name) : requested->second;
  };
  CDB_SGATE_NODE* driver_node = driver->get_node();
  CDB_SGATE_NODE* keeper = nullptr;
  // A direct driver keeps the net only if it is one of these four types and carries the net's kit
  // name.
  if (is_kind(driver_node, {CDB_SGATE_BUFFER_ENUM, CDB_SGATE_DFF_ENUM, CDB_SGATE_IO_BUF_ENUM, CDB_SGATE_STATE_ENUM})) {
    if (kit_name(driver_node) == net_name) keeper = driver_node;
  } else if (driver_node->get_sgate_type() == CDB_SGATE_TRI_BUS_ENUM) {
    // Every tri-bus input is scanned and each match sets the flag, so the last matching source
    // becomes the keeper. IO buffers are not accepted here.
    for (unsigned i = 0; i < driver_node->get_input_count(); ++i) {
      const CDB_SGATE_ITERM* fanin = driver_node->get_input_term(i);
      const CDB_SGATE_OTERM* source = fanin ? fanin->get_driver() : nullptr;
      CDB_SGATE_NODE* candidate = source ? source->get_node() : nullptr;
      if (!candidate || !is_kind(candidate, {CDB_SGATE_BUFFER_ENUM, CDB_SGATE_DFF_ENUM, CDB_SGATE_STATE_ENUM}) ||
          kit_name(candidate) != net_name)
        continue;
      keeper = candidate;
      zelt2_debug_print(2,
                        "Found existing buffer with net name %s.  Because this net feeds a tri-bus, we'll create a "
                        "synthesized name for the tri-bus",
                        net_name);
      *force_tri_bus_name = true;
    }
  }

  // Stays the driver unless a new buffer is inserted below.
  CDB_SGATE_OTERM* loads_term = driver;
  if (keeper) {
    // PRESERVE_REGISTER goes only to register keepers under a real keep, and only when the net has
    // no ip_debug and no preserve of its own.
    if (!flags.ip_debug && !either_set(net, "preserve", "syn_preserve") && flags.real_keep() &&
        is_kind(keeper, {CDB_SGATE_DFF_ENUM, CDB_SGATE_STATE_ENUM})) {
      zelt2_debug_print(3, "Setting PRESERVE_REGISTER ON to %s due to keep", keeper->get_string_name());
      set_instance_assignment(keeper->get_string_name(), PRESERVE_REGISTER, "on");
    }
  } else {
    auto* buffer = new CDB_SGATE_BUFFER(CDB_BUFFER_KEEP, true);
    // The name is derived from the net's name with "~buf0" and recorded among the used node names.
    const char* name = make_node_name(net_name, nullptr, "~buf0");
    if (!name) zelt2_report_broken("sgate_name != NULL", __LINE__);
    buffer->set_string_name(name);
    m_sgate_netlist->add_node(buffer, true);
    m_used_node_names.push_back(name);
    // The driver now also feeds the buffer's data input; the buffer's oterm is what gets returned
    // for the loads.
    driver->insert_fanout(get_fixed_iterm(buffer, DB_DATAIN));
    if (flags.max_fanout) {
      // A valueless "maxfan" beside a set "syn_maxfan" gives way to it.
      const char* value = net->AttributeValue("maxfan") ? net->AttributeValue("maxfan") : net->AttributeValue("syn_maxfan");
      set_instance_assignment(name, MAXIMUM_FANOUT, value);
      zelt2_debug_print(2, "Added MAXIMUM_FANOUT = %s assignment to late stage keep buffer added on net %s ", value,
                        net_name);
      // Both maxfan names are dropped once they have become an assignment on the buffer.
      net->DropAttribute("maxfan");
      net->DropAttribute("syn_maxfan");
    }
    if (flags.direct_enable) {
      set_instance_assignment(name, IMPLEMENT_AS_CLOCK_ENABLE, "on");
      zelt2_debug_print(2, "Added IMPLEMENT_AS_CLOCK_ENABLE assignment to late stage keep buffer added on net %s ",
                        net_name);
      net->DropAttribute("direct_enable");
      net->DropAttribute("syn_direct_enable");
    }
    // Unlike maxfan and direct_enable, the keep_syn_only attributes stay on the net.
    if (flags.syn_only) {
      set_instance_assignment(name, KEEP_LUT_SYN_ONLY, "on");
      zelt2_debug_print(2, "Added KEEP_LUT_SYN_ONLY assignment to late stage keep buffer added on net %s ", net_name);
    }
    zelt2_debug_print(2, "Keep buffer added on net %s ", net_name);
    if (driver_node->get_sgate_type() == CDB_SGATE_TRI_BUS_ENUM) {
      zelt2_debug_print(2, "Added a keep buffer on a tri-bus oterm.  Force a synthesized name onto the tri-bus");
      *force_tri_bus_name = true;
    }
    keeper = buffer;
    loads_term = buffer->get_preferred_oterm();
  }

  CDB_SGATE_OTERM* keeper_term = keeper->get_preferred_oterm();
  // The keeper must be named and its preferred oterm must exist unnamed; that oterm then takes the
  // keeper's name.
  if (!keeper->get_string_name() || !keeper_term || keeper_term->get_string_name())
    zelt2_report_broken("sgate_keeper->get_string_name() && tmp_oterm->get_string_name() == 0", __LINE__);
  keeper_term->set_string_name(keeper->get_string_name());
  return loads_term;
}
