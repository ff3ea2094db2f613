/*
 * Maps port-type values to names through one fixed table of pairs, an enumerator name and a pin
 * name. Lookup is a linear scan, and unlisted values map to "". dsym_get_max_enum gives the end
 * value that cells return for pin positions beyond their port lists.
 */
#include "host/cdb/cdb_dsym.h"

#include "host/cdb/cdb_sgate_cell.h"
#include "host/cdb/cdb_sgate_types.h"

namespace {

constexpr unsigned kMaxEnum = 256;

struct PORT_TYPE_NAME {
  unsigned value;
  const char* enumerator;
  const char* pin;
};

// Each entry pairs a value with its names. A value listed twice would always resolve to its first
// entry.
constexpr PORT_TYPE_NAME kNames[] = {
    {DB_OUT, "DB_OUT", "dataout"},
    {DB_ACLR, "DB_ACLR", "aclr"},
    {DB_CLK, "DB_CLK", "clk"},
    {DB_DATAA, "DB_DATAA", "dataa"},
    {DB_DATAB, "DB_DATAB", "datab"},
    {DB_DATAC, "DB_DATAC", "datac"},
    {DB_DATAD, "DB_DATAD", "datad"},
    {DB_DATAIN, "DB_DATAIN", "datain"},
    {DB_LATCH_ENABLE, "DB_LATCH_ENABLE", "latch_enable"},
    {DB_OE, "DB_OE", "oe"},
    {DB_APRE, "DB_APRE", "apre"},
    {DB_RAM_WE_A, "DB_RAM_WE_A", "we_a"},
    {DB_RAM_CLK_A, "DB_RAM_CLK_A", "clk_a"},
    {DB_RAM_WADDR_A, "DB_RAM_WADDR_A", "waddr_a"},
    {DB_RAM_RADDR_A, "DB_RAM_RADDR_A", "raddr_a"},
    {DB_RAM_DATAOUT_B, "DB_RAM_DATAOUT_B", "dataout_b"},
    {DB_COMBOUT, "DB_COMBOUT", "combout"},
    {DB_REGOUT, "DB_REGOUT", "regout"},
    {DB_COUT, "DB_COUT", "cout"},
    {DB_CIN, "DB_CIN", "cin"},
    {DB_SELECT, "DB_SELECT", "select"},
    {DB_RAM_DATAIN_B, "DB_RAM_DATAIN_B", "datain_b"},
    {DB_RAM_CLK_B, "DB_RAM_CLK_B", "clk_b"},
    {DB_RAM_WE_B, "DB_RAM_WE_B", "we_b"},
    {DB_RAM_WADDR_B, "DB_RAM_WADDR_B", "waddr_b"},
    {DB_RAM_RADDR_B, "DB_RAM_RADDR_B", "raddr_b"},
    {DB_RAM_BE_A, "DB_RAM_BE_A", "be_a"},
    {DB_RAM_BE_B, "DB_RAM_BE_B", "be_b"},
    {DB_RAM_CLR0_A, "DB_RAM_CLR0_A", "clr0_a"},
    {DB_RAM_CLR0_B, "DB_RAM_CLR0_B", "clr0_b"},
    {DB_RAM_CLK1_A, "DB_RAM_CLK1_A", "clk1_a"},
    {DB_RAM_CLK1_B, "DB_RAM_CLK1_B", "clk1_b"},
    {DB_RAM_CLK1_ENA_A, "DB_RAM_CLK1_ENA_A", "clk1_ena_a"},
    {DB_RAM_CLK1_ENA_B, "DB_RAM_CLK1_ENA_B", "clk1_ena_b"},
    {DB_RAM_CLR1_A, "DB_RAM_CLR1_A", "clr1_a"},
    {DB_RAM_CLR1_B, "DB_RAM_CLR1_B", "clr1_b"},
};

}  // namespace

unsigned dsym_get_max_enum() { return kMaxEnum; }

// Representation 0 gives the enumerator name, and any other representation gives the pin name.
const char* dsym_enum_to_string(unsigned value, int representation) {
  for (const PORT_TYPE_NAME& name : kNames)
    if (name.value == value) return representation == 0 ? name.enumerator : name.pin;
  // Returned for unlisted values, the end value from dsym_get_max_enum among them.
  return "";
}
