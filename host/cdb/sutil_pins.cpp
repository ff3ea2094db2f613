/*
 * Both direction queries share is_io_of, which answers false for null and for nodes of any non-I/O
 * type.
 */
#include "host/cdb/sutil_pins.h"

#include "host/cdb/cdb_sgate_node.h"

namespace {

// The node type is checked first, so the downcast is made only on I/O nodes.
bool is_io_of(const CDB_SGATE_NODE* node, CDB_IO_TYPE type) {
  return node && node->get_sgate_type() == CDB_SGATE_IO_ENUM &&
         static_cast<const CDB_SGATE_IO*>(node)->get_io_type() == type;
}

}  // namespace

bool sutil_is_a_bidir_pin(const CDB_SGATE_NODE* node) { return is_io_of(node, CDB_IO_BIDIR); }
bool sutil_is_a_input_pin(const CDB_SGATE_NODE* node) { return is_io_of(node, CDB_IO_INPUT); }
