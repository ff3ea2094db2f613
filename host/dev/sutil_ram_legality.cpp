/*
 * Answers RAM legality questions from a per-device rule row: the widest width ratio and a bit mask
 * of allowed byte sizes. The checker keeps only the device, taken from the facade's part at
 * construction. Each query looks the row up again with rules_of, which falls back to the generic
 * first row for a device without one.
 */
#include "host/dev/sutil_ram_legality.h"

#include <bit>

#include "host/dev/cmp_facade.h"

namespace {

struct DEVICE_RAM_RULES {
  DEV_DEVICE_ENUM device;
  unsigned max_width_ratio;
  unsigned byte_sizes;  // bit n: bytes of n bits
};

// Sets bit n for each size n, so {8, 9} gives 0x300; each size must be below 32 to fit the
// unsigned mask.
constexpr unsigned bytes_of(std::initializer_list<unsigned> sizes) {
  unsigned mask = 0;
  for (unsigned size : sizes) mask |= 1u << size;
  return mask;
}

// The first row is the generic block, used without a part.
constexpr DEVICE_RAM_RULES kRamRules[] = {
    {DEV_DEVICE_NONE, 32, bytes_of({8, 9})},
    {DEV_DEVICE_KC10, 32, bytes_of({8, 9})},
    {DEV_DEVICE_KC25, 32, bytes_of({8, 9})},
    {DEV_DEVICE_KCL6, 16, bytes_of({8})},
    {DEV_DEVICE_KT10A, 64, bytes_of({5, 8, 9, 10})},
};

const DEVICE_RAM_RULES& rules_of(DEV_DEVICE_ENUM device) {
  for (const DEVICE_RAM_RULES& rules : kRamRules)
    if (rules.device == device) return rules;
  return kRamRules[0];
}

}  // namespace

SUTIL_RAM_LEGALITY_CHECKER::SUTIL_RAM_LEGALITY_CHECKER(DEV_DEVICE_ENUM device) : m_device(device) {}

SUTIL_RAM_LEGALITY_CHECKER::SUTIL_RAM_LEGALITY_CHECKER(const CMP_FACADE* facade)
    : m_device(facade ? facade->get_device() : DEV_DEVICE_NONE) {}

bool SUTIL_RAM_LEGALITY_CHECKER::mixed_width_ram_is_legal(int, int, int read_width, int write_width, int, int,
                                                          bool true_dual_port) const {
  if (read_width <= 0 || write_width <= 0) return false;
  const unsigned wide = unsigned(read_width > write_width ? read_width : write_width);
  const unsigned narrow = unsigned(read_width > write_width ? write_width : read_width);
  // The ratio must divide evenly and be a power of two: 36 against 9 gives 4 and goes on, 24
  // against 8 gives 3 and fails, and 20 against 8 leaves a remainder and fails.
  if (wide % narrow || !std::has_single_bit(wide / narrow)) return false;
  // For true dual port the limit is halved: on KCL6, 16 becomes 8, so 128 against 8 (ratio 16)
  // passes only without true dual port.
  const unsigned limit = rules_of(m_device).max_width_ratio >> (true_dual_port ? 1 : 0);
  return wide / narrow <= limit;
}

bool SUTIL_RAM_LEGALITY_CHECKER::is_byte_size_legal(int byte_size) const {
  // The range check keeps the shift inside the mask's 32 bits; on KT10A, 5 passes and 7 fails.
  return byte_size > 0 && byte_size < 32 && (rules_of(m_device).byte_sizes >> byte_size) & 1;
}
