/*
 * Writes the netlist outputs and their summary lines. cli_reserve_standard_output_for_json keeps a
 * duplicate of standard output in g_json_descriptor and points descriptor 1 at standard error.
 * After that call, every CLI_OUTPUT for "-" writes through the kept descriptor while ordinary
 * printing lands on standard error; before it, such an output writes to descriptor 1 itself. A
 * CLI_OUTPUT for a path hands its text to OSI_OUTPUT_FILE, and commit asks that file for the
 * outcome. The summaries count gate nodes by type name, and count each UDM module's ports, nets
 * and instances.
 */
#include "cli_netlists.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/udm/udm_netlist.h"
#include "host/osi/osi_output_file.h"

namespace {

// The descriptor of the original standard output once it is kept for JSON.
int g_json_descriptor = STDOUT_FILENO;

// Loops until every byte is out, since write may take only part of the text. A call interrupted by
// a signal before writing is retried; an error or a zero-byte write gives false with errno left
// for the caller.
bool write_all(int descriptor, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

std::string counts_text(const std::map<std::string, size_t>& counts) {
  std::string text;
  // Kinds come in the map's sorted order: {"comb":3,"dff":2} gives "3 comb, 2 dff".
  for (const auto& [kind, count] : counts) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
  return text;
}

}  // namespace

void cli_reserve_standard_output_for_json() {
  // Flushing first keeps text buffered for the old standard output from being emitted onto
  // standard error later. If dup or dup2 fails, the JSON and the text keep sharing descriptor 1.
  std::fflush(stdout);
  const int kept = ::dup(STDOUT_FILENO);
  if (kept < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return;
  g_json_descriptor = kept;
}

CLI_OUTPUT::CLI_OUTPUT(const std::string& path) {
  if (path != kCliStandardOutput) {
    m_file = std::make_unique<OSI_OUTPUT_FILE>(path);
    return;
  }
  // Text already printed through stdio reaches the descriptor before any JSON does.
  std::fflush(stdout);
  m_descriptor = g_json_descriptor;
}

CLI_OUTPUT::~CLI_OUTPUT() = default;

void CLI_OUTPUT::write(std::string_view text) {
  if (m_file)
    m_file->write(text.data(), std::streamsize(text.size()));
  else if (m_error.empty() && !write_all(m_descriptor, text))
    m_error = std::strerror(errno);
}

bool CLI_OUTPUT::commit(std::string* error) {
  if (m_file && !m_file->commit()) m_error = m_file->reason();
  if (m_error.empty()) return true;
  *error = m_error;
  return false;
}

std::string cli_gate_summary(const CDB_SGATE_HIERARCHY* hierarchy, const std::string& top) {
  if (!hierarchy) return "";
  std::map<std::string, size_t> kinds;
  size_t nodes = 0;
  if (const CDB_SGATE_NETLIST* netlist = hierarchy->get_netlist())
    for (const CDB_SGATE_NODE* node : netlist->nodes()) {
      ++kinds[node->get_string_type_name()];
      ++nodes;
    }
  const std::string& instance = hierarchy->get_instance_name();
  const std::string line = "gate netlist " + (instance.empty() ? top : instance) + ": " + std::to_string(nodes) + " nodes";
  return kinds.empty() ? line : line + " (" + counts_text(kinds) + ")";
}

std::vector<std::string> cli_udm_summary(const UDM_DB& db) {
  const auto count = [](const auto& range) { return std::to_string(range.size()); };
  std::vector<std::string> lines;
  for (const UDM_MODULE* module : db.modules())
    lines.push_back("udm module " + std::string(module->name()) + ": " + count(module->iter_ports()) + " ports, " +
                    count(module->iter_nets()) + " nets, " + count(module->iter_instances()) + " instances");
  return lines;
}
