#include "verific/elaborate/GhdlVersion.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "verific/elaborate/EngineDefaults.h"
#include "verific/elaborate/EngineFlow.h"
#include "verific/elaborate/EngineProcess.h"
#include "verific/util/LinePattern.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

namespace {

// A program answers its version at once: one that takes longer is no
// engine to trust, and must not hold the elaboration up for the engine's
// whole limit.
constexpr unsigned kVersionSeconds = 5;

// "GHDL 5.0.1 (tarball) [Dunoon edition]": the first line of --version.
bool read_version(const std::string& output, std::array<unsigned, 3>& version, std::string& text) {
  static const LinePattern first(R"(^GHDL (\d+)\.(\d+)\.(\d+)\S*.*$)");
  LineMatch match;
  const std::string line = output.substr(0, output.find('\n'));
  if (!first.Match(line, match)) return false;
  for (size_t i = 0; i < 3; ++i) version[i] = unsigned(std::strtoul(match[i + 1].str().c_str(), nullptr, 10));
  text = match[1].str() + "." + match[2].str() + "." + match[3].str();
  return true;
}

// What the program is, as the warning names it, or empty for a good
// release. Only a program that ended by itself, successfully, within the
// limit, with all it started, gave an answer.
std::string release_of(const ENGINE_RUN& run, unsigned seconds) {
  switch (run.outcome) {
    case ENGINE_RUN::TIMED_OUT:
      return "a program that did not answer --version within " + std::to_string(seconds) +
             " seconds (it, or a process it started, kept running)";
    case ENGINE_RUN::SIGNALLED:
      return "a program that was ended by signal " + std::to_string(run.status) + " (" + strsignal(run.status) +
             ") when asked --version";
    default:
      break;
  }
  if (run.status != 0) return "a program that failed (exit status " + std::to_string(run.status) + ") when asked --version";
  std::array<unsigned, 3> version{};
  std::string text;
  if (!read_version(run.output, version, text)) return "a program that names no GHDL release";
  const std::array<unsigned, 3> good{kGoodGhdlVersion[0], kGoodGhdlVersion[1], kGoodGhdlVersion[2]};
  return version >= good ? std::string() : "GHDL " + text;
}

}  // namespace

void CheckGhdlVersion(const std::string& program) {
  static std::set<std::string> asked;
  if (program == kDefaultGhdlProgram || !asked.insert(program).second) return;
  const unsigned seconds = std::min(kVersionSeconds, EngineTimeout());
  const ENGINE_RUN run = RunEngineProcess({program, "--version"}, ".", seconds);
  // A program that cannot run is reported where the elaboration runs it.
  if (run.outcome == ENGINE_RUN::NOT_FOUND || run.outcome == ENGINE_RUN::NOT_STARTED) return;
  const std::string release = release_of(run, seconds);
  if (!release.empty()) MessageHandler::Warning("VHDL-9220", 0, program.c_str(), release.c_str());
}

}  // namespace Verific
