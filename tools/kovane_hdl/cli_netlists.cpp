#include "cli_netlists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/udm/udm_netlist.h"

namespace {

// The descriptor of the original standard output once it is kept for JSON.
int g_json_descriptor = STDOUT_FILENO;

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
  for (const auto& [kind, count] : counts) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
  return text;
}

}  // namespace

void cli_reserve_standard_output_for_json() {
  std::fflush(stdout);
  const int kept = ::dup(STDOUT_FILENO);
  if (kept < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return;
  g_json_descriptor = kept;
}

CLI_OUTPUT::CLI_OUTPUT(const std::string& path) : m_target(path) {
  if (path == kCliStandardOutput) {
    std::fflush(stdout);
    m_descriptor = g_json_descriptor;
    return;
  }
  m_temporary = path + ".tmp" + std::to_string(::getpid());
  m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_descriptor < 0) fail(std::strerror(errno));
}

CLI_OUTPUT::~CLI_OUTPUT() { discard(); }

void CLI_OUTPUT::write(std::string_view text) {
  if (m_error.empty() && !write_all(m_descriptor, text)) fail(std::strerror(errno));
}

bool CLI_OUTPUT::commit(std::string* error) {
  if (!m_temporary.empty() && m_error.empty()) {
    const int descriptor = std::exchange(m_descriptor, -1);
    if (::close(descriptor) != 0) fail(std::strerror(errno));
    else if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) fail(std::strerror(errno));
    else m_temporary.clear();
  }
  discard();
  if (m_error.empty()) return true;
  *error = m_error;
  return false;
}

void CLI_OUTPUT::fail(std::string reason) {
  if (m_error.empty()) m_error = reason.empty() ? "write failed" : std::move(reason);
}

// A file not committed is removed; standard output stays open.
void CLI_OUTPUT::discard() {
  if (m_temporary.empty()) return;
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
  std::remove(m_temporary.c_str());
  m_temporary.clear();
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
