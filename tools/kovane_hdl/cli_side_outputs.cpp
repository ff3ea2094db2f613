#include "cli_side_outputs.h"

#include <utility>

#include "cli_elaborate.h"
#include "cli_project.h"
#include "cli_units.h"
#include "host/fio/fio_file_system.h"
#include "host/fio/fio_file_type.h"
#include "host/fio/fio_path.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/khd_partition.h"
#include "host/osi/osi_input_files.h"
#include "side_outputs/zelt2_dump_hdl_port_interface.h"
#include "side_outputs/zelt2_ipxact_printer.h"

namespace {

bool is_hdl_file_type(FIO_FILE_TYPE type) {
  return type == FIO_FILE_TYPE_VHDL || type == FIO_FILE_TYPE_VERILOG || type == FIO_FILE_TYPE_SYSTEMVERILOG;
}

// The dump answers for the last HDL file it found, and writes the XML
// whatever that file gave: tell the user which file and what it must hold.
std::string port_xml_failure(const std::vector<std::pair<std::string, FIO_FILE_TYPE>>& files,
                             const std::string& out) {
  if (!FIO_FILE_SYSTEM::exists(FIO_PATH(out))) return "Port-interface XML not written: cannot create " + out;
  const std::string refusal = osi_input_file_refusal(out);
  if (!refusal.empty()) return "Port-interface XML not written to " + out + ": " + refusal;
  std::string last;
  for (const auto& [path, type] : files)
    if (is_hdl_file_type(type) && FIO_FILE_SYSTEM::exists(FIO_PATH(path))) last = path;
  return "Port-interface XML incomplete: the ports of " + last + " could not be listed (the file must analyse "
         "without errors and declare a design unit named " + FIO_PATH(FIO_PATH(last).base()).base() +
         ", after the file, whose ports are scalars or one-dimensional vectors): " + out;
}

bool write_port_xml(const CLI_OPTIONS& options, std::vector<std::string>* lines) {
  std::vector<std::pair<std::string, FIO_FILE_TYPE>> files;
  for (const CLI_FILE& file : options.files)
    files.emplace_back(file.path, fio_get_file_type_of_path(FIO_PATH(file.path)));
  const bool written = ZELT2_DUMP_HDL_PORT_INTERFACE::dump_xml(files, options.port_xml);
  lines->push_back(written ? "Port-interface XML written to " + options.port_xml
                           : port_xml_failure(files, options.port_xml));
  return written;
}

bool write_ipxact(CLI_PROJECT& project, std::vector<std::string>* lines) {
  bool all = true;
  new_verific::ZELT2_IPXACT_PRINTER printer;
  for (HDB_SOURCE_FILE* file : *project.files()) {
    if (printer.print_ipxact(file)) continue;
    lines->push_back("IP-XACT failed: " + file->get_unmodified_filename());
    all = false;
  }
  return all;
}

// The partition's unit: the unit the elaboration converted at its hierarchy
// path, or at the deepest instance of the path that exists (where the walk
// to the partition's netlist stops too), else the top unit.
HDB_ENTITY* partition_unit(const CLI_OPTIONS& options, const std::list<HDB_ENTITY*>& units,
                           const CLI_ELABORATION& elaboration, std::string path) {
  for (; !path.empty(); path.erase(path.find('|') == std::string::npos ? 0 : path.rfind('|'))) {
    const auto found = elaboration.instance_units.find(path);
    if (found != elaboration.instance_units.end()) return found->second;
  }
  return cli_find_unit(units, options.top);  // a VHDL top in any case
}

bool write_stubs(const CLI_OPTIONS& options, const std::list<HDB_ENTITY*>& units, const CLI_ELABORATION& elaboration,
                 std::vector<std::string>* lines) {
  // What a failed elaboration left in the kit is no design to take stubs of.
  if (!elaboration.succeeded) {
    for (const auto& stub : options.stubs)
      lines->push_back("Stub failed for partition " + stub.first + ": the elaboration failed");
    return false;
  }
  bool all = true;
  new_verific::ZELT2_IPXACT_PRINTER printer;
  for (const auto& [name, path] : options.stubs) {
    HDB_ENTITY* unit = partition_unit(options, units, elaboration, path);
    if (!unit) {
      lines->push_back("Stub failed for partition " + name + ": the top unit " + options.top + " was not analysed");
      all = false;
      continue;
    }
    // The library writes stubs of Verilog modules only and passes over any
    // other unit: say so rather than report a stub that was never written.
    if (unit->get_type() != HDB_DESIGN_UNIT::VERILOG_MODULE) {
      lines->push_back("Stub failed for partition " + name + ": its unit " + unit->get_name() +
                       " is no Verilog module (stubs are written for Verilog modules only)");
      all = false;
      continue;
    }
    KHD_PARTITION partition(name, path);
    const bool written = printer.write_stub_file(partition, unit);
    lines->push_back((written ? "Stub of partition " : "Stub failed for partition ") + name + " in " +
                     sutil_get_synth_dump_path());
    all = all && written;
  }
  return all;
}

}  // namespace

bool write_side_outputs(const CLI_OPTIONS& options, CLI_PROJECT& project, const std::list<HDB_ENTITY*>& units,
                        const CLI_ELABORATION& elaboration, std::vector<std::string>* lines) {
  bool all = true;
  if (!options.port_xml.empty()) all = write_port_xml(options, lines) && all;
  if (options.ipxact) all = write_ipxact(project, lines) && all;
  if (!options.stubs.empty()) all = write_stubs(options, units, elaboration, lines) && all;
  return all;
}
