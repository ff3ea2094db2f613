// The keep-or-blast decision of a kit RAM, shared by the gate-netlist and UDM
// converters: a fixed order of tests on the RAM net and its records, the
// first that fits blasting the RAM. The two converters differ in a few
// tests (the UDM netlist keeps RAMs the gate netlist has no node for); the
// rules say which. Also the read-during-write codes of a kept RAM.
#pragma once

class BASEX_ELABORATE_INFO;
class ZELT2_RAM_INFO;

namespace Verific {
class Net;
}

enum ZELT2_RAM_DECISION {
  ZELT2_RAM_KEEP,   // a RAM of the converter's netlist
  ZELT2_RAM_BLAST,  // ordinary logic, by RamNet::BlastRamNet
  ZELT2_RAM_LEAVE,  // untouched: the RAM has no connection
};

struct ZELT2_RAM_DECISION_RULES {
  // What a kept RAM becomes, for the first trace line.
  const char* made_as;
  // "zelt2_infer_small_rams" as the converter reads it.
  bool infer_small_rams;
  // Blasted by the gate conversion only: one-sided second ports whose
  // addressing differs, asynchronous reads of byte-enabled RAMs without a
  // ramstyle, initialised 3-dimensional RAMs without mixed widths or lanes.
  bool blast_asymmetric_addressing;
  bool blast_async_read_with_byte_enable;
  bool blast_3d_initial_value;
  // The mixed-width byte-enable test traces the two widths it found.
  bool name_mixed_widths;
};

// Decides, filling the records of a RAM that is kept. Warning 14496 (a
// variable written twice in one process) goes through the context.
ZELT2_RAM_DECISION decide_ram(Verific::Net* ram, ZELT2_RAM_INFO* info, const ZELT2_RAM_DECISION_RULES& rules,
                              BASEX_ELABORATE_INFO* context, bool verbose);

// Read port and write group of one side hold data of different widths that
// the selected device cannot mix; with asymmetric, also a second read port
// (or write group) without its partner addressed unlike the first.
bool ram_has_illegal_mixed_width(const ZELT2_RAM_INFO& info, bool asymmetric);
// A read outside any process on a side whose writes have byte lanes, and no
// "ramstyle" on the net.
bool ram_has_async_read_with_byte_enable(const ZELT2_RAM_INFO& info, const Verific::Net* ram);

// The read-during-write code of each pair that applies, -1 for the others,
// in the order: read A during write A, read B during write B, read A during
// write B, read B during write A. A missing reader gets 3 (don't care) for
// each write side that exists.
enum ZELT2_RDW_PAIR { ZELT2_RDW_A_A, ZELT2_RDW_B_B, ZELT2_RDW_A_B, ZELT2_RDW_B_A };
void ram_read_during_write_codes(const ZELT2_RAM_INFO& info, bool mixed_rw_old, BASEX_ELABORATE_INFO* context,
                                 bool verbose, int codes[4]);
