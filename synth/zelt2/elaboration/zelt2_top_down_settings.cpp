/*
 * Sets the kit's runtime variables for one elaboration request from the host's synthesis options
 * and configuration keys. The RAM and one-hot flags are set first, then the two loop limits and,
 * when dynamic sizing is on, the maximum array size. That size comes from a positive configured
 * value if there is one, else from the device's RAM block count (cached per family and part), else
 * from the fixed size used without a device. The engine timeout and the joining of swept port
 * buffers come from configuration keys and the user net sweep options. Every setter writes through
 * RuntimeVariables::Assign, so a flag left out keeps what an earlier request assigned.
 */
#include "elaboration/zelt2_top_down_settings.h"

#include <array>
#include <climits>
#include <cmath>
#include <map>

#include "gate/zelt2_sgate_user_net_sweep.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_option.h"
#include "verific/util/RuntimeVariables.h"

using Verific::RuntimeVariables;

namespace {

struct FLAG_VALUE {
  const char* name;
  unsigned long value;
};

// With inference on, multiport extraction is enabled and dual-port extraction disabled, the same
// for Verilog and VHDL.
constexpr std::array<FLAG_VALUE, 4> kInferRams = {{{"veri_extract_multiport_rams", 1},
                                                   {"veri_extract_dualport_rams", 0},
                                                   {"vhdl_extract_multiport_rams", 1},
                                                   {"vhdl_extract_dualport_rams", 0}}};
// Without RAM inference the dual-port flags keep what an earlier request set.
constexpr std::array<FLAG_VALUE, 2> kNoRams = {
    {{"veri_extract_multiport_rams", 0}, {"vhdl_extract_multiport_rams", 0}}};

// Used when the host has no loop limit option: 5000 iterations, and 250 for the non-constant loop
// limit.
constexpr int kDefaultLoopLimit = 5000;
constexpr int kDefaultNonConstantLoopLimit = 250;

template <size_t N>
void assign_all(const std::array<FLAG_VALUE, N>& flags) {
  for (const FLAG_VALUE& flag : flags) RuntimeVariables::Assign(flag.name, flag.value);
}

// A limit below 0 allows no iteration, rather than the most the kit allows.
unsigned long limit_option(BASEX_ELABORATE_INFO* info, int id, int fallback) {
  // A missing option gives the fallback; for example -3 becomes 0 and 7000 stays 7000.
  const HDB_OPTION* option = info->get_option(HDB_SECTION_SYNTHESIS_SETTINGS, id);
  const int limit = option ? option->get_int_value() : fallback;
  return limit < 0 ? 0 : static_cast<unsigned long>(limit);
}

bool dynamic_max_array_size() {
  // A function-local static, so the key is read on the first call only and later changes to it are
  // not seen.
  static const bool on = cfg_is_on("zelt2_dynamic_max_array_size", true);
  return on;
}

int configured_max_array_size() {
  // Read once like the key above; 0 or below counts as no configured size (see max_array_size).
  static const int size = cfg_get_int_value("zelt2_max_ram_init_size", 0);
  return size;
}

// A device's size is computed once; another device gets its own.
unsigned max_array_size_of_device(const CMP_FACADE* facade) {
  // Lives for the process, keyed on family and part, so each device queries its RAM block count
  // once.
  static std::map<std::pair<int, int>, unsigned> sizes;
  const std::pair<int, int> device{facade->get_family(), facade->get_part()};
  const auto found = sizes.find(device);
  if (found != sizes.end()) return found->second;
  const unsigned count = SUTIL_DEVICE(facade).get_resource_count(DEV_RESOURCE_RAM_BLOCKS);
  // For example, 100 RAM blocks gives ceil(log2(2000)) = 11, plus 10 = 21, which is stored and
  // returned.
  return sizes[device] = zelt2_max_array_size_for_ram_blocks(count);
}

unsigned max_array_size(BASEX_ELABORATE_INFO* info) {
  // A positive configured size wins over anything the device would give.
  if (const int configured = configured_max_array_size(); configured > 0) return unsigned(configured);
  const CMP_FACADE* facade = info->get_compiler_facade();
  // Without a compiler facade there is no device to query, so the fixed size 28 is used.
  return facade ? max_array_size_of_device(facade) : kZelt2MaxArraySizeWithoutDevice;
}

}  // namespace

unsigned zelt2_max_array_size_for_ram_blocks(long long count) {
  // Also keeps a zero or negative count away from log2, which has no finite value there.
  if (count <= 0) return kZelt2MaxArraySizeWithoutDevice;
  // For example, 1 block gives ceil(log2(20)) = ceil(4.32) = 5, plus 10 = 15.
  return unsigned(std::ceil(std::log2(double(count) * 20.0))) + 10;
}

void zelt2_set_ram_and_fsm_flags(BASEX_ELABORATE_INFO* info) {
  // With the key on, only the multiport flags are cleared.
  if (cfg_is_on("zelt2_dont_infer_rams_in_verific", false))
    assign_all(kNoRams);
  else
    assign_all(kInferRams);
  const HDB_OPTION* one_hot = info->get_option(HDB_SECTION_SYNTHESIS_SETTINGS, ONE_HOT_STATE_MACHINES);
  // A missing one-hot option counts as off.
  const unsigned long on = one_hot && one_hot->get_bool_value() ? 1 : 0;
  RuntimeVariables::Assign("veri_create_onehot_fsms", on);
  RuntimeVariables::Assign("vhdl_create_onehot_fsms", on);
}

void zelt2_set_loop_limits_and_max_array_size(BASEX_ELABORATE_INFO* info) {
  // INT_MAX stands in as "no limit" when zelt_no_loop_limits is on, and the host's options are
  // then ignored.
  unsigned long loop_limit = INT_MAX;
  unsigned long non_constant_loop_limit = INT_MAX;
  if (!cfg_is_on("zelt_no_loop_limits", false)) {
    loop_limit = limit_option(info, LOOP_LIMIT, kDefaultLoopLimit);
    non_constant_loop_limit = limit_option(info, NON_CONSTANT_LOOP_LIMIT, kDefaultNonConstantLoopLimit);
  }
  RuntimeVariables::Assign("veri_loop_limit", loop_limit);
  RuntimeVariables::Assign("veri_nonconst_loop_limit", non_constant_loop_limit);
  // With dynamic sizing off, veri_max_array_size is not assigned at all and keeps the kit's
  // current value.
  if (!dynamic_max_array_size()) return;
  RuntimeVariables::Assign("veri_max_array_size", max_array_size(info));
}

void zelt2_set_engine_timeout() {
  const int seconds = cfg_get_int_value("zelt2_engine_timeout", 0);
  // A negative value is passed as 0, the same as an unset key.
  RuntimeVariables::Assign("veri_elaboration_engine_timeout", seconds > 0 ? unsigned(seconds) : 0);
}

void zelt2_set_port_buffer_joining() {
  const bool join = zelt2_user_net_sweep_options().sweeps_output_port_buffers() &&
                    !cfg_is_on("zelt2_write_verific_netlist", false);
  RuntimeVariables::Assign("veri_join_swept_port_buffers", join ? 1 : 0);
}
