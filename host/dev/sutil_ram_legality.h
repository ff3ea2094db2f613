// What the RAM blocks of a device can do: the width ratios of RAMs whose read
// and write ports differ in width, and the byte sizes of byte-enabled writes.
// A checker answers for the device it was made for; without a part the
// answers are those of the generic block (ratio up to 32, bytes of 8 or 9).
#pragma once

#include "host/dev/dev_part.h"

class CMP_FACADE;

class SUTIL_RAM_LEGALITY_CHECKER {
 public:
  explicit SUTIL_RAM_LEGALITY_CHECKER(DEV_DEVICE_ENUM device);
  // For the device of the facade's part.
  explicit SUTIL_RAM_LEGALITY_CHECKER(const CMP_FACADE* facade);

  DEV_DEVICE_ENUM get_device() const { return m_device; }
  // A RAM read with one word geometry and written with another fits the
  // device's blocks: both widths positive, the wider a power-of-two multiple
  // of the narrower, within the device's widest ratio (half of it when both
  // ports of a true dual-port block are used).
  bool mixed_width_ram_is_legal(int read_words, int write_words, int read_width, int write_width,
                                int read_address_width, int write_address_width, bool true_dual_port) const;
  // Bits per byte-enable bit the device's blocks support.
  bool is_byte_size_legal(int byte_size) const;

 private:
  DEV_DEVICE_ENUM m_device;
};
