// The netlists an elaboration hands the host, as kovane_hdl shows them: the
// gate netlist and the design-model (UDM) database written as JSON to a file
// or to standard output, and one summary line per netlist.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/osi/osi_json_writer.h"

// Standard output as an output path.
inline constexpr const char* kCliStandardOutput = "-";

// Keeps standard output for the JSON written to "-": from this call on, the
// tool's text (messages, summaries) goes to standard error. Call it before
// anything is printed.
void cli_reserve_standard_output_for_json();

// An output written piece by piece to path (kCliStandardOutput: standard
// output), so a large one need not be held whole. A file takes its place only
// when committed complete, so a failed write leaves an earlier one whole.
class OSI_OUTPUT_FILE;

class CLI_OUTPUT : public OSI_TEXT_SINK {
 public:
  explicit CLI_OUTPUT(const std::string& path);
  ~CLI_OUTPUT();
  CLI_OUTPUT(const CLI_OUTPUT&) = delete;
  CLI_OUTPUT& operator=(const CLI_OUTPUT&) = delete;

  // After a failure, writes do nothing and commit reports the first reason.
  void write(std::string_view text) override;
  // False with the reason.
  bool commit(std::string* error);

 private:
  std::unique_ptr<OSI_OUTPUT_FILE> m_file;  // null for standard output
  int m_descriptor = -1;
  std::string m_error;
};

class CDB_SGATE_HIERARCHY;
class UDM_DB;

// "gate netlist PATH: N nodes (a dff, b comb, ...)" counted on the hierarchy
// itself, so a large netlist needs no JSON of its own (PATH: the instance
// path, else top); empty when no hierarchy was handed over.
std::string cli_gate_summary(const CDB_SGATE_HIERARCHY* hierarchy, const std::string& top);
// One line per module of a UDM database: its ports, nets and instances.
std::vector<std::string> cli_udm_summary(const UDM_DB& db);
