// The kit's elaboration settings of one request, set before every elaboration
// that is not the reuse of a stored netlist: RAM extraction and one-hot state
// machines first, then the loop limits and the maximum array size.
#pragma once

class BASEX_ELABORATE_INFO;

void zelt2_set_ram_and_fsm_flags(BASEX_ELABORATE_INFO* info);
void zelt2_set_loop_limits_and_max_array_size(BASEX_ELABORATE_INFO* info);
// The seconds an elaboration engine may run (key zelt2_engine_timeout; unset or
// 0: the kit's default).
void zelt2_set_engine_timeout();
// Whether the import may join an output port to the input port's net that
// drives it: where the conversions sweep such buffers anyway and no kit
// netlist is written before the sweep.
void zelt2_set_port_buffer_joining();

// The maximum array size for a device with count RAM blocks:
// ceil(log2(count * 20)) + 10, the product taken in 64 bits; a count of 0 or
// less gives the size without a device.
unsigned zelt2_max_array_size_for_ram_blocks(long long count);
// The size without a device.
constexpr unsigned kZelt2MaxArraySizeWithoutDevice = 28;
