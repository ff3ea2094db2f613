/*
 * Writes per-file and per-partition side outputs for the host. print_ipxact picks an IP-XACT
 * writer by the source file's type and writes an XML file named after the source's base name,
 * posting an info message only on success. write_stub_file finds a partition's netlist by its
 * hierarchy path under the current top netlist and writes a Verilog module stub for it into the
 * synthesis dump directory. Both report a null argument as an internal error.
 */
#include "side_outputs/zelt2_ipxact_printer.h"

#include <string>

#include "host/fio/fio_path.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_source_file.h"
#include "host/hdb/khd_partition.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Netlist.h"
#include "verific/database/VeriWrite.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"
#include "host/osi/osi_output_file.h"
#include "analysis/zelt2_utility.h"
#include "side_outputs/zelt2_side_output_messages.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// The vendor, version and extension-namespace strings are handed unchanged to every IP-XACT
// writer.
constexpr const char* kVendor = "vauldry";
constexpr const char* kVersion = "1.0";
constexpr const char* kExtensionNamespace = "http://www.vauldry.com/XMLSchema/IPXact/extensions";
// Used when a source file names no library.
constexpr const char* kDefaultLibrary = "vauldry_work";

using IPXACT_WRITER = unsigned (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                   const char*);

struct WRITER_OF {
  HDB_SOURCE_FILE::TYPE type;
  IPXACT_WRITER writer;
};

// Both Verilog kinds share the Verilog writer. Any type not listed here has no writer, and
// print_ipxact then returns false.
constexpr WRITER_OF kWriters[] = {{HDB_SOURCE_FILE::VERILOG_FILE, &veri_file::WriteIpxactFile},
                                  {HDB_SOURCE_FILE::SYSTEMVERILOG_FILE, &veri_file::WriteIpxactFile},
                                  {HDB_SOURCE_FILE::VHDL_FILE, &vhdl_file::WriteIpxactFile}};

IPXACT_WRITER writer_of(HDB_SOURCE_FILE::TYPE type) {
  for (const WRITER_OF& entry : kWriters)
    if (entry.type == type) return entry.writer;
  return nullptr;
}

}  // namespace

namespace new_verific {

bool ZELT2_IPXACT_PRINTER::print_ipxact(HDB_SOURCE_FILE* file) {
  zelt2_debug_print(2, "Using new Verific IP-XACT printer");
  if (!file) MSG_INTERNAL_ERROR::report("file", "ZELT2", __FILE__, __LINE__);
  const std::string& source = file->get_unmodified_filename();
  const std::string output_name = std::string(zelt2_base_name(source.c_str())) + ".xml";
  const std::string output_path = FIO_PATH(output_name).fullpath();
  const char* library = file->get_library() ? file->get_library() : kDefaultLibrary;
  zelt2_debug_print(2, "Print IP-XACT to filename %s from lib %s", output_path.c_str(), library);
  const IPXACT_WRITER writer = writer_of(file->get_type());
  // An unsupported file type returns false without posting any message.
  if (!writer) return false;
  // A writer result of zero counts as failure, and no message is posted.
  if (!writer(output_path.c_str(), nullptr, library, kVendor, kVersion, kExtensionNamespace, source.c_str()))
    return false;
  zelt2_post(make_IZELT2_VERIFIC_PRINT_IP_XACT(source, output_name));
  return true;
}

bool ZELT2_IPXACT_PRINTER::write_stub_file(KHD_PARTITION& partition, HDB_ENTITY* entity) {
  zelt2_debug_print(2, "Using new Verific stub file writer");
  if (!entity) MSG_INTERNAL_ERROR::report("entity", "ZELT2", __FILE__, __LINE__);
  Netlist* top = Netlist::CurrentTopNetlist();
  // The hierarchy path is split on "|". Without a current top netlist there is no netlist to
  // write.
  Netlist* netlist = top ? top->WalkInstancePath(partition.get_hierarchy_path().c_str(), '|') : nullptr;
  // Entities that are not Verilog modules return true before the netlist is checked, so a missing
  // design is reported only for Verilog modules.
  if (entity->get_type() != HDB_DESIGN_UNIT::VERILOG_MODULE) return true;
  const std::string path =
      FIO_PATH(sutil_get_synth_dump_path() + "/" + osi_file_name_part(partition.get_name()) + "_stub.v").fullpath();
  if (!netlist) {
    zelt2_post_side_output_error(zelt2_cannot_write_text("stub file", path, "there is no elaborated design"));
    return false;
  }
  OSI_OUTPUT_FILE out(path);
  // Nothing is written when the file did not open, and that counts as a failure below.
  const int written = out.is_open() ? VeriWrite().WriteModuleStub(out, netlist) : 0;
  // A stub that was written but not committed also fails. The file's own reason is added to the
  // message when it has one.
  if (!written || !out.commit()) {
    zelt2_post_side_output_error(
        zelt2_cannot_write_text("stub file", path, out.reason().empty() ? nullptr : out.reason().c_str()));
    return false;
  }
  return true;
}

}  // namespace new_verific
